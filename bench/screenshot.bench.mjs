// Screenshots in headless Chromium on the built page (`npm run build` first): the time of one
// `screenshot` at 1080p and 2160p with 0, 100 and 1,000 strokes of the first series, and the
// JavaScript heap and the page's canvases before and after 20 screenshots (a twin is made and
// destroyed each time, so both should come back to where they started). Not a test: it prints.
import { chromium } from 'playwright-core';
import { serveDist, surfaceReady } from '../tests/e2e/browser/harness.mjs';
import { firstSeriesCreations, strokeWorldText } from '../tests/e2e/browser/worlds.mjs';

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
  headless: true,
  args: [
    '--no-sandbox',
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
    '--ignore-gpu-blocklist',
    '--js-flags=--expose-gc',
    '--enable-precise-memory-info',
  ],
});
const dist = await serveDist();

async function openPage() {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.goto(`${dist.url}/?test`);
  await page.waitForSelector('main.app[data-renderer="webgl"]', { state: 'attached', timeout: 30000 });
  await surfaceReady(page, { olderBuild: true });
  return page;
}

/** Opens the world and waits until every view is made. */
async function openWorld(page, text) {
  await page.evaluate(async (text) => {
    const { surface } = window.__ovlaSurface;
    await surface.openWorld(text);
    await new Promise((resolve) => {
      const check = () => (surface.state().preparing === null ? resolve() : setTimeout(check, 50));
      setTimeout(check, 100);
    });
  }, text);
}

/** Median ms of `runs` screenshots at the resolution, after one to warm up when there are several. */
function screenshotTime(page, resolution, runs) {
  return page.evaluate(
    async ({ resolution, runs }) => {
      const { surface } = window.__ovlaSurface;
      surface.setOutputResolution(resolution);
      if (runs > 1) await surface.screenshot();
      const times = [];
      for (let i = 0; i < runs; i++) {
        const start = performance.now();
        const png = await surface.screenshot();
        times.push(performance.now() - start);
        if (!png) throw new Error('no screenshot');
      }
      return times.sort((a, b) => a - b)[times.length >> 1];
    },
    { resolution, runs },
  );
}

const world = (count) => strokeWorldText(count, (i) => firstSeriesCreations[i % firstSeriesCreations.length]);

try {
  console.log('screenshot time (median ms)');
  console.log('strokes  1080p  2160p');
  for (const count of [0, 100, 1000]) {
    const page = await openPage();
    if (count > 0) await openWorld(page, world(count));
    const runs = count >= 1000 ? 1 : 3;
    const hd = await screenshotTime(page, '1080p', runs);
    const uhd = await screenshotTime(page, '2160p', runs);
    console.log(`${String(count).padStart(7)}  ${hd.toFixed(0).padStart(5)}  ${uhd.toFixed(0).padStart(5)}`);
    await page.close();
  }

  const page = await openPage();
  await openWorld(page, world(100));
  const memory = await page.evaluate(async () => {
    const { surface } = window.__ovlaSurface;
    surface.setOutputResolution('1080p');
    const settle = async () => {
      for (let i = 0; i < 3; i++) {
        globalThis.gc?.();
        await new Promise((resolve) => setTimeout(resolve, 200));
      }
      return { heap: performance.memory.usedJSHeapSize, canvases: document.querySelectorAll('canvas').length };
    };
    await surface.screenshot();
    const before = await settle();
    for (let i = 0; i < 20; i++) await surface.screenshot();
    const after = await settle();
    return { before, after };
  });
  const mb = (bytes) => (bytes / 1024 / 1024).toFixed(1);
  console.log(
    `20 screenshots at 1080p, 100 strokes: heap ${mb(memory.before.heap)} MB -> ${mb(memory.after.heap)} MB ` +
      `(${mb(memory.after.heap - memory.before.heap)} MB), canvases in the page ${memory.before.canvases} -> ${memory.after.canvases}`,
  );
  await page.close();
} finally {
  await browser.close();
  await dist.close();
}
