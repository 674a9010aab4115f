// The page side of the shell's bridge, run against a fake message channel.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import vm from 'node:vm';

const source = readFileSync(process.env.KORRIN_BRIDGE_JS, 'utf8');

// Loads the bridge into a fresh page; `answer(message)` plays the back end.
function page(label, labels, answer = () => ({ ok: true, value: null }), key = undefined) {
  const sent = [];
  const parsed = [];
  const pageListeners = {};
  const window = {
    addEventListener(type, listener) {
      (pageListeners[type] ??= []).push(listener);
    },
    webkit: {
      messageHandlers: {
        korrin: {
          postMessage(posted) {
            // A command call sends [message, payload text].
            const message = typeof posted === 'string' ? JSON.parse(posted)
              : { ...JSON.parse(posted[0]), payloadText: posted[1] };
            sent.push(message);
            const reply = answer(message);
            return Promise.resolve(typeof reply === 'string' ? reply : JSON.stringify(reply));
          },
        },
      },
    },
  };
  const document = { addEventListener() {} };
  // Records every text the page parses.
  const json = { stringify: JSON.stringify, parse: (text) => (parsed.push(text), JSON.parse(text)) };
  const context = vm.createContext({
    window, document, console, Promise, Proxy, JSON: json, Map, setTimeout, clearTimeout,
  });
  const boot = JSON.stringify({ label, labels, key });
  vm.runInContext(source.replace('__KORRIN_BOOT__', boot), context);
  const press = (type) => pageListeners[type].forEach((listener) => listener({ type }));
  return { shell: window.__KORRIN__, sent, parsed, press };
}

test('refuses every operation the shell does not offer, without asking the back end', async () => {
  const { shell, sent } = page('main', ['main']);
  for (const [call, name] of [
    [() => shell.fs.readTextFile('/etc/passwd'), 'fs.readTextFile'],
    [() => shell.notification.sendNotification('x'), 'notification.sendNotification'],
    [() => shell.app.hide(), 'app.hide'],
    [() => shell.shell.execute('sh'), 'shell.execute'],
    [() => shell.window.getCurrent().startDragging(), 'window.startDragging'],
    [() => shell.process.exit(0), 'process.exit'],
  ]) {
    await assert.rejects(call(), (error) => {
      assert.equal(Object.prototype.toString.call(error), '[object Error]'); // an Error of the page's realm
      assert.equal(error.message, `${name} is not available to pages`);
      return true;
    });
  }
  assert.equal(sent.length, 0);
  assert.equal(shell.fs.then, undefined); // never mistaken for a promise
});

test('invoke sends the command and its arguments as JSON text and answers with the back end value or rejection', async () => {
  const { shell, sent } = page('main', ['main'], (m) =>
    m.command === 'get_themes' ? { ok: true, value: ['a'] } : { ok: false, error: `command ${m.command} not found` });
  assert.deepEqual(await shell.invoke('get_themes'), ['a']);
  await assert.rejects(shell.invoke('Packer', { x: 1 }), (reason) => reason === 'command Packer not found');
  assert.deepEqual(sent[1], { op: 'invoke', command: 'Packer', payloadText: '{"x":1}' });
  assert.equal(sent[0].payloadText, '{}');
  // Arguments that are no JSON reject the call in the page; nothing is sent.
  const cyclic = {};
  cyclic.self = cyclic;
  await assert.rejects(shell.invoke('get_themes', cyclic), TypeError);
  assert.equal(sent.length, 2);
});

test('an answer keeps its members in the order the back end wrote them', async () => {
  const { shell } = page('main', ['main'], () =>
    '{"ok":true,"value":[{"name":"dev","port":8443,"https":true},{"i_list":"","p_list":"","p_boot":""}]}');
  const [config, lists] = await shell.invoke('get_server_configs');
  assert.deepEqual(Object.keys(config), ['name', 'port', 'https']);
  assert.deepEqual(Object.keys(lists), ['i_list', 'p_list', 'p_boot']);
});

test('an answer that is not JSON rejects with an Error', async () => {
  const { shell } = page('main', ['main'], () => '{"ok":tr');
  await assert.rejects(shell.invoke('get_themes'), { message: "the back end's answer is not JSON" });
});

test('a shell failure arrives as an Error', async () => {
  const { shell } = page('main', ['main'], () => ({ ok: false, message: 'the shell does not open file:///' }));
  await assert.rejects(shell.shell.open('file:///'), { message: 'the shell does not open file:///' });
});

