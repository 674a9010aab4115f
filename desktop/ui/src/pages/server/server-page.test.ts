import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { cutNotice, droppedNotice } from '../../frame/log-buffer';
import { FakeShell } from '../../test/fake-shell';
import { startServerLogPage } from './server-page';

const html = readFileSync(
  resolve(import.meta.dirname, '../../../public/servers/server.html'),
  'utf8',
);

function loadPage(shell: FakeShell) {
  shell.install();
  document.body.innerHTML = new DOMParser().parseFromString(html, 'text/html').body.innerHTML;
  return startServerLogPage();
}

describe('server log page', () => {
  let shell: FakeShell;
  beforeEach(() => {
    vi.useFakeTimers();
    shell = new FakeShell();
    shell.on('list_runs', () => Promise.reject(new Error('none')));
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  const status = (message: string, more: object = {}) => ({
    update: false,
    error: false,
    message,
    ...more,
  });
  const failure = (message: string) => ({ update: false, error: true, message });
  const log = () => document.getElementById('server-log')!;
  // The log's text once the page has shown what it received.
  const shown = () => {
    vi.advanceTimersByTime(250);
    return log().textContent!;
  };
  const loaded = async () => {
    const page = loadPage(shell);
    await vi.waitFor(() => expect(shell.listenerCount('server-status')).toBe(1));
    return page;
  };

  test('applies status messages as the views do; an error alone until the next status', async () => {
    await loaded();
    expect(log()).toHaveClass('log');
    shell.emit('server-status', status('A\n'));
    shell.emit('server-status', status('B\n'));
    expect(shown()).toBe('A\nB\n');
    shell.emit('server-status', status('C'));
    shell.emit('server-status', status('C'));
    expect(shown()).toBe('A\nB\nCC');
    shell.emit('server-error', failure('E'));
    expect(shown()).toBe('E');
    shell.emit('server-status', status('\n10%'));
    expect(shown()).toBe('A\nB\nCC\n10%');
    shell.emit('server-status', status('done\n', { update: true, up: 1 }));
    expect(shown()).toBe('A\nB\ndone\n');
  });

  test('shows a lone event at once, and a burst in one go a quarter second later', async () => {
    await loaded();
    vi.advanceTimersByTime(1000);
    shell.emit('server-status', status('first\n'));
    expect(log().textContent).toBe('first\n');
    shell.emit('server-status', status('second\n'));
    shell.emit('server-error', failure('E'));
    shell.emit('server-status', status('third\n'));
    vi.advanceTimersByTime(249);
    expect(log().textContent).toBe('first\n');
    vi.advanceTimersByTime(1);
    expect(log().textContent).toBe('first\nsecond\nthird\n');
  });

  test('keeps its last lines, the earliest dropping off in blocks with a notice, across errors', async () => {
    await loaded();
    const lines = () => shown().split('\n');
    for (let i = 0; i < 10_050; i++) shell.emit('server-status', status(`line ${i}\n`));
    expect(lines()).toHaveLength(9_051);
    expect([lines()[0], lines().at(-2)]).toEqual(['line 1000', 'line 10049']);
    const rows = log().querySelector('.rows')!;
    expect(rows.getAttribute('data-dropped')).toBe(droppedNotice(1_000));

    shell.emit('server-error', failure('E\n'));
    expect(shown()).toBe('E\n');
    shell.emit('server-status', status('next\n'));
    expect(lines().slice(-3)).toEqual(['line 10049', 'next', '']);
    expect(log().querySelector('.rows')).toBe(rows);
  });

  test('shows a long line by its two ends and a notice that a copy leaves out', async () => {
    await loaded();
    const head = 'h'.repeat(65_536);
    shell.emit(
      'server-status',
      status(`short\n${head}${'m'.repeat(1_000_000)}${'t'.repeat(65_536)}\n`),
    );
    expect(shown().split('\n')).toEqual(['short', head + 't'.repeat(65_536), '']);
    expect(log().querySelector('.log-cut')!.getAttribute('data-notice')).toBe(cutNotice(1_000_000));

    // A line the back end cuts: its head once, then counts and tails.
    shell.emit('server-status', status(head));
    shell.emit('server-status', status('tail 1', { update: true, hidden: 5_000 }));
    shell.emit('server-status', status('tail 2\nnext', { update: true, hidden: 9_000 }));
    expect(shown().split('\n').slice(2)).toEqual([`${head}tail 2`, 'next']);
    const notices = Array.from(log().querySelectorAll('.log-cut'), (cut) =>
      cut.getAttribute('data-notice'),
    );
    expect(notices).toEqual([cutNotice(1_000_000), cutNotice(9_000)]);
  });

  test('the log takes the focus when the page opens', async () => {
    await loaded();
    expect(document.activeElement).toBe(log());
    expect(log().tabIndex).toBe(0);
  });

  test('Ctrl+A selects the log only, and output after it stays out of the selection', async () => {
    await loaded();
    shell.emit('server-status', status('one\ntwo\n'));
    shown();
    log().dispatchEvent(
      new KeyboardEvent('keydown', { key: 'a', ctrlKey: true, bubbles: true, cancelable: true }),
    );
    expect(getSelection()!.toString()).toBe('one\ntwo\n');
    shell.emit('server-status', status('three\n'));
    expect(shown()).toBe('one\ntwo\nthree\n');
    expect(getSelection()!.toString()).toBe('one\ntwo\n');
  });

  test('a selection of earlier lines survives new output and the oldest lines dropping off', async () => {
    await loaded();
    shell.emit(
      'server-status',
      status(`${Array.from({ length: 9_990 }, (_, i) => `line ${i}`).join('\n')}\n`),
    );
    shown();
    const range = document.createRange();
    const texts = document.createTreeWalker(log(), NodeFilter.SHOW_TEXT);
    const nodes: Text[] = [];
    while (texts.nextNode()) nodes.push(texts.currentNode as Text);
    const first = nodes.find((n) => n.data.includes('line 5000\n'))!;
    const last = nodes.find((n) => n.data.includes('line 5002\n'))!;
    range.setStart(first, first.data.indexOf('line 5000'));
    range.setEnd(last, last.data.indexOf('line 5002') + 'line 5002'.length);
    for (let i = 0; i < 3; i++)
      shell.emit(
        'server-status',
        status(`${Array.from({ length: 20 }, (_, j) => `more ${i} ${j}`).join('\n')}\n`),
      );
    expect(shown().split('\n')[0]).toBe('line 1000');
    expect(range.toString()).toBe('line 5000\nline 5001\nline 5002');
  });

  describe('loaded again', () => {
    const runs = [
      { run: 3, tool: 'theme', running: true, log: { dropped: 0, lines: ['theme output'] } },
      { run: 4, tool: 'server', running: true, log: { dropped: 2, lines: ['serving', '50%'] } },
    ];

    test('shows the server log so far in place of what arrived before it', async () => {
      let answer: (value: unknown) => void = () => {};
      shell.on('list_runs', () => new Promise((resolve) => (answer = resolve)));
      await loaded();
      expect(shell.callsOf('list_runs')).toEqual([{ command: 'list_runs', args: undefined }]);
      shell.emit('server-status', status('50%'));
      expect(shown()).toBe('50%');
      answer(runs);
      await vi.waitFor(() => expect(shown()).toBe('serving\n50%'));
      expect(log().querySelector('.rows')!.getAttribute('data-dropped')).toBe(droppedNotice(2));
      shell.emit('server-status', status('60%', { update: true }));
      expect(shown()).toBe('serving\n60%');
    });

    test.each<[string, () => Promise<unknown>]>([
      ['a refused call', () => Promise.reject(new Error('no'))],
      ['no server run', async () => [runs[0]]],
      ['an answer of another kind', async () => ({ runs })],
      ['a snapshot of another kind', async () => [{ tool: 'server', log: 'text' }]],
    ])('changes nothing after %s', async (_, answer) => {
      shell.on('list_runs', answer);
      await loaded();
      shell.emit('server-status', status('kept\n'));
      await vi.advanceTimersByTimeAsync(250);
      expect(shown()).toBe('kept\n');
    });

    test('restores a snapshot handed to it', async () => {
      const page = await loaded();
      expect(page.restore({ dropped: 0, lines: ['a', ''] })).toBe(true);
      expect(shown()).toBe('a\n');
      expect(page.restore(null)).toBe(false);
      expect(shown()).toBe('a\n');
    });
  });
});
