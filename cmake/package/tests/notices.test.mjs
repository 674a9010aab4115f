import assert from 'node:assert/strict';
import { test } from 'node:test';
import { parseParagraphs } from '../dep5.mjs';
import {
  checkLocked,
  copyrightFile,
  copyrightHolders,
  libraryParagraphs,
  npmParagraph,
} from '../notices.mjs';

const kMit = `MIT License

Copyright (c) 2020 Jane Doe
Copyright (c) 2021 John Roe

Permission is hereby granted, free of charge, to any person obtaining a copy
of this software and associated documentation files (the "Software"), to deal
in the Software without restriction.
`;

const npm = (licence, licenceText) => ({
  name: 'pkg',
  version: '1.0.0',
  path: 'desktop/ui/node_modules/pkg',
  licence,
  licenceText,
});

test('an npm package: holders, licence text as continuation lines, and a parseable paragraph', () => {
  const paragraph = npmParagraph(npm('MIT', kMit));
  const [fields] = parseParagraphs(paragraph);
  assert.equal(fields.get('files'), 'desktop/ui/node_modules/pkg/*');
  assert.equal(fields.get('copyright'), '2020 Jane Doe\n 2021 John Roe');
  const [name, ...text] = fields.get('license').split('\n');
  assert.equal(name, 'Expat');
  assert.equal(text[0], ' MIT License');
  assert.equal(text[1], ' .');
  assert.ok(text.every((line) => line.startsWith(' ') && line.trim() !== ''));
});

test('the prose of a licence is no holder, only its notice lines are', () => {
  const ofl = [
    'Copyright 2020 The Open Sans Project Authors (https://github.com/googlefonts/opensans)',
    '',
    'Reserved Font Name may not be used without the permission of the',
    'Copyright Holder. This restriction only applies to the primary font name as',
    'Copyright Holder(s) and the Author(s) or with their explicit written',
  ].join('\n');
  assert.deepEqual(copyrightHolders(ofl), [
    '2020 The Open Sans Project Authors (https://github.com/googlefonts/opensans)',
  ]);
  assert.deepEqual(copyrightHolders('Copyright (c) Facebook, Inc. and its affiliates.'), [
    'Facebook, Inc. and its affiliates.',
  ]);
});

test('notices that share a line, labelled with their files, are separate holders, each once', () => {
  const authors = '2020 The Open Sans Project Authors (https://github.com/googlefonts/opensans)';
  const cases = [
    [`Copyright ${authors} OpenSans-Italic[wdth,wght].ttf: Copyright ${authors}`, [authors]],
    ['Copyright 2019 A a.ttf: Copyright (c) 2020 B\nCopyright 2019 A', ['2019 A', '2020 B']],
    ['Copyright 2019 A; see Copyright Holder below', ['2019 A; see Copyright Holder below']],
  ];
  for (const [text, holders] of cases) assert.deepEqual(copyrightHolders(text), holders);
});

test('a licence that is unknown, or whose file holds another text, fails', () => {
  const cases = [
    [npm('WTFPL', kMit), /licence 'WTFPL' is not known/],
    [npm('(MIT OR Apache-2.0)', kMit), /is not known/],
    [npm('ISC', kMit), /does not hold the ISC text/],
    [npm('MIT', 'Copyright 2020 X\nPermission is hereby granted, free of charge'), /MIT text/],
    [npm('MIT', kMit.replace(/^Copyright.*$/gm, '')), /names no copyright holder/],
  ];
  for (const [pkg, error] of cases) assert.throws(() => npmParagraph(pkg), error);
});

test('parts under a second licence are named beside the declared one', () => {
  const isc =
    'Copyright (c) 2022 Icons\n\nPermission to use, copy, modify, and/or distribute this ' +
    'software for any\npurpose with or without fee is hereby granted.\n\n';
  const [fields] = parseParagraphs(npmParagraph(npm('ISC', isc + kMit)));
  assert.match(fields.get('license'), /^ISC and Expat\n/);
});

test('a bundled package must be the locked one', () => {
  const lock = { packages: { 'node_modules/react': { version: '18.3.1' } } };
  assert.doesNotThrow(() => checkLocked([{ name: 'react', version: '18.3.1' }], lock));
  assert.throws(() => checkLocked([{ name: 'react', version: '18.2.0' }], lock), /lock file holds/);
  assert.throws(() => checkLocked([{ name: 'left-pad', version: '1.0.0' }], lock), /not in the/);
});

const kDebianCopyright = `Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: lib

Files: *
Copyright: 2019 Lib Authors
 2020 Other Author
License: Boost

Files: include/lib/detail/dtoa.hpp
 src/tests/x.cpp
Copyright: 2009 Someone
License: Expat
 Permission is granted.

Files: debian/*
Copyright: 2021 Packager
License: GPL

License: Boost
 Boost Software License - Version 1.0
 .
 Permission is hereby granted.
`;

test('a header library keeps the paragraphs of its headers, with their licence texts inline', () => {
  const library = { name: 'lib', debianPackage: 'liblib-dev', includeDir: 'usr/include/lib' };
  const paragraphs = libraryParagraphs(library, kDebianCopyright).map(
    (text) => parseParagraphs(text)[0],
  );
  assert.deepEqual(
    paragraphs.map((fields) => fields.get('files')),
    ['usr/include/lib/*', 'usr/include/lib/detail/dtoa.hpp'],
  );
  assert.equal(paragraphs[0].get('copyright'), '2019 Lib Authors\n 2020 Other Author');
  assert.equal(
    paragraphs[0].get('license'),
    'Boost\n Boost Software License - Version 1.0\n .\n Permission is hereby granted.',
  );
  assert.equal(paragraphs[1].get('license'), 'Expat\n Permission is granted.');
  const missing = kDebianCopyright.slice(0, kDebianCopyright.lastIndexOf('License: Boost'));
  assert.throws(() => libraryParagraphs(library, missing), /no text of the licence 'Boost'/);
});

test('the file opens with the format header and separates paragraphs by one empty line', () => {
  const text = copyrightFile(['Files: *\nCopyright: 2026 Us\nLicense: Expat\n text']);
  const paragraphs = parseParagraphs(text);
  assert.equal(paragraphs.length, 2);
  assert.match(paragraphs[0].get('format'), /copyright-format\/1\.0\/$/);
  assert.ok(text.endsWith(' text\n') && !text.includes('\n\n\n'));
});
