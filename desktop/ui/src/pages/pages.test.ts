import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import type { KorrinShell } from '../shell/korrin.d';
import { FakeShell } from '../test/fake-shell';

// The splash page is a plain page; it is loaded here as the shell serves it.
const publicDir = resolve(import.meta.dirname, '../../public');

function loadBody(html: string): void {
  document.body.innerHTML = new DOMParser().parseFromString(html, 'text/html').body.innerHTML;
}

function runScript(source: string): void {
  new Function(source)();
}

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
