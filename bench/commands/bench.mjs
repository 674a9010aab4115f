// Answer times of two quick commands, `get_themes` and `update_title`, on an idle program and with
// tool runs in progress (see run.sh).
import { mkdirSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { launch } from '../../tests/e2e/lib/korrin.mjs';
import { programCopy } from '../../tests/e2e/lib/program.mjs';

const kRuns = Number(process.env.KORRIN_BENCH_RUNS ?? 50);
const kToolSeconds = Number(process.env.KORRIN_BENCH_TOOL_SECONDS ?? 15);
const kSamples = 20;
// A command that has not answered by then counts as starved and ends the run.
const kGiveUpMs = 600_000;

const program = programCopy('bench-commands');
mkdirSync(join(program.folder, 'runs'));
program.script('bin/skinrunner', [
  ': > "$(dirname "$0")/../runs/$$"',
  `sleep ${kToolSeconds}`,
  'echo ended',
]);

const app = await launch({ binary: program.binary });
await app.driver.command('POST', '/timeouts', { script: kGiveUpMs, pageLoad: 5000, implicit: 0 });
await app.untilLoaded();

// Each command's answer times (ms), timed in the page around the call, one call at a time.
function sample() {
  return app.shell(async (K, samples) => {
    const times = { get_themes: [], update_title: [] };
    for (let i = 0; i < samples; i += 1) {
      let t = performance.now();
      await K.invoke('get_themes');
      times.get_themes.push(performance.now() - t);
      t = performance.now();
      await K.invoke('update_title', { title: `sample ${i}` });
      times.update_title.push(performance.now() - t);
    }
    return times;
  }, kSamples);
}

function figures(times) {
  const sorted = [...times].sort((a, b) => a - b);
  return { median: sorted[Math.floor(sorted.length / 2)], worst: sorted[sorted.length - 1] };
}

const idle = await sample();
await app.shell(async (K, runs) => {
  window.__benchRuns = { done: 0 };
  await K.window.getCurrent().listen('theme-done', () => { window.__benchRuns.done += 1; });
  for (let i = 0; i < runs; i += 1) {
    K.invoke('packer', {
      args: {
        theme: 'bench', packages: '', host: '', user: '', password: '', rimwell: '', ifs: '',
        zip: false, clean: false, export: false, build: false, update: false,
      },
    });
  }
}, kRuns);
// As a user would: the runs have been asked for a second before.
await new Promise((resolve) => setTimeout(resolve, 1000));
const started = readdirSync(join(program.folder, 'runs')).length;
const busy = await sample();
await app.until(() => app.page((runs) => window.__benchRuns.done === runs, kRuns),
  { timeout: kGiveUpMs, what: 'every run to end' });
await app.stop();
program.remove();

const line = (label, times) => {
  const t = figures(times);
  return `${label.padEnd(32)} median ${t.median.toFixed(1).padStart(9)} ms  worst ${t.worst.toFixed(1).padStart(9)} ms`;
};
console.log(line('get_themes, idle', idle.get_themes));
console.log(line('update_title, idle', idle.update_title));
console.log(line(`get_themes, ${kRuns} runs`, busy.get_themes));
console.log(line(`update_title, ${kRuns} runs`, busy.update_title));
console.log(`(${started} of ${kRuns} tools had started a second after the runs were asked for; each tool takes ${kToolSeconds} s)`);
