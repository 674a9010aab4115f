import type { StatusPayload } from '../records/records';
import { listenOwn } from '../shell/korrin';
import type { Unlisten } from '../shell/korrin.d';

interface Watch {
  endeds: (() => void)[];
  stop: () => void;
}

// One watch per tool word, for the runs of that tool in progress.
const watches = new Map<string, Watch>();

// Calls `ended` once, on the first ending event of `tool` (its "-done", and its "-error" where an
// error ends the run), whether or not the view that started the run is still shown. The events
// carry nothing that tells two runs of a tool apart (the Builder and the Package view share
// theirs), so that event ends every run of the tool in progress, as it ends the shown view's.
export function watchRunEnd(tool: string, errorEndsRun: boolean, ended: () => void): void {
  // A new run listens afresh, taking over the former runs still waiting for their end.
  const former = watches.get(tool);
  former?.stop();
  let over = false;
  const stops: Promise<Unlisten>[] = [];
  const watch: Watch = {
    endeds: [...(former?.endeds ?? []), ended],
    stop: () => {
      if (over) return;
      over = true;
      watches.delete(tool);
      for (const listening of stops)
        listening.then(
          (unlisten) => unlisten(),
          () => {},
        );
    },
  };
  const onEnd = () => {
    if (over) return;
    watch.stop();
    for (const end of watch.endeds) end();
  };
  const endings = errorEndsRun ? ['done', 'error'] : ['done'];
  for (const ending of endings) stops.push(listenOwn<StatusPayload>(`${tool}-${ending}`, onEnd));
  watches.set(tool, watch);
}
