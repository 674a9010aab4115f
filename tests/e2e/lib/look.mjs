// Checks of what the views look like, read from computed styles, layout boxes and the pixels
// WebDriver draws; shared by the light and the dark scheme's tests.
import assert from 'node:assert/strict';
import { mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { decodePng } from './png.mjs';
import { programCopy } from './program.mjs';
import { showView } from './views.mjs';

// A copy of the program whose kilnery waits while the file `hold` exists, beside a working copy
// (`ORPATH` is its `oriel`) with a repository whose name is too long for any form.
export function programForLooks(name) {
  const program = programCopy(name);
  program.script('bin/kilnery', ['echo "kilnery $*"', 'echo "step 1"',
    'while [ -e "$(dirname "$0")/../hold" ]; do sleep 0.05; done', 'echo "step 2"']);
  const tree = join(program.folder, 'tree');
  for (const repository of ['oriel', 'oriel-customer-portal-extensions-for-the-northern-region-and-archive']) {
    mkdirSync(join(tree, repository, '.git'), { recursive: true });
  }
  return { program, orpath: join(tree, 'oriel'), holdFile: join(program.folder, 'hold') };
}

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

const rgb = (text) => `rgb(${hex(text).join(', ')})`;
const channels = (computed) => computed.match(/[\d.]+/g).slice(0, 3).map(Number);

// The contrast ratio of two colours given as [r, g, b] (0 to 255).
export function contrast(a, b) {
  const linear = (c) => (c / 255 <= 0.03928 ? c / 255 / 12.92 : ((c / 255 + 0.055) / 1.055) ** 2.4);
  const luminance = ([r, g, b]) => 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
  const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
}

// Every unticked check box and radio button of the shown view is drawn by the page (not the
// toolkit), on the light surface, with an edge in `border` that stands out 3:1 from its fieldset.
export async function assertControls(app, { surface, border }) {
  const looks = await app.page(() => [...document.querySelectorAll(
    '.form-area input[type=checkbox]:not(:checked), .form-area input[type=radio]:not(:checked)')].map((box) => {
    const style = getComputedStyle(box);
    return { name: box.name, appearance: style.appearance || style.webkitAppearance, fill: style.backgroundColor,
      edges: [style.borderTopColor, style.borderRightColor, style.borderBottomColor, style.borderLeftColor],
      around: getComputedStyle(box.closest('fieldset')).backgroundColor };
  }));
  assert.ok(looks.some((l) => l.name === 'ftp') && looks.some((l) => l.name === 'create'), 'a radio button and a tick');
  for (const look of looks) {
    assert.deepEqual([look.appearance, look.fill, ...new Set(look.edges)], ['none', rgb(surface), rgb(border)], look.name);
    const ratio = contrast(channels(look.edges[0]), channels(look.around));
    assert.ok(ratio >= 3, `${look.name}: its edge is ${ratio.toFixed(2)}:1 against ${look.around}`);
  }
}

// Every text field, select and text area of the shown view, and the toolbar's "Clear", is edged in
// `border`, which stands out 3:1 from what the control stands on: its fieldset, or the toolbar.
async function assertEdges(app, { border }) {
  await app.page(() => document.activeElement?.blur());
  const looks = await app.page(() => [...document.querySelectorAll(['.form-area input:not([type=checkbox]):not([type=radio])',
    '.form-area select', '.form-area textarea', '.toolbar button:not(.primary)'].join(', '))].map((control) => {
    const style = getComputedStyle(control);
    return { name: control.name || control.textContent,
      edges: [style.borderTopColor, style.borderRightColor, style.borderBottomColor, style.borderLeftColor],
      around: getComputedStyle(control.closest('fieldset, .toolbar')).backgroundColor };
  }));
  assert.ok(looks.some((l) => l.name === 'Clear'), '"Clear" is there');
  for (const look of looks) {
    assert.deepEqual([...new Set(look.edges)], [rgb(border)], look.name);
    const ratio = contrast(channels(look.edges[0]), channels(look.around));
    assert.ok(ratio >= 3, `${look.name}: its edge is ${ratio.toFixed(2)}:1 against ${look.around}`);
  }
  return looks.map((l) => l.name);
}

// The selected sidebar item, reached by Tab, has a focus ring that stands out 3:1 from both ends of
// its gradient.
async function assertSelectedFocusRing(app) {
  const kTab = '\uE004';
  await app.page(() => document.activeElement?.blur());
  const ring = await app.until(async () => {
    await app.actions([{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value: kTab }, { type: 'keyUp', value: kTab }] }]);
    return app.page(() => {
      const item = document.activeElement;
      if (!item?.matches('.menu-item.selected:focus-visible')) return false;
      const style = getComputedStyle(item);
      return { outline: style.outlineColor, width: style.outlineWidth, stops: style.backgroundImage.match(/rgb\([^)]*\)/g) };
    });
  }, { what: 'the selected sidebar item focused by Tab' });
  assert.equal(ring.width, '2px');
  assert.equal(ring.stops.length, 2, ring.stops.join());
  for (const stop of ring.stops) {
    const ratio = contrast(channels(ring.outline), channels(stop));
    assert.ok(ratio >= 3, `the ring ${ring.outline} is ${ratio.toFixed(2)}:1 against ${stop}`);
  }
}

