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
    shell = new FakeShell();
    shell.install();
    loadBody(readFileSync(resolve(publicDir, 'servers/server.html'), 'utf8'));
    runScript(readFileSync(resolve(publicDir, 'servers/server.js'), 'utf8'));
  });

  const status = (message: string) => ({ update: false, error: false, message });
  const log = () => document.getElementById('server-log')!;

  test('shows the complete lines of status messages; an error alone until the next status', async () => {
    await vi.waitFor(() => expect(shell.listenerCount('server-status')).toBe(1));
    expect(log()).toHaveClass('log');
    shell.emit('server-status', status('A\n'));
    shell.emit('server-status', status('B\n'));
    expect(log().textContent).toBe('A\nB');
    shell.emit('server-status', status('C'));
    expect(log().textContent).toBe('A\nB\n');
    shell.emit('server-error', { update: false, error: true, message: 'E' });
    expect(log().textContent).toBe('E');
    shell.emit('server-status', status('one\ntwo\nrest'));
    expect(log().textContent).toBe('A\nB\n\none\ntwo');
    shell.emit('server-status', { update: true, error: false, message: '\n' });
    expect(log().textContent).toBe('A\nB\n\none\ntwo\n');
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
