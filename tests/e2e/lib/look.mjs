// Checks of what the views look like, read from computed styles, layout boxes and the pixels
// WebDriver draws; shared by the light and the dark scheme's tests.
import assert from 'node:assert/strict';
import { decodePng } from './png.mjs';

// The two columns of the shown view: their widths and the width of the row that holds them.
export function columns(app) {
  return app.page(() => {
    const width = (selector) => document.querySelector(selector).getBoundingClientRect().width;
    return { form: width('.form-area'), output: width('.output-area'), row: width('.content-wrapper') };
  });
}

export async function assertEqualColumns(app, view) {
  const { form, output, row } = await columns(app);
  assert.ok(Math.abs(form - output) < 1, `${view}: the form column is ${form} px, the output column ${output} px`);
  assert.ok(Math.abs(form + output - row) < 1, `${view}: the columns fill the row`);
}

// Fills the shown view's log with `count` lines through its tool's status event, a few events of
// many lines each, so that it scrolls (long lines wrap, so only up and down).
export async function fillLog(app, tool, count) {
  await app.shell(async (K, t, n) => {
    for (let first = 0; first < n; first += 50) {
      const lines = [];
      for (let i = first; i < Math.min(first + 50, n); i++) lines.push(`line ${i} ${'x'.repeat(100)}\n`);
      await K.window.getCurrent().emit(`${t}-status`, { update: false, error: false, message: lines.join('') });
    }
  }, tool, count);
  await app.until(() => app.page((n) => document.querySelector('.output pre').textContent.includes(`line ${n - 1} `),
    count), { what: 'the filled log' });
}

const near = ([r, g, b], [R, G, B]) => Math.abs(r - R) + Math.abs(g - G) + Math.abs(b - B) <= 6;
const hex = (text) => [1, 3, 5].map((i) => parseInt(text.slice(i, i + 2), 16));

// The colours along the vertical scroll bar of the log box, 4 px in from its right edge.
async function scrollBarColumn(app) {
  const image = decodePng(await app.elementScreenshot('.output'));
  const colours = [];
  for (let y = 0; y < image.height - 8; y++) colours.push(image.at(image.width - 4, y));
  return colours;
}

// The log box has an 8 px scroll bar whose thumb is in the border colour on a transparent track
// (the output area's surface shows through), and in the primary colour under the pointer.
export async function assertScrollBars(app, { border, primary, surface }) {
  const size = await app.page(() => {
    const box = document.querySelector('.output');
    return { vertical: box.offsetWidth - box.clientWidth, overflows: box.scrollHeight > box.clientHeight };
  });
  assert.deepEqual(size, { vertical: 8, overflows: true });

  const atRest = await app.until(async () => {
    const column = await scrollBarColumn(app);
    return column.some((c) => near(c, hex(border))) && column;
  }, { what: `a thumb in ${border}` });
  assert.ok(atRest.some((c) => near(c, hex(surface))), `the track shows the surface ${surface}`);
  assert.ok(!atRest.some((c) => near(c, hex(primary))), 'no primary colour at rest');

  // The log is scrolled to the bottom, so the thumb ends at the bottom of the track.
  const { width, height } = await app.page(() => document.querySelector('.output').getBoundingClientRect().toJSON());
  await app.actions([{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: [
    { type: 'pointerMove', origin: await app.origin('.output'),
      x: Math.floor(width / 2) - 4, y: Math.floor(height / 2) - 16, duration: 0 }] }]);
  await app.until(async () => (await scrollBarColumn(app)).some((c) => near(c, hex(primary))),
    { what: `the thumb in ${primary} under the pointer` });
  // Away again, for the checks that follow.
  await app.actions([{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: [
    { type: 'pointerMove', origin: 'viewport', x: 1, y: 1, duration: 0 }] }]);
}

// A check box and a radio button of the shown view, unticked, take the light surface and the
// border colour, not the toolkit's own boxes.
export async function assertControls(app, { surface, border }) {
  const looks = await app.page(() => ['input[type=checkbox]:not(:checked)', 'input[type=radio]:not(:checked)']
    .map((selector) => {
      const style = getComputedStyle(document.querySelector(selector));
      return [style.appearance || style.webkitAppearance, style.backgroundColor, style.borderTopColor];
    }));
  const rgb = (text) => `rgb(${hex(text).join(', ')})`;
  assert.deepEqual(looks, [['none', rgb(surface), rgb(border)], ['none', rgb(surface), rgb(border)]]);
}

// The Builder's "Type:" select is as tall as its text fields and on the light surface.
export async function assertSelect(app, { surface }) {
  const [select, target, background] = await app.page(() => {
    const select = document.querySelector('select');
    const target = document.querySelector('input[name=target]');
    return [select.offsetHeight, target.offsetHeight, getComputedStyle(select).backgroundColor];
  });
  assert.equal(target, 36);
  assert.equal(select, 36);
  assert.equal(background, `rgb(${hex(surface).join(', ')})`);
}

