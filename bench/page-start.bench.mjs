// Page start in headless Chromium (software WebGL): the built page's script time until it is
// interactive (script run as microtasks and script waiting on the GPU included), against a floor page that only starts a React 19 root and a PixiJS 8 Application,
// built here with Vite. Interactive is the page's own ready marker (`main.app[data-ready="true"]`:
// the canvas has started and the palette takes choices) followed by the next frame. Each round
// opens a fresh browser context (empty cache and storage); figures are medians over the rounds,
// in English and in Simplified Chinese. The built page comes from `npm run build` (`make bench`
// builds it); PAGE_START_COMPARE=<folder> adds the rows of another built page (an older build) to
// the same run. What the page requests once it is interactive (the brush code) is held until the
// figures are taken; the rows also tell when all the brush code was in (the page's
// "ovla-brushes-loaded" mark). Not a test: it prints.
//
// `--profile [folder]` instead takes Chromium's CPU profile of English starts of the built page
// (or of the page built into the folder: an unminified build names the functions) and prints the
// functions with the most self time and total time until interactive, a start, and the costliest
// lines run as modules load; the last start's profile is written to build/page-start.cpuprofile.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { build } from 'vite';
import { launchBrowser, repoRoot, serveDist } from '../tests/e2e/browser/harness.mjs';

const rounds = Number(process.env.PAGE_START_ROUNDS ?? 9);
const goal = 1.5;

const floorMain = `
import { createElement, useEffect, useRef, useState } from 'react';
import { createRoot } from 'react-dom/client';
import { Application } from 'pixi.js';

function Floor() {
  const host = useRef(null);
  const [ready, setReady] = useState(false);
  useEffect(() => {
    const app = new Application();
    void app.init({ preference: 'webgl', backgroundAlpha: 0, antialias: true, width: host.current.clientWidth, height: host.current.clientHeight }).then(() => {
      host.current.appendChild(app.canvas);
      setReady(true);
    });
  }, []);
  return createElement('main', { className: 'app', 'data-ready': String(ready) }, createElement('div', { ref: host, style: { position: 'absolute', inset: 0 } }));
}

createRoot(document.getElementById('root')).render(createElement(Floor));
`;

/** Builds the floor page into build/page-start-floor/dist and answers that folder. */
async function buildFloor() {
  const root = join(repoRoot, 'build/page-start-floor');
  mkdirSync(root, { recursive: true });
  writeFileSync(
    join(root, 'index.html'),
    '<!doctype html><html lang="en"><head><meta charset="UTF-8" /><title>floor</title></head>' +
      '<body><div id="root"></div><script type="module" src="/main.js"></script></body></html>',
  );
  writeFileSync(join(root, 'main.js'), floorMain);
  const outDir = join(root, 'dist');
  await build({ root, configFile: false, logLevel: 'warn', build: { outDir, emptyOutDir: true, target: 'es2022' } });
  return outDir;
}

// Waits for the ready marker, lets the next frame draw, then reports the script bytes loaded so far.
const readyWatch = () => {
  const report = () =>
    requestAnimationFrame(() =>
      setTimeout(() => {
        const scripts = performance.getEntriesByType('resource').filter((entry) => /\.m?js(\?|$)/.test(new URL(entry.name).pathname));
        const bytes = scripts.reduce((sum, entry) => sum + entry.encodedBodySize, 0);
        performance.mark('page-start-ready');
        window.__pageStartReady({ bytes, files: scripts.length, wall: performance.now() });
      }),
    );
  const seen = () => document.querySelector('main.app[data-ready="true"]') !== null;
  const observer = new MutationObserver(() => {
    if (!seen()) return;
    observer.disconnect();
    window.__pageStartSeen();
    report();
  });
  observer.observe(document, { subtree: true, childList: true, attributes: true, attributeFilter: ['data-ready'] });
};

// Script time comes from a trace of the page's main thread. Chromium's own ScriptDuration metric
// leaves out script run as microtasks (all that follows an `await`), so it would miss most of an
// asynchronous start.
const traceCategories = ['devtools.timeline', 'v8.execute', 'blink.user_timing'];
const scriptEvents = new Set([
  'EvaluateScript',
  'v8.compileModule',
  'v8.evaluateModule',
  'FunctionCall',
  'RunMicrotasks',
  'TimerFire',
  'FireAnimationFrame',
  'EventDispatch',
  'MinorGC',
  'MajorGC',
]);

