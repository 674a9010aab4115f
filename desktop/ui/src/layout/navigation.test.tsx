import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { useLayoutEffect } from 'react';
import { MemoryRouter } from 'react-router-dom';
import { setUpFakeShell } from '../test/fake-shell';
import { renderApp } from '../test/render-app';
import { Sidebar } from './Sidebar';

const shell = setUpFakeShell();

const item = (name: string) => screen.getByRole('link', { name });
const selectedItems = () =>
  screen.queryAllByRole('link', { current: 'page' }).map((e) => e.textContent);
const legends = () => [...document.querySelectorAll('legend')].map((e) => e.textContent);

describe('routes', () => {
  test.each([
    ['/', ['Exporter']],
    ['/x', []],
    ['/theme', ['Theme']],
    ['/trimlet/extra', ['Trimlet']],
  ])('path %s selects %j', async (path, selected) => {
    shell.on('get_themes', () => []).on('get_packages', () => []);
    await renderApp(shell, path);
    expect(selectedItems()).toEqual(selected);
  });

  test.each([
    ['/x', 'Exporter'],
    ['/server', 'Server'],
  ])("%s: one heading, the view's name; the sidebar a list of links", async (path, heading) => {
    await renderApp(shell, path);
    expect(screen.getAllByRole('heading')).toEqual([
      screen.getByRole('heading', { level: 1, name: heading }),
    ]);
    const entries = screen.getAllByRole('listitem');
    expect(entries).toHaveLength(7);
    for (const entry of entries) {
      expect(entry.parentElement?.tagName).toBe('UL');
      expect(entry.children).toHaveLength(1);
      expect(entry.firstElementChild).toHaveAttribute('role', 'link');
    }
    expect(screen.getByRole('main')).toBeInTheDocument();
    expect(screen.getByRole('navigation')).toBeInTheDocument();
  });

  test('"/x" shows the Exporter view', async () => {
    await renderApp(shell, '/x');
    expect(legends()).toEqual(['Server', 'Action']);
  });
});

describe('keyboard', () => {
  test.each([
    [{ key: 's', altKey: true }, 'Trimlet'],
    [{ key: 'S', altKey: true, shiftKey: true }, 'Trimlet'],
    [{ key: 'g', altKey: true }, 'Server'],
    [{ key: 'x', altKey: true }, 'Exporter'],
    [{ key: 't' }, 'Exporter'],
  ])('%j anywhere leaves %s selected', async (key, selected) => {
    await renderApp(shell, '/');
    fireEvent.keyDown(screen.getByLabelText('Host:'), key);
    expect(selectedItems()).toEqual([selected]);
  });

  test('arrows move round the header and the seven items', async () => {
    const { user } = await renderApp(shell, '/');
    const header = screen.getByRole('button', { name: 'Expand' });
    header.focus();
    await user.keyboard('{ArrowUp}');
    expect(item('Server')).toHaveFocus();
    await user.keyboard('{ArrowDown}');
    expect(header).toHaveFocus();
    await user.keyboard('{ArrowDown}{ArrowDown}');
    expect(item('Theme')).toHaveFocus();
    await user.keyboard('{Enter}');
    expect(selectedItems()).toEqual(['Theme']);
  });

  test('header toggles with click, Enter and Space, and its tooltip follows', async () => {
    const { user } = await renderApp(shell, '/');
    const header = screen.getByRole('button', { name: 'Expand' });
    expect(item('Theme')).toHaveAttribute('title', 'Theme (Alt+T)');
    await user.click(header);
    expect(header).toHaveAccessibleName('Collapse');
    expect(item('Theme')).not.toHaveAttribute('title');
    expect(document.querySelector('.main.sidebar-collapsed')).toBeNull();
    await user.keyboard('{Enter}');
    expect(header).toHaveAccessibleName('Expand');
    await user.keyboard(' ');
    expect(header).toHaveAccessibleName('Collapse');
  });

  test('Shift+Tab from the first field lands on the selected item', async () => {
    const { user } = await renderApp(shell, '/');
    await waitFor(() => expect(screen.getByLabelText('Host:')).toHaveFocus());
    await user.tab({ shift: true });
    await waitFor(() => expect(item('Exporter')).toHaveFocus());
  });

  test('focus from the toolbar into the menu stays where it lands', async () => {
    await renderApp(shell, '/');
    const clear = screen.getByRole('button', { name: 'Clear' });
    clear.focus();
    vi.useFakeTimers();
    try {
      act(() => item('Server').focus());
      act(() => vi.runAllTimers());
    } finally {
      vi.useRealTimers();
    }
    expect(item('Server')).toHaveFocus();
  });
});

