// What the views look like in the light scheme, from computed styles, layout boxes, real pointer
// and key events and the pixels WebDriver draws: equal columns, the pressed buttons, the log's
// scroll bar, the list fieldsets' legends, the select, the Trimlet save tooltip beside its button,
// the disabled controls of a run, the boxes' contrast and the window's minimum size.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { formOf } from './lib/form.mjs';
import { launch } from './lib/korrin.mjs';
import { assertContrasts, assertControls, assertDisabledLook, assertEqualColumns, assertFocusedSelect, assertMinimumSize,
  assertScrollBars, assertSelect, fillLog, programForLooks } from './lib/look.mjs';
import { kViews, showView, untilView } from './lib/views.mjs';

const kLight = { border: '#cdc1b3', strong: '#957e63', primary: '#2563eb', surface: '#fdfbf7', light: '#f2ede9' };
const { program, orpath, holdFile } = programForLooks('look');
let app, form;

before(async () => {
  app = await launch({ binary: program.binary, env: { ORPATH: orpath } });
  form = formOf(app);
  await untilView(app, 'exporter');
  await app.untilHandedOver();
});
after(async () => {
  await app?.stop();
  program.remove();
});

const kMouse = { type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' } };
const transformOf = (text) => app.page((t) => getComputedStyle([...document.querySelectorAll('.toolbar button')]
  .find((b) => b.textContent === t)).transform, text);

test('every view has two columns of equal width', async () => {
  for (const view of Object.keys(kViews)) {
    await showView(app, view);
    await assertEqualColumns(app, view);
  }
});

test('a button held down under the mouse is pressed: 1 px down and scaled to 0.98', async () => {
  await showView(app, 'theme');
  await form.click('Clean:');
  await app.until(async () => !(await form.button('Ok')).disabled, { what: '"Ok" to be enabled' });
  const kPressed = 'matrix(0.98, 0, 0, 0.98, 0, 1)';
  for (const [text, selector] of [['Clear', '.toolbar button:not(.primary)'], ['Ok', '.toolbar button.primary']]) {
    const button = await app.origin(selector);
    await app.actions([{ ...kMouse, actions: [{ type: 'pointerMove', origin: button, x: 0, y: 0, duration: 0 },
      { type: 'pointerDown', button: 0 }] }], { release: false });
    try {
      await app.until(async () => (await transformOf(text)) === kPressed, { what: `"${text}" pressed` });
    } finally {
      // Released away from the button, so "Ok" starts nothing.
      await app.actions([{ ...kMouse, actions: [{ type: 'pointerMove', origin: 'viewport', x: 1, y: 1, duration: 0 },
        { type: 'pointerUp', button: 0 }] }]);
    }
  }
  assert.equal(await form.log(), '');
  assert.equal((await form.button('Ok')).disabled, false);
  await form.click('Clean:');
});

test('the log has an 8 px scroll bar: its thumb in the border colour, primary under the pointer', async () => {
  await showView(app, 'theme');
  await fillLog(app, 'theme', 120);
  await assertScrollBars(app, kLight);
  await app.page(() => [...document.querySelectorAll('.toolbar button')].find((b) => b.textContent === 'Clear').click());
});

test('"Boot" and "Main" keep their top border: the legends are as wide as their text', async () => {
  await showView(app, 'trimlet');
  await form.click('Oriel:');
  const legends = await app.until(() => app.page(() => {
    const found = [...document.querySelectorAll('.fieldset-flex')].map((fieldset) => [
      fieldset.querySelector('legend').textContent, fieldset.querySelector('legend').getBoundingClientRect().width,
      fieldset.getBoundingClientRect().width]);
    return found.length === 2 && found;
  }), { what: 'the Boot and Main fieldsets' });
  for (const [legend, width, fieldsetWidth] of legends) {
    assert.ok(width < 80 && width < fieldsetWidth / 4, `${legend}: the legend is ${width} of ${fieldsetWidth} px`);
  }
  await form.click('Sablon:');
});

test('the save tooltip shows beside the button, within its fieldset, clear of the "Oriel:" radio button and the "Save:" label', async () => {
  await showView(app, 'trimlet');
  const save = await app.origin('#system-save');
  const overlap = () => app.page(() => {
    const tip = document.querySelector('.trimlet-tooltip');
    if (getComputedStyle(tip).opacity !== '1') return null;
    const a = tip.getBoundingClientRect();
    const covers = (b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    const label = (text) => [...document.querySelectorAll('label')].find((l) => l.textContent === text);
    const saveText = document.createRange();
    saveText.selectNodeContents(label('Save:'));
    const fieldset = tip.closest('fieldset').getBoundingClientRect();
    return { text: tip.textContent, radio: covers(document.getElementById(label('Oriel:').htmlFor).getBoundingClientRect()),
      label: covers(saveText.getBoundingClientRect()),
      inside: fieldset.left <= a.left && a.right <= fieldset.right };
  });
  const kClear = { text: 'Save Sablon list', radio: false, label: false, inside: true };
  await app.actions([{ ...kMouse, actions: [{ type: 'pointerMove', origin: save, x: 0, y: 0, duration: 0 }] }]);
  assert.deepEqual(await app.until(overlap, { what: 'the tooltip under the pointer' }), kClear);
  await app.actions([{ ...kMouse, actions: [{ type: 'pointerMove', origin: 'viewport', x: 1, y: 1, duration: 0 }] }]);
  await app.page(() => document.getElementById('system-save').focus());
  assert.deepEqual(await app.until(overlap, { what: 'the tooltip with the focus' }), kClear);
  await app.page(() => document.activeElement.blur());
});

test('the Builder\'s "Type:" select is as tall as the text fields, on the light surface, and keeps its arrow with the focus', async () => {
  await showView(app, 'builder');
  await assertSelect(app, { surface: kLight.light });
  await assertFocusedSelect(app, { surface: kLight.surface });
});

test('unticked check boxes and radio buttons are drawn on the light surface, their edges 3:1 against the fieldset', async () => {
  await showView(app, 'exporter');
  await assertControls(app, { surface: kLight.light, border: kLight.strong });
});

test('during a run the text fields, the select and "Ok" are dimmed as the tick is', async () => {
  await showView(app, 'builder');
  await assertDisabledLook(app, form, holdFile);
});

test('the window keeps at least its minimum size, where no view scrolls sideways', async () => {
  await assertMinimumSize(app, { scheme: 'light', views: Object.keys(kViews), prepare: async (view) => {
    if (view === 'trimlet') await form.click('Oriel:');
    if (view === 'exporter') await form.untilField('oriel');
  } });
});

test('the edges of the fields, the select, the text areas and "Clear" stand out 3:1 in the light scheme, as does the selected sidebar item\'s focus ring', async () => {
  await assertContrasts(app, form, { border: kLight.strong, scheme: 'light' });
});
