// Whether korrin lives when a replacement web process is ended soon after it appears (see run.sh).
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { performance } from 'node:perf_hooks';
import { startDisplay } from '../../tests/e2e/lib/korrin.mjs';
import { childrenOf, hasToldItsPid } from '../../tests/e2e/lib/processes.mjs';
import { sleep } from '../../tests/e2e/lib/webdriver.mjs';

const trials = Number(process.env.KORRIN_BENCH_TRIALS ?? 3);
const delays = (process.env.KORRIN_BENCH_DELAYS ?? '0,50,100,150,200,300').split(',').map(Number);
// The first page is left this long to load before its web process is ended.
const kSettleMs = 3000;
// A program still running this long after the second end, with no third web process, counts as
// lived but without its page.
const kOutcomeMs = 20000;

const tick = () => new Promise((resolve) => setImmediate(resolve));

// Polls `check` as often as the event loop allows; answers its value and when it came (ms).
async function poll(check, timeoutMs) {
  const start = performance.now();
  for (;;) {
    const value = check();
    if (value) return { value, at: performance.now() };
    if (performance.now() - start > timeoutMs) return { value: null, at: performance.now() };
    await tick();
  }
}

async function trial(delay) {
  const home = mkdtempSync(join(tmpdir(), 'korrin-bench-web-'));
  const { display, process: xvfb } = await startDisplay(home);
  const env = {
    ...process.env, DISPLAY: display, HOME: home, NO_AT_BRIDGE: '1',
    XDG_CONFIG_HOME: join(home, 'config'), XDG_DATA_HOME: join(home, 'data'),
    XDG_CACHE_HOME: join(home, 'cache'), XDG_RUNTIME_DIR: join(home, 'runtime'),
  };
  mkdirSync(env.XDG_RUNTIME_DIR, { mode: 0o700 });
  const program = spawn(process.env.KORRIN_BIN, [], { env, stdio: ['ignore', 'ignore', 'pipe'] });
  let errors = '';
  program.stderr.on('data', (chunk) => { errors += chunk; });
  const alive = () => program.exitCode === null && program.signalCode === null;
  const webProcess = (except) =>
    childrenOf(program.pid).find((c) => c.name.startsWith('WebKitWebProc') && !except.includes(c.pid));
  try {
    const first = await poll(() => webProcess([]), 30000);
    if (!first.value) throw new Error('no web process started');
    const firstTold = await poll(() => hasToldItsPid(first.value.pid), 30000);
    await sleep(kSettleMs);

    const firstEnded = performance.now();
    process.kill(first.value.pid, 'SIGKILL');
    const next = await poll(() => !alive() || webProcess([first.value.pid]), 30000);
    if (!next.value?.pid) throw new Error('no replacement started');
    let told = null;
    while (performance.now() - next.at < delay) {
      if (told === null && hasToldItsPid(next.value.pid)) told = performance.now() - next.at;
      await tick();
    }
    if (told === null && hasToldItsPid(next.value.pid)) told = performance.now() - next.at;
    const endedAt = performance.now() - next.at;
    process.kill(next.value.pid, 'SIGKILL');

    const pids = [first.value.pid, next.value.pid];
    const third = await poll(() => !alive() || webProcess(pids), kOutcomeMs);
    return {
      delay, endedAt, told, replacedAfter: next.at - firstEnded, firstTold: firstTold.at - first.at, lived: alive(),
      pageBack: alive() && !!third.value, abort: /readPIDFromPeer/.test(errors),
      status: program.signalCode ?? program.exitCode,
    };
  } finally {
    program.kill('SIGKILL');
    xvfb.kill('SIGKILL');
    await Promise.all([program, xvfb].map((c) => (c.exitCode === null && c.signalCode === null
      ? new Promise((resolve) => c.once('exit', resolve)) : null)));
    rmSync(home, { recursive: true, force: true });
  }
}

const ms = (value) => (value === null ? '-' : value.toFixed(0));
const results = [];
for (const delay of delays) {
  for (let i = 0; i < trials; i++) {
    const result = await trial(delay);
    results.push(result);
    console.log(`delay ${delay} ms: replacement ${ms(result.replacedAfter)} ms after the end, ended at ${ms(result.endedAt)} ms, told its pid at ${ms(result.told)} ms,`,
      result.lived ? (result.pageBack ? 'lived, page back' : 'lived, no new web process')
        : `ended (${result.status}${result.abort ? ', readPIDFromPeer' : ''})`);
  }
}

const median = (values) => {
  const sorted = values.filter((v) => v !== null).sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)] : null;
};
console.log('\ndelay (ms)  lived  replacement told its pid (ms, each)');
for (const delay of delays) {
  const rows = results.filter((r) => r.delay === delay);
  console.log(`${String(delay).padStart(10)}  ${rows.filter((r) => r.lived).length}/${rows.length}`.padEnd(19),
    rows.map((r) => ms(r.told)).join(' '));
}
const told = results.map((r) => r.told).filter((v) => v !== null);
console.log(`\nreplacement told its pid after: median ${ms(median(told))} ms, max ${ms(told.length ? Math.max(...told) : null)} ms`);
console.log(`replacement appeared after the first end: median ${ms(median(results.map((r) => r.replacedAfter)))} ms`);
console.log(`peer, the first web process at start-up: median ${ms(median(results.map((r) => r.firstTold)))} ms,`,
  `max ${ms(Math.max(...results.map((r) => r.firstTold)))} ms`);
console.log('every end before the replacement told its pid ended the program:',
  results.every((r) => r.lived === (r.told !== null)));
