// The painting surface's frame step against 0, 100, 500 and 1,000 committed strokes, idle and
// while a stroke is being drawn, in headless Chromium on the built page (`npm run build` first).
// Beside it: the time PixiJS alone takes to render the same display tree (the floor), and the
// counters that show idle frames make no views and rebuild no environment, and the surface's own
// share of an idle frame (views' updates made empty). Not a test: it prints.
import { launchBrowser, serveDist } from '../tests/e2e/browser/harness.mjs';

const sizes = [0, 100, 500, 1000];
const frames = 240;

const server = await serveDist();
const browser = await launchBrowser();
try {
  console.log(`frame step over ${frames} frames, median ms per frame (headless Chromium, software WebGL)`);
  console.log('strokes | idle step | drawing step | surface own (idle) | render floor | idle views made / environment builds');
  for (const count of sizes) {
    // A fresh page per size: a dirty painting would ask to stay on navigation.
    const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
    await page.goto(`${server.url}/?test`);
    await page.waitForSelector('main.app[data-renderer="webgl"]', { state: 'attached', timeout: 20000 });
    await page.waitForFunction(() => window.__ovlaSurface !== undefined);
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
          engine.begin(materials[i % materials.length], x, y, 0.5, performance.now(), i);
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
        engine.begin('vine', 600, 400, 0.5, performance.now(), 1);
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
} finally {
  await browser.close();
  server.close();
}
