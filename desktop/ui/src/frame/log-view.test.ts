import { kLogLimits, LogBuffer } from './log-buffer';
import { LogRenderer } from './log-view';

// What a selection holds, and whether the nodes it starts and ends in are still shown.
function selected(range: Range, element: HTMLElement) {
  return {
    text: range.toString(),
    shown: element.contains(range.startContainer) && element.contains(range.endContainer),
  };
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
    range.setStart(element.querySelector('.log-chunk')!.firstChild!, 2);
    range.setEnd(element.querySelector('.log-chunk')!.childNodes[1], 3);
    for (const message of messages) {
      if (message.startsWith('progress')) log.replaceTail(message);
      else log.append(message);
      renderer.sync(log);
    }
    expect(selected(range, element)).toEqual({ text: 'pha\nbra', shown: true });
    element.remove();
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
