// The views under a dark colour scheme: the page follows the system's preference; a screenshot of
// each view goes beside the light ones. (Screenshots are of the display: the WebDriver screenshot
// waits for a repaint that a page without a blinking caret may not make.)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch } from './lib/korrin.mjs';
import { assertControls, assertEqualColumns, assertScrollBars, assertSelect, fillLog } from './lib/look.mjs';
import { kViews, showView, untilView } from './lib/views.mjs';

const kDark = { border: '#334155', primary: '#3b82f6', surface: '#111827', light: '#1e293b' };
let app;
before(async () => {
  app = await launch({ env: { GTK_THEME: 'Adwaita:dark' } });
  await untilView(app, 'exporter');
  await app.untilHandedOver();
});
after(async () => { await app?.stop(); });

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

test('dark check boxes, radio buttons and select take the dark surface', async () => {
  await showView(app, 'exporter');
  await assertControls(app, { surface: kDark.light, border: kDark.border });
  await showView(app, 'builder');
  await assertSelect(app, { surface: kDark.light });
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
