// The letter recogniser: milliseconds a recognition (median and 99th percentile) by the candidate-
// grid search with its shortcuts, beside the plain search that compares every point with every
// point, over the same synthetic handwriting and shapes that are no letters; the first
// recognition of a page (template clouds and grid cells made on first use) apart. Then, in
// headless Chromium on the built page (`npm run build` first), the frame step and render with 50
// settled letters beside an empty canvas. Goal: two recognitions well inside a 16.7 ms frame.
// Not a test: prints its figures. `node bench/letters.bench.mjs recognition` skips the browser.
import { mkdirSync, writeFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { build } from 'vite';

const root = resolve(import.meta.dirname, '..');
const out = resolve(root, 'build/bench');
const recognitionOnly = process.argv[2] === 'recognition';

/** The recogniser and the fixture bundled as the page bundles them (Vite's module runner would slow every call across modules). */
async function bundled() {
  mkdirSync(out, { recursive: true });
  const entry = resolve(out, 'letters-entry.ts');
  writeFileSync(
    entry,
    [
      `export { recogniseLetterBy, plainPlan, fastPlan } from '${root}/ui/letters/recogniseLetter';`,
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

const percentile = (xs, p) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(p * xs.length))];

async function recognition() {
  const { recogniseLetterBy, plainPlan, fastPlan, handwritingSamples, nonLetterSamples } = await bundled();
  const drawings = [...handwritingSamples(6).map((s) => s.strokes), ...nonLetterSamples(10).map((s) => s.strokes)];
  let start = performance.now();
  recogniseLetterBy(fastPlan, drawings[0]);
  const first = performance.now() - start;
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
  console.log(`first recognition of a page (clouds and first grid cells made): ${first.toFixed(1)} ms`);
}

/** Frame step and render of the canvas with `count` letters that settled a minute ago. */
async function settledLetters(browser, url, count) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  try {
    await page.goto(`${url}/?test`);
    await page.waitForSelector('main.app[data-renderer="webgl"]', { state: 'attached', timeout: 20000 });
    await page.waitForFunction(() => window.__ovlaSurface !== undefined);
    return await page.evaluate(async (count) => {
      const { surface } = window.__ovlaSurface;
      const { engine, app } = surface;
      app.ticker.stop();
      // Letters H in ten columns, each of three strokes of one seed, written a minute ago in all 26 styles.
      for (let i = 0; i < count; i++) {
        const x = 60 + (i % 10) * 115;
        const y = 80 + Math.floor(i / 10) * 130;
        const material = `text-${String.fromCharCode(97 + (i % 26))}`;
        const startedAt = performance.now() - 60000;
        const legs = [
          [
            [x, y],
            [x, y + 90],
          ],
          [
            [x + 60, y],
            [x + 60, y + 90],
          ],
          [
            [x, y + 45],
            [x + 60, y + 45],
          ],
        ];
        legs.forEach(([[x0, y0], [x1, y1]], k) => {
          engine.begin({ material, x: x0, y: y0, pressure: 0.5, startedAt: startedAt + 500 * k, seed: 5000 + i });
          for (let s = 1; s <= 15; s++)
            engine.append(x0 + ((x1 - x0) * s) / 15, y0 + ((y1 - y0) * s) / 15, 0.5, startedAt + 500 * k + 16 * s);
          engine.end();
        });
      }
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
      const step = time(() => surface.frameStep());
      const render =
        time(() => {
          surface.frameStep();
          app.renderer.render(app.stage);
          gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
        }) - step;
      return { step, render };
    }, count);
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
    console.log('letters | step ms | render ms');
    for (const [count, f] of [
      [0, empty],
      [50, fifty],
    ])
      console.log(`${String(count).padStart(7)} | ${f.step.toFixed(3).padStart(7)} | ${f.render.toFixed(3).padStart(9)}`);
    console.log(
      `50 settled letters cost ${(fifty.step - empty.step).toFixed(2)} ms of step and ${(fifty.render - empty.render).toFixed(2)} ms of render a frame`,
    );
  } finally {
    await browser.close();
    server.close();
  }
}

await recognition();
if (!recognitionOnly) await frames();
