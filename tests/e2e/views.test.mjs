// The seven views through the real window: each view's form filled in the page, "Ok", the fake
// tool's output in the view's log, and the run's end; a screenshot of each view, light and dark.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { formOf } from './lib/form.mjs';
import { launch } from './lib/korrin.mjs';
import { programCopy } from './lib/program.mjs';
import { showView, untilView } from './lib/views.mjs';

// The program in a folder of its own, with fake tools that print their arguments, and a working
// copy with one repository, a themes folder with a project and base packages, and a server folder.
const program = programCopy('views');
const tree = join(program.folder, 'tree');
const kLongRepository = 'oriel-customer-portal-extensions-for-the-northern-region-and-archive';
let app;
let setText, click, untilField, button, pressOk, log, runEnded;

function makeProgram() {
  // While the file `hold` exists, skinrunner waits before it ends.
  program.script('bin/skinrunner', ['echo "skinrunner $*"', 'echo "step 1"',
    'while [ -e "$(dirname "$0")/../hold" ]; do sleep 0.05; done', 'echo "step 2"']);
  // While `hold-kilnery` exists, kilnery waits before it ends; while `flood` exists, it prints
  // 150,000 lines, mostly empty, each fifth numbered, as fast as it can.
  program.script('bin/kilnery', ['echo "kilnery $*"', 'echo "step 1"',
    'while [ -e "$(dirname "$0")/../hold-kilnery" ]; do sleep 0.05; done',
    '[ -e "$(dirname "$0")/../flood" ] && awk \'BEGIN { for (i = 0; i < 30000; i++) printf "%d\\n\\n\\n\\n\\n", i }\'',
    'echo "step 2"']);
  for (const name of ['branchmill', 'trimlet']) {
    program.script(`bin/${name}`, [`echo "${name} $*"`, 'echo "step 1"', 'echo "step 2"']);
  }
  program.script('bin/hostlet', ['echo "serving $*"', 'exec sleep 30']);
  // Sencha Cmd is found beside the program.
  program.script('sencha', ['echo "sencha $* in $(basename "$PWD")"']);
  mkdirSync(join(tree, 'oriel', '.git'), { recursive: true });
  mkdirSync(join(tree, kLongRepository, '.git'), { recursive: true });
  mkdirSync(join(tree, 'themes', 'wendmoor', 'packages', 'local', 'base-a'), { recursive: true });
  mkdirSync(join(tree, 'themes', 'wendmoor', 'packages', 'local', 'base-b'), { recursive: true });
  mkdirSync(join(tree, 'themes', 'dark', 'packages', 'local', 'dark-a'), { recursive: true });
  mkdirSync(join(tree, 'servers', 'web'), { recursive: true });
  // Members in another order than the one the back end answers with.
  writeFileSync(join(tree, 'servers', 'web', 'go.json'),
    JSON.stringify({ servers: [{ https: true, port: 8443, name: 'dev' }, { port: 8080, name: 'plain', https: false }] }));
}

before(async () => {
  makeProgram();
  app = await launch({ binary: program.binary, env: { ORPATH: join(tree, 'oriel') } });
  ({ setText, click, untilField, button, pressOk, log, runEnded } = formOf(app));
  await untilView(app, 'exporter');
  await app.untilHandedOver();
});

after(async () => {
  await app?.stop();
  program.remove();
});

const title = () => app.shell((K) => K.window.getCurrent().title());

