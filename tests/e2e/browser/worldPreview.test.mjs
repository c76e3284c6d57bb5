import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { openGallery, serveGallery } from '../../../tools/gallery.mjs';
import { artifacts, repoRoot } from './harness.mjs';
import { browserSession } from './session.mjs';

const session = browserSession(async () => {
  const server = await serveGallery();
  return { ...server, url: server.url.replace('gallery.html', 'worlds.html') };
});
const committedIds = JSON.parse(readFileSync(join(repoRoot, 'tests/fixtures/scenes/handmade-ids.json'), 'utf8'));

/** The mean colour of a square of the canvas. */
async function meanColour(page, x, y, side = 6) {
  const pixels = await page.evaluate(([l, t, s]) => window.galleryPixels(l, t, s, s), [x, y, side]);
  const mean = [0, 1, 2].map((c) => pixels.filter((_, i) => i % 4 === c).reduce((a, b) => a + b, 0) / (side * side));
  return mean.map(Math.round);
}

test('the world preview draws a hand-made record: its sky, ridges, glows and the part ids it names', async () => {
  const page = await openGallery(session.browser, session.server.url, 'fixture=handmade&time=4&frozen=1');
  await page.locator('canvas').screenshot({ path: join(artifacts, 'world-preview-handmade.png') });
  assert.deepEqual(await page.evaluate(() => window.worldTargets), committedIds);
  // The top of the sky is its first gradient stop (#0d1633); the near hills (#2b3550) fill the bottom.
  const [top, bottom] = [await meanColour(page, 60, 2), await meanColour(page, 300, 700)];
  assert.ok(
    top.every((c, i) => Math.abs(c - [13, 22, 51][i]) < 14),
    `sky top ${top}`,
  );
  assert.ok(
    bottom.every((c, i) => Math.abs(c - [43, 53, 80][i]) < 10),
    `ground ${bottom}`,
  );
  // The moon (a glow light at (.75, .2), 72 px across) is hit at its centre, not in its transparent corner.
  assert.ok((await page.evaluate(() => window.worldHits(960, 144))).includes('moon'));
  assert.ok(!(await page.evaluate(() => window.worldHits(994, 178))).includes('moon'));
  assert.ok((await page.evaluate(() => window.worldHits(1010, 144, 16))).includes('moon'));
  await page.close();
});

test('the world preview shows a built-in world’s sky at any size, and refuses a record outside the limits', async () => {
  const page = await openGallery(session.browser, session.server.url, 'world=night&width=640&height=480');
  await page.locator('canvas').screenshot({ path: join(artifacts, 'world-preview-night.png') });
  const [r, g, b] = await meanColour(page, 600, 20);
  assert.ok(b > r + 20 && b > g && r < 40, `night sky ${[r, g, b]}`);
  await page.close();
  const refused = openGallery(
    session.browser,
    session.server.url,
    `scene=${encodeURIComponent(JSON.stringify({ seed: -1, sky: {}, items: [] }))}`,
  );
  await assert.rejects(refused, /outside the limits/);
});
