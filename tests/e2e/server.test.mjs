// Local servers: each start opens a log window of its own, and closing that window ends its tool.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, readdirSync, readlinkSync } from 'node:fs';
import { join } from 'node:path';
import { launch } from './lib/korrin.mjs';
import { programCopy } from './lib/program.mjs';

// The program copied into a folder of its own, beside a fake `hostlet` in its `bin`.
const program = programCopy('server');
const servers = join(program.folder, 'servers');
let app;

before(async () => {
  // Config "quick" prints and ends by itself; "forking" and "forking-quick" start a child that
  // holds the output open, the latter then ending by itself; any other keeps serving until killed.
  program.script('bin/hostlet', [
    'case "$4" in forking*)',
    '  sleep 120 &',
    '  echo "child $!"',
    '  [ "$4" = forking-quick ] && exit 0',
    '  exec sleep 120',
    'esac',
    'echo "serving $4"',
    'echo "warming up" >&2',
    '[ "$4" = quick ] && exit 0',
    'exec sleep 120',
  ]);
  mkdirSync(join(servers, 'web'), { recursive: true });
  app = await launch({ binary: program.binary });
});

after(async () => {
  await app?.stop();
  program.remove();
});

const serverLabels = (K) => K.window.getAll().map((w) => w.label).filter((l) => l.startsWith('server-')).sort();

const start = (config) => app.shell((K, path, c) => K.invoke('run_server', {
  args: { path, server: 'web', config: c, port: 8443, https: true, cache: false },
}), servers, config);

const logOf = (label) => app.inWindow(label, () => document.getElementById('server-log').textContent);

const processOf = (label) => Number(label.slice('server-'.length));

// Whether the process is gone, or has ended and waits only to be reaped.
const ended = (pid) => {
  try {
    return readFileSync(`/proc/${pid}/stat`, 'utf8').replace(/^.*\) /s, '').startsWith('Z');
  } catch {
    return true;
  }
};

test('two starts open two log windows, each with its label and title', async () => {
  assert.equal(await start('dev'), null);
  assert.equal(await start('dev'), null);
  const labels = await app.until(async () => {
    const found = await app.shell(serverLabels);
    return found.length === 2 && found;
  }, { what: 'two server windows' });
  assert.notEqual(labels[0], labels[1]);
  for (const label of labels) {
    assert.match(label, /^server-\d+$/);
    assert.ok(existsSync(`/proc/${processOf(label)}`), `${label} runs`);
    const [title, size] = await app.shell(async (K, l) => {
      const w = K.window.getByLabel(l);
      return [await w.title(), await w.innerSize()];
    }, label);
    assert.equal(title, 'Server: web-dev at: https://localhost: 8443');
    assert.deepEqual(size, { width: 1024, height: 800 });
    // The tool's standard output reaches the log page of its own window.
    await app.until(async () => (await logOf(label)) === 'serving dev', { what: `the log of ${label}` });
  }
  for (const label of labels) await app.painted(label);
  app.saveDisplay('server-windows');

  for (const label of labels) {
    await app.shell((K, l) => K.window.getByLabel(l).close(), label);
    await app.until(() => !existsSync(`/proc/${processOf(label)}`), { what: `${label} to end` });
  }
  assert.deepEqual(await app.shell(serverLabels), []);
});

test('closing the window of a tool that ended by itself changes nothing', async () => {
  await start('quick');
  const [label] = await app.until(async () => {
    const found = await app.shell(serverLabels);
    return found.length === 1 && found;
  }, { what: 'the server window' });
  await app.until(() => ended(processOf(label)), { what: 'the quick tool to end' });
  // Standard output first, then standard error, which the log shows alone.
  await app.until(async () => (await logOf(label)) === 'warming up\n', { what: 'the error in the log' });
  await app.shell((K, l) => K.window.getByLabel(l).close(), label);
  await app.until(async () => (await app.shell(serverLabels)).length === 0, { what: 'the window to close' });
  assert.equal(await app.shell((K) => K.window.getCurrent().label), 'main');
});

// The pipes a process holds, by their inode.
const pipesOf = (pid) => {
  const pipes = new Set();
  for (const fd of readdirSync(`/proc/${pid}/fd`)) {
    try {
      const target = readlinkSync(`/proc/${pid}/fd/${fd}`);
      if (target.startsWith('pipe:')) pipes.add(target);
    } catch {
      // closed meanwhile
    }
  }
  return pipes;
};

const parentOf = (pid) => Number(readFileSync(`/proc/${pid}/stat`, 'utf8').replace(/^.*\) /s, '').split(' ')[1]);

test('closing the window ends a child the server left holding its output, and the relay ends', async () => {
  const outputPipe = (pid) => readlinkSync(`/proc/${pid}/fd/1`);
  for (const config of ['forking', 'forking-quick']) {
    await start(config);
    const [label] = await app.until(async () => {
      const found = await app.shell(serverLabels);
      return found.length === 1 && found;
    }, { what: `the ${config} server window` });
    const leader = processOf(label);
    const korrin = parentOf(leader);
    const log = await app.until(async () => {
      const text = await logOf(label);
      return text?.startsWith('child ') && text;
    }, { what: 'the child' });
    const child = Number(log.slice('child '.length));
    const pipe = outputPipe(child);
    assert.ok(pipesOf(korrin).has(pipe), `${config}: the relay reads the child's output`);

    await app.shell((K, l) => K.window.getByLabel(l).close(), label);
    await app.until(() => ended(child) && ended(leader), { what: `${config}: the server and its child to end` });
    // The relay has let go of the pipe: the server's thread has ended.
    await app.until(() => !pipesOf(korrin).has(pipe), { what: `${config}: the relay to end` });
    await app.until(async () => (await app.shell(serverLabels)).length === 0, { what: 'the window to close' });
  }
});
