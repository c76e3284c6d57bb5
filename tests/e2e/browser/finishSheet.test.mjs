import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { openGallery, serveGallery } from '../../../tools/gallery.mjs';
import { artifacts, launchBrowser, repoRoot } from './harness.mjs';
import { decodePng } from './png.mjs';

/** The reviewed contact sheet of the 99 texture and material finishes on one creation. */
const reference = join(repoRoot, 'tests/fixtures/finishes/contact-sheet.png');
/** A pixel differs when a channel moves by more than this; the sheet may differ in this share of its pixels. */
const tolerance = { channel: 40, share: 0.01 };

let server;
let browser;
before(async () => {
  server = await serveGallery();
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

test('the contact sheet of every texture and material finish matches its reviewed picture', async () => {
  const page = await openGallery(browser, server.url.replace('gallery.html', 'finishes.html'));
  const shot = await page.locator('canvas').screenshot({ path: join(artifacts, 'finishes-contact-sheet.png') });
  await page.close();
  assert.ok(
    existsSync(reference),
    `no reviewed picture at ${reference}: look at ${join(artifacts, 'finishes-contact-sheet.png')} and copy it there`,
  );
  const want = decodePng(readFileSync(reference));
  const got = decodePng(shot);
  assert.deepEqual([got.width, got.height], [want.width, want.height]);
  let differing = 0;
  for (let y = 0; y < want.height; y++) {
    for (let x = 0; x < want.width; x++) {
      const a = want.pixel(x, y);
      const b = got.pixel(x, y);
      if (a.some((v, c) => c < 3 && Math.abs(v - b[c]) > tolerance.channel)) differing++;
    }
  }
  const share = differing / (want.width * want.height);
  assert.ok(share <= tolerance.share, `${(share * 100).toFixed(2)} % of the pixels differ from the reviewed picture`);
});
