// Tool output as real tools print it (CR LF, progress bars, colours, redraws, a long line), on
// standard output and standard error of a Package run and an Exporter run, and a server's 500
// lines: every line reaches the page whole, once and in order.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { launch } from './lib/korrin.mjs';
import { programCopy } from './lib/program.mjs';
import { untilView } from './lib/views.mjs';

const program = programCopy('tool-output');
const servers = join(program.folder, 'servers');
const tree = join(program.folder, 'tree');
let app;

const kHead = 65_536;
const kLongLine = 150_000;

// What each fake tool prints: on standard output, then on standard error.
const kPrints = [
  `printf 'crlf1\\r\\ncrlf2\\r\\ncrlf3\\r\\n'`,
  `printf 'line1\\nline2\\rover\\nline3\\n'`,
  `printf 'first\\n'; i=0; while [ $i -lt 300 ]; do printf '\\r%d%%' $i; i=$((i + 1)); done; printf '\\rprogress done\\n'`,
  `printf '\\033[31mred\\033[0m plain\\n'`,
  `printf 'a\\nb\\n\\033[2A\\033[Jredrawn a\\nredrawn b\\n'`,
  'echo same; sleep 0.2; echo same; sleep 0.2; echo same',
  `head -c ${kLongLine} /dev/zero | tr '\\0' L; printf 'TAIL\\n'`,
  `printf 'e1\\r\\n\\033[33mwarn\\033[0m\\np\\r10%%\\r20%%\\rfinal' >&2`,
];

// The lines a page shows once every event is applied: the long line as its head, the count of the
// characters between and its tail.
const kShown = [
  'crlf1', 'crlf2', 'crlf3', 'line1', 'over2', 'line3', 'first', 'progress done', 'red plain',
  'redrawn a', 'redrawn b', 'same', 'same', 'same',
  { head: 'L'.repeat(kHead), hidden: kLongLine + 4 - 2 * kHead, tail: `${'L'.repeat(kHead - 4)}TAIL` },
  'e1', 'warn', 'final',
];

before(async () => {
  for (const tool of ['kilnery', 'branchmill']) program.script(`bin/${tool}`, kPrints);
  program.script('bin/hostlet', [
    'i=1; while [ $i -le 500 ]; do echo "GET /line/$i 200"; i=$((i + 1)); done',
    'exec sleep 120',
  ]);
  mkdirSync(join(servers, 'web'), { recursive: true });
  mkdirSync(join(tree, 'oriel'), { recursive: true });
  app = await launch({ binary: program.binary });
  await untilView(app, 'exporter');
  await app.untilHandedOver();
});

after(async () => {
  await app?.stop();
  program.remove();
});

// Applies the events' payloads as the log protocol says a page does.
function applied(payloads) {
  const lines = [''];
  for (const { update, message, up = 0, hidden } of payloads) {
    let text = message;
    if (update && hidden !== undefined) {
      const current = lines[lines.length - 1];
      const head = typeof current === 'string' ? current.slice(0, kHead) : current.head;
      const end = text.indexOf('\n');
      const tail = end < 0 ? text : text.slice(0, end);
      lines[lines.length - 1] = { head, hidden, tail };
      text = end < 0 ? '' : text.slice(end);
    } else if (update) {
      lines.splice(Math.max(0, lines.length - 1 - up));
      lines.push('');
    }
    const parts = text.split('\n');
    const last = lines[lines.length - 1];
    if (typeof last === 'string') lines[lines.length - 1] = last + parts[0];
    else last.tail += parts[0];
    for (const part of parts.slice(1)) lines.push(part);
  }
  return lines;
}

// Runs a tool command from the page, collecting its events until `done` arrives.
async function runCollecting(command, args, names, done) {
  await app.shell(async (K, c, a, n) => {
    window.__toolEvents = [];
    const main = K.window.getCurrent();
    for (const name of n) await main.listen(name, (e) => window.__toolEvents.push([e.event, e.payload]));
    K.invoke(c, { args: a });
  }, command, args, names);
  return app.until(() => app.page((d) =>
    window.__toolEvents.some(([name]) => name === d) && window.__toolEvents, done), { what: done });
}

const pageLines = (events, name) => {
  const payloads = events.filter(([n]) => n === name).map(([, p]) => p);
  return applied(payloads).slice(0, -1);
};

test('a Package run: every row on both streams reaches the page whole, once, in order', async () => {
  const events = await runCollecting('package', {
    host: 'h', user: '', password: '', ifs: '/prj/sablon', build: 'all', deploy: 'KELQA',
    bin: 'KELDEV', build_sablon: false, build_oriel: false, package: 'i',
  }, ['kilnery-status', 'kilnery-error', 'kilnery-done'], 'kilnery-done');
  assert.deepEqual(pageLines(events, 'kilnery-status'), kShown);
  assert.ok(events.every(([, p]) => !/[\x00-\x08\x0b-\x1f\x7f]/.test(p.message)), 'no control characters');
  assert.ok(events.every(([, p]) => p.message.length <= 2 * kHead + 8), 'no event beyond a cut line');
  assert.deepEqual(events.at(-1), ['kilnery-done', { update: false, error: false, message: 'Done' }]);
});

test('an Exporter run: standard output as status, standard error as errors, each whole', async () => {
  const events = await runCollecting('exporter', {
    host: '', user: '', password: '', destination: '', branch: '', export: false, create: false,
    dist: false, pack: false, repo: 'oriel', path: tree, ftp: false,
  }, ['exporter-status', 'exporter-error', 'exporter-done'], 'exporter-done');
  const status = events.findIndex(([n]) => n === 'exporter-status');
  const error = events.findIndex(([n]) => n === 'exporter-error');
  assert.ok(status >= 0 && error > status, 'standard output before standard error');
  assert.ok(events.filter(([n]) => n === 'exporter-error').every(([, p]) => p.error));
  assert.deepEqual(pageLines(events, 'exporter-status'), kShown.slice(0, -3));
  assert.deepEqual(pageLines(events, 'exporter-error'), kShown.slice(-3));
  // The view's log: appends show as they are.
  const log = await app.until(() => app.page(() =>
    document.querySelector('.output pre')?.textContent), { what: 'the exporter log' });
  assert.ok(log.includes('crlf1\ncrlf2\ncrlf3\nline1\n'), log.slice(0, 200));
  assert.ok(log.includes('red plain\n'));
  assert.ok(log.includes('same\nsame\nsame\n'));
});

test('a server printing 500 numbered lines: each shows whole, once, in order', async () => {
  const label = await app.startServer(servers, { config: 'lines' });
  const want = Array.from({ length: 500 }, (_, i) => `GET /line/${i + 1} 200`);
  const logOf = () => app.inWindow(label, () => document.getElementById('server-log').textContent);
  const shown = await app.until(async () => {
    const lines = (await logOf())?.split('\n').filter((l) => l !== '');
    return lines?.length >= 500 && lines;
  }, { what: 'the 500 lines' });
  assert.deepEqual(shown, want);
});
