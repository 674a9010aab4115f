// One program, several trials: click Host, 64 keys, click User, 20 keys, all through xdotool on
// the program's own display. The page notes the time of every change of the two fields; the
// fields have settled at the last change, measured from the moment xdotool sent the last key.
import { spawnSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { launch } from '../../tests/e2e/lib/korrin.mjs';
import { untilView } from '../../tests/e2e/lib/views.mjs';
import { sleep } from '../../tests/e2e/lib/webdriver.mjs';

const kTrials = Number(process.env.KORRIN_BENCH_TRIALS ?? 3);
const kGap = 15; // ms between keys
const kFirst = 'The quick brown fox jumps over the lazy dog and 0123456789 endsA';
const kSecond = 'jumps over lazy dogZ';
const kQuiet = 10000; // no change for this long: the fields have settled

function xdotool(app, args) {
  const result = spawnSync('xdotool', args, { env: { ...process.env, DISPLAY: app.display }, encoding: 'utf8' });
  if (result.status !== 0) throw new Error(`xdotool ${args.join(' ')}: ${result.stderr}`);
  return result.stdout.trim();
}

// Processor time (in 10 ms ticks) of each thread of the program and its WebKit processes, by
// process and thread name, from /proc: where the time of a key goes outside the page's scripts.
function processorTicks(rootPid) {
  const children = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      children.set(parent, [...(children.get(parent) ?? []), Number(name)]);
    } catch { /* ended meanwhile */ }
  }
  const ticks = {};
  for (const pending = [rootPid]; pending.length > 0;) {
    const pid = pending.pop();
    pending.push(...(children.get(pid) ?? []));
    try {
      const program = readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
      for (const task of readdirSync(`/proc/${pid}/task`)) {
        const stat = readFileSync(`/proc/${pid}/task/${task}/stat`, 'utf8');
        const thread = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
        const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
        const key = `${program}/${thread}`;
        ticks[key] = (ticks[key] ?? 0) + Number(fields[11]) + Number(fields[12]);
      }
    } catch { /* ended meanwhile */ }
  }
  return ticks;
}

const centre = (app, name) => app.page((n) => {
  const r = document.querySelector(`input[name=${n}]`).getBoundingClientRect();
  return [Math.round(r.x + r.width / 2), Math.round(r.y + r.height / 2)];
}, name);

async function trial(app, window) {
  const [host, user] = [await centre(app, 'host'), await centre(app, 'user')];
  // Empty fields, and a record of every change the page sees from here on.
  for (const field of [host, user]) {
    xdotool(app, ['mousemove', '--window', window, ...field.map(String), 'click', '1',
      'key', 'ctrl+a', 'BackSpace']);
  }
  const values = () => app.page(() => ['host', 'user'].map((n) => document.querySelector(`input[name=${n}]`).value));
  await app.until(async () => (await values()).join('') === '', { what: 'empty fields' })
    .catch(async (e) => { console.log(await values()); throw e; });
  await app.page(() => {
    window.__changes = [];
    window.__keys = [];
    if (window.__watching) return;
    window.__watching = true;
    document.addEventListener('input', () => {
      window.__changes.push(Date.now());
      const key = window.__keys.at(-1);
      if (key && !key.input) key.input = performance.now();
    }, true);
    // Per key, in the page's clock: arrival of the keydown, the input event, the end of its
    // handling (this listener runs after React's, which render at the end of their own), and the
    // next frame.
    document.addEventListener('keydown', (e) => {
      if (e.key.length !== 1) return;
      const key = { down: performance.now(), input: 0, handled: 0, frame: 0 };
      window.__keys.push(key);
      requestAnimationFrame(() => { key.frame = performance.now(); });
    }, true);
    window.addEventListener('input', () => {
      const key = window.__keys.at(-1);
      if (key && !key.handled) key.handled = performance.now();
    });
  });
  // `type` takes every argument after it as text: one xdotool for each step.
  xdotool(app, ['mousemove', '--window', window, ...host.map(String), 'click', '1']);
  xdotool(app, ['type', '--delay', String(kGap), kFirst]);
  xdotool(app, ['mousemove', '--window', window, ...user.map(String), 'click', '1']);
  xdotool(app, ['type', '--delay', String(kGap), kSecond]);
  const sent = Date.now();
  const expected = kFirst.length + kSecond.length;
  // Until every key has changed a field, or nothing has changed for a while.
  for (;;) {
    const [count, last] = await app.page(() => [window.__changes.length, window.__changes.at(-1) ?? 0]);
    if (count >= expected || Date.now() - Math.max(last, sent) > kQuiet) break;
    await sleep(50);
  }
  const [hostText, userText, last] = await app.page(() => [
    document.querySelector('input[name=host]').value, document.querySelector('input[name=user]').value,
    window.__changes.at(-1) ?? 0]);
  const keys = await app.page(() => window.__keys);
  return {
    keys,
    whole: hostText === kFirst && userText === kSecond,
    hostKept: hostText === kFirst ? kFirst.length : [...kFirst].findIndex((c, i) => hostText[i] !== c),
    host: hostText,
    user: userText,
    settledMs: last - sent,
  };
}

