// The painting surface on a software renderer and through a lost WebGL context: the mode it
// chose for the renderer, and the picture and document after the context came back.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { documentOf, paintStrokes, shareDiffering, standStill } from '../surfacePage.mjs';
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
  // The loss event comes a task after the context reports itself lost; the frame loop stops on the event.
  await page.waitForFunction(() => {
    const { app } = window.__ovlaSurface.surface;
    return app.renderer.gl.isContextLost() && !app.ticker.started;
  });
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
  const share = shareDiffering(before, after);
  assert.ok(share < 0.003, `${(share * 100).toFixed(2)} % of the pixels differ from the picture before`);
  assert.deepEqual(errors, []);
  assert.deepEqual(
    lines.filter((line) => line.type === 'error'),
    [],
  );
  await page.close();
});
