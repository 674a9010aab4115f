import type { StatusPayload } from '../records/records';
import { listenOwn } from '../shell/korrin';
import type { Unlisten } from '../shell/korrin.d';

// One watch per tool word: the busy flag of the tool's latest run.
const watches = new Map<string, () => void>();

// Calls `ended` once, on the first ending event of `tool` (its "-done", and its "-error" where an
// error ends the run), whether or not the view that started the run is still shown. A new run of
// the same tool replaces the watch of the former one.
export function watchRunEnd(tool: string, errorEndsRun: boolean, ended: () => void): void {
  watches.get(tool)?.();
  let over = false;
  const stops: Promise<Unlisten>[] = [];
  const stop = () => {
    if (over) return;
    over = true;
    watches.delete(tool);
    for (const listening of stops)
      listening.then(
        (unlisten) => unlisten(),
        () => {},
      );
  };
  const onEnd = () => {
    if (over) return;
    stop();
    ended();
  };
  const endings = errorEndsRun ? ['done', 'error'] : ['done'];
  for (const ending of endings) stops.push(listenOwn<StatusPayload>(`${tool}-${ending}`, onEnd));
  watches.set(tool, stop);
}
