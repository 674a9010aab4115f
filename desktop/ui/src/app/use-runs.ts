import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import type { EventKind, ViewRuns } from '../frame/view-runs';
import { listenOwn } from '../shell/korrin';
import { afterEvent, type Runs, withoutRun, withRun } from './runs';

// The tool words of the events that can end a run.
const kTools = ['theme', 'kilnery', 'exporter', 'trimlet', 'creator', 'server'];
const kEndings: EventKind[] = ['error', 'done'];

// `working`, true while any run is in progress whichever view is shown, and for each view the
// means to start and follow its runs.
export function useRuns(): { working: boolean; runsOf: (view: string) => ViewRuns } {
  const [runs, setRuns] = useState<Runs>(() => new Map());
  // Numbers start from the clock, so that they stay unique if the page is loaded again.
  const next = useRef(Date.now());
  const latest = useRef(new Map<string, number>());

  useEffect(() => {
    const listening = kTools.flatMap((tool) =>
      kEndings.map((kind) =>
        listenOwn<{ run?: unknown }>(`${tool}-${kind}`, (event) =>
          setRuns((current) => afterEvent(current, tool, kind, event.payload?.run)),
        ),
      ),
    );
    return () => {
      for (const listen of listening)
        listen.then(
          (unlisten) => unlisten(),
          () => {},
        );
    };
  }, []);

  const runsOfView = useMemo(() => new Map<string, ViewRuns>(), []);
  const runsOf = useCallback(
    (view: string) => {
      let found = runsOfView.get(view);
      if (!found) {
        found = {
          begin: (tool, errorEndsRun) => {
            const run = ++next.current;
            latest.current.set(view, run);
            setRuns((current) => withRun(current, run, { tool, errorEndsRun }));
            return run;
          },
          refused: (run) => setRuns((current) => withoutRun(current, run)),
          latest: () => latest.current.get(view),
        };
        runsOfView.set(view, found);
      }
      return found;
    },
    [runsOfView],
  );
  return { working: runs.size > 0, runsOf };
}
