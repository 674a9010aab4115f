import { fireEvent, screen, waitFor } from '@testing-library/react';
import type { Package, ServerPackage } from '../records/records';
import { deferred, setUpFakeShell } from '../test/fake-shell';
import { renderApp } from '../test/render-app';

const shell = setUpFakeShell();

const ok = () => screen.getByRole('button', { name: 'Ok' });
const ticks = (legend: string) => {
  const fieldset = [...document.querySelectorAll('fieldset')].find(
    (f) => f.querySelector('legend')?.textContent === legend,
  );
  return fieldset
    ? [...fieldset.querySelectorAll<HTMLInputElement>('input[type=checkbox]')].map(
        (t) => `${t.name}${t.checked ? '*' : ''}`,
      )
    : null;
};

describe('exporter', () => {
  test('lists the repositories at start; a new path empties the selection until a tick', async () => {
    shell.on('get_repoes', ({ path }: any) =>
      path === '$ORPATH/..' ? [{ name: 'oriel' }, { name: 'sablon' }] : [{ name: 'oriel' }],
    );
    const { user } = await renderApp(shell, '/');
    await waitFor(() => expect(ticks('Repository')).toEqual(['oriel*', 'sablon']));
    for (const [label, text] of [
      ['Host:', 'h'],
      ['User:', 'u'],
      ['Password:', 'p'],
      ['Destination:', 'd'],
    ]) {
      await user.type(screen.getByLabelText(label), text);
    }
    expect(ok()).toBeEnabled();
    await user.click(screen.getByLabelText('sablon'));
    await user.click(screen.getByLabelText('sablon'));
    expect(ticks('Repository')).toEqual(['oriel', 'sablon*']);

    await user.type(screen.getByLabelText('Path:'), '/');
    await waitFor(() => expect(screen.getByLabelText('Path:')).toHaveValue('$ORPATH/../'));
    expect(ticks('Repository')).toEqual(['oriel']);
    expect(ok()).toBeDisabled();
    await user.click(screen.getByLabelText('oriel'));
    expect(ok()).toBeEnabled();
  });

  test('a rejected list call keeps the typed path and the list', async () => {
    shell.on('get_repoes', ({ path }: any) =>
      path === '$ORPATH/..' ? [{ name: 'oriel' }] : Promise.reject('Could not find directory'),
    );
    await renderApp(shell, '/');
    await waitFor(() => expect(ticks('Repository')).toEqual(['oriel*']));
    fireEvent.change(screen.getByLabelText('Path:'), { target: { value: '/nope' } });
    await waitFor(() =>
      expect(shell.callsOf('get_repoes').at(-1)?.args).toEqual({ path: '/nope' }),
    );
    expect(screen.getByLabelText('Path:')).toHaveValue('/nope');
    expect(ticks('Repository')).toEqual(['oriel']);
  });
});

// The three fields whose lists the back end answers.
test.each([
  ['/', 'Path:', 'get_repoes', 'path', 'Repository', '$ORPATH/..'],
  ['/theme', 'Theme:', 'get_packages', 'theme', 'Packages', ''],
  ['/server', 'Path:', 'get_server_list', 'path', 'Servers', '$ORPATH/../'],
])(
  '%s %s shows each key where it is typed; the list follows the newest text only',
  async (route, label, command, key, legend, initial) => {
    const answers = new Map<string, ReturnType<typeof deferred<Package[]>>>();
    shell.on(command, (args: any) => {
      if (args[key] === initial) return [];
      const answer = deferred<Package[]>();
      answers.set(args[key], answer);
      return answer.promise;
    });
    const { user } = await renderApp(shell, route);
    const field = screen.getByLabelText(label) as HTMLInputElement;
    await user.click(field);
    await user.keyboard('{End}abc{Home}{ArrowRight}{ArrowRight}{ArrowRight}XY');
    const typed = `${initial}abc`;
    const text = `${typed.slice(0, 3)}XY${typed.slice(3)}`;
    expect(field).toHaveValue(text);
    expect(field.selectionStart).toBe(5);

    answers.get(text)!.resolve([{ name: 'newest' }]);
    await waitFor(() => expect(ticks(legend)).toEqual(['newest']));
    // Older answers arriving late, one with a list and one refused, change nothing.
    answers.get(`${initial}ab`)!.resolve([{ name: 'older' }]);
    answers.get(`${initial}a`)!.reject('Could not find directory');
    await user.keyboard('Z');
    expect(field).toHaveValue(`${typed.slice(0, 3)}XYZ${typed.slice(3)}`);
    expect(ticks(legend)).toEqual(['newest']);
    expect(field.selectionStart).toBe(6);
  },
);

