// The copyright file of the Debian package, made from the licence files of what the programs
// compile in or embed: the project itself, the npm packages of the interface bundle, and the C++
// libraries compiled in from their headers.
import { continuation, formatParagraph, parseParagraphs } from './dep5.mjs';
import { licenceNames } from './licences.mjs';

const kFormat = 'https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/';
const kSharedLibraries =
  'The programs also link shared libraries of other Debian packages (among them GTK, WebKitGTK,\n' +
  ' libcurl, libarchive, brotli, utf8proc and fmt), whose notices ship in those packages.';

// The holders a licence file names on its "Copyright" lines, without the word and the sign, each
// once. A notice line has the sign or a year after the word; the licence's own prose ("Copyright
// Holder") has not. A line may hold further notices, each labelled with the file it covers
// ("... OpenSans-Italic[wdth,wght].ttf: Copyright 2020 ...").
export function copyrightHolders(licenceText) {
  const holders = licenceText
    .split('\n')
    .flatMap((line) => line.trim().split(/\s+(?:\S+:\s+)?(?=Copyright\s*(?:\(c\)|©|\d))/i))
    .filter((line) => /^Copyright\s*(\(c\)|©|\d)/i.test(line))
    .map((line) => line.replace(/^Copyright\s*(\(c\)|©)?\s*/i, '').trim())
    .filter((holder) => holder !== '');
  return [...new Set(holders)];
}

function licenceFile(name, text) {
  const holders = copyrightHolders(text);
  if (holders.length === 0) throw new Error(`${name}: its licence file names no copyright holder`);
  return { copyright: holders.join('\n '), text: continuation(text) };
}

// The project's own paragraph, from its LICENSE (MIT).
export function projectParagraph(licenceText) {
  const { copyright, text } = licenceFile('korrin', licenceText);
  return formatParagraph([
    ['Files', '*'],
    ['Copyright', copyright],
    ['License', `${licenceNames('korrin', 'MIT', licenceText).join(' and ')}\n${text}`],
  ]);
}

// The paragraph of one bundled npm package:
//   { name, version, path (its folder, relative to the source tree), licence (package.json's id),
//     licenceText (its licence file) }
export function npmParagraph(pkg) {
  const names = licenceNames(pkg.name, pkg.licence, pkg.licenceText);
  const { copyright, text } = licenceFile(pkg.name, pkg.licenceText);
  return formatParagraph([
    ['Files', `${pkg.path}/*`],
    ['Copyright', copyright],
    ['License', `${names.join(' and ')}\n${text}`],
    ['Comment', `${pkg.name} ${pkg.version} from npm, in the interface that korrin embeds.`],
  ]);
}

// Fails unless every bundled package is the one the lock file holds.
export function checkLocked(bundled, lock) {
  for (const pkg of bundled) {
    const locked = lock.packages?.[`node_modules/${pkg.name}`];
    if (!locked) throw new Error(`${pkg.name} is bundled but not in the lock file`);
    if (locked.version !== pkg.version) {
      throw new Error(
        `${pkg.name} ${pkg.version} is bundled, the lock file holds ${locked.version}`,
      );
    }
  }
}

const isHeaderPattern = (pattern) => pattern === '*' || pattern.startsWith('include/');

// The paragraphs of a C++ library compiled in from the headers of a Debian package, taken from
// that package's machine-readable copyright file: those covering its headers (`*` and include/),
// with their licence texts inline.
//   library: { name, debianPackage, includeDir (e.g. usr/include/fmt) }
export function libraryParagraphs(library, copyrightText) {
  const paragraphs = parseParagraphs(copyrightText);
  const texts = new Map();
  for (const paragraph of paragraphs) {
    if (paragraph.has('files') || !paragraph.has('license')) continue;
    const [name, ...text] = paragraph.get('license').split('\n');
    texts.set(name.trim(), text.join('\n'));
  }
  const where = `${library.debianPackage}'s copyright file`;
  const selected = paragraphs.filter(
    (paragraph) =>
      paragraph.has('files') && paragraph.get('files').split(/\s+/).some(isHeaderPattern),
  );
  if (selected.length === 0) throw new Error(`${where} has no paragraph for the headers`);
  return selected.map((paragraph) => {
    const [name, ...inline] = paragraph.get('license').split('\n');
    const text = inline.length > 0 ? inline.join('\n') : texts.get(name.trim());
    if (!text) throw new Error(`${where} holds no text of the licence '${name.trim()}'`);
    const files = paragraph
      .get('files')
      .split(/\s+/)
      .filter(isHeaderPattern)
      .map((pattern) => (pattern === '*' ? `${library.includeDir}/*` : `usr/${pattern}`));
    return formatParagraph([
      ['Files', files.join('\n ')],
      ['Copyright', paragraph.get('copyright')],
      ['License', `${name.trim()}\n${text}`],
      [
        'Comment',
        `${library.name}, compiled into the programs from the headers of the Debian package ` +
          `${library.debianPackage}.`,
      ],
    ]);
  });
}

// The whole file from the paragraphs of the project and its components.
export function copyrightFile(paragraphs) {
  const header = formatParagraph([
    ['Format', kFormat],
    ['Upstream-Name', 'korrin'],
    ['Comment', kSharedLibraries],
  ]);
  return [header, ...paragraphs].join('\n\n') + '\n';
}
