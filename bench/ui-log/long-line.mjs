// How the main page answers, and the web process's memory, while a tool writes one line without a
// newline to standard error (the Exporter view, whose error output reaches the log in pieces).
//   KORRIN_BIN=… node long-line.mjs <bytes> [seconds]
// With `seconds`, the measurement stops there even if the run goes on.
import { performance } from 'node:perf_hooks';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { formOf } from '../../tests/e2e/lib/form.mjs';
import { launch } from '../../tests/e2e/lib/korrin.mjs';
import { webProcessMegabytes } from '../../tests/e2e/lib/processes.mjs';
import { programCopy } from '../../tests/e2e/lib/program.mjs';
import { untilView } from '../../tests/e2e/lib/views.mjs';
import { sleep } from '../../tests/e2e/lib/webdriver.mjs';

const bytes = Number(process.argv[2] ?? 16 * 1024 * 1024);
const limitSeconds = Number(process.argv[3] ?? Infinity);
const kAskEveryMs = 100;
const kReportEverySeconds = Number(process.env.KORRIN_BENCH_REPORT ?? 30);

const program = programCopy('bench-long-line');
const tree = join(program.folder, 'tree');
mkdirSync(join(tree, 'oriel', '.git'), { recursive: true });
// Standard output ends first, so that standard error reaches the view as it is written.
program.script('bin/branchmill', ['echo start', 'exec >/dev/null', `head -c ${bytes} /dev/zero | tr '\\0' x >&2`]);

// How much of the line has reached the log, read without copying the line.
function received() {
  const pre = document.querySelector('.output pre');
  const cut = pre.querySelector('.log-cut');
  if (cut) {
    const long = cut.parentNode;
    return Number((cut.dataset.notice ?? '').replace(/\D/g, '')) + long.firstChild.length + long.lastChild.length;
  }
  const last = pre.lastChild;
  const node = last?.lastChild ?? last;
  return node?.length ?? 0;
}

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))] ?? 0;
}

// Started by the harness, so that its standard error is kept for a failure.
const app = await launch({ binary: program.binary, env: { ORPATH: join(tree, 'oriel') }, attach: true });
try {
  await app.untilLoaded();
  await app.untilHandedOver();
  await untilView(app, 'exporter');
  const { setText, pressOk } = formOf(app);
  await setText('Host:', 'ibmi');
  await setText('User:', 'dev');
  await setText('Password:', 'secret');
  await setText('Destination:', '/www');
  const before = webProcessMegabytes(app);
  const started = performance.now();
  await pressOk();
  const answers = [];
  let windowAnswers = [];
  let peak = before;
  let ended = false;
  let stopped = false;
  // The page is asked one thing at a time; an answer still awaited counts with its wait so far.
  let asked = null;
  const asking = (async () => {
    while (!ended && !stopped) {
      asked = performance.now();
      try {
        ended = await app.page(() => !document.querySelector('.toolbar button.primary').disabled);
      } catch {
        // a script timeout: the wait still counts
      }
      const answer = performance.now() - asked;
      asked = null;
      answers.push(answer);
      windowAnswers.push(answer);
      await sleep(kAskEveryMs);
    }
  })();
  const waiting = () => (asked === null ? 0 : performance.now() - asked);
  console.log(`ui-log long line: ${bytes.toLocaleString('en-US')} bytes to standard error, Exporter view`);
  console.log(`  web process before the run ${before.toFixed(0)} MB`);
  console.log('  s       chars shown+hidden   median ms  worst ms   web MB');
  let nextReport = kReportEverySeconds;
  for (;;) {
    await sleep(1000);
    const mb = webProcessMegabytes(app);
    peak = Math.max(peak, mb);
    const seconds = (performance.now() - started) / 1000;
    const last = ended || seconds >= limitSeconds;
    if (last || seconds >= nextReport) {
      const chars = asked === null ? (await app.page(received)).toLocaleString('en-US') : '(no answer)';
      const worst = Math.max(waiting(), ...windowAnswers);
      console.log(`  ${seconds.toFixed(0).padEnd(7)} ${chars.padStart(18)}   ` +
        `${percentile(windowAnswers, 0.5).toFixed(0).padStart(9)} ${worst.toFixed(0).padStart(9)}` +
        `   ${mb.toFixed(0).padStart(6)}`);
      windowAnswers = [];
      nextReport += kReportEverySeconds;
    }
    if (last) break;
  }
  stopped = true;
  const seconds = (performance.now() - started) / 1000;
  const worst = Math.max(waiting(), ...answers);
  console.log(`  ${ended ? 'run ended' : 'stopped measuring'} after ${seconds.toFixed(0)} s; answers: ` +
    `median ${percentile(answers, 0.5).toFixed(0)} ms, worst ${worst.toFixed(0)} ms ` +
    `(${answers.length} answered${asked === null ? '' : ', one still awaited'}); web process peak ${peak.toFixed(0)} MB`);
  if (asked === null) await asking;
} catch (error) {
  console.log(`  the measurement failed: ${error.message}`);
  console.log(`  the program's standard error ends with:\n${String(app.errorOutput() ?? '').slice(-2000)}`);
  process.exitCode = 1;
} finally {
  await app.stop();
  program.remove();
}
