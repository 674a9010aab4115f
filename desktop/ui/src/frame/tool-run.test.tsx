import { screen, waitFor } from '@testing-library/react';
import { setUpFakeShell } from '../test/fake-shell';
import { renderApp } from '../test/render-app';

const shell = setUpFakeShell();

const status = (message: string, update = false) => ({ update, error: false, message });
const log = () => screen.getByTestId('log').textContent;
const ok = () => screen.getByRole('button', { name: 'Ok' });

test('a theme run from "Ok" to its ending event', async () => {
  shell.on('packer', () => null).on('get_packages', () => [{ name: 'p1' }, { name: 'p2' }]);
  const { user } = await renderApp(shell, '/theme');
  expect(shell.callsOf('update_title').at(-1)?.args).toEqual({ title: 'Theme builder / exporter' });
  await waitFor(() => expect(screen.getByLabelText('Theme:')).toHaveFocus());
  await user.type(screen.getByLabelText('Theme:'), 't');
  await user.click(screen.getByLabelText('p2'));
  await user.click(screen.getByLabelText('Build:'));
  await user.click(ok());

  expect(shell.callsOf('packer')).toEqual([
    {
      command: 'packer',
      args: {
        args: expect.objectContaining({
          theme: 't',
          packages: 'p2',
          build: true,
          ifs: '/Rimwell/System/shared/theme',
        }),
      },
    },
  ]);
  expect(ok()).toBeDisabled();
  expect(screen.getByLabelText('Theme:')).toBeDisabled();
  expect(screen.getByRole('link', { name: 'Server' })).toHaveClass('disabled');

  shell.emit('theme-status', status('1%\n'));
  shell.emit('theme-status', status('50%\n', true));
  shell.emit('theme-status', status('part'));
  shell.emit('theme-status', status(' two'));
  expect(log()).toBe('50%\npart two');
  expect(ok()).toBeDisabled();

  shell.emit('theme-done', status('Done'));
  expect(log()).toBe('50%\npart twoDone');
  expect(ok()).toBeEnabled();
  expect(screen.getByRole('link', { name: 'Server' })).not.toHaveClass('disabled');
  expect(screen.getByLabelText('Theme:')).toHaveFocus();
});

test.each([
  ['t', 'theme'],
  ['c', 'creator'],
  ['b', 'kilnery'],
  ['p', 'kilnery'],
  ['s', 'trimlet'],
  ['g', 'server'],
  ['e', 'exporter'],
])(
  'after Alt+%s an error event of %s is logged, and ends only a trimlet run',
  async (key, tool) => {
    shell
      .on('trimlet', () => null)
      .on('get_themes', () => ['p'])
      .on('get_packages', () => [{ name: 'x' }]);
    const { user } = await renderApp(shell, '/trimlet');
    await user.click(ok());
    await user.keyboard(`{Alt>}${key}{/Alt}`);
    shell.emit(`${tool}-error`, { update: false, error: true, message: 'Error: boom\n' });
    expect(log()).toBe('Error: boom\n');
    // The Trimlet run started above goes on until an ending event of its own tool.
    expect(screen.getByRole('link', { name: 'Theme' }).classList.contains('disabled')).toBe(
      tool !== 'trimlet',
    );
  },
);

test('the sidebar stays busy until the last of overlapping runs ends, whichever view is shown', async () => {
  shell
    .on('packer', () => null)
    .on('get_packages', () => [])
    .on('builder', () => null)
    .on('package', () => null);
  const { user } = await renderApp(shell, '/theme');
  const theme = () => screen.getByRole('link', { name: 'Theme' });
  await user.click(screen.getByLabelText('Clean:'));
  await user.click(ok());
  await user.keyboard('{Alt>}b{/Alt}');
  for (const label of ['Host:', 'User:', 'Password:'])
    await user.type(screen.getByLabelText(label), 'x');
  await user.click(ok());

  // The hidden Theme run ends by an error line; the Builder's goes on.
  shell.emit('theme-error', { update: false, error: true, message: 'Error: boom\n' });
  expect(theme()).toHaveClass('disabled');
  expect(ok()).toBeDisabled();
  shell.emit('kilnery-done', status('Done'));
  expect(theme()).not.toHaveClass('disabled');
  expect(ok()).toBeEnabled();

  // The Builder and the Package view share their tool's events, so its end ends both runs.
  await user.click(ok());
  await user.keyboard('{Alt>}p{/Alt}');
  for (const label of ['Host:', 'User:', 'Password:'])
    await user.type(screen.getByLabelText(label), 'x');
  await user.click(ok());
  await user.keyboard('{Alt>}t{/Alt}');
  expect(theme()).toHaveClass('disabled');
  shell.emit('kilnery-done', status('Done'));
  expect(theme()).not.toHaveClass('disabled');
});

