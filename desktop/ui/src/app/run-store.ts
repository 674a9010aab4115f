import { LogBuffer, type LogSnapshot, type TailRule } from '../frame/log-buffer';
import { type EventKind, endsRun } from '../frame/view-runs';
import type { StatusPayload } from '../records/records';

// How each view runs its tool: the command, the word of its events, what ends a run, its tail rule.
export interface ViewTool {
  command: string;
  tool: string;
  errorEndsRun: boolean;
  tailRule: TailRule;
}

export const kViewTools: Readonly<Record<string, ViewTool>> = {
  exporter: { command: 'exporter', tool: 'exporter', errorEndsRun: false, tailRule: 'deploying' },
  theme: { command: 'packer', tool: 'theme', errorEndsRun: true, tailRule: 'lines' },
  creator: { command: 'create_theme', tool: 'creator', errorEndsRun: true, tailRule: 'lines' },
  builder: { command: 'builder', tool: 'kilnery', errorEndsRun: true, tailRule: 'lines' },
  package: { command: 'package', tool: 'kilnery', errorEndsRun: true, tailRule: 'lines' },
  trimlet: { command: 'trimlet', tool: 'trimlet', errorEndsRun: true, tailRule: 'lines' },
  server: { command: 'run_server', tool: 'server', errorEndsRun: true, tailRule: 'lines' },
};

export const kToolWords = [...new Set(Object.values(kViewTools).map((view) => view.tool))];

// A run as the back end lists it for the page's window.
export interface ListedRun {
  run: number;
  tool: string;
  command: string;
  args: unknown;
  running: boolean;
  log: LogSnapshot;
}

// What a view shows of its run; lives with the page, not with the view's showing.
export interface ViewRun {
  readonly log: LogBuffer;
  // Changes with every change of the log or of `running`.
  version: number;
  running: boolean;
  // The run whose events the view shows: the one it started last.
  run: number | undefined;
}

// The runs of every view, kept above the routes, so that a view shown again shows its run as it
// is. A view has at most one run going on: `begin` refuses a second.
export class RunStore {
  private readonly views_ = new Map<string, ViewRun>();
  private readonly listeners_ = new Set<() => void>();
  private version_ = 0;
  // Numbers start from the clock, so that they stay unique when the page is loaded again.
  private next_: number;

  constructor(now: number = Date.now()) {
    this.next_ = now;
  }

  view(name: string): ViewRun {
    let found = this.views_.get(name);
    if (!found) {
      found = {
        log: new LogBuffer(toolOf(name).tailRule),
        version: 0,
        running: false,
        run: undefined,
      };
      this.views_.set(name, found);
    }
    return found;
  }

  // True while a run of any view goes on.
  get working(): boolean {
    for (const view of this.views_.values()) if (view.running) return true;
    return false;
  }

  // Changes with every change of any view.
  get version(): number {
    return this.version_;
  }

  subscribe = (listener: () => void): (() => void) => {
    this.listeners_.add(listener);
    return () => this.listeners_.delete(listener);
  };

  // Starts a run of the view with an empty log: its number, or null while its run goes on.
  begin(name: string): number | null {
    const view = this.view(name);
    if (view.running) return null;
    view.log.clear();
    view.run = ++this.next_;
    view.running = true;
    this.changed(view);
    return view.run;
  }

  // Ends a run whose call was refused: no event will.
  refused(name: string, run: number): void {
    const view = this.view(name);
    if (view.run !== run || !view.running) return;
    view.running = false;
    view.run = undefined;
    this.changed(view);
  }

  clear(name: string): void {
    const view = this.view(name);
    if (view.log.isEmpty()) return;
    view.log.clear();
    this.changed(view);
  }

  // Applies an event of a tool to the views that follow its run. A run that its caller did not
  // number belongs to no view: its output is shown by every view of the tool, and ends nothing.
  apply(tool: string, kind: EventKind, payload: Partial<StatusPayload> | null | undefined): void {
    const run = payload?.run;
    for (const [name, view] of this.views_) {
      const { tool: own, errorEndsRun } = toolOf(name);
      if (own !== tool || (run !== undefined && run !== view.run)) continue;
      if (payload) view.log.apply(payload);
      if (run !== undefined && view.running && endsRun(kind, errorEndsRun)) view.running = false;
      this.changed(view);
    }
  }

  // Shows the runs the back end lists, oldest first: each view takes the last run of its command.
  // Answers the views restored with their argument records.
  restore(runs: readonly ListedRun[]): { view: string; args: unknown }[] {
    const restored = new Map<string, unknown>();
    for (const listed of runs) {
      const name = viewOfCommand(listed.command);
      if (name === undefined) continue;
      const view = this.view(name);
      // A run started here meanwhile is newer than any listed.
      if (view.run !== undefined && view.run > listed.run) continue;
      view.log.load(listed.log);
      view.run = listed.run;
      view.running = listed.running;
      restored.set(name, listed.args);
      this.changed(view);
    }
    return [...restored].map(([view, args]) => ({ view, args }));
  }

  private changed(view: ViewRun): void {
    view.version++;
    this.version_++;
    for (const listener of [...this.listeners_]) listener();
  }
}

function toolOf(name: string): ViewTool {
  const tool = kViewTools[name];
  if (!tool) throw new Error(`no view ${name}`);
  return tool;
}

function viewOfCommand(command: string): string | undefined {
  return Object.keys(kViewTools).find((name) => kViewTools[name].command === command);
}
