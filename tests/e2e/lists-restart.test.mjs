// The Trimlet view's lists survive a restart: saved in one run of the program, shown by the next;
// and no save replaces a list file that the view did not load as it stands on disk.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { kTimeouts, launch } from './lib/korrin.mjs';
import {
  launchOnOrielLists, listStatus, listText as textOf, pickSystem, saveLists, setList as typeList, untilListStatus,
} from './lib/lists.mjs';
import { showView, untilView } from './lib/views.mjs';

const config = mkdtempSync(join(tmpdir(), 'korrin-e2e-lists-'));
let app;

after(async () => {
  await app?.stop();
  rmSync(config, { recursive: true, force: true });
});

// Starts the program on the shared configuration folder and shows the Trimlet view's Oriel lists.
async function startOnOrielLists() {
  app = await launchOnOrielLists(config);
}

const listText = (name) => textOf(app, name);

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

// A second configuration folder whose lists the user broke or edits by hand.
const own = mkdtempSync(join(tmpdir(), 'korrin-e2e-own-lists-'));
const listDir = join(own, 'korrin', 'trimlet');
const listPath = (name) => join(listDir, name);
const onDisk = () => Object.fromEntries(
  ['sablon-list.json', 'oriel-list.json', 'oriel-boot.json'].map((n) => [n, readFileSync(listPath(n), 'utf8')]));
const status = () => listStatus(app);
const untilStatus = (check, what, timeout = kTimeouts.condition) => untilListStatus(app, check, what, timeout);
const pick = (label) => pickSystem(app, label);
const save = () => saveLists(app);
const setList = (name, text, repeat = 1) => typeList(app, name, text, repeat);

after(() => rmSync(own, { recursive: true, force: true }));

test('a list left truncated is named, no save replaces the good ones, and it comes back mended', async () => {
  await app?.stop();
  mkdirSync(listDir, { recursive: true });
  writeFileSync(listPath('sablon-list.json'), '["$ORPATH/x.js",');
  writeFileSync(listPath('oriel-list.json'), '[\n  "$ORPATH/o.js"\n]\n');
  writeFileSync(listPath('oriel-boot.json'), '["$ORPATH/boot.js"]');
  const before = onDisk();
  app = await launch({ env: { XDG_CONFIG_HOME: own, ORPATH: '/nonexistent' } });
  await untilView(app, 'exporter');
  await showView(app, 'trimlet');
  await untilStatus((t) => t.startsWith('Could not load trimlet lists: Could not parse sablon-list.json as a JSON string array: '),
    'the load failure in the view');

  await pick('Oriel:');
  await save();
  await untilStatus((t) => t.startsWith('Could not save list files before they have loaded: Could not parse sablon-list.json'),
    'the refused save');
  assert.deepEqual(onDisk(), before, 'every file byte for byte as it was');

  writeFileSync(listPath('sablon-list.json'), '["$ORPATH/x.js"]');
  await showView(app, 'exporter');
  await showView(app, 'trimlet');
  await app.until(async () => (await listText('list')) === '$ORPATH/o.js', { what: 'the lists loaded again' });
  assert.equal(await listText('boot'), '$ORPATH/boot.js');
  assert.equal(await status(), '');
  await pick('Sablon:');
  assert.equal(await listText('list'), '$ORPATH/x.js');
});

test('a list too large to load again is not saved', async () => {
  const before = onDisk();
  await pick('Oriel:');
  // 3 MiB of control characters, each written as a six-character escape. The text area is kept
  // out of the layout meanwhile: laying out that much text takes the page minutes.
  await app.page(() => { document.querySelector('textarea[name=list]').style.display = 'none'; });
  await setList('list', '\u0001', 3 << 20);
  await save();
  // Some 18 MB cross to the back end and are read there: as long as a tool run on a loaded machine.
  await untilStatus((t) => t.startsWith('Could not save list files: '), 'the refused save', kTimeouts.run);
  assert.equal(await status(), `Could not save list files: Could not save trimlet file ${listPath('oriel-list.json')}: the file is larger than 16 MiB`);
  assert.deepEqual(onDisk(), before);
  await setList('list', '');
  await app.page(() => { document.querySelector('textarea[name=list]').style.display = ''; });
});

test('a list edited on disk after the load is kept, and can be loaded', async () => {
  const edited = '[\n  "$ORPATH/edited.js"\n]\n';
  writeFileSync(listPath('oriel-boot.json'), edited);
  await setList('list', '$ORPATH/mine.js');
  await save();
  await untilStatus((t) => t.startsWith('Could not save list files: '), 'the refused save');
  assert.equal(await status(), `Could not save list files: Could not save trimlet file ${listPath('oriel-boot.json')}: the file was changed on disk after the lists were loaded; load the lists again`);
  assert.equal(readFileSync(listPath('oriel-boot.json'), 'utf8'), edited);
  assert.equal(readFileSync(listPath('oriel-list.json'), 'utf8'), '[\n  "$ORPATH/o.js"\n]\n');

  await app.page(() => [...document.querySelectorAll('button')].find((b) => b.textContent === 'Load lists again').click());
  await untilStatus((t) => t === 'Lists loaded.', 'the lists loaded again');
  assert.equal(await listText('boot'), '$ORPATH/edited.js');
  await setList('list', '$ORPATH/mine.js');
  await save();
  await untilStatus((t) => t === 'Lists saved.', 'the save');
  assert.equal(readFileSync(listPath('oriel-list.json'), 'utf8'), '[\n  "$ORPATH/mine.js"\n]\n');
  assert.equal(readFileSync(listPath('oriel-boot.json'), 'utf8'), edited);
});
