// A view's log in real use: a line of 16 MiB on standard error while the page goes on answering, a
// dragged selection kept while the tool prints, and the log box reached by Tab and scrolled by keys.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { formOf } from './lib/form.mjs';
import { launch } from './lib/korrin.mjs';
import { programCopy } from './lib/program.mjs';
import { untilView } from './lib/views.mjs';

const program = programCopy('tool-log');
const tree = join(program.folder, 'tree');
const at = (name) => join(program.folder, name);
const kLineBytes = 16 * 1024 * 1024;
const kShownEnd = 65_536;
let app;
let form;

// branchmill does what the file `mode` says; while `hold` exists it does not end, and meanwhile
// prints each `more` file it finds.
function makeProgram() {
  program.script('bin/branchmill', [
    'here="$(dirname "$0")/.."',
    'echo start',
    'case "$(cat "$here/mode")" in',
    `long) exec >/dev/null; head -c ${kLineBytes} /dev/zero | tr '\\0' x >&2 ;;`,
    'lines) echo alpha; echo bravo ;;',
    `cut) exec >/dev/null; { head -c 100000 /dev/zero | tr '\\0' a; head -c 100000 /dev/zero | tr '\\0' c; echo; } >&2 ;;`,
    'many) i=0; while [ $i -lt 400 ]; do echo "line $i"; i=$((i + 1)); done ;;',
    'esac',
    'while [ -e "$here/hold" ]; do',
    '  if [ -e "$here/more" ]; then cat "$here/more"; rm "$here/more"; fi',
    '  sleep 0.05',
    'done',
  ]);
  mkdirSync(join(tree, 'oriel', '.git'), { recursive: true });
}

async function startRun(mode, { hold }) {
  writeFileSync(at('mode'), mode);
  if (hold) writeFileSync(at('hold'), '');
  await form.pressOk();
}

function printMore(text) {
  writeFileSync(at('more.new'), text);
  renameSync(at('more.new'), at('more'));
}

async function endRun(what) {
  rmSync(at('hold'), { force: true });
  return form.runEnded(what);
}

before(async () => {
  makeProgram();
  app = await launch({ binary: program.binary, env: { ORPATH: join(tree, 'oriel') } });
  form = formOf(app);
  await untilView(app, 'exporter');
  await app.untilHandedOver();
  await form.untilField('oriel');
  await form.setText('Host:', 'ibmi');
  await form.setText('User:', 'dev');
  await form.setText('Password:', 'secret');
  await form.setText('Destination:', '/www');
});

after(async () => {
  await app?.stop();
  program.remove();
});

// The count of characters the long line does not show, or 0 while none is hidden.
const hiddenCount = () => app.page(() => {
  const cut = document.querySelector('.output pre .log-cut');
  return cut ? Number((cut.dataset.notice ?? '').replace(/\D/g, '')) : 0;
});

test('a 16 MiB line on standard error: the page answers while it arrives, and the log shows its ends', async () => {
  await startRun('long', { hold: true });
  const want = kLineBytes - 2 * kShownEnd;
  const seen = new Set();
  await app.until(async () => {
    const hidden = await hiddenCount();
    seen.add(hidden);
    return hidden === want;
  }, { what: 'the whole line to arrive', interval: 20 });
  // Asked again and again while the line arrived, the page answered with the count growing.
  assert.ok(seen.size >= 4, `the page answered only with ${[...seen]}`);
  assert.equal((await form.button('Ok')).disabled, true, 'the run goes on');
  const shown = await app.page(() => {
    const long = document.querySelector('.output pre .log-long');
    const cut = long.querySelector('.log-cut');
    const style = getComputedStyle(cut, '::before');
    return {
      head: long.firstChild.data, notice: cut.dataset.notice, text: cut.textContent, tail: long.lastChild.data,
      italic: style.fontStyle, color: style.color,
    };
  });
  assert.equal(shown.head, 'x'.repeat(kShownEnd));
  // The notice is drawn, not part of the log's text.
  assert.equal(shown.notice, '… 16,646,144 characters of this line not shown');
  assert.equal(shown.text, '');
  assert.equal(shown.tail, 'x'.repeat(kShownEnd));
  assert.equal(shown.italic, 'italic');
  assert.equal(shown.color, 'rgb(87, 83, 78)');
  await app.page(() => document.querySelector('.output pre .log-cut').scrollIntoView({ block: 'center' }));
  app.saveDisplay('tool-log-long-line');
  const text = await endRun('the run with a long line');
  assert.ok(text.startsWith('start\nxxx'));
  // The stream's end ends the line: "Done" comes on a line of its own and the cut stays as it was.
  assert.equal(await hiddenCount(), 16_646_144);
  assert.ok(text.endsWith(`start\n${'x'.repeat(2 * kShownEnd)}\nDone`));
});

