// The views under a dark colour scheme: the page follows the system's preference; a screenshot of
// each view goes beside the light ones. (Screenshots are of the display: the WebDriver screenshot
// waits for a repaint that a page without a blinking caret may not make.)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { formOf } from './lib/form.mjs';
import { launch } from './lib/korrin.mjs';
import { assertContrasts, assertControls, assertDisabledLook, assertEqualColumns, assertFocusedSelect, assertMinimumSize,
  assertScrollBars, assertSelect, fillLog, programForLooks } from './lib/look.mjs';
import { kViews, showView, untilView } from './lib/views.mjs';

const kDark = { border: '#334155', strong: '#5c7498', primary: '#3b82f6', surface: '#111827', light: '#1e293b' };
const { program, orpath, holdFile } = programForLooks('look-dark');
let app, form;
before(async () => {
  app = await launch({ binary: program.binary, env: { GTK_THEME: 'Adwaita:dark', ORPATH: orpath } });
  form = formOf(app);
  await untilView(app, 'exporter');
  await app.untilHandedOver();
});
after(async () => {
  await app?.stop();
  program.remove();
});

test('each view takes the dark tokens', async () => {
  assert.equal(await app.page(() => matchMedia('(prefers-color-scheme: dark)').matches), true);
  for (const view of Object.keys(kViews)) {
    await showView(app, view);
    await assertEqualColumns(app, view);
    const colours = await app.page(() => [getComputedStyle(document.body).backgroundColor,
      getComputedStyle(document.querySelector('.output-area')).backgroundColor]);
    assert.deepEqual(colours, ['rgb(15, 23, 42)', 'rgb(17, 24, 39)']);
    app.saveDisplay(`view-${view}-dark`);
  }
});

test('dark check boxes, radio buttons and select take the dark surface; the boxes\' edges stand out 3:1', async () => {
  await showView(app, 'exporter');
  await assertControls(app, { surface: kDark.light, border: kDark.strong });
  await showView(app, 'builder');
  await assertSelect(app, { surface: kDark.light });
  await assertFocusedSelect(app, { surface: kDark.surface });
});

test('during a run the dark text fields, select and "Ok" are dimmed as the tick is', async () => {
  await showView(app, 'builder');
  await assertDisabledLook(app, form, holdFile);
});

test('at the minimum size no dark view scrolls sideways', async () => {
  await assertMinimumSize(app, { scheme: 'dark', views: Object.keys(kViews) });
});

test('the log\'s scroll bar takes the dark border and primary colours', async () => {
  await showView(app, 'theme');
  await fillLog(app, 'theme', 120);
  await assertScrollBars(app, kDark);
  app.saveDisplay('view-theme-scrolled-dark');
});

test('the expanded sidebar shows its texts and, once wide, the chevron', async () => {
  await app.page(() => document.querySelector('.sidebar-header').click());
  await app.until(() => app.page(() => document.querySelector('.sidebar.fully-expanded') !== null),
    { what: 'the sidebar to widen' });
  assert.equal(await app.page(() => document.querySelector('.sidebar').getBoundingClientRect().width), 260);
  app.saveDisplay('sidebar-expanded-dark');
});

test('the edges of the fields, the select, the text areas and "Clear" stand out 3:1 in the dark scheme, as does the selected sidebar item\'s focus ring', async () => {
  await assertContrasts(app, form, { border: kDark.strong, scheme: 'dark' });
});
