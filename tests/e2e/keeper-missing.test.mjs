// A korrin whose keeper is missing says so where a desktop user looks: in every window title, from
// the first on and after each view has set its own, besides the line on standard error.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { rmSync } from 'node:fs';
import { join } from 'node:path';
import { launch } from './lib/korrin.mjs';
import { kViews } from './lib/views.mjs';
import { programCopy } from './lib/program.mjs';

const program = programCopy('keeper-missing');
const kNotice = 'No korrin_keeper: what korrin starts may outlive it';
let app;

before(async () => {
  rmSync(join(program.folder, 'korrin_keeper'));
  app = await launch({ binary: program.binary, attach: true });
});

after(async () => {
  await app?.stop();
  program.remove();
});

const title = () => app.shell((K) => K.window.getCurrent().title());

test('the title leads with the notice, before and after a view sets its own', async () => {
  assert.match(app.errorOutput(), /korrin_keeper/);
  // Until the page's first view has set its title, the configured one.
  const first = await title();
  assert.ok(first.startsWith(`${kNotice} \u2014 `), first);
  await app.untilHandedOver();
  await app.altKey(kViews.theme.key);
  await app.until(async () => (await title()) === `${kNotice} \u2014 ${kViews.theme.title}`,
    { what: 'the Theme view\'s title after the notice' });
});
