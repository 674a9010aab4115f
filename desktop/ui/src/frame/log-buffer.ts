// A view's log, kept as its lines so that appending and replacing the tail cost as much as the
// message, not the whole log. The text is `lines.join('\n')`: an empty log is one empty line, and a
// log that ends with a newline ends with an empty line.
//
// A tool may print for hours, so the log keeps only its last lines: once it holds more than
// `maxLines`, the oldest go in whole blocks, and one line at the top of the text tells how many
// went. Line numbers (`line`, `lineCount`, changes) count the kept lines only.
//
// A tool may also print one line without end, so a line longer than `lineHead` + `lineTail`
// characters keeps only its first and last ones and the count of those between: appending to it
// costs the text appended and the kept tail, never the whole line. The back end cuts such a line
// itself too, and then sends only the count and the tail (`hidden`).
//
// The text holds what the tool printed, as kept: the two notices (lines dropped, characters not
// shown) are drawn beside it, never part of it, so that a copy of the log holds the tool's output.

export type TailRule = 'lines' | 'deploying';

export interface LogLimits {
  maxLines: number;
  dropBlock: number;
  // UTF-16 code units kept at each end of a long line.
  lineHead: number;
  lineTail: number;
}

export const kLogLimits: LogLimits = {
  maxLines: 100_000,
  dropBlock: 1_000,
  lineHead: 65_536,
  lineTail: 65_536,
};

const kDeploying = 'Deploying';

export function droppedNotice(count: number): string {
  return `… ${count.toLocaleString('en-US')} earlier lines dropped`;
}

export function cutNotice(hidden: number): string {
  return `… ${hidden.toLocaleString('en-US')} characters of this line not shown`;
}

// A line longer than the limits: its first and last characters, and how many lie between.
export interface LongLine {
  readonly head: string;
  readonly hidden: number;
  readonly tail: string;
}

export type LogLine = string | LongLine;

// The text of a line: all of it, or its two kept ends.
export function lineText(line: LogLine): string {
  return typeof line === 'string' ? line : line.head + line.tail;
}

// One event of a tool's output, as the back end sends it: `message` continues the current line
// or, with `update`, replaces it and `up` complete lines above it. With `hidden`, the current line
// is one the back end cuts: its head stays, `hidden` characters are not shown, and the first line
// of `message` is its new tail.
export interface LogMessage {
  update?: boolean;
  message?: string;
  up?: number;
  hidden?: number;
}

// A log as a page that loads again gets it back: the count of the earliest lines no longer kept,
// and the kept lines, the last being the current one.
export interface LogSnapshot {
  dropped: number;
  lines: LogLine[];
}

const kMaxUp = 100;

export interface LogChanges {
  // Lines dropped from the front since the last `takeChanges`: kept line i was line i + shift.
  shift: number;
  // The lowest kept line changed (after the shift).
  from: number;
}

export class LogBuffer {
  private lines_: LogLine[] = [''];
  // Lines dropped from the front; the kept line i is line `dropped_ + i` of the whole log.
  private dropped_ = 0;
  // Line numbers in the whole log of the lines that hold "Deploying", ascending: the kept ones and
  // up to `maxLines` of the last dropped ones.
  private deploying_: number[] = [];
  // The lowest kept line changed, and the lines dropped, since the last `takeChanges`.
  private dirtyFrom_ = 0;
  private shift_ = 0;

  constructor(
    private readonly rule_: TailRule = 'lines',
    private readonly limits_: LogLimits = kLogLimits,
  ) {}

  get text(): string {
    return this.lines_.map(lineText).join('\n');
  }

  get lineCount(): number {
    return this.lines_.length;
  }

  // How many of the earliest lines are no longer kept.
  get dropped(): number {
    return this.dropped_;
  }

  line(index: number): LogLine {
    return this.lines_[index];
  }

  isEmpty(): boolean {
    return this.lines_.length === 1 && this.lines_[0] === '' && this.dropped_ === 0;
  }

  clear(): void {
    this.truncate(0);
  }

