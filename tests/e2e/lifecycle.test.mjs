// However korrin ends, nothing it started is left running: closing its last window, a signal, the
// loss of its display, or SIGKILL; daemons that left a server's tree are ended with it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { launch } from './lib/korrin.mjs';
import { programCopy } from './lib/program.mjs';
import { WebDriverError } from './lib/webdriver.mjs';

const program = programCopy('lifecycle');
const servers = join(program.folder, 'servers');
// Every process of the fake tools carries it, whatever its parent, session or group.
const mark = `E2E_TREE=${program.folder}`;

before(() => {
  // Config "many" starts 200 children; "daemon" starts a child in a session of its own and ends
  // at once; "double" leaves a daemon by a double fork (fork, setsid, fork, both parents end);
  // any other marks that it started ("started-<config>") and serves until killed.
  program.script('bin/hostlet', [
    `export ${mark}`,
    'case "$4" in',
    '  many) i=0; while [ $i -lt 200 ]; do sleep 600 & i=$((i+1)); done; echo "200 started"; exec sleep 600 ;;',
    // A daemon tells its id as /proc shows it: $! is its id in its keeper's namespace.
    `  daemon) setsid sh -c 'read -r p r </proc/self/stat; echo "daemon $p"; exec sleep 600 </dev/null >/dev/null 2>&1' & exit 0 ;;`,
    `  double) sh -c 'setsid sh -c "sh -c \\"read -r p r </proc/self/stat; echo daemon \\\\\\$p; exec sleep 600 </dev/null >/dev/null 2>&1\\" &"'; exit 0 ;;`,
    'esac',
    ': > "$(dirname "$0")/../started-$4"',
    'echo "serving $4"',
    'exec sleep 600',
  ]);
  // A tool run that says nothing and never ends.
  program.script('bin/skinrunner', [`export ${mark}`, 'exec sleep 600']);
  mkdirSync(join(servers, 'web'), { recursive: true });
});

after(() => program.remove());

// The processes of the fake tools still running (an ended process no longer shows its variables).
function leftovers() {
  const found = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      if (readFileSync(`/proc/${entry}/environ`, 'latin1').split('\0').includes(mark)) found.push(Number(entry));
    } catch {
      // ended meanwhile
    }
  }
  return found;
}

const sessionOf = (pid) => readFileSync(`/proc/${pid}/stat`, 'utf8').replace(/^.*\) /s, '').split(' ')[3];

const packerArgs = {
  theme: 'silent', packages: '', host: '', user: '', password: '', rimwell: '', ifs: '/x',
  zip: false, clean: false, export: false, build: false, update: false,
};

// A korrin with three servers running, one with 200 children, and three silent tool runs.
async function busyProgram() {
  const app = await launch({ binary: program.binary, attach: true });
  await app.untilLoaded();
  for (const config of ['many', 'one', 'two']) await app.startServer(servers, { config });
  await app.page((args) => {
    for (let i = 0; i < 3; i += 1) window.__KORRIN__.invoke('packer', { args }).catch(() => {});
  }, packerArgs);
  await app.until(() => leftovers().length >= 201 + 2 + 3, { what: 'every server, child and run to start' });
  return app;
}

const ended = (app) => app.until(
  () => app.program.exitCode !== null || app.program.signalCode !== null,
  { what: 'korrin to end' },
);

test('SIGTERM, SIGHUP, SIGINT and the loss of the display end every server tree and tool run before korrin ends', async (t) => {
  const ways = [
    ['SIGTERM', (app) => app.program.kill('SIGTERM'), 0],
    ['SIGHUP', (app) => app.program.kill('SIGHUP'), 0],
    ['SIGINT', (app) => app.program.kill('SIGINT'), 0],
    ['the display going away', (app) => app.xvfb.kill('SIGKILL'), 1],
  ];
  for (const [how, end, status] of ways) {
    const app = await busyProgram();
    t.after(() => app.stop());
    const since = Date.now();
    end(app);
    await ended(app);
    t.diagnostic(`${how}: korrin ended ${Date.now() - since} ms after, its trees before it`);
    assert.equal(app.program.exitCode, status, `${how}: ${app.errorOutput()}`);
    // korrin waits for the keepers, which have reaped their trees.
    assert.deepEqual(leftovers(), [], how);
  }
});

test('SIGKILL of korrin ends every server tree and tool run', async (t) => {
  const app = await busyProgram();
  t.after(() => app.stop());
  const since = Date.now();
  app.program.kill('SIGKILL');
  await ended(app);
  await app.until(() => leftovers().length === 0, { what: 'every process of the trees to end', interval: 10 });
  t.diagnostic(`every process of the trees gone ${Date.now() - since} ms after SIGKILL`);
});

test('closing the window ends a server\'s daemon, left by setsid or by a double fork', async (t) => {
  const app = await launch({ binary: program.binary });
  t.after(() => app.stop());
  await app.untilLoaded();
  const logOf = (label) => app.inWindow(label, () => document.getElementById('server-log').textContent);
  for (const config of ['daemon', 'double']) {
    const label = await app.startServer(servers, { config });
    const log = await app.until(async () => /daemon (\d+)/.exec((await logOf(label)) ?? ''), { what: `the ${config}` });
    const daemon = Number(log[1]);
    // The server has ended; its daemon runs on in a session of its own.
    await app.until(() => !leftovers().includes(Number(label.slice('server-'.length))), { what: `the ${config} server to end` });
    assert.ok(leftovers().includes(daemon), `${config}: the daemon runs`);
    assert.notEqual(sessionOf(daemon), sessionOf(app.driver.child.pid), `${config}: the daemon's session is its own`);

    await app.shell((K, l) => K.window.getByLabel(l).close(), label);
    await app.until(() => !leftovers().includes(daemon), { what: `the ${config} daemon to end` });
  }
});

