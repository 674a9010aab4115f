import { kLogLimits, LogBuffer } from './log-buffer';
import { LogRenderer } from './log-view';

// What a selection holds, and whether the nodes it starts and ends in are still shown.
function selected(range: Range, element: HTMLElement) {
  return {
    text: range.toString(),
    shown: element.contains(range.startContainer) && element.contains(range.endContainer),
  };
}

// The text node and offset where `text` starts in the element, and where it ends.
function placeOf(element: HTMLElement, text: string): { node: Text; start: number; end: number } {
  const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode() as Text | null; node; node = walker.nextNode() as Text | null) {
    const start = node.data.indexOf(text);
    if (start >= 0) return { node, start, end: start + text.length };
  }
  throw new Error(`${text} is not shown`);
}

describe('a selection in the log', () => {
  test.each([
    ['more lines', ['c\nd\n', 'e\nf\n']],
    ['text continuing the last line', ['c', 'c', 'c\nd']],
    ['an update of the last line', ['progress 1', 'progress 2']],
  ])('survives %s', (_, messages) => {
    const log = new LogBuffer('lines');
    const element = document.createElement('pre');
    document.body.append(element);
    const renderer = new LogRenderer(element);
    log.append('alpha\nbravo\n');
    renderer.sync(log);
    const range = document.createRange();
    const alpha = placeOf(element, 'alpha');
    const bravo = placeOf(element, 'bravo');
    range.setStart(alpha.node, alpha.start + 2);
    range.setEnd(bravo.node, bravo.start + 3);
    for (const message of messages) {
      if (message.startsWith('progress')) log.replaceTail(message);
      else log.append(message);
      renderer.sync(log);
    }
    expect(selected(range, element)).toEqual({ text: 'pha\nbra', shown: true });
    element.remove();
  });

  // Only the characters that differ are rewritten: a selection in the part of the line that
  // stays is kept, which a rewrite of the whole line would collapse.
  test.each([
    ['text continuing it', (log: LogBuffer) => log.append(' and more')],
    ['an update of it', (log: LogBuffer) => log.replaceTail('bravo 2')],
  ])('in the start of the last line survives %s', (_, change) => {
    const log = new LogBuffer('lines');
    const element = document.createElement('pre');
    const renderer = new LogRenderer(element);
    log.append('alpha\nbravo');
    renderer.sync(log);
    const bravo = placeOf(element, 'bravo');
    const range = document.createRange();
    range.setStart(bravo.node, bravo.start + 1);
    range.setEnd(bravo.node, bravo.start + 4);
    change(log);
    renderer.sync(log);
    expect(selected(range, element)).toEqual({ text: 'rav', shown: true });
    expect(element.textContent).toBe(log.text);
  });

  test('in the kept head of a long line survives the line growing', () => {
    const log = new LogBuffer('lines', { ...kLogLimits, lineHead: 4, lineTail: 3 });
    const element = document.createElement('pre');
    const renderer = new LogRenderer(element);
    log.append('x\nabcdefghij');
    renderer.sync(log);
    const head = element.querySelector('.log-long')!.firstChild!;
    const range = document.createRange();
    range.setStart(head, 1);
    range.setEnd(head, 3);
    log.append('klmnop');
    renderer.sync(log);
    expect(selected(range, element)).toEqual({ text: 'bc', shown: true });
    expect(element.textContent).toBe(log.text);
  });
});
