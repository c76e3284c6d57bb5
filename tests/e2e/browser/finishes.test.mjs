import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import { artifacts, serveDist, surfaceReady } from './harness.mjs';
import { drag, nextFrames } from './pointer.mjs';
import { browserSession } from './session.mjs';

const session = browserSession(serveDist);

async function openBlank() {
  const page = await session.browser.newPage({ viewport: { width: 1000, height: 700 } });
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (message) => (message.type() === 'error' || message.text().includes('PixiJS')) && errors.push(message.text()));
  await page.goto(`${session.server.url}/?test`);
  await page.waitForSelector('main.app[data-renderer="webgl"]', { state: 'attached' });
  await surfaceReady(page);
  await page.evaluate(() => window.__ovlaSurface.surface.newPainting('blank', true));
  return { page, errors };
}

/** Captures the stage once; `pixelsAt` and `inkIn` read that picture. */
const snap = (page) =>
  page.evaluate(async () => {
    const blob = await window.__ovlaSurface.surface.capture();
    const bitmap = await createImageBitmap(blob);
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d', { willReadFrequently: true });
    context.drawImage(bitmap, 0, 0);
    window.__finishSnap = { context, scale: bitmap.width / innerWidth };
  });

/** The captured pixels at page points. */
const pixelsAt = (page, points) =>
  page.evaluate((list) => {
    const { context, scale } = window.__finishSnap;
    return list.map(({ x, y }) => [...context.getImageData(Math.round(x * scale), Math.round(y * scale), 1, 1).data]);
  }, points);

/** The mean colour of the captured pixels of a page rectangle that differ from its top-left pixel (the paper), and how many. */
const inkIn = (page, rect) =>
  page.evaluate(({ left, top, width, height }) => {
    const { context, scale } = window.__finishSnap;
    const { data } = context.getImageData(
      Math.round(left * scale),
      Math.round(top * scale),
      Math.round(width * scale),
      Math.round(height * scale),
    );
    const paper = [data[0], data[1], data[2]];
    const sum = [0, 0, 0];
    let count = 0;
    for (let k = 0; k < data.length; k += 4) {
      if (Math.abs(data[k] - paper[0]) + Math.abs(data[k + 1] - paper[1]) + Math.abs(data[k + 2] - paper[2]) < 60) continue;
      for (let c = 0; c < 3; c++) sum[c] += data[k + c];
      count++;
    }
    return { count, mean: sum.map((v) => (count ? v / count : 0)) };
  }, rect);

/** The surface's finish collaborator's counts and the stage's filter count. */
const finishCounts = (page) =>
  page.evaluate(() => {
    const { surface } = window.__ovlaSurface;
    return { ...surface.parts.effects.counts, stage: surface['app'].stage.filters?.length ?? 0 };
  });

const lastStrokeId = (page) => page.evaluate(() => window.__ovlaSurface.surface.engine.strokes.at(-1).id);

/** Drags top to bottom across a band of the page, `gap` pixels apart. */
async function sweep(page, left, right, top, bottom, gap = 12) {
  for (let x = left; x <= right; x += gap) await drag(page, { x, y: top }, { x, y: bottom }, 6);
}

