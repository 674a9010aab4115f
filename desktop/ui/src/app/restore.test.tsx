import { screen, waitFor } from '@testing-library/react';
import { setUpFakeShell } from '../test/fake-shell';
import { renderApp } from '../test/render-app';

const shell = setUpFakeShell();
const log = () => screen.getByTestId('log').textContent;
const ok = () => screen.getByRole('button', { name: 'Ok' });

const builderArgs = {
  host: 'h1',
  user: 'u1',
  password: 'p1',
  ifs: '/prj/x',
  build: 'all',
  deploy: 'D',
  bin: 'B',
  build_sablon: false,
  build_oriel: true,
  release: true,
  target: '*T',
};

test('a page loaded during a run shows it as it was: log, fields, busy view and sidebar', async () => {
  shell.on('list_runs', () => {
    // The page listens before it asks, so that no later event of a listed run is missed.
    expect(shell.listenerCount('kilnery-status')).toBe(1);
    return [
      {
        run: 41,
        tool: 'kilnery',
        command: 'builder',
        args: builderArgs,
        running: true,
        log: { dropped: 0, lines: ['step 1', 'step 2', '50%'] },
      },
      {
        run: 40,
        tool: 'trimlet',
        command: 'trimlet',
        args: { system: 'p', i_list: 'typed', p_list: '', p_boot: '', list: '', boot: '' },
        running: false,
        log: { dropped: 0, lines: ['Done', ''] },
      },
    ];
  });
  const { user } = await renderApp(shell, '/builder');
  await waitFor(() => expect(log()).toBe('step 1\nstep 2\n50%'));
  expect(ok()).toBeDisabled();
  expect(screen.getByLabelText('Host:')).toHaveValue('h1');
  expect(screen.getByLabelText('Host:')).toBeDisabled();
  expect(screen.getByLabelText('Target:')).toHaveValue('*T');
  expect(screen.getByRole('link', { name: 'Theme' })).toHaveClass('disabled');

  shell.emit('kilnery-status', { update: true, error: false, message: '100%', run: 41 });
  shell.emit('kilnery-done', { update: false, error: false, message: '\nDone', run: 41 });
  expect(log()).toBe('step 1\nstep 2\n100%\nDone');
  expect(ok()).toBeEnabled();
  expect(screen.getByRole('link', { name: 'Theme' })).not.toHaveClass('disabled');

  // An ended run shows its log; the minifier's lists stay those loaded from disk.
  await user.keyboard('{Alt>}s{/Alt}');
  expect(log()).toBe('Done\n');
  expect(screen.getByLabelText('Oriel:')).toBeChecked();
  expect(screen.getByLabelText('Main')).toHaveValue('');
  expect(ok()).toBeEnabled();
});

test('a page whose back end lists no runs, or cannot, starts idle', async () => {
  shell.on('list_runs', () => Promise.reject('command list_runs not found'));
  await renderApp(shell, '/theme');
  await waitFor(() => expect(shell.callsOf('list_runs')).toHaveLength(1));
  expect(log()).toBe('');
  expect(screen.getByRole('link', { name: 'Server' })).not.toHaveClass('disabled');
});
