// Local servers: each start opens a log window of its own, and closing that window ends its tool.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, readdirSync, readlinkSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch } from './lib/korrin.mjs';
import { processTree } from './lib/processes.mjs';
import { programCopy } from './lib/program.mjs';

// The program copied into a folder of its own, beside a fake `hostlet` in its `bin`.
const program = programCopy('server');
const servers = join(program.folder, 'servers');
let app;

before(async () => {
  // Config "quick" prints and ends by itself; "forking" and "forking-quick" start a child that
  // holds the output open, the latter then ending by itself; "flood" starts a child that leaves
  // its group and session to print a numbered line every 50 ms (and would outlive a closed
  // pipe), then writes to standard error without pause; "lines" prints 500 lines, the first of
  // 1,023 characters and the others of 63 (so that no chunk of the relay cuts a line), and keeps
  // serving; any other keeps serving until killed. A child tells its id as /proc shows it: $$ and
  // $! are ids in its keeper's namespace.
  program.script('bin/hostlet', [
    'if [ "$4" = lines ]; then',
    `  awk 'BEGIN { for (i = 1; i <= 500; i++) { s = "line " i " "; while (length(s) < (i == 1 ? 1023 : 63)) s = s "."; print s } }'`,
    '  exec sleep 120',
    'fi',
    'if [ "$4" = flood ]; then',
    `  setsid sh -c 'trap "" PIPE; read -r p r </proc/self/stat; echo "child $p"; i=0; while :; do i=$((i+1)); echo "tick $i"; sleep 0.05; done' &`,
    '  while :; do echo flood; done >&2',
    'fi',
    'case "$4" in forking*)',
    `  sh -c 'read -r p r </proc/self/stat; echo "child $p"; exec sleep 120' &`,
    '  [ "$4" = forking-quick ] && exit 0',
    '  exec sleep 120',
    'esac',
    'echo "serving $4"',
    'echo "warming up" >&2',
    '[ "$4" = quick ] && exit 0',
    'exec sleep 120',
  ]);
  mkdirSync(join(servers, 'web'), { recursive: true });
  app = await launch({ binary: program.binary });
});

after(async () => {
  await app?.stop();
  program.remove();
});

const serverLabels = (K) => K.window.getAll().map((w) => w.label).filter((l) => l.startsWith('server-')).sort();

const start = (config) => app.shell((K, path, c) => K.invoke('run_server', {
  args: { path, server: 'web', config: c, port: 8443, https: true, cache: false },
}), servers, config);

const logOf = (label) => app.inWindow(label, () => document.getElementById('server-log').textContent);

const processOf = (label) => Number(label.slice('server-'.length));

// Whether the process is gone, or has ended and waits only to be reaped.
const ended = (pid) => {
  try {
    return readFileSync(`/proc/${pid}/stat`, 'utf8').replace(/^.*\) /s, '').startsWith('Z');
  } catch {
    return true;
  }
};

test('two starts open two log windows, each with its label and title', async () => {
  assert.equal(await start('dev'), null);
  assert.equal(await start('dev'), null);
  const labels = await app.until(async () => {
    const found = await app.shell(serverLabels);
    return found.length === 2 && found;
  }, { what: 'two server windows' });
  assert.notEqual(labels[0], labels[1]);
  for (const label of labels) {
    assert.match(label, /^server-\d+$/);
    assert.ok(existsSync(`/proc/${processOf(label)}`), `${label} runs`);
    const [title, size] = await app.shell(async (K, l) => {
      const w = K.window.getByLabel(l);
      return [await w.title(), await w.innerSize()];
    }, label);
    assert.equal(title, 'Server: web-dev at: https://localhost: 8443');
    assert.deepEqual(size, { width: 1024, height: 800 });
    // The tool's standard output reaches the log page of its own window.
    await app.until(async () => (await logOf(label)) === 'serving dev\n', { what: `the log of ${label}` });
  }
  for (const label of labels) await app.painted(label);
  app.saveDisplay('server-windows');

  for (const label of labels) {
    await app.shell((K, l) => K.window.getByLabel(l).close(), label);
    await app.until(() => !existsSync(`/proc/${processOf(label)}`), { what: `${label} to end` });
  }
  assert.deepEqual(await app.shell(serverLabels), []);
});

test('closing the window of a tool that ended by itself changes nothing', async () => {
  await start('quick');
  const [label] = await app.until(async () => {
    const found = await app.shell(serverLabels);
    return found.length === 1 && found;
  }, { what: 'the server window' });
  await app.until(() => ended(processOf(label)), { what: 'the quick tool to end' });
  // Standard output first, then standard error, which the log shows alone.
  await app.until(async () => (await logOf(label)) === 'warming up\n', { what: 'the error in the log' });
  await app.shell((K, l) => K.window.getByLabel(l).close(), label);
  await app.until(async () => (await app.shell(serverLabels)).length === 0, { what: 'the window to close' });
  assert.equal(await app.shell((K) => K.window.getCurrent().label), 'main');
});

