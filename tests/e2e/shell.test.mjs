// The shell itself: the two windows and the hand-over, the call path, refusals, page serving.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, origin, ShellRejection } from './lib/korrin.mjs';

let app;
before(async () => { app = await launch(); });
after(async () => { await app?.stop(); });

const rejection = async (promise) => {
  try {
    await promise;
  } catch (error) {
    if (error instanceof ShellRejection) return error.reason;
    throw error;
  }
  assert.fail('the call was not rejected');
};

test('at start only the undecorated 600 x 400 splash is visible; the main window waits hidden', async (t) => {
  const state = await app.shell(async (K) => {
    const startedAt = performance.now();
    const splash = K.window.getByLabel('splashscreen');
    const main = K.window.getCurrent();
    if (!splash) return { checked: [startedAt, Infinity] };
    return {
      labels: K.window.getAll().map((w) => w.label).sort(),
      splash: [await splash.isVisible(), await splash.isDecorated(), await splash.isResizable(),
        await splash.innerSize()],
      main: [main.label, await main.isVisible(), await main.innerSize()],
      checked: [startedAt, performance.now()],
    };
  });
  // The main page hands over 2,000 ms after it started; a machine too slow to look before then
  // cannot tell anything here.
  if (state.checked[1] >= 1900) {
    t.skip(`the page was ${Math.round(state.checked[0])} ms old before it could be asked`);
    return;
  }
  assert.deepEqual(state.labels, ['main', 'splashscreen']);
  assert.deepEqual(state.splash, [true, false, false, { width: 600, height: 400 }]);
  assert.deepEqual(state.main, ['main', false, { width: 1280, height: 900 }]);
  app.saveDisplay('splash-window');
});

test('after 2,000 ms the main window is shown and the splash is gone', async () => {
  const shownAt = await app.until(() => app.shell(async (K) =>
    (await K.window.getCurrent().isVisible()) && performance.now()), { what: 'the main window' });
  assert.ok(shownAt >= 2000, `shown after ${shownAt} ms`);
  assert.equal(await app.shell((K) => K.window.getByLabel('splashscreen')), null);
  await app.until(() => app.page(() => document.querySelector('.menu-item') !== null), { what: 'the interface' });
  app.saveDisplay('main-window');
  await app.saveMainPage('main-page');
});

test('the back end rejects bad calls with its texts through the real call path', async () => {
  const cases = [
    ['Packer', {}, 'command Packer not found'],
    ['packer ', {}, 'command packer  not found'],
    ['get_repoes', { path: null },
      'invalid args `path` for command `get_repoes`: invalid type: null, expected a string'],
    ['update_title', { app: 1 },
      'invalid args `title` for command `update_title`: command update_title missing required key title'],
  ];
  for (const [command, args, text] of cases) {
    assert.equal(await rejection(app.shell((K, c, a) => K.invoke(c, a), command, args)), text);
  }
});

test('the application reports its name, version and shell', async () => {
  const info = await app.shell(async (K) => [await K.app.getName(), await K.app.getVersion(),
    await K.app.getShellVersion()]);
  assert.deepEqual(info.slice(0, 2), ['Marlow', '0.1.12']);
  assert.match(info[2], /^WebKitGTK \d+\.\d+\.\d+$/);
});

test('operations the shell does not offer are refused, in the page and in the back end', async () => {
  for (const name of ['fs.readTextFile', 'app.hide', 'notification.sendNotification', 'shell.execute']) {
    assert.deepEqual(await rejection(app.shell((K, n) => n.split('.').reduce((o, k) => o[k], K)('/etc/passwd'), name)),
      { error: `${name} is not available to pages` });
  }
  // A page that goes around the global object reaches the same refusal.
  const raw = await app.shell(() => window.webkit.messageHandlers.korrin.postMessage(
    JSON.stringify({ op: 'process.exit' })));
  assert.deepEqual(JSON.parse(raw), { ok: false, message: 'process.exit is not available to pages' });
  for (const address of ['file:///etc/passwd', 'javascript:alert(1)', 'https://', '/usr/bin/xterm']) {
    assert.deepEqual(await rejection(app.shell((K, a) => K.shell.open(a), address)),
      { error: `the shell does not open ${address}` });
  }
  assert.deepEqual(await rejection(app.shell((K) => K.window.create('evil', { url: 'https://example.com/' }))),
    { error: 'https://example.com/ is not a page of this program' });
});

