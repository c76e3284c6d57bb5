// World scenes in headless Chromium: the layout time and the per-frame update time of a custom
// scene of 400 items and of the heaviest scene a world file may carry (the hostile fixture), on
// the world preview page, beside the painting surface's frame step with 0 strokes on the built
// page (`npm run build` first). Updates are timed moving, frozen (reduced motion) and with 24
// strokes painted across the scene. Not a test: it prints.
import { openGallery, serveGallery } from '../tools/gallery.mjs';
import { launchBrowser, serveDist, surfaceReady } from '../tests/e2e/browser/harness.mjs';

const median = `(xs) => xs.sort((a, b) => a - b)[xs.length >> 1]`;

async function sceneFigures(browser, url, fixture) {
  const page = await openGallery(browser, url, `fixture=${fixture}&width=1280&height=720`);
  try {
    return await page.evaluate((medianText) => {
      const median = eval(medianText);
      const scene = window.worldScene;
      // The page clock is coarse (0.1 ms): short runs are timed in batches.
      const timed = (run, times, batch = 1) =>
        median(
          Array.from({ length: times }, () => {
            const start = performance.now();
            for (let k = 0; k < batch; k++) run();
            return (performance.now() - start) / batch;
          }),
        );
      const lay = () => scene.layout(1280, 720, 1280, 720);
      for (let i = 0; i < 5; i++) lay();
      const layout = timed(lay, 9);
      const frames = (frozen, strokes) => {
        let t = 0;
        for (let i = 0; i < 60; i++) scene.update((t += 1 / 60), frozen, strokes);
        return timed(() => scene.update((t += 1 / 60), frozen, strokes), 24, 20);
      };
      const strokes = Array.from({ length: 24 }, (_, i) => ({
        id: i + 1,
        material: ['river', 'campfire', 'vine', 'breeze'][i % 4],
        points: Array.from({ length: 40 }, (_, k) => ({
          x: 40 + 30 * k,
          y: 30 + 28 * i + 8 * Math.sin(k),
          time: 16 * k,
          pressure: 0.5,
          speed: 0.3,
          distance: 30 * k,
        })),
      }));
      return { layout, moving: frames(false, []), frozen: frames(true, []), strokes: frames(false, strokes), live: scene.live.length };
    }, median);
  } finally {
    await page.close();
  }
}

async function emptyFrameStep(browser, url) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  try {
    await page.goto(`${url}/?test`);
    await page.waitForSelector('main.app[data-renderer="webgl"]', { state: 'attached', timeout: 20000 });
    await surfaceReady(page, { olderBuild: true });
    return await page.evaluate((medianText) => {
      const median = eval(medianText);
      const { surface } = window.__ovlaSurface;
      surface.app.ticker.stop();
      for (let i = 0; i < 30; i++) surface.frameStep();
      return median(
        Array.from({ length: 24 }, () => {
          const start = performance.now();
          for (let k = 0; k < 20; k++) surface.frameStep();
          return (performance.now() - start) / 20;
        }),
      );
    }, median);
  } finally {
    await page.close();
  }
}

const gallery = await serveGallery();
const dist = await serveDist();
const browser = await launchBrowser();
try {
  const worldsUrl = gallery.url.replace('gallery.html', 'worlds.html');
  const step = await emptyFrameStep(browser, dist.url);
  console.log(`frame step, 0 strokes: ${step.toFixed(3)} ms`);
  for (const fixture of ['four-hundred', 'hostile']) {
    const f = await sceneFigures(browser, worldsUrl, fixture);
    console.log(
      `${fixture.padEnd(12)} layout ${f.layout.toFixed(1)} ms · update: moving ${f.moving.toFixed(3)} ms, frozen ${f.frozen.toFixed(3)} ms, ` +
        `with 24 strokes ${f.strokes.toFixed(3)} ms (${f.live} live parts; moving ${(f.moving / step).toFixed(1)} x the empty frame step)`,
    );
  }
} finally {
  await browser.close();
  await gallery.close();
  await dist.close();
}