test('Exporter: the listed repository, the server fields and "Ok" run branchmill', async () => {
  await untilField('oriel');
  await untilField(kLongRepository);
  // A name too long for the row stays on one line, and the ticks stay in one column.
  const rows = await app.page((names) => names.map((name) => {
    const label = [...document.querySelectorAll('label')].find((l) => l.textContent === name);
    const tick = document.getElementById(label.htmlFor).getBoundingClientRect();
    return { left: tick.left, height: label.getBoundingClientRect().height, title: label.title };
  }), [kLongRepository, 'oriel']);
  assert.equal(rows[0].left, rows[1].left);
  assert.equal(rows[0].height, rows[1].height);
  assert.equal(rows[0].title, kLongRepository);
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
  await showView(app, 'theme');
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

const disabledItems = () => app.page(() => document.querySelectorAll('.menu-item.disabled').length);

test('Theme run left by Alt+B, then a Builder run: the sidebar stays busy until the last run ends', async () => {
  const holdTheme = join(program.folder, 'hold');
  const holdBuilder = join(program.folder, 'hold-kilnery');
  writeFileSync(holdTheme, '');
  writeFileSync(holdBuilder, '');
  try {
    await pressOk();
    await app.until(async () => (await log()).includes('step 1'), { what: 'the held theme run' });
    assert.equal(await disabledItems(), 7);
    await showView(app, 'builder');
    assert.equal(await disabledItems(), 7);
    await setText('Host:', 'ibmi');
    await setText('User:', 'dev');
    await setText('Password:', 'secret');
    await pressOk();
    await app.until(async () => (await log()).includes('step 1'), { what: 'the held build' });
    // Watches the hidden Theme run's end from the page, as its view is not shown.
    await app.shell((K) => K.window.getCurrent().listen('theme-done', () => { window.__themeDone = true; }));
    rmSync(holdTheme);
    await app.until(() => app.page(() => window.__themeDone === true), { what: 'the theme run to end' });
    assert.equal(await disabledItems(), 7);
    assert.equal((await button('Ok')).disabled, true);
    // A real click cannot reach an item while the Builder runs.
    const item = await app.element('.menu-item[title^="Package"]');
    await assert.rejects(app.driver.command('POST', `/element/${item}/click`, {}), /not interactable/);
    await untilView(app, 'builder');
  } finally {
    rmSync(holdTheme, { force: true });
    rmSync(holdBuilder, { force: true });
  }
  assert.match(await runEnded('the build'), /^kilnery .*\nstep 1\nstep 2\nDone$/);
  await showView(app, 'theme');
  assert.equal(await disabledItems(), 0);
  assert.equal((await button('Ok')).disabled, false);
  // A real click on an item navigates.
  await app.driver.command('POST', `/element/${await app.element('.menu-item[title^="Package"]')}/click`, {});
  await untilView(app, 'package');
});

test('Creator: generating a theme runs Sencha Cmd in the ticked project', async () => {
  await showView(app, 'creator');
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
  await showView(app, 'builder');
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
  await showView(app, 'package');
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
  await showView(app, 'trimlet');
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
  await showView(app, 'server');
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
  // The records reach the page with their members in the order the back end writes them.
  const keys = await app.shell(async (K, path) => {
    const configs = await K.invoke('get_server_configs', { path, server: 'web' });
    const lists = await K.invoke('get_trimlet_lists');
    return [...configs.map((c) => Object.keys(c)), Object.keys(lists)];
  }, join(tree, 'servers'));
  assert.deepEqual(keys, [['name', 'port', 'https'], ['name', 'port', 'https'], ['i_list', 'p_list', 'p_boot']]);
  await app.shell((K, l) => K.window.getByLabel(l).close(), label);
});

test('A long flood into a tool view keeps its last 100,000 lines under the dropped-lines line', async () => {
  await showView(app, 'package');
  const flood = join(program.folder, 'flood');
  writeFileSync(flood, '');
  try {
    await pressOk();
    const lines = (await runEnded('the flood')).split('\n');
    const dropped = await app.page(() => document.querySelector('.output pre').dataset.dropped);
    const notice = dropped?.match(/^… ([\d,]+) earlier lines dropped$/);
    assert.ok(notice, `the log tells the lines dropped: ${dropped}`);
    const kept = lines.length;
    assert.ok(kept <= 100_000 && kept > 99_000, `${kept} lines kept`);
    // Chunks cut inside a line add a line each, so the tool's 150,000 are a floor.
    assert.ok(Number(notice[1].replaceAll(',', '')) + kept >= 150_000);
    assert.deepEqual(lines.slice(-2), ['step 2', 'Done']);
    assert.match(lines.slice(-12, -2).join(''), /29999$/);
    // The log's own line is set apart from the tool's: muted and italic.
    const looks = await app.page(() => [[document.querySelector('.output pre'), '::before'],
      [document.querySelector('.output pre .log-chunk'), null]].map(([e, p]) => [getComputedStyle(e, p).color, getComputedStyle(e, p).fontStyle]));
    assert.deepEqual(looks, [['rgb(87, 83, 78)', 'italic'], ['rgb(28, 25, 23)', 'normal']]);
  } finally {
    rmSync(flood, { force: true });
  }
  app.saveDisplay('view-package-flood');
});
