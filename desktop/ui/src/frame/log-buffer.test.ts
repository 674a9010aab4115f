import {
  cutNotice,
  type LogMessage,
  droppedNotice,
  kLogLimits,
  LogBuffer,
  type LogLimits,
  type TailRule,
} from './log-buffer';
import { LogRenderer } from './log-view';

// A message applied as the back end sends it: `[update, message]`, or the whole event.
type Step = [update: boolean, message: string] | LogMessage;

function applied(log: LogBuffer, step: Step): void {
  log.apply(Array.isArray(step) ? { update: step[0], message: step[1] } : step);
}

// A log and its element after the steps, the element synced after each.
function shownAfter(rule: TailRule, limits: LogLimits, steps: Step[]) {
  const log = new LogBuffer(rule, limits);
  const element = document.createElement('pre');
  const renderer = new LogRenderer(element);
  renderer.sync(log);
  for (const step of steps) {
    applied(log, step);
    renderer.sync(log);
  }
  return { log, element };
}

// The notices an element draws: the dropped lines', then each cut line's.
function noticesOf(element: HTMLElement): string[] {
  const cuts = Array.from(element.querySelectorAll('.log-cut[data-notice]'), (cut) =>
    cut.getAttribute('data-notice'),
  );
  const dropped = element.getAttribute('data-dropped');
  return (dropped === null ? cuts : [dropped, ...cuts]) as string[];
}

function logWith(text: string, rule: TailRule = 'lines'): LogBuffer {
  const log = new LogBuffer(rule);
  log.append(text);
  return log;
}

