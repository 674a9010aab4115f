// Real keys in the fields whose lists the back end answers, with a slow folder scan behind them,
// and runs that overlap: one run's end never ends another, and the view shows only its own run.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { spawnSync } from 'node:child_process';
import { formOf } from './lib/form.mjs';
import { launch } from './lib/korrin.mjs';
import { programCopy } from './lib/program.mjs';
import { showView, untilView } from './lib/views.mjs';

const program = programCopy('typing');
const tree = join(program.folder, 'tree');
const hold = (name) => join(program.folder, `hold-${name}`);

// Runs `body` while the fake tools given by `names` are held; none is held afterwards.
async function holding(names, body) {
  for (const name of names) writeFileSync(hold(name), '');
  try {
    await body();
  } finally {
    for (const name of names) rmSync(hold(name), { force: true });
  }
}
let app;
let setText, click, button, pressOk, log, runEnded;

// A folder of many sub-folders makes every scan of it slow; two of them are repositories and one
// a server folder.
const kFolders = 30000;

function makeProgram() {
  // Each tool waits while the file named after its run exists: the theme, or the host.
  program.script('bin/skinrunner', ['echo "skinrunner $2"',
    'while [ -e "$(dirname "$0")/../hold-$2" ]; do sleep 0.05; done', 'echo "end $2"']);
  program.script('bin/kilnery', ['echo "kilnery $2"',
    'while [ -e "$(dirname "$0")/../hold-$2" ]; do sleep 0.05; done', 'echo "end $2"']);
  for (let i = 0; i < kFolders; i += 1) mkdirSync(join(tree, `f${i}`), { recursive: true });
  for (const repository of ['oriel', 'sablon']) mkdirSync(join(tree, repository, '.git'), { recursive: true });
  writeFileSync(join(tree, 'f7', 'go.json'), JSON.stringify({ servers: [{ name: 'dev', port: 8443, https: true }] }));
  for (const name of ['base-a', 'base-b']) {
    mkdirSync(join(tree, 'themes', 'wendmoor', 'packages', 'local', name), { recursive: true });
  }
}

before(async () => {
  makeProgram();
  app = await launch({ binary: program.binary, env: { ORPATH: join(tree, 'oriel') } });
  ({ setText, click, button, pressOk, log, runEnded } = formOf(app));
  await untilView(app, 'exporter');
  await app.untilHandedOver();
});

after(async () => {
  await app?.stop();
  // Far quicker than removing so many folders one by one from here.
  spawnSync('rm', ['-rf', tree]);
  program.remove();
});

const kKeys = { home: '\uE011', end: '\uE010', right: '\uE014', backspace: '\uE003' };

// Types the keys into the focused field as a user does, `gap` milliseconds apart.
function typeKeys(keys, gap = 0) {
  const actions = [];
  for (const key of keys) {
    actions.push({ type: 'keyDown', value: key }, { type: 'keyUp', value: key });
    if (gap > 0) actions.push({ type: 'pause', duration: gap });
  }
  return app.actions([{ type: 'key', id: 'keyboard', actions }]);
}

async function focusField(label) {
  const id = await app.page((text) => [...document.querySelectorAll('label')].find((l) => l.textContent === text).htmlFor, label);
  await app.driver.command('POST', `/element/${await app.element(`[id="${id}"]`)}/click`, {});
}

// The focused field's text and caret.
const caret = () => app.page(() => [document.activeElement.value, document.activeElement.selectionStart]);

const ticks = (legend) => app.page((l) => {
  const fieldset = [...document.querySelectorAll('fieldset')].find((f) => f.querySelector('legend').textContent === l);
  return fieldset ? [...fieldset.querySelectorAll('input[type=checkbox]')].map((t) => t.name) : [];
}, legend);

// A scan of the same large folder, asked after those of the keys: once it has answered, so has,
// in all likelihood, every earlier one.
const scanAfter = (command, args) => app.shell((K, c, a) => K.invoke(c, a), command, args);

