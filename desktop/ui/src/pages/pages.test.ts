import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import type { KorrinShell } from '../shell/korrin.d';
import { FakeShell } from '../test/fake-shell';

// The splash and server log pages are plain pages; they are loaded here as the shell serves them.
const publicDir = resolve(import.meta.dirname, '../../public');

function loadBody(html: string): void {
  document.body.innerHTML = new DOMParser().parseFromString(html, 'text/html').body.innerHTML;
}

function runScript(source: string): void {
  new Function(source)();
}

describe('server log page', () => {
  let shell: FakeShell;
  beforeEach(() => {
    vi.useFakeTimers();
    shell = new FakeShell();
    shell.install();
    loadBody(readFileSync(resolve(publicDir, 'servers/server.html'), 'utf8'));
    runScript(readFileSync(resolve(publicDir, 'servers/server.js'), 'utf8'));
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  const status = (message: string) => ({ update: false, error: false, message });
  const log = () => document.getElementById('server-log')!;
  // The log's text once the page has shown what it received.
  const shown = () => {
    vi.advanceTimersByTime(250);
    return log().textContent!;
  };

  test('shows the complete lines of status messages; an error alone until the next status', async () => {
    await vi.waitFor(() => expect(shell.listenerCount('server-status')).toBe(1));
    expect(log()).toHaveClass('log');
    shell.emit('server-status', status('A\n'));
    shell.emit('server-status', status('B\n'));
    expect(shown()).toBe('A\nB');
    shell.emit('server-status', status('C'));
    expect(shown()).toBe('A\nB\n');
    shell.emit('server-error', { update: false, error: true, message: 'E' });
    expect(shown()).toBe('E');
    shell.emit('server-status', status('one\ntwo\nrest'));
    expect(shown()).toBe('A\nB\n\none\ntwo');
    shell.emit('server-status', { update: true, error: false, message: '\n' });
    expect(shown()).toBe('A\nB\n\none\ntwo\n');
  });

  test('shows a lone event at once, and a burst in one go a quarter second later', async () => {
    await vi.waitFor(() => expect(shell.listenerCount('server-status')).toBe(1));
    vi.advanceTimersByTime(1000);
    shell.emit('server-status', status('first\n'));
    expect(log().textContent).toBe('first');
    shell.emit('server-status', status('second\n'));
    shell.emit('server-error', { update: false, error: true, message: 'E' });
    shell.emit('server-status', status('third\n'));
    vi.advanceTimersByTime(249);
    expect(log().textContent).toBe('first');
    vi.advanceTimersByTime(1);
    expect(log().textContent).toBe('first\nsecond\nthird');
  });

  test('keeps the last 10,000 lines, the earliest dropping off, across errors', async () => {
    await vi.waitFor(() => expect(shell.listenerCount('server-status')).toBe(1));
    const lines = () => shown().split('\n');
    for (let i = 0; i < 10_050; i++) shell.emit('server-status', status(`line ${i}\n`));
    expect(lines()).toHaveLength(10_000);
    expect([lines()[0], lines()[9_999]]).toEqual(['line 50', 'line 10049']);

    // A message of several lines pushes out as many of the oldest.
    shell.emit('server-status', status('x\ny\nz\npartial'));
    expect(lines()).toHaveLength(10_000);
    expect(lines()[0]).toBe('line 53');
    expect(lines().slice(-4)).toEqual(['line 10049', 'x', 'y', 'z']);

    shell.emit('server-error', { update: false, error: true, message: 'E\n' });
    expect(shown()).toBe('E\n');
    shell.emit('server-status', status('next\n'));
    expect(lines()[0]).toBe('line 54');
    expect(lines().slice(-2)).toEqual(['z', 'next']);
  });

  test('keeps every line in the page, in blocks of at most 50 as tall as their rows', async () => {
    await vi.waitFor(() => expect(shell.listenerCount('server-status')).toBe(1));
    const many = Array.from({ length: 120 }, (_, i) => `line ${i}`).join('\n');
    shell.emit('server-status', status(`${many}\n`));
    expect(shown().split('\n')).toHaveLength(120);
    const blocks = () => Array.from(log().querySelectorAll<HTMLElement>('.rows > div'));
    const lines = () => blocks().map((b) => b.childNodes.length);
    const heights = () => blocks().map((b) => b.style.getPropertyValue('contain-intrinsic-height'));
    expect(lines()).toEqual([50, 50, 20]);
    expect(heights()).toEqual(['1200px', '1200px', '480px']);

    // An empty last line has no line break after it, so it adds no row yet.
    shell.emit('server-status', status('partial'));
    expect(shown().endsWith('line 119\n')).toBe(true);
    expect(heights()).toEqual(['1200px', '1200px', '480px']);
    shell.emit('server-status', status(`${many}\n`));
    expect(lines()).toEqual([50, 50, 50, 50, 41]);
    expect(heights()).toEqual(['1200px', '1200px', '1200px', '1200px', '984px']);
  });

  test('a selection of earlier lines survives new output and the oldest lines dropping off', async () => {
    await vi.waitFor(() => expect(shell.listenerCount('server-status')).toBe(1));
    shell.emit(
      'server-status',
      status(`${Array.from({ length: 9_990 }, (_, i) => `line ${i}`).join('\n')}\n`),
    );
    shown();
    const range = document.createRange();
    const texts = document.createTreeWalker(log(), NodeFilter.SHOW_TEXT);
    const nodes: Text[] = [];
    while (texts.nextNode()) nodes.push(texts.currentNode as Text);
    const first = nodes.find((n) => n.data.startsWith('line 5000'))!;
    const last = nodes.find((n) => n.data.startsWith('line 5002'))!;
    range.setStart(first, 0);
    range.setEnd(last, 'line 5002'.length);
    for (let i = 0; i < 3; i++)
      shell.emit(
        'server-status',
        status(`${Array.from({ length: 20 }, (_, j) => `more ${i} ${j}`).join('\n')}\n`),
      );
    expect(shown().split('\n')[0]).toBe('line 50');
    expect(range.toString()).toBe('line 5000\nline 5001\nline 5002');
  });

  test('shows a long line by its two ends and the exact count of characters left out', async () => {
    await vi.waitFor(() => expect(shell.listenerCount('server-status')).toBe(1));
    // A pair of surrogates on either cut stays whole, and counts as one character left out.
    const head = 'h'.repeat(65_535) + '😀';
    const tail = '😀' + 't'.repeat(65_535);
    const middle = 'm'.repeat(1_000_000) + '😀';
    shell.emit('server-status', status(`short\n${head}${middle}${tail}\nafter\n`));
    const lines = shown().split('\n');
    expect(lines).toHaveLength(3);
    expect(lines[1]).toBe(
      `${'h'.repeat(65_535)} … 1,000,003 characters of this line not shown ${'t'.repeat(65_535)}`,
    );
    expect(log().querySelector('.notice')!.textContent).toBe(
      ' … 1,000,003 characters of this line not shown ',
    );
    expect([lines[0], lines[2]]).toEqual(['short', 'after']);

    // A line of exactly both ends is shown whole; an error message is bounded the same way.
    const whole = 'w'.repeat(131_072);
    shell.emit('server-status', status(`${whole}\n`));
    expect(shown().split('\n').at(-1)).toBe(whole);
    shell.emit('server-error', {
      update: false,
      error: true,
      message: `E\n${'x'.repeat(131_073)}`,
    });
    expect(shown()).toBe(
      `E\n${'x'.repeat(65_536)} … 1 characters of this line not shown ${'x'.repeat(65_536)}`,
    );
  });

  test('is as wide as its widest kept line, narrower once that line drops off', async () => {
    // A font of 10 px for every character, so that widths are known without a layout.
    vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (
      this: HTMLElement,
    ) {
      return new DOMRect(0, 0, this.textContent!.length * 10, 24);
    });
    loadBody(readFileSync(resolve(publicDir, 'servers/server.html'), 'utf8'));
    runScript(readFileSync(resolve(publicDir, 'servers/server.js'), 'utf8'));
    const minWidth = () => {
      shown();
      return log().querySelector<HTMLElement>('.rows')!.style.minWidth;
    };
    const short = Array.from({ length: 9_999 }, () => 'x').join('\n');
    shell.emit('server-status', status(`${'w'.repeat(300)}\n${short}\n`));
    expect(minWidth()).toBe('3001px');
    shell.emit('server-status', status('a\tb\n'));
    expect(minWidth()).toBe('91px');
    shell.emit('server-status', status(`${'z'.repeat(50)}\n`));
    expect(minWidth()).toBe('501px');
  });

  test('a page loaded for the first time asks for no kept log', async () => {
    await vi.waitFor(() => expect(shell.listenerCount('server-status')).toBe(1));
    shell.emit('server-status', status('A\n'));
    expect(shown()).toBe('A');
    expect(shell.callsOf('list_runs')).toEqual([]);
  });

  test('a page loaded again shows the complete lines its server has sent, then what follows', async () => {
    let answer!: (runs: unknown) => void;
    shell.on('list_runs', () => new Promise((resolve) => (answer = resolve)));
    vi.spyOn(performance, 'getEntriesByType').mockReturnValue([
      { type: 'reload' } as PerformanceNavigationTiming,
    ]);
    loadBody(readFileSync(resolve(publicDir, 'servers/server.html'), 'utf8'));
    runScript(readFileSync(resolve(publicDir, 'servers/server.js'), 'utf8'));
    await vi.waitFor(() => expect(answer).toBeDefined());
    // Sent before the kept log was read: the log holds it already.
    shell.emit('server-status', status('B\n'));
    expect(shown()).toBe('');
    answer([
      {
        run: 3,
        tool: 'server',
        command: 'run_server',
        args: {},
        running: true,
        log: { dropped: 0, lines: ['A', { head: 'h', hidden: 5, tail: 't' }, 'B', ''] },
      },
    ]);
    await vi.advanceTimersByTimeAsync(0);
    expect(shown()).toBe('A\nht\nB');
    shell.emit('server-status', status('C\n'));
    expect(shown()).toBe('A\nht\nB\nC');
  });

  test('the log takes the focus when the page opens', () => {
    expect(document.activeElement).toBe(log());
    expect(log().tabIndex).toBe(0);
  });

  test('a single message of more lines than the log keeps its own last 10,000', async () => {
    await vi.waitFor(() => expect(shell.listenerCount('server-status')).toBe(1));
    shell.emit('server-status', status('before\n'));
    const many = Array.from({ length: 25_000 }, (_, i) => `m ${i}`).join('\n');
    shell.emit('server-status', status(`${many}\n`));
    const lines = shown().split('\n');
    expect(lines).toHaveLength(10_000);
    expect([lines[0], lines[9_999]]).toEqual(['m 15000', 'm 24999']);
  });
});

describe('splash page', () => {
  const html = readFileSync(resolve(publicDir, 'splash.html'), 'utf8');
  const script = html.match(/<script>([\s\S]*?)<\/script>/)![1];

  // Loads the page inside a shell whose app operations are given, or outside any shell.
  function load(app?: Partial<KorrinShell['app']>) {
    if (app) {
      new FakeShell().install();
      Object.assign(window.__KORRIN__.app, app);
    } else {
      delete (window as Partial<Window>).__KORRIN__;
    }
    loadBody(html);
    runScript(script);
    document.dispatchEvent(new Event('DOMContentLoaded'));
  }

  test('shows "v" and the version from the shell', async () => {
    load({ getVersion: () => Promise.resolve('0.1.12') });
    await vi.waitFor(() => expect(document.getElementById('version')!.textContent).toBe('v0.1.12'));
    expect(document.querySelector('img')).toHaveAttribute('alt', 'Korrin Logo');
  });

  test('reports a failing version request and leaves the line empty', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    load({ getVersion: () => Promise.reject('no') });
    await vi.waitFor(() => expect(error).toHaveBeenCalledWith('Failed to get version:', 'no'));
    expect(document.getElementById('version')!.textContent).toBe('');
  });

  test('outside the shell shows no version and reports nothing', () => {
    const error = vi.spyOn(console, 'error');
    load();
    expect(document.getElementById('version')!.textContent).toBe('');
    expect(error).not.toHaveBeenCalled();
  });
});
