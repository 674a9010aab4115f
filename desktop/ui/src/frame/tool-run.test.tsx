import { screen, waitFor } from '@testing-library/react';
import { setUpFakeShell } from '../test/fake-shell';
import { renderApp } from '../test/render-app';
import { cutNotice } from './log-buffer';

const shell = setUpFakeShell();

// The run number the latest call of a tool command gave its events.
const runOf = (command: string) => shell.callsOf(command).at(-1)?.args?.run as number;
const status = (message: string, run: number, update = false) => ({
  update,
  error: false,
  message,
  run,
});
const error = (message: string, run: number) => ({ update: false, error: true, message, run });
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
        run: expect.any(Number),
      },
    },
  ]);
  const run = runOf('packer');
  expect(ok()).toBeDisabled();
  expect(screen.getByLabelText('Theme:')).toBeDisabled();
  expect(screen.getByRole('link', { name: 'Server' })).toHaveClass('disabled');

  shell.emit('theme-status', status('1%', run));
  shell.emit('theme-status', status('50%\n', run, true));
  shell.emit('theme-status', status('part', run));
  shell.emit('theme-status', status(' two', run));
  expect(log()).toBe('50%\npart two');
  expect(ok()).toBeDisabled();
  // A redraw of the line above too, and a line the back end cuts.
  shell.emit('theme-status', { ...status('redrawn', run, true), up: 1 });
  expect(log()).toBe('redrawn');
  shell.emit('theme-status', { ...status('tail', run, true), hidden: 12 });
  expect(log()).toBe('redrawntail');
  expect(document.querySelector('.log-cut')).toHaveAttribute('data-notice', cutNotice(12));

  shell.emit('theme-done', status('Done', run));
  expect(log()).toBe('redrawntailDone');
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
  'after Alt+%s an error event of %s naming a trimlet run is shown and ends it only in the Trimlet view',
  async (key, tool) => {
    shell
      .on('trimlet', () => null)
      .on('get_themes', () => ['p'])
      .on('get_packages', () => [{ name: 'x' }]);
    const { user } = await renderApp(shell, '/trimlet');
    await user.click(ok());
    await user.keyboard(`{Alt>}${key}{/Alt}`);
    shell.emit(`${tool}-error`, error('Error: boom\n', runOf('trimlet')));
    expect(log()).toBe(tool === 'trimlet' ? 'Error: boom\n' : '');
    expect(screen.getByRole('link', { name: 'Theme' }).classList.contains('disabled')).toBe(
      tool !== 'trimlet',
    );
  },
);

async function fillServer(user: { type: (e: Element, text: string) => Promise<void> }) {
  for (const label of ['Host:', 'User:', 'Password:'])
    await user.type(screen.getByLabelText(label), 'x');
}

test('Builder then Package: each view follows its own run, and the sidebar waits for both', async () => {
  shell.on('builder', () => null).on('package', () => null);
  const { user } = await renderApp(shell, '/builder');
  const theme = () => screen.getByRole('link', { name: 'Theme' });
  await fillServer(user);
  await user.click(ok());
  const build = runOf('builder');
  await user.keyboard('{Alt>}p{/Alt}');
  await fillServer(user);
  await user.click(ok());
  const pack = runOf('package');
  expect(pack).not.toBe(build);

  shell.emit('kilnery-status', status('kilnery p\n', pack));
  shell.emit('kilnery-status', status('kilnery b\n', build));
  shell.emit('kilnery-done', status('Done', build));
  expect(log()).toBe('kilnery p\n');
  expect(ok()).toBeDisabled();
  expect(screen.getByLabelText('Host:')).toBeDisabled();
  expect(theme()).toHaveClass('disabled');

  shell.emit('kilnery-status', status('end p\n', pack));
  shell.emit('kilnery-done', status('Done', pack));
  expect(log()).toBe('kilnery p\nend p\nDone');
  expect(ok()).toBeEnabled();
  expect(theme()).not.toHaveClass('disabled');
});

