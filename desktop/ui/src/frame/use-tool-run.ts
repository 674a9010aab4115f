import { type RefObject, useCallback, useEffect, useRef, useState } from 'react';
import type { StatusPayload } from '../records/records';
import { invoke, listenOwn } from '../shell/korrin';
import { LogBuffer, type TailRule } from './log-buffer';
import { type EventKind, endsRun, type ViewRuns } from './view-runs';

export interface ToolRunOptions {
  title: string;
  command: string;
  // The tool word of the events: `<tool>-status`, `<tool>-error`, `<tool>-done`.
  tool: string;
  errorEndsRun: boolean;
  tailRule: TailRule;
  runs: ViewRuns;
  focusRef?: RefObject<HTMLElement>;
  // Sets the title and the focus after the first render only, not after each log change.
  titleAndFocusOnce?: boolean;
}

export interface ToolRun {
  log: LogBuffer;
  // Changes with every change of the log; effects that follow the log depend on it.
  logVersion: number;
  running: boolean;
  outputRef: RefObject<HTMLDivElement>;
  start(args: object): void;
  clear(): void;
}

// The state and effects every tool view shares: the log fed by the tool's three events of the run
// it follows, the busy flag, the window title, the focus field and the log's scroll position.
export function useToolRun(options: ToolRunOptions): ToolRun {
  const [log] = useState(() => new LogBuffer(options.tailRule));
  const [logVersion, setLogVersion] = useState(0);
  const [running, setRunning] = useState(false);
  const outputRef = useRef<HTMLDivElement>(null);
  const optionsRef = useRef(options);
  optionsRef.current = options;
  // The run whose events the view shows: the one it started last, or when shown again during a
  // run, the run the view's former instance started.
  const followed = useRef<number | undefined>(undefined);
  if (followed.current === undefined) followed.current = options.runs.latest();

  const logChanged = useCallback(() => setLogVersion((version) => version + 1), []);

  useEffect(() => {
    let active = true;
    const { tool, errorEndsRun } = optionsRef.current;
    const apply = (payload: Partial<StatusPayload> | null | undefined, kind: EventKind) => {
      if (!active) return;
      // A run that its caller did not number belongs to no view: its output is shown, but it
      // ends nothing.
      const run = payload?.run;
      if (run !== undefined && run !== followed.current) return;
      if (payload && (payload.update || (payload.message ?? '') !== '')) {
        log.apply(payload);
        logChanged();
      }
      if (run !== undefined && endsRun(kind, errorEndsRun)) setRunning(false);
    };
    const listening = (['status', 'error', 'done'] as const).map((kind) =>
      listenOwn<StatusPayload>(`${tool}-${kind}`, (event) => apply(event.payload, kind)),
    );
    return () => {
      active = false;
      for (const listen of listening)
        listen.then(
          (unlisten) => unlisten(),
          () => {},
        );
    };
  }, [log, logChanged]);

  useEffect(() => {
    const { title, focusRef, titleAndFocusOnce } = optionsRef.current;
    if (!titleAndFocusOnce || logVersion === 0) {
      invoke('update_title', { title }).catch(() => {});
      const field = focusRef?.current;
      if (field && !field.matches(':disabled')) field.focus();
    }
    scrollToBottom(outputRef.current);
  }, [logVersion]);

  const start = useCallback(
    (args: object) => {
      if (!log.isEmpty()) {
        log.clear();
        logChanged();
      }
      const { tool, errorEndsRun, runs, command } = optionsRef.current;
      const run = runs.begin(tool, errorEndsRun);
      followed.current = run;
      setRunning(true);
      // A refused call starts nothing, so no event would end its run.
      invoke(command, { args, run }).catch(() => {
        runs.refused(run);
        if (followed.current === run) setRunning(false);
      });
    },
    [log, logChanged],
  );

  const clear = useCallback(() => {
    if (log.isEmpty()) return;
    log.clear();
    logChanged();
  }, [log, logChanged]);

  return { log, logVersion, running, outputRef, start, clear };
}

const scrollsDue = new WeakSet<HTMLElement>();

// Scrolls to the bottom before the next frame: reading the height lays the log out, which costs
// much with a long line shown, so a burst of output is laid out once a frame, not once an event.
export function scrollToBottom(element: HTMLElement | null): void {
  if (!element || scrollsDue.has(element)) return;
  scrollsDue.add(element);
  requestAnimationFrame(() => {
    scrollsDue.delete(element);
    element.scrollTop = Math.max(0, element.scrollHeight - element.clientHeight);
  });
}
