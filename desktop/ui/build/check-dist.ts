import { readdir } from 'node:fs/promises';
import { join, relative } from 'node:path';
import type { Plugin } from 'vite';

async function listFiles(dir: string, root = dir): Promise<string[]> {
  const entries = await readdir(dir, { withFileTypes: true });
  const nested = await Promise.all(
    entries.map((entry) => {
      const path = join(dir, entry.name);
      return entry.isDirectory() ? listFiles(path, root) : [relative(root, path)];
    }),
  );
  return nested.flat();
}

// Fails the build unless the output folder holds exactly the embedded files.
export function checkDist(outDir: string, expected: readonly string[]): Plugin {
  return {
    name: 'korrin-check-dist',
    apply: 'build',
    async closeBundle() {
      const found = (await listFiles(outDir)).sort();
      const want = [...expected].sort();
      const missing = want.filter((file) => !found.includes(file));
      const extra = found.filter((file) => !want.includes(file));
      if (missing.length > 0 || extra.length > 0) {
        throw new Error(
          `dist/ differs from the embedded files: missing [${missing.join(', ')}], ` +
            `extra [${extra.join(', ')}]`,
        );
      }
    },
  };
}