test('long addresses are refused before the link pattern looks at them', async () => {
  const tooLong = 'the shell does not open addresses longer than 2048 characters';
  const cases = [
    [`tel:${'1'.repeat(100000)}`, tooLong],
    [`tel:${'1'.repeat(30000)}`, tooLong],
    [`https://${'a'.repeat(2041)}`, tooLong],
    [`mailto:${'\n'.repeat(3000)}`, tooLong],
    [`file://${'a'.repeat(2000)}`, `the shell does not open file://${'a'.repeat(2000)}`],
  ];
  for (const [address, text] of cases) {
    assert.deepEqual(await rejection(app.shell((K, a) => K.shell.open(a), address)), { error: text },
      address.slice(0, 12));
  }
  assert.equal(await app.shell((K) => K.app.getName()), 'Marlow');
});

test('a child frame cannot call the back end, whatever its message', async () => {
  const answers = await app.shell(async () => {
    const frame = document.createElement('iframe');
    document.body.appendChild(frame);
    const channel = frame.contentWindow.webkit.messageHandlers.korrin;
    const out = [];
    for (const message of [
      { op: 'invoke', command: 'get_themes', payload: { path: '/' } },
      { op: 'app.getName' },
      { op: 'event.emit', event: 'x', target: '', payload: null },
      { op: 'window.hide', label: 'main' },
      { op: 'app.getVersion', key: '0'.repeat(32) },
    ]) {
      out.push(JSON.parse(await channel.postMessage(JSON.stringify(message))));
    }
    frame.remove();
    return out;
  });
  assert.deepEqual(answers, ['invoke', 'app.getName', 'event.emit', 'window.hide', 'app.getVersion']
    .map((op) => ({ ok: false, message: `${op} is not available to pages` })));
  // The top frame still can.
  assert.equal(await app.shell((K) => K.app.getName()), 'Marlow');
  assert.equal(await app.shell((K) => K.window.getCurrent().isVisible()), true);
});

test('pages cannot leave the program or open windows of their own', async () => {
  const before = await app.driver.url();
  await app.page(() => {
    const link = document.createElement('a');
    link.href = 'https://example.com/';
    link.target = '_blank';
    document.body.appendChild(link);
    link.click();
    return window.open('https://example.com/') === null;
  });
  await app.page(() => { window.location.href = 'https://example.com/'; });
  await new Promise((r) => setTimeout(r, 500));
  assert.equal(await app.driver.url(), before);
  assert.deepEqual((await app.shell((K) => K.window.getAll().map((w) => w.label))), ['main']);
  // The content security policy admits no code made from text.
  assert.equal(await app.page(() => { try { eval('1'); return 'ran'; } catch (e) { return e.name; } }), 'EvalError');
  // Inline code runs only when the build listed its hash (the splash page's): none added later.
  assert.deepEqual(await app.page(() => {
    const script = document.createElement('script');
    script.textContent = 'window.e2eInline = true;';
    const style = document.createElement('style');
    style.textContent = 'body { --e2e-inline: 1; }';
    document.head.append(script, style);
    const found = [window.e2eInline === true, getComputedStyle(document.body).getPropertyValue('--e2e-inline') !== ''];
    script.remove();
    style.remove();
    return found;
  }), [false, false]);
});

test('events reach the listeners of their window in the order they were sent', async () => {
  const heard = await app.shell(async (K) => {
    const main = K.window.getCurrent();
    const got = [];
    const stop = await main.listen('e2e-order', (e) => got.push(e.payload.n));
    for (let n = 0; n < 500; n++) main.emit('e2e-order', { n });
    const deadline = Date.now() + 5000;
    while (got.length < 500 && Date.now() < deadline) await new Promise((r) => setTimeout(r, 20));
    stop();
    return got;
  });
  assert.deepEqual(heard, Array.from({ length: 500 }, (_, n) => n));
});

test('a reload at a view path serves the main page on that view', async () => {
  await app.driver.navigate(`${origin}/theme`);
  await app.until(() => app.page(() => document.querySelector('.menu-item.selected')?.textContent ?? ''),
    { what: 'the theme view' });
  assert.equal(await app.page(() => location.pathname), '/theme');
  assert.match(await app.page(() => document.querySelector('.menu-item.selected').textContent), /Theme/);
});

test('the splash page shows the version', async () => {
  await app.driver.navigate(`${origin}/splash.html`);
  const version = await app.until(() => app.page(() => document.getElementById('version')?.textContent), { what: 'the version line' });
  assert.equal(version, 'v0.1.12');
  // Its inline style block is admitted too.
  assert.equal(await app.page(() => getComputedStyle(document.body).backgroundColor), 'rgb(15, 23, 42)');
});
