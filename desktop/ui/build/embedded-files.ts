// The files the desktop program embeds, by their path under dist/. The program's table is keyed
// by these names, so the build gives every output a fixed name instead of a content hash.
export const kEmbeddedFiles = [
  'index.html',
  'assets/index-cd6c453f.js',
  'assets/index-98d86925.css',
  'assets/logo.png',
  'assets/OpenSans-Variable-affef4b1.ttf',
  'assets/fonts/OpenSans-Variable.ttf',
  'splash.html',
  'servers/server.html',
  'servers/server.js',
  'servers/style.css',
  'vite.svg',
  'webkitgtk.svg',
] as const;

export const kScriptFile = 'assets/index-cd6c453f.js';
export const kStyleFile = 'assets/index-98d86925.css';
export const kFontFiles = [
  'assets/OpenSans-Variable-affef4b1.ttf',
  'assets/fonts/OpenSans-Variable.ttf',
];
