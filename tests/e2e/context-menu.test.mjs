// A right-click with the real pointer: outside text no menu appears at all; in a field, one does
// (with the text items only, which the shell's unit tests read).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { launch } from './lib/korrin.mjs';
import { untilView } from './lib/views.mjs';

let app;
let window;

function xdotool(args) {
  const result = spawnSync('xdotool', args, { env: { ...process.env, DISPLAY: app.display }, encoding: 'utf8' });
  if (result.status !== 0 && result.status !== 1) throw new Error(`xdotool ${args.join(' ')}: ${result.stderr}`);
  return result.stdout.trim().split('\n').filter(Boolean);
}

// The windows mapped on the program's display; a menu maps a few of its own.
const shownWindows = () => xdotool(['search', '--onlyvisible', '--name', '.*']).length;

before(async () => {
  app = await launch();
  await untilView(app, 'exporter');
  await app.untilHandedOver();
  [window] = xdotool(['search', '--onlyvisible', '--class', 'korrin']);
  await app.page(() => {
    window.__menus = 0;
    document.addEventListener('contextmenu', () => { window.__menus += 1; }, true);
  });
});

after(() => app?.stop());

const centre = (selector) => app.page((s) => {
  const r = document.querySelector(s).getBoundingClientRect();
  return [Math.round(r.x + r.width / 2), Math.round(r.y + r.height / 2)].map(String);
}, selector);

async function rightClick(selector) {
  const before = await app.page(() => window.__menus);
  xdotool(['mousemove', '--window', window, ...await centre(selector), 'click', '3']);
  await app.until(async () => (await app.page(() => window.__menus)) > before, { what: `the right-click on ${selector}` });
}

test('a right-click outside text shows no menu; in a field it shows one', async () => {
  const alone = shownWindows();
  // Outside text: the sidebar, a legend and a label. Had any shown a menu, its grab would take the
  // field's right-click below and no second menu would follow.
  for (const selector of ['.sidebar-header', '.form-area legend', '.field-label']) await rightClick(selector);
  assert.equal(shownWindows(), alone);
  await rightClick('input[name=host]');
  await app.until(() => shownWindows() > alone, { what: 'the field\'s menu' });
  app.saveDisplay('context-menu-field');
  xdotool(['key', 'Escape']);
  await app.until(() => shownWindows() === alone, { what: 'the menu to close' });
});