test('a colour stroke renders in its colour, erasing half of it clears those pixels, noir turns the stage grey', async () => {
  const { page, errors } = await openBlank();
  await page.evaluate(() => window.__ovlaSurface.surface.setColour('#d03020'));
  await drag(page, { x: 200, y: 300 }, { x: 700, y: 300 });
  await nextFrames(page, 4);
  await snap(page);
  const [inside, outside] = await pixelsAt(page, [
    { x: 450, y: 300 },
    { x: 450, y: 500 },
  ]);
  assert.deepEqual(inside.slice(0, 3), [0xd0, 0x30, 0x20]);
  assert.ok(outside[0] > 200 && outside[2] > 200, JSON.stringify(outside));

  await page.evaluate(() => {
    window.__ovlaSurface.surface.setEraser();
    window.__ovlaSurface.surface.setBrushSize(3);
  });
  await sweep(page, 190, 430, 250, 350, 30);
  await nextFrames(page, 4);
  await page.screenshot({ path: join(artifacts, 'finishes-half-erased.png') });
  await snap(page);
  const left = await inkIn(page, { left: 190, top: 280, width: 230, height: 40 });
  const right = await inkIn(page, { left: 480, top: 280, width: 200, height: 40 });
  assert.equal(left.count, 0, 'the erased half shows the paper');
  assert.ok(right.count > 1000 && right.mean[0] > 180, JSON.stringify(right));

  await page.evaluate(() => window.__ovlaSurface.surface.setMood('noir'));
  await nextFrames(page, 4);
  await page.screenshot({ path: join(artifacts, 'finishes-noir.png') });
  assert.equal((await finishCounts(page)).stage, 1);
  await snap(page);
  const grey = await pixelsAt(page, [
    { x: 600, y: 300 },
    { x: 450, y: 500 },
  ]);
  for (const [r, g, b] of grey) assert.ok(Math.abs(r - g) <= 2 && Math.abs(g - b) <= 2, `grey: ${[r, g, b]}`);
  await page.evaluate(() => window.__ovlaSurface.surface.setMood('natural'));
  await nextFrames(page, 3);
  assert.equal((await finishCounts(page)).stage, 0);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a whole gold finish needs no mask; silver painted over part of it shows only silver there', async () => {
  const { page, errors } = await openBlank();
  await page.evaluate(() => window.__ovlaSurface.surface.setMaterial('stone'));
  await drag(page, { x: 200, y: 320 }, { x: 800, y: 320 });
  await nextFrames(page, 4);
  const id = await lastStrokeId(page);
  await page.evaluate((stroke) => window.__ovlaSurface.surface.engine.finish('gold', [stroke], []), id);
  await nextFrames(page, 4);
  assert.deepEqual(await finishCounts(page), { nodes: 1, maskCanvases: 0, effects: 0, stage: 0 });

  await page.evaluate(() => {
    window.__ovlaSurface.surface.setFinish('silver');
    window.__ovlaSurface.surface.setBrushSize(3);
  });
  await sweep(page, 570, 830, 230, 410, 30);
  await nextFrames(page, 4);
  await page.screenshot({ path: join(artifacts, 'finishes-gold-silver.png') });
  const surface = await page.evaluate((stroke) => window.__ovlaSurface.surface.engine.strokes.find((s) => s.id === stroke).surface, id);
  assert.equal(surface.material.base, 'gold');
  assert.ok(surface.material.paint.every((entry) => entry.finish === 'silver'));
  // The sweep also silvers the blank world's dust it passes over: each such part has a mask of its own.
  const sceneParts = await page.evaluate(() => Object.keys(window.__ovlaSurface.surface.engine.surfaces));
  assert.ok(
    sceneParts.every((part) => part.startsWith('@erase/world/')),
    `scene parts ${sceneParts}`,
  );
  assert.equal((await finishCounts(page)).maskCanvases, 2 + sceneParts.length);
  await snap(page);
  const left = await inkIn(page, { left: 200, top: 250, width: 250, height: 140 });
  const right = await inkIn(page, { left: 600, top: 250, width: 180, height: 140 });
  assert.ok(left.count > 1000 && left.mean[0] > left.mean[2] + 60, `gold stays gold: ${JSON.stringify(left)}`);
  // The narrower silvered box holds 900-1,100 inked pixels as the stones arrive and settle.
  assert.ok(right.count > 600 && Math.abs(right.mean[0] - right.mean[2]) < 25, `silver only: ${JSON.stringify(right)}`);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a glow stroke brightens only inside its coverage; erasing the last glow removes its filter', async () => {
  const { page, errors } = await openBlank();
  await page.evaluate(() => window.__ovlaSurface.surface.setColour('#203050'));
  await drag(page, { x: 150, y: 300 }, { x: 850, y: 300 });
  await nextFrames(page, 3);
  const points = [
    { x: 450, y: 300 },
    { x: 750, y: 300 },
  ];
  await snap(page);
  const before = await pixelsAt(page, points);
  await page.evaluate(() => window.__ovlaSurface.surface.setMaterial('fx-glow'));
  await drag(page, { x: 450, y: 180 }, { x: 450, y: 420 });
  await nextFrames(page, 4);
  await page.screenshot({ path: join(artifacts, 'finishes-glow.png') });
  const counts = await finishCounts(page);
  assert.equal(counts.effects, 1);
  assert.equal(counts.stage, 1);
  await snap(page);
  const after = await pixelsAt(page, points);
  const light = ([r, g, b]) => r + g + b;
  assert.ok(light(after[0]) > light(before[0]) + 30, `brighter inside: ${before[0]} → ${after[0]}`);
  assert.deepEqual(after[1], before[1], 'unchanged outside');

  const glow = await lastStrokeId(page);
  await page.evaluate((stroke) => window.__ovlaSurface.surface.engine.finish('erase', [stroke], []), glow);
  await nextFrames(page, 3);
  assert.deepEqual(await finishCounts(page), { nodes: 2, maskCanvases: 0, effects: 0, stage: 0 });
  assert.deepEqual(errors, []);
  await page.close();
});

/** A world of its own with one named part, a grey lamp in the middle. */
const lampWorld = {
  format: 'ovla',
  version: 9,
  width: 1000,
  height: 700,
  world: 'blank',
  strokes: [],
  scene: {
    seed: 1,
    sky: { base: '#f4f1e8' },
    items: [{ t: 'group', id: 'lamp', x: 0.5, y: 0.5, s: 3, items: [{ k: 'ell', x: 0, y: 0, rx: 30, ry: 18, c: '#808080' }] }],
  },
};

test('a scene part takes a finish by its part id', async () => {
  const { page, errors } = await openBlank();
  const parts = await page.evaluate((file) => {
    const { surface } = window.__ovlaSurface;
    surface.engine.replaceWith(file, 0);
    surface.afterHistory();
    return surface['tree'].sceneTargets.surface.map((target) => target.id);
  }, lampWorld);
  assert.deepEqual(parts, ['lamp']);
  await snap(page);
  const [grey] = await pixelsAt(page, [{ x: 500, y: 378 }]);
  await page.evaluate(() => window.__ovlaSurface.surface.engine.finish('gold', [], ['lamp']));
  await nextFrames(page, 4);
  await page.screenshot({ path: join(artifacts, 'finishes-scene-part.png') });
  const filtered = await page.evaluate(() => window.__ovlaSurface.surface['tree'].sceneTargets.surface[0].node.filters?.length);
  assert.equal(filtered, 1);
  assert.equal((await finishCounts(page)).nodes, 1);
  await snap(page);
  const [gold] = await pixelsAt(page, [{ x: 500, y: 378 }]);
  assert.ok(Math.abs(grey[0] - grey[2]) < 10 && gold[0] > gold[2] + 60, `grey ${grey} → gold ${gold}`);
  assert.deepEqual(errors, []);
  await page.close();
});
