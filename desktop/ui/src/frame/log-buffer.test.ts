import { LogBuffer, type TailRule } from './log-buffer';
import { LogRenderer } from './log-view';

function logWith(text: string, rule: TailRule = 'lines'): LogBuffer {
  const log = new LogBuffer(rule);
  log.append(text);
  return log;
}

describe('tail replacement by lines', () => {
  test.each([
    ['A\nB\n', 'C\n', 'A\nC\n'],
    ['A\nB\n', 'C', 'A\nB\nC'],
    ['A\nB', 'C', 'A\nC'],
    ['A\nB', 'C\n', 'C\n'],
    ['X', 'M\n', 'M\n'],
    ['\nX', 'M\n', 'M\n'],
    ['', 'M\n', 'M\n'],
    ['', 'M', 'M'],
    ['A\nB\nC\nD\n', 'x\ny\n', 'A\nB\nx\ny\n'],
    ['A\nB\nC\nD', 'x\ny\n', 'A\nx\ny\n'],
    ['A\nB\n', 'x\ny\nz\n', 'x\ny\nz\n'],
    ['A\n\n\n', '\n', 'A\n\n\n'],
    ['A\nB\n', '', 'A\nB\n'],
    ['A\nB', '', 'A\n'],
  ])('log %j updated with %j holds %j', (before, message, after) => {
    const log = logWith(before);
    log.replaceTail(message);
    expect(log.text).toBe(after);
  });
});

describe('tail replacement of the exporter', () => {
  test.each([
    ['X\nDeploying 1\n', 'Deploying 2\n', 'X\nDeploying 2\n'],
    ['X\nDeploying 1\nfile a\nfile b', 'Deploying 2', 'X\nDeploying 2'],
    ['Deploying 1\nX\nDeploying 2\nY\n', 'Z', 'Deploying 1\nX\nZ'],
    ['Deploying 1', 'Deploying 2', 'Deploying 2'],
    ['A\n', 'B\n', 'AB\n'],
    ['A\nB', 'C', 'A\nC'],
    ['A\n\n', 'B', 'A\nB'],
    ['\n', 'B', 'B'],
    ['', 'B', 'B'],
    ['A', '', ''],
  ])('log %j updated with %j holds %j', (before, message, after) => {
    const log = logWith(before, 'deploying');
    log.replaceTail(message);
    expect(log.text).toBe(after);
  });

  test('finds a "Deploying" put together from two appends and forgets one cut away', () => {
    const log = logWith('X\nDeplo', 'deploying');
    log.append('ying 1\n');
    log.replaceTail('Deploying 2\n');
    expect(log.text).toBe('X\nDeploying 2\n');
    log.replaceTail('Y');
    expect(log.text).toBe('X\nY');
    log.replaceTail('Z');
    expect(log.text).toBe('X\nZ');
  });
});

test('a message without a newline continues the last line', () => {
  const log = logWith('A\nB');
  log.append('C');
  log.append('\nD\n');
  expect(log.text).toBe('A\nBC\nD\n');
});

// The rules written plainly on whole texts, to check the line-based log against.
function reference(rule: TailRule, log: string, message: string, update: boolean): string {
  if (!update) return log + message;
  if (rule === 'lines') {
    const k = message.split('\n').length - 1;
    let cut = log.length;
    for (let seen = 0; seen < k + 1; seen++) {
      cut = cut > 0 ? log.lastIndexOf('\n', cut - 1) : -1;
      if (cut < 0) return message;
    }
    return log.slice(0, cut + 1) + message;
  }
  const tokens = log.match(/[^\n]+|\n/g) ?? [];
  const last = tokens.map((t) => t.includes('Deploying')).lastIndexOf(true);
  const kept = last >= 0 ? tokens.slice(0, last) : tokens.slice(0, -1);
  return kept.join('') + message;
}

describe.each<TailRule>(['lines', 'deploying'])('random events with the %s rule', (rule) => {
  test('keep the log and its element equal to the plain rules', () => {
    const pieces = [
      'a',
      'Deploying x',
      '\n',
      'b\n',
      '\n\n',
      '',
      'c\nd',
      'Deploying y\n',
      'e\nf\ng\n',
    ];
    let seed = 7;
    const random = (n: number) => (seed = (seed * 1103515245 + 12345) % 2147483648) % n;
    const log = new LogBuffer(rule);
    const element = document.createElement('pre');
    const renderer = new LogRenderer(element);
    let want = '';
    for (let step = 0; step < 3000; step++) {
      const message = pieces[random(pieces.length)] + pieces[random(pieces.length)];
      const update = random(3) === 0;
      if (random(1000) === 0) {
        log.clear();
        want = '';
      } else {
        if (update) log.replaceTail(message);
        else log.append(message);
        want = reference(rule, want, message, update);
      }
      expect(log.text).toBe(want);
      if (random(4) === 0) {
        renderer.sync(log);
        expect(element.textContent).toBe(want);
      }
    }
    renderer.sync(log);
    expect(element.textContent).toBe(want);
  });
});
