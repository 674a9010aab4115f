import type { LogBuffer } from './log-buffer';

const kChunkLines = 128;

// Shows a log in a preformatted element as one block per chunk of lines, and on each change
// rewrites only the chunks from the first changed line on, so that neither the text nor the layout
// of the earlier chunks is redone. A chunk's text is its lines, each followed by a newline except
// the log's very last line; the element's text is the log's text.
export class LogRenderer {
  private readonly chunks_: Text[] = [];

  constructor(private readonly element_: HTMLElement) {
    element_.textContent = '';
  }

  sync(log: LogBuffer): void {
    const from = log.takeChanges();
    if (from === null) return;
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
}

function chunkText(log: LogBuffer, chunk: number, lineCount: number): string {
  const first = chunk * kChunkLines;
  const end = Math.min(first + kChunkLines, lineCount);
  let text = '';
  for (let i = first; i < end; i++) text += i < lineCount - 1 ? log.line(i) + '\n' : log.line(i);
  return text;
}
