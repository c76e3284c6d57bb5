// The painting surface on a software renderer and through a lost WebGL context: the mode it
// chose for the renderer, and the picture and document after the context came back.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { serveDist, surfaceReady } from './harness.mjs';
import { browserSession } from './session.mjs';

const session = browserSession(serveDist);

/** A page with the painting surface, its ticker stopped; the page's errors and console lines are collected. */
async function openPage() {
  const page = await session.browser.newPage({ viewport: { width: 1000, height: 700 } });
  const errors = [];
  const lines = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (message) => lines.push({ type: message.type(), text: message.text() }));
  await page.goto(`${session.server.url}/?test`);
  await page.waitForSelector('main.app[data-renderer="webgl"]', { state: 'attached' });
  await surfaceReady(page);
  await page.evaluate(() => window.__ovlaSurface.surface.app.ticker.stop());
  return { page, errors, lines };
}

/**
 * In the page: the clock stands still, so every frame draws the same picture; `frames` runs
 * frame steps and renders until every view is made and has settled, and `picture` reads the
 * canvas back.
 */
function standStill() {
  const { surface } = window.__ovlaSurface;
  const now = performance.now();
  performance.now = () => now;
  window.__frames = (count) => {
    const { app } = surface;
    for (let i = 0; i < count || surface['frame'].preparing !== null; i++) {
      surface.frameStep();
      app.renderer.render(app.stage);
      if (i > 2000) break;
    }
    app.ticker.stop();
  };
  window.__picture = () => {
    const gl = surface.app.renderer.gl;
    surface.app.renderer.render(surface.app.stage);
    const pixels = new Uint8Array(gl.drawingBufferWidth * gl.drawingBufferHeight * 4);
    gl.readPixels(0, 0, gl.drawingBufferWidth, gl.drawingBufferHeight, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
    return pixels;
  };
}

/** In the page: a stroke of each of `materials`, drawn `age` ms ago. */
function paintStrokes({ materials, age }) {
  const { engine } = window.__ovlaSurface.surface;
  materials.forEach((material, s) => {
    const startedAt = performance.now() - age;
    const x = 80 + ((s * 157) % 700);
    const y = 140 + ((s * 97) % 420);
    engine.begin({ material, x, y, pressure: 0.55, startedAt, seed: 900 + s });
    for (let k = 1; k <= 50; k++) engine.append(x + 4 * k, y + 14 * Math.sin(k / 8 + s), 0.55, startedAt + 16 * k);
    engine.end();
  });
}

/** In the page: the document as a saved world would hold it, and its history. */
const documentOf = () => {
  const { engine } = window.__ovlaSurface.surface;
  return JSON.stringify({ strokes: engine.strokes, history: engine.historySteps(), mood: engine.mood, world: engine.world });
};

test('on a software renderer the surface batches four textures and draws without multisampling, and says so once', async () => {
  const { page, errors, lines } = await openPage();
  const mode = await page.evaluate(() => {
    const { renderer } = window.__ovlaSurface.surface.app;
    return { batch: renderer.limits.maxBatchableTextures, antialias: renderer.gl.getContextAttributes().antialias };
  });
  assert.deepEqual(mode, { batch: 4, antialias: false });
  // A screenshot's twin starts in the same mode, and the page does not say it again.
  assert.ok(await page.evaluate(async () => (await window.__ovlaSurface.surface.screenshot()) !== null));
  const told = lines.filter((line) => line.text.includes('without a GPU'));
  assert.equal(told.length, 1);
  assert.match(told[0].text, /SwiftShader/);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a context lost while painting comes back with the same picture and the same document', async () => {
  const { page, errors, lines } = await openPage();
  await page.evaluate(standStill);
  // Five strokes that have settled: most of what they show is drawn from textures made on the GPU.
  await page.evaluate(paintStrokes, { materials: ['vine', 'flowers', 'koi', 'lantern', 'oak'], age: 3000 });
  await page.evaluate(() => window.__frames(80));
  const before = Buffer.from(await page.evaluate(() => [...window.__picture()]));
  const documentBefore = await page.evaluate(documentOf);
  // The frame loop runs as on screen when the context goes.
  await page.evaluate(() => {
    const { app } = window.__ovlaSurface.surface;
    app.ticker.start();
    // A lost context offers no extension: the one that loses it is kept to give it back.
    window.__loseContext = app.renderer.gl.getExtension('WEBGL_lose_context');
    window.__loseContext.loseContext();
  });
  await page.waitForFunction(() => window.__ovlaSurface.surface.app.renderer.gl.isContextLost());
  const whileLost = await page.evaluate(async () => {
    const { surface } = window.__ovlaSurface;
    const frames = surface.counters.frames;
    await new Promise((resolve) => setTimeout(resolve, 300));
    return {
      framesDrawn: surface.counters.frames - frames,
      ticking: surface.app.ticker.started,
      capture: await surface.capture(),
      alerts: document.querySelectorAll('[role="alert"]').length,
    };
  });
  // The loop stands and nothing alarming shows.
  assert.deepEqual(whileLost, { framesDrawn: 0, ticking: false, capture: null, alerts: 0 });
  await page.evaluate(() => window.__loseContext.restoreContext());
  await page.waitForFunction(() => {
    const { app } = window.__ovlaSurface.surface;
    return !app.renderer.gl.isContextLost() && app.ticker.started;
  });
  await page.evaluate(() => window.__frames(80));
  const after = Buffer.from(await page.evaluate(() => [...window.__picture()]));
  assert.equal(await page.evaluate(documentOf), documentBefore);

  // Within antialiasing: at most a few pixels in a thousand differ by more than a tenth of a channel.
  let differing = 0;
  for (let i = 0; i < after.length; i += 4) {
    const apart = Math.max(...[0, 1, 2, 3].map((c) => Math.abs(after[i + c] - before[i + c])));
    if (apart > 24) differing += 1;
  }
  const share = differing / (after.length / 4);
  assert.ok(share < 0.003, `${(share * 100).toFixed(2)} % of the pixels differ from the picture before`);
  assert.deepEqual(errors, []);
  assert.deepEqual(
    lines.filter((line) => line.type === 'error'),
    [],
  );
  await page.close();
});
