// Tool runs through the real window: a fake `skinrunner` in the program's `bin`, its output
// reaching the page as events in order, and the window title following the call.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { launch } from './lib/korrin.mjs';
import { programCopy } from './lib/program.mjs';
import { untilView } from './lib/views.mjs';

const program = programCopy('runners');
let app;

before(async () => {
  // With the theme "wait": marks that it runs, then waits for the file "release". Otherwise it
  // redraws a line, prints it again, writes to standard error first, and fails.
  program.script('bin/skinrunner', [
    'if [ "$2" = wait ]; then',
    '  here=$(dirname "$0")/..',
    // Each run has a pid namespace of its own, in which $$ is the same for all of them.
    '  mktemp "$here/runs/run.XXXXXX" >/dev/null',
    '  while [ ! -e "$here/release" ]; do sleep 0.1; done',
    '  echo ended',
    '  exit 0',
    'fi',
    'printf "%s\\n" "$@" > "$(dirname "$0")/../arguments.txt"',
    'printf "warning one\\n" >&2',
    'printf "\\033[1A\\033[Jbuilding\\nleft over\\n"',
    'sleep 0.1',
    'printf "building\\n"',
    'sleep 0.1',
    'printf "done\\n"',
    'exit 3',
  ]);
  app = await launch({ binary: program.binary });
  // The first view sets the title once it is shown; the title test comes after that.
  await untilView(app, 'exporter');
});

after(async () => {
  await app?.stop();
  program.remove();
});

test('packer relays the tool output, then its error lines, then Done, to the calling page', async () => {
  const answer = await app.shell(async (K) => {
    const seen = [];
    window.__packerEvents = seen;
    const main = K.window.getCurrent();
    for (const name of ['theme-status', 'theme-error', 'theme-done']) {
      await main.listen(name, (e) => seen.push([e.event, e.payload]));
    }
    return K.invoke('packer', {
      args: {
        theme: 'dark', packages: 'a b', host: '', user: '', password: '', rimwell: '', ifs: '/x',
        zip: true, clean: false, export: false, build: true, update: false,
      },
    });
  });
  assert.equal(answer, null);
  const events = await app.until(() => app.page(() =>
    window.__packerEvents.some(([name]) => name === 'theme-done') && window.__packerEvents),
  { what: 'theme-done' });
  // Appends to one stream joined: where a stream is cut into events depends on its reads.
  const joined = [];
  for (const [name, payload] of events) {
    const last = joined.at(-1);
    if (last && last[0] === name && !last[1].update && !payload.update) {
      last[1] = { ...last[1], message: last[1].message + payload.message };
    } else {
      joined.push([name, payload]);
    }
  }
  assert.deepEqual(joined, [
    ['theme-status', { update: false, error: false, message: 'building\nleft over\nbuilding\ndone\n' }],
    ['theme-error', { update: false, error: true, message: 'warning one\n' }],
    ['theme-done', { update: false, error: false, message: 'Done' }],
  ]);
  assert.deepEqual(readFileSync(join(program.folder, 'arguments.txt'), 'utf8').split('\n'),
    ['-t', 'dark', '-z', '-b', '--package', 'a b', '']);
});

test('update_title sets the calling window title exactly as given', async () => {
  const title = await app.shell(async (K) => {
    await K.invoke('update_title', { title: '  Theme ø  ' });
    return K.window.getCurrent().title();
  });
  // The title is applied by the window's event loop after the call has been answered.
  const applied = title === '  Theme ø  ' ? title
    : await app.until(() => app.shell(async (K) => {
      const t = await K.window.getCurrent().title();
      return t === '  Theme ø  ' && t;
    }), { what: 'the title' });
  assert.equal(applied, '  Theme ø  ');
});

test('with fifty runs in progress, get_themes and update_title still answer', async () => {
  const kRuns = 50;
  mkdirSync(join(program.folder, 'runs'));
  await app.shell(async (K, count) => {
    const runs = { answered: 0, done: 0 };
    window.__fiftyRuns = runs;
    await K.window.getCurrent().listen('theme-done', () => { runs.done += 1; });
    for (let i = 0; i < count; i += 1) {
      K.invoke('packer', {
        args: {
          theme: 'wait', packages: '', host: '', user: '', password: '', rimwell: '', ifs: '',
          zip: false, clean: false, export: false, build: false, update: false,
        },
      }).then(() => { runs.answered += 1; });
    }
  }, kRuns);
  await app.until(() => readdirSync(join(program.folder, 'runs')).length === kRuns,
    { what: 'every tool to run' });

  const [themes, title] = await app.shell(async (K) => {
    const found = await K.invoke('get_themes');
    await K.invoke('update_title', { title: 'Fifty runs' });
    return [found, await K.window.getCurrent().title()];
  });
  assert.ok(Array.isArray(themes));
  assert.deepEqual(await app.shell((K) => K.invoke('get_themes')), themes);
  const applied = title === 'Fifty runs' ? title : await app.until(() => app.shell(async (K) => {
    const t = await K.window.getCurrent().title();
    return t === 'Fifty runs' && t;
  }), { what: 'the title' });
  assert.equal(applied, 'Fifty runs');
  assert.deepEqual(await app.page(() => window.__fiftyRuns), { answered: 0, done: 0 },
    'no run may end before its tool');

  writeFileSync(join(program.folder, 'release'), '');
  const ended = await app.until(() => app.page((count) => {
    const runs = window.__fiftyRuns;
    return runs.answered === count && runs.done === count && runs;
  }, kRuns), { what: 'every run to end' });
  assert.deepEqual(ended, { answered: kRuns, done: kRuns });
});