// The edges of the Exporter's, the Builder's and the Trimlet view's controls, and the focus ring of
// the selected sidebar item (screenshot `focus-ring-selected-<scheme>`).
export async function assertContrasts(app, form, { border, scheme }) {
  const seen = [];
  for (const view of ['exporter', 'builder', 'trimlet']) {
    await showView(app, view);
    if (view === 'trimlet') await form.click('Oriel:');
    seen.push(...(await assertEdges(app, { border })));
  }
  for (const name of ['path', 'build', 'boot', 'list', 'Clear']) assert.ok(seen.includes(name), name);
  await assertSelectedFocusRing(app);
  app.saveDisplay(`focus-ring-selected-${scheme}`);
}

// The Builder's "Type:" select keeps its drop-down arrow (two gradients drawn as a background
// image) when a user tabs back to it from "Target:", and takes the main surface as focused fields do.
export async function assertFocusedSelect(app, { surface }) {
  const look = () => app.page(() => {
    const style = getComputedStyle(document.querySelector('select'));
    return { image: style.backgroundImage, colour: style.backgroundColor };
  });
  const idle = await look();
  assert.equal(idle.image.match(/linear-gradient/g)?.length, 2, idle.image);
  await app.driver.command('POST', `/element/${await app.element('input[name=target]')}/click`, {});
  const kShift = '\uE008', kTab = '\uE004';
  await app.actions([{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value: kShift },
    { type: 'keyDown', value: kTab }, { type: 'keyUp', value: kTab }, { type: 'keyUp', value: kShift }] }]);
  await app.until(() => app.page(() => document.activeElement?.name === 'build'), { what: 'the focus on the select' });
  const focused = await app.until(async () => {
    const now = await look();
    return now.colour === rgb(surface) && now;
  }, { what: 'the select\'s focused look' });
  assert.equal(focused.image, idle.image);
}

// The look of the Builder's controls that a run disables: each text field, the select, the tick
// and both toolbar buttons, by their names.
function controlLooks(app) {
  return app.page(() => {
    const look = (element) => {
      const style = getComputedStyle(element);
      return { disabled: element.matches(':disabled'), opacity: style.opacity, cursor: style.cursor, colour: style.color,
        fill: style.backgroundColor, edge: style.borderTopColor };
    };
    const looks = {};
    for (const element of document.querySelectorAll('.form-area input, .form-area select')) {
      looks[`${element.name} (${element.type})`] = look(element);
    }
    for (const button of document.querySelectorAll('.toolbar button')) looks[button.textContent] = look(button);
    return looks;
  });
}

