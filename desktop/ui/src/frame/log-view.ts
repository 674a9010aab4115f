import { cutNotice, droppedNotice, type LogBuffer, type LogLine } from './log-buffer';

const kChunkLines = 125;

interface ShownLine {
  line: LogLine;
  // Whether the node ends with a newline: every line but the log's last.
  ended: boolean;
  // A text node, or for a long line a block of its head, the count between (class "log-cut") and
  // its tail.
  node: ChildNode;
}

// Shows a log in a preformatted element as one block per chunk of lines, holding one node per
// line; the element's text is the log's text. On each change it touches only the lines from the
// first changed one, and text added to a line is added to its node, so that a selection in the
// earlier text survives new output and the layout of the earlier lines is not redone. When the
// oldest lines are dropped in whole chunks, their blocks go and the others stay; the line that
// counts the dropped lines is a block of its own before the chunks.
export class LogRenderer {
  private readonly chunks_: HTMLElement[] = [];
  private readonly lines_: ShownLine[] = [];
  private notice_: HTMLElement | null = null;

  constructor(private readonly element_: HTMLElement) {
    element_.textContent = '';
  }

  sync(log: LogBuffer): void {
    const changes = log.takeChanges();
    if (changes === null) return;
    this.showDropped(log.dropped);
    if (changes.shift > 0) this.dropOldest(changes.shift);
    const lineCount = log.lineCount;
    while (this.lines_.length > lineCount) this.removeLast();
    for (let i = Math.min(changes.from, this.lines_.length); i < lineCount; i++) {
      const ended = i < lineCount - 1;
      if (i < this.lines_.length) this.update(this.lines_[i], log.line(i), ended);
      else this.add(log.line(i), ended);
    }
  }

  private dropOldest(shift: number): void {
    const chunks = shift % kChunkLines === 0 ? shift / kChunkLines : this.chunks_.length;
    for (const chunk of this.chunks_.splice(0, chunks)) chunk.remove();
    this.lines_.splice(0, chunks * kChunkLines);
  }

  private removeLast(): void {
    this.lines_.pop()!.node.remove();
    if (this.lines_.length % kChunkLines === 0) this.chunks_.pop()!.remove();
  }

  private add(line: LogLine, ended: boolean): void {
    if (this.lines_.length % kChunkLines === 0) {
      const chunk = this.element_.appendChild(document.createElement('span'));
      chunk.className = 'log-chunk';
      this.chunks_.push(chunk);
    }
    const node = this.chunks_[this.chunks_.length - 1].appendChild(lineNode(line, ended));
    this.lines_.push({ line, ended, node });
  }

  private update(shown: ShownLine, line: LogLine, ended: boolean): void {
    if (shown.line === line && shown.ended === ended) return;
    const before = shown.line;
    if (typeof line === 'string' && typeof before === 'string') {
      const text = shown.node as Text;
      if (line.startsWith(before)) text.insertData(before.length, line.slice(before.length));
      else text.replaceData(0, before.length, line);
      if (ended && !shown.ended) text.appendData('\n');
      if (!ended && shown.ended) text.deleteData(line.length, 1);
    } else if (
      typeof line !== 'string' &&
      typeof before !== 'string' &&
      line.head === before.head
    ) {
      const [, cut, tail] = shown.node.childNodes;
      (cut.firstChild as Text).data = cutText(line.hidden);
      (tail as Text).data = ended ? `${line.tail}\n` : line.tail;
    } else {
      const node = lineNode(line, ended);
      shown.node.replaceWith(node);
      shown.node = node;
    }
    shown.line = line;
    shown.ended = ended;
  }

  private showDropped(dropped: number): void {
    if (dropped === 0) {
      this.notice_?.remove();
      this.notice_ = null;
      return;
    }
    if (!this.notice_) {
      this.notice_ = document.createElement('span');
      this.notice_.className = 'log-dropped';
      this.element_.insertBefore(this.notice_, this.element_.firstChild);
    }
    const text = `${droppedNotice(dropped)}\n`;
    if (this.notice_.textContent !== text) this.notice_.textContent = text;
  }
}

function lineNode(line: LogLine, ended: boolean): ChildNode {
  const end = ended ? '\n' : '';
  if (typeof line === 'string') return document.createTextNode(line + end);
  const long = document.createElement('span');
  long.className = 'log-long';
  const cut = document.createElement('span');
  cut.className = 'log-cut';
  cut.append(cutText(line.hidden));
  long.append(line.head, cut, line.tail + end);
  return long;
}

function cutText(hidden: number): string {
  return hidden > 0 ? `\n${cutNotice(hidden)}\n` : '';
}