/**
 * The main thread's script time until the page reported itself ready: on the clock (script that
 * waits on the GPU included) and as the thread's CPU time, each nested event counted once.
 */
function scriptUntilReady(events) {
  const main = new Set(events.filter((e) => e.name === 'thread_name' && e.args.name === 'CrRendererMain').map((e) => `${e.pid}:${e.tid}`));
  const readyMark = events.find((e) => e.name === 'page-start-ready' && main.has(`${e.pid}:${e.tid}`));
  if (!readyMark) throw new Error('the trace holds no ready mark');
  const thread = `${readyMark.pid}:${readyMark.tid}`;
  const spans = events
    .filter((e) => e.ph === 'X' && scriptEvents.has(e.name) && `${e.pid}:${e.tid}` === thread && e.ts < readyMark.ts)
    .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  let script = 0;
  let cpu = 0;
  let end = -Infinity;
  for (const e of spans) {
    if (!e.dur || e.ts + e.dur <= end) continue;
    const start = Math.max(e.ts, end);
    const stop = Math.min(e.ts + e.dur, readyMark.ts);
    script += stop - start;
    // An outermost event's thread time, scaled to the part of it not already counted.
    cpu += ((e.tdur ?? e.dur) * (stop - start)) / e.dur;
    end = e.ts + e.dur;
  }
  return { script: script / 1000, cpu: cpu / 1000 };
}

async function startOnce(browser, url, language, marksBrushes, profiled = false) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  try {
    if (language) await context.addInitScript((code) => localStorage.setItem('ovla.language', code), language);
    await context.addInitScript(readyWatch);
    // What the page asks for once it is interactive (the brush code) waits until the figures are
    // taken, so that none of it runs inside them.
    const held = [];
    let holding = false;
    await context.route('**/*', (route) => (holding ? held.push(route) : route.continue()));
    const page = await context.newPage();
    await page.exposeFunction('__pageStartSeen', () => (holding = true));
    const clock = await context.newCDPSession(page);
    const ready = new Promise((resolveReady) => page.exposeFunction('__pageStartReady', resolveReady));
    if (!profiled) await browser.startTracing(page, { categories: traceCategories });
    if (profiled) {
      await clock.send('Profiler.enable');
      await clock.send('Profiler.setSamplingInterval', { interval: 100 });
      await clock.send('Profiler.start');
    }
    await page.goto(url);
    const figures = await Promise.race([
      ready,
      new Promise((_, reject) => setTimeout(() => reject(new Error(`${url} never became ready`)), 60_000)),
    ]);
    if (profiled) figures.profile = (await clock.send('Profiler.stop')).profile;
    else Object.assign(figures, scriptUntilReady(JSON.parse((await browser.stopTracing()).toString()).traceEvents));
    holding = false;
    for (const route of held.splice(0)) await route.continue();
    if (!marksBrushes) return figures;
    // The brush code comes after interactive; when all of it is in.
    const brushesMark = () => performance.getEntriesByName('ovla-brushes-loaded')[0]?.startTime ?? null;
    await page.waitForFunction(brushesMark, null, { timeout: 60_000 });
    return { ...figures, brushes: await page.evaluate(brushesMark) };
  } finally {
    await context.close();
  }
}

const median = (xs) => [...xs].sort((a, b) => a - b)[xs.length >> 1];

const frameKey = ({ functionName, url, lineNumber }) => {
  const file = url ? url.slice(url.lastIndexOf('/') + 1) : '';
  return `${functionName || '(anonymous)'} ${file}${file ? `:${lineNumber + 1}` : ''}`;
};

/**
 * Adds each function's self time and total time (ms, its callees included, counted once however
 * deep it recurses) in a CPU profile to `self` and `total`, keyed by name and place, and the time
 * of each line of module loading code to `loading`.
 */
function addTimes(profile, self, total, loading) {
  const nodes = new Map(profile.nodes.map((node) => [node.id, node]));
  // Code that runs as a module loads (outside any function) is one frame: its lines tell it apart,
  // at the profile's mean sample interval.
  const tick = (profile.endTime - profile.startTime) / profile.samples.length / 1000;
  for (const { callFrame, positionTicks } of profile.nodes) {
    if (callFrame.functionName || callFrame.lineNumber !== 0 || !callFrame.url) continue;
    const file = callFrame.url.slice(callFrame.url.lastIndexOf('/') + 1);
    for (const { line, ticks } of positionTicks ?? []) loading.set(`${file}:${line}`, (loading.get(`${file}:${line}`) ?? 0) + ticks * tick);
  }
  const parent = new Map(profile.nodes.flatMap((node) => (node.children ?? []).map((child) => [child, node.id])));
  for (const [i, id] of profile.samples.entries()) {
    const ms = (profile.timeDeltas[i + 1] ?? 0) / 1000;
    const key = frameKey(nodes.get(id).callFrame);
    self.set(key, (self.get(key) ?? 0) + ms);
    const seen = new Set();
    for (let at = id; at !== undefined; at = parent.get(at)) seen.add(frameKey(nodes.get(at).callFrame));
    for (const each of seen) total.set(each, (total.get(each) ?? 0) + ms);
  }
}

