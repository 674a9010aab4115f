import { build, type Plugin, type Rolldown } from 'vite';

// Emits the server log page's script, built from its entry with the views' log modules, as one
// plain script under a fixed name: the page loads it with a classic script tag.
export function serverPageScript(entry: string, fileName: string): Plugin {
  return {
    name: 'korrin-server-page',
    apply: 'build',
    async generateBundle() {
      const result = await build({
        configFile: false,
        logLevel: 'warn',
        publicDir: false,
        build: {
          write: false,
          emptyOutDir: false,
          modulePreload: false,
          rollupOptions: {
            input: entry,
            output: { format: 'iife', entryFileNames: fileName },
          },
        },
      });
      const outputs = (Array.isArray(result) ? result : [result]) as Rolldown.RolldownOutput[];
      const chunks = outputs
        .flatMap((output) => output.output)
        .filter((item) => item.type === 'chunk');
      if (chunks.length !== 1)
        throw new Error(`the server page built into ${chunks.length} scripts`);
      this.emitFile({ type: 'asset', fileName, source: chunks[0].code });
    },
  };
}
