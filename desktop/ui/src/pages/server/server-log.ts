import { kLogLimits, LogBuffer, type LogMessage } from '../../frame/log-buffer';

// A server window keeps fewer lines than a view: it may run all day beside them.
export const kServerLogLimits = { ...kLogLimits, maxLines: 10_000 };

// What a server's log window shows: its output, applied as the views apply theirs, or an error
// message alone, until the next status message brings the output back.
export class ServerLog {
  readonly lines: LogBuffer = new LogBuffer('lines', kServerLogLimits);
  readonly error: LogBuffer = new LogBuffer('lines', kServerLogLimits);
  private showingError_ = false;

  get showingError(): boolean {
    return this.showingError_;
  }

  status(payload: LogMessage | null | undefined): void {
    if (payload) this.lines.apply(payload);
    this.showingError_ = false;
  }

  fail(payload: LogMessage | null | undefined): void {
    this.error.clear();
    this.error.append(payload?.message ?? '');
    this.showingError_ = true;
  }

  // Shows a run's log as it was before the page loaded; answers false for anything else.
  load(snapshot: unknown): boolean {
    return this.lines.load(snapshot);
  }
}
