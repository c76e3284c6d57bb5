// Saving a world file of about 30 MB in headless Chromium on the built page (`npm run build`
// first): how long the page's thread is held by each way of turning the document into text:
// JSON.stringify of it whole, handing the records to a worker (structured clone, postMessage),
// and writing it stroke by stroke; beside them what encoding the text to bytes costs, and the
// longest frame gap while the surface exports the world as Save does, with and without the
// preview's picture. Not a test: it prints.
import { launchBrowser, serveDist, surfaceReady } from '../tests/e2e/browser/harness.mjs';
import { longStrokesWorldText } from '../tests/e2e/longStrokesWorld.mjs';

const server = await serveDist();
const browser = await launchBrowser();
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.goto(`${server.url}/?test`);
  await page.waitForSelector('main.app[data-ready="true"]', { state: 'attached' });
  await surfaceReady(page);
  const figures = await page.evaluate(async (made) => {
    const { surface } = window.__ovlaSurface;
    const text = new Function(`return ${made}`)()();
    const opened = await surface.openWorld(text);
    if (!opened.opened) throw new Error('the world did not open');
    const median = (xs) => [...xs].sort((a, b) => a - b)[xs.length >> 1];
    const timed = (run, times = 5) => {
      const spans = [];
      for (let i = 0; i < times; i += 1) {
        const start = performance.now();
        run();
        spans.push(performance.now() - start);
      }
      return median(spans);
    };
    const stamp = surface.engine.stamp({ engine: 'bench', now: Date.now(), zone: 'UTC' });
    const whole = JSON.stringify(stamp);
    const worker = new Worker(URL.createObjectURL(new Blob(['onmessage = () => postMessage(0)'], { type: 'text/javascript' })));
    const longestSlice = () => {
      let longest = 0;
      for (const stroke of stamp.strokes) {
        const start = performance.now();
        JSON.stringify(stroke);
        longest = Math.max(longest, performance.now() - start);
      }
      return longest;
    };
    const result = {
      megabytes: whole.length / 1e6,
      stamp: timed(() => surface.engine.stamp({ engine: 'bench', now: Date.now(), zone: 'UTC' })),
      stringify: timed(() => JSON.stringify(stamp)),
      structuredClone: timed(() => structuredClone(stamp)),
      postMessage: timed(() => worker.postMessage(stamp)),
      strokeByStroke: timed(() => stamp.strokes.map((s) => JSON.stringify(s)).join(',')),
      longestStroke: longestSlice(),
      encode: timed(() => new TextEncoder().encode(whole)),
      blob: timed(() => new Blob([whole])),
    };
    worker.terminate();
    // The export Save makes, with the frames drawn meanwhile: as it is, then without the preview's
    // picture (software GL makes that wait as long as a frame of the stage).
    const watched = async () => {
      let last = performance.now();
      let longestGap = 0;
      let frames = 0;
      let running = true;
      const tick = (now) => {
        longestGap = Math.max(longestGap, now - last);
        last = now;
        frames += 1;
        if (running) requestAnimationFrame(tick);
      };
      await new Promise((resolve) => requestAnimationFrame(resolve));
      last = performance.now();
      requestAnimationFrame(tick);
      const start = performance.now();
      await surface.exportPaintingWithNotes();
      const ms = performance.now() - start;
      await new Promise((resolve) => requestAnimationFrame(resolve));
      running = false;
      return { ms, frames, longestGap };
    };
    result.exported = await watched();
    surface.capture = async () => null;
    result.exportedWithoutPicture = await watched();
    return result;
  }, longStrokesWorldText.toString());
  const ms = (value) => `${value.toFixed(1).padStart(7)} ms`;
  console.log(`a world file of ${figures.megabytes.toFixed(1)} MB; the page's thread held by:`);
  for (const name of ['stamp', 'stringify', 'structuredClone', 'postMessage', 'strokeByStroke', 'longestStroke', 'encode', 'blob']) {
    console.log(`  ${name.padEnd(18)}${ms(figures[name])}`);
  }
  for (const [name, figure] of [
    ['export as Save makes it', figures.exported],
    ['the same without the picture', figures.exportedWithoutPicture],
  ]) {
    console.log(`${name}: ${ms(figure.ms)} over ${figure.frames} frames, longest frame gap ${ms(figure.longestGap)}`);
  }
  await page.close();
} finally {
  await browser.close();
  server.close();
}