const app = await launch();
try {
  await untilView(app, 'exporter');
  await app.untilHandedOver();
  const window = xdotool(app, ['search', '--onlyvisible', '--class', 'korrin']).split('\n')[0];
  // Every key through the display: the program counts the presses it passes to the page.
  xdotool(app, ['key', '--window', window, 'alt+b']);
  await untilView(app, 'builder');
  console.log(`typing (${process.env.KORRIN_BENCH_LOAD}): ${kFirst.length} keys, a click, ${kSecond.length} keys, ${kGap} ms apart`);
  const settled = [];
  const gaps = [];
  const handling = [];
  const inputHandling = [];
  const ticks = {};
  const frames = [];
  let whole = 0;
  for (let i = 0; i < kTrials; i += 1) {
    const before = processorTicks(app.driver.child.pid);
    const r = await trial(app, window);
    for (const [key, value] of Object.entries(processorTicks(app.driver.child.pid))) {
      ticks[key] = (ticks[key] ?? 0) + value - (before[key] ?? 0);
    }
    settled.push(r.settledMs);
    r.keys.forEach((k, j) => {
      if (j > 0) gaps.push(k.down - r.keys[j - 1].down);
      if (k.handled) handling.push(k.handled - k.down);
      if (k.frame) frames.push(k.frame - k.down);
      if (k.handled && k.input) inputHandling.push(k.handled - k.input);
    });
    if (r.whole) whole += 1;
    console.log(`  trial ${i + 1}: ${r.whole ? 'every key in its field' : `WRONG: Host ${JSON.stringify(r.host)} (first ${r.hostKept} kept), User ${JSON.stringify(r.user)}`}; settled ${r.settledMs} ms after the last key`);
  }
  console.log(`  ${whole}/${kTrials} trials whole; settled after the last key: worst ${Math.max(...settled)} ms`);
  const spread = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    const at = (q) => (sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] ?? 0).toFixed(1);
    return `median ${at(0.5)}, p90 ${at(0.9)}, max ${at(1)} ms`;
  };
  console.log(`  per key in the page: between keydowns ${spread(gaps)}`);
  console.log(`  keydown to input handled (React included) ${spread(handling)}`);
  console.log(`  of which the input event's handlers (React's render and commit) ${spread(inputHandling)}`);
  console.log(`  keydown to next frame ${spread(frames)}`);
  const keys = kTrials * (kFirst.length + kSecond.length);
  const busiest = Object.entries(ticks).filter(([, t]) => t > 0).sort((a, b) => b[1] - a[1]).slice(0, 6);
  console.log(`  processor time per key typed (clicks and clearing included): ${busiest.map(([name, t]) => `${name} ${((t * 10) / keys).toFixed(1)} ms`).join(', ')}`);
} finally {
  await app.stop();
}