test('the Exporter and Server paths keep every key and the caret while slow scans answer', async () => {
  const cases = [
    { view: 'exporter', label: 'Path:', legend: 'Repository', command: 'get_repoes', listed: ['oriel', 'sablon'] },
    { view: 'server', label: 'Path:', legend: 'Servers', command: 'get_server_list', listed: ['f7'] },
  ];
  for (const c of cases) {
    await showView(app, c.view);
    await focusField(c.label);
    // "/" keeps the large folder; X, Y and Z in the middle make a path that names nothing.
    await typeKeys([kKeys.end, '/']);
    const [start] = await caret();
    await typeKeys([kKeys.home, kKeys.right, kKeys.right, kKeys.right, 'X', 'Y', 'Z'], 120);
    const typed = `${start.slice(0, 3)}XYZ${start.slice(3)}`;
    assert.deepEqual(await caret(), [typed, 6], c.view);
    await scanAfter(c.command, { path: start });
    await app.until(async () => (await ticks(c.legend)).length === 0, { what: `the ${c.legend} list to empty` });
    assert.deepEqual(await caret(), [typed, 6], `${c.view}: an older answer changed the field`);
    app.saveDisplay(`typing-${c.view}-middle`);

    await typeKeys([kKeys.backspace, kKeys.backspace, kKeys.backspace], 120);
    assert.deepEqual(await caret(), [start, 3]);
    await app.until(async () => (await ticks(c.legend)).join() === c.listed.join(), { what: `the ${c.legend} list` });
    assert.deepEqual(await caret(), [start, 3]);
  }
});

test('the Theme field keeps fast keys typed in the middle; its list follows the newest text', async () => {
  await showView(app, 'theme');
  await focusField('Theme:');
  await typeKeys(['w', 'e', 'n', 'm', 'o', 'o', 'r', kKeys.home, kKeys.right, kKeys.right, kKeys.right, 'd']);
  assert.deepEqual(await caret(), ['wendmoor', 4]);
  await app.until(async () => (await ticks('Packages')).join() === 'base-a,base-b', { what: 'the packages of wendmoor' });
  assert.deepEqual(await caret(), ['wendmoor', 4]);
  app.saveDisplay('typing-theme-middle');
});

const disabledItems = () => app.page(() => document.querySelectorAll('.menu-item.disabled').length);

// Records the ending events of a tool in the page, with the run each names.
const watchEnds = (tool) => app.shell(async (K, t) => {
  window.__ends = [];
  await K.window.getCurrent().listen(`${t}-done`, (e) => window.__ends.push(e.payload.run));
}, tool);
const endsSeen = () => app.page(() => window.__ends.length);

async function fillServer(host) {
  await setText('Host:', host);
  await setText('User:', 'dev');
  await setText('Password:', 'secret');
}

test('Builder then Package overlapping: the Builder\'s end leaves the Package run busy and its log its own', async () => {
  await holding(['hostb', 'hostp'], async () => {
    await watchEnds('kilnery');
    await showView(app, 'builder');
    await fillServer('hostb');
    await pressOk();
    await app.until(async () => (await log()).includes('kilnery hostb'), { what: 'the held build' });
    await showView(app, 'package');
    await fillServer('hostp');
    await pressOk();
    await app.until(async () => (await log()).includes('kilnery hostp'), { what: 'the held package run' });

    rmSync(hold('hostb'));
    await app.until(async () => (await endsSeen()) === 1, { what: 'the build to end' });
    assert.equal(await log(), 'kilnery hostp\n');
    assert.equal((await button('Ok')).disabled, true);
    assert.equal(await app.page(() => document.querySelector('input[name=host]').matches(':disabled')), true);
    assert.equal(await disabledItems(), 7);
    app.saveDisplay('runs-package-after-build-ended');
  });
  assert.equal(await runEnded('the package run'), 'kilnery hostp\nend hostp\nDone');
});

test('a Theme run left and shown again by the Alt keys keeps its log and fields; no second run starts', async () => {
  await holding(['one'], async () => {
    await showView(app, 'theme');
    await click('Clean:');
    await setText('Theme:', 'one');
    await pressOk();
    await app.until(async () => (await log()).includes('skinrunner one'), { what: 'the theme run' });
    await showView(app, 'exporter');
    await showView(app, 'theme');
    assert.equal(await log(), 'skinrunner one\n');
    assert.equal((await button('Ok')).disabled, true);
    assert.deepEqual(await app.page(() => {
      const field = document.querySelector('input[name=theme]');
      return [field.value, field.matches(':disabled')];
    }), ['one', true]);
    assert.equal(await disabledItems(), 7);
  });
  assert.equal(await runEnded('the theme run'), 'skinrunner one\nend one\nDone');
});
