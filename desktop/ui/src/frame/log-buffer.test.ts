import {
  cutNotice,
  droppedNotice,
  kLogLimits,
  LogBuffer,
  type LogLimits,
  type TailRule,
} from './log-buffer';
import { LogRenderer } from './log-view';

type Step = [update: boolean, message: string];

// A log and its element after the steps, the element synced after each.
function shownAfter(rule: TailRule, limits: LogLimits, steps: Step[]) {
  const log = new LogBuffer(rule, limits);
  const element = document.createElement('pre');
  const renderer = new LogRenderer(element);
  renderer.sync(log);
  for (const [update, message] of steps) {
    if (update) log.replaceTail(message);
    else log.append(message);
    renderer.sync(log);
  }
  return { log, element };
}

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

// A line as the log shows it: its two ends and the count between when it is longer than both.
function bounded(
  line: string,
  { lineHead, lineTail }: { lineHead: number; lineTail: number },
): string {
  if (line.length <= lineHead + lineTail) return line;
  const hidden = line.length - lineHead - lineTail;
  return `${line.slice(0, lineHead)}\n${cutNotice(hidden)}\n${line.slice(-lineTail)}`;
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

describe('a log that keeps its last lines', () => {
  // At most four lines, the oldest dropped two at a time.
  const kLimits = { ...kLogLimits, maxLines: 4, dropBlock: 2 };
  const notice = (count: number) => `${droppedNotice(count)}\n`;

  test('the notice counts the dropped lines in words', () => {
    expect(droppedNotice(12_345)).toBe('… 12,345 earlier lines dropped');
  });

  test.each<[string, TailRule, Step[], string]>([
    ['four lines stay whole', 'lines', [[false, 'a\nb\nc\n']], 'a\nb\nc\n'],
    ['a fifth drops a block', 'lines', [[false, 'a\nb\nc\nd\n']], `${notice(2)}c\nd\n`],
    [
      'one long message drops whole blocks',
      'lines',
      [[false, '0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n']],
      `${notice(8)}8\n9\n`,
    ],
    [
      'an update replaces the last line after a drop',
      'lines',
      [
        [false, 'a\nb\nc\nd\n'],
        [true, 'X\n'],
      ],
      `${notice(2)}c\nX\n`,
    ],
    [
      'an update reaching into the dropped lines keeps the notice of those before it',
      'lines',
      [
        [false, 'a\nb\nc\nd\n'],
        [true, '1\n2\n3\n'],
      ],
      `${notice(1)}1\n2\n3\n`,
    ],
    [
      'an update longer than the whole log replaces it, notice and all',
      'lines',
      [
        [false, 'a\nb\nc\nd\n'],
        [true, '1\n2\n3\n4\n5\n'],
      ],
      `${notice(2)}3\n4\n5\n`,
    ],
    [
      'the exporter cuts at a dropped "Deploying" line',
      'deploying',
      [
        [false, 'a\nDeploying 1\nx\ny\nz\n'],
        [true, 'Deploying 2\n'],
      ],
      `${notice(1)}Deploying 2\n`,
    ],
    [
      'the exporter cuts at each dropped "Deploying" line in turn',
      'deploying',
      [
        [false, 'Deploying 1\nDeploying 2\nx\ny\nz\n'],
        [true, 'p\n'],
        [true, 'q\n'],
      ],
      'q\n',
    ],
    [
      'the exporter cuts at a dropped first line',
      'deploying',
      [
        [false, 'Deploying 1\nx\ny\nz\n'],
        [true, 'Deploying 2\n'],
      ],
      'Deploying 2\n',
    ],
  ])('%s', (_, rule, steps, text) => {
    const { log, element } = shownAfter(rule, kLimits, steps);
    expect(log.text).toBe(text);
    expect(element.textContent).toBe(text);
    expect(log.lineCount).toBeLessThanOrEqual(kLimits.maxLines);
  });

  test('"Clear" takes the notice too', () => {
    const log = new LogBuffer('lines', kLimits);
    log.append('a\nb\nc\nd\ne\n');
    log.clear();
    expect([log.text, log.isEmpty(), log.dropped]).toEqual(['', true, 0]);
  });

  // Random appends and updates against the plain rules on the whole text: the log shows the
  // whole text's lines after its first `dropped`, each cut to its two ends, and never more lines
  // than its limit.
  test.each<TailRule>(['lines', 'deploying'])(
    'random events keep the log and its element equal to the plain %s rule',
    (rule) => {
      const limits = { maxLines: 300, dropBlock: 125, lineHead: 6, lineTail: 5 };
      const pieces = [
        'a',
        '\n',
        'b\n',
        '\n\n',
        'c\nd',
        'e\nf\ng\n',
        'Deploying x\n',
        'Deploying',
        'hhhh',
      ];
      let seed = 11;
      const random = (n: number) => {
        seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
        return (seed >>> 16) % n;
      };
      const log = new LogBuffer(rule, limits);
      const element = document.createElement('pre');
      const renderer = new LogRenderer(element);
      let whole = '';
      let shifts = 0;
      let synced = 0;
      for (let step = 0; step < 5000; step++) {
        const message = pieces[random(pieces.length)] + pieces[random(pieces.length)];
        const update = random(4) === 0;
        if (update) log.replaceTail(message);
        else log.append(message);
        whole = reference(rule, whole, message, update);
        const kept = whole
          .split('\n')
          .slice(log.dropped)
          .map((line) => bounded(line, limits))
          .join('\n');
        const want = log.dropped > 0 ? `${droppedNotice(log.dropped)}\n${kept}` : kept;
        expect(log.text).toBe(want);
        expect(log.lineCount).toBeLessThanOrEqual(limits.maxLines);
        if (random(5) === 0) {
          const second = element.querySelectorAll('.log-chunk')[1]?.firstChild;
          renderer.sync(log);
          expect(element.textContent).toBe(want);
          // One whole chunk dropped: the blocks after it are kept, not made anew.
          if (log.dropped === synced + limits.dropBlock && second) {
            expect(element.querySelector('.log-chunk')!.firstChild).toBe(second);
            shifts++;
          }
          synced = log.dropped;
        }
      }
      expect(log.dropped).toBeGreaterThan(0);
      expect(shifts).toBeGreaterThan(0);
    },
  );
});

describe('a line longer than its limits', () => {
  const kLimits = { ...kLogLimits, lineHead: 4, lineTail: 3 };
  const notice = (hidden: number) => `\n${cutNotice(hidden)}\n`;

  test('the notice counts the characters not shown in words', () => {
    expect(cutNotice(16_646_144)).toBe('… 16,646,144 characters of this line not shown');
  });

  test.each<[string, TailRule, Step[], string]>([
    ['a line of both limits stays whole', 'lines', [[false, 'abcdefg']], 'abcdefg'],
    ['one character more is cut', 'lines', [[false, 'abcdefgh']], `abcd${notice(1)}fgh`],
    [
      'pieces appended keep the first and last characters and count the rest',
      'lines',
      [
        [false, 'abc'],
        [false, 'defgh'],
        [false, 'ijklmnop'],
        [false, 'q\nr'],
      ],
      `abcd${notice(10)}opq\nr`,
    ],
    [
      'a pair of surrogates is one character, never split',
      'lines',
      [
        [false, 'abc😀'],
        [false, 'd😀e😀f'],
        [false, 'g'],
      ],
      `abc${notice(4)}😀fg`,
    ],
    [
      'an update replaces the long last line',
      'lines',
      [
        [false, 'x\n0123456789'],
        [true, 'y'],
      ],
      'x\ny',
    ],
    [
      'an update of one line replaces the long line before it',
      'lines',
      [
        [false, 'x\n0123456789\n'],
        [true, 'y\n'],
      ],
      'x\ny\n',
    ],
    [
      'the exporter finds a "Deploying" no longer shown',
      'deploying',
      [
        [false, 'x\nab'],
        [false, 'Deplo'],
        [false, 'ying 1 of 9 files'],
        [true, 'z\n'],
      ],
      'x\nz\n',
    ],
    [
      'the exporter drops the tail of a long line without "Deploying"',
      'deploying',
      [
        [false, 'x\n0123456789'],
        [true, 'y'],
      ],
      'x\ny',
    ],
  ])('%s', (_, rule, steps, text) => {
    const { log, element } = shownAfter(rule, kLimits, steps);
    expect(log.text).toBe(text);
    expect(element.textContent).toBe(text);
  });
});
