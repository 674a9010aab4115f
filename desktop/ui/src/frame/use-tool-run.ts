import { type RefObject, useEffect, useRef, useSyncExternalStore } from 'react';
import { invoke } from '../shell/korrin';
import type { LogBuffer } from './log-buffer';
import type { ViewRuns } from './view-runs';

export interface ToolRunOptions {
  title: string;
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

// What every tool view shares: its run as the page keeps it (log and busy state, which outlive the
// view's showing), the window title, the focus field and the log's scroll position.
export function useToolRun(options: ToolRunOptions): ToolRun {
  const { runs } = options;
  const version = useSyncExternalStore(runs.subscribe, runs.version);
  // The log's version as this showing of the view first saw it: its first render counts as 0.
  const shownFrom = useRef(version).current;
  const logVersion = version - shownFrom;
  const outputRef = useRef<HTMLDivElement>(null);
  const optionsRef = useRef(options);
  optionsRef.current = options;

  useEffect(() => {
    const { title, focusRef, titleAndFocusOnce } = optionsRef.current;
    if (!titleAndFocusOnce || logVersion === 0) {
      invoke('update_title', { title }).catch(() => {});
      const field = focusRef?.current;
      if (field && !field.matches(':disabled')) field.focus();
    }
    scrollToBottom(outputRef.current);
  }, [logVersion]);

  return {
    log: runs.log,
    logVersion,
    running: runs.running(),
    outputRef,
    start: runs.start,
    clear: runs.clear,
  };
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