  // Adds the message at the end, continuing the last line.
  append(message: string): void {
    if (message === '') return;
    const parts = message.split('\n');
    const last = this.lines_.length - 1;
    this.markDirty(last);
    const before = this.lines_[last];
    this.lines_[last] = grown(before, parts[0], this.limits_);
    // The line's end before the append joins the appended text, so a "Deploying" split between
    // two appends is found without looking at the whole line again.
    this.noteDeploying(last, lastChars(before, kDeploying.length - 1) + parts[0]);
    for (let i = 1; i < parts.length; i++) {
      this.lines_.push(grown('', parts[i], this.limits_));
      this.noteDeploying(this.lines_.length - 1, parts[i]);
    }
    if (this.lines_.length > this.limits_.maxLines) this.dropOldest();
  }

  // Applies one event's message.
  apply({ update, message = '', up, hidden }: LogMessage): void {
    if (!update) this.append(message);
    else if (typeof hidden === 'number' && hidden >= 0) this.continueCut(hidden, message);
    else this.replaceTail(message, up);
  }

  // Replaces the current line, and `up` complete lines above it, with the message; the exporter's
  // rule cuts at its last "Deploying" line instead.
  replaceTail(message: string, up = 0): void {
    if (this.rule_ === 'deploying') {
      this.cutForDeploying();
    } else {
      const current = this.dropped_ + this.lines_.length - 1;
      this.truncate(Math.max(0, current - boundedUp(up)));
    }
    this.append(message);
  }

  // Replaces the log's content by a snapshot; answers false, changing nothing, for anything else.
  load(snapshot: unknown): boolean {
    const read = readSnapshot(snapshot, this.limits_);
    if (read === null) return false;
    this.lines_ = read.lines.length > 0 ? read.lines : [''];
    this.dropped_ = read.dropped;
    this.deploying_ = [];
    this.lines_.forEach((line, index) => this.noteDeploying(index, lineText(line)));
    if (this.lines_.length > this.limits_.maxLines) this.dropOldest();
    this.shift_ = 0;
    this.dirtyFrom_ = 0;
    return true;
  }

  // The current line as cut by the back end: its head as kept, `hidden` characters, then the
  // first line of the message as its tail; the rest of the message follows.
  private continueCut(hidden: number, message: string): void {
    const last = this.lines_.length - 1;
    const current = this.lines_[last];
    const head = typeof current === 'string' ? headOf(current, this.limits_) : current.head;
    const end = message.indexOf('\n');
    const tail = end < 0 ? message : message.slice(0, end);
    this.markDirty(last);
    this.lines_[last] = trimmedTail(head, Math.floor(hidden), tail, this.limits_);
    this.noteDeploying(last, tail);
    if (end >= 0) this.append(message.slice(end));
  }

  // Marks every kept line as changed, so that a renderer made anew draws the whole log.
  markAllChanged(): void {
    this.markDirty(0);
  }

  // Hands back what changed since the last call, or null when nothing did.
  takeChanges(): LogChanges | null {
    const changes = { shift: this.shift_, from: this.dirtyFrom_ };
    this.dirtyFrom_ = Number.POSITIVE_INFINITY;
    this.shift_ = 0;
    return Number.isFinite(changes.from) || changes.shift > 0 ? changes : null;
  }

  // Drops whole blocks of the oldest lines until at most `maxLines` are kept.
  private dropOldest(): void {
    const { maxLines, dropBlock } = this.limits_;
    const excess = this.lines_.length - maxLines;
    const count = Math.min(Math.ceil(excess / dropBlock) * dropBlock, this.lines_.length - 1);
    this.lines_.splice(0, count);
    this.dropped_ += count;
    this.shift_ += count;
    this.dirtyFrom_ = Math.max(0, this.dirtyFrom_ - count);
    // Each replacement that cuts into the dropped lines uses up one dropped "Deploying" line, so
    // those are remembered too, but no more of them than lines are kept: memory stays bounded.
    let dropped = 0;
    while (dropped < this.deploying_.length && this.deploying_[dropped] < this.dropped_) dropped++;
    if (dropped > maxLines) this.deploying_.splice(0, dropped - maxLines);
  }

  // Drops the last line holding "Deploying" and everything after it; without one, drops the
  // last token: the text after the last newline or, when the log ends with one, that newline.
  private cutForDeploying(): void {
    const deploying = this.deploying_[this.deploying_.length - 1];
    if (deploying !== undefined) {
      this.truncate(deploying);
      return;
    }
    const last = this.lines_.length - 1;
    if (this.lines_[last] !== '') {
      this.markDirty(last);
      this.lines_[last] = '';
    } else if (last > 0) {
      this.lines_.pop();
      this.markDirty(last - 1);
    } else if (this.dropped_ > 0) {
      // The newline that goes ended the last dropped line, whose text is no longer known.
      this.truncate(this.dropped_ - 1);
    }
  }

