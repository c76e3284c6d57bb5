import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import { artifacts, serveDist, surfaceReady } from './harness.mjs';
import { decodePng } from './png.mjs';
import { nextFrames } from './pointer.mjs';
import { browserSession } from './session.mjs';

const session = browserSession(serveDist);
/** Channels further apart than this count as a differing pixel. */
const tolerance = 24;
/** Brushes whose grown pictures stand still under reduced motion. */
const materials = ['river', 'flowers', 'key', 'anchor', 'compass', 'lantern', 'gears', 'ring', 'coil', 'wire', 'stream', 'embers'];

test('a settled painting looks the same drawn from its settled runs as drawn live', async () => {
  const page = await session.browser.newPage({ viewport: { width: 1000, height: 700 } });
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  // Grown pictures stand still under reduced motion: the views say settled.
  await page.emulateMedia({ reducedMotion: 'reduce' });
  // Drawn as on a GPU, multisampled: without it a run's texture may place a one-pixel highlight a
  // row apart from the canvas's own drawing of it.
  await page.addInitScript(() => {
    for (const Context of [WebGLRenderingContext, WebGL2RenderingContext]) {
      const getParameter = Context.prototype.getParameter;
      Context.prototype.getParameter = function (name) {
        return name === 0x9246 ? 'A GPU' : getParameter.call(this, name);
      };
    }
  });
  await page.goto(`${session.server.url}/?test`);
  await page.waitForSelector('main.app[data-renderer="webgl"]', { state: 'attached' });
  await surfaceReady(page);
  await page.evaluate((materials) => {
    const { engine } = window.__ovlaSurface.surface;
    materials.forEach((material, s) => {
      const startedAt = performance.now() - 60000;
      const x = 80 + ((s * 137) % 700);
      const y = 120 + ((s * 89) % 420);
      engine.begin({ material, x, y, pressure: 0.55, startedAt, seed: 300 + s });
      for (let k = 1; k <= 50; k++) engine.append(x + 4 * k, y + 14 * Math.sin(k / 8 + s), 0.55, startedAt + 16 * k);
      engine.end();
    });
  }, materials);
  await page.waitForFunction((count) => window.__ovlaSurface.surface.runFigures().strokes === count, materials.length);
  await nextFrames(page, 5);
  const figures = await page.evaluate(() => window.__ovlaSurface.surface.runFigures());
  const canvas = page.locator('canvas');
  const baked = decodePng(await canvas.screenshot({ path: join(artifacts, 'browser-settled-runs.png') }));
  // With no room for runs every stroke is drawn live again.
  await page.evaluate(() => window.__ovlaSurface.surface['tree'].views.runs.setBudget(0));
  await nextFrames(page, 5);
  assert.equal((await page.evaluate(() => window.__ovlaSurface.surface.runFigures())).runs, 0);
  const live = decodePng(await canvas.screenshot({ path: join(artifacts, 'browser-settled-live.png') }));

  assert.equal(baked.width, live.width);
  const distance = (a, b) => Math.max(Math.abs(a[0] - b[0]), Math.abs(a[1] - b[1]), Math.abs(a[2] - b[2]));
  // A pixel on an edge of the live picture: a neighbour differs from it by more than the tolerance.
  const onEdge = (x, y) =>
    [-1, 0, 1].some((dy) =>
      [-1, 0, 1].some(
        (dx) =>
          distance(
            live.pixel(x, y),
            live.pixel(Math.min(live.width - 1, Math.max(0, x + dx)), Math.min(live.height - 1, Math.max(0, y + dy))),
          ) > tolerance,
      ),
    );
  let differing = 0;
  let offEdges = 0;
  for (let y = 0; y < live.height; y++) {
    for (let x = 0; x < live.width; x++) {
      if (distance(baked.pixel(x, y), live.pixel(x, y)) <= tolerance) continue;
      differing += 1;
      if (!onEdge(x, y)) offEdges += 1;
    }
  }
  const share = differing / (live.width * live.height);
  // The texture's own antialiasing may shade edges a little apart from the canvas's; nothing else differs.
  assert.ok(share < 0.02, `${(100 * share).toFixed(3)}% of the pixels differ; runs ${JSON.stringify(figures)}`);
  assert.ok(offEdges <= differing * 0.01, `${offEdges} of ${differing} differing pixels lie off the picture's edges`);
  assert.deepEqual(errors, []);
  await page.close();
});
