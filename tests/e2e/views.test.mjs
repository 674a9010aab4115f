// The seven views through the real window: each view's form filled in the page, "Ok", the fake
// tool's output in the view's log, and the run's end; a screenshot of each view, light and dark.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { chmodSync, copyFileSync, cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { launch } from './lib/korrin.mjs';

// The program in a folder of its own, with fake tools that print their arguments, and a working
// copy with one repository, a themes folder with a project and base packages, and a server folder.
const program = mkdtempSync(join(tmpdir(), 'korrin-e2e-views-'));
const tree = join(program, 'tree');
let app;

const tool = (path, lines) => {
  writeFileSync(path, ['#!/bin/sh', ...lines, ''].join('\n'));
  chmodSync(path, 0o755);
};

function makeProgram() {
  const korrin = process.env.KORRIN_BIN;
  copyFileSync(korrin, join(program, 'korrin'));
  chmodSync(join(program, 'korrin'), 0o755);
  cpSync(join(dirname(korrin), 'resources'), join(program, 'resources'), { recursive: true });
  mkdirSync(join(program, 'bin'));
  for (const name of ['skinrunner', 'kilnery', 'branchmill', 'trimlet']) {
    tool(join(program, 'bin', name), [`echo "${name} $*"`, 'echo "step 1"', 'echo "step 2"']);
  }
  tool(join(program, 'bin', 'hostlet'), ['echo "serving $*"', 'exec sleep 30']);
  // Sencha Cmd is found beside the program.
  tool(join(program, 'sencha'), ['echo "sencha $* in $(basename "$PWD")"']);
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
  app = await launch({ binary: join(program, 'korrin'), env: { ORPATH: join(tree, 'oriel') } });
  await app.until(() => app.page(() => document.querySelector('.menu-item') !== null), { what: 'the interface' });
  await app.untilHandedOver();
});

after(async () => {
  await app?.stop();
  rmSync(program, { recursive: true, force: true });
});

// Page-side helpers: a field is found by its label's text, as a user finds it. (The page's
// security policy admits no code made from text, so the scripts are plain WebDriver scripts.)
const kFindField = `
  const label = [...document.querySelectorAll('label')].find((l) => l.textContent === arguments[0]);
  const field = label && document.getElementById(label.htmlFor);`;
const onField = (body, ...args) => app.driver.execute(`${kFindField}\n${body}`, args);

const setText = (label, text) => onField(`
  const setter = Object.getOwnPropertyDescriptor(Object.getPrototypeOf(field), 'value').set;
  setter.call(field, arguments[1]);
  field.dispatchEvent(new Event('input', { bubbles: true }));`, label, text);

const click = (label) => onField('field.click();', label);

const untilField = (label) => app.until(() => onField('return !!field;', label), { what: `the field ${label}` });

const altKey = (key) => app.page((k) => {
  document.dispatchEvent(new KeyboardEvent('keydown', { key: k, altKey: true, bubbles: true }));
}, key);

const button = (text) => app.page((t) => {
  const found = [...document.querySelectorAll('.toolbar button')].find((b) => b.textContent === t);
  return { disabled: found.disabled };
}, text);

const pressOk = async () => {
  await app.until(async () => !(await button('Ok')).disabled, { what: '"Ok" to be enabled' });
  await app.page(() => [...document.querySelectorAll('.toolbar button')].find((b) => b.textContent === 'Ok').click());
};

const log = () => app.page(() => document.querySelector('.output pre').textContent);

// Waits for the run to end with "Done" and answers the log.
const runEnded = async (what) => {
  const text = await app.until(async () => {
    const t = await log();
    return t.endsWith('Done') && t;
  }, { what: `${what} to end` });
  assert.equal((await button('Ok')).disabled, false);
  assert.equal(await app.page(() => document.querySelector('.menu-item.disabled')), null);
  return text;
};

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
