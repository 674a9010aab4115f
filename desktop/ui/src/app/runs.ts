import { type EventKind, endsRun } from '../frame/view-runs';

export interface RunInfo {
  tool: string;
  errorEndsRun: boolean;
}

// The runs in progress by their number. The page is busy while any is.
export type Runs = ReadonlyMap<number, RunInfo>;

export function withRun(runs: Runs, run: number, info: RunInfo): Runs {
  return new Map(runs).set(run, info);
}

export function withoutRun(runs: Runs, run: number): Runs {
  if (!runs.has(run)) return runs;
  const next = new Map(runs);
  next.delete(run);
  return next;
}

// The runs left once an event of `tool` has arrived: it ends the run it names when that run is of
// the same tool and the event is one that ends it.
export function afterEvent(runs: Runs, tool: string, kind: EventKind, run: unknown): Runs {
  if (typeof run !== 'number') return runs;
  const info = runs.get(run);
  if (!info || info.tool !== tool || !endsRun(kind, info.errorEndsRun)) return runs;
  return withoutRun(runs, run);
}
