// Two programs of the same user save the Oriel lists at the same moment from the same loaded
// lists: one is told "Lists saved.", the other is refused, and the pair on disk is the saved one.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launchOnOrielLists, listStatus, saveLists, setList, untilListStatus } from './lib/lists.mjs';

const config = mkdtempSync(join(tmpdir(), 'korrin-e2e-two-lists-'));
const listPath = (name) => join(config, 'korrin', 'trimlet', name);
const jsonList = (entry) => `[\n  ${JSON.stringify(entry)}\n]\n`;
const apps = [];

after(async () => {
  await Promise.all(apps.map((app) => app.stop()));
  rmSync(config, { recursive: true, force: true });
});

// Marks the status line shown now, so that the next one can be told from it even when its text is
// the same: the line is taken away while a save runs and a new one shows its end.
const markStatus = (app) => app.page(() => {
  const line = document.querySelector('.trimlet-status');
  if (line) line.dataset.stale = 'yes';
});
const untilNewStatus = (app) => app.until(
  () => app.page(() => {
    const line = document.querySelector('.trimlet-status');
    // A save that finds the other program's lock held first tells that it waits.
    return line !== null && line.dataset.stale !== 'yes' && line.textContent !== ''
      && !line.textContent.startsWith('Waiting for another korrin');
  }),
  { what: 'the end of the save' });

test('of two programs saving the same loaded lists at once, one saves and the other is refused', async () => {
  apps.push(...await Promise.all([launchOnOrielLists(config), launchOnOrielLists(config)]));
  const refusal = 'Could not save list files: Could not save trimlet file ' +
    `${listPath('oriel-list.json')}: the file was changed on disk after the lists were loaded; load the lists again`;
  for (let round = 0; round < 8; round++) {
    const pairs = apps.map((_, i) => ({ list: `$ORPATH/${round}-${i}.js`, boot: `$ORPATH/${round}-${i}-boot.js` }));
    for (const [i, app] of apps.entries()) {
      await setList(app, 'list', pairs[i].list);
      await setList(app, 'boot', pairs[i].boot);
      await markStatus(app);
    }
    await Promise.all(apps.map(saveLists));
    await Promise.all(apps.map(untilNewStatus));
    const told = await Promise.all(apps.map(listStatus));
    const saved = told.flatMap((text, i) => (text === 'Lists saved.' ? [i] : []));
    assert.equal(saved.length, 1, `round ${round}: one save, told ${JSON.stringify(told)}`);
    const [winner] = saved;
    const loser = 1 - winner;
    assert.equal(told[loser], refusal, `round ${round}`);
    assert.deepEqual(
      { list: readFileSync(listPath('oriel-list.json'), 'utf8'), boot: readFileSync(listPath('oriel-boot.json'), 'utf8') },
      { list: jsonList(pairs[winner].list), boot: jsonList(pairs[winner].boot) },
      `round ${round}: the pair on disk is the saved one`);

    // The refused program takes up what is on disk, so that both start the next round alike.
    await apps[loser].page(() => [...document.querySelectorAll('button')].find((b) => b.textContent === 'Load lists again').click());
    await untilListStatus(apps[loser], (t) => t === 'Lists loaded.', 'the lists loaded again');
  }
});
