// Files from the working copy and the settings that would crash, hang or exhaust the program: a
// `go.json` or list file nested 200,000 deep, a pipe, a link to a device, a file of 150 MB.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch, ShellRejection } from './lib/korrin.mjs';

const folder = mkdtempSync(join(tmpdir(), 'korrin-e2e-hostile-'));
const servers = join(folder, 'servers');
let app;

const good = '{"servers":[{"name":"dev","port":8080,"https":false}]}';
const nested = (levels, open = '[', close = ']') => open.repeat(levels) + close.repeat(levels);

// Each server folder's `go.json`, made by the function.
const goJson = {
  good: (file) => writeFileSync(file, good),
  'arrays 200,000 deep': (file) => writeFileSync(file, `{"servers":${nested(200000)}}`),
  'port of nested objects': (file) =>
    writeFileSync(file, `{"servers":[{"name":"a","port":${nested(200000, '{"p":', '}').replace('{"p":}', '{"p":1}')}}]}`),
  pipe: (file) => execFileSync('mkfifo', [file]),
  'link to /dev/zero': (file) => symlinkSync('/dev/zero', file),
  // Valid JSON: the good document padded to 150 MB.
  '150 MB': (file) => writeFileSync(file, good.slice(0, -1) + ' '.repeat(150 * 1024 * 1024) + '}'),
};

before(async () => {
  for (const [name, make] of Object.entries(goJson)) {
    mkdirSync(join(servers, name), { recursive: true });
    make(join(servers, name, 'go.json'));
  }
  app = await launch();
});

after(async () => {
  await app?.stop();
  rmSync(folder, { recursive: true, force: true });
});

const configs = (server) => app.shell((K, path, s) => K.invoke('get_server_configs', { path, server: s }), servers, server);

test('a go.json that is too deep, no regular file or over 16 MiB has no configurations', async () => {
  const cases = [
    ['good', [{ name: 'dev', port: 8080, https: false }]],
    ['arrays 200,000 deep', []],
    ['port of nested objects', []],
    ['pipe', []],
    ['link to /dev/zero', []],
    ['150 MB', []],
  ];
  for (const [server, want] of cases) {
    assert.deepEqual(await configs(server), want, server);
  }
  // Eight pipes at once take no worker for ever: every command still answers.
  const pipes = await app.shell((K, path) => Promise.all(Array.from({ length: 8 },
    () => K.invoke('get_server_configs', { path, server: 'pipe' }))), servers);
  assert.deepEqual(pipes, Array(8).fill([]));
  assert.deepEqual(await configs('good'), cases[0][1]);
});

// List files, read at start-up: each case starts the program on a settings folder of its own.
test('a bad list file at start-up is the load error of that file, and the program starts', async () => {
  const cases = [
    ['nested 200,000 deep', (file) => writeFileSync(file, nested(200000)),
      'Could not parse sablon-list.json as a JSON string array: the document nests deeper than 512 levels'],
    ['link to /dev/zero', (file) => symlinkSync('/dev/zero', file),
      'Could not read trimlet file {file}: the file is not a regular file'],
    ['pipe', (file) => execFileSync('mkfifo', [file]),
      'Could not read trimlet file {file}: the file is not a regular file'],
  ];
  for (const [name, make, text] of cases) {
    const config = join(folder, `config ${name}`);
    const file = join(config, 'korrin', 'trimlet', 'sablon-list.json');
    mkdirSync(join(config, 'korrin', 'trimlet'), { recursive: true });
    make(file);
    const started = await launch({ env: { XDG_CONFIG_HOME: config } });
    try {
      await started.untilHandedOver();
      let reason;
      try {
        await started.shell((K) => K.invoke('get_trimlet_lists'));
      } catch (error) {
        if (!(error instanceof ShellRejection)) throw error;
        reason = error.reason;
      }
      assert.equal(reason, text.replace('{file}', file), name);
      assert.equal(await started.shell((K) => K.app.getName()), 'Marlow', name);
    } finally {
      await started.stop();
    }
  }
});