test('theme: packages keep their tick order and a new theme clears them', async () => {
  shell.on('get_packages', ({ theme }: any) =>
    theme === 'tx' ? [{ name: 'a' }, { name: 'b' }] : [{ name: 'c' }],
  );
  shell.on('packer', () => null);
  const { user } = await renderApp(shell, '/theme');
  expect(ticks('Packages')).toBeNull();
  await user.type(screen.getByLabelText('Theme:'), 'tx');
  await user.click(screen.getByLabelText('b'));
  await user.click(screen.getByLabelText('a'));
  await user.click(screen.getByLabelText('Build:'));
  await user.click(ok());
  expect(shell.callsOf('packer')[0].args!.args).toMatchObject({ theme: 'tx', packages: 'b a' });
  const run = shell.callsOf('packer')[0].args!.run;
  shell.emit('theme-done', { update: false, error: false, message: 'Done', run });
  await user.type(screen.getByLabelText('Theme:'), 'y');
  await waitFor(() => expect(ticks('Packages')).toEqual(['c']));
  expect(ok()).toBeDisabled();
});

describe('creator', () => {
  test('the option pair acts as radio buttons and asks for the lists each time', async () => {
    shell
      .on('get_themes', () => ['p1', 'p2'])
      .on('get_packages', () => [{ name: 'b' }, { name: 'a' }]);
    shell.on('create_theme', () => null);
    const { user } = await renderApp(shell, '/creator');
    await waitFor(() => expect(shell.callsOf('get_packages')).toHaveLength(1));
    expect(shell.callsOf('get_packages')[0].args).toEqual({ theme: 'wendmoor' });
    expect(screen.getByLabelText('Path:')).toHaveFocus();

    await user.click(screen.getByLabelText('Generate theme'));
    await waitFor(() => expect(ticks('Project')).toEqual(['p1', 'p2']));
    expect(screen.getByLabelText('Create project')).not.toBeChecked();
    expect(screen.queryByLabelText('Path:')).toBeNull();
    const asked = shell.callsOf('get_themes').length;
    await user.click(screen.getByLabelText('Generate theme'));
    await waitFor(() => expect(shell.callsOf('get_themes')).toHaveLength(asked + 1));
    expect(screen.getByLabelText('Generate theme')).toBeChecked();
    expect(screen.getByLabelText('Create project')).not.toBeChecked();

    await user.click(screen.getByLabelText('b'));
    await user.click(screen.getByLabelText('a'));
    expect(ok()).toBeDisabled();
    await user.click(screen.getByLabelText('p2'));
    expect(ticks('Extend')).toEqual(['b', 'a']);
    await user.click(screen.getByLabelText('b'));
    await user.click(screen.getByLabelText('a'));
    await user.click(ok());
    expect(shell.callsOf('create_theme')[0].args).toEqual({
      args: {
        name: '',
        path: '$ORPATH/../themes',
        project: 'p2',
        extends: ['a', 'b'],
        create: false,
      },
      run: expect.any(Number),
    });
  });

  test('a failed list call leaves the option unchanged', async () => {
    shell.on('get_themes', () => Promise.reject('no folder')).on('get_packages', () => []);
    const { user } = await renderApp(shell, '/creator');
    await user.click(screen.getByLabelText('Generate theme'));
    await waitFor(() => expect(shell.callsOf('get_themes').length).toBeGreaterThanOrEqual(2));
    expect(screen.getByLabelText('Create project')).toBeChecked();
    expect(screen.getByLabelText('Generate theme')).not.toBeChecked();
  });
});

test('server: lists, choices and the record sent', async () => {
  shell.on('get_server_list', () => [{ name: 's1' }, { name: 's2' }]);
  const configs = new Map<string, ServerPackage[]>([
    ['s1', [{ name: 'dev', port: 8443, https: true }]],
    ['s2', [{ name: 'qa', port: 80, https: false }]],
  ]);
  shell.on('get_server_configs', ({ server }: any) => configs.get(server));
  shell.on('run_server', () => null);
  const { user } = await renderApp(shell, '/server');
  expect(ticks('Servers')).toBeNull();
  await user.type(screen.getByLabelText('Path:'), 'x');
  await waitFor(() => expect(ticks('Servers')).toEqual(['s1', 's2']));
  await user.click(screen.getByLabelText('s1'));
  await waitFor(() => expect(ticks('Configs')).toEqual(['dev']));
  await user.click(screen.getByLabelText('dev'));
  await user.click(screen.getByLabelText('s1'));
  await waitFor(() => expect(shell.callsOf('get_server_configs')).toHaveLength(2));
  expect(ticks('Servers')).toEqual(['s1*', 's2']);
  expect(ticks('Configs')).toEqual(['dev*']);
  await user.click(screen.getByLabelText('Cache:'));
  await user.click(ok());
  expect(shell.callsOf('run_server')[0].args).toEqual({
    args: {
      path: '$ORPATH/../x',
      config: 'dev',
      port: 8443,
      server: 's1',
      https: true,
      cache: true,
    },
    run: expect.any(Number),
  });
  const run = shell.callsOf('run_server')[0].args!.run;
  shell.emit('server-done', { update: false, error: false, message: 'Server started\n', run });
  expect(ok()).toBeEnabled();

  await user.click(screen.getByLabelText('s2'));
  await waitFor(() => expect(ticks('Configs')).toEqual(['qa']));
  expect(ok()).toBeDisabled();
  expect(shell.callsOf('get_server_configs').at(-1)?.args).toEqual({
    path: '$ORPATH/../x',
    server: 's2',
  });
});
