// The seven views through the real window: each view's form filled in the page, "Ok", the fake
// tool's output in the view's log, and the run's end; a screenshot of each view, light and dark.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { formOf } from './lib/form.mjs';
import { launch } from './lib/korrin.mjs';
import { programCopy } from './lib/program.mjs';

// The program in a folder of its own, with fake tools that print their arguments, and a working
// copy with one repository, a themes folder with a project and base packages, and a server folder.
const program = programCopy('views');
const tree = join(program.folder, 'tree');
let app;
let setText, click, untilField, altKey, button, pressOk, log, runEnded;

function makeProgram() {
  for (const name of ['skinrunner', 'kilnery', 'branchmill', 'trimlet']) {
    program.script(`bin/${name}`, [`echo "${name} $*"`, 'echo "step 1"', 'echo "step 2"']);
  }
  program.script('bin/hostlet', ['echo "serving $*"', 'exec sleep 30']);
  // Sencha Cmd is found beside the program.
  program.script('sencha', ['echo "sencha $* in $(basename "$PWD")"']);
  mkdirSync(join(tree, 'oriel', '.git'), { recursive: true });
  mkdirSync(join(tree, 'themes', 'wendmoor', 'packages', 'local', 'base-a'), { recursive: true });
  mkdirSync(join(tree, 'themes', 'wendmoor', 'packages', 'local', 'base-b'), { recursive: true });
  mkdirSync(join(tree, 'themes', 'dark', 'packages', 'local', 'dark-a'), { recursive: true });
  mkdirSync(join(tree, 'servers', 'web'), { recursive: true });
  writeFileSync(join(tree, 'servers', 'web', 'go.json'),
    JSON.stringify({ servers: [{ name: 'dev', port: 8443, https: true }] }));
}

before(async () => {
  makeProgram();
  app = await launch({ binary: program.binary, env: { ORPATH: join(tree, 'oriel') } });
  ({ setText, click, untilField, altKey, button, pressOk, log, runEnded } = formOf(app));
  await app.until(() => app.page(() => document.querySelector('.menu-item') !== null), { what: 'the interface' });
  await app.untilHandedOver();
});

after(async () => {
  await app?.stop();
  program.remove();
});

const title = () => app.shell((K) => K.window.getCurrent().title());

test('Exporter: the listed repository, the server fields and "Ok" run branchmill', async () => {
  await untilField('oriel');
  await setText('Host:', 'ibmi');
  await setText('User:', 'dev');
  await setText('Password:', 'secret');
  await setText('Destination:', '/www');
  await pressOk();
  const text = await runEnded('the export');
  assert.equal(text, `branchmill -l ${tree}/oriel/../oriel -h ibmi -u dev -w secret -d /www -s -f\nstep 1\nstep 2\nDone`);
  assert.equal(await title(), 'Git repo Exporter');
  app.saveDisplay('view-exporter-light');
});

test('Theme: a typed theme lists its packages; a ticked package and "Build:" run skinrunner', async () => {
  await altKey('t');
  await setText('Theme:', 'wendmoor');
  await untilField('base-b');
  await click('base-b');
  await click('Build:');
  await pressOk();
  const text = await runEnded('the theme run');
  assert.equal(text, 'skinrunner -t wendmoor -b --package base-b -i /Rimwell -f /Rimwell/System/shared/theme\n' +
    'step 1\nstep 2\nDone');
  assert.equal(await title(), 'Theme builder / exporter');
  assert.equal(await app.page(() => document.activeElement.name), 'theme');
  app.saveDisplay('view-theme-light');
});

test('Creator: generating a theme runs Sencha Cmd in the ticked project', async () => {
  await altKey('c');
  await click('Generate theme');
  await untilField('dark');
  await click('dark');
  await click('base-a');
  await pressOk();
  const text = await runEnded('the creator run');
  // The name field is hidden in this mode, so the theme name is the package's with an empty prefix.
  assert.equal(text, 'sencha generate theme --extend base-a -a in dark\nDone');
  app.saveDisplay('view-creator-light');
});

test('Builder: "Ok" runs kilnery with the record', async () => {
  await altKey('b');
  await setText('Host:', 'ibmi');
  await setText('User:', 'dev');
  await setText('Password:', 'secret');
  await pressOk();
  const text = await runEnded('the build');
  assert.match(text, /^kilnery .*ibmi/);
  assert.equal(await title(), 'Keldev builder');
  app.saveDisplay('view-builder-light');
});

test('Package: "Oriel:" packages with kilnery', async () => {
  await altKey('p');
  await setText('Host:', 'ibmi');
  await setText('User:', 'dev');
  await setText('Password:', 'secret');
  await click('Oriel:');
  await pressOk();
  const text = await runEnded('the package run');
  assert.match(text, /^kilnery /);
  app.saveDisplay('view-package-light');
});

test('Trimlet: the start-up lists, lists typed and saved, and a run of the minifier', async () => {
  await altKey('s');
  await click('Oriel:');
  await app.until(() => app.page(() => [...document.querySelectorAll('textarea')].every((t) => t.value !== '')),
    { what: 'the start-up lists' });
  for (const [name, text] of [['boot', ' boot-a.js\n\nboot-b.js\n'], ['list', 'main.js \n']]) {
    await app.page((n, t) => {
      const area = document.querySelector(`textarea[name=${n}]`);
      Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set.call(area, t);
      area.dispatchEvent(new Event('input', { bubbles: true }));
    }, name, text);
  }
  await app.page(() => document.getElementById('system-save').click());
  await app.until(() => app.page(() => document.querySelector('.trimlet-status')?.textContent === 'Lists saved.'),
    { what: 'the save' });
  const saved = JSON.parse(readFileSync(join(app.home, 'config', 'korrin', 'trimlet', 'oriel-boot.json'), 'utf8'));
  assert.deepEqual(saved, ['boot-a.js', 'boot-b.js']);
  await pressOk();
  const text = await runEnded('the minifier run');
  assert.equal(text, 'trimlet -p --boot boot-a.js boot-b.js --list main.js\nstep 1\nstep 2\nDone');
  assert.equal(await title(), 'Trimworks');
  app.saveDisplay('view-trimlet-light');
});

test('Server: a path lists its servers, a server its configs, and "Ok" starts it', async () => {
  await altKey('g');
  await setText('Path:', join(tree, 'servers'));
  await untilField('web');
  await click('web');
  await untilField('dev');
  await click('dev');
  await pressOk();
  await app.until(async () => (await log()) !== '', { what: 'server-done' });
  assert.equal((await button('Ok')).disabled, false);
  const label = await app.until(() => app.shell((K) =>
    K.window.getAll().map((w) => w.label).find((l) => l.startsWith('server-'))), { what: 'the server window' });
  app.saveDisplay('view-server-light');
  await app.shell((K, l) => K.window.getByLabel(l).close(), label);
});
