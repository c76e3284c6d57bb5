// The built-in worlds in headless Chromium under reduced motion at world time 0: built into the
// same record and part ids as in Node, each against its reviewed reference picture, at the
// landmarks their construction fixes, apart from each other, and the same on two fresh loads.
// `npm run fixtures:world-pictures` writes the references again.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { openGallery, serveGallery } from '../../../tools/gallery.mjs';
import { artifacts, repoRoot } from './harness.mjs';
import { decodePng } from './png.mjs';
import { browserSession } from './session.mjs';

const pictures = join(repoRoot, 'tests/fixtures/builtInWorlds/pictures');
const writing = process.env.OVLA_WRITE_WORLD_PICTURES === '1';
const session = browserSession(async () => {
  const server = await serveGallery();
  return { ...server, url: server.url.replace('gallery.html', 'worlds.html') };
});

/** The worlds that are built, from their committed fixtures. */
const worlds = JSON.parse(readFileSync(join(repoRoot, 'tests/fixtures/builtInWorlds/built.json'), 'utf8'));

/**
 * Points the construction fixes, in 1280 x 720 canvas pixels, with the colour expected there and
 * how far each channel may be from it.
 */
const landmarks = {
  island: [{ what: 'the island top', x: 640, y: 390, rgb: [188, 223, 160], within: 14 }],
  night: [{ what: 'the moon', x: 244, y: 150, rgb: [246, 241, 220], within: 14 }],
  valley: [{ what: 'the sun', x: 640, y: 230, rgb: [255, 249, 224], within: 14 }],
  planet: [
    { what: 'the planet’s disc, lit side', x: 520, y: 430, rgb: [183, 209, 160], within: 20 },
    { what: 'the planet’s disc, shaded side', x: 760, y: 430, rgb: [158, 182, 154], within: 20 },
  ],
  cavern: [{ what: 'the oculus', x: 858, y: 38, rgb: [254, 250, 240], within: 14 }],
  dusk: [
    { what: 'the lighthouse’s lower red band', x: 878, y: 272, rgb: [205, 138, 113], within: 16 },
    { what: 'the lighthouse’s lantern room', x: 883, y: 140, rgb: [255, 230, 160], within: 16 },
  ],
};

/** Channels further apart than this count as a differing pixel. */
const pixelTolerance = 24;
/** A picture may differ from its reference in at most this share of its pixels. */
const shareTolerance = 0.002;

/** The world drawn at 1280 x 720: its picture, and the record and part ids the browser built. */
async function picture(world) {
  const page = await openGallery(session.browser, session.server.url, `world=${world}&time=0&frozen=1`);
  const shot = await page.locator('canvas').screenshot();
  const [record, ids] = await page.evaluate(() => [JSON.stringify(window.worldScene.def), window.worldTargets]);
  await page.close();
  return { shot, record, ids };
}

/** The share of pixels whose channels differ by more than the tolerance. */
function differingShare(a, b) {
  assert.equal(a.width, b.width);
  assert.equal(a.height, b.height);
  let differing = 0;
  for (let y = 0; y < a.height; y++) {
    for (let x = 0; x < a.width; x++) {
      const p = a.pixel(x, y);
      const r = b.pixel(x, y);
      if (Math.max(Math.abs(p[0] - r[0]), Math.abs(p[1] - r[1]), Math.abs(p[2] - r[2])) > pixelTolerance) differing += 1;
    }
  }
  return differing / (a.width * a.height);
}

const shots = new Map();

test('every built world matches its reference picture, and two fresh loads draw it pixel for pixel alike', async () => {
  mkdirSync(pictures, { recursive: true });
  for (const world of worlds) {
    const { shot, record, ids } = await picture(world);
    writeFileSync(join(artifacts, `built-world-${world}.png`), shot);
    // The browser builds the same record and parts as Node, whose build the fixtures hold.
    const fixture = JSON.parse(readFileSync(join(repoRoot, `tests/fixtures/builtInWorlds/${world}.json`), 'utf8'));
    assert.equal(`sha256:${createHash('sha256').update(record).digest('hex')}`, fixture.hash, `${world}: record built in the browser`);
    assert.deepEqual(ids, fixture.ids, `${world}: part ids in the browser`);
    const { shot: again } = await picture(world);
    assert.ok(shot.equals(again) || differingShare(decodePng(shot), decodePng(again)) === 0, `${world}: two loads differ`);
    shots.set(world, decodePng(shot));
    const reference = join(pictures, `${world}.png`);
    if (writing) writeFileSync(reference, shot);
    assert.ok(existsSync(reference), `${reference} is missing (npm run fixtures:world-pictures)`);
    const share = differingShare(shots.get(world), decodePng(readFileSync(reference)));
    assert.ok(share <= shareTolerance, `${world}: ${(share * 100).toFixed(2)} % of the pixels differ from the reference`);
  }
});

test('the landmarks of each world stand where its construction puts them', () => {
  for (const [world, marks] of Object.entries(landmarks)) {
    if (!shots.has(world)) continue;
    for (const { what, x, y, rgb, within } of marks) {
      const seen = shots.get(world).pixel(x, y).slice(0, 3);
      assert.ok(
        seen.every((c, i) => Math.abs(c - rgb[i]) <= within),
        `${world}: ${what} at (${x}, ${y}) is ${seen}, not near ${rgb}`,
      );
    }
  }
});

test('no two built worlds look alike', () => {
  const built = [...shots.keys()];
  for (let i = 0; i < built.length; i++) {
    for (let j = i + 1; j < built.length; j++) {
      const share = differingShare(shots.get(built[i]), shots.get(built[j]));
      assert.ok(share > 0.2, `${built[i]} and ${built[j]} differ in only ${(share * 100).toFixed(1)} % of their pixels`);
    }
  }
});
