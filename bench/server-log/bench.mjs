// The main page's answer time, and the server log page's redraw time, while a local server prints
// without pause (see run.sh).
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { performance } from 'node:perf_hooks';
import { launch } from '../../tests/e2e/lib/korrin.mjs';
import { webProcessTicks } from '../../tests/e2e/lib/processes.mjs';
import { programCopy } from '../../tests/e2e/lib/program.mjs';
import { sleep } from '../../tests/e2e/lib/webdriver.mjs';

const seconds = Number(process.env.KORRIN_BENCH_SECONDS ?? 60);
const kIdleSeconds = 10;
const kSlices = 6;
// A page that has not answered by then counts as frozen and ends the run.
const kGiveUpMs = 300_000;
const lineBytes = Number(process.env.KORRIN_BENCH_LINE_BYTES ?? 0);

const program = programCopy('bench-server-log');
program.script('bin/hostlet', [
  `exec timeout ${seconds} awk 'BEGIN { while (length(pad) < ${lineBytes} - 50) pad = pad "x"; for (i = 0; ; i++) ` +
    `printf "GET /app/resources/module%d.js%s 200 %d bytes in %d ms\\n", i % 97, pad, 4096 + i % 513, i % 7 }'`,
]);
const servers = join(program.folder, 'servers');
mkdirSync(join(servers, 'web'), { recursive: true });

const app = await launch({ binary: program.binary });
await app.driver.command('POST', '/timeouts', { script: kGiveUpMs, pageLoad: 5000, implicit: 0 });

// Answer times (ms) of a trivial script in the main page, each tagged with its start (s).
async function sample(forSeconds) {
  const times = [];
  const start = performance.now();
  while (performance.now() - start < forSeconds * 1000) {
    const t = performance.now();
    try {
      await app.page(() => 1);
    } catch (error) {
      // No answer at all: the page counts as frozen from here on.
      times.push({ at: (t - start) / 1000, ms: performance.now() - t, failed: String(error.cause ?? error) });
      break;
    }
    times.push({ at: (t - start) / 1000, ms: performance.now() - t });
    await sleep(20);
  }
  return times;
}

function figures(times) {
  const sorted = times.map((t) => t.ms).sort((a, b) => a - b);
  const pick = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return { n: sorted.length, median: pick(0.5), p99: pick(0.99), max: sorted[sorted.length - 1] };
}

const line = (name, f, what = 'answers') =>
  `  ${name.padEnd(16)} ${String(f.n).padStart(5)} ${what.padEnd(8)}   median ${f.median.toFixed(1).padStart(8)} ms` +
  `   p99 ${f.p99.toFixed(1).padStart(8)} ms   max ${f.max.toFixed(1).padStart(8)} ms`;

try {
  await app.untilLoaded();
  await app.untilHandedOver();
  let ticks = webProcessTicks(app);
  const idle = figures(await sample(kIdleSeconds));
  const idleCpu = (webProcessTicks(app) - ticks) / kIdleSeconds;

  const label = await app.startServer(servers);
  // Each batch of output is drawn from a timer: time the timer's work together with the layout it
  // leaves behind.
  await app.inWindow(label, () => {
    const log = document.getElementById('server-log');
    const plain = window.setTimeout.bind(window);
    window.redrawTimes = [];
    window.setTimeout = (fn, ms) => plain(() => {
      const t = performance.now();
      fn();
      void log.scrollHeight;
      window.redrawTimes.push(performance.now() - t);
    }, ms);
  });
  ticks = webProcessTicks(app);
  const started = performance.now();
  const busy = await sample(seconds);
  const busyCpu = (webProcessTicks(app) - ticks) / ((performance.now() - started) / 1000);
  const frozen = busy.find((t) => t.failed);
  const lines = frozen ? undefined
    : await app.inWindow(label, () => {
      // The page lays out only the rows in view; its spacer is as tall as all the lines.
      const log = document.getElementById('server-log');
      const spacer = log.firstElementChild;
      return spacer?.style.height ? Math.round(parseFloat(spacer.style.height) / parseFloat(getComputedStyle(log).lineHeight))
        : log.textContent.split('\n').length;
    });

  const redraws = frozen ? undefined
    : await app.inWindow(label, () => window.redrawTimes.map((ms) => ({ ms })));

  console.log(`server-log: the main page's answer time (WebDriver round trip of a trivial script)`);
  console.log(line('no server (peer)', idle));
  const all = figures(busy);
  console.log(line(`server ${seconds} s`, all));
  for (let s = 0; s < kSlices; s++) {
    const from = (s * seconds) / kSlices;
    const to = ((s + 1) * seconds) / kSlices;
    const part = busy.filter((t) => t.at >= from && t.at < to);
    if (part.length > 0) console.log(line(`  ${from.toFixed(0)}-${to.toFixed(0)} s`, figures(part)));
  }
  if (frozen) console.log(`  the page gave no answer at all after ${(frozen.ms / 1000).toFixed(0)} s (${frozen.failed})`);
  else console.log(`  lines in the server log at the end: ${lines}`);
  if (redraws?.length) console.log(line('log page', figures(redraws), 'redraws'));
  console.log(`  web process CPU: ${idleCpu.toFixed(0)}% of a core without a server, ${busyCpu.toFixed(0)}% with it`);
  console.log(`  worst / peer median: ${(all.max / idle.median).toFixed(1)}x   (goal: worst under 100 ms)`);
  if (!frozen) await app.shell((K, l) => K.window.getByLabel(l).close(), label);
} finally {
  await app.stop();
  program.remove();
}