test('window listeners hear events sent to their window or to all; global listeners hear every one', async () => {
  const { shell } = page('main', ['main', 'server-7']);
  const heard = [];
  const main = shell.window.getCurrent();
  await main.listen('tick', (e) => heard.push(['main', e.payload, e.windowLabel]));
  await shell.window.getByLabel('server-7').listen('tick', (e) => heard.push(['server', e.payload]));
  const stopGlobal = await shell.event.listen('tick', (e) => heard.push(['global', e.payload]));
  await main.once('tick', (e) => heard.push(['once', e.payload]));
  shell.__deliver([
    ['tick', 'main', 'main', '1'],
    ['tick', 'server-7', 'server-7', '2'],
    ['tick', '', 'main', '{"m":3}'],
    ['tock', 'main', 'main', '4'],
  ]);
  stopGlobal();
  shell.__deliver([['tick', 'main', 'main', 'not json']]);
  assert.deepEqual(heard, [
    ['main', 1, 'main'], ['global', 1], ['once', 1],
    ['server', 2], ['global', 2],
    ['main', { m: 3 }, 'main'], ['server', { m: 3 }], ['global', { m: 3 }],
    ['main', 'not json', 'main'],
  ]);
});

test('a payload no listener of the page wants is never parsed', async () => {
  const { shell, parsed } = page('main', ['main', 'server-7']);
  const heard = [];
  await shell.window.getCurrent().listen('tick', (e) => heard.push(e.payload));
  parsed.length = 0;
  shell.__deliver([
    ['tock', 'main', 'main', '"other name"'],
    ['tick', 'server-7', 'server-7', '"other window"'],
    ['tick', 'main', 'main', '"heard"'],
  ]);
  assert.deepEqual(parsed, ['"heard"']);
  assert.deepEqual(heard, ['heard']);
});

test('window lookup answers at once from the known labels, which the shell keeps current', async () => {
  const { shell, sent } = page('main', ['main', 'splashscreen']);
  assert.equal(shell.window.getByLabel('splashscreen').label, 'splashscreen');
  assert.equal(shell.window.getByLabel('nope'), null);
  await shell.window.getByLabel('splashscreen').close();
  assert.deepEqual(sent[0], { op: 'window.close', label: 'splashscreen' });
  shell.__windows(['main']);
  assert.equal(shell.window.getByLabel('splashscreen'), null);
  await shell.window.getCurrent().setSize({ width: 10, height: 20 });
  assert.deepEqual(sent[1], { op: 'window.setSize', label: 'main', value: { width: 10, height: 20 } });
  const created = await shell.window.create('extra', { url: 'servers/server.html' });
  assert.equal(created.label, 'extra');
  assert.deepEqual(shell.window.getAll().map((w) => w.label), ['main', 'extra']);
});

test('every message carries the key the bridge was given, which the page cannot read', async () => {
  const { shell, sent } = page('main', ['main'], () => ({ ok: true, value: null }), 'k'.repeat(32));
  await shell.invoke('get_themes', { path: '/' });
  await shell.app.getName();
  await shell.window.getCurrent().emit('tick', 1);
  assert.deepEqual(sent.map((m) => [m.op, m.key]),
    [['invoke', 'k'.repeat(32)], ['app.getName', 'k'.repeat(32)], ['event.emit', 'k'.repeat(32)]]);
  assert.ok(!JSON.stringify(Object.keys(shell)).includes('k'.repeat(32)));
});

test('the global object cannot be replaced', () => {
  const { shell } = page('main', ['main']);
  assert.throws(() => { shell.invoke = null; });
});

test('a wait for presses answers once the page has seen them all, keys and clicks alike', async () => {
  const { shell, press } = page('main', ['main']);
  press('keydown');
  assert.equal(await shell.__pressesSeen(1), 1);
  let answered = null;
  const waiting = shell.__pressesSeen(3).then((count) => { answered = count; });
  press('mousedown');
  await new Promise((resolve) => setTimeout(resolve, 20));
  assert.equal(answered, null, 'answered before the third press');
  press('keydown');
  await waiting;
  assert.equal(answered, 3);
});

test('a wait for presses that never come answers with what was seen once none has come for a while', async () => {
  const { shell, press } = page('main', ['main']);
  press('keydown');
  assert.equal(await shell.__pressesSeen(5), 1);
});
