// The licences a bundled npm package may have, by the id of its package.json. Each names the
// Debian short name and a sentence of its text, which the package's own licence file must hold:
// the notice ships that file, so a file that does not match its declared id is caught here.
export const kKnownLicences = {
  MIT: {
    name: 'Expat',
    sentence:
      'Permission is hereby granted, free of charge, to any person obtaining a copy of this ' +
      'software and associated documentation files',
  },
  ISC: {
    name: 'ISC',
    sentence: 'Permission to use, copy, modify, and/or distribute this software for any purpose',
  },
  'OFL-1.1': { name: 'OFL-1.1', sentence: 'SIL OPEN FONT LICENSE Version 1.1' },
  'BSD-3-Clause': {
    name: 'BSD-3-clause',
    sentence: 'Neither the name of the copyright holder nor the names of its contributors',
  },
  'Apache-2.0': { name: 'Apache-2.0', sentence: 'Apache License, Version 2.0' },
};

const flat = (text) => text.replace(/\s+/g, ' ');

// The Debian licence names of a package: its declared one first, then any other known licence
// whose text its licence file also holds (parts under another licence). Throws when the declared
// id is unknown or the file does not hold its text.
export function licenceNames(packageName, declared, licenceText) {
  const known = kKnownLicences[declared];
  if (!known) {
    throw new Error(
      `${packageName}: licence '${declared}' is not known; add its id to cmake/package/licences.mjs`,
    );
  }
  const text = flat(licenceText);
  if (!text.includes(known.sentence)) {
    throw new Error(`${packageName}: its licence file does not hold the ${declared} text`);
  }
  const others = Object.values(kKnownLicences).filter(
    (licence) => licence !== known && text.includes(licence.sentence),
  );
  return [known.name, ...others.map((licence) => licence.name)];
}
