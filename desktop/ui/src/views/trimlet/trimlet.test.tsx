import { screen, waitFor } from '@testing-library/react';
import { deferred, setUpFakeShell } from '../../test/fake-shell';
import { renderApp } from '../../test/render-app';

const shell = setUpFakeShell();

const lists = { i_list: 'a.js\nb.js\n', p_list: 'c.js\n', p_boot: 'boot.js\n' };

test.each([
  ['answered', (d: ReturnType<typeof deferred<null>>) => d.resolve(null), 'Lists saved.'],
  [
    'rejected',
    (d: ReturnType<typeof deferred<null>>) => d.reject('Could not write sablon-list.json: denied'),
    'Could not save list files: Could not write sablon-list.json: denied',
  ],
])('saving, %s', async (_, settle, shown) => {
  const save = deferred<null>();
  shell.on('get_trimlet_lists', () => lists).on('save_trimlet_lists', () => save.promise);
  const { user } = await renderApp(shell, '/trimlet');
  await waitFor(() => expect(screen.getByLabelText('Main')).toHaveValue('a.js\nb.js\n'));
  await user.click(screen.getByLabelText('Oriel:'));
  const button = screen.getByRole('button', { name: 'Save Oriel lists' });
  await user.click(button);
  expect(shell.callsOf('save_trimlet_lists')[0].args).toEqual({
    system: 'p',
    iList: 'a.js\nb.js\n',
    pList: 'c.js\n',
    pBoot: 'boot.js\n',
  });
  expect(button).toBeDisabled();
  expect(screen.getByLabelText('Boot')).toBeDisabled();
  expect(screen.getByRole('button', { name: 'Ok' })).toBeDisabled();
  settle(save);
  await waitFor(() => expect(screen.getByText(shown)).toHaveClass('trimlet-status'));
  expect(button).toBeEnabled();
  expect(screen.getByRole('button', { name: 'Ok' })).toBeEnabled();
  expect(screen.getByLabelText('Main')).toHaveValue('c.js\n');
});

test('the "Save:" label saves too; a new save clears the former status', async () => {
  const second = deferred<null>();
  let calls = 0;
  shell.on('save_trimlet_lists', () => (++calls === 1 ? null : second.promise));
  const { user } = await renderApp(shell, '/trimlet');
  await user.click(screen.getByText('Save:'));
  await screen.findByText('Lists saved.');
  await user.click(screen.getByRole('button', { name: 'Save Sablon list' }));
  expect(screen.queryByText('Lists saved.')).toBeNull();
  second.resolve(null);
  await screen.findByText('Lists saved.');
});

test('the lists typed per system go into the run', async () => {
  shell.on('get_trimlet_lists', () => lists).on('trimlet', () => null);
  const { user } = await renderApp(shell, '/trimlet');
  await waitFor(() => expect(screen.getByLabelText('Main')).toHaveValue('a.js\nb.js\n'));
  expect(screen.queryByLabelText('Boot')).toBeNull();
  await user.type(screen.getByLabelText('Main'), '  x.js');
  await user.click(screen.getByRole('button', { name: 'Ok' }));
  expect(shell.callsOf('trimlet')[0].args).toEqual({
    args: { system: 'i', ...lists, i_list: 'a.js\nb.js\n  x.js', list: 'a.js b.js x.js', boot: '' },
    run: expect.any(Number),
  });
});

describe('lists that did not load', () => {
  const broken =
    'Could not parse sablon-list.json as a JSON string array: EOF at line 1, column 17';

  test('are named in the view, cannot be saved, and come back when the view is shown again', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    let answer: () => unknown = () => Promise.reject(broken);
    shell.on('get_trimlet_lists', () => answer());
    const { user } = await renderApp(shell, '/trimlet');
    await screen.findByText(`Could not load trimlet lists: ${broken}`);
    expect(error).toHaveBeenCalledWith('Could not load trimlet lists', broken);
    expect(screen.getByLabelText('Main')).toBeDisabled();

    await user.click(screen.getByLabelText('Oriel:'));
    await user.click(screen.getByRole('button', { name: 'Save Oriel lists' }));
    expect(
      screen.getByText(`Could not save list files before they have loaded: ${broken}`),
    ).toHaveClass('trimlet-status');
    expect(shell.callsOf('save_trimlet_lists')).toHaveLength(0);

    // The file is mended on disk; showing the view again loads it.
    answer = () => lists;
    await user.keyboard('{Alt>}e{/Alt}');
    await user.keyboard('{Alt>}s{/Alt}');
    await waitFor(() => expect(screen.getByLabelText('Main')).toHaveValue('c.js\n'));
    expect(shell.callsOf('get_trimlet_lists')).toHaveLength(2);
    expect(screen.getByLabelText('Main')).toBeEnabled();
    expect(screen.queryByText(/Could not/)).toBeNull();
    expect(screen.queryByRole('button', { name: 'Load lists again' })).toBeNull();
  });

  test('are loaded again at the click of "Load lists again"', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const fails = () => Promise.reject(broken);
    const loads = [fails, fails, () => lists];
    shell.on('get_trimlet_lists', () => loads.shift()!());
    const { user } = await renderApp(shell, '/trimlet');
    const again = await screen.findByRole('button', { name: 'Load lists again' });
    await user.click(again);
    await waitFor(() => expect(shell.callsOf('get_trimlet_lists')).toHaveLength(2));
    await screen.findByText(`Could not load trimlet lists: ${broken}`);
    await user.click(screen.getByRole('button', { name: 'Load lists again' }));
    await screen.findByText('Lists loaded.');
    expect(screen.getByLabelText('Main')).toHaveValue('a.js\nb.js\n');
  });
});

