// The letter recogniser: milliseconds a recognition (median and 99th percentile) by the candidate-
// grid search with its shortcuts, beside the plain search that compares every point with every
// point, over the same synthetic handwriting and shapes that are no letters; the first
// recognition of a page (template clouds and grid cells made on first use) apart. Then, in
// headless Chromium on the built page (`npm run build` first), the frame step and render with 50
// settled letters beside an empty canvas. Goal: two recognitions well inside a 16.7 ms frame.
// Not a test: prints its figures. `node bench/letters.bench.mjs recognition` skips the browser;
// `node bench/letters.bench.mjs styles` prints each style's cost a settled letter instead.
import { mkdirSync, writeFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { build } from 'vite';
import { countClears, openSurface, styleCosts, writeSettledLetters } from './settledLetters.mjs';

const root = resolve(import.meta.dirname, '..');
const out = resolve(root, 'build/bench');
const mode = process.argv[2];

/** The recogniser and the fixture bundled as the page bundles them (Vite's module runner would slow every call across modules). */
async function bundled() {
  mkdirSync(out, { recursive: true });
  const entry = resolve(out, 'letters-entry.ts');
  writeFileSync(
    entry,
    [
      `export { recogniseLetterBy, recogniserPreparation, plainPlan, fastPlan } from '${root}/ui/letters/recogniseLetter';`,
      `export { handwritingSamples, nonLetterSamples } from '${root}/tests/fixtures/handwriting';`,
    ].join('\n'),
  );
  await build({
    configFile: false,
    logLevel: 'error',
    build: { lib: { entry, formats: ['es'], fileName: 'letters' }, outDir: out, emptyOutDir: false, minify: false },
  });
  return import(resolve(out, 'letters.js'));
}

/** The first recognition of a fresh page, cold or after the preparation made everything ahead in pieces. */
async function firstRecognitions(drawing) {
  const url = pathToFileURL(resolve(out, 'letters.js'));
  const cold = await import(`${url}?cold`);
  let start = performance.now();
  cold.recogniseLetterBy(cold.fastPlan, drawing);
  const coldFirst = performance.now() - start;
  const warm = await import(`${url}?warm`);
  const pieces = [];
  for (const steps = warm.recogniserPreparation(); ;) {
    start = performance.now();
    const done = steps.next().done;
    pieces.push(performance.now() - start);
    if (done) break;
  }
  start = performance.now();
  warm.recogniseLetterBy(warm.fastPlan, drawing);
  return { coldFirst, warmFirst: performance.now() - start, pieces };
}

const percentile = (xs, p) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(p * xs.length))];

async function recognition() {
  const { recogniseLetterBy, plainPlan, fastPlan, handwritingSamples, nonLetterSamples } = await bundled();
  const drawings = [...handwritingSamples(6).map((s) => s.strokes), ...nonLetterSamples(10).map((s) => s.strokes)];
  const { coldFirst, warmFirst, pieces } = await firstRecognitions(drawings[0]);
  let start;
  // Warm both (and every grid cell these drawings reach), then time each recognition, the two searches in turn.
  for (let round = 0; round < 2; round++)
    for (const strokes of drawings) for (const plan of [fastPlan, plainPlan]) recogniseLetterBy(plan, strokes);
  const times = { fast: [], plain: [] };
  let differ = 0;
  for (let round = 0; round < 3; round++) {
    for (const strokes of drawings) {
      start = performance.now();
      const fast = recogniseLetterBy(fastPlan, strokes);
      times.fast.push(performance.now() - start);
      start = performance.now();
      const plain = recogniseLetterBy(plainPlan, strokes);
      times.plain.push(performance.now() - start);
      if (JSON.stringify(fast) !== JSON.stringify(plain)) differ++;
    }
  }
  const row = (name, xs) =>
    `${name.padEnd(34)} | ${percentile(xs, 0.5).toFixed(2).padStart(6)} | ${percentile(xs, 0.99).toFixed(2).padStart(6)}`;
  console.log(`recognition over ${drawings.length} drawings x 3 (letters by 6 writers and shapes that are no letters), ms`);
  console.log(`${'search'.padEnd(34)} | median |    p99`);
  console.log(row('candidate grid with shortcuts', times.fast));
  console.log(row('plain nearest-point search', times.plain));
  console.log(
    `median speed-up ${(percentile(times.plain, 0.5) / percentile(times.fast, 0.5)).toFixed(1)}x; answers that differ: ${differ}`,
  );
  console.log(`first recognition of a page, cold (clouds and first grid cells made on use): ${coldFirst.toFixed(1)} ms`);
  const total = pieces.reduce((a, b) => a + b, 0);
  console.log(
    `made ahead in ${pieces.length} pieces: ${total.toFixed(1)} ms in all, longest piece ${Math.max(...pieces).toFixed(2)} ms, median ${percentile(pieces, 0.5).toFixed(2)} ms`,
  );
  console.log(`first recognition after that: ${warmFirst.toFixed(2)} ms`);
}