// The pipes a process holds, by their inode.
const pipesOf = (pid) => {
  const pipes = new Set();
  for (const fd of readdirSync(`/proc/${pid}/fd`)) {
    try {
      const target = readlinkSync(`/proc/${pid}/fd/${fd}`);
      if (target.startsWith('pipe:')) pipes.add(target);
    } catch {
      // closed meanwhile
    }
  }
  return pipes;
};

test('closing the window ends a child the server left holding its output, and the relay ends', async () => {
  const outputPipe = (pid) => readlinkSync(`/proc/${pid}/fd/1`);
  for (const config of ['forking', 'forking-quick']) {
    await start(config);
    const [label] = await app.until(async () => {
      const found = await app.shell(serverLabels);
      return found.length === 1 && found;
    }, { what: `the ${config} server window` });
    const leader = processOf(label);
    const korrin = korrinPid();
    const log = await app.until(async () => {
      const text = await logOf(label);
      return text?.startsWith('child ') && text;
    }, { what: 'the child' });
    const child = Number(log.slice('child '.length));
    const pipe = outputPipe(child);
    assert.ok(pipesOf(korrin).has(pipe), `${config}: the relay reads the child's output`);

    await app.shell((K, l) => K.window.getByLabel(l).close(), label);
    await app.until(() => ended(child) && ended(leader), { what: `${config}: the server and its child to end` });
    // The relay has let go of the pipe: the server's thread has ended.
    await app.until(() => !pipesOf(korrin).has(pipe), { what: `${config}: the relay to end` });
    await app.until(async () => (await app.shell(serverLabels)).length === 0, { what: 'the window to close' });
  }
});

// The program itself: the child of WebKitWebDriver that runs its binary.
const korrinPid = () => {
  const driver = app.driver.child.pid;
  for (const task of readdirSync(`/proc/${driver}/task`)) {
    for (const child of readFileSync(`/proc/${driver}/task/${task}/children`, 'utf8').split(/\s+/).filter(Boolean)) {
      try {
        if (readlinkSync(`/proc/${child}/exe`) === program.binary) return Number(child);
      } catch {
        // ended meanwhile
      }
    }
  }
  throw new Error('the program is not running');
};

const threadCount = (pid) => readdirSync(`/proc/${pid}/task`).length;

// The files the process holds that have no name left in the temporary folder, as held output
// spilled to disk has.
const spillFiles = (pid) => readdirSync(`/proc/${pid}/fd`).filter((fd) => {
  try {
    const target = readlinkSync(`/proc/${pid}/fd/${fd}`);
    return target.startsWith(tmpdir()) && target.endsWith(' (deleted)');
  } catch {
    return false;
  }
});

test('closing a flooding server ends its tree and its relay at once: no event after, threads and disk given back', async () => {
  const korrin = korrinPid();
  const threadsBefore = threadCount(korrin);
  const spillsBefore = spillFiles(korrin).length;
  await app.shell(async (K) => {
    window.serverEvents = 0;
    window.markers = 0;
    for (const name of ['server-status', 'server-error']) await K.event.listen(name, () => { window.serverEvents += 1; });
    await K.event.listen('flood-marker', () => { window.markers += 1; });
  });

  const label = await app.startServer(servers, { config: 'flood' });
  const leader = processOf(label);
  const log = await app.until(async () => /child (\d+)\n.*tick/s.exec((await logOf(label)) ?? ''), { what: 'the child to tick' });
  const child = Number(log[1]);
  assert.equal(readFileSync(`/proc/${child}/stat`, 'utf8').replace(/^.*\) /s, '').split(' ')[3], String(child),
    'the child leads a session of its own');
  await app.until(() => spillFiles(korrin).length > spillsBefore, { what: 'standard error to be held on disk' });
  await app.until(() => app.page(() => window.serverEvents > 0), { what: 'the ticks on the main page' });
  const tree = processTree(leader);
  assert.ok(tree.includes(child));

  const atClose = await app.shell(async (K, l) => {
    await K.window.getByLabel(l).close();
    return window.serverEvents;
  }, label);
  await app.until(() => tree.every(ended), { what: 'every process of the server to end' });
  await app.until(() => spillFiles(korrin).length === spillsBefore, { what: 'the spill file to be let go' });
  await app.until(() => threadCount(korrin) <= threadsBefore, { what: 'the server\'s thread to end' });
  // Events arrive in the order they are sent: once this one is back, anything the relay sent
  // before the spill was let go has arrived too.
  await app.shell((K) => K.event.emit('flood-marker'));
  await app.until(() => app.page(() => window.markers === 1), { what: 'the marker' });
  assert.equal(await app.page(() => window.serverEvents), atClose, 'no event after the close');
});

