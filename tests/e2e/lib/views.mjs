// The seven views and the waits that make a test act only on the view it means: a step that
// changes the view waits until that view is the one shown (its menu item selected, its first
// fieldset and field in place, its window title set) before the test touches a field.
import { kTimeouts } from './korrin.mjs';

export const kViews = {
  exporter: { key: 'e', item: 'Exporter', title: 'Git repo Exporter', legend: 'Server', field: 'Host:' },
  theme: { key: 't', item: 'Theme', title: 'Theme builder / exporter', legend: 'Info', field: 'Theme:' },
  creator: { key: 'c', item: 'Creator', title: 'Project creator', legend: 'Options', field: 'Create project' },
  builder: { key: 'b', item: 'Builder', title: 'Keldev builder', legend: 'Info', field: 'Type:' },
  package: { key: 'p', item: 'Package', title: 'Package builder', legend: 'Server', field: 'Host:' },
  trimlet: { key: 's', item: 'Trimlet', title: 'Trimworks', legend: 'System', field: 'Sablon:' },
  server: { key: 'g', item: 'Server', title: 'Server manager', legend: 'Server', field: 'Path:' },
};

// Waits until the view named `name` (a key of kViews) is shown.
export async function untilView(app, name) {
  const view = kViews[name];
  await app.until(() => app.page((v) => {
    const selected = document.querySelector('.menu-item.selected')?.textContent;
    const fieldset = document.querySelector('.form-area fieldset');
    const label = fieldset?.querySelector('.field-label');
    return selected === v.item && fieldset.querySelector('legend').textContent === v.legend &&
      label?.textContent === v.field && document.getElementById(label.htmlFor) !== null;
  }, view), { timeout: kTimeouts.view, what: `the ${view.item} view` });
  await app.until(() => app.shell(async (K, t) => (await K.window.getCurrent().title()) === t, view.title),
    { timeout: kTimeouts.view, what: `the window title "${view.title}"` });
}

// Presses Alt with the view's letter and waits until the view is shown.
export async function showView(app, name) {
  await app.altKey(kViews[name].key);
  await untilView(app, name);
}
