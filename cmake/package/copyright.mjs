#!/usr/bin/env node
// Writes the Debian copyright file of the package. Fails when a bundled npm package is not the
// locked one, or its licence is unknown or not what its licence file holds.
//
//   node copyright.mjs --out FILE --source-dir DIR --licence LICENSE --lock package-lock.json
//     [--bundled bundled-packages.json] [--library NAME:DEBIAN_PACKAGE:INCLUDE_DIR ...]
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join, relative } from 'node:path';
import { parseArgs } from 'node:util';
import {
  checkLocked,
  copyrightFile,
  libraryParagraphs,
  npmParagraph,
  projectParagraph,
} from './notices.mjs';

const { values: args } = parseArgs({
  options: {
    out: { type: 'string' },
    'source-dir': { type: 'string' },
    licence: { type: 'string' },
    lock: { type: 'string' },
    bundled: { type: 'string' },
    library: { type: 'string', multiple: true, default: [] },
  },
});
const read = (file) => readFileSync(file, 'utf8');
const readJson = (file) => JSON.parse(read(file));

function licenceFileOf(dir, name) {
  const file = readdirSync(dir).find((entry) => /^(licen[cs]e|copying)(\.(md|txt))?$/i.test(entry));
  if (!file) throw new Error(`${name}: no licence file in ${dir}`);
  return read(join(dir, file));
}

try {
  // A build without the desktop program (no interface) bundles no npm package.
  const bundled = args.bundled ? readJson(args.bundled) : [];
  if (args.bundled) checkLocked(bundled, readJson(args.lock));
  const paragraphs = [projectParagraph(read(args.licence))];
  for (const pkg of bundled) {
    paragraphs.push(
      npmParagraph({
        name: pkg.name,
        version: pkg.version,
        path: relative(args['source-dir'], pkg.dir),
        licence: readJson(join(pkg.dir, 'package.json')).license,
        licenceText: licenceFileOf(pkg.dir, pkg.name),
      }),
    );
  }
  for (const library of args.library) {
    const [name, debianPackage, includeDir] = library.split(':');
    const copyright = read(`/usr/share/doc/${debianPackage}/copyright`);
    paragraphs.push(...libraryParagraphs({ name, debianPackage, includeDir }, copyright));
  }
  writeFileSync(args.out, copyrightFile(paragraphs));
} catch (error) {
  console.error(`copyright: ${error.message}`);
  process.exit(1);
}
