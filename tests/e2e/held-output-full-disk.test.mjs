// Four tool runs flood a temporary folder on a small file system with standard error while their
// standard output is still open: each log still ends with the tool's last lines, after one line
// that counts what was left out, and none says that the output could not be held.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { kTimeouts, launch } from './lib/korrin.mjs';
import { programCopy } from './lib/program.mjs';
import { untilView } from './lib/views.mjs';

const kLines = 1200000;
const kRuns = [1, 2, 3, 4];
const root = process.getuid?.() === 0;
const small = mkdtempSync(join(tmpdir(), 'korrin-e2e-small-tmp-'));
const program = programCopy('full-disk');
let mounted = false;
let app;

after(async () => {
  await app?.stop();
  // Lazily, so that a file still open there cannot keep the test from ending.
  if (mounted) execFileSync('umount', ['-l', small]);
  rmSync(small, { recursive: true, force: true });
  program.remove();
});

// The stream as the tool writes it, and what a log shows of it.
const stream = Array.from({ length: kLines }, (_, i) => `${i + 1}\n`).join('');

test('four runs flooding a full temporary folder each end with their last line and the count', {
  skip: root ? false : 'mounting a 20 MiB file system for TMPDIR needs root',
}, async () => {
  execFileSync('mount', ['-t', 'tmpfs', '-o', 'size=20m', 'tmpfs', small]);
  mounted = true;
  program.script('bin/kilnery', [`seq 1 ${kLines} >&2`, 'echo out']);
  app = await launch({ binary: program.binary, env: { TMPDIR: small } });
  await untilView(app, 'exporter');
  await app.shell((K, runs) => {
    window.heldLogs = Object.fromEntries(runs.map((run) => [run, []]));
    window.heldDone = [];
    K.event.listen('kilnery-status', ({ payload }) => window.heldLogs[payload.run]?.push(payload.message));
    K.event.listen('kilnery-done', ({ payload }) => window.heldDone.push(payload.run));
    const args = {
      host: '', user: '', password: '', ifs: '', build: '', deploy: '', bin: '',
      build_sablon: false, build_oriel: false,
    };
    for (const run of runs) void K.invoke('package', { args, run });
  }, kRuns);
  await app.until(() => app.page((n) => window.heldDone.length === n, kRuns.length),
    { what: 'the four runs to end', timeout: 20 * kTimeouts.run });
  const logs = await app.page(() => window.heldLogs);
  let cut = 0;
  for (const run of kRuns) {
    const messages = logs[run];
    const text = messages.join('');
    assert.ok(!text.includes('Could not hold the output'), `run ${run}`);
    assert.equal(messages[0], 'out\n', `run ${run}: standard output first`);
    assert.ok(messages[1].startsWith('1\n2\n3\n'), `run ${run}: the first lines`);
    assert.ok(text.endsWith(`${kLines - 1}\n${kLines}\n`), `run ${run}: the last lines`);
    const notices = messages.flatMap((m, i) => {
      const count = m.match(/^… (\d+) bytes left out …\n$/)?.[1];
      return count === undefined ? [] : [{ at: i, count: Number(count) }];
    });
    assert.ok(notices.length <= 1, `run ${run}: one count at most`);
    // Each message that does not end a line gets a line feed of its own: the count is exact up to
    // those.
    const kept = messages.slice(1).filter((_, i) => i + 1 !== notices[0]?.at).join('').length;
    const leftOut = notices[0]?.count ?? 0;
    assert.ok(leftOut >= stream.length - kept && leftOut <= stream.length - kept + messages.length,
      `run ${run}: ${leftOut} left out of ${stream.length}, ${kept} kept`);
    if (notices.length === 1) cut += 1;
  }
  // Together they wrote more than the file system holds.
  assert.ok(cut >= 1, 'the disk left some run without room');
});
