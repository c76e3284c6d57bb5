// The painting surface's frame step against 0, 100, 500 and 1,000 committed strokes, idle and
// while a stroke is being drawn, in headless Chromium on the built page (`npm run build` first).
// Beside it: the time PixiJS alone takes to render the same display tree (the floor), and the
// counters that show idle frames make no views and rebuild no environment, and the surface's own
// share of an idle frame (views' updates made empty). Then one long stroke (~1,160 px) of each
// first-series brush: frames per second with the ticker running, and milliseconds per frame of
// the frame step and of the render (waited for on the GPU) apart, once the stroke has settled;
// the step's cost per settled stroke is taken over eight such strokes. Not a test: it prints.
// `node bench/frame-step.bench.mjs long [brush ...]` runs only the long strokes (of those brushes).
import { launchBrowser, serveDist } from '../tests/e2e/browser/harness.mjs';

const sizes = [0, 100, 500, 1000];
const frames = 240;
const longOnly = process.argv[2] === 'long';
const allLongBrushes = [
  'vine',
  'flowers',
  'embers',
  'breeze',
  'rain',
  'clouds',
  'candle',
  'crystals',
  'branch',
  'roots',
  'chain',
  'spiral',
  'butterfly',
  'fish',
  'river',
  'sand',
  'stream',
  'soil',
  'clay',
  'mud',
  'stone',
  'pebbles',
  'gravel',
  'colour',
  'fx-particles',
];
const longBrushes = longOnly && process.argv.length > 3 ? process.argv.slice(3) : allLongBrushes;
/** Seconds the ticker runs for a frame rate. */
const fpsSeconds = 1.5;

/** A fresh page of the built app with its test hook. */
async function openApp(browser, url) {
  // A fresh page per run: a dirty painting would ask to stay on navigation.
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.goto(`${url}/?test`);
  await page.waitForSelector('main.app[data-renderer="webgl"]', { state: 'attached', timeout: 20000 });
  await page.waitForFunction(() => window.__ovlaSurface !== undefined);
  return page;
}

/** Frame rate, step and render of the canvas with `count` settled long strokes of a brush (none for null). */
async function longStrokeFigures(browser, url, material, count, stepOnly = false) {
  const page = await openApp(browser, url);
  try {
    return await page.evaluate(
      async ({ material, count, fpsSeconds, stepOnly }) => {
        const { surface } = window.__ovlaSurface;
        const engine = surface.engine;
        const app = surface.app;
        app.ticker.stop();
        // A wave across the canvas, ~1,160 px long, drawn a minute ago so that it has settled.
        for (let s = 0; s < (material ? count : 0); s++) {
          const startedAt = performance.now() - 60000;
          const y = 120 + ((s * 80) % 560);
          engine.begin({ material, x: 60, y, pressure: 0.55, startedAt, seed: 1000 + s });
          for (let k = 1; k <= 280; k++) engine.append(60 + 4 * k, y + 30 * Math.sin(k / 18), 0.55, startedAt + 16 * k);
          engine.end();
        }
        const median = (xs) => xs.sort((a, b) => a - b)[xs.length >> 1];
        const time = (step, frames = 60, batch = 10) => {
          const took = [];
          for (let i = 0; i < frames; i += batch) {
            const start = performance.now();
            for (let k = 0; k < batch; k++) step();
            took.push((performance.now() - start) / batch);
          }
          return median(took);
        };
        if (stepOnly) {
          for (let i = 0; i < 10; i++) surface.frameStep();
          return { step: time(() => surface.frameStep(), 120, 20) };
        }
        // The frame rate first: the timings below queue renders that a ticker run after them would wait for.
        app.ticker.start();
        await new Promise((done) => setTimeout(done, 500));
        const before = surface.counters.frames;
        await new Promise((done) => setTimeout(done, fpsSeconds * 1000));
        const fps = (surface.counters.frames - before) / fpsSeconds;
        app.ticker.stop();
        // A render is done once one of its pixels can be read back.
        const gl = app.renderer.gl;
        const pixel = new Uint8Array(4);
        const step = time(() => surface.frameStep(), 120, 20);
        const render =
          time(() => {
            surface.frameStep();
            app.renderer.render(app.stage);
            gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
          }) - step;
        return { fps, step, render };
      },
      { material, count, fpsSeconds, stepOnly },
    );
  } finally {
    await page.close();
  }
}

