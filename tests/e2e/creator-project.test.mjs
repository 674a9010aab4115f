// The Creator view's project mode through the real window: the SDK fetched once from a local FTP
// server, unpacked into the data folder, and Sencha Cmd started on it; a second run uses what is
// there without the network.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync } from 'node:fs';
import { createInterface } from 'node:readline';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { formOf } from './lib/form.mjs';
import { kTimeouts, launch } from './lib/korrin.mjs';
import { programCopy } from './lib/program.mjs';
import { showView, untilView } from './lib/views.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const ftpServerScript = resolve(here, '../../desktop/tests/creator/ftp_server.py');
const program = programCopy('creator');
const tree = join(program.folder, 'tree');
const ftpRoot = join(program.folder, 'ftp');
let app;
let form;
let ftp;

// A small SDK archive with the one top folder the real one has.
function makeSdkArchive(file) {
  const script = `
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("ext-6.6.0/", "")
    z.writestr("ext-6.6.0/version.properties", "version.release=6.6.0\\n")
    z.writestr("ext-6.6.0/classic/theme-base/package.json", "{}\\n")
`;
  const made = spawnSync('/usr/bin/python3', ['-c', script, file]);
  assert.equal(made.status, 0, String(made.stderr));
}

function startFtpServer() {
  return new Promise((resolvePort, reject) => {
    ftp = spawn('/usr/bin/python3', [ftpServerScript, ftpRoot, 'sdkuser', 'sdk-secret'], {
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    ftp.once('error', reject);
    createInterface({ input: ftp.stdout }).once('line', (line) => resolvePort(Number(line)));
  });
}

before(async () => {
  program.script('sencha', ['echo "sencha $*"']);
  mkdirSync(join(tree, 'oriel'), { recursive: true });
  mkdirSync(join(tree, 'themes', 'wendmoor', 'packages', 'local', 'base-a'), { recursive: true });
  mkdirSync(join(ftpRoot, 'webfiles', 'download', 'Tools'), { recursive: true });
  makeSdkArchive(join(ftpRoot, 'webfiles', 'download', 'Tools', 'ext-6.6.0.zip'));
  const port = await startFtpServer();
  app = await launch({
    binary: program.binary,
    env: {
      ORPATH: join(tree, 'oriel'),
      KORRIN_SDK_FTP_HOST: `127.0.0.1:${port}`,
      KORRIN_SDK_FTP_USER: 'sdkuser',
      KORRIN_SDK_FTP_PASSWORD: 'sdk-secret',
    },
  });
  form = formOf(app);
  await app.until(() => app.page(() => document.querySelector('.menu-item') !== null), { what: 'the interface' });
  await app.untilHandedOver();
});

after(async () => {
  await app?.stop();
  ftp?.kill('SIGTERM');
  program.remove();
});

test('Creator: a new project fetches the SDK once by FTP, unpacks it and runs Sencha Cmd on it', async () => {
  await untilView(app, 'exporter');
  await showView(app, 'creator');
  await form.setText('Name:', 'ledger');
  await form.pressOk();
  const first = await form.runEnded('the first project run');

  const sdk = join(app.home, 'data', 'korrin', 'ext-6.6.0');
  const themes = `${tree}/oriel/../themes`; // as the view's default path expands, unnormalised
  // The progress rows replace one another in the log, so the last one stays.
  assert.match(first, /^Downloading ext-6\.6\.0\nDownloading: 100%\nDonwloading complete\nUnzipping ext-6\.6\.0\nUnzipping complete\n/);
  assert.ok(first.endsWith(`sencha -sdk ${sdk} generate app -classic ledger ${themes}/ledger\nDone`), first);
  assert.ok(!first.includes('sdk-secret'), 'the password never reaches the log');
  assert.ok(existsSync(join(sdk, 'version.properties')), 'the SDK is unpacked without its top folder');
  assert.ok(existsSync(join(app.home, 'data', 'korrin', 'ext-6.6.0.zip')));

  // A second project: archive and folder are there, so nothing is fetched.
  ftp.kill('SIGTERM');
  await form.setText('Name:', 'journal');
  await form.pressOk();
  const whole = await app.until(async () => {
    const t = await form.log();
    return t.includes('journal') && t.endsWith('Done') && t;
  }, { what: 'the second project run to end', timeout: kTimeouts.run });
  const second = whole.includes('ledger') ? whole.slice(whole.indexOf('Done\n') + 5) : whole;
  assert.ok(!second.includes('Downloading'), second);
  assert.ok(second.endsWith(`sencha -sdk ${sdk} generate app -classic journal ${themes}/journal\nDone`), second);
  app.saveDisplay('view-creator-project');
});