const printTop = (title, times, count) => {
  console.log(title);
  for (const [key, ms] of [...times].sort((a, b) => b[1] - a[1]).slice(0, count))
    console.log(`${(ms / rounds).toFixed(1).padStart(8)}  ${key}`);
};

if (process.argv.includes('--profile')) {
  const folder = process.argv[process.argv.indexOf('--profile') + 1];
  const served = await serveDist(folder && !folder.startsWith('-') ? folder : undefined);
  const browser = await launchBrowser();
  try {
    const self = new Map();
    const total = new Map();
    const loading = new Map();
    await startOnce(browser, served.url, 'en', false);
    for (let r = 0; r < rounds; r++) {
      const { profile } = await startOnce(browser, served.url, 'en', false, true);
      addTimes(profile, self, total, loading);
      // The last start's whole profile, for DevTools.
      mkdirSync(join(repoRoot, 'build'), { recursive: true });
      writeFileSync(join(repoRoot, 'build/page-start.cpuprofile'), JSON.stringify(profile));
    }
    console.log(`page start profile, English, ${rounds} fresh starts until interactive, ms a start`);
    printTop('self time:', self, 30);
    total.delete('(root) ');
    printTop('total time (callees included):', total, 40);
    printTop('lines of code run as modules load:', loading, 10);
  } finally {
    await browser.close();
    await served.close();
  }
  process.exit(0);
}

const floorDist = await buildFloor();
const floor = await serveDist(floorDist);
const product = await serveDist();
const compared = process.env.PAGE_START_COMPARE ? await serveDist(process.env.PAGE_START_COMPARE) : null;
const browser = await launchBrowser();
try {
  const runs = [
    ['floor (React + PixiJS)', floor.url, null],
    ['Ovla, English', product.url, 'en', true],
    ['Ovla, Simplified Chinese', product.url, 'zh-CN', true],
    ...(compared
      ? [
          ['compared build, English', compared.url, 'en'],
          ['compared build, Chinese', compared.url, 'zh-CN'],
        ]
      : []),
  ];
  const samples = runs.map(() => []);
  // One warm-up start of each, then rounds taken in turn so load on the machine falls on all alike.
  for (const [, ...run] of runs) await startOnce(browser, ...run);
  for (let r = 0; r < rounds; r++) {
    for (const [i, [, ...run]] of runs.entries()) samples[i].push(await startOnce(browser, ...run));
  }
  const figures = samples.map((list) => ({
    script: median(list.map((s) => s.script)),
    cpu: median(list.map((s) => s.cpu)),
    wall: median(list.map((s) => s.wall)),
    bytes: median(list.map((s) => s.bytes)),
    files: median(list.map((s) => s.files)),
    brushes: list[0].brushes === undefined ? null : median(list.map((s) => s.brushes)),
  }));
  const [base] = figures;
  console.log(`page start, median of ${rounds} fresh starts; goal: script time at most ${goal} x the floor`);
  for (const [i, [name]] of runs.entries()) {
    const f = figures[i];
    console.log(
      `${name.padEnd(26)} script ${f.script.toFixed(0).padStart(5)} ms (${(f.script / base.script).toFixed(2)} x), ` +
        `its CPU time ${f.cpu.toFixed(0).padStart(5)} ms (${(f.cpu / base.cpu).toFixed(2)} x), ` +
        `ready at ${f.wall.toFixed(0).padStart(5)} ms, script loaded ${(f.bytes / 1024).toFixed(0).padStart(5)} KiB in ${f.files} files ` +
        `(${(f.bytes / base.bytes).toFixed(2)} x)` +
        (f.brushes === null ? '' : `, brushes in at ${f.brushes.toFixed(0).padStart(5)} ms`),
    );
  }
} finally {
  await browser.close();
  await floor.close();
  await product.close();
  await compared?.close();
}
