// Draws the application icon, a leaf on paper, into every form the bundle and the page name,
// rendering the SVG in Debian's Chromium. Run by hand when the icon changes:
//   node tools/make_icons.mjs
import { writeFileSync } from 'node:fs';
import { chromium } from 'playwright-core';

const svg = `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64">
  <rect width="64" height="64" rx="18" fill="#f5f3e9"/>
  <path d="M17 47 C 15 29, 28 15, 49 15 C 51 35, 37 49, 17 47 Z" fill="#d7e0c3" stroke="#607a4e" stroke-width="3" stroke-linejoin="round" stroke-linecap="round"/>
  <path d="M17 47 L 40 24 M 29 35 L 29 27 M 34 30 L 41 31" fill="none" stroke="#607a4e" stroke-width="3" stroke-linejoin="round" stroke-linecap="round"/>
</svg>
`;

const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu'] });
const page = await browser.newPage();
async function png(size) {
  await page.setViewportSize({ width: size, height: size });
  const uri = `data:image/svg+xml;base64,${Buffer.from(svg).toString('base64')}`;
  await page.setContent(
    `<html><body style="margin:0;background:transparent"><img src="${uri}" width="${size}" height="${size}" style="display:block"></body></html>`,
  );
  await page.waitForFunction(() => document.querySelector('img').complete);
  return page.screenshot({ omitBackground: true, clip: { x: 0, y: 0, width: size, height: size } });
}

async function ico(sizes) {
  const images = [];
  for (const size of sizes) images.push(await png(size));
  const head = Buffer.alloc(6 + 16 * sizes.length);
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

async function icns(entries) {
  const parts = [];
  for (const [type, size] of entries) {
    const data = await png(size);
    const h = Buffer.alloc(8);
    h.write(type, 0, 'ascii');
    h.writeUInt32BE(data.length + 8, 4);
    parts.push(Buffer.concat([h, data]));
  }
  const h = Buffer.alloc(8);
  h.write('icns', 0, 'ascii');
  h.writeUInt32BE(8 + parts.reduce((n, p) => n + p.length, 0), 4);
  return Buffer.concat([h, ...parts]);
}

const root = new URL('../', import.meta.url);
const out = (path, data) => writeFileSync(new URL(path, root), data);
out('config/icons/32x32.png', await png(32));
out('config/icons/128x128.png', await png(128));
out('config/icons/128x128@2x.png', await png(256));
out('config/icons/icon.ico', await ico([16, 32, 48, 256]));
out(
  'config/icons/icon.icns',
  await icns([
    ['ic07', 128],
    ['ic08', 256],
    ['ic09', 512],
  ]),
);
out('ui/public/favicon.ico', await ico([16, 32, 48]));
out('ui/public/apple-touch-icon.png', await png(180));
out('ui/public/favicon.svg', svg);
out('ui/public/ovla.svg', svg);
await browser.close();
