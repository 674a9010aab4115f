// How a view starts and follows its runs. Every event of a run names it (the payload's `run`), so
// a view follows its own run only, and the page stays busy until its last run has ended.
export interface ViewRuns {
  // Starts a run of the view: a number no other run of the page has.
  begin(tool: string, errorEndsRun: boolean): number;
  // Ends a run whose call was refused: no event will ever end it.
  refused(run: number): void;
  // The view's latest run: a view shown again follows that run's remaining events.
  latest(): number | undefined;
}

export type EventKind = 'status' | 'error' | 'done';

export function endsRun(kind: EventKind, errorEndsRun: boolean): boolean {
  return kind === 'done' || (kind === 'error' && errorEndsRun);
}