test('a selection dragged over the log is kept while the tool prints more', async () => {
  await startRun('lines', { hold: true });
  await app.until(async () => (await form.log()).includes('bravo\n'), { what: 'the first lines' });
  // From the start of "alpha" to the end of "bravo", with the pointer, as a user drags.
  const points = await app.page(() => {
    const pre = document.querySelector('.output pre');
    const walker = document.createTreeWalker(pre, NodeFilter.SHOW_TEXT);
    const range = document.createRange();
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const alpha = node.data.indexOf('alpha');
      if (alpha >= 0) range.setStart(node, alpha);
      const bravo = node.data.indexOf('bravo');
      if (bravo >= 0) range.setEnd(node, bravo + 'bravo'.length);
    }
    const rects = range.getClientRects();
    const first = rects[0];
    const last = rects[rects.length - 1];
    return { x0: Math.ceil(first.left) + 1, y0: Math.round(first.top + first.height / 2),
      x1: Math.floor(last.right) - 1, y1: Math.round(last.top + last.height / 2) };
  });
  const mouse = { type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' } };
  await app.actions([{ ...mouse, actions: [
    { type: 'pointerMove', origin: 'viewport', x: points.x0, y: points.y0, duration: 0 },
    { type: 'pointerDown', button: 0 },
    { type: 'pointerMove', origin: 'viewport', x: points.x1, y: points.y1, duration: 100 },
    { type: 'pointerUp', button: 0 }] }]);
  const selection = () => app.page(() => getSelection().toString());
  const selected = await selection();
  assert.ok(selected.includes('lpha\nbrav'), `selected: ${JSON.stringify(selected)}`);
  for (const line of ['charlie\n', 'delta\n', 'echo']) {
    printMore(line);
    // An unfinished line is shown as it is, as the current line.
    await app.until(async () => (await form.log()).endsWith(line), {
      what: `"${line.trim()}" in the log`,
    });
    assert.equal(await selection(), selected, `the selection after "${line.trim()}"`);
  }
  app.saveDisplay('tool-log-selection-kept');
  await endRun('the run with a selection');
  assert.equal(await selection(), selected);
});

test('Ctrl+A selects the focused log only, and a copy of it holds what the tool printed, not the notices', async () => {
  await startRun('cut', { hold: false });
  const text = await form.runEnded('the run with a cut line');
  assert.equal(await hiddenCount(), 68_928);
  assert.equal(text, `start\n${'a'.repeat(kShownEnd)}${'c'.repeat(kShownEnd)}\nDone`);
  const keys = (...values) => app.actions([{ type: 'key', id: 'keyboard', actions: [
    ...values.map((value) => ({ type: 'keyDown', value })), ...values.reverse().map((value) => ({ type: 'keyUp', value }))] }]);
  const kControl = '\uE009';
  const selection = () => app.page(() => getSelection().toString());

  // Outside fields and logs, nothing is selected; in a field, its own text.
  await app.page(() => document.activeElement.blur());
  await keys(kControl, 'a');
  assert.equal(await selection(), '');
  await form.onField('field.focus();', 'Host:');
  await keys(kControl, 'a');
  assert.deepEqual(await form.onField('return [field.selectionStart, field.selectionEnd];', 'Host:'), [0, 'ibmi'.length]);

  await app.page(() => document.querySelector('.output').focus());
  await keys(kControl, 'a');
  assert.equal(await selection(), text);
  // A real copy, pasted into a box of the test's own.
  await keys(kControl, 'c');
  await app.page(() => {
    const box = document.body.appendChild(document.createElement('textarea'));
    box.id = 'e2e-paste';
    box.focus();
  });
  await keys(kControl, 'v');
  const pasted = await app.until(() => app.page(() => document.getElementById('e2e-paste').value), { what: 'the paste' });
  await app.page(() => document.getElementById('e2e-paste').remove());
  assert.equal(pasted, text);
});

test('Tab reaches the log box, which shows the focus ring; PageDown, Home and End scroll it', async () => {
  await startRun('many', { hold: false });
  await form.runEnded('the run of 400 lines');
  await form.onField('field.focus();', 'Destination:');
  const kTab = '\uE004';
  const focused = () => app.page(() => document.activeElement.className);
  for (let presses = 0; (await focused()) !== 'output'; presses++) {
    assert.ok(presses < 20, 'Tab never reached the log box');
    await app.actions([{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value: kTab }, { type: 'keyUp', value: kTab }] }]);
  }
  const ring = await app.page(() => {
    const style = getComputedStyle(document.querySelector('.output'));
    return { outline: `${style.outlineStyle} ${style.outlineWidth} ${style.outlineColor}`, offset: style.outlineOffset };
  });
  assert.deepEqual(ring, { outline: 'solid 2px rgb(37, 99, 235)', offset: '4px' });
  app.saveDisplay('tool-log-focused');
  const scroll = () => app.page(() => {
    const box = document.querySelector('.output');
    return { top: box.scrollTop, bottom: box.scrollHeight - box.clientHeight };
  });
  const press = (key) => app.actions([{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value: key }, { type: 'keyUp', value: key }] }]);
  const { bottom } = await scroll();
  assert.ok(bottom > 0);
  const kHome = '\uE011';
  const kEnd = '\uE010';
  const kPageDown = '\uE00F';
  const kPageUp = '\uE00E';
  for (const [key, name, where] of [
    [kHome, 'Home', (top) => top === 0],
    [kPageDown, 'PageDown', (top) => top > 0 && top < bottom],
    [kEnd, 'End', (top) => top === bottom],
    [kPageUp, 'PageUp', (top) => top > 0 && top < bottom],
  ]) {
    await press(key);
    await app.until(async () => where((await scroll()).top), { what: `${name} to scroll the log` });
  }
});
