// Draws public/assets/logo.png: a rounded square in the primary gradient with a white "K".
// Run by hand (node build/draw-logo.mjs) when the logo changes; the PNG is kept in the tree.
import { writeFileSync } from 'node:fs';
import { deflateSync } from 'node:zlib';

const size = 256;
const samples = 4;

function insideRoundedSquare(x, y) {
  const inset = 8;
  const radius = 56;
  const lo = inset + radius;
  const hi = size - inset - radius;
  const cx = Math.min(Math.max(x, lo), hi);
  const cy = Math.min(Math.max(y, lo), hi);
  return (
    (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2 &&
    x >= inset &&
    y >= inset &&
    x <= size - inset &&
    y <= size - inset
  );
}

function nearSegment(x, y, [ax, ay], [bx, by], halfWidth) {
  const dx = bx - ax;
  const dy = by - ay;
  const t = Math.max(0, Math.min(1, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)));
  return (x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2 <= halfWidth ** 2;
}

function insideLetter(x, y) {
  const w = 15;
  return (
    nearSegment(x, y, [92, 70], [92, 186], w) ||
    nearSegment(x, y, [100, 132], [166, 70], w) ||
    nearSegment(x, y, [118, 118], [168, 186], w)
  );
}

function mix(a, b, t) {
  return a.map((v, i) => v + (b[i] - v) * t);
}

const from = [0x25, 0x63, 0xeb];
const to = [0x60, 0xa5, 0xfa];
const rows = [];
for (let py = 0; py < size; py++) {
  const row = Buffer.alloc(1 + size * 4);
  for (let px = 0; px < size; px++) {
    let cover = 0;
    let letter = 0;
    for (let sy = 0; sy < samples; sy++) {
      for (let sx = 0; sx < samples; sx++) {
        const x = px + (sx + 0.5) / samples;
        const y = py + (sy + 0.5) / samples;
        if (insideRoundedSquare(x, y)) {
          cover++;
          if (insideLetter(x, y)) letter++;
        }
      }
    }
    const n = samples * samples;
    const base = mix(from, to, (px + py) / (2 * size));
    const rgb = mix(base, [255, 255, 255], cover ? letter / cover : 0);
    row.set([...rgb.map(Math.round), Math.round((255 * cover) / n)], 1 + px * 4);
  }
  rows.push(row);
}

function chunk(type, data) {
  const body = Buffer.concat([Buffer.from(type), data]);
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

function crc32(bytes) {
  let c = ~0;
  for (const byte of bytes) {
    c ^= byte;
    for (let k = 0; k < 8; k++) c = (c >>> 1) ^ (0xedb88320 & -(c & 1));
  }
  return ~c >>> 0;
}

const header = Buffer.alloc(13);
header.writeUInt32BE(size, 0);
header.writeUInt32BE(size, 4);
header.set([8, 6, 0, 0, 0], 8);
const png = Buffer.concat([
  Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
  chunk('IHDR', header),
  chunk('IDAT', deflateSync(Buffer.concat(rows), { level: 9 })),
  chunk('IEND', Buffer.alloc(0)),
]);
writeFileSync(new URL('../public/assets/logo.png', import.meta.url), png);
