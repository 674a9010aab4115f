import { useEffect, useMemo, useState, useSyncExternalStore } from 'react';
import type { EventKind, ViewRuns } from '../frame/view-runs';
import type { StatusPayload } from '../records/records';
import { invoke, listenOwn } from '../shell/korrin';
import { kToolWords, kViewTools, type ListedRun, RunStore } from './run-store';

const kKinds: EventKind[] = ['status', 'error', 'done'];

// Each view's runs, kept by the page: `working` is true while any run goes on, whichever view is
// shown. When the page loads it listens to every tool's events, then asks the back end for the
// runs of its window, so that a page loaded again shows them as they were; `onRestored` gets each
// restored view's argument record.
export function useRuns(onRestored: (view: string, args: unknown) => void): {
  working: boolean;
  runsOf: (view: string) => ViewRuns;
} {
  const [store] = useState(() => new RunStore());
  useSyncExternalStore(store.subscribe, () => store.version);
  const [restoredRef] = useState(() => ({ current: onRestored }));
  restoredRef.current = onRestored;

  useEffect(() => {
    let active = true;
    const listening = kToolWords.flatMap((tool) =>
      kKinds.map((kind) =>
        listenOwn<Partial<StatusPayload>>(`${tool}-${kind}`, (event) => {
          if (active) store.apply(tool, kind, event.payload);
        }),
      ),
    );
    Promise.all(listening)
      .then(() => invoke<ListedRun[]>('list_runs'))
      .then(
        (runs) => {
          if (!active || !Array.isArray(runs)) return;
          for (const { view, args } of store.restore(runs)) restoredRef.current(view, args);
        },
        () => {},
      );
    return () => {
      active = false;
      for (const listen of listening)
        listen.then(
          (unlisten) => unlisten(),
          () => {},
        );
    };
  }, [store, restoredRef]);

  const runsOf = useMemo(() => {
    const made = new Map<string, ViewRuns>();
    return (name: string) => {
      let runs = made.get(name);
      if (!runs) {
        const view = store.view(name);
        const { command } = kViewTools[name];
        runs = {
          log: view.log,
          version: () => view.version,
          running: () => view.running,
          subscribe: store.subscribe,
          start: (args) => {
            const run = store.begin(name);
            if (run === null) return;
            // A refused call starts nothing, so no event would end its run.
            invoke(command, { args, run }).catch(() => store.refused(name, run));
          },
          clear: () => store.clear(name),
        };
        made.set(name, runs);
      }
      return runs;
    };
  }, [store]);
  return { working: store.working, runsOf };
}
