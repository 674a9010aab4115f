// The inspector server variables reach WebKit only in a build made for WebDriver, which needs
// them; any other build removes them at start-up, so no local user can open an inspector on it.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createConnection } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startDisplay } from './lib/korrin.mjs';
import { childrenOf } from './lib/processes.mjs';
import { freePort, sleep } from './lib/webdriver.mjs';

const home = mkdtempSync(join(tmpdir(), 'korrin-e2e-inspector-'));
const started = [];

after(async () => {
  for (const child of started) if (child.exitCode === null) child.kill('SIGKILL');
  rmSync(home, { recursive: true, force: true });
});

const listens = (port) => new Promise((resolve) => {
  const socket = createConnection({ host: '127.0.0.1', port });
  socket.once('connect', () => { socket.destroy(); resolve(true); });
  socket.once('error', () => resolve(false)); // refused: nothing listens
});

async function until(check, what, timeout = 15000) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await sleep(50);
  }
}

test('the inspector variables set at start reach WebKit only in a build made for WebDriver', async (t) => {
  const withoutWebDriver = process.env.KORRIN_NO_WEBDRIVER_BIN;
  if (!withoutWebDriver) {
    t.skip('no build without WebDriver (KORRIN_NO_WEBDRIVER_BIN)');
    return;
  }
  const cases = [
    ['a build without WebDriver', withoutWebDriver, false],
    ['a build for WebDriver', process.env.KORRIN_BIN, true],
  ];
  for (const [name, binary, keeps] of cases) {
    const { display, process: xvfb } = await startDisplay(home);
    started.push(xvfb);
    const [http, remote] = [await freePort(), await freePort()];
    const korrin = spawn(binary, [], {
      env: {
        ...process.env, DISPLAY: display, HOME: home, XDG_CONFIG_HOME: join(home, 'config'),
        NO_AT_BRIDGE: '1',
        WEBKIT_INSPECTOR_HTTP_SERVER: `127.0.0.1:${http}`,
        WEBKIT_INSPECTOR_SERVER: `127.0.0.1:${remote}`,
      },
      stdio: 'ignore',
    });
    started.push(korrin);
    try {
      // The web process starts once the web context and the windows exist.
      const web = await until(() => childrenOf(korrin.pid).find((c) => c.name.startsWith('WebKitWebProc')),
        `the web process of ${name}`);
      const environment = readFileSync(`/proc/${web.pid}/environ`, 'utf8').split('\0');
      assert.equal(environment.some((v) => v.startsWith('WEBKIT_INSPECTOR_HTTP_SERVER=')), keeps, name);
      assert.equal(environment.some((v) => v.startsWith('WEBKIT_INSPECTOR_SERVER=')), keeps, name);
      assert.equal(await listens(http), keeps, name);
    } finally {
      korrin.kill('SIGKILL');
      xvfb.kill('SIGKILL');
    }
  }
});