test('a running view left and shown again shows its run as it is, and starts no second run', async () => {
  shell.on('packer', () => null).on('get_packages', () => []);
  const { user } = await renderApp(shell, '/theme');
  const exporter = () => screen.getByRole('link', { name: 'Exporter' });
  await user.type(screen.getByLabelText('Theme:'), 'kept');
  await user.click(screen.getByLabelText('Clean:'));
  await user.click(ok());
  const first = runOf('packer');
  shell.emit('theme-status', status('before\n', first));
  await user.keyboard('{Alt>}e{/Alt}');
  shell.emit('theme-status', status('away\n', first));
  await user.keyboard('{Alt>}t{/Alt}');
  expect(log()).toBe('before\naway\n');
  expect(ok()).toBeDisabled();
  expect(screen.getByLabelText('Theme:')).toHaveValue('kept');
  expect(screen.getByLabelText('Theme:')).toBeDisabled();

  shell.emit('theme-status', status('back\n', first));
  shell.emit('theme-done', status('Done', first));
  expect(log()).toBe('before\naway\nback\nDone');
  expect(exporter()).not.toHaveClass('disabled');
  await user.click(ok());
  const second = runOf('packer');
  expect(second).toBeGreaterThan(first);
  expect(log()).toBe('');
  shell.emit('theme-status', status('late first\n', first));
  shell.emit('theme-status', status('second\n', second));
  expect(log()).toBe('second\n');
});

test('events of another run are not shown; those of a run nobody numbered are, and end nothing', async () => {
  shell.on('packer', () => null).on('get_packages', () => []);
  const { user } = await renderApp(shell, '/theme');
  await user.click(screen.getByLabelText('Clean:'));
  await user.click(ok());
  const run = runOf('packer');
  shell.emit('theme-status', status('other\n', run + 1));
  shell.emit('theme-done', status('Done', run + 1));
  shell.emit('kilnery-done', status('Done', run));
  expect(log()).toBe('');
  shell.emit('theme-status', { update: false, error: false, message: 'unnumbered\n' });
  shell.emit('theme-done', { update: false, error: false, message: 'Done' });
  expect(log()).toBe('unnumbered\nDone');
  expect(ok()).toBeDisabled();
  expect(screen.getByRole('link', { name: 'Server' })).toHaveClass('disabled');
});

test('a refused call ends its run, as no event will', async () => {
  shell.on('packer', () => Promise.reject('invalid args')).on('get_packages', () => []);
  const { user } = await renderApp(shell, '/theme');
  await user.click(screen.getByLabelText('Clean:'));
  await user.click(ok());
  await waitFor(() => expect(ok()).toBeEnabled());
  expect(screen.getByRole('link', { name: 'Server' })).not.toHaveClass('disabled');
});

test('the exporter stays busy on errors until "exporter-done", replacing from its last "Deploying"', async () => {
  shell.on('get_repoes', () => [{ name: 'oriel' }]).on('exporter', () => null);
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
    run: expect.any(Number),
  });
  const run = runOf('exporter');

  shell.emit('exporter-status', status('X\nDeploying a\n', run));
  shell.emit('exporter-error', error('warn\n', run));
  expect(ok()).toBeDisabled();
  shell.emit('exporter-status', status('Deploying b\n', run, true));
  expect(log()).toBe('X\nDeploying b\n');
  await user.click(screen.getByRole('button', { name: 'Clear' }));
  expect(log()).toBe('');
  shell.emit('exporter-done', { update: false, error: true, message: 'Done', run });
  expect(log()).toBe('Done');
  expect(ok()).toBeEnabled();
});

test('a run of a view left by an Alt key goes on in the page and ends in the view shown again', async () => {
  shell.on('trimlet', () => null);
  const { user } = await renderApp(shell, '/trimlet');
  await user.click(ok());
  await user.keyboard('{Alt>}e{/Alt}');
  expect(screen.getByRole('link', { name: 'Theme' })).toHaveClass('disabled');
  shell.emit('trimlet-status', status('late\n', runOf('trimlet')));
  await user.keyboard('{Alt>}s{/Alt}');
  expect(ok()).toBeDisabled();
  expect(log()).toBe('late\n');
  shell.emit('trimlet-done', status('Done', runOf('trimlet')));
  expect(log()).toBe('late\nDone');
  expect(ok()).toBeEnabled();
  expect(screen.getByRole('link', { name: 'Theme' })).not.toHaveClass('disabled');
});

test('a run ends the busy state with its ending event even while another view is shown', async () => {
  shell.on('packer', () => null).on('get_packages', () => []);
  const { user } = await renderApp(shell, '/theme');
  await user.click(screen.getByLabelText('Clean:'));
  await user.click(ok());
  await user.keyboard('{Alt>}b{/Alt}');
  expect(screen.getByRole('link', { name: 'Theme' })).toHaveClass('disabled');
  shell.emit('theme-done', status('Done', runOf('packer')));
  expect(screen.getByRole('link', { name: 'Theme' })).not.toHaveClass('disabled');
  await user.keyboard('{Alt>}t{/Alt}');
  await user.click(screen.getByRole('link', { name: 'Package' }));
  expect(screen.getByRole('link', { name: 'Package' })).toHaveAttribute('aria-current', 'page');
});
