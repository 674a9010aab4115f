import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import type { Plugin } from 'vite';

export const kOpenSansPackage = '@fontsource-variable/open-sans';

// Emits the Open Sans variable font (weights 300 to 800) as TrueType under each given name.
// The npm package ships it only as WOFF2, so the build unpacks the latin subset to its sfnt form.
export function openSansFont(fileNames: readonly string[]): Plugin {
  const require = createRequire(import.meta.url);
  return {
    name: 'korrin-open-sans-font',
    apply: 'build',
    async generateBundle() {
      const woff2Path = require.resolve(
        `${kOpenSansPackage}/files/open-sans-latin-wght-normal.woff2`,
      );
      const { decompress } = require('wawoff2') as {
        decompress(data: Uint8Array): Promise<Uint8Array>;
      };
      const ttf = await decompress(await readFile(woff2Path));
      for (const fileName of fileNames) {
        this.emitFile({ type: 'asset', fileName, source: ttf });
      }
    },
  };
}
