// Reading and writing the paragraphs of Debian's machine-readable copyright format.

// The paragraphs of a copyright file: each a Map from the lower-case field name to its value,
// whose continuation lines keep their leading white space.
export function parseParagraphs(text) {
  const paragraphs = [];
  let current = null;
  let field = null;
  for (const line of text.split('\n')) {
    if (line.trim() === '') {
      current = null;
      continue;
    }
    if (/^[ \t]/.test(line) && current && field) {
      current.set(field, `${current.get(field)}\n${line}`);
      continue;
    }
    const colon = line.indexOf(':');
    if (colon < 0) throw new Error(`not a copyright field: ${line}`);
    if (!current) {
      current = new Map();
      paragraphs.push(current);
    }
    field = line.slice(0, colon).toLowerCase();
    current.set(field, line.slice(colon + 1).trim());
  }
  return paragraphs;
}

// Text as the continuation lines of a field: each line indented by a space, empty ones as " .".
export function continuation(text) {
  return text
    .replace(/\s+$/, '')
    .split('\n')
    .map((line) => (line.trim() === '' ? ' .' : ` ${line.trimEnd()}`))
    .join('\n');
}

// One paragraph from [name, value] pairs; a value that spans lines goes on as given.
export function formatParagraph(fields) {
  return fields
    .filter(([, value]) => value !== undefined && value !== '')
    .map(([name, value]) => `${name}: ${value}`)
    .join('\n');
}
