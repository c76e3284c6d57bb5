// Autosave's flush on worlds of 1,000 and 10,000 strokes in headless Chromium on the built page
// (`npm run build` first), beside JSON.stringify of the same document (the floor of writing it
// out at all): the flush after the stroke being drawn grew (its draft built and written to the
// real IndexedDB with strict durability), the draft alone, and the draft while nothing in it
// changed (what an idle flush pays), and the longest the page's thread is held during a flush.
// Not a test: it prints.
import { launchBrowser, serveDist } from '../tests/e2e/browser/harness.mjs';

const server = await serveDist();
const browser = await launchBrowser();

try {
  for (const strokes of [1_000, 10_000]) {
    const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
    await page.goto(`${server.url}/?test`);
    await page.waitForFunction(() => window.__ovlaSurface?.surface.autosave.enabled === true, null, { timeout: 30000 });
    const figures = await page.evaluate(async (count) => {
      const { surface } = window.__ovlaSurface;
      const { engine, autosave } = surface;
      // Only the flush is timed: the frame loop stays still.
      surface.app.ticker.stop();
      let seed = 1;
      const random = () => ((seed = (seed * 16807) % 2147483647) - 1) / 2147483646;
      // The last stroke is the one being drawn, as while painting.
      for (let i = 0; i < count; i += 1) {
        let x = random() * 1920;
        let y = random() * 1080;
        engine.begin({ material: i % 3 ? 'vine' : 'koi', x, y, pressure: random(), startedAt: 0, seed: i });
        for (let k = 1; k <= 12; k += 1) engine.append((x += 4 + random() * 8), (y += random() * 6 - 3), random(), k * 16);
        if (i < count - 1) engine.end();
      }
      let x = 100;
      const grow = () => engine.append((x += 3), 100 + (x % 7), 0.5, x);
      const floor = () => JSON.stringify(engine.export(true));
      const median = (xs) => [...xs].sort((a, b) => a - b)[xs.length >> 1];
      const paired = async (run) => {
        const spans = [];
        const floors = [];
        for (let i = 0; i < 12; i += 1) {
          let start = performance.now();
          await run();
          spans.push(performance.now() - start);
          start = performance.now();
          floor();
          floors.push(performance.now() - start);
        }
        // The first pair warms up.
        spans.shift();
        floors.shift();
        return { ms: median(spans), floor: median(floors), ratio: median(spans.map((s, i) => s / floors[i])) };
      };
      const flush = await paired(async () => {
        grow();
        await autosave.flush();
      });
      const draft = await paired(() => {
        grow();
        surface.recoveryDraft();
      });
      const unchanged = await paired(() => surface.recoveryDraft());
      // The longest the page waits for its thread during a flush (the rest runs off it).
      const stalls = [];
      for (let i = 0; i < 5; i += 1) {
        grow();
        let longest = 0;
        let last = performance.now();
        let running = true;
        const tick = () => {
          const now = performance.now();
          longest = Math.max(longest, now - last);
          last = now;
          if (running) setTimeout(tick, 0);
        };
        setTimeout(tick, 0);
        await autosave.flush();
        running = false;
        stalls.push(longest);
      }
      return { megabytes: floor().length / 1e6, failed: surface.autosaveFailed, flush, draft, unchanged, stall: median(stalls) };
    }, strokes);
    await page.close();
    const line = (what, t) => `  ${what} ${t.ms.toFixed(1)} ms = ${t.ratio.toFixed(2)} x JSON.stringify (${t.floor.toFixed(1)} ms)`;
    console.log(`world of ${strokes} strokes, ${figures.megabytes.toFixed(1)} MB (median of paired runs)`);
    console.log(`${line('flush    ', figures.flush)}, draft and IndexedDB write${figures.failed ? ' (FAILED)' : ''}`);
    console.log(`  longest wait for the page's thread during a flush: ${figures.stall.toFixed(1)} ms`);
    console.log(line('draft    ', figures.draft));
    console.log(`${line('unchanged', figures.unchanged)}, the draft reused`);
  }
} finally {
  await browser.close();
  await server.close();
}
