// The Creator's project mode when the SDK download goes wrong, through the real window: a cut-off
// download says what happened, an archive that does not unpack is fetched again by the next run,
// and two windows that need the SDK at once download it once, the second saying that it waits.
import { test, before, after, beforeEach, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { formOf } from './lib/form.mjs';
import { launch } from './lib/korrin.mjs';
import { programCopy } from './lib/program.mjs';
import { makeSdkArchive, remoteArchive, sdkEnv, startSdkServer } from './lib/sdk-server.mjs';

const program = programCopy('creator-recovery');
const tree = join(program.folder, 'tree');
const ftpRoot = join(program.folder, 'ftp');
const goodArchive = join(program.folder, 'good.zip');
// Both programs keep the SDK in one data folder, as two windows of one user would.
const data = mkdtempSync(join(tmpdir(), 'korrin-e2e-creator-data-'));
const creatorFolder = join(data, 'korrin');
let ftp;
const apps = [];
const waiting = "Waiting for another window's download of ext-6.6.0\n";

// Starts a program on the shared data folder, shows its Creator view and answers its form.
async function startCreator(server) {
  const app = await launch({
    binary: program.binary,
    env: { ORPATH: join(tree, 'oriel'), XDG_DATA_HOME: data, ...sdkEnv(server) },
  });
  apps.push(app);
  const form = formOf(app);
  await app.until(() => app.page(() => document.querySelector('.menu-item') !== null), { what: 'the interface' });
  await app.untilHandedOver();
  await app.until(async () => {
    await form.altKey('c');
    return form.onField('return !!field;', 'Name:');
  }, { what: 'the Creator view', timeout: 15000 });
  return { app, form };
}

// Starts a project run named `name` and waits until the log, which the view clears for the run,
// matches `end`; answers the log.
async function projectRun({ app, form }, name, end, { timeout = 20000 } = {}) {
  const before = await form.log();
  // Typed until "Ok" is enabled: once, under heavy load, the first input did not reach the view.
  await app.until(async () => {
    await form.setText('Name:', name);
    return !(await form.button('Ok')).disabled;
  }, { what: `the name ${name} to be taken` });
  await form.pressOk();
  const log = await app.until(async () => {
    const text = await form.log();
    return text !== before && end.test(text) && text;
  }, { what: `the run of ${name} to end`, timeout });
  await app.until(async () => !(await form.button('Ok')).disabled, { what: 'the view to be idle' });
  return log;
}

// Whether another process waits for the lock on `folder` (Linux lists waiters as "-> FLOCK").
function hasLockWaiter(folder) {
  const inode = statSync(folder).ino;
  return readFileSync('/proc/locks', 'utf8').split('\n')
    .some((line) => line.includes('-> FLOCK') && line.split(/\s+/).some((f) => f.endsWith(`:${inode}`)));
}

before(() => {
  program.script('sencha', ['echo "sencha $*"']);
  mkdirSync(join(tree, 'oriel'), { recursive: true });
  mkdirSync(join(tree, 'themes'), { recursive: true });
  // Several reads long, so that a download can be cut or held after its first piece.
  makeSdkArchive(goodArchive, { padding: 65536 });
});

beforeEach(() => {
  rmSync(creatorFolder, { recursive: true, force: true });
  rmSync(ftpRoot, { recursive: true, force: true });
  mkdirSync(join(ftpRoot, 'webfiles', 'download', 'Tools'), { recursive: true });
  writeFileSync(remoteArchive(ftpRoot), readFileSync(goodArchive));
});

afterEach(async () => {
  for (const app of apps.splice(0)) await app.stop();
  ftp?.stop();
});

after(() => {
  program.remove();
  rmSync(data, { recursive: true, force: true });
});

test('Creator: a download cut off by the server says what happened, in the system\'s words', async () => {
  ftp = await startSdkServer(ftpRoot, ['--reset', '16384']);
  const creator = await startCreator(ftp);
  const log = await projectRun(creator, 'ledger', /Write Error: .*\n$/);
  assert.match(log, /^Downloading ext-6\.6\.0\nWrite Error: Connection reset by peer \(os error 104\)\n$/);
  assert.deepEqual(readdirSync(creatorFolder), [], 'the partial archive is not kept');
  creator.app.saveDisplay('view-creator-cut-off');
});

test('Creator: an archive that does not unpack is removed, and the next run fetches it again', async () => {
  writeFileSync(remoteArchive(ftpRoot), 'not a zip archive');
  ftp = await startSdkServer(ftpRoot);
  const creator = await startCreator(ftp);
  const failed = await projectRun(creator, 'ledger', /Extraction error: .*\n$/);
  assert.match(failed, /Unzipping ext-6\.6\.0\nExtraction error: invalid Zip archive: .*; the SDK archive was removed and will be downloaded again\n$/);
  assert.deepEqual(readdirSync(creatorFolder), []);

  writeFileSync(remoteArchive(ftpRoot), readFileSync(goodArchive));
  const next = await projectRun(creator, 'journal', /Done$/);
  assert.match(next, /^Downloading ext-6\.6\.0\nDownloading: 100%\nDonwloading complete\nUnzipping ext-6\.6\.0\nUnzipping complete\nsencha -sdk /);
  assert.deepEqual(readdirSync(creatorFolder).sort(), ['ext-6.6.0', 'ext-6.6.0.zip']);
});

test('Creator: two windows that need the SDK at once download it once', async () => {
  const release = join(program.folder, 'release');
  const retrievals = join(program.folder, 'retrievals');
  rmSync(release, { force: true });
  rmSync(retrievals, { force: true });
  ftp = await startSdkServer(ftpRoot, ['--hold', '8192', '--release', release, '--retrievals', retrievals]);
  const [first, second] = await Promise.all([startCreator(ftp), startCreator(ftp)]);

  // The first window's run holds its download after the first piece.
  const firstRun = projectRun(first, 'ledger', /Done$/, { timeout: 30000 });
  await first.app.until(async () => /Downloading: [1-9][0-9]*%/.test(await first.form.log()),
    { what: 'the first window to be downloading' });
  const secondRun = projectRun(second, 'journal', /Done$/, { timeout: 30000 });
  await second.app.until(() => hasLockWaiter(creatorFolder), { what: 'the second window to wait for the SDK' });
  await second.app.until(async () => await second.form.log() === waiting,
    { what: 'the second window to say that it waits' });
  writeFileSync(release, '');

  const [firstLog, secondLog] = await Promise.all([firstRun, secondRun]);
  assert.match(firstLog, /^Downloading ext-6\.6\.0\nDownloading: 100%\nDonwloading complete\nUnzipping ext-6\.6\.0\nUnzipping complete\nsencha -sdk .* ledger .*\nDone$/);
  assert.match(secondLog, /^Waiting for another window's download of ext-6\.6\.0\nsencha -sdk .* journal .*\nDone$/);
  assert.equal(readFileSync(retrievals, 'utf8').trim().split('\n').length, 1, 'one download');
});
