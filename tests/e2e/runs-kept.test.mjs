// A run belongs to the program, not to one showing of its view: leaving a running view and coming
// back, or loading the page again, shows the run as it is, and nothing starts a second run of it.
// The server window's log comes back the same way.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { formOf } from './lib/form.mjs';
import { launch, ShellRejection } from './lib/korrin.mjs';
import { programCopy } from './lib/program.mjs';
import { showView, untilView } from './lib/views.mjs';

const program = programCopy('runs-kept');
const servers = join(program.folder, 'servers');
const hold = join(program.folder, 'hold');
let app;
let setText, button, pressOk, log, runEnded;

before(async () => {
  // kilnery prints its host, then a tick every 0.1 s while `hold` exists.
  program.script('bin/kilnery', ['echo "kilnery $2"', 'i=0',
    'while [ -e "$(dirname "$0")/../hold" ]; do i=$((i+1)); echo "tick $i"; sleep 0.1; done',
    'echo "end $2"']);
  // hostlet prints two lines, then one more once `hold` is gone.
  program.script('bin/hostlet', ['echo "serving $4"', 'echo "second line"',
    'while [ -e "$(dirname "$0")/../hold" ]; do sleep 0.05; done', 'echo "after reload"',
    'exec sleep 120']);
  mkdirSync(join(servers, 'web'), { recursive: true });
  app = await launch({ binary: program.binary });
  ({ setText, button, pressOk, log, runEnded } = formOf(app));
  await untilView(app, 'exporter');
  await app.untilHandedOver();
});

after(async () => {
  rmSync(hold, { force: true });
  await app?.stop();
  program.remove();
});

const disabledItems = () => app.page(() => document.querySelectorAll('.menu-item.disabled').length);
const field = (name) => app.page((n) => {
  const input = document.querySelector(`.form-area [name="${n}"]`);
  return { value: input.value, disabled: input.matches(':disabled') };
}, name);
const ticks = (text) => (text.match(/tick \d+/g) ?? []).length;

async function startHeldPackageRun(host) {
  writeFileSync(hold, '');
  await showView(app, 'package');
  await setText('Host:', host);
  await setText('User:', 'dev');
  await setText('Password:', 'secret');
  await pressOk();
  return app.until(async () => ticks(await log()) >= 2 && (await log()), { what: 'the held run\'s ticks' });
}

test('a running view left by Alt keys and shown again shows its run; nothing starts a second one', async () => {
  const before = await startHeldPackageRun('hosta');
  await showView(app, 'builder');
  assert.equal(await disabledItems(), 7);
  await showView(app, 'package');
  // The log went on while the view was not shown.
  const shown = await app.until(async () => {
    const text = await log();
    return text.startsWith(before) && ticks(text) > ticks(before) && text;
  }, { what: 'the run\'s log, grown' });
  assert.match(shown, /^kilnery hosta\ntick 1\ntick 2\n/);
  assert.equal((await button('Ok')).disabled, true);
  assert.deepEqual(await field('host'), { value: 'hosta', disabled: true });

  // A second call of the command from the page, as a stale view would make, is refused.
  await assert.rejects(
    app.shell((K) => K.invoke('package', {
      args: { host: 'h', user: 'u', password: 'p', ifs: '/i', build: 'all', deploy: 'D', bin: 'B',
        build_sablon: true, build_oriel: false },
      run: 1,
    })),
    (error) => error instanceof ShellRejection &&
      /^command package is running already in this window/.test(error.reason),
  );

  // The run ends while another view is shown; the sidebar, free again, leads back to it.
  await showView(app, 'theme');
  rmSync(hold);
  await app.until(async () => (await disabledItems()) === 0, { what: 'the run to end' });
  await app.driver.command('POST', `/element/${await app.element('.menu-item[title^="Package"]')}/click`, {});
  await untilView(app, 'package');
  const ended = await runEnded('the package run');
  assert.match(ended, /^kilnery hosta\ntick 1\n(tick \d+\n)+end hosta\nDone$/);
});

test('a main page loaded again during a run shows it as it was, and the run goes on in it', async () => {
  await startHeldPackageRun('hostb');
  await app.driver.command('POST', '/refresh', {});
  await untilView(app, 'package');
  const shown = await app.until(async () => {
    const text = await log();
    return text.startsWith('kilnery hostb\ntick 1\ntick 2\n') && text;
  }, { what: 'the run\'s log after the reload' });
  assert.equal((await button('Ok')).disabled, true);
  assert.deepEqual(await field('host'), { value: 'hostb', disabled: true });
  assert.equal(await disabledItems(), 7);
  await app.until(async () => ticks(await log()) > ticks(shown), { what: 'more ticks after the reload' });
  rmSync(hold);
  const ended = await runEnded('the package run after the reload');
  assert.match(ended, /^kilnery hostb\ntick 1\n(tick \d+\n)+end hostb\nDone$/);
  // Its log stays after it has ended, also through another reload.
  await app.driver.command('POST', '/refresh', {});
  await untilView(app, 'package');
  let shownAfter;
  await app.until(async () => (shownAfter = await log()) === ended, { what: 'the ended run\'s log after a reload' })
    .catch((error) => assert.fail(`${error.message}: ${JSON.stringify(shownAfter)}, not ${JSON.stringify(ended)}`));
  assert.equal((await button('Ok')).disabled, false);
});

test('a server window loaded again gets its log back, and what follows', async () => {
  writeFileSync(hold, '');
  const label = await app.startServer(servers);
  const serverLog = () => app.inWindow(label, () => document.getElementById('server-log').textContent);
  await app.until(async () => (await serverLog()) === 'serving dev\nsecond line\n', { what: 'the server\'s lines' });
  await app.inWindow(label, () => location.reload());
  await app.until(async () => (await serverLog()) === 'serving dev\nsecond line\n', { what: 'the lines after a reload' });
  rmSync(hold);
  await app.until(async () => (await serverLog()) === 'serving dev\nsecond line\nafter reload\n', { what: 'the next line' });
  await app.shell((K, l) => K.window.getByLabel(l).close(), label);
});
