// Where a frame's time goes with one settled long stroke (~1,160 px) of a brush, with 50
// settled letters of all 26 text brushes (`letters`), or with N settled strokes (~200 px) of every
// living brush mixed as the frame-step bench paints them (`mixed N`), in headless Chromium with
// software WebGL, built page (`npm run build` first):
//   node bench/profile-frames.mjs [--dist DIR] [--reduced] [brush | letters | mixed N] [seconds]
// (`--reduced`: under the reduced-motion preference, where grown pictures stand still.)
// (`--dist` serves another build, e.g. one made with `vite build --minify false` for readable names.)
// Prints the frame rate, the page thread's JavaScript profile (top functions by self time) and a
// trace of every process (top events by total time: the GPU process rasterises the canvas).
// Not a test: it prints.
import { launchBrowser, serveDist } from '../tests/e2e/browser/harness.mjs';
import { livingBrushes, paintMixed } from './livingBrushes.mjs';
import { countClears, openSurface, writeSettledLetters } from './settledLetters.mjs';

const args = process.argv.slice(2);
const distAt = args.indexOf('--dist');
const dist = distAt < 0 ? undefined : args.splice(distAt, 2)[1];
const reducedAt = args.indexOf('--reduced');
if (reducedAt >= 0) args.splice(reducedAt, 1);
const material = args[0] ?? 'vine';
const mixed = material === 'mixed' ? Number(args.splice(1, 1)[0] ?? 1000) : 0;
const seconds = Number(args[1] ?? 3);

const top = 12;

function printTop(title, totals, whole) {
  console.log(title);
  for (const [key, ms] of [...totals].sort((a, b) => b[1] - a[1]).slice(0, top)) {
    console.log(`${ms.toFixed(1).padStart(9)} ms ${((100 * ms) / whole).toFixed(1).padStart(5)}%  ${key}`);
  }
}

const server = await serveDist(dist);
const browser = await launchBrowser();
try {
  const page = await openSurface(browser, server.url);
  if (reducedAt >= 0) await page.emulateMedia({ reducedMotion: 'reduce' });
  if (material === 'letters') await page.evaluate(writeSettledLetters, 50);
  else if (mixed) {
    await page.evaluate(paintMixed, { materials: livingBrushes(), count: mixed });
    await page.evaluate(() => window.__ovlaSurface.surface.app.ticker.start());
  } else {
    await page.evaluate((material) => {
      const { engine } = window.__ovlaSurface.surface;
      const startedAt = performance.now() - 60000;
      engine.begin({ material, x: 60, y: 300, pressure: 0.55, startedAt, seed: 1000 });
      for (let k = 1; k <= 280; k++) engine.append(60 + 4 * k, 300 + 30 * Math.sin(k / 18), 0.55, startedAt + 16 * k);
      engine.end();
    }, material);
  }
  await page.waitForTimeout(1500);
  await page.evaluate(countClears);

  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
  const [framesBefore, clearsBefore] = await page.evaluate(() => [window.__ovlaSurface.counters().frames, window.__clears]);
  await browser.startTracing(page, { categories: ['gpu', 'disabled-by-default-gpu.service', 'viz', 'cc', 'blink', 'v8.execute'] });
  await cdp.send('Profiler.start');
  await page.waitForTimeout(seconds * 1000);
  const { profile } = await cdp.send('Profiler.stop');
  const trace = JSON.parse((await browser.stopTracing()).toString());
  const [framesAfter, clearsAfter] = await page.evaluate(() => [window.__ovlaSurface.counters().frames, window.__clears]);
  const frames = framesAfter - framesBefore;
  console.log(
    `${material}: ${(frames / seconds).toFixed(1)} frames per second over ${seconds} s; ${((clearsAfter - clearsBefore) / Math.max(1, frames)).toFixed(1)} graphics cleared a frame`,
  );

  const byId = new Map(profile.nodes.map((node) => [node.id, node]));
  const selfTime = new Map();
  let sampled = 0;
  profile.samples.forEach((id, i) => {
    const { functionName, url, lineNumber } = byId.get(id).callFrame;
    const key = `${functionName || '(anonymous)'} ${url.split('/').pop()}:${lineNumber + 1}`;
    const ms = (profile.timeDeltas[i] ?? 0) / 1000;
    sampled += ms;
    selfTime.set(key, (selfTime.get(key) ?? 0) + ms);
  });
  printTop('page thread, self time:', selfTime, sampled);

  const events = trace.traceEvents ?? trace;
  const processNames = new Map(events.filter((e) => e.ph === 'M' && e.name === 'process_name').map((e) => [e.pid, e.args.name]));
  const totals = new Map();
  for (const e of events) {
    if (e.ph !== 'X' || typeof e.dur !== 'number') continue;
    const key = `${processNames.get(e.pid) ?? e.pid}: ${e.name}`;
    totals.set(key, (totals.get(key) ?? 0) + e.dur / 1000);
  }
  printTop('all processes, total time per event (nested events overlap):', totals, seconds * 1000);
} finally {
  await browser.close();
  server.close();
}
