// Starts the real korrin on a virtual display of its own and drives it through WebKitWebDriver.
//
// A feature's end-to-end test is one file `tests/e2e/<feature>.test.mjs`:
//
//   import { test, before, after } from 'node:test';
//   import { launch } from './lib/korrin.mjs';
//   let app;
//   before(async () => { app = await launch({ env: { ORPATH: '/some/tree' } }); });
//   after(() => app.stop());
//   test('…', async () => { const title = await app.shell((K) => K.window.getCurrent().title()); });
//
// `app.shell(fn, ...args)` runs `fn(window.__KORRIN__, ...args)` in the main page and answers what
// its promise resolves with; a rejection becomes a thrown ShellRejection carrying the reason.
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync, mkdirSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Driver, WebDriverError, freePort, sleep } from './webdriver.mjs';

const korrin = process.env.KORRIN_BIN;
const screenshotTool = process.env.KORRIN_SCREENSHOT;
export const outputDir = process.env.KORRIN_E2E_OUT ?? tmpdir();
export const origin = 'korrin://app';
// The key under which WebDriver names an element.
export const kElementKey = 'element-6066-11e4-a52e-4f735466cecf';

// How long the suite waits for each kind of thing. Generous, since a loaded machine (a parallel
// build, a busy CI runner) can slow a step tenfold; a passing step never waits the whole time.
export const kTimeouts = {
  display: 30000, // Xvfb to report its display
  driver: 60000, // WebKitWebDriver to answer, the session to start
  script: 120000, // one script run in the page
  handOver: 60000, // the splash to give way to the main window
  view: 60000, // a view to be shown after a key press or a click
  condition: 60000, // anything else the page is to show: a list, a log line, a style
  run: 120000, // a tool run from "Ok" to its end
};

export class ShellRejection extends Error {
  constructor(reason) {
    super(typeof reason === 'string' ? reason : JSON.stringify(reason));
    this.reason = reason;
  }
}

// Starts Xvfb on a display number it picks itself; answers { display, process }.
export async function startDisplay(folder) {
  const numberFile = join(folder, 'display');
  const out = await import('node:fs').then((fs) => fs.openSync(numberFile, 'w'));
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1600x1000x24', '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'ignore', out],
  });
  const deadline = Date.now() + kTimeouts.display;
  for (;;) {
    const text = readFileSync(numberFile, 'utf8').trim();
    if (text) return { display: `:${text}`, process: xvfb };
    if (xvfb.exitCode !== null || Date.now() > deadline) {
      xvfb.kill('SIGKILL');
      throw new Error('Xvfb did not start');
    }
    await sleep(20);
  }
}

const running = new Set();
process.on('exit', () => {
  for (const child of running) child.kill('SIGKILL');
});

// Starts the program. `env` adds to (or, with undefined values, removes from) its environment;
// `binary` runs a copy of the program placed elsewhere. With `attach`, the suite starts the program
// itself, keeps what it writes to standard error (`app.errorOutput()`) and attaches a driver to it,
// which `app.reattach()` can do again: WebKit ends a driver's session when the web process ends.
export async function launch({ env = {}, binary = korrin, attach = false } = {}) {
  if (!korrin) throw new Error('KORRIN_BIN is not set; run the suite through tests/e2e/run.sh');
  const home = mkdtempSync(join(tmpdir(), 'korrin-e2e-'));
  const { display, process: xvfb } = await startDisplay(home);
  running.add(xvfb);
  const programEnv = {
    ...process.env,
    DISPLAY: display,
    HOME: home,
    XDG_CONFIG_HOME: join(home, 'config'),
    XDG_DATA_HOME: join(home, 'data'),
    XDG_CACHE_HOME: join(home, 'cache'),
    XDG_RUNTIME_DIR: join(home, 'runtime'),
    NO_AT_BRIDGE: '1',
    ...env,
  };
  mkdirSync(programEnv.XDG_RUNTIME_DIR, { recursive: true, mode: 0o700 });
  for (const [key, value] of Object.entries(programEnv)) if (value === undefined) delete programEnv[key];
  const started = Date.now();
  let program = null;
  let target;
  if (attach) {
    target = `127.0.0.1:${await freePort()}`;
    programEnv.WEBKIT_INSPECTOR_SERVER = target;
    program = spawn(binary, [], { env: programEnv, stdio: ['ignore', 'ignore', 'pipe'] });
    program.errorOutput = '';
    program.stderr.on('data', (chunk) => { program.errorOutput += chunk; });
    running.add(program);
  }
  let driver;
  try {
    driver = await startDriver({ binary, env: programEnv, target });
  } catch (error) {
    for (const child of [program, xvfb]) {
      child?.kill('SIGKILL');
      running.delete(child);
    }
    rmSync(home, { recursive: true, force: true });
    throw error;
  }
  const app = new App(driver, { xvfb, display, home, started, program, target, env: programEnv });
  // Every test begins with a script in the page; right after start-up such a run can fail while
  // the page is still being made, which only means that it is not there yet.
  try {
    await app.untilLoaded();
  } catch (error) {
    await app.stop();
    throw error;
  }
  return app;
}

