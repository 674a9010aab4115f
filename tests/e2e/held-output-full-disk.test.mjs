// Two tool runs at once, each of another command, flood a temporary folder on a small file system
// with standard error while their standard output is still open: each log still ends with the
// tool's last lines, after one line that counts what was left out, and none says that the output
// could not be held.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { kTimeouts, launch } from './lib/korrin.mjs';
import { programCopy } from './lib/program.mjs';
import { untilView } from './lib/views.mjs';

// About 12.7 MiB a run: two runs hold more than the 20 MiB file system takes.
const kLines = 1800000;
// A window runs one of each command at a time.
const kRuns = [
  { run: 1, command: 'package', tool: 'kilnery', events: ['kilnery-status'] },
  { run: 2, command: 'packer', tool: 'skinrunner', events: ['theme-status', 'theme-error'] },
];
const kArgs = {
  package: {
    host: '', user: '', password: '', ifs: '', build: '', deploy: '', bin: '',
    build_sablon: false, build_oriel: false,
  },
  packer: {
    theme: 't', packages: '', host: '', user: '', password: '', rimwell: '', ifs: '/x',
    zip: false, clean: false, export: false, build: false, update: false,
  },
};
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

test('two runs flooding a full temporary folder each end with their last line and the count', {
  skip: root ? false : 'mounting a 20 MiB file system for TMPDIR needs root',
}, async () => {
  execFileSync('mount', ['-t', 'tmpfs', '-o', 'size=20m', 'tmpfs', small]);
  mounted = true;
  for (const { tool } of kRuns) program.script(`bin/${tool}`, [`seq 1 ${kLines} >&2`, 'echo out']);
  app = await launch({ binary: program.binary, env: { TMPDIR: small } });
  await untilView(app, 'exporter');
  await app.shell((K, runs, args) => {
    window.heldLogs = Object.fromEntries(runs.map(({ run }) => [run, []]));
    window.heldDone = [];
    for (const { events } of runs) {
      for (const name of events) {
        K.event.listen(name, ({ payload }) => window.heldLogs[payload.run]?.push(payload.message));
      }
    }
    K.event.listen('kilnery-done', ({ payload }) => window.heldDone.push(payload.run));
    K.event.listen('theme-done', ({ payload }) => window.heldDone.push(payload.run));
    for (const { run, command } of runs) {
      K.invoke(command, { args: args[command], run }).catch((e) => window.heldDone.push(`${command}: ${e}`));
    }
  }, kRuns, kArgs);
  const done = await app.until(() => app.page((n) => window.heldDone.length === n && window.heldDone, kRuns.length),
    { what: 'the runs to end', timeout: 10 * kTimeouts.run });
  assert.deepEqual(done.toSorted(), kRuns.map(({ run }) => run));
  const logs = await app.page(() => window.heldLogs);
  let cut = 0;
  for (const { run } of kRuns) {
    const text = logs[run].join('');
    assert.ok(!text.includes('Could not hold the output'), `run ${run}`);
    assert.ok(text.startsWith('out\n1\n2\n3\n'), `run ${run}: standard output first, then the first lines`);
    assert.ok(text.endsWith(`\n${kLines - 1}\n${kLines}\n`), `run ${run}: the last lines`);
    const notices = [...text.matchAll(/^… (\d+) bytes left out …\n/gm)];
    assert.ok(notices.length <= 1, `run ${run}: one count at most`);
    // The head ends in a line feed of its own before the count when it was cut within a line.
    const kept = text.length - 'out\n'.length - (notices[0]?.[0].length ?? 0);
    const leftOut = Number(notices[0]?.[1] ?? 0);
    assert.ok(leftOut >= stream.length - kept && leftOut <= stream.length - kept + 1,
      `run ${run}: ${leftOut} left out of ${stream.length}, ${kept} kept`);
    if (notices.length === 1) cut += 1;
  }
  // Together they wrote more than the file system holds.
  assert.ok(cut >= 1, 'the disk left some run without room');
});