test('a save refused by the back end offers to load the lists again, replacing what was typed', async () => {
  const loads = [lists, { ...lists, i_list: 'edited.js' }];
  const changed =
    'Could not save trimlet file /c/sablon-list.json: the file was changed on disk after the lists were loaded; load the lists again';
  shell
    .on('get_trimlet_lists', () => loads.shift())
    .on('save_trimlet_lists', () => Promise.reject(changed));
  const { user } = await renderApp(shell, '/trimlet');
  await waitFor(() => expect(screen.getByLabelText('Main')).toHaveValue('a.js\nb.js\n'));
  await user.type(screen.getByLabelText('Main'), 'x.js');
  await user.click(screen.getByRole('button', { name: 'Save Sablon list' }));
  await screen.findByText(`Could not save list files: ${changed}`);
  expect(screen.getByLabelText('Main')).toHaveValue('a.js\nb.js\nx.js');
  await user.click(screen.getByRole('button', { name: 'Load lists again' }));
  await screen.findByText('Lists loaded.');
  expect(screen.getByLabelText('Main')).toHaveValue('edited.js');
});

test('Save before the start-up load has answered sends nothing', async () => {
  const load = deferred<object>();
  shell.on('get_trimlet_lists', () => load.promise);
  const { user } = await renderApp(shell, '/trimlet');
  await user.click(screen.getByRole('button', { name: 'Save Sablon list' }));
  await screen.findByText('Could not save list files before they have loaded.');
  expect(shell.callsOf('save_trimlet_lists')).toHaveLength(0);
  load.resolve(lists);
  await waitFor(() => expect(screen.getByLabelText('Main')).toHaveValue('a.js\nb.js\n'));
  expect(screen.queryByText(/Could not/)).toBeNull();
});

describe('waiting for another program that holds the lists', () => {
  const waitingText = 'Waiting for another korrin to finish with the lists…';
  const waiting = { update: false, error: false, message: waitingText };

  test('a save says so, and its answer is shown after the view was left and shown again', async () => {
    const save = deferred<null>();
    shell.on('get_trimlet_lists', () => lists).on('save_trimlet_lists', () => save.promise);
    const { user } = await renderApp(shell, '/trimlet');
    await waitFor(() => expect(screen.getByLabelText('Main')).toHaveValue('a.js\nb.js\n'));
    await user.click(screen.getByRole('button', { name: 'Save Sablon list' }));
    shell.emit('trimlet-lists-waiting', waiting);
    expect(screen.getByText(waitingText)).toHaveClass('trimlet-status');

    await user.keyboard('{Alt>}e{/Alt}');
    await user.keyboard('{Alt>}s{/Alt}');
    expect(screen.getByText(waitingText)).toHaveClass('trimlet-status');
    expect(screen.getByRole('button', { name: 'Save Sablon list' })).toBeDisabled();

    await user.keyboard('{Alt>}e{/Alt}');
    save.reject('Could not lock trimlet config directory /c: another program has held the lock');
    await user.keyboard('{Alt>}s{/Alt}');
    await screen.findByText(
      'Could not save list files: Could not lock trimlet config directory /c: another program has held the lock',
    );
    expect(screen.queryByText(waitingText)).toBeNull();
    const button = screen.getByRole('button', { name: 'Save Sablon list' });
    expect(button).toBeEnabled();
    shell.on('save_trimlet_lists', () => null);
    await user.click(button);
    await screen.findByText('Lists saved.');
  });

  test('a start-up load says so, and one that gave up can be tried again', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const gaveUp = 'Could not lock trimlet config directory /c: another program has held the lock';
    const first = deferred<object>();
    const loads = [() => first.promise, () => lists];
    shell.on('get_trimlet_lists', () => loads.shift()!());
    const { user } = await renderApp(shell, '/trimlet');
    shell.emit('trimlet-lists-waiting', waiting);
    expect(screen.getByText(waitingText)).toHaveClass('trimlet-status');
    first.reject(gaveUp);
    await screen.findByText(`Could not load trimlet lists: ${gaveUp}`);
    await user.click(screen.getByRole('button', { name: 'Load lists again' }));
    await screen.findByText('Lists loaded.');
    expect(screen.getByLabelText('Main')).toHaveValue('a.js\nb.js\n');
  });
});

test('the view focuses its first control, the System choice, when shown and when a run ends', async () => {
  shell.on('trimlet', () => null);
  const { user } = await renderApp(shell, '/trimlet');
  await waitFor(() => expect(screen.getByLabelText('Sablon:')).toHaveFocus());
  await user.click(screen.getByLabelText('Oriel:'));
  await user.click(screen.getByRole('button', { name: 'Ok' }));
  const run = shell.callsOf('trimlet')[0].args?.run;
  shell.emit('trimlet-done', { update: false, error: false, message: 'Done', run });
  expect(screen.getByLabelText('Oriel:')).toHaveFocus();
});
