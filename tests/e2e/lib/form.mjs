// Page-side helpers for the views: a field is found by its label's text, as a user finds it. (The
// page's security policy admits no code made from text, so these are plain WebDriver scripts.)
import assert from 'node:assert/strict';
import { kTimeouts } from './korrin.mjs';

const kFindField = `
  const label = [...document.querySelectorAll('label')].find((l) => l.textContent === arguments[0]);
  const field = label && document.getElementById(label.htmlFor);`;

export function formOf(app) {
  const onField = (body, ...args) => app.driver.execute(`${kFindField}\n${body}`, args);
  const button = (text) => app.page((t) => {
    const found = [...document.querySelectorAll('.toolbar button')].find((b) => b.textContent === t);
    return { disabled: found.disabled };
  }, text);
  const log = () => app.page(() => document.querySelector('.output pre').textContent);
  return {
    onField,
    button,
    log,
    setText: (label, text) => onField(`
      const setter = Object.getOwnPropertyDescriptor(Object.getPrototypeOf(field), 'value').set;
      setter.call(field, arguments[1]);
      field.dispatchEvent(new Event('input', { bubbles: true }));`, label, text),
    click: (label) => onField('field.click();', label),
    untilField: (label) => app.until(() => onField('return !!field;', label), { what: `the field ${label}` }),
    altKey: (key) => app.page((k) => {
      document.dispatchEvent(new KeyboardEvent('keydown', { key: k, altKey: true, bubbles: true }));
    }, key),
    async pressOk() {
      await app.until(async () => !(await button('Ok')).disabled, { what: '"Ok" to be enabled' });
      await app.page(() => [...document.querySelectorAll('.toolbar button')].find((b) => b.textContent === 'Ok').click());
    },
    // Waits for the run to end with "Done", checks that the view is idle again, and answers the log.
    async runEnded(what, { timeout = kTimeouts.run } = {}) {
      const text = await app.until(async () => {
        const t = await log();
        return t.endsWith('Done') && t;
      }, { what: `${what} to end`, timeout });
      assert.equal((await button('Ok')).disabled, false);
      assert.equal(await app.page(() => document.querySelector('.menu-item.disabled')), null);
      return text;
    },
  };
}