describe('an update replaces the current line and the lines it reaches up to', () => {
  const numbered = Array.from({ length: 150 }, (_, i) => `${i}\n`).join('');
  test.each<[string, string, unknown, string]>([
    ['A\nB\n', 'C\n', undefined, 'A\nB\nC\n'],
    ['A\nB', 'C', undefined, 'A\nC'],
    ['A\nB', 'C\nD', 0, 'A\nC\nD'],
    ['A\nB', '', 0, 'A\n'],
    ['A\nB\nC', 'x', 1, 'A\nx'],
    ['A\nB\n', 'x\n', 2, 'x\n'],
    ['A\nB', 'x', 5, 'x'],
    ['', 'M', 0, 'M'],
    ['', 'M', 3, 'M'],
    ['A\nB\nC', 'x', 1.5, 'A\nx'],
    ['A\nB\nC', 'x', -2, 'A\nB\nx'],
    ['A\nB\nC', 'x', 'two', 'A\nB\nx'],
    // Never more than 100 lines up.
    [numbered, 'x', 1000, `${numbered.split('\n').slice(0, 50).join('\n')}\nx`],
  ])('log %j updated with %j, up %j, holds %j', (before, message, up, after) => {
    const log = logWith(before);
    log.apply({ update: true, message, up: up as number });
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
    // The rule takes the place of the plain replacement, lines up included.
    log.apply({ update: true, message, up: 1 });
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
function reference(rule: TailRule, log: string, message: string, update: boolean, up: number) {
  if (!update) return log + message;
  if (rule === 'lines') {
    let cut = log.length;
    for (let seen = 0; seen < up + 1; seen++) {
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

// A line as the log keeps it: its two ends when it is longer than both.
function bounded(line: string, { lineHead, lineTail }: { lineHead: number; lineTail: number }) {
  if (line.length <= lineHead + lineTail) return line;
  return line.slice(0, lineHead) + line.slice(-lineTail);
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
      const up = random(3) === 0 ? random(4) : 0;
      if (random(1000) === 0) {
        log.clear();
        want = '';
      } else {
        log.apply({ update, message, up });
        want = reference(rule, want, message, update, up);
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

  test('the notice counts the dropped lines in words', () => {
    expect(droppedNotice(12_345)).toBe('… 12,345 earlier lines dropped');
  });

  test.each<[string, TailRule, Step[], number, string]>([
    ['four lines stay whole', 'lines', [[false, 'a\nb\nc\n']], 0, 'a\nb\nc\n'],
    ['a fifth drops a block', 'lines', [[false, 'a\nb\nc\nd\n']], 2, 'c\nd\n'],
    [
      'one long message drops whole blocks',
      'lines',
      [[false, '0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n']],
      8,
      '8\n9\n',
    ],
    [
      'an update replaces the current line after a drop',
      'lines',
      [
        [false, 'a\nb\nc\nd\ne'],
        [true, 'X\n'],
      ],
      2,
      'c\nd\nX\n',
    ],
    [
      'an update reaching up into the dropped lines keeps the notice of those before it',
      'lines',
      [[false, 'a\nb\nc\nd\n'], { update: true, message: '1\n2\n', up: 3 }],
      1,
      '1\n2\n',
    ],
    [
      'the exporter cuts at a dropped "Deploying" line',
      'deploying',
      [
        [false, 'a\nDeploying 1\nx\ny\nz\n'],
        [true, 'Deploying 2\n'],
      ],
      1,
      'Deploying 2\n',
    ],
    [
      'the exporter cuts at each dropped "Deploying" line in turn',
      'deploying',
      [
        [false, 'Deploying 1\nDeploying 2\nx\ny\nz\n'],
        [true, 'p\n'],
        [true, 'q\n'],
      ],
      0,
      'q\n',
    ],
  ])('%s', (_, rule, steps, dropped, text) => {
    const { log, element } = shownAfter(rule, kLimits, steps);
    expect([log.text, log.dropped]).toEqual([text, dropped]);
    expect(element.textContent).toBe(text);
    expect(noticesOf(element)).toEqual(dropped > 0 ? [droppedNotice(dropped)] : []);
    expect(log.lineCount).toBeLessThanOrEqual(kLimits.maxLines);
  });

  test('"Clear" takes the notice too', () => {
    const { log, element } = shownAfter('lines', kLimits, [[false, 'a\nb\nc\nd\ne\n']]);
    log.clear();
    new LogRenderer(element).sync(log);
    expect([log.text, log.isEmpty(), log.dropped, noticesOf(element)]).toEqual(['', true, 0, []]);
  });

  // Random appends and updates against the plain rules on the whole text: the log keeps the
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
        const up = random(2) === 0 ? random(3) : 0;
        log.apply({ update, message, up });
        whole = reference(rule, whole, message, update, up);
        expect(log.lineCount).toBeLessThanOrEqual(limits.maxLines);
        if (random(5) === 0) {
          const want = whole
            .split('\n')
            .slice(log.dropped)
            .map((line) => bounded(line, limits))
            .join('\n');
          expect(log.text).toBe(want);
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

  test('the notice counts the characters not shown in words', () => {
    expect(cutNotice(16_646_144)).toBe('… 16,646,144 characters of this line not shown');
  });

  // The steps, the text (what a copy holds) and the notices drawn.
  test.each<[string, TailRule, Step[], string, number[]]>([
    ['a line of both limits stays whole', 'lines', [[false, 'abcdefg']], 'abcdefg', []],
    ['one character more is cut', 'lines', [[false, 'abcdefgh']], 'abcdfgh', [1]],
    [
      'pieces appended keep the first and last characters and count the rest',
      'lines',
      [
        [false, 'abc'],
        [false, 'defgh'],
        [false, 'ijklmnop'],
        [false, 'q\nr'],
      ],
      'abcdopq\nr',
      [10],
    ],
    [
      'a pair of surrogates is one character, never split',
      'lines',
      [
        [false, 'abc😀'],
        [false, 'd😀e😀f'],
        [false, 'g'],
      ],
      'abc😀fg',
      [4],
    ],
    [
      'an update replaces the long current line',
      'lines',
      [
        [false, 'x\n0123456789'],
        [true, 'y'],
      ],
      'x\ny',
      [],
    ],
    [
      'an update one line up replaces the long line before it',
      'lines',
      [[false, 'x\n0123456789\n'], { update: true, message: 'y\n', up: 1 }],
      'x\ny\n',
      [],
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
      [],
    ],
    [
      'the exporter drops the tail of a long line without "Deploying"',
      'deploying',
      [
        [false, 'x\n0123456789'],
        [true, 'y'],
      ],
      'x\ny',
      [],
    ],
  ])('%s', (_, rule, steps, text, hidden) => {
    const { log, element } = shownAfter(rule, kLimits, steps);
    expect(log.text).toBe(text);
    expect(element.textContent).toBe(text);
    expect(noticesOf(element)).toEqual(hidden.map(cutNotice));
  });
});

describe('a line the back end cuts', () => {
  const kLimits = { ...kLogLimits, lineHead: 4, lineTail: 3 };
  const cut = (hidden: number, message: string): LogMessage => ({ update: true, message, hidden });

  test.each<[string, TailRule, Step[], string, number[]]>([
    [
      'keeps the head it holds, the count and the tail',
      'lines',
      [[false, 'x\nabcdef'], cut(9, 'rst')],
      'x\nabcdrst',
      [9],
    ],
    [
      'takes each new count and tail, never growing the head',
      'lines',
      [[false, 'abcdefg'], cut(5, 'pqr'), cut(900, 'stu'), cut(1_000_000, 'vwx')],
      'abcdvwx',
      [1_000_000],
    ],
    [
      'takes only the first line of the message as the tail; the rest follows',
      'lines',
      [[false, 'abcdef'], cut(9, 'xyz\nnext\nlast')],
      'abcdxyz\nnext\nlast',
      [9],
    ],
    [
      'counts a tail longer than the limit as not shown',
      'lines',
      [[false, 'abcdef'], cut(9, 'tuvwxyz')],
      'abcdxyz',
      [13],
    ],
    [
      'keeps a head shorter than the limit whole',
      'lines',
      [[false, 'ab'], cut(3, 'z')],
      'abz',
      [3],
    ],
    ['has no head when the page holds none of the line', 'lines', [cut(7, 'xyz')], 'xyz', [7]],
    [
      'never splits a pair of surrogates in the head',
      'lines',
      [[false, 'abc😀d'], cut(2, 'z')],
      'abcz',
      [2],
    ],
    [
      'is cut on the page too once appends make it longer',
      'lines',
      [[false, 'abcdef'], cut(9, 'xyz'), [false, 'AB']],
      'abcdzAB',
      [11],
    ],
    [
      'keeps its head in the exporter: the cut is no rewrite',
      'deploying',
      [[false, 'Deploying 1\nabcdef'], cut(9, 'xyz')],
      'Deplg 1\nabcdxyz',
      [4, 9],
    ],
    [
      'ends with the newline that follows it, and the next update is plain',
      'lines',
      [[false, 'abcdef'], cut(9, 'xyz\n'), [true, 'p']],
      'abcdxyz\np',
      [9],
    ],
  ])('%s', (_, rule, steps, text, hidden) => {
    const { log, element } = shownAfter(rule, kLimits, steps);
    expect(log.text).toBe(text);
    expect(element.textContent).toBe(text);
    expect(noticesOf(element)).toEqual(hidden.map(cutNotice));
  });
});

describe('a snapshot loaded', () => {
  const kLimits = { ...kLogLimits, maxLines: 4, dropBlock: 2, lineHead: 4, lineTail: 3 };

  test.each<[string, unknown, string, number, number[]]>([
    ['an empty log', { dropped: 0, lines: [] }, '', 0, []],
    ['lines and a current line', { dropped: 0, lines: ['a', 'b', 'cur'] }, 'a\nb\ncur', 0, []],
    [
      'a cut line and the count of dropped lines',
      { dropped: 7, lines: [{ head: 'abcd', hidden: 12, tail: 'xyz' }, ''] },
      'abcdxyz\n',
      7,
      [12],
    ],
    [
      'more lines than kept: the oldest go in blocks',
      { dropped: 1, lines: ['a', 'b', 'c', 'd', 'e'] },
      'c\nd\ne',
      3,
      [],
    ],
    [
      'a line longer than the limits, cut',
      { dropped: 0, lines: ['abcdefghij'] },
      'abcdhij',
      0,
      [3],
    ],
  ])('shows %s', (_, snapshot, text, dropped, hidden) => {
    const { log, element } = shownAfter('lines', kLimits, [[false, 'old\nlines\nhere']]);
    expect(log.load(snapshot)).toBe(true);
    new LogRenderer(element).sync(log);
    expect([log.text, log.dropped]).toEqual([text, dropped]);
    expect(element.textContent).toBe(text);
    const drawn = noticesOf(element);
    expect(drawn).toEqual([
      ...(dropped > 0 ? [droppedNotice(dropped)] : []),
      ...hidden.map(cutNotice),
    ]);
  });

  test.each<[string, unknown]>([
    ['nothing', undefined],
    ['no lines', { dropped: 0 }],
    ['a negative count', { dropped: -1, lines: [] }],
    ['a line of another kind', { dropped: 0, lines: ['a', 3] }],
    ['a cut line without its count', { dropped: 0, lines: [{ head: 'a', tail: 'b' }] }],
  ])('refuses %s, changing nothing', (_, snapshot) => {
    const log = logWith('old\nlines');
    expect(log.load(snapshot)).toBe(false);
    expect(log.text).toBe('old\nlines');
  });

  test('then goes on as the log it was: updates, appends and "Deploying"', () => {
    const log = new LogBuffer('deploying');
    const element = document.createElement('pre');
    const renderer = new LogRenderer(element);
    log.append('stale\n');
    renderer.sync(log);
    log.load({ dropped: 0, lines: ['x', 'Deploying 1', 'file', 'prog'] });
    renderer.sync(log);
    log.apply({ update: true, message: 'Deploying 2\n' });
    log.append('done');
    renderer.sync(log);
    expect(element.textContent).toBe('x\nDeploying 2\ndone');

    const lines = new LogBuffer('lines');
    lines.load({ dropped: 0, lines: ['a', 'b', '50%'] });
    lines.apply({ update: true, message: '60%' });
    expect(lines.text).toBe('a\nb\n60%');
  });
});
