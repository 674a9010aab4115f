import { mkdir, readFile, writeFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import type { Plugin } from 'vite';

export interface BundledPackage {
  name: string;
  version: string;
  dir: string;
}

const kNodeModules = '/node_modules/';

// The folder of the npm package a module belongs to: the one after the last node_modules/ of its
// path, with its scope. Virtual modules and our own sources belong to none.
export function packageDirOf(id: string): string | undefined {
  if (id.startsWith('\0')) return undefined;
  const file = id.split('?')[0];
  const at = file.lastIndexOf(kNodeModules);
  if (at < 0) return undefined;
  const parts = file.slice(at + kNodeModules.length).split('/');
  const depth = parts[0].startsWith('@') ? 2 : 1;
  if (parts.length <= depth) return undefined;
  return file.slice(0, at + kNodeModules.length) + parts.slice(0, depth).join('/');
}

// The bundler's runtime helpers: a virtual module whose code comes with rolldown, the bundler
// that Vite runs.
export const kBundlerRuntime = '\0rolldown/runtime.js';

// Writes the npm packages whose code ends up in the bundle (modules that render to something),
// the bundler's among them when its runtime helpers do, and the given packages the build embeds
// otherwise, as JSON to `outFile`: the packaging's licence notices are made from it. Fails on a
// virtual module of any other origin, whose notice would be missing.
export function bundledPackages(outFile: string, embedded: readonly string[]): Plugin {
  const require = createRequire(import.meta.url);
  const packageDir = (name: string, from = require) =>
    dirname(from.resolve(`${name}/package.json`));
  return {
    name: 'korrin-bundled-packages',
    apply: 'build',
    async generateBundle(_options, bundle) {
      const dirs = new Set<string>();
      for (const output of Object.values(bundle)) {
        if (output.type !== 'chunk') continue;
        for (const [id, module] of Object.entries(output.modules)) {
          if (module.renderedLength === 0) continue;
          const dir = packageDirOf(id);
          if (dir) {
            dirs.add(dir);
          } else if (id === kBundlerRuntime) {
            const vite = createRequire(require.resolve('vite/package.json'));
            dirs.add(packageDir('rolldown', vite));
          } else if (id.startsWith('\0')) {
            this.error(`the bundle holds the virtual module ${id.slice(1)} of no known package`);
          }
        }
      }
      for (const name of embedded) dirs.add(packageDir(name));
      const packages: BundledPackage[] = [];
      for (const dir of dirs) {
        const manifest = JSON.parse(await readFile(join(dir, 'package.json'), 'utf8'));
        packages.push({ name: manifest.name, version: manifest.version, dir });
      }
      packages.sort((a, b) => a.name.localeCompare(b.name));
      await mkdir(dirname(outFile), { recursive: true });
      await writeFile(outFile, JSON.stringify(packages, null, 2) + '\n');
    },
  };
}
