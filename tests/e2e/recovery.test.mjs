// A page cannot take the program down: a message nested too deep, a huge title and a huge window
// are held back, and when the web process ends every window reloads its page.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, kTimeouts } from './lib/korrin.mjs';
import { childrenOf, hasToldItsPid } from './lib/processes.mjs';

let app;
before(async () => {
  app = await launch({ attach: true });
  await app.untilHandedOver();
});
after(async () => { await app?.stop(); });

// The screen of the virtual display, with no window manager to take part of it.
const kScreen = { width: 1600, height: 1000 };

test('a message nested too deep is refused before it is read; the program answers on', async () => {
  const tooDeep = 'the message nests deeper than 512 levels';
  // As deep as the page's own JSON writer goes through the bridge.
  const answers = await app.shell(async (K) => {
    let deep = 0;
    for (let i = 0; i < 10000; i++) deep = [deep];
    const settle = (promise) => promise.then(() => 'answered', (e) => (e instanceof Error ? e.message : e));
    return [
      await settle(K.invoke('get_themes', { deep })),
      await settle(K.invoke('update_title', { title: 'x', deep })),
      await settle(K.window.getCurrent().emit('e2e-deep', deep)),
    ];
  });
  assert.deepEqual(answers, Array(3).fill(tooDeep));
  // 100,000 levels written by hand, past the bridge.
  const raw = await app.shell(() => window.webkit.messageHandlers.korrin.postMessage(
    `{"op":"invoke","command":"get_themes","payload":${'['.repeat(100000)}${']'.repeat(100000)}}`));
  assert.deepEqual(JSON.parse(raw), { ok: false, message: tooDeep });
  assert.ok(Array.isArray(await app.shell((K) => K.invoke('get_themes'))));
});

test('a title is cut to 4,096 characters, whichever way it is set, even one of 16 MiB', async () => {
  const cases = [
    ['update_title', (K) => K.invoke('update_title', { title: 'é'.repeat(8 << 20) }), 'é'],
    ['setTitle', (K) => K.window.getCurrent().setTitle('€'.repeat(1 << 18)), '€'],
  ];
  for (const [how, set, character] of cases) {
    await app.shell(set);
    const title = await app.until(async () => {
      const now = await app.shell((K) => K.window.getCurrent().title());
      return now.startsWith(character) && now;
    }, { what: `the title set by ${how}` });
    assert.equal(title, character.repeat(4096), how);
  }
  await app.shell((K) => K.invoke('update_title', { title: 'Marlow' }));
});

test('a window size beyond the screen is held to the screen', async () => {
  const fits = (size) => size.width <= kScreen.width && size.height <= kScreen.height;
  await app.shell((K) => K.window.getCurrent().setSize({ width: 100000, height: 100000 }));
  const resized = await app.until(async () => {
    const size = await app.shell((K) => K.window.getCurrent().innerSize());
    return size.width > 1280 && size;
  }, { what: 'the main window to grow' });
  assert.deepEqual(resized, kScreen);
  await app.shell((K) => K.window.getCurrent().setSize({ width: 1280, height: 900 }));

  const created = await app.shell(async (K) => {
    const huge = await K.window.create('e2e-huge', { url: 'splash.html', width: 1e20, height: 100000 });
    const size = await huge.innerSize();
    await huge.close();
    return size;
  });
  assert.ok(fits(created), JSON.stringify(created));
});

// The themes, once the main page answers again after its web process ended; `meanwhile` runs
// before each try.
function themesOnceBack(meanwhile = () => {}) {
  return app.until(async () => {
    meanwhile();
    try {
      return await app.shell((K) => K.invoke('get_themes'));
    } catch {
      return false; // the page is not back yet
    }
  }, { timeout: kTimeouts.handOver, what: 'the main page to answer again' });
}

// Runs last: the main page reloads.
test('when the web process ends, every window reloads its page, and the program says so', async () => {
  await app.shell((K) => K.window.create('e2e-second', { url: 'splash.html', width: 300, height: 200 }));
  const version = () => app.inWindow('e2e-second', () => document.getElementById('version')?.textContent);
  await app.until(version, { what: 'the second window' });
  const webProcess = () => childrenOf(app.program.pid).find((c) => c.name.startsWith('WebKitWebProc'));
  const ended = webProcess();
  process.kill(ended.pid, 'SIGKILL');

  const notices = () => app.errorOutput().split('\n')
    .filter((line) => line === 'korrin: the web process crashed; every window reloads its page in 1 s').length;
  await app.until(() => notices() > 0, { what: 'the notice on standard error' });
  // WebKit ended the driver's session with the web process.
  await app.reattach();
  assert.ok(Array.isArray(await themesOnceBack()));
  assert.notEqual(webProcess()?.pid, ended.pid);
  // The reloaded page draws the interface again and shows its window; one notice for every window.
  await app.until(() => app.page(() => document.querySelector('.menu-item') !== null), { what: 'the interface' });
  assert.equal(await app.shell((K) => K.window.getCurrent().isVisible()), true);
  assert.equal(await app.until(version, { what: 'the second window again' }), 'v0.1.12');
  assert.equal(notices(), 1);
});

// Runs after the reload above. Each replacement is ended as soon as it has told the program its pid;
// an end before then makes WebKitGTK abort the program, which the program cannot prevent.
test('a web process that ends again and again right after it starts leaves the program running, and the page comes back', async () => {
  const alive = () => app.program.exitCode === null && app.program.signalCode === null;
  const webProcesses = () => childrenOf(app.program.pid).filter((c) => c.name.startsWith('WebKitWebProc'));
  const noticesBefore = app.errorOutput().split('\n').filter((l) => l.startsWith('korrin: the web process crashed')).length;
  const kEnds = 3;
  let ended = webProcesses()[0];
  assert.ok(ended, 'a web process runs');
  process.kill(ended.pid, 'SIGKILL');
  for (let i = 1; i < kEnds; i++) {
    const previous = ended.pid;
    ended = await app.until(() => {
      assert.ok(alive(), `the program ended: ${app.errorOutput()}`);
      return webProcesses().find((c) => c.pid !== previous && hasToldItsPid(c.pid));
    }, { interval: 2, what: `replacement ${i} to start` });
    process.kill(ended.pid, 'SIGKILL');
  }

  await app.reattach();
  assert.ok(Array.isArray(await themesOnceBack(() => assert.ok(alive(), `the program ended: ${app.errorOutput()}`))));
  assert.ok(!webProcesses().some((c) => c.pid === ended.pid));
  await app.until(() => app.page(() => document.querySelector('.menu-item') !== null), { what: 'the interface' });
  const notices = app.errorOutput().split('\n').filter((l) => l.startsWith('korrin: the web process crashed'));
  assert.equal(notices.length - noticesBefore, kEnds, notices.join('\n'));
});
