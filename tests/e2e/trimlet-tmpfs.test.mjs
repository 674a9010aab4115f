// A Trimlet run with the real minifier while the temporary folder lies on another file system
// (a tmpfs) than the working copy: the bundles are replaced and nothing is left behind.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync, chmodSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { formOf } from './lib/form.mjs';
import { launch } from './lib/korrin.mjs';
import { programCopy } from './lib/program.mjs';
import { showView, untilView } from './lib/views.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const program = programCopy('trimlet-tmpfs');
const tree = join(program.folder, 'tree');
const orpath = join(tree, 'oriel');
const shm = '/dev/shm';
const otherFileSystem = statSync(shm, { throwIfNoEntry: false })?.dev !== undefined
  && statSync(shm).dev !== statSync(program.folder).dev;
let temp;
let app;

before(async () => {
  if (!otherFileSystem) return;
  const trimlet = join(dirname(process.env.KORRIN_BIN), '..', 'minifier', 'trimlet');
  copyFileSync(trimlet, join(program.folder, 'bin', 'trimlet'));
  chmodSync(join(program.folder, 'bin', 'trimlet'), 0o755);
  // uglifyjs marks what it was given as minified.
  mkdirSync(join(program.folder, 'tools'));
  program.script('tools/uglifyjs', ['echo "/*minified*/" >> "$1"']);
  const made = spawnSync('bash', [join(here, '..', '..', 'scripts', 'make-example.sh'), tree]);
  assert.equal(made.status, 0, String(made.stderr));
  temp = mkdtempSync(join(shm, 'korrin-e2e-tmp-'));
  app = await launch({
    binary: program.binary,
    env: { ORPATH: orpath, TMPDIR: temp, PATH: `${join(program.folder, 'tools')}:${process.env.PATH}` },
  });
  await untilView(app, 'exporter');
  await app.untilHandedOver();
});

after(async () => {
  await app?.stop();
  program.remove();
  if (temp) rmSync(temp, { recursive: true, force: true });
});

test('Trimlet: with the temporary folder on a tmpfs, an Oriel run replaces every bundle', { skip: !otherFileSystem && '/dev/shm is not another file system here' }, async () => {
  const { click, pressOk, runEnded } = formOf(app);
  await showView(app, 'trimlet');
  await click('Oriel:');
  await app.until(() => app.page(() => [...document.querySelectorAll('textarea')].every((t) => t.value !== '')),
    { what: 'the start-up lists' });
  await pressOk();
  const text = await runEnded('the minifier run');
  assert.doesNotMatch(text, /Error|cross-device/);
  for (const job of ['Oriel - boot', 'Oriel - system', 'Oriel - css']) assert.match(text, new RegExp(`${job}: done`));
  assert.match(readFileSync(join(orpath, 'system.js'), 'utf8'), /\/\*minified\*\//);
  assert.ok(readFileSync(join(orpath, 'system-styles-debug.css'), 'utf8').length > 0);
  assert.deepEqual(readdirSync(temp), [], 'no staging folder stays');
  const bundles = ['system-boot.js', 'system-boot-debug.js', 'system.js', 'system-debug.js',
    'system-styles.css', 'system-styles-debug.css'];
  const beside = readdirSync(orpath).filter((name) => bundles.some((bundle) => name.startsWith(`${bundle}.`)));
  assert.deepEqual(beside, [], 'no copy stays beside the bundles');
});
