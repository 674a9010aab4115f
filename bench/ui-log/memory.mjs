// The web process's memory while a tool prints a million lines into a view's log (see run.sh).
import { performance } from 'node:perf_hooks';
import { formOf } from '../../tests/e2e/lib/form.mjs';
import { launch } from '../../tests/e2e/lib/korrin.mjs';
import { webProcessMegabytes } from '../../tests/e2e/lib/processes.mjs';
import { programCopy } from '../../tests/e2e/lib/program.mjs';
import { showView } from '../../tests/e2e/lib/views.mjs';
import { sleep } from '../../tests/e2e/lib/webdriver.mjs';

const kLines = Number(process.env.KORRIN_BENCH_LINES ?? 1_000_000);
const kSampleMs = 2000;

// Numbered lines of eight bytes: 128 to an event.
const program = programCopy('bench-ui-log');
program.script('bin/skinrunner', [`exec awk 'BEGIN { for (i = 0; i < ${kLines}; i++) printf "%07d\\n", i }'`]);

const app = await launch({ binary: program.binary });
try {
  await app.untilLoaded();
  await app.untilHandedOver();
  const { click, pressOk } = formOf(app);
  await showView(app, 'theme');
  await click('Clean:');
  const before = webProcessMegabytes(app);
  const started = performance.now();
  await pressOk();
  let peak = before;
  const samples = [];
  // The log's last block ends with "Done" once the run is over; reading only it keeps the check
  // cheap however long the log.
  for (;;) {
    const done = await app.page(() => document.querySelector('.output pre').lastChild?.textContent.endsWith('Done'));
    const mb = webProcessMegabytes(app);
    peak = Math.max(peak, mb);
    samples.push({ s: (performance.now() - started) / 1000, mb });
    if (done) break;
    await sleep(kSampleMs);
  }
  const seconds = (performance.now() - started) / 1000;
  const after = webProcessMegabytes(app);
  const shown = await app.page(() => {
    const text = document.querySelector('.output pre').textContent;
    return { lines: text.split('\n').length, first: text.slice(0, text.indexOf('\n')) };
  });
  console.log(`ui-log memory: a tool prints ${kLines.toLocaleString('en-US')} lines into the Theme view's log`);
  console.log(`  web process before the run   ${before.toFixed(0).padStart(6)} MB`);
  console.log(`  web process after the run    ${after.toFixed(0).padStart(6)} MB   (peak ${peak.toFixed(0)} MB)`);
  console.log(`  growth                       ${(after - before).toFixed(0).padStart(6)} MB in ${seconds.toFixed(0)} s`);
  console.log(`  lines in the log ${shown.lines}, the first: ${shown.first}`);
  const quarter = Math.max(1, Math.floor(samples.length / 4));
  console.log(`  samples (s, MB): ${samples.filter((_, i) => i % quarter === 0).map((x) => `${x.s.toFixed(0)}:${x.mb.toFixed(0)}`).join(' ')}`);
} finally {
  await app.stop();
  program.remove();
}