// The 500 lines of the "lines" server.
const numberedLines = Array.from({ length: 500 }, (_, i) => `line ${i + 1} `.padEnd(i === 0 ? 1023 : 63, '.'));

const kKeys = { control: '\uE009', home: '\uE011', end: '\uE010', pageUp: '\uE00E', pageDown: '\uE00F' };

// Saves the display with the server window in front.
const saveServerWindow = async (label, name) => {
  await app.shell((K, l) => K.window.getByLabel(l).setFocus(), label);
  await app.painted(label);
  app.saveDisplay(name);
};

const press = (label, ...keys) => app.actionsInWindow(label, [{ type: 'key', id: 'keyboard', actions: [
  ...keys.map((value) => ({ type: 'keyDown', value })), ...keys.reverse().map((value) => ({ type: 'keyUp', value }))] }]);

test('the server log holds the focus, scrolls by keys, keeps its width and copies whole', async () => {
  const label = await app.startServer(servers, { config: 'lines' });
  await app.until(async () => (await logOf(label))?.split('\n').length === 501, { what: 'the 500 lines' });
  const log = (fn, ...args) => app.inWindow(label, fn, ...args);

  // The log has the focus from the start, and its ring while the window is the active one.
  assert.equal(await log(() => document.activeElement === document.getElementById('server-log')), true);
  await app.shell((K, l) => K.window.getByLabel(l).setFocus(), label);
  await app.until(async () => {
    const ring = await log(() => {
      const style = getComputedStyle(document.getElementById('server-log'));
      return [style.outlineStyle, style.outlineWidth, style.outlineColor];
    });
    return JSON.stringify(ring) === JSON.stringify(['solid', '2px', 'rgb(37, 99, 235)']);
  }, { what: 'the focus ring of the log' });
  await saveServerWindow(label, 'server-log-focused');

  // It follows the end; the keys scroll it.
  const scroll = () => log(() => {
    const element = document.getElementById('server-log');
    return { top: element.scrollTop, bottom: element.scrollHeight - element.clientHeight };
  });
  const atEnd = await app.until(async () => {
    const s = await scroll();
    return s.bottom > 0 && s.top === s.bottom && s;
  }, { what: 'the log at its end' });
  for (const [key, where, what] of [
    [kKeys.pageUp, (s) => s.top > 0 && s.top < atEnd.bottom, 'PageUp'],
    [kKeys.home, (s) => s.top === 0, 'Home'],
    [kKeys.pageDown, (s) => s.top > 0 && s.top < atEnd.bottom, 'PageDown'],
    [kKeys.end, (s) => s.top === atEnd.bottom, 'End'],
  ]) {
    await press(label, key);
    await app.until(async () => where(await scroll()), { what: `${what} to scroll the log` });
  }

  const emit = (message) => app.shell((K, l, m) => K.window.getByLabel(l).emit('server-status',
    { update: false, error: false, message: m }), label, message);

  // Ctrl+A selects every line, and the selection survives more output: a burst whose first line is
  // wider than any before, and which the page does not draw as the log follows the end.
  await press(label, kKeys.control, 'a');
  const selected = () => log(() => getSelection().toString());
  const numbered = `${numberedLines.join('\n')}\n`;
  assert.equal(await selected(), numbered);
  await saveServerWindow(label, 'server-log-selected');
  const wide = 'wide '.padEnd(2000, 'w');
  await emit(`${wide}\n${Array.from({ length: 300 }, (_, i) => `burst ${i}`).join('\n')}\n`);
  await app.until(async () => (await logOf(label)).endsWith('\nburst 299\n'), { what: 'the burst' });
  assert.equal(await selected(), numbered);

  // The sideways scroll width is that of the widest line wherever the log is scrolled, and that
  // line is drawn whole.
  const widthAt = async (top) => {
    await log((t) => {
      document.getElementById('server-log').scrollTop = t;
    }, top);
    await app.painted(label);
    return log(() => document.getElementById('server-log').scrollWidth);
  };
  const widths = [];
  for (const top of [1e9, 0, 1e9, 500 * 24]) widths.push(await widthAt(top));
  // The log stays within its window and scrolls sideways to the end of the line.
  assert.deepEqual(await log(() => {
    const element = document.getElementById('server-log');
    element.scrollLeft = 1e9;
    return [element.clientWidth < 1024, element.scrollLeft === element.scrollWidth - element.clientWidth];
  }), [true, true]);
  assert.ok(widths.every((w) => w === widths[0]), `scroll widths ${widths}`);
  // The drawn width of the line that starts with `start`, once its block is in view and drawn.
  const widthOfLine = async (start) => {
    const line = (s, measure) => {
      const walker = document.createTreeWalker(document.getElementById('server-log'), NodeFilter.SHOW_TEXT);
      let text = walker.nextNode();
      let start = -1;
      for (; text; text = walker.nextNode()) {
        start = text.data.startsWith(s) ? 0 : text.data.indexOf(`\n${s}`) + 1;
        if (start > 0 || text.data.startsWith(s)) break;
      }
      const end = text.data.indexOf('\n', start);
      const range = document.createRange();
      range.setStart(text, start);
      range.setEnd(text, end < 0 ? text.length : end);
      if (!measure) return text.parentNode.scrollIntoView();
      return range.getBoundingClientRect().width;
    };
    await log(line, start, false);
    await app.painted(label);
    return log(line, start, true);
  };
  const wideLineWidth = await widthOfLine('wide ');
  assert.ok(wideLineWidth > 2000 && widths[0] >= wideLineWidth, `${wideLineWidth} px within ${widths[0]} px`);

  // A line whose width is not counted (not ASCII) arrives while an error is shown in place of the
  // lines, and a further error follows: once the lines are back, the log keeps that line's width
  // wherever it is scrolled.
  const events = (list) => app.shell((K, l, all) => {
    for (const [name, message] of all) K.window.getByLabel(l).emit(name, { update: false, error: name === 'server-error', message });
  }, label, list);
  const accented = 'é'.repeat(3000);
  await events([['server-error', 'first'], ['server-status', `${accented}\n`], ['server-error', 'second']]);
  await app.until(async () => (await logOf(label)) === 'second', { what: 'the second error' });
  await events([['server-error', 'third']]);
  await app.until(async () => (await logOf(label)) === 'third', { what: 'the third error' });
  await events([['server-status', `${Array.from({ length: 300 }, (_, i) => `after ${i}`).join('\n')}\n`]]);
  await app.until(async () => (await logOf(label))?.endsWith('\nafter 299\n'), { what: 'the lines after the errors' });
  // Drawn with the lines back, the line's block keeps its width from the next batch on.
  await app.painted(label);
  await emit('settled\n');
  await app.until(async () => (await logOf(label))?.endsWith('\nsettled\n'), { what: 'the batch after' });
  const accentedWidths = [];
  for (const top of [1e9, 0]) accentedWidths.push(await widthAt(top));
  const accentedWidth = await widthOfLine('éé');
  assert.ok(accentedWidths.every((w) => w >= accentedWidth && w > widths[0]),
    `scroll widths ${accentedWidths} with a line of ${accentedWidth} px`);

  // A line of any length is shown by its two ends and a notice between them, which a copy of the
  // line leaves out.
  const long = 'a'.repeat(100_000) + 'b'.repeat(100_000) + 'c'.repeat(100_000);
  await emit(`${long}\n`);
  const last = await app.until(async () => {
    const text = await logOf(label);
    return text.endsWith('c\n') && text.slice(text.lastIndexOf('\n', text.length - 2) + 1);
  }, { what: 'the long line' });
  assert.equal(last, `${'a'.repeat(65_536)}${'c'.repeat(65_536)}\n`);
  const notice = await log(() => {
    const element = document.getElementById('server-log');
    const cut = document.querySelector('#server-log .log-cut');
    const place = cut.getBoundingClientRect();
    element.scrollLeft += place.left - element.getBoundingClientRect().left - 100;
    return [cut.dataset.notice, cut.textContent, cut.getBoundingClientRect().width > 200 ? 'drawn' : 'not drawn'];
  });
  assert.deepEqual(notice, ['… 168,928 characters of this line not shown', '', 'drawn']);
  await saveServerWindow(label, 'server-log-long-line');
  // Selected from the last "a" to the first "c" over the notice, with the pointer as a user drags.
  const points = await log(() => {
    const cut = document.querySelector('#server-log .log-cut');
    const head = cut.previousSibling;
    const range = document.createRange();
    range.setStart(head, head.length - 3);
    range.setEnd(head, head.length - 2);
    const from = range.getBoundingClientRect();
    range.setStart(cut.nextSibling, 2);
    range.setEnd(cut.nextSibling, 3);
    const to = range.getBoundingClientRect();
    const y = Math.round(from.top + from.height / 2);
    return { x0: Math.round(from.left + 1), x1: Math.round(to.left + 1), y };
  });
  await app.actionsInWindow(label, [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: [
    { type: 'pointerMove', x: points.x0, y: points.y, origin: 'viewport' },
    { type: 'pointerDown', button: 0 },
    { type: 'pointerMove', x: points.x1, y: points.y, origin: 'viewport', duration: 100 },
    { type: 'pointerUp', button: 0 },
  ] }]);
  assert.equal(await selected(), 'aaacc');

  await app.shell((K, l) => K.window.getByLabel(l).close(), label);
  await app.until(async () => (await app.shell(serverLabels)).length === 0, { what: 'the window to close' });
});