/** Frame step and render of the canvas with `count` letters that settled a minute ago. */
async function settledLetters(browser, url, count) {
  const page = await openSurface(browser, url);
  try {
    await page.evaluate(writeSettledLetters, count);
    await page.evaluate(countClears);
    return await page.evaluate(async () => {
      const { surface } = window.__ovlaSurface;
      const { app } = surface;
      app.ticker.stop();
      for (let i = 0; i < 60; i++) surface.frameStep();
      const median = (xs) => xs.sort((a, b) => a - b)[xs.length >> 1];
      const time = (step) => {
        const took = [];
        for (let i = 0; i < 12; i++) {
          const start = performance.now();
          for (let k = 0; k < 10; k++) step();
          took.push((performance.now() - start) / 10);
        }
        return median(took);
      };
      const gl = app.renderer.gl;
      const pixel = new Uint8Array(4);
      const clears = window.__clears;
      const step = time(() => surface.frameStep());
      const cleared = (window.__clears - clears) / 120;
      const render =
        time(() => {
          surface.frameStep();
          app.renderer.render(app.stage);
          gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
        }) - step;
      return { step, render, cleared };
    });
  } finally {
    await page.close();
  }
}

async function frames() {
  const { launchBrowser, serveDist } = await import('../tests/e2e/browser/harness.mjs');
  const server = await serveDist();
  const browser = await launchBrowser();
  try {
    await settledLetters(browser, server.url, 0);
    const empty = await settledLetters(browser, server.url, 0);
    const fifty = await settledLetters(browser, server.url, 50);
    console.log('');
    console.log('frame with settled letters (headless Chromium, software WebGL), median ms per frame');
    console.log('letters | step ms | render ms | graphics cleared a frame');
    for (const [count, f] of [
      [0, empty],
      [50, fifty],
    ]) {
      console.log(
        `${String(count).padStart(7)} | ${f.step.toFixed(3).padStart(7)} | ${f.render.toFixed(3).padStart(9)} | ${f.cleared.toFixed(1).padStart(6)}`,
      );
    }
    console.log(
      `50 settled letters cost ${(fifty.step - empty.step).toFixed(2)} ms of step and ${(fifty.render - empty.render).toFixed(2)} ms of render a frame`,
    );
  } finally {
    await browser.close();
    server.close();
  }
}

/** Each style's update and render a settled letter, two letters of each. */
async function styles() {
  const { launchBrowser, serveDist } = await import('../tests/e2e/browser/harness.mjs');
  const server = await serveDist();
  const browser = await launchBrowser();
  try {
    const page = await openSurface(browser, server.url);
    await page.evaluate(writeSettledLetters, 52);
    const rows = await page.evaluate(styleCosts);
    console.log('style  | update ms | render ms  (a settled letter, median a frame)');
    for (const row of rows) console.log(`${row.material} | ${row.update.toFixed(3).padStart(9)} | ${row.render.toFixed(3).padStart(9)}`);
    const sum = (key) => rows.reduce((total, row) => total + row[key], 0);
    console.log(`all 26 | ${sum('update').toFixed(3).padStart(9)} | ${sum('render').toFixed(3).padStart(9)}`);
  } finally {
    await browser.close();
    server.close();
  }
}

if (mode === 'styles') await styles();
else {
  await recognition();
  if (mode !== 'recognition') await frames();
}