// The keepers of korrin's servers and tool runs (its web processes are its children too).
function keepersOf(pid) {
  const found = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const fields = readFileSync(`/proc/${entry}/stat`, 'utf8').replace(/^.*\) /s, '').split(' ');
      const name = readFileSync(`/proc/${entry}/comm`, 'utf8').trim();
      if (Number(fields[1]) === pid && name === 'korrin_keeper') found.push(Number(entry));
    } catch {
      // ended meanwhile
    }
  }
  return found;
}

test('keepers killed or stopped leave nothing of their trees, and korrin\'s end never waits its limit for them', async (t) => {
  const ways = [
    // As `pkill -9 korrin` does, whose name the keepers' file names match.
    ['SIGKILL of korrin and every keeper at once', (app, keepers) => {
      app.program.kill('SIGKILL');
      for (const keeper of keepers) process.kill(keeper, 'SIGKILL');
    }],
    ['every keeper killed alone, then korrin ended', async (app, keepers) => {
      for (const keeper of keepers) process.kill(keeper, 'SIGKILL');
      await app.until(() => leftovers().length === 0, { what: 'the trees of the killed keepers to end' });
      app.program.kill('SIGTERM');
    }],
    ['every keeper stopped, then korrin ended', (app, keepers) => {
      for (const keeper of keepers) process.kill(keeper, 'SIGSTOP');
      app.program.kill('SIGTERM');
    }],
  ];
  for (const [how, end] of ways) {
    const app = await busyProgram();
    t.after(() => app.stop());
    const keepers = keepersOf(app.program.pid);
    assert.ok(keepers.length >= 6, `${how}: a keeper for each server and run`);
    await end(app, keepers);
    await ended(app);
    await app.until(() => leftovers().length === 0, { what: `${how}: every process of the trees to end` });
    const gone = (keeper) => {
      try {
        return /\) [ZX] /.test(readFileSync(`/proc/${keeper}/stat`, 'utf8'));
      } catch {
        return true;
      }
    };
    await app.until(() => keepers.every(gone), { what: `${how}: every keeper to end` });
  }
});

test('a tool run that kills its own process group ends itself, never korrin', async (t) => {
  const app = await launch({ binary: program.binary, attach: true });
  t.after(() => app.stop());
  await app.untilLoaded();
  const ran = join(program.folder, 'group-killed');
  program.script('bin/skinrunner', [`export ${mark}`, `trap ': > "${ran}"; kill 0' EXIT`, 'exit 0']);
  t.after(() => program.script('bin/skinrunner', [`export ${mark}`, 'exec sleep 600']));
  await app.page((args) => { window.__KORRIN__.invoke('packer', { args }).catch(() => {}); }, packerArgs);
  await app.until(() => existsSync(ran), { what: 'the run to kill its group' });
  await app.until(() => leftovers().length === 0, { what: 'the run to end' });
  assert.equal(app.program.exitCode, null, app.errorOutput());
  assert.equal(app.program.signalCode, null, app.errorOutput());
  await app.untilLoaded();
});

// Closes every window the driver still sees; what has closed meanwhile, or a program that has
// ended, is passed over.
async function closeEveryWindow(app) {
  let handles = [];
  try {
    handles = await app.driver.command('GET', '/window/handles');
  } catch {
    return;
  }
  for (const handle of handles) {
    try {
      await app.driver.command('POST', '/window', { handle });
      await app.driver.execute('window.__KORRIN__.window.getCurrent().close(); return true;');
    } catch {
      // closed meanwhile
    }
  }
}

// The main window, the last, closes as the server's thread starts the tool: the tool may start
// before the close, or not at all, and its window may open first, which then has to be closed too.
// The trials end once the tool has started and the main window's close alone has ended korrin.
test('a server started as the last window closes is ended with the program', async (t) => {
  const marker = join(program.folder, 'started-closing');
  for (let trial = 0, raced = false; trial < 5 && !raced; trial += 1) {
    rmSync(marker, { force: true });
    const app = await launch({ binary: program.binary, attach: true });
    t.after(() => app.stop());
    await app.untilHandedOver();
    // `server-done` comes as the server's thread starts the tool. The window can close, and korrin
    // end, before WebDriver has its answer; what follows waits for korrin to end either way.
    await app.page((args) => {
      const K = window.__KORRIN__;
      K.event.listen('server-done', () => K.window.getCurrent().close())
        .then(() => K.invoke('run_server', { args }));
      return true;
    }, { path: servers, server: 'web', config: 'closing', port: 8080, https: false, cache: false })
      .catch((error) => {
        if (!(error instanceof WebDriverError)) throw error;
      });
    let closedMore = false;
    await app.until(async () => {
      if (app.program.exitCode !== null || app.program.signalCode !== null) return true;
      if ((await app.driver.command('GET', '/window/handles').catch(() => [])).length > 0) {
        closedMore = true;
        await closeEveryWindow(app);
      }
      return false;
    }, { what: 'korrin to end' });
    assert.equal(app.program.exitCode, 0, app.errorOutput());
    assert.deepEqual(leftovers(), [], `trial ${trial}`);
    raced = existsSync(marker) && !closedMore;
  }
});
