// A local FTP server that serves the Ext JS SDK archive at its remote path, for the Creator's
// project mode (the server is desktop/tests/commands/creator/ftp_server.py, run with the system's Python).
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { createInterface } from 'node:readline';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const ftpServerScript = resolve(here, '../../../desktop/tests/commands/creator/ftp_server.py');
export const sdkUser = 'sdkuser';
export const sdkPassword = 'sdk-secret';

// Where the server's root keeps the archive.
export const remoteArchive = (root) => join(root, 'webfiles', 'download', 'Tools', 'ext-6.6.0.zip');

// Writes a small SDK archive with the one top folder the real one has; `padding` adds that many
// random bytes, stored, so that a download takes several reads.
export function makeSdkArchive(file, { padding = 0 } = {}) {
  const script = `
import os, sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("ext-6.6.0/", "")
    z.writestr("ext-6.6.0/version.properties", "version.release=6.6.0\\n")
    z.writestr("ext-6.6.0/classic/theme-base/package.json", "{}\\n")
    if int(sys.argv[2]):
        z.writestr("ext-6.6.0/padding.bin", os.urandom(int(sys.argv[2])), zipfile.ZIP_STORED)
`;
  mkdirSync(dirname(file), { recursive: true });
  const made = spawnSync('/usr/bin/python3', ['-c', script, file, String(padding)]);
  assert.equal(made.status, 0, String(made.stderr));
}

// Starts the server on `root` with the script's options; answers { port, host, stop() }.
export function startSdkServer(root, options = []) {
  return new Promise((resolvePort, reject) => {
    const child = spawn('/usr/bin/python3', [ftpServerScript, root, sdkUser, sdkPassword, ...options], {
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    child.once('error', reject);
    createInterface({ input: child.stdout }).once('line', (line) => resolvePort({
      port: Number(line),
      host: `127.0.0.1:${Number(line)}`,
      stop: () => child.kill('SIGTERM'),
    }));
  });
}

// The program's environment for a download from `server`.
export const sdkEnv = (server) => ({
  KORRIN_SDK_FTP_HOST: server.host,
  KORRIN_SDK_FTP_USER: sdkUser,
  KORRIN_SDK_FTP_PASSWORD: sdkPassword,
});