const server = await serveDist();
const browser = await launchBrowser();
try {
  console.log(`frame step over ${frames} frames, median ms per frame (headless Chromium, software WebGL)`);
  console.log('strokes | idle step | drawing step | surface own (idle) | render floor | idle views made / environment builds');
  for (const count of longOnly ? [] : sizes) {
    // A fresh page per size: a dirty painting would ask to stay on navigation.
    const page = await openApp(browser, server.url);
    const figures = await page.evaluate(
      ({ count, frames }) => {
        const { surface } = window.__ovlaSurface;
        // The bench drives frames itself.
        surface.app.ticker.stop();
        const engine = surface.engine;
        const materials = ['vine', 'flowers', 'river', 'koi', 'breeze', 'stone'];
        for (let i = 0; i < count; i++) {
          const x = 40 + ((i * 37) % 1100);
          const y = 40 + ((i * 53) % 680);
          engine.begin({ material: materials[i % materials.length], x, y, pressure: 0.5, startedAt: performance.now(), seed: i });
          for (let k = 1; k <= 20; k++) engine.append(x + 4 * k, y + 2 * Math.sin(k), 0.5, performance.now() + 16 * k);
          engine.end();
        }
        for (let i = 0; i < 30; i++) surface.frameStep();
        // The page clock is coarse (0.1 ms): time batches of frames and take the median batch.
        const median = (xs) => xs.sort((a, b) => a - b)[xs.length >> 1];
        const batch = 30;
        const time = (step) => {
          const took = [];
          for (let i = 0; i < frames; i += batch) {
            const start = performance.now();
            for (let k = i; k < i + batch; k++) step(k);
            took.push((performance.now() - start) / batch);
          }
          return median(took);
        };
        const before = surface.counters;
        const idle = time(() => surface.frameStep());
        const after = surface.counters;
        const renderer = surface.app.renderer;
        const floor = time(() => renderer.render(surface.app.stage));
        engine.begin({ material: 'vine', x: 600, y: 400, pressure: 0.5, startedAt: performance.now(), seed: 1 });
        const drawing = time((i) => {
          engine.append(600 + 3 * (i + 1), 400 + 40 * Math.sin(i / 9), 0.5, performance.now());
          surface.frameStep();
        });
        engine.end();
        // The surface's own share: the same idle frames with every view's update made empty.
        for (const [, view] of surface.views.entries()) view.update = () => {};
        const own = time(() => surface.frameStep());
        return {
          own,
          idle,
          drawing,
          floor,
          made: after.viewsMade - before.viewsMade,
          builds: after.environmentBuilds - before.environmentBuilds,
        };
      },
      { count, frames },
    );
    console.log(
      `${String(count).padStart(7)} | ${figures.idle.toFixed(3).padStart(9)} | ${figures.drawing.toFixed(3).padStart(12)} | ` +
        `${figures.own.toFixed(3).padStart(18)} | ` +
        `${figures.floor.toFixed(3).padStart(12)} | ${figures.made} / ${figures.builds}`,
    );
    await page.close();
  }

  console.log('');
  console.log(
    `one long stroke (~1,160 px), settled: frames per second (ticker, ${fpsSeconds} s) and ms per frame (render waited for on the GPU); step per stroke over 8 strokes`,
  );
  // The first page of a browser warms its shaders and caches: measured again after it.
  await longStrokeFigures(browser, server.url, null, 0);
  const empty = await longStrokeFigures(browser, server.url, null, 0);
  console.log('brush        |   fps | of empty | step ms | render ms | step ms per settled stroke');
  const row = (name, f, perStroke) =>
    console.log(
      `${name.padEnd(12)} | ${f.fps.toFixed(1).padStart(5)} | ${((100 * f.fps) / empty.fps).toFixed(0).padStart(7)}% | ` +
        `${f.step.toFixed(3).padStart(7)} | ${f.render.toFixed(3).padStart(9)} | ${perStroke === null ? '' : perStroke.toFixed(4).padStart(8)}`,
    );
  row('(empty)', empty, null);
  for (const material of longBrushes) {
    const one = await longStrokeFigures(browser, server.url, material, 1);
    const eight = await longStrokeFigures(browser, server.url, material, 8, true);
    row(material, one, Math.max(0, eight.step - empty.step) / 8);
  }
} finally {
  await browser.close();
  server.close();
}
