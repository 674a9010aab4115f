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
colors.set('transparent', '#00000000');

function canonicalHex(digits) {
  let d = digits.toLowerCase();
  if (d.length <= 4) d = [...d].map((c) => c + c).join('');
  if (d.length === 6) d += 'ff';
  return '#' + d;
}

const hex2 = (n) => n.toString(16).padStart(2, '0');

// rgb(), rgba(), hsl() and hsla() in the legacy comma syntax as canonical hex when they name a
// whole-channel colour exactly (opaque, or transparent black); otherwise null.
function exactColor(fn) {
  const name = fn.name.toLowerCase();
  if (!['rgb', 'rgba', 'hsl', 'hsla'].includes(name)) return null;
  const items = fn.children.toArray();
  const args = items.filter((_, i) => i % 2 === 0);
  if (items.some((n, i) => (i % 2 === 1) !== (n.type === 'Operator' && n.value === ','))) return null;
  const alpha = name.endsWith('a');
  if (args.length !== (alpha ? 4 : 3)) return null;
  if (!args.every((n) => n.type === 'Number' || n.type === 'Percentage')) return null;
  let a = 1;
  if (alpha) {
    if (args[3].type !== 'Number') return null;
    a = Number(args[3].value);
    if (a !== 0 && a !== 1) return null;
  }
  let rgb;
  if (name.startsWith('rgb')) {
    if (!args.slice(0, 3).every((n) => n.type === args[0].type && /^[+]?\d+$/.test(n.value))) return null;
    rgb = args.slice(0, 3).map((n) => (n.type === 'Number' ? Number(n.value) : (Number(n.value) * 255) / 100));
  } else {
    if (args[0].type !== 'Number' || args[1].type !== 'Percentage' || args[2].type !== 'Percentage') return null;
    const h = ((Number(args[0].value) % 360) + 360) % 360, s = Number(args[1].value) / 100, l = Number(args[2].value) / 100;
    const f = (n) => {
      const k = (n + h / 30) % 12;
      return l - s * Math.min(l, 1 - l) * Math.max(-1, Math.min(k - 3, 9 - k, 1));
    };
    rgb = [f(0), f(8), f(4)].map((v) => v * 255);
  }
  if (!rgb.every((v) => v >= 0 && v <= 255 && Math.abs(v - Math.round(v)) < 1e-9)) return null;
  rgb = rgb.map(Math.round);
  if (a === 0) return rgb.every((v) => v === 0) ? '#00000000' : null;
  return '#' + rgb.map(hex2).join('') + 'ff';
}

const angleUnits = new Set(['deg', 'rad', 'grad', 'turn']);
const bareZeroAngleFunctions = /^(-(webkit|moz|ms|o)-)?(rotate|rotatex|rotatey|rotatez|rotate3d|skew|skewx|skewy)$/i;
const gradientFunctions = /^(-(webkit|moz|o)-)?(repeating-)?(linear|radial)-gradient$/i;
const boxSideProperties = new Set(['border-color', 'border-radius', 'border-style', 'border-width', 'inset', 'margin',
  'padding', 'scroll-margin', 'scroll-padding']);
const sides = new Set(['left', 'right', 'top', 'bottom']);

// The value as a whole in one spelling for the properties whose shorter forms level 1 writes.
function canonicalWhole(property, text, ast) {
  const items = ast.children ? ast.children.toArray() : [];
  const simple = ['Number', 'Dimension', 'Percentage', 'Identifier', 'Hash'];
  const plain = !/[\\/(),"'!*]/.test(text) && items.every((n) => simple.includes(n.type));
  const words = plain ? items.map((n) => csstree.generate(n)) : [text];
  if (boxSideProperties.has(property) && plain && words.length <= 4) {
    const [t, r = t, b = t, l = r] = words;
    return [t, r, b, l].join(' ');
  }
  if (property === 'flex') return { none: '0 0 auto', auto: '1 1 auto' }[text] ?? text;
  if (property === 'background' && text === '#00000000') return 'none';
  if (property === 'background-position' && plain && words.length === 2) {
    const [x, y] = words;
    if (y === 'center' && (sides.has(x) || x === 'center')) return x;
    if (x === 'center' && sides.has(y)) return y;
  }
  return text;
}

const lengthUnits = new Set(['px', 'em', 'rem', 'ex', 'ch', 'vw', 'vh', 'vmin', 'vmax', 'cm', 'mm', 'in', 'pt', 'pc']);

// Rewrites a value's nodes to one spelling for every shortening level 1 may take.
function canonicalValue(property, value) {
  if (value.type === 'Raw') return value.value.trim();
  const ast = csstree.clone(value);
  csstree.walk(ast, function (node) {
    const fn = this.function?.name ?? '';
    if (node.type === 'Function') {
      const hex = exactColor(node);
      if (hex) {
        for (const key of Object.keys(node)) delete node[key];
        Object.assign(node, { type: 'Identifier', name: hex });
        return;
      }
    }
    if (node.type === 'String' && property === 'font-family') {
      Object.assign(node, { type: 'Identifier', name: node.value });
      delete node.value;
    }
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
    if (node.type === 'Percentage') {
      node.value = String(Number(node.value));
      const zeroLength = /^(margin|padding|scroll-margin|scroll-padding)/.test(property) && !fn;
      if (Number(node.value) === 0 && (zeroLength || gradientFunctions.test(fn))) {
        Object.assign(node, { type: 'Number', value: '0' });
      }
    }
    if (node.type === 'Dimension') {
      const unit = node.unit.toLowerCase();
      if (unit === 'ms') Object.assign(node, { value: String(Number(node.value) / 1000), unit: 's' });
      if (Number(node.value) === 0 && angleUnits.has(unit) && bareZeroAngleFunctions.test(fn)) {
        node.type = 'Number';
        node.value = '0';
        delete node.unit;
      } else if (Number(node.value) === 0 && lengthUnits.has(unit)) {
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
  let text = canonicalWhole(property, csstree.generate(ast), ast);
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
    if (n.type === 'Selector') {
      // "*" before a class, id, attribute or pseudo-class is implied
      const items = n.children.toArray();
      n.children.forEach((item, entry, list) => {
        const next = items[items.indexOf(item) + 1];
        if (item.type === 'TypeSelector' && item.name === '*' && next && next.type !== 'Combinator') list.remove(entry);
      });
    }
  });
  let text;
  if (ast.type === 'SelectorList') {
    // a selector repeated in its list is left out
    text = [...new Set(ast.children.toArray().map((s) => csstree.generate(s)))].join(',');
  } else {
    text = csstree.generate(ast);
  }
  text = text.replace(/\((even)\)/gi, '(2n)').replace(/\(2n\+1\)/g, '(odd)');
  return text.replace(/\bfrom\b/g, '0%').replace(/\b100%/g, 'to');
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
