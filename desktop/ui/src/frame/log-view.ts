import { cutNotice, droppedNotice, type LogBuffer, type LogLine } from './log-buffer';

const kChunkLines = 125;

// Shows a log in a preformatted element as one block per chunk of lines; in a block, consecutive
// lines share one text node, and each long line is a block of its own. The element's text is the
// log's text. A change rewrites only the text from the first character that differs, and new
// lines are appended to the text nodes, so that a selection in the earlier text survives new
// output and the layout of the earlier lines is not redone. When the oldest lines are dropped in
// whole chunks, their blocks go and the others stay.
//
// The notices (how many lines were dropped, how many characters of a long line are not shown) are
// drawn by the style sheet from attributes (`data-dropped` on the element, `data-notice` on a long
// line's empty "log-cut"), so that they are seen but never selected or copied with the output.
export class LogRenderer {
  private readonly chunks_: HTMLElement[] = [];
  // The lines shown, each followed by a newline but the last; and the node of each: the text node
  // it shares with the lines around it or, for a long line, a block of its own: its head, the
  // notice between (class "log-cut") and its tail. Two arrays, not an object a line, so that a
  // tool's output makes no more garbage than its lines.
  private readonly lines_: LogLine[] = [];
  private readonly nodes_: ChildNode[] = [];
  constructor(private readonly element_: HTMLElement) {
    element_.textContent = '';
    element_.removeAttribute('data-dropped');
  }

  sync(log: LogBuffer): void {
    const changes = log.takeChanges();
    if (changes === null) return;
    this.showDropped(log.dropped);
    if (changes.shift > 0) this.dropOldest(changes.shift);
    const count = log.lineCount;
    const kept = Math.min(count, this.lines_.length);
    let first = Math.min(changes.from, kept);
    while (first < kept && this.keep(first, log.line(first), first < count - 1)) first++;
    if (first === count && first === this.lines_.length) return;
    this.rewriteFrom(first, log);
  }

  private dropOldest(shift: number): void {
    const chunks = shift % kChunkLines === 0 ? shift / kChunkLines : this.chunks_.length;
    for (const chunk of this.chunks_.splice(0, chunks)) chunk.remove();
    this.lines_.splice(0, chunks * kChunkLines);
    this.nodes_.splice(0, chunks * kChunkLines);
  }

  // Whether the shown line already is `line`, or has been made so in place: a long line whose
  // head stays keeps its node.
  private keep(index: number, line: LogLine, ended: boolean): boolean {
    const before = this.lines_[index];
    if (before === line && ended === index < this.lines_.length - 1) return true;
    if (typeof line === 'string' || typeof before === 'string' || line.head !== before.head) {
      return false;
    }
    const [, cut, tail] = this.nodes_[index].childNodes;
    showCut(cut as HTMLElement, line.hidden);
    (tail as Text).data = ended ? `${line.tail}\n` : line.tail;
    this.lines_[index] = line;
    return true;
  }

  // Shows the log's lines from `first` on, in place of those shown.
  private rewriteFrom(first: number, log: LogBuffer): void {
    let run: Text | null = null;
    let offset = 0;
    if (first < this.lines_.length) {
      const node = this.nodes_[first];
      while (this.chunks_.length > Math.floor(first / kChunkLines) + 1)
        this.chunks_.pop()!.remove();
      while (node.nextSibling) node.nextSibling.remove();
      if (node.nodeType === Node.TEXT_NODE) {
        run = node as Text;
        offset = this.offsetInRun(first);
      } else {
        node.remove();
      }
      this.lines_.length = first;
      this.nodes_.length = first;
    }
    let next = first;
    if (run) {
      next = this.writeRun(run, offset, first, log);
      if (run.length === 0 && this.nodes_[this.nodes_.length - 1] !== run) run.remove();
    }
    while (next < log.lineCount) next = this.append(next, log);
  }

  private offsetInRun(index: number): number {
    // The lines before it in its node all end with a newline.
    const run = this.nodes_[index];
    let offset = 0;
    for (let i = index - 1; i >= 0 && this.nodes_[i] === run; i--) {
      offset += (this.lines_[i] as string).length + 1;
    }
    return offset;
  }

  // Appends the line `index`, and those after it that share its text node; answers the next.
  private append(index: number, log: LogBuffer): number {
    if (this.chunks_.length === Math.floor(index / kChunkLines)) {
      const chunk = this.element_.appendChild(document.createElement('span'));
      chunk.className = 'log-chunk';
      this.chunks_.push(chunk);
    }
    const chunk = this.chunks_[this.chunks_.length - 1];
    const line = log.line(index);
    if (typeof line !== 'string') {
      const ended = index < log.lineCount - 1;
      this.lines_.push(line);
      this.nodes_.push(chunk.appendChild(longLineNode(line, ended)));
      return index + 1;
    }
    const last = chunk.lastChild;
    const run =
      last?.nodeType === Node.TEXT_NODE
        ? (last as Text)
        : chunk.appendChild(document.createTextNode(''));
    return this.writeRun(run, run.length, index, log);
  }

  // Writes the lines from `index` on, up to the end of its chunk or the next long line, into
  // `run` from `offset`, in place of the text there; answers the next line. Only what differs is
  // replaced.
  private writeRun(run: Text, offset: number, index: number, log: LogBuffer): number {
    const count = log.lineCount;
    const end = Math.min(count, (Math.floor(index / kChunkLines) + 1) * kChunkLines);
    let text = '';
    let i = index;
    for (; i < end; i++) {
      const line = log.line(i);
      if (typeof line !== 'string') break;
      text += i < count - 1 ? `${line}\n` : line;
      this.lines_.push(line);
      this.nodes_.push(run);
    }
    const old = run.length - offset;
    const shown = run.data;
    let same = 0;
    while (
      same < old &&
      same < text.length &&
      shown.charCodeAt(offset + same) === text.charCodeAt(same)
    ) {
      same++;
    }
    if (same < old || same < text.length) {
      run.replaceData(offset + same, old - same, text.slice(same));
    }
    return i;
  }

  private showDropped(dropped: number): void {
    const notice = dropped > 0 ? droppedNotice(dropped) : null;
    if (this.element_.getAttribute('data-dropped') === notice) return;
    if (notice === null) this.element_.removeAttribute('data-dropped');
    else this.element_.setAttribute('data-dropped', notice);
  }
}

function longLineNode(line: Exclude<LogLine, string>, ended: boolean): ChildNode {
  const long = document.createElement('span');
  long.className = 'log-long';
  const cut = document.createElement('span');
  cut.className = 'log-cut';
  showCut(cut, line.hidden);
  long.append(line.head, cut, ended ? `${line.tail}\n` : line.tail);
  return long;
}

function showCut(cut: HTMLElement, hidden: number): void {
  if (hidden > 0) cut.setAttribute('data-notice', cutNotice(hidden));
  else cut.removeAttribute('data-notice');
}
