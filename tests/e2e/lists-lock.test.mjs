// Another program holds the lists' folder locked, at start-up and at Save: the Trimlet view says
// what it waits for, gives up after ten seconds with a way to try again, and the other commands
// answer meanwhile. Staged copies that killed saves left are gone after the next load.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { kTimeouts, launch } from './lib/korrin.mjs';
import { listStatus, listText, saveLists, setList, untilListStatus } from './lib/lists.mjs';
import { showView, untilView } from './lib/views.mjs';

const config = mkdtempSync(join(tmpdir(), 'korrin-e2e-lists-lock-'));
const listDir = join(config, 'korrin', 'trimlet');
const waiting = 'Waiting for another korrin to finish with the lists…';
const gaveUp = `Could not lock trimlet config directory ${listDir}: ` +
  'another program has held the lock for 10 seconds; it was not taken';
const holders = new Set();
let app;

after(async () => {
  await app?.stop();
  for (const holder of holders) holder.kill('SIGKILL');
  rmSync(config, { recursive: true, force: true });
});

// Holds the folder's lock, as another korrin would, until it is let go.
async function holdLock() {
  const holder = spawn('sh', ['-c', `exec 9<"$1"; flock 9; echo held; exec sleep 600`, 'sh', listDir],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  holders.add(holder);
  await new Promise((resolve, reject) => {
    holder.stdout.on('data', (bytes) => bytes.toString().includes('held') && resolve());
    holder.on('exit', () => reject(new Error('the lock holder ended')));
  });
  return async () => {
    const ended = new Promise((resolve) => holder.on('exit', resolve));
    holder.kill('SIGKILL');
    await ended;
    holders.delete(holder);
  };
}

// The quick commands answer while a load or save waits for the lock.
async function otherCommandsAnswer() {
  const answered = await app.shell(async (K, dir) => {
    await K.invoke('update_title', { title: 'Marlow' });
    const repoes = await K.invoke('get_repoes', { path: dir });
    return Array.isArray(repoes);
  }, config);
  assert.ok(answered);
  assert.equal(await listStatus(app), waiting, 'still waiting once they answered');
}

const clickLoadAgain = () => app.page(() =>
  [...document.querySelectorAll('button')].find((b) => b.textContent === 'Load lists again').click());

test('a lock held at start-up: the wait is told, ends at its limit, and the lists load when tried again', async () => {
  mkdirSync(listDir, { recursive: true });
  // What saves killed between staging and renaming leave, and a user's own files of like names.
  const staged = ['oriel-list.json.staged-oOY6c9', 'oriel-boot.json.staged-yCogGL'];
  const users = ['oriel-list.json.backup', 'oriel-list.json.staged-old.json'];
  for (const name of [...staged, ...users]) writeFileSync(join(listDir, name), '["mine.js"]\n');
  const letGo = await holdLock();
  app = await launch({ env: { XDG_CONFIG_HOME: config, ORPATH: '/nonexistent' } });
  await untilView(app, 'exporter');
  await showView(app, 'trimlet');
  await untilListStatus(app, (t) => t === waiting, 'the wait to be told');
  await otherCommandsAnswer();
  await untilListStatus(app, (t) => t === `Could not load trimlet lists: ${gaveUp}`, 'the load to give up');
  for (const name of staged) assert.ok(existsSync(join(listDir, name)), 'nothing is removed without the lock');

  await letGo();
  await clickLoadAgain();
  await untilListStatus(app, (t) => t === 'Lists loaded.', 'the lists to load');
  assert.notEqual(await listText(app, 'list'), '');
  for (const name of staged) assert.ok(!existsSync(join(listDir, name)), `${name} is removed`);
  for (const name of users) assert.equal(readFileSync(join(listDir, name), 'utf8'), '["mine.js"]\n', `${name} is kept`);
});

test('a lock held at Save: the wait is told and outlives a change of view, then Save again saves', async () => {
  await setList(app, 'list', '$ORPATH/mine.js');
  const letGo = await holdLock();
  await saveLists(app);
  await untilListStatus(app, (t) => t === waiting, 'the wait to be told');
  // More waiting saves than the pool has workers for the quick commands.
  await app.shell((K) => {
    const save = () => K.invoke('save_trimlet_lists', { system: 'i', iList: 'x.js', pList: '', pBoot: '' });
    window.moreSaves = Array.from({ length: 12 }, () => save().then(() => 'saved', (e) => String(e)));
  });
  await otherCommandsAnswer();
  await showView(app, 'exporter');
  await showView(app, 'trimlet');
  assert.equal(await listStatus(app), waiting);
  assert.ok(await app.page(() => document.getElementById('system-save').closest('fieldset').disabled));
  await untilListStatus(app, (t) => t === `Could not save list files: ${gaveUp}`, 'the save to give up',
    kTimeouts.condition);
  const more = await app.shell(() => Promise.all(window.moreSaves));
  assert.deepEqual(new Set(more), new Set([gaveUp]));
  await letGo();
  await saveLists(app);
  await untilListStatus(app, (t) => t === 'Lists saved.', 'the save');
  assert.equal(readFileSync(join(listDir, 'sablon-list.json'), 'utf8'), '[\n  "$ORPATH/mine.js"\n]\n');
});