test('the chevron shows only once the widening has ended, and hides on collapsing', async () => {
  const { user } = await renderApp(shell, '/');
  const nav = document.querySelector('nav')!;
  const header = screen.getByRole('button', { name: 'Expand' });
  await user.click(header);
  fireEvent.transitionEnd(nav.querySelector('.logo')!, { propertyName: 'width' });
  fireEvent.transitionEnd(nav, { propertyName: 'opacity' });
  expect(nav).not.toHaveClass('fully-expanded');
  fireEvent.transitionEnd(nav, { propertyName: 'width' });
  expect(nav).toHaveClass('sidebar fully-expanded');
  await user.click(header);
  expect(nav).not.toHaveClass('fully-expanded');
  fireEvent.transitionEnd(nav, { propertyName: 'width' });
  expect(nav).not.toHaveClass('fully-expanded');
});

test('while working, clicks and Enter on items are refused but Alt keys navigate', async () => {
  shell.on('package', () => new Promise(() => {}));
  const { user } = await renderApp(shell, '/package');
  await user.type(screen.getByLabelText('Host:'), 'h');
  await user.type(screen.getByLabelText('User:'), 'u');
  await user.type(screen.getByLabelText('Password:'), 'p');
  await user.click(screen.getByRole('button', { name: 'Ok' }));
  expect(item('Theme')).toHaveClass('disabled');
  fireEvent.click(item('Theme'));
  fireEvent.keyDown(item('Theme'), { key: 'Enter' });
  expect(selectedItems()).toEqual(['Package']);
  fireEvent.keyDown(document.body, { key: 't', altKey: true });
  expect(selectedItems()).toEqual(['Theme']);
  expect(item('Exporter')).toHaveClass('disabled');
  // The Package view shown again follows its run to the end.
  fireEvent.keyDown(document.body, { key: 'p', altKey: true });
  const run = shell.callsOf('package')[0].args?.run;
  shell.emit('kilnery-done', { update: false, error: false, message: 'Done', run });
  expect(item('Exporter')).not.toHaveClass('disabled');
  expect(screen.getByTestId('log')).toHaveTextContent('Done');
});

test('the render that collapses the sidebar already drops "fully-expanded"', () => {
  const seen: string[] = [];
  // Reads the sidebar's classes as that render is committed, before any later effect.
  function Probe({ collapsed }: { collapsed: boolean }) {
    useLayoutEffect(() => {
      seen.push(`${collapsed}: ${document.querySelector('nav')!.className}`);
    }, [collapsed]);
    return null;
  }
  const tree = (collapsed: boolean) => (
    <MemoryRouter future={{ v7_startTransition: true, v7_relativeSplatPath: true }}>
      <Sidebar active="exporter" working={false} collapsed={collapsed} onToggle={() => {}} />
      <Probe collapsed={collapsed} />
    </MemoryRouter>
  );
  const { rerender } = render(tree(false));
  fireEvent.transitionEnd(document.querySelector('nav')!, { propertyName: 'width' });
  rerender(tree(true));
  expect(seen).toEqual(['false: sidebar', 'true: sidebar']);
});