  // Keeps the first `count` lines of the whole log and starts an empty one after them. Cutting
  // into the dropped lines keeps the notice of those before the cut.
  private truncate(count: number): void {
    if (count >= this.dropped_) {
      this.lines_.length = count - this.dropped_;
    } else {
      this.dropped_ = count;
      this.lines_.length = 0;
    }
    this.lines_.push('');
    while (this.deploying_.length > 0 && this.deploying_[this.deploying_.length - 1] >= count) {
      this.deploying_.pop();
    }
    this.markDirty(Math.max(0, this.lines_.length - 2));
  }

  // Notes the line `index` as holding "Deploying" when `added`, its newest text, holds it.
  private noteDeploying(index: number, added: string): void {
    const line = this.dropped_ + index;
    const top = this.deploying_[this.deploying_.length - 1];
    if (top !== line && added.includes(kDeploying)) this.deploying_.push(line);
  }

  private markDirty(index: number): void {
    this.dirtyFrom_ = Math.min(this.dirtyFrom_, index);
  }
}

function boundedUp(up: unknown): number {
  return typeof up === 'number' && up > 0 ? Math.min(kMaxUp, Math.floor(up)) : 0;
}

// The first characters of a line that the back end starts to cut, as far as the page has them.
function headOf(line: string, limits: LogLimits): string {
  if (line.length <= limits.lineHead) return line;
  let end = limits.lineHead;
  if (isHighSurrogate(line.charCodeAt(end - 1))) end--;
  return line.slice(0, end);
}

function readSnapshot(snapshot: unknown, limits: LogLimits): LogSnapshot | null {
  if (typeof snapshot !== 'object' || snapshot === null) return null;
  const { dropped, lines } = snapshot as Partial<Record<keyof LogSnapshot, unknown>>;
  if (!isCount(dropped) || !Array.isArray(lines)) return null;
  const read: LogLine[] = [];
  for (const line of lines) {
    if (typeof line === 'string') {
      read.push(grown('', line, limits));
      continue;
    }
    if (typeof line !== 'object' || line === null) return null;
    const { head, hidden, tail } = line as Partial<Record<keyof LongLine, unknown>>;
    if (typeof head !== 'string' || !isCount(hidden) || typeof tail !== 'string') return null;
    read.push(trimmedTail(headOf(head, limits), hidden, tail, limits));
  }
  return { dropped, lines: read };
}

function isCount(value: unknown): value is number {
  return typeof value === 'number' && Number.isInteger(value) && value >= 0;
}

// `line` continued by `text`, bounded by the limits.
function grown(line: LogLine, text: string, limits: LogLimits): LogLine {
  if (text === '') return line;
  if (typeof line !== 'string')
    return trimmedTail(line.head, line.hidden, line.tail + text, limits);
  const whole = line + text;
  if (whole.length <= limits.lineHead + limits.lineTail) return whole;
  let headEnd = limits.lineHead;
  if (isHighSurrogate(whole.charCodeAt(headEnd - 1))) headEnd--;
  return trimmedTail(whole.slice(0, headEnd), 0, whole.slice(headEnd), limits);
}

function trimmedTail(head: string, hidden: number, tail: string, limits: LogLimits): LongLine {
  let cut = tail.length - limits.lineTail;
  if (cut <= 0) return { head, hidden, tail };
  // A character of two code units is kept or hidden whole.
  if (isHighSurrogate(tail.charCodeAt(cut - 1))) cut--;
  return { head, hidden: hidden + characterCount(tail, cut), tail: tail.slice(cut) };
}

function lastChars(line: LogLine, count: number): string {
  const text = typeof line === 'string' ? line : line.tail;
  return text.slice(Math.max(0, text.length - count));
}

function isHighSurrogate(code: number): boolean {
  return code >= 0xd800 && code <= 0xdbff;
}

// Characters in the first `end` code units: a pair of surrogates is one.
function characterCount(text: string, end: number): number {
  let count = end;
  for (let i = 0; i < end; i++) {
    const code = text.charCodeAt(i);
    if (code >= 0xdc00 && code <= 0xdfff && i > 0 && isHighSurrogate(text.charCodeAt(i - 1)))
      count--;
  }
  return count;
}
