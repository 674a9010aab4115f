// Measures our level 1 (through css_bench) and lightningcss, esbuild and clean-css level 1
// (in-process) on the same sheets and prints one table: output bytes, ratio to input, MB/s
// (median of several runs). Usage: node compare.mjs <css_bench> <runs> <sheet>...
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { basename } from 'node:path';
import { transform as lightning } from 'lightningcss';
import { transformSync as esbuild } from 'esbuild';
import CleanCSS from 'clean-css';

const [bench, runsText, ...sheets] = process.argv.slice(2);
const runs = Number(runsText);
const clean = new CleanCSS({ level: 1 });

const peers = {
  lightningcss: (text) =>
    lightning({ filename: 'a.css', code: Buffer.from(text), minify: true, errorRecovery: true }).code.length,
  esbuild: (text) => Buffer.byteLength(esbuild(text, { loader: 'css', minify: true }).code),
  'clean-css 1': (text) => Buffer.byteLength(clean.minify(text).styles),
};

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

const results = {};  // tool -> [{file, in, out, seconds}]
results['korrin 1'] = execFileSync(bench, ['--runs', String(runs), ...sheets])
  .toString().trim().split('\n').map((line) => JSON.parse(line));
for (const [name, run] of Object.entries(peers)) {
  results[name] = sheets.map((file) => {
    const text = readFileSync(file, 'utf8');
    const times = [];
    let out = 0;
    for (let i = 0; i < runs; i++) {
      const start = process.hrtime.bigint();
      out = run(text);
      times.push(Number(process.hrtime.bigint() - start) / 1e9);
    }
    return { file, in: Buffer.byteLength(text), out, seconds: median(times) };
  });
}

const tools = Object.keys(results);
const pad = (s, n) => String(s).padStart(n);
console.log(`${'sheet'.padEnd(28)}${pad('input', 9)}` + tools.map((t) => pad(t, 22)).join(''));
for (let i = 0; i < sheets.length; i++) {
  const input = results[tools[0]][i].in;
  const name = sheets[i].split('node_modules/')[1] ?? basename(sheets[i]);
  const cells = tools.map((t) => {
    const r = results[t][i];
    return pad(`${(r.out / input).toFixed(3)} ${(input / r.seconds / 1e6).toFixed(0)}MB/s`, 22);
  });
  console.log(`${name.slice(0, 27).padEnd(28)}${pad(input, 9)}${cells.join('')}`);
}
const total = (t, key) => results[t].reduce((sum, r) => sum + r[key], 0);
console.log('');
console.log(`${'tool'.padEnd(14)}${pad('output', 10)}${pad('ratio', 8)}${pad('MB/s', 8)}`);
for (const t of tools) {
  const input = total(t, 'in');
  console.log(`${t.padEnd(14)}${pad(total(t, 'out'), 10)}${pad((total(t, 'out') / input).toFixed(3), 8)}` +
    `${pad((input / total(t, 'seconds') / 1e6).toFixed(1), 8)}`);
}
const ours = results['korrin 1'];
const larger = ours.filter((r, i) => r.out >= results['clean-css 1'][i].out)
  .map((r) => r.file.split('node_modules/')[1] ?? basename(r.file));
console.log(`\nsheets where ours is not smaller than clean-css level 1: ${larger.length ? larger.join(', ') : 'none'}`);