async function startDriver(options) {
  const driver = await Driver.start({
    ...options,
    startTimeout: kTimeouts.driver,
    timeouts: { script: kTimeouts.script, pageLoad: kTimeouts.script, implicit: 0 },
  });
  running.add(driver.child);
  return driver;
}

class App {
  constructor(driver, { xvfb, display, home, started, program, target, env }) {
    this.driver = driver;
    this.xvfb = xvfb;
    this.display = display;
    this.home = home;
    this.started = started;
    this.program = program; // the program the suite started itself, when attached
    this.target = target;
    this.env = env;
  }

  // What the program attached to has written to standard error so far.
  errorOutput() { return this.program.errorOutput; }

  // Drives the program attached to through a new driver and session.
  async reattach() {
    await stopChild(this.driver.child);
    running.delete(this.driver.child);
    this.driver = await startDriver({ env: this.env, target: this.target });
  }

  // Milliseconds since the program was asked to start.
  elapsed() { return Date.now() - this.started; }

  async shell(fn, ...args) {
    const script = `
      const done = arguments[arguments.length - 1];
      const args = Array.prototype.slice.call(arguments, 0, -1);
      Promise.resolve()
        .then(() => (${fn.toString()})(window.__KORRIN__, ...args))
        .then((value) => done({ ok: true, value: value === undefined ? null : value }),
              (reason) => done({ ok: false, reason: Object.prototype.toString.call(reason) === '[object Error]'
                ? { error: reason.message } : reason }));`;
    const answer = await this.driver.executeAsync(script, args);
    if (!answer.ok) throw new ShellRejection(answer.reason);
    return answer.value;
  }

  // Starts a local server of the folder `servers` (`run_server` from the main page) and answers
  // the label of its log window once the window is there.
  async startServer(servers, { server = 'web', config = 'dev', port = 8080, https = false, cache = false } = {}) {
    const before = await this.shell((K) => K.window.getAll().map((w) => w.label));
    await this.shell((K, args) => K.invoke('run_server', { args }), { path: servers, server, config, port, https, cache });
    return this.until(async () => {
      const labels = await this.shell((K) => K.window.getAll().map((w) => w.label));
      return labels.find((l) => l.startsWith('server-') && !before.includes(l));
    }, { what: 'the server window' });
  }

  // Waits until the main page has loaded; on a loaded machine calls made before then time out.
  async untilLoaded() {
    await this.until(async () => {
      try {
        return await this.page(() => document.readyState === 'complete');
      } catch {
        return false;
      }
    }, { timeout: kTimeouts.handOver, what: 'the main page' });
  }

  // Waits until the page has closed the splash and shown the main window, so that what a
  // screenshot of the display shows is the main window.
  async untilHandedOver() {
    await this.until(
      () => this.shell(async (K) => K.window.getByLabel('splashscreen') === null && (await K.window.getCurrent().isVisible())),
      { timeout: kTimeouts.handOver, what: 'the hand-over from the splash to the main window' },
    );
  }

  // Runs `fn` in the page (synchronously) and answers its value.
  page(fn, ...args) {
    return this.driver.execute(`return (${fn.toString()})(...arguments);`, args);
  }

  // Runs `fn` (synchronously) in the page of the window labelled `label` and answers its value, or
  // undefined while no such window exists. WebDriver sees the main window and every window opened
  // after start-up.
  inWindow(label, fn, ...args) {
    return this.#inWindowRun(label, () => this.page(fn, ...args));
  }

