import type { LogBuffer } from './log-buffer';

// A view's run as the page keeps it while the view is not shown: its log, whether it goes on, and
// the means to start and clear it. Every event of a run names it (the payload's `run`), so a view
// follows its own run only, and the page stays busy until its last run has ended.
export interface ViewRuns {
  log: LogBuffer;
  // Changes with every change of the log or of `running`.
  version(): number;
  running(): boolean;
  subscribe(listener: () => void): () => void;
  // Starts a run with the argument record, unless the view's run goes on.
  start(args: object): void;
  clear(): void;
}

export type EventKind = 'status' | 'error' | 'done';

export function endsRun(kind: EventKind, errorEndsRun: boolean): boolean {
  return kind === 'done' || (kind === 'error' && errorEndsRun);
}
