// The views under a dark colour scheme: the page follows the system's preference; a screenshot of
// each view goes beside the light ones. (Screenshots are of the display: the WebDriver screenshot
// waits for a repaint that a page without a blinking caret may not make.)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch } from './lib/korrin.mjs';

let app;
before(async () => {
  app = await launch({ env: { GTK_THEME: 'Adwaita:dark' } });
  await app.until(() => app.page(() => document.querySelector('.menu-item') !== null), { what: 'the interface' });
  await app.untilHandedOver();
});
after(async () => { await app?.stop(); });

const kViews = [['e', 'exporter'], ['t', 'theme'], ['c', 'creator'], ['b', 'builder'], ['p', 'package'],
  ['s', 'trimlet'], ['g', 'server']];

test('each view takes the dark tokens', async () => {
  assert.equal(await app.page(() => matchMedia('(prefers-color-scheme: dark)').matches), true);
  for (const [key, view] of kViews) {
    await app.page((k) => {
      document.dispatchEvent(new KeyboardEvent('keydown', { key: k, altKey: true, bubbles: true }));
    }, key);
    await app.until(() => app.page((v) => document.querySelector('.menu-item.selected')?.textContent === v,
      view[0].toUpperCase() + view.slice(1)), { what: `the ${view} view` });
    const colours = await app.page(() => [getComputedStyle(document.body).backgroundColor,
      getComputedStyle(document.querySelector('.output-area')).backgroundColor]);
    assert.deepEqual(colours, ['rgb(15, 23, 42)', 'rgb(17, 24, 39)']);
    app.saveDisplay(`view-${view}-dark`);
  }
});

test('the expanded sidebar shows its texts and, once wide, the chevron', async () => {
  await app.page(() => document.querySelector('.sidebar-header').click());
  await app.until(() => app.page(() => document.querySelector('.sidebar.fully-expanded') !== null),
    { what: 'the sidebar to widen' });
  assert.equal(await app.page(() => document.querySelector('.sidebar').getBoundingClientRect().width), 260);
  app.saveDisplay('sidebar-expanded-dark');
});
