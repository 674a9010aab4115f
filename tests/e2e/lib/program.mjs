// A copy of the program in a temporary folder of its own, with the keeper of its children, its
// `resources/` and an empty `bin/`, so that a test can place fake tools where the program looks
// for them.
import { chmodSync, copyFileSync, cpSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';

export function programCopy(name) {
  const korrin = process.env.KORRIN_BIN;
  const folder = mkdtempSync(join(tmpdir(), `korrin-e2e-${name}-`));
  copyFileSync(korrin, join(folder, 'korrin'));
  chmodSync(join(folder, 'korrin'), 0o755);
  copyFileSync(join(dirname(korrin), 'korrin_keeper'), join(folder, 'korrin_keeper'));
  chmodSync(join(folder, 'korrin_keeper'), 0o755);
  cpSync(join(dirname(korrin), 'resources'), join(folder, 'resources'), { recursive: true });
  mkdirSync(join(folder, 'bin'));
  return {
    folder,
    binary: join(folder, 'korrin'),
    // Writes an executable shell script at `path` (relative to the folder) from its lines.
    script(path, lines) {
      writeFileSync(join(folder, path), ['#!/bin/sh', ...lines, ''].join('\n'));
      chmodSync(join(folder, path), 0o755);
    },
    remove() { rmSync(folder, { recursive: true, force: true }); },
  };
}
