// A river round sharp bends, drawn by the brush gallery in Chromium: its ribbons stay inside the
// river's outer band and keep their three even tones (no wedge outside, no dark sliver inside).
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import { openGallery, serveGallery } from '../../../tools/gallery.mjs';
import { artifacts } from './harness.mjs';
import { browserSession } from './session.mjs';

const session = browserSession(serveGallery);

const paper = 0xf2eee4;
/** The river's ribbons, bottom first: colour and alpha. */
const ribbons = [
  [0x8dbfc6, 0.14],
  [0x81b8c3, 0.68],
  [0x68a9bb, 0.28],
];
/** The cell's inside below its label, as the gallery measures ink. */
const inside = { left: 28, top: 42, right: 320 - 14, bottom: 230 - 28 };
/** Antialiasing reaches this far past an edge, in px. */
const edge = 1.5;
/** Largest river half-width at a point, ribbon margin included: radius (6 + 16 slow + 5 pressure) x at most 1.05, plus 2. */
const outerHalf = (p) => (6 + 16 * (1 - p.speed) + 5 * p.pressure) * 1.05 + 2;

const rgb = (c) => [(c >> 16) & 255, (c >> 8) & 255, c & 255];
const over = (below, [colour, alpha]) => below.map((v, k) => v * (1 - alpha) + rgb(colour)[k] * alpha);
/** The tones the body may show: paper, then each ribbon laid over the ones below it. */
const tones = ribbons.reduce((list, ribbon) => [...list, over(list.at(-1), ribbon)], [rgb(paper)]);

function distanceToPath(points, x, y) {
  let best = Infinity;
  for (let i = 1; i < points.length; i++) {
    const a = points[i - 1];
    const b = points[i];
    const dx = b.x - a.x;
    const dy = b.y - a.y;
    const length2 = dx * dx + dy * dy;
    const t = length2 === 0 ? 0 : Math.max(0, Math.min(1, ((x - a.x) * dx + (y - a.y) * dy) / length2));
    best = Math.min(best, Math.hypot(x - a.x - t * dx, y - a.y - t * dy));
  }
  return best;
}

for (const shape of ['zigzag', 'hairpin']) {
  test(`a river on a ${shape}: nothing tinted outside its outer band, and only its three tones inside`, async () => {
    const page = await openGallery(session.browser, session.server.url, `brushes=river&clock=4000&shape=${shape}&columns=1`);
    await page.locator('canvas').screenshot({ path: join(artifacts, `bands-river-${shape}.png`) });
    const [cell] = await page.evaluate(() => window.galleryCells);
    const width = inside.right - inside.left;
    const height = inside.bottom - inside.top;
    const pixels = await page.evaluate(
      ([l, t, w, h]) => window.galleryPixels(l, t, w, h),
      [cell.left + inside.left, cell.top + inside.top, width, height],
    );
    await page.close();

    const reach = Math.max(...cell.points.map(outerHalf)) + edge;
    const offTone = new Uint8Array(width * height);
    const outside = [];
    const counts = tones.map(() => 0);
    for (let y = 0; y < height; y++) {
      for (let x = 0; x < width; x++) {
        const k = 4 * (y * width + x);
        const colour = [pixels[k], pixels[k + 1], pixels[k + 2]];
        const near = tones.map((tone) => tone.reduce((sum, v, c) => sum + Math.abs(v - colour[c]), 0));
        const tone = near.indexOf(Math.min(...near));
        const isPaper = near[0] <= 6;
        if (!isPaper && distanceToPath(cell.points, x + inside.left, y + inside.top) > reach)
          outside.push([x + inside.left, y + inside.top]);
        if (near[tone] <= 9) counts[tone] += 1;
        else offTone[y * width + x] = 1;
      }
    }
    assert.deepEqual(outside.slice(0, 5), [], `${outside.length} tinted pixels lie outside the river`);
    // Streaks, bubbles and the soft edges between ribbons are at most a few pixels across; a
    // patch of 5 x 5 pixels in none of the body's tones is a fill gone wrong.
    const patches = [];
    for (let y = 2; y < height - 2; y++) {
      for (let x = 2; x < width - 2; x++) {
        let all = true;
        for (let dy = -2; dy <= 2 && all; dy++) for (let dx = -2; dx <= 2 && all; dx++) all = offTone[(y + dy) * width + x + dx] === 1;
        if (all) patches.push([x + inside.left, y + inside.top]);
      }
    }
    assert.deepEqual(patches.slice(0, 5), [], `${patches.length} pixels sit in patches of a tone the river's layers do not make`);
    // The three ribbons show: the inner one widest in area on these strokes, the outer rim thin.
    assert.ok(counts[3] > 3000 && counts[2] > 1500 && counts[1] > 100, `tones ${counts}`);
  });
}
