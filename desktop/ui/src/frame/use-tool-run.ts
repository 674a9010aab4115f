import { type RefObject, useCallback, useEffect, useRef, useState } from 'react';
import type { StatusPayload } from '../records/records';
import { invoke, listenOwn } from '../shell/korrin';
import { LogBuffer, type TailRule } from './log-buffer';
import { watchRunEnd } from './run-end';

export interface ToolRunOptions {
  title: string;
  command: string;
  // The tool word of the events: `<tool>-status`, `<tool>-error`, `<tool>-done`.
  tool: string;
  errorEndsRun: boolean;
  tailRule: TailRule;
  setWorking: (working: boolean) => void;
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

// The state and effects every tool view shares: the log fed by the tool's three events, the
// busy flag, the window title, the focus field and the log's scroll position.
export function useToolRun(options: ToolRunOptions): ToolRun {
  const [log] = useState(() => new LogBuffer(options.tailRule));
  const [logVersion, setLogVersion] = useState(0);
  const [running, setRunning] = useState(false);
  const outputRef = useRef<HTMLDivElement>(null);
  const optionsRef = useRef(options);
  optionsRef.current = options;

  const logChanged = useCallback(() => setLogVersion((version) => version + 1), []);

  useEffect(() => {
    let active = true;
    const apply = (payload: Partial<StatusPayload> | null | undefined, ends: boolean) => {
      if (!active) return;
      const message = payload?.message ?? '';
      if (payload?.update) {
        log.replaceTail(message);
        logChanged();
      } else if (message !== '') {
        log.append(message);
        logChanged();
      }
      if (ends) {
        setRunning(false);
        optionsRef.current.setWorking(false);
      }
    };
    const { tool, errorEndsRun } = optionsRef.current;
    const listening = [
      listenOwn<StatusPayload>(`${tool}-status`, (event) => apply(event.payload, false)),
      listenOwn<StatusPayload>(`${tool}-error`, (event) => apply(event.payload, errorEndsRun)),
      listenOwn<StatusPayload>(`${tool}-done`, (event) => apply(event.payload, true)),
    ];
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
      const { tool, errorEndsRun, setWorking, command } = optionsRef.current;
      setRunning(true);
      setWorking(true);
      // The run's ending event ends the busy state even when this view is no longer shown.
      watchRunEnd(tool, errorEndsRun, () => setWorking(false));
      invoke(command, { args }).catch(() => {});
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

export function scrollToBottom(element: HTMLElement | null): void {
  if (element) element.scrollTop = Math.max(0, element.scrollHeight - element.clientHeight);
}