// During a Builder run held by `holdFile` (its fake kilnery waits while the file exists), every
// disabled control (text fields, the select, the tick, "Ok") is dimmed to half opacity with a
// not-allowed pointer, as the tick is, and keeps its colours; "Clear" stays as it was.
export async function assertDisabledLook(app, form, holdFile) {
  for (const [label, text] of [['Host:', 'ibmi'], ['User:', 'dev'], ['Password:', 'secret']]) {
    await form.setText(label, text);
  }
  await app.until(async () => !(await form.button('Ok')).disabled, { what: '"Ok" to be enabled' });
  // Looked at unfocused, as the run leaves them.
  await app.page(() => document.activeElement?.blur());
  const idle = await controlLooks(app);
  writeFileSync(holdFile, '');
  try {
    const ok = await app.element('.toolbar button.primary');
    await app.driver.command('POST', `/element/${ok}/click`, {});
    await app.until(async () => (await form.log()).includes('step 1'), { what: 'the held Builder run' });
    const held = await controlLooks(app);
    const kDimmed = { disabled: true, opacity: '0.5', cursor: 'not-allowed' };
    for (const [name, look] of Object.entries(held)) {
      const { colour, fill, edge } = idle[name];
      assert.deepEqual(look, name === 'Clear' ? idle[name] : { ...kDimmed, colour, fill, edge }, name);
    }
    assert.deepEqual(Object.keys(held).sort(), ['Clear', 'Ok', 'bin (text)', 'build (select-one)', 'deploy (text)',
      'host (text)', 'ifs (text)', 'password (password)', 'release (checkbox)', 'target (text)', 'user (text)']);
  } finally {
    rmSync(holdFile, { force: true });
  }
  await form.runEnded('the Builder run');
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


// The main window's smallest inner size.
export const kMinimumSize = { width: 820, height: 600 };

// Asks the main window for `size` and waits until the page has the size the window took.
export async function resizeWindow(app, size, expected = size) {
  await app.shell((K, s) => K.window.getCurrent().setSize(s), size);
  await app.until(() => app.page((e) => innerWidth === e.width && innerHeight === e.height, expected),
    { what: `a page of ${expected.width} x ${expected.height}` });
}

export async function setSidebarExpanded(app, expanded) {
  if (await app.page(() => document.querySelector('.main.sidebar-collapsed') === null) !== expanded) {
    await app.page(() => document.querySelector('.sidebar-header').click());
  }
  await app.until(() => app.page((e) => document.querySelector('.sidebar').getBoundingClientRect().width === (e ? 260 : 80) &&
    (!e || document.querySelector('.sidebar.fully-expanded') !== null), expanded), { what: 'the sidebar to settle' });
}

// Nothing of the shown view scrolls sideways, every text field and select keeps at least 100 px,
// and every tick stays on its label's line.
export async function assertViewFits(app, what) {
  const found = await app.page(() => {
    const overflowing = ['.main', '.container', '.content-wrapper', '.form-area', '.output-area', '.output', '.toolbar']
      .map((selector) => document.querySelector(selector))
      .filter((box) => box.scrollWidth > box.clientWidth)
      .map((box) => `${box.className}: ${box.scrollWidth} > ${box.clientWidth}`);
    const narrow = [...document.querySelectorAll('.form-area input:not([type=checkbox]):not([type=radio]), .form-area select')]
      .filter((field) => field.getBoundingClientRect().width < 100).map((field) => field.name);
    const offLine = [...document.querySelectorAll('.form-area input[type=checkbox], .form-area input[type=radio]')]
      .filter((box) => {
        const tick = box.getBoundingClientRect();
        const label = document.querySelector(`label[for="${CSS.escape(box.id)}"]`).getBoundingClientRect();
        return tick.top >= label.bottom || tick.bottom <= label.top;
      }).map((box) => box.name);
    return { overflowing, narrow, offLine };
  });
  assert.deepEqual(found, { overflowing: [], narrow: [], offLine: [] }, what);
}

// The window cannot be made smaller than its minimum size; there every view, with the sidebar
// collapsed and expanded, fits its width (screenshots `min-size-<view>[-expanded]-<scheme>`).
// `prepare(view)` fills a view after it is shown. The window is left at its first size.
export async function assertMinimumSize(app, { scheme, views, prepare = async () => {} }) {
  // The pointer over the log, where nothing has a tooltip, for the screenshots.
  await app.actions([{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: [
    { type: 'pointerMove', origin: await app.origin('.output'), x: 0, y: 0, duration: 0 }] }]);
  await resizeWindow(app, { width: 640, height: 480 }, kMinimumSize);
  try {
    for (const expanded of [false, true]) {
      await setSidebarExpanded(app, expanded);
      for (const view of views) {
        await showView(app, view);
        await prepare(view);
        await assertViewFits(app, `${view}${expanded ? ', sidebar expanded' : ''}`);
        app.saveDisplay(`min-size-${view}${expanded ? '-expanded' : ''}-${scheme}`);
      }
    }
    // It can still grow.
    await resizeWindow(app, { width: 1000, height: 700 });
  } finally {
    await setSidebarExpanded(app, false);
    await resizeWindow(app, { width: 1280, height: 900 });
  }
}
