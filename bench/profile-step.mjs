// Where the frame step's time goes (no render) with N settled strokes (~200 px) of every living
// brush mixed, as the frame-step bench paints them: the page thread's JavaScript profile of a
// tight loop of frame steps, top functions by self time and by total time, in headless Chromium.
// `--own`: every view's update made empty, leaving the surface's own work; `--live`: the strokes
// drawn just now, growing; `--callers NAME`: also
// the callers of the functions named NAME, by the time spent in them under each. Built page (`npm run build`
// first; `--dist DIR` for another build, e.g. `vite build --minify false` for readable names).
//   node bench/profile-step.mjs [--dist DIR] [--reduced] [--own] [--live] [--callers NAME] [N] [steps]
// Not a test: it prints.
import { launchBrowser, serveDist, surfaceReady } from '../tests/e2e/browser/harness.mjs';
import { livingBrushes, paintMixed } from './livingBrushes.mjs';

const args = process.argv.slice(2);
const take = (name) => {
  const at = args.indexOf(name);
  return at < 0 ? undefined : args.splice(at, 2)[1];
};
const flag = (name) => {
  const at = args.indexOf(name);
  if (at >= 0) args.splice(at, 1);
  return at >= 0;
};
const dist = take('--dist');
const reduced = flag('--reduced');
const own = flag('--own');
const live = flag('--live');
const callersOf = take('--callers');
const count = Number(args[0] ?? 1000);
const steps = Number(args[1] ?? 200);

const server = await serveDist(dist);
const browser = await launchBrowser();
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  if (reduced) await page.emulateMedia({ reducedMotion: 'reduce' });
  await page.goto(`${server.url}/?test`);
  await page.waitForSelector('main.app[data-renderer="webgl"]', { state: 'attached', timeout: 20000 });
  await surfaceReady(page, { olderBuild: true });
  await page.evaluate(paintMixed, { materials: livingBrushes(), count, age: live ? 0 : 60000 });
  const made = await page.evaluate((own) => {
    const { surface } = window.__ovlaSurface;
    for (let i = 0; i < 30; i++) surface.frameStep();
    if (own) for (const [, view] of surface['tree'].views.entries()) view.update = () => {};
    return surface.counters.viewsMade;
  }, own);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
  await cdp.send('Profiler.start');
  const took = await page.evaluate((steps) => {
    const { surface } = window.__ovlaSurface;
    const start = performance.now();
    for (let i = 0; i < steps; i++) surface.frameStep();
    return (performance.now() - start) / steps;
  }, steps);
  const { profile } = await cdp.send('Profiler.stop');
  console.log(
    `${made} views, ${count} strokes${live ? ', growing' : ''}${reduced ? ', reduced motion' : ''}${own ? ', views’ updates empty' : ''}: ${took.toFixed(2)} ms a step, ${(took / count).toFixed(4)} ms a stroke`,
  );
  const byId = new Map(profile.nodes.map((node) => [node.id, node]));
  const parent = new Map();
  for (const node of profile.nodes) for (const child of node.children ?? []) parent.set(child, node.id);
  const keyOf = (node) => {
    const { functionName, url, lineNumber } = node.callFrame;
    return `${functionName || '(anonymous)'} ${url.split('/').pop()}:${lineNumber + 1}`;
  };
  const self = new Map();
  const total = new Map();
  let sampled = 0;
  profile.samples.forEach((id, i) => {
    const ms = (profile.timeDeltas[i] ?? 0) / 1000;
    sampled += ms;
    const key = keyOf(byId.get(id));
    self.set(key, (self.get(key) ?? 0) + ms);
    const seen = new Set();
    for (let at = id; at !== undefined; at = parent.get(at)) {
      const k = keyOf(byId.get(at));
      if (seen.has(k)) continue;
      seen.add(k);
      total.set(k, (total.get(k) ?? 0) + ms);
    }
  });
  const print = (title, totals) => {
    console.log(title);
    for (const [key, ms] of [...totals].sort((a, b) => b[1] - a[1]).slice(0, 25))
      console.log(`${ms.toFixed(1).padStart(9)} ms ${((100 * ms) / sampled).toFixed(1).padStart(5)}%  ${key}`);
  };
  print('self time:', self);
  print('total time:', total);
  if (callersOf) {
    const callers = new Map();
    profile.samples.forEach((id, i) => {
      const ms = (profile.timeDeltas[i] ?? 0) / 1000;
      for (let at = id; at !== undefined; at = parent.get(at)) {
        if (byId.get(at).callFrame.functionName !== callersOf) continue;
        const caller = parent.get(at);
        const key = caller === undefined ? '(none)' : keyOf(byId.get(caller));
        callers.set(key, (callers.get(key) ?? 0) + ms);
        break;
      }
    });
    print(`callers of ${callersOf}:`, callers);
  }
} finally {
  await browser.close();
  server.close();
}
