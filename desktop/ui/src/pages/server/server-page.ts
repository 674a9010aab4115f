import { LogRenderer } from '../../frame/log-view';
import { onSelectAllKey } from '../../frame/select-all';
import type { StatusPayload } from '../../records/records';
import { invoke, ownWindow } from '../../shell/korrin';
import { ServerLog } from './server-log';

// Changes are shown in batches, at most four times a second.
const kShowEveryMs = 250;

interface Run {
  tool?: unknown;
  log?: unknown;
}

export interface ServerLogPage {
  // Shows the log of a run as it was before the page loaded; false for anything else.
  restore(snapshot: unknown): boolean;
}

// Shows a local server's output in its log window, with the views' log and rendering. A page that
// loads again (a reload, or the web process's recovery) asks the back end for the server's log so
// far; the snapshot holds every event sent before it, so it replaces what has arrived meanwhile.
export function startServerLogPage(): ServerLogPage {
  const element = document.getElementById('server-log')!;
  const rows = document.createElement('div');
  const error = document.createElement('div');
  rows.className = 'rows';
  error.className = 'error';
  element.replaceChildren(rows);
  element.dataset.log = '';
  element.focus();
  document.addEventListener('keydown', onSelectAllKey);

  const log = new ServerLog();
  const shownLines = new LogRenderer(rows);
  const shownError = new LogRenderer(error);
  let showingError = false;
  let timer: ReturnType<typeof setTimeout> | null = null;
  let shownAt = Number.NEGATIVE_INFINITY;

  const followEnd = () => {
    element.scrollTop = element.scrollHeight;
  };

  const show = () => {
    timer = null;
    shownAt = Date.now();
    shownLines.sync(log.lines);
    if (log.showingError) shownError.sync(log.error);
    if (log.showingError !== showingError) {
      showingError = log.showingError;
      element.replaceChildren(showingError ? error : rows);
    }
    followEnd();
  };

  const changed = () => {
    if (timer !== null) return;
    const wait = shownAt + kShowEveryMs - Date.now();
    if (wait <= 0) show();
    else timer = setTimeout(show, wait);
  };

  // A log that follows its end goes on showing it when the window changes size.
  let following = true;
  element.addEventListener('scroll', () => {
    following = element.scrollTop + element.clientHeight >= element.scrollHeight - 1;
  });
  if (typeof ResizeObserver === 'function') {
    new ResizeObserver(() => {
      if (following) followEnd();
    }).observe(element);
  }

  const own = ownWindow();
  void own.listen<StatusPayload>('server-status', (event) => {
    log.status(event.payload);
    changed();
  });
  void own.listen<StatusPayload>('server-error', (event) => {
    log.fail(event.payload);
    changed();
  });

  const restore = (snapshot: unknown) => {
    if (!log.load(snapshot)) return false;
    changed();
    return true;
  };
  invoke<unknown>('list_runs').then(
    (runs) => {
      const server = Array.isArray(runs)
        ? (runs as (Run | null)[]).find((run) => run?.tool === 'server')
        : undefined;
      if (server) restore(server.log);
    },
    () => {},
  );
  return { restore };
}