  // Waits until the page of the window labelled `label` has drawn two frames more, so that what it
  // showed when asked is on the screen.
  painted(label) {
    return this.#inWindowRun(label, () => this.driver.executeAsync(
      'const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done(true)));', []));
  }

  // Performs input actions (as `actions` does) in the page of the window labelled `label`.
  actionsInWindow(label, sources) {
    return this.#inWindowRun(label, () => this.actions(sources));
  }

  async #inWindowRun(label, run) {
    const home = await this.driver.command('GET', '/window');
    try {
      for (const handle of await this.driver.command('GET', '/window/handles')) {
        if (handle === home) continue;
        try {
          await this.driver.command('POST', '/window', { handle });
          const own = await this.driver.execute('return window.__KORRIN__.window.getCurrent().label;');
          if (own === label) return await run();
        } catch (error) {
          if (!(error instanceof WebDriverError)) throw error;
          // the window closed while it was looked at
        }
      }
      return undefined;
    } finally {
      await this.driver.command('POST', '/window', { handle: home });
    }
  }

  // Polls `check` until it answers a truthy value; answers that value.
  async until(check, { timeout = kTimeouts.condition, interval = 100, what = 'the condition' } = {}) {
    const deadline = Date.now() + timeout;
    for (;;) {
      const value = await check();
      if (value) return value;
      if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
      await sleep(interval);
    }
  }

  // Performs WebDriver input actions (real pointer and key events in the page), then releases
  // whatever they left pressed unless `release` is false.
  async actions(sources, { release = true } = {}) {
    await this.driver.command('POST', '/actions', { actions: sources });
    if (release) await this.driver.command('DELETE', '/actions');
  }

  releaseActions() {
    return this.driver.command('DELETE', '/actions');
  }

  // Presses a key with Alt held, as a user does: Alt+B is `altKey('b')`.
  altKey(key) {
    const kAlt = '\uE00A';
    return this.actions([{ type: 'key', id: 'keyboard', actions: [
      { type: 'keyDown', value: kAlt }, { type: 'keyDown', value: key },
      { type: 'keyUp', value: key }, { type: 'keyUp', value: kAlt }] }]);
  }

  // The WebDriver reference of the first element that matches `selector` in the main page.
  async element(selector) {
    const found = await this.driver.command('POST', '/element', { using: 'css selector', value: selector });
    return found[kElementKey];
  }

  // The origin of a pointer action at the centre of the element that `selector` finds.
  async origin(selector) {
    return { [kElementKey]: await this.element(selector) };
  }

  // A PNG of one element of the main page, as WebDriver draws it.
  async elementScreenshot(selector) {
    const id = await this.element(selector);
    return Buffer.from(await this.driver.command('GET', `/element/${id}/screenshot`), 'base64');
  }

  // Saves what the program's display shows (every window) as <name>.png in the output folder.
  saveDisplay(name) {
    mkdirSync(outputDir, { recursive: true });
    const file = join(outputDir, `${name}.png`);
    const result = spawnSync(screenshotTool, [file], { env: { ...process.env, DISPLAY: this.display } });
    // A tool that could not be started has no output, only the error that says why.
    if (result.error) throw new Error(`screenshot failed: ${result.error.message}`);
    if (result.status !== 0) throw new Error(`screenshot failed (${result.signal ?? `status ${result.status}`}): ${result.stderr}`);
    return file;
  }

  // Saves the main page as WebDriver sees it.
  async saveMainPage(name) {
    mkdirSync(outputDir, { recursive: true });
    const file = join(outputDir, `${name}.png`);
    writeFileSync(file, await this.driver.screenshot());
    return file;
  }

  async stop() {
    await this.driver.quit();
    running.delete(this.driver.child);
    for (const child of [this.program, this.xvfb]) {
      if (!child) continue;
      await stopChild(child);
      running.delete(child);
    }
    rmSync(this.home, { recursive: true, force: true });
  }
}

// Ends a child process: SIGTERM, then SIGKILL when it is still there two seconds later.
async function stopChild(child) {
  if (child.exitCode !== null || child.signalCode !== null) return;
  child.kill('SIGTERM');
  await Promise.race([new Promise((r) => child.once('exit', r)), sleep(2000)]);
  if (child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
}
