import { act, screen, waitFor } from '@testing-library/react';
import { deferred, setUpFakeShell } from '../test/fake-shell';
import { mountApp, renderApp } from '../test/render-app';
import { replaceSplash } from './splash-transition';

const shell = setUpFakeShell();

test('the list answer merges into the Trimlet record as it stands, keeping a chosen system', async () => {
  const answer = deferred<object>();
  shell.on('get_trimlet_lists', () => answer.promise);
  const { user } = await renderApp(shell, '/trimlet');
  await user.click(screen.getByLabelText('Oriel:'));
  answer.resolve({ i_list: 'i.js', p_list: 'p.js', p_boot: 'b.js' });
  await waitFor(() => expect(screen.getByLabelText('Main')).toHaveValue('p.js'));
  expect(screen.getByLabelText('Oriel:')).toBeChecked();
  expect(screen.getByLabelText('Boot')).toHaveValue('b.js');
});

test('a rejected list load is written to the console and leaves the lists empty', async () => {
  const error = vi.spyOn(console, 'error').mockImplementation(() => {});
  shell.on('get_trimlet_lists', () => Promise.reject('Could not read'));
  await renderApp(shell, '/trimlet');
  await waitFor(() =>
    expect(error).toHaveBeenCalledWith('Could not load trimlet lists', 'Could not read'),
  );
  expect(screen.getByLabelText('Main')).toHaveValue('');
});

describe('splash transition', () => {
  function windows(splashClose?: () => Promise<void>) {
    const order: string[] = [];
    const step = (name: string, result?: () => Promise<void>) => () => {
      order.push(name);
      return result ? result() : Promise.resolve();
    };
    Object.assign(shell.mainWindow, { show: step('show'), setFocus: step('focus') });
    if (splashClose) shell.addWindow('splashscreen', { close: step('close', splashClose) });
    shell.install();
    return order;
  }

  test('closes the splash, then shows and focuses the main window after 2 s', async () => {
    const order = windows(() => Promise.resolve());
    vi.useFakeTimers();
    try {
      mountApp(shell, '/');
      await act(() => vi.advanceTimersByTimeAsync(1999));
      expect(order).toEqual([]);
      await act(() => vi.advanceTimersByTimeAsync(1));
      expect(order).toEqual(['close', 'show', 'focus']);
    } finally {
      vi.useRealTimers();
    }
  });

  test('without a splash window the main window is shown and focused, quietly', async () => {
    const error = vi.spyOn(console, 'error');
    const order = windows();
    await replaceSplash();
    expect(order).toEqual(['show', 'focus']);
    expect(error).not.toHaveBeenCalled();
  });

  test('a failing step is reported and the main window shown unfocused', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const order = windows(() => Promise.reject(new Error('gone')));
    await replaceSplash();
    expect(order).toEqual(['close', 'show']);
    expect(error).toHaveBeenCalledWith('Splash transition failed', new Error('gone'));
  });
});
