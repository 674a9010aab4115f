// The only module that touches the shell's global object. The object is read at each call, so
// the page works with whatever the shell has injected by then.
import type { EventHandler, KorrinShell, ShellWindow, Unlisten } from './korrin.d';

function shell(): KorrinShell {
  return window.__KORRIN__;
}

// Calls a back-end command; resolves with its answer or rejects with its rejection.
export function invoke<T = unknown>(command: string, args?: Record<string, unknown>): Promise<T> {
  return shell().invoke<T>(command, args);
}

// Listens to an event sent through the page's own window.
export function listenOwn<T>(event: string, handler: EventHandler<T>): Promise<Unlisten> {
  return shell().window.getCurrent().listen<T>(event, handler);
}

export function ownWindow(): ShellWindow {
  return shell().window.getCurrent();
}

export function windowByLabel(label: string): ShellWindow | null {
  return shell().window.getByLabel(label);
}
