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
  });
});
