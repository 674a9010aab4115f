// The Trimlet view's lists survive a restart: saved in one run of the program, shown by the next.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch } from './lib/korrin.mjs';
import { showView, untilView } from './lib/views.mjs';

const config = mkdtempSync(join(tmpdir(), 'korrin-e2e-lists-'));
let app;

after(async () => {
  await app?.stop();
  rmSync(config, { recursive: true, force: true });
});

// Starts the program on the shared configuration folder and shows the Trimlet view's Oriel lists.
async function startOnOrielLists() {
  app = await launch({ env: { XDG_CONFIG_HOME: config, ORPATH: '/nonexistent' } });
  await untilView(app, 'exporter');
  await showView(app, 'trimlet');
  await app.page(() => {
    const label = [...document.querySelectorAll('label')].find((l) => l.textContent === 'Oriel:');
    document.getElementById(label.htmlFor).click();
  });
  await app.until(() => app.page(() => [...document.querySelectorAll('textarea')].every((t) => t.value !== '')),
    { what: 'the lists loaded at start-up' });
}

const listText = (name) => app.page((n) => document.querySelector(`textarea[name=${n}]`).value, name);

test('Trimlet lists saved in one run are shown by the next', async () => {
  await startOnOrielLists();
  await app.page(() => {
    const area = document.querySelector('textarea[name=list]');
    Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set.call(area, '$ORPATH/a.js\n $ORPATH/b.js \n');
    area.dispatchEvent(new Event('input', { bubbles: true }));
    document.getElementById('system-save').click();
  });
  await app.until(() => app.page(() => document.querySelector('.trimlet-status')?.textContent === 'Lists saved.'),
    { what: 'the save' });
  const boot = await listText('boot');
  await app.stop();

  await startOnOrielLists();
  assert.equal(await listText('list'), '$ORPATH/a.js\n$ORPATH/b.js');
  assert.equal(await listText('boot'), boot, 'the list that was not edited stays as it was');
});
