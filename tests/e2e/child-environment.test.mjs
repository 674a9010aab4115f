// The SDK download settings stay with the program: tools it starts print their environment, and
// neither the settings' names nor the password reach a log, while other variables do.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { launch } from './lib/korrin.mjs';
import { programCopy } from './lib/program.mjs';

const program = programCopy('environment');
const servers = join(program.folder, 'servers');
const kPassword = 'pw-never-shown-4711';
let app;

before(async () => {
  // The theme packer prints its whole environment as error lines, which are relayed in batches of
  // lines; the server prints the variables that matter into its own log window.
  program.script('bin/skinrunner', ['env >&2']);
  program.script('bin/hostlet', [
    "env | grep -e '^KORRIN_SDK_FTP_' -e '^KORRIN_E2E_MARK=' | sort",
    'exec sleep 120',
  ]);
  mkdirSync(join(servers, 'web'), { recursive: true });
  app = await launch({
    binary: program.binary,
    env: {
      KORRIN_SDK_FTP_HOST: '127.0.0.1:2121',
      KORRIN_SDK_FTP_USER: 'sdkuser',
      KORRIN_SDK_FTP_PASSWORD: kPassword,
      KORRIN_E2E_MARK: 'passed on',
    },
  });
  await app.untilLoaded();
});

after(async () => {
  await app?.stop();
  program.remove();
});

test('a tool run from the main window sees every variable but the SDK settings', async () => {
  await app.shell(async (K) => {
    window.__environment = [];
    window.__environmentDone = false;
    const main = K.window.getCurrent();
    await main.listen('theme-error', (e) => window.__environment.push(e.payload.message));
    await main.listen('theme-done', () => { window.__environmentDone = true; });
    // Not awaited here: the call is answered only once the tool has ended.
    K.invoke('packer', {
      args: {
        theme: 't', packages: '', host: '', user: '', password: '', rimwell: '', ifs: '/x',
        zip: false, clean: false, export: false, build: false, update: false,
      },
    });
  });
  const messages = await app.until(() => app.page(() => window.__environmentDone && window.__environment),
    { what: 'theme-done', timeout: 30000 });
  const text = messages.join('');
  assert.ok(text.endsWith('\n'), 'every batch holds complete lines');
  const lines = text.split('\n');
  assert.ok(lines.includes('KORRIN_E2E_MARK=passed on'), 'the environment was printed');
  assert.deepEqual(lines.filter((l) => l.startsWith('KORRIN_SDK_FTP_') || l.includes(kPassword)), []);
});

test('a server sees every variable but the SDK settings', async () => {
  const label = await app.startServer(servers);
  const log = await app.until(() => app.inWindow(label, () => document.getElementById('server-log').textContent),
    { what: 'the server log' });
  assert.equal(log, 'KORRIN_E2E_MARK=passed on\n');
  await app.shell((K, l) => K.window.getByLabel(l).close(), label);
});

test('the program that opens a link sees every variable but the SDK settings', async () => {
  // The default handler of mailto: links, found in the program's own data and settings folders,
  // writes its environment to a file.
  const seen = join(program.folder, 'link-environment');
  program.script('open-mail', [`env > '${seen}.part'`, `mv '${seen}.part' '${seen}'`]);
  mkdirSync(join(app.home, 'data', 'applications'), { recursive: true });
  writeFileSync(join(app.home, 'data', 'applications', 'korrin-e2e-mail.desktop'), [
    '[Desktop Entry]', 'Type=Application', 'Name=Mail', `Exec=${join(program.folder, 'open-mail')} %u`,
    'MimeType=x-scheme-handler/mailto;', '',
  ].join('\n'));
  mkdirSync(join(app.home, 'config'), { recursive: true });
  writeFileSync(join(app.home, 'config', 'mimeapps.list'),
    '[Default Applications]\nx-scheme-handler/mailto=korrin-e2e-mail.desktop\n');
  await app.shell((K) => K.shell.open('mailto:someone@example.com'));
  const lines = await app.until(() => existsSync(seen) && readFileSync(seen, 'utf8').split('\n'),
    { what: 'the link handler', timeout: 30000 });
  assert.ok(lines.includes('KORRIN_E2E_MARK=passed on'), 'the environment was written');
  assert.deepEqual(lines.filter((l) => l.startsWith('KORRIN_SDK_FTP_') || l.includes(kPassword)), []);
});
