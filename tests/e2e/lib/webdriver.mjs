// A small W3C WebDriver client over fetch, enough to drive korrin through WebKitWebDriver.
import { spawn } from 'node:child_process';
import { createServer } from 'node:net';

export async function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export class WebDriverError extends Error {}

async function request(base, method, path, body) {
  const response = await fetch(base + path, {
    method,
    headers: body === undefined ? {} : { 'content-type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await response.text();
  const data = text ? JSON.parse(text) : {};
  if (!response.ok) {
    const value = data.value ?? {};
    throw new WebDriverError(`${method} ${path}: ${value.error ?? response.status}: ${value.message ?? text}`);
  }
  return data.value;
}

// One WebKitWebDriver process and its session. The driver starts the program `binary`, or attaches
// to a program already running whose inspector server listens at `target` ("127.0.0.1:port").
export class Driver {
  static async start({ binary, args = [], env, timeouts, startTimeout = 10000, target }) {
    const port = await freePort();
    const options = target ? [`--port=${port}`, `--target=${target}`] : [`--port=${port}`];
    const child = spawn('WebKitWebDriver', options, {
      env,
      stdio: ['ignore', 'ignore', 'pipe'],
    });
    let stderr = '';
    child.stderr.on('data', (chunk) => { stderr += chunk; });
    const base = `http://127.0.0.1:${port}`;
    const deadline = Date.now() + startTimeout;
    for (;;) {
      try {
        await request(base, 'GET', '/status');
        break;
      } catch (error) {
        if (Date.now() > deadline || child.exitCode !== null) {
          child.kill('SIGKILL');
          throw new WebDriverError(`WebKitWebDriver did not start: ${stderr || error.message}`);
        }
        await sleep(50);
      }
    }
    const driver = new Driver(base, child);
    try {
      const capabilities = target ? {} : { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args } } };
      let session;
      for (;;) {
        try {
          session = await request(base, 'POST', '/session', { capabilities });
          break;
        } catch (error) {
          // A program attached to may not listen yet.
          if (!target || Date.now() > deadline) throw error;
          await sleep(50);
        }
      }
      driver.session = session.sessionId;
      await driver.command('POST', '/timeouts', timeouts ?? { script: 10000, pageLoad: 5000, implicit: 0 });
    } catch (error) {
      await driver.quit();
      throw error;
    }
    return driver;
  }

  constructor(base, child) {
    this.base = base;
    this.child = child;
    this.session = null;
  }

  command(method, path, body) {
    return request(this.base, method, `/session/${this.session}${path}`, body);
  }

  // Runs `script` (the body of a function) in the page and answers its return value.
  execute(script, args = []) {
    return this.command('POST', '/execute/sync', { script, args });
  }

  executeAsync(script, args = []) {
    return this.command('POST', '/execute/async', { script, args });
  }

  url() { return this.command('GET', '/url'); }
  navigate(url) { return this.command('POST', '/url', { url }); }
  refresh() { return this.command('POST', '/refresh', {}); }

  async screenshot() {
    return Buffer.from(await this.command('GET', '/screenshot'), 'base64');
  }

  // Ends the session (which ends the program) and the driver.
  async quit() {
    if (this.session) {
      try {
        await request(this.base, 'DELETE', `/session/${this.session}`);
      } catch {
        // the program may be gone already
      }
      this.session = null;
    }
    if (this.child.exitCode === null) {
      this.child.kill('SIGTERM');
      await Promise.race([new Promise((r) => this.child.once('exit', r)), sleep(2000)]);
      if (this.child.exitCode === null) this.child.kill('SIGKILL');
    }
  }
}
