import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import { artifacts, serveDist, surfaceReady } from './harness.mjs';
import { drag, nextFrames } from './pointer.mjs';
import { browserSession } from './session.mjs';

const session = browserSession(serveDist);

async function openSurface() {
  const page = await session.browser.newPage({ viewport: { width: 1280, height: 800 } });
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(`${session.server.url}/?test`);
  await page.waitForSelector('main.app[data-renderer="webgl"]', { state: 'attached' });
  await surfaceReady(page);
  await page.evaluate(() => window.__ovlaSurface.surface.setMaterial('vine'));
  return { page, errors };
}

test('the test hook stays out of a page opened normally', async () => {
  const page = await session.browser.newPage();
  await page.goto(session.server.url);
  await page.waitForSelector('main.app[data-renderer="webgl"]', { state: 'attached' });
  assert.equal(await page.evaluate(() => typeof window.__ovlaSurface), 'undefined');
  await page.close();
});

test('a mouse drag commits one stroke of pressure 0.5 with points 2 to 5 pixels apart', async () => {
  const { page, errors } = await openSurface();
  await drag(page, { x: 300, y: 300 }, { x: 760, y: 420 });
  const strokes = await page.evaluate(() => window.__ovlaSurface.strokes());
  assert.equal(strokes.length, 1);
  const [{ material, points }] = strokes;
  assert.equal(material, 'vine');
  assert.ok(points.length > 20, `${points.length} points`);
  assert.ok(points.every((p) => p.pressure === 0.5));
  for (let i = 1; i < points.length; i++) {
    const gap = Math.hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    assert.ok(gap >= 2 - 1e-9 && gap <= 5 + 1e-9, `gap ${gap} at ${i}`);
  }
  assert.equal(await page.getAttribute('canvas', 'aria-label'), 'Painting canvas. Drag to grow a vine.');
  assert.deepEqual(errors, []);
  await page.close();
});

test('views go to their layers, freeze while paused, and the picture shows them', async () => {
  const { page, errors } = await openSurface();
  await drag(page, { x: 200, y: 500 }, { x: 900, y: 560 });
  await page.evaluate(() => window.__ovlaSurface.surface.setMaterial('river'));
  await drag(page, { x: 200, y: 650 }, { x: 1000, y: 600 });
  await nextFrames(page);
  assert.deepEqual(await page.evaluate(() => window.__ovlaSurface.layerCounts()), { rivers: 1, creations: 1 });

  const updates = () => page.evaluate(() => window.__ovlaSurface.counters().viewUpdates);
  const running = await updates();
  await nextFrames(page, 5);
  assert.ok((await updates()) > running, 'views update every frame while the world runs');

  await page.evaluate(() => window.__ovlaSurface.surface.togglePause());
  await nextFrames(page, 3);
  const frozen = await updates();
  await nextFrames(page, 10);
  assert.equal(await updates(), frozen, 'paused views are drawn once, then left alone');
  assert.equal(await page.evaluate(() => window.__ovlaSurface.counters().viewsMade), 2);

  await page.evaluate(() => window.__ovlaSurface.surface.togglePause());
  await nextFrames(page, 3);
  assert.ok((await updates()) > frozen, 'views update again after resuming');

  const png = await page.evaluate(async () => {
    const blob = await window.__ovlaSurface.surface.capture();
    return blob ? { type: blob.type, size: blob.size } : null;
  });
  assert.equal(png?.type, 'image/png');
  assert.ok(png.size > 1000);

  const shot = await page.screenshot({ path: join(artifacts, 'browser-painting.png') });
  assert.ok(shot.length > 1000);
  // The capture holds the river's picture on its path (at x 600 it runs through row 625): bluish, opaque.
  const pixel = await page.evaluate(async () => {
    const blob = await window.__ovlaSurface.surface.capture();
    const bitmap = await createImageBitmap(blob);
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const scale = bitmap.width / innerWidth;
    const [r, g, b, a] = context.getImageData(Math.round(600 * scale), Math.round(625 * scale), 1, 1).data;
    return { r, g, b, a };
  });
  assert.ok(pixel.a > 100 && pixel.b > pixel.r + 20, JSON.stringify(pixel));
  assert.deepEqual(errors, []);
  await page.close();
});

test('the eraser drags across a creation, and a saved world carries a JPEG preview and opens again', async () => {
  const { page, errors } = await openSurface();
  await drag(page, { x: 300, y: 300 }, { x: 800, y: 300 });
  await nextFrames(page);
  await page.evaluate(() => window.__ovlaSurface.surface.setEraser());
  assert.equal(await page.getAttribute('canvas', 'aria-label'), 'World canvas. Drag across objects to erase.');
  await drag(page, { x: 550, y: 200 }, { x: 550, y: 400 }, 10);
  const erasure = await page.evaluate(() => window.__ovlaSurface.surface.engine.strokes[0].surface?.erasure?.paint?.[0]?.points.length);
  assert.ok(erasure > 0, `erase touches: ${erasure}`);

  const saved = await page.evaluate(async () => {
    const { surface } = window.__ovlaSurface;
    const { text, notes } = await surface.exportPaintingWithNotes();
    surface.markSaved();
    const file = JSON.parse(text);
    const bytes = atob(file.preview.slice('data:image/jpeg;base64,'.length)).length;
    return {
      format: file.format,
      version: file.version,
      bytes,
      notes: notes.preview === file.preview,
      dirty: surface.isDirty(),
      opens: surface.openPainting(text),
    };
  });
  assert.deepEqual(
    { ...saved, bytes: saved.bytes > 0 && saved.bytes <= 40_000 },
    {
      format: 'ovla',
      version: 7,
      bytes: true,
      notes: true,
      dirty: false,
      opens: true,
    },
  );
  assert.deepEqual(errors, []);
  await page.close();
});
