// Tool runs through the real window: a fake `skinrunner` in the program's `bin`, its output
// reaching the page as events in order, and the window title following the call.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { chmodSync, copyFileSync, cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { launch } from './lib/korrin.mjs';

const program = mkdtempSync(join(tmpdir(), 'korrin-e2e-runners-'));
let app;

before(async () => {
  const korrin = process.env.KORRIN_BIN;
  copyFileSync(korrin, join(program, 'korrin'));
  chmodSync(join(program, 'korrin'), 0o755);
  cpSync(join(dirname(korrin), 'resources'), join(program, 'resources'), { recursive: true });
  mkdirSync(join(program, 'bin'));
  // Redraws a line, repeats it, writes to standard error first, and fails.
  writeFileSync(join(program, 'bin', 'skinrunner'), [
    '#!/bin/sh',
    'printf "%s\\n" "$@" > "$(dirname "$0")/../arguments.txt"',
    'printf "warning one\\n" >&2',
    'printf "\\033[1A\\033[Jbuilding\\nleft over\\n"',
    'sleep 0.1',
    'printf "building\\n"',
    'sleep 0.1',
    'printf "done\\n"',
    'exit 3',
    '',
  ].join('\n'));
  chmodSync(join(program, 'bin', 'skinrunner'), 0o755);
  app = await launch({ binary: join(program, 'korrin') });
});

after(async () => {
  await app?.stop();
  rmSync(program, { recursive: true, force: true });
});

test('packer relays the tool output, then its error lines, then Done, to the calling page', async () => {
  const answer = await app.shell(async (K) => {
    const seen = [];
    window.__packerEvents = seen;
    const main = K.window.getCurrent();
    for (const name of ['theme-status', 'theme-error', 'theme-done']) {
      await main.listen(name, (e) => seen.push([e.event, e.payload]));
    }
    return K.invoke('packer', {
      args: {
        theme: 'dark', packages: 'a b', host: '', user: '', password: '', rimwell: '', ifs: '/x',
        zip: true, clean: false, export: false, build: true, update: false,
      },
    });
  });
  assert.equal(answer, null);
  const events = await app.until(() => app.page(() =>
    window.__packerEvents.some(([name]) => name === 'theme-done') && window.__packerEvents),
  { what: 'theme-done' });
  assert.deepEqual(events, [
    ['theme-status', { update: false, error: false, message: 'building\n' }],
    ['theme-status', { update: true, error: false, message: 'done\n' }],
    ['theme-error', { update: false, error: true, message: 'warning one\n' }],
    ['theme-done', { update: false, error: false, message: 'Done' }],
  ]);
  assert.deepEqual(readFileSync(join(program, 'arguments.txt'), 'utf8').split('\n'),
    ['-t', 'dark', '-z', '-b', '--package', 'a b', '']);
});

test('update_title sets the calling window title exactly as given', async () => {
  const title = await app.shell(async (K) => {
    await K.invoke('update_title', { title: '  Theme ø  ' });
    return K.window.getCurrent().title();
  });
  // The title is applied by the window's event loop after the call has been answered.
  const applied = title === '  Theme ø  ' ? title
    : await app.until(() => app.shell(async (K) => {
      const t = await K.window.getCurrent().title();
      return t === '  Theme ø  ' && t;
    }), { what: 'the title' });
  assert.equal(applied, '  Theme ø  ');
});
