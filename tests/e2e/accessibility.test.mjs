// axe-core in every view and in a server's log window, in the light and the dark colour scheme:
// no violation of impact critical, serious or moderate.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { launch } from './lib/korrin.mjs';
import { programCopy } from './lib/program.mjs';
import { kViews, showView, untilView } from './lib/views.mjs';

const program = programCopy('accessibility');
const servers = join(program.folder, 'servers');
const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
program.script('bin/hostlet', ['echo "serving $4"', 'exec sleep 120']);
mkdirSync(join(servers, 'web'), { recursive: true });
let app;

after(async () => {
  await app?.stop();
  program.remove();
});

// axe's violations in the page WebDriver is on, as "rule (impact): targets"; the library comes
// in as a WebDriver script, which the page's security policy does not govern.
async function violations() {
  await app.driver.execute(`${axeSource}\nreturn typeof window.axe;`);
  return app.driver.executeAsync(`
    const done = arguments[arguments.length - 1];
    window.axe.run(document, { resultTypes: ['violations'] }).then(
      (result) => done(result.violations
        .filter((v) => ['critical', 'serious', 'moderate'].includes(v.impact))
        .map((v) => v.id + ' (' + v.impact + '): ' + v.nodes.map((n) => n.target.join(' ')).join(', '))),
      (error) => done(['axe failed: ' + error]));`);
}

// Runs `check` with WebDriver on the page of the window labelled `label`.
async function inWindow(label, check) {
  const home = await app.driver.command('GET', '/window');
  try {
    for (const handle of await app.driver.command('GET', '/window/handles')) {
      await app.driver.command('POST', '/window', { handle });
      if (await app.driver.execute('return window.__KORRIN__.window.getCurrent().label;') === label) {
        return await check();
      }
    }
    throw new Error(`no window ${label}`);
  } finally {
    await app.driver.command('POST', '/window', { handle: home });
  }
}

for (const scheme of ['light', 'dark']) {
  test(`every view and the server page pass axe-core, ${scheme}`, async () => {
    await app?.stop();
    app = await launch({
      binary: program.binary,
      env: scheme === 'dark' ? { GTK_THEME: 'Adwaita:dark' } : {},
    });
    await untilView(app, 'exporter');
    await app.untilHandedOver();
    assert.equal(await app.page(() => matchMedia('(prefers-color-scheme: dark)').matches), scheme === 'dark');
    const found = {};
    for (const view of Object.keys(kViews)) {
      await showView(app, view);
      found[view] = await violations();
    }
    const label = await app.startServer(servers);
    await app.until(() => app.inWindow(label, () => document.getElementById('server-log').textContent === 'serving dev\n'),
      { what: 'the server\'s log' });
    found.server_page = await inWindow(label, violations);
    assert.deepEqual(found, Object.fromEntries(Object.keys(found).map((k) => [k, []])));
  });
}
