import { droppedNotice, type LogBuffer } from './log-buffer';

const kChunkLines = 125;

// Shows a log in a preformatted element as one block per chunk of lines, and on each change
// rewrites only the chunks from the first changed line on, so that neither the text nor the layout
// of the earlier chunks is redone. A chunk's text is its lines, each followed by a newline except
// the log's very last line; the element's text is the log's text. When the oldest lines are dropped
// in whole chunks, their blocks go and the others stay; the line that counts the dropped lines is
// a block of its own before the chunks.
export class LogRenderer {
  private readonly chunks_: Text[] = [];
  private notice_: HTMLElement | null = null;

  constructor(private readonly element_: HTMLElement) {
    element_.textContent = '';
  }

  sync(log: LogBuffer): void {
    const changes = log.takeChanges();
    if (changes === null) return;
    this.showDropped(log.dropped);
    let from = changes.from;
    if (changes.shift > 0) {
      const whole = changes.shift % kChunkLines === 0;
      const gone = whole
        ? Math.min(changes.shift / kChunkLines, this.chunks_.length)
        : this.chunks_.length;
      for (const node of this.chunks_.splice(0, gone)) this.element_.removeChild(node.parentNode!);
      if (!whole) from = 0;
    }
    const lineCount = log.lineCount;
    const needed = Math.ceil(lineCount / kChunkLines);
    while (this.chunks_.length > needed) this.element_.removeChild(this.chunks_.pop()!.parentNode!);
    for (let chunk = Math.floor(from / kChunkLines); chunk < needed; chunk++) {
      const text = chunkText(log, chunk, lineCount);
      const node = this.chunks_[chunk];
      if (node === undefined) {
        const block = this.element_.appendChild(document.createElement('span'));
        block.className = 'log-chunk';
        this.chunks_.push(block.appendChild(document.createTextNode(text)));
      } else if (node.data !== text) {
        node.data = text;
      }
    }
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

function chunkText(log: LogBuffer, chunk: number, lineCount: number): string {
  const first = chunk * kChunkLines;
  const end = Math.min(first + kChunkLines, lineCount);
  let text = '';
  for (let i = first; i < end; i++) text += i < lineCount - 1 ? log.line(i) + '\n' : log.line(i);
  return text;
}
