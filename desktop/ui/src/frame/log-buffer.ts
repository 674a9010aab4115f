// A view's log, kept as its lines so that appending and replacing the tail cost as much as the
// message, not the whole log. The text is `lines.join('\n')`: an empty log is one empty line, and a
// log that ends with a newline ends with an empty line.

export type TailRule = 'lines' | 'deploying';

const kDeploying = 'Deploying';

export class LogBuffer {
  private lines_: string[] = [''];
  // Indices of the lines that hold "Deploying", ascending.
  private deploying_: number[] = [];
  // The lowest line index changed since the last `takeChanges`.
  private dirtyFrom_ = 0;

  constructor(private readonly rule_: TailRule = 'lines') {}

  get text(): string {
    return this.lines_.join('\n');
  }

  get lineCount(): number {
    return this.lines_.length;
  }

  line(index: number): string {
    return this.lines_[index];
  }

  isEmpty(): boolean {
    return this.lines_.length === 1 && this.lines_[0] === '';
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
    this.lines_[last] += parts[0];
    this.noteDeploying(last);
    for (let i = 1; i < parts.length; i++) {
      this.lines_.push(parts[i]);
      this.noteDeploying(this.lines_.length - 1);
    }
  }

  // Replaces the log's tail with the message, by the view's rule.
  replaceTail(message: string): void {
    if (this.rule_ === 'deploying') {
      this.cutForDeploying();
    } else {
      this.cutForLines(countNewlines(message));
    }
    this.append(message);
  }

  // Hands back the lowest line index changed since the last call, or null when none changed.
  takeChanges(): number | null {
    const from = this.dirtyFrom_;
    this.dirtyFrom_ = Number.POSITIVE_INFINITY;
    return Number.isFinite(from) ? from : null;
  }

  // Cuts right after the (k + 1)-th newline from the end, or empties the log when it has fewer.
  private cutForLines(k: number): void {
    const newlines = this.lines_.length - 1;
    this.truncate(newlines >= k + 1 ? newlines - k : 0);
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
    }
  }

  // Keeps the first `count` lines and starts an empty one after them.
  private truncate(count: number): void {
    this.lines_.length = count;
    this.lines_.push('');
    while (this.deploying_.length > 0 && this.deploying_[this.deploying_.length - 1] >= count) {
      this.deploying_.pop();
    }
    this.markDirty(Math.max(0, count - 1));
  }

  private noteDeploying(index: number): void {
    const top = this.deploying_[this.deploying_.length - 1];
    if (top !== index && this.lines_[index].includes(kDeploying)) this.deploying_.push(index);
  }

  private markDirty(index: number): void {
    this.dirtyFrom_ = Math.min(this.dirtyFrom_, index);
  }
}

function countNewlines(text: string): number {
  let count = 0;
  for (let i = text.indexOf('\n'); i >= 0; i = text.indexOf('\n', i + 1)) count++;
  return count;
}
