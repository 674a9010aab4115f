/// <reference types="vitest/config" />
import { resolve } from 'node:path';
import react from '@vitejs/plugin-react';
import { defineConfig } from 'vite';
import { bundledPackages } from './build/bundled-packages.ts';
import { checkDist } from './build/check-dist.ts';
import { kOpenSansPackage, openSansFont } from './build/open-sans-font.ts';
import { kEmbeddedFiles, kFontFiles, kScriptFile, kStyleFile } from './build/embedded-files.ts';
import { serverPageScript } from './build/server-page.ts';

const outDir = resolve(import.meta.dirname, 'dist');
// Outside dist/, which holds only what the program embeds.
const bundledPackagesFile = resolve(
  import.meta.dirname,
  'node_modules/.korrin/bundled-packages.json',
);

export default defineConfig({
  plugins: [
    react(),
    openSansFont(kFontFiles),
    bundledPackages(bundledPackagesFile, [kOpenSansPackage]),
    serverPageScript(resolve(import.meta.dirname, 'src/pages/server/main.ts'), 'servers/server.js'),
    checkDist(outDir, kEmbeddedFiles),
  ],
  clearScreen: false,
  server: { port: 1420, strictPort: true },
  build: {
    outDir,
    emptyOutDir: true,
    assetsInlineLimit: 0,
    modulePreload: false,
    rollupOptions: {
      output: {
        entryFileNames: kScriptFile,
        chunkFileNames: kScriptFile,
        assetFileNames: (asset) => {
          const names = asset.names ?? [];
          if (names.some((name) => name.endsWith('.css'))) return kStyleFile;
          return 'assets/[name][extname]';
        },
        codeSplitting: false,
      },
    },
  },
  test: {
    environment: 'jsdom',
    globals: true,
    testTimeout: 20000,
    setupFiles: ['./src/test/setup.ts'],
    include: ['src/**/*.test.{ts,tsx}'],
    restoreMocks: true,
  },
});
