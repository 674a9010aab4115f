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
  afterEach(() => vi.useRealTimers());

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

  test('lays out only the rows in view: the last ones, and others as the log is scrolled', async () => {
    // A page whose log is 240 px high, that is ten rows of 24 px, scrolled by hand.
    loadBody(readFileSync(resolve(publicDir, 'servers/server.html'), 'utf8'));
    const element = log();
    let scrollTop = 0;
    let height = 240;
    let lineCount = 1000;
    const bottom = () => lineCount * 24 + 20 - height;
    Object.defineProperty(element, 'clientHeight', { get: () => height });
    Object.defineProperty(element, 'scrollTop', {
      get: () => scrollTop,
      set: (value: number) => (scrollTop = Math.max(0, Math.min(value, bottom()))),
    });
    let resized = () => {};
    globalThis.ResizeObserver = class {
      constructor(report: () => void) {
        resized = report;
      }
      observe = () => resized();
      disconnect = () => {};
      unobserve = () => {};
    } as unknown as typeof ResizeObserver;
    try {
      runScript(readFileSync(resolve(publicDir, 'servers/server.js'), 'utf8'));
      await vi.waitFor(() => expect(shell.listenerCount('server-status')).toBe(2));
      const many = Array.from({ length: 1000 }, (_, i) => `line ${i}`).join('\n');
      shell.emit('server-status', status(`${many}\n`));
      const rows = () => log().textContent!.split('\n');
      expect(shown().split('\n')).toEqual(rows());
      expect([rows().length, rows()[0], rows().at(-1)]).toEqual([11, 'line 989', 'line 999']);
      const spacer = element.firstElementChild as HTMLElement;
      expect(spacer.style.height).toBe('24000px');

      scrollTop = 10 + 24 * 100;
      element.dispatchEvent(new Event('scroll'));
      expect([rows().length, rows()[0]]).toEqual([11, 'line 100']);
      expect((spacer.firstElementChild as HTMLElement).style.top).toBe('2400px');

      // New output follows the end again.
      lineCount = 1001;
      shell.emit('server-status', status('next\n'));
      expect(shown().split('\n').slice(-2)).toEqual(['line 999', 'next']);
      expect(scrollTop).toBe(bottom());

      // A smaller window still shows the end: the rows drawn are the rows in view.
      height = 120;
      resized();
      expect(scrollTop).toBe(bottom());
      expect(rows().slice(-2)).toEqual(['line 999', 'next']);
    } finally {
      delete (globalThis as Partial<typeof globalThis>).ResizeObserver;
    }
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
