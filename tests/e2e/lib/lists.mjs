// The Trimlet view's lists as a test drives them: the system picked, a list typed, the save
// clicked and the status line it shows.
import { kTimeouts, launch } from './korrin.mjs';
import { showView, untilView } from './views.mjs';

export const listText = (app, name) =>
  app.page((n) => document.querySelector(`textarea[name=${n}]`).value, name);

export const listStatus = (app) =>
  app.page(() => document.querySelector('.trimlet-status')?.textContent ?? '');

export const untilListStatus = (app, check, what, timeout = kTimeouts.condition) =>
  app.until(async () => check(await listStatus(app)), { what, timeout });

export const pickSystem = (app, label) => app.page((text) => {
  const found = [...document.querySelectorAll('label')].find((l) => l.textContent === text);
  document.getElementById(found.htmlFor).click();
}, label);

export const saveLists = (app) => app.page(() => document.getElementById('system-save').click());

// Types into a list's text area; `repeat` copies of `text` are made in the page.
export const setList = (app, name, text, repeat = 1) => app.page((n, t, r) => {
  const area = document.querySelector(`textarea[name=${n}]`);
  Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set.call(area, t.repeat(r));
  area.dispatchEvent(new Event('input', { bubbles: true }));
}, name, text, repeat);

// Starts the program on the configuration folder `config` and shows the Trimlet view's Oriel lists
// once they have loaded.
export async function launchOnOrielLists(config) {
  const app = await launch({ env: { XDG_CONFIG_HOME: config, ORPATH: '/nonexistent' } });
  await untilView(app, 'exporter');
  await showView(app, 'trimlet');
  await pickSystem(app, 'Oriel:');
  await app.until(() => app.page(() => [...document.querySelectorAll('textarea')].every((t) => t.value !== '')),
    { what: 'the lists loaded at start-up' });
  return app;
}
