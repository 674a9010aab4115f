// However korrin ends, its WebKit processes end with it, even a web process whose page is busy and
// would not notice that the program is gone.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { launch } from './lib/korrin.mjs';
import { childrenOf } from './lib/processes.mjs';

// Alive: in /proc and not a zombie.
function alive(pid) {
  try {
    return !/^\S+ \(.*\) Z/s.test(readFileSync(`/proc/${pid}/stat`, 'utf8'));
  } catch {
    return false;
  }
}

// The processor time a process has spent, in clock ticks.
function cpuTicks(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return Number(fields[11]) + Number(fields[12]);
}

test('SIGTERM, SIGHUP, SIGINT and the loss of the display end the web processes of a busy page', async (t) => {
  const ways = [
    ['SIGTERM', (app) => app.program.kill('SIGTERM')],
    ['SIGHUP', (app) => app.program.kill('SIGHUP')],
    ['SIGINT', (app) => app.program.kill('SIGINT')],
    ['the display going away', (app) => app.xvfb.kill('SIGKILL')],
  ];
  for (const [how, end] of ways) {
    const app = await launch({ attach: true });
    t.after(() => app.stop());
    await app.untilLoaded();
    const webkit = await app.until(() => {
      const found = childrenOf(app.program.pid).filter((c) => c.name.startsWith('WebKitWebProces'));
      return found.length > 0 && found;
    }, { what: 'the web process' });
    // The page's script never yields again. Its answer may never come back once the loop runs, so
    // the test waits for the web process to spend processor time instead.
    const before = cpuTicks(webkit[0].pid);
    app.page(() => { setTimeout(() => { for (;;) { /* busy */ } }, 0); }).catch(() => {});
    await app.until(() => cpuTicks(webkit[0].pid) - before >= 100, { what: 'the page to be busy' });
    const pids = childrenOf(app.program.pid).filter((c) => c.name.startsWith('WebKit')).map((c) => c.pid);
    end(app);
    await app.until(() => app.program.exitCode !== null || app.program.signalCode !== null,
      { what: `korrin to end after ${how}` });
    assert.ok(webkit.every((c) => pids.includes(c.pid)), how);
    // WebKit's own watchdog ends an orphaned web process some seconds later; korrin ends its
    // own before it ends itself.
    assert.deepEqual(pids.filter(alive), [], `${how}: WebKit processes left running`);
  }
});