test('the exporter stays busy on errors until "exporter-done", replacing from its last "Deploying"', async () => {
  shell.on('get_repoes', () => [{ name: 'oriel' }]).on('exporter', () => Promise.reject('refused'));
  const { user } = await renderApp(shell, '/');
  await user.type(screen.getByLabelText('Host:'), 'h');
  await user.type(screen.getByLabelText('User:'), 'u');
  await user.type(screen.getByLabelText('Password:'), 'p');
  await user.type(screen.getByLabelText('Destination:'), 'd');
  await user.click(ok());
  expect(shell.callsOf('exporter')[0].args).toEqual({
    args: {
      host: 'h',
      user: 'u',
      password: 'p',
      destination: 'd',
      branch: '',
      export: true,
      create: false,
      dist: false,
      pack: false,
      repo: 'oriel',
      repoes: [{ name: 'oriel' }],
      path: '$ORPATH/..',
      first: false,
      ftp: true,
    },
  });

  shell.emit('exporter-status', status('X\nDeploying a\n'));
  shell.emit('exporter-error', { update: false, error: true, message: 'warn\n' });
  expect(ok()).toBeDisabled();
  shell.emit('exporter-status', status('Deploying b\n', true));
  expect(log()).toBe('X\nDeploying b\n');
  await user.click(screen.getByRole('button', { name: 'Clear' }));
  expect(log()).toBe('');
  shell.emit('exporter-done', { update: false, error: true, message: 'Done' });
  expect(log()).toBe('Done');
  expect(ok()).toBeEnabled();
});

test('a run of a view left by an Alt key ends in the view shown again', async () => {
  shell.on('trimlet', () => null);
  const { user } = await renderApp(shell, '/trimlet');
  await user.click(ok());
  await user.keyboard('{Alt>}e{/Alt}');
  expect(screen.getByRole('link', { name: 'Theme' })).toHaveClass('disabled');
  await user.keyboard('{Alt>}s{/Alt}');
  expect(ok()).toBeEnabled();
  expect(log()).toBe('');
  shell.emit('trimlet-status', status('late\n'));
  shell.emit('trimlet-done', status('Done'));
  expect(log()).toBe('late\nDone');
  expect(screen.getByRole('link', { name: 'Theme' })).not.toHaveClass('disabled');
  await user.keyboard('{Alt>}g{/Alt}');
  expect(shell.listenerCount('trimlet-status')).toBe(0);
  expect(shell.listenerCount('server-done')).toBe(1);
});

test('a run ends the busy state with its ending event even while another view is shown', async () => {
  shell.on('packer', () => null).on('get_packages', () => []);
  const { user } = await renderApp(shell, '/theme');
  await user.click(screen.getByLabelText('Clean:'));
  await user.click(ok());
  await user.keyboard('{Alt>}b{/Alt}');
  expect(screen.getByRole('link', { name: 'Theme' })).toHaveClass('disabled');
  shell.emit('theme-done', status('Done'));
  expect(screen.getByRole('link', { name: 'Theme' })).not.toHaveClass('disabled');
  await waitFor(() => expect(shell.listenerCount('theme-done')).toBe(0));
  await user.keyboard('{Alt>}t{/Alt}');
  await user.click(screen.getByRole('link', { name: 'Package' }));
  expect(screen.getByRole('link', { name: 'Package' })).toHaveAttribute('aria-current', 'page');
});
