// Corpus check: every sheet of sheets.txt minified at level 1 by our CLI re-parses with css-tree
// to the same rules, declarations and values (modulo the shortenings level 1 documents), and
// minifying the output again changes nothing. Usage: node check.mjs <css_minify_cli>
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import * as csstree from 'css-tree';

const here = dirname(fileURLToPath(import.meta.url));
const cli = process.argv[2];
const sheets = readFileSync(join(here, 'sheets.txt'), 'utf8').split('\n').filter(Boolean);

// Colour keywords with their hex values, read from the minifier's own table.
const colors = new Map();
const table = readFileSync(join(here, '../../src/css/colors.cc'), 'utf8');
for (const m of table.matchAll(/\{"([a-z]+)", "#([0-9a-f]+)"\}/g)) colors.set(m[1], canonicalHex(m[2]));

function canonicalHex(digits) {
  let d = digits.toLowerCase();
  if (d.length <= 4) d = [...d].map((c) => c + c).join('');
  if (d.length === 6) d += 'ff';
  return '#' + d;
}

const lengthUnits = new Set(['px', 'em', 'rem', 'ex', 'ch', 'vw', 'vh', 'vmin', 'vmax', 'cm', 'mm', 'in', 'pt', 'pc']);

// Rewrites a value's nodes to one spelling for every shortening level 1 may take.
function canonicalValue(property, value) {
  if (value.type === 'Raw') return value.value.trim();
  const ast = csstree.clone(value);
  csstree.walk(ast, (node) => {
    if (node.type === 'Raw') {
      // a var() fallback: trimmed, and shortened like any value
      const raw = node.value.trim();
      let parsed = null;
      try {
        parsed = csstree.parse(raw, { context: 'value' });
      } catch {}
      node.value = parsed && !property.startsWith('--') && raw !== '' ? canonicalValue(property, parsed) : raw;
      return csstree.walk.skip;
    }
    if (node.type === 'Number') node.value = String(Number(node.value));
    if (node.type === 'Percentage') node.value = String(Number(node.value));
    if (node.type === 'Dimension') {
      if (Number(node.value) === 0 && lengthUnits.has(node.unit.toLowerCase())) {
        node.type = 'Number';
        node.value = '0';
        delete node.unit;
      } else {
        node.value = String(Number(node.value));
      }
    }
    if (node.type === 'Hash' && /^[0-9a-fA-F]{3,8}$/.test(node.value)) {
      node.type = 'Identifier';
      node.name = canonicalHex(node.value);
    }
    if (node.type === 'Identifier' && colors.has(node.name.toLowerCase())) {
      node.name = colors.get(node.name.toLowerCase());
    }
  });
  let text = csstree.generate(ast);
  if (property === 'font-weight') text = { normal: '400', bold: '700' }[text] ?? text;
  return text;
}

function canonicalPrelude(node) {
  if (!node) return '';
  const ast = csstree.clone(node);
  csstree.walk(ast, (n) => {
    if (n.type === 'AttributeSelector' && n.value && n.value.type === 'String') {
      n.value = { type: 'Identifier', name: n.value.value };
    }
    if (n.type === 'TypeSelector' && n.name === 'from') n.name = '0%';
    if (n.type === 'Percentage' && Number(n.value) === 100) {
      Object.assign(n, { type: 'Identifier', name: 'to' });
    }
    if (n.type === 'Url') n.value = n.value.trim();
  });
  return csstree.generate(ast).replace(/\bfrom\b/g, '0%').replace(/\b100%/g, 'to');
}

// Flattens a sheet into lines: one per rule (with its depth) and one per declaration.
function outline(source) {
  const ast = csstree.parse(source, { parseCustomProperty: false });
  const lines = [];
  const visit = (list, depth) => {
    list.forEach((node) => {
      if (node.type === 'Rule' || node.type === 'Atrule') {
        const head = node.type === 'Rule' ? canonicalPrelude(node.prelude)
          : `@${node.name} ${canonicalPrelude(node.prelude)}`;
        const start = lines.length;
        lines.push(`${depth} ${head}`);
        if (node.block) visit(node.block.children, depth + 1);
        const droppable = node.type === 'Rule' || ['media', 'supports'].includes(node.name);
        if (droppable && node.block && lines.length === start + 1) lines.pop();
      } else if (node.type === 'Declaration') {
        const important = node.important ? ' !' + node.important : '';
        lines.push(`${depth}   ${node.property}: ${canonicalValue(node.property, node.value)}${important}`);
      }
    });
  };
  visit(ast.children, 0);
  return lines;
}

let failures = 0;
for (const sheet of sheets) {
  const source = readFileSync(join(here, sheet), 'utf8');
  const once = execFileSync(cli, [join(here, sheet)], { maxBuffer: 64 << 20 }).toString('utf8');
  const twice = execFileSync(cli, [], { input: once, maxBuffer: 64 << 20 }).toString('utf8');
  const want = outline(source);
  const got = outline(once);
  let problem = '';
  if (twice !== once) problem = 'minifying twice changes the output';
  const n = Math.max(want.length, got.length);
  for (let i = 0; i < n && !problem; i++) {
    if (want[i] !== got[i]) problem = `differs at line ${i}:\n  want ${want[i]}\n  got  ${got[i]}`;
  }
  const ratio = (Buffer.byteLength(once) / Buffer.byteLength(source)).toFixed(3);
  console.log(`${problem ? 'FAIL' : 'ok  '} ${sheet} (${want.length} lines, ratio ${ratio})${problem ? '\n  ' + problem : ''}`);
  if (problem) failures++;
}
console.log(`${sheets.length - failures} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
