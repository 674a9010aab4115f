import { render, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { MemoryRouter } from 'react-router-dom';
import App from '../app/App';
import type { FakeShell } from './fake-shell';

const kDefaults: Record<string, () => unknown> = {
  update_title: () => null,
  get_trimlet_lists: () => ({ i_list: '', p_list: '', p_boot: '' }),
  get_repoes: () => [],
  list_runs: () => [],
};

// Renders the whole page at a path. The title, the start-up list load and the Exporter's list
// answer plainly unless the test set them up itself.
export function mountApp(shell: FakeShell, path = '/') {
  for (const [command, answer] of Object.entries(kDefaults)) {
    if (!shell.has(command)) shell.on(command, answer);
  }
  // A slow run may outlast the splash delay.
  shell.mainWindow.show ??= () => Promise.resolve();
  shell.mainWindow.setFocus ??= () => Promise.resolve();
  shell.install();
  const user = userEvent.setup();
  const view = render(
    <MemoryRouter
      initialEntries={[path]}
      future={{ v7_startTransition: true, v7_relativeSplatPath: true }}
    >
      <App />
    </MemoryRouter>,
  );
  return { user, ...view };
}

// Mounts the page and waits for its start-up list load.
export async function renderApp(shell: FakeShell, path = '/') {
  const rendered = mountApp(shell, path);
  await waitFor(() => expect(shell.callsOf('get_trimlet_lists')).toHaveLength(1));
  return rendered;
}
