// Draws the application icon into every form the bundle and the page name.
// Run by hand when the icon changes: node tools/make_icons.mjs
import { writeFileSync } from 'node:fs';
import { deflateSync } from 'node:zlib';

const svg = `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64">
  <defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#1d3b53"/><stop offset="1" stop-color="#3f8f7f"/>
  </linearGradient></defs>
  <rect x="2" y="2" width="60" height="60" rx="14" fill="url(#sky)"/>
  <circle cx="44" cy="20" r="8" fill="#f6c453"/>
  <path d="M10 44 C 20 30, 28 54, 38 40 S 52 34, 54 30" fill="none" stroke="#8fe3b0" stroke-width="6" stroke-linecap="round"/>
</svg>
`;

const mix = (a, b, t) => a + (b - a) * t;
const hex = (h) => [1, 3, 5].map((i) => parseInt(h.slice(i, i + 2), 16));

function roundedRect(x, y) {
  const cx = Math.max(Math.abs(x - 32) - (30 - 14), 0);
  const cy = Math.max(Math.abs(y - 32) - (30 - 14), 0);
  return Math.hypot(cx, cy) <= 14;
}

function cubic(p0, p1, p2, p3, t) {
  const u = 1 - t;
  return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

// The swoosh as a polyline: two cubic pieces, the second's first control mirrored.
const swoosh = [];
for (let i = 0; i <= 64; i += 1) {
  const t = i / 64;
  swoosh.push([cubic(10, 20, 28, 38, t), cubic(44, 30, 54, 40, t)]);
}
for (let i = 1; i <= 64; i += 1) {
  const t = i / 64;
  swoosh.push([cubic(38, 48, 52, 54, t), cubic(40, 26, 34, 30, t)]);
}

function nearSwoosh(x, y) {
  for (let i = 1; i < swoosh.length; i += 1) {
    const [ax, ay] = swoosh[i - 1];
    const [bx, by] = swoosh[i];
    const dx = bx - ax;
    const dy = by - ay;
    const t = Math.max(0, Math.min(1, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy || 1)));
    if (Math.hypot(x - ax - t * dx, y - ay - t * dy) <= 3) return true;
  }
  return false;
}

function sample(x, y) {
  if (!roundedRect(x, y)) return [0, 0, 0, 0];
  if (nearSwoosh(x, y)) return [...hex('#8fe3b0'), 255];
  if (Math.hypot(x - 44, y - 20) <= 8) return [...hex('#f6c453'), 255];
  const [a, b] = [hex('#1d3b53'), hex('#3f8f7f')];
  const t = (y - 2) / 60;
  return [mix(a[0], b[0], t), mix(a[1], b[1], t), mix(a[2], b[2], t), 255];
}

function render(size) {
  const px = new Uint8Array(size * size * 4);
  const ss = 4;
  for (let y = 0; y < size; y += 1) {
    for (let x = 0; x < size; x += 1) {
      const acc = [0, 0, 0, 0];
      for (let sy = 0; sy < ss; sy += 1) {
        for (let sx = 0; sx < ss; sx += 1) {
          const c = sample(((x + (sx + 0.5) / ss) * 64) / size, ((y + (sy + 0.5) / ss) * 64) / size);
          for (let k = 0; k < 3; k += 1) acc[k] += c[k] * c[3];
          acc[3] += c[3];
        }
      }
      const o = (y * size + x) * 4;
      const alpha = acc[3] / (ss * ss);
      for (let k = 0; k < 3; k += 1) px[o + k] = acc[3] ? Math.round(acc[k] / acc[3]) : 0;
      px[o + 3] = Math.round(alpha);
    }
  }
  return px;
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k += 1) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(buf) {
  let c = 0xffffffff;
  for (const b of buf) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const len = Buffer.alloc(4);
  len.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([len, body, crc]);
}
function png(size) {
  const px = render(size);
  const raw = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; y += 1) {
    raw[y * (size * 4 + 1)] = 0;
    Buffer.from(px.buffer, y * size * 4, size * 4).copy(raw, y * (size * 4 + 1) + 1);
  }
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(size, 0);
  ihdr.writeUInt32BE(size, 4);
  ihdr.set([8, 6, 0, 0, 0], 8);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', ihdr),
    chunk('IDAT', deflateSync(raw, { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

function ico(sizes) {
  const images = sizes.map(png);
  const head = Buffer.alloc(6 + 16 * sizes.length);
  head.writeUInt16LE(0, 0);
  head.writeUInt16LE(1, 2);
  head.writeUInt16LE(sizes.length, 4);
  let offset = head.length;
  sizes.forEach((size, i) => {
    const e = 6 + 16 * i;
    head[e] = size >= 256 ? 0 : size;
    head[e + 1] = size >= 256 ? 0 : size;
    head.writeUInt16LE(1, e + 4);
    head.writeUInt16LE(32, e + 6);
    head.writeUInt32LE(images[i].length, e + 8);
    head.writeUInt32LE(offset, e + 12);
    offset += images[i].length;
  });
  return Buffer.concat([head, ...images]);
}

function icns(entries) {
  const parts = entries.map(([type, size]) => {
    const data = png(size);
    const h = Buffer.alloc(8);
    h.write(type, 0, 'ascii');
    h.writeUInt32BE(data.length + 8, 4);
    return Buffer.concat([h, data]);
  });
  const total = 8 + parts.reduce((n, p) => n + p.length, 0);
  const h = Buffer.alloc(8);
  h.write('icns', 0, 'ascii');
  h.writeUInt32BE(total, 4);
  return Buffer.concat([h, ...parts]);
}

const root = new URL('../', import.meta.url);
const out = (path, data) => writeFileSync(new URL(path, root), data);
out('config/icons/32x32.png', png(32));
out('config/icons/128x128.png', png(128));
out('config/icons/128x128@2x.png', png(256));
out('config/icons/icon.ico', ico([16, 32, 48, 256]));
out('config/icons/icon.icns', icns([['ic07', 128], ['ic08', 256], ['ic09', 512]]));
out('ui/public/favicon.ico', ico([16, 32, 48]));
out('ui/public/apple-touch-icon.png', png(180));
out('ui/public/favicon.svg', svg);
out('ui/public/ovla.svg', svg);
