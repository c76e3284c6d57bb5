// The painting surface's frame step against 0, 100, 500 and 1,000 committed strokes, idle and
// while a stroke is being drawn, in headless Chromium on the built page (`npm run build` first).
// Beside it: the time PixiJS alone takes to render the same display tree (the floor), and the
// counters that show idle frames make no views and rebuild no environment, and the surface's own
// share of an idle frame (views' updates made empty). Then one long stroke (~1,160 px) of each
// first-series brush, once it has settled and every view is made: the frame rate the page shows
// (frames of the ticker, driven by animation frames, as a user sees them), the frame rate of a
// loop that waits for each render on the GPU (a pixel read back), the milliseconds of the frame
// step (in a tight loop, and on the ticker's frames, where views that redraw in steps of their
// clock pay once a step) and of the render apart, how many Graphics the views clear per frame, and the step's cost
// per settled stroke over eight such strokes. Not a test: it prints.
// `family NAME` instead: 300 mixed strokes of one brush family (`all`: every living brush), live
// (growing) and settled, beside as many settled first-series strokes.
//   node bench/frame-step.bench.mjs [long] [--base DIR] [--dist DIR] [--rounds N] [--sizes 0,100,...] [brush ...]
//   node bench/frame-step.bench.mjs family NAME [--count N] [--live N] [--reduced] [--frames N] [--warm N] [--base DIR] [--dist DIR] [--rounds N] [brush ...]
// `long` runs only the long strokes (of the brushes named); `--base DIR` measures another build
// of the page (a copy of an earlier dist/) beside this one, alternating, as a before/after pair;
// `--dist DIR` measures another build than dist/ as this one.
// `family NAME [brush ...]` paints N (300) strokes of the family's brushes (or of those named), in
// turn, and times the frame step and the render once they have settled, and with `--live` N (300)
// of them growing, beside the empty canvas (`--reduced`: under the reduced-motion preference); it counts Graphics cleared, textures held, bytes
// the step allocates and bytes of geometry a frame uploads;
// `--frames N` renders N frames a row (60; fewer where a frame takes seconds), after `--warm N`
// (40) rendered frames unmeasured with settled strokes.
import { launchBrowser, serveDist, surfaceReady } from '../tests/e2e/browser/harness.mjs';
import { buildsOf, optionsOf } from './benchOptions.mjs';
import { firstSeriesCreations } from '../tests/e2e/browser/worlds.mjs';
import { offerGeometryUploads } from './geometryUploads.mjs';
import { paintMixed } from './livingBrushes.mjs';

const frames = 240;
const args = process.argv.slice(2);
const option = optionsOf(args);
const baseDist = option('--base', null);
const ownDist = option('--dist', undefined);
const rounds = Number(option('--rounds', 1));
const sizes = option('--sizes', '0,100,500,1000').split(',').map(Number);
const longOnly = args[0] === 'long';
if (longOnly) args.shift();
/** The brushes of each family, mixed in turn over the family's strokes. */
const families = {
  'water-metal': [
    'pond',
    'lake',
    'spring',
    'moonwater',
    'gears',
    'wire',
    'coil',
    'irongate',
    'goldenarch',
    'waterfall',
    'mist',
    'snow',
    'ripples',
    'bronzebell',
    'lantern',
    'key',
    'anchor',
    'chime',
    'ring',
    'compass',
    'ocean',
    'ice',
    'waves',
  ],
  animals: [
    'wolf',
    'fox',
    'cat',
    'deer',
    'rabbit',
    'hedgehog',
    'turtle',
    'frog',
    'magical-creature',
    'dragon',
    'phoenix',
    'koi',
    'whale',
    'jellyfish',
    'seahorse',
    'bird',
    'owl',
    'swan',
    'hummingbird',
    'moth',
    'bee',
    'dragonfly',
    'firefly',
    'ladybird',
    'snail',
  ],
  light: [
    'torch',
    'lamp',
    'oillamp',
    'bulb',
    'flash',
    'spot',
    'chandelier',
    'candelabra',
    'neon',
    'streetlamp',
    'beacon',
    'sunbeam',
    'moonbeam',
    'glowstick',
    'strobe',
  ],
  mineral: [
    'diamond',
    'ruby',
    'emerald',
    'sapphire',
    'amethyst',
    'topaz',
    'opal',
    'garnet',
    'turquoise',
    'aquamarine',
    'citrine',
    'peridot',
    'onyx',
    'lapis',
    'malachite',
    'pyrite',
  ],
  ground: ['dust', 'cliff', 'ridge', 'hill', 'dunes'],
  'plant-wood-fire-wind': [
    'seaweed',
    'ivy',
    'moss',
    'grass',
    'reeds',
    'bamboo',
    'ferns',
    'roses',
    'lilies',
    'sunflowers',
    'sprouts',
    'bushes',
    'brambles',
    'cacti',
    'log',
    'stump',
    'driftwood',
    'twigs',
    'planks',
    'campfire',
    'roaring',
    'floating',
    'sparks',
    'gust',
    'gale',
    'whirlwind',
    'twister',
  ],
  'bark-stone-tree': [
    'bark',
    'leaves',
    'petals',
    'seeds',
    'mushrooms',
    'boulder',
    'granite',
    'marble',
    'limestone',
    'sandstone',
    'slate',
    'basalt',
    'obsidian',
    'quartz',
    'flint',
    'chalk',
    'pumice',
    'jade',
    'trees',
    'oak',
    'pine',
    'birch',
    'willow',
    'palm',
    'maple',
    'cherry',
    'apple',
    'cedar',
    'baobab',
    'acacia',
    'redwood',
    'banyan',
  ],
};
/** `family all`: every living brush, the first series and every family, mixed. */
families.all = [...firstSeriesCreations, ...Object.values(families).flat()];
const familyName = args[0] === 'family' ? args[1] : null;
if (familyName && !families[familyName]) throw new Error(`No family ${familyName}: ${Object.keys(families).join(', ')}`);
const familyStrokes = Number(option('--count', 300));
const familyFrames = Number(option('--frames', 60));
const warmFrames = Number(option('--warm', 40));
/** `--reduced`: the family rows under the reduced-motion preference (grown pictures then stand still). */
const reducedMotion = args.includes('--reduced');
if (reducedMotion) args.splice(args.indexOf('--reduced'), 1);
/** Live (growing) strokes of the family rows: 300 unless named. */
const liveStrokes = Number(option('--live', 300));
/** `family NAME brush ...` times only the brushes named, mixed as the family's strokes. */
const familyBrushes = familyName && args.length > 2 ? args.slice(2) : familyName ? families[familyName] : [];
// Every first-series brush: the creations with a view of their own, then breeze, colour and an effect.
const allLongBrushes = [...firstSeriesCreations, 'breeze', 'colour', 'fx-particles'];
const longBrushes = args.length > 0 ? args : allLongBrushes;
/** Seconds the ticker runs before a frame rate is taken, and for it. */
const fpsWarmSeconds = 2.5;
const fpsSeconds = 3;

/** A fresh page of the built app with its test hook. */
async function openApp(browser, url) {
  // A fresh page per run: a dirty painting would ask to stay on navigation.
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.goto(`${url}/?test`);
  await page.waitForSelector('main.app[data-renderer="webgl"]', { state: 'attached', timeout: 20000 });
  await surfaceReady(page, { olderBuild: true });
  return page;
}

/** Frame rates, step, render and Graphics cleared per frame with `count` settled long strokes of a brush (none for null). */
async function longStrokeFigures(browser, url, material, count, stepOnly = false) {
  const page = await openApp(browser, url);
  try {
    return await page.evaluate(
      async ({ material, count, fpsWarmSeconds, fpsSeconds, stepOnly }) => {
        const { surface } = window.__ovlaSurface;
        const engine = surface.engine;
        const app = surface.app;
        app.ticker.stop();
        // A wave across the canvas, ~1,160 px long, drawn a minute ago so that it has settled.
        for (let s = 0; s < (material ? count : 0); s++) {
          const startedAt = performance.now() - 60000;
          const y = 120 + ((s * 80) % 560);
          engine.begin({ material, x: 60, y, pressure: 0.55, startedAt, seed: 1000 + s });
          for (let k = 1; k <= 280; k++) engine.append(60 + 4 * k, y + 30 * Math.sin(k / 18), 0.55, startedAt + 16 * k);
          engine.end();
        }
        // Views are made over several frames: run frames until every one is made, then a few more.
        for (
          let i = 0;
          i < 2000 && ((surface.frame ?? surface).preparing !== null || surface.counters.viewsMade < (material ? count : 0));
          i++
        )
          surface.frameStep();
        for (let i = 0; i < 10; i++) surface.frameStep();
        const median = (xs) => xs.sort((a, b) => a - b)[xs.length >> 1];
        const time = (step, frames = 60, batch = 10) => {
          const took = [];
          for (let i = 0; i < frames; i += batch) {
            const start = performance.now();
            for (let k = 0; k < batch; k++) step();
            took.push((performance.now() - start) / batch);
          }
          return median(took);
        };
        if (stepOnly) {
          const step = time(() => surface.frameStep(), 120, 20);
          // The surface's own share: the same frames with every view's update made empty.
          for (const [, view] of surface['tree'].views.entries()) view.update = () => {};
          return { step, own: time(() => surface.frameStep(), 120, 20) };
        }
        // Graphics cleared per frame step, counted on the class every Graphics of the page shares.
        const find = (node) => (typeof node.clear === 'function' && node.context ? node : (node.children ?? []).map(find).find(Boolean));
        let owner = Object.getPrototypeOf(find(app.stage));
        while (!Object.prototype.hasOwnProperty.call(owner, 'clear')) owner = Object.getPrototypeOf(owner);
        const clear = owner.clear;
        let cleared = 0;
        owner.clear = function (...rest) {
          cleared += 1;
          return clear.apply(this, rest);
        };
        for (let i = 0; i < 30; i++) surface.frameStep();
        owner.clear = clear;
        // What the user sees: frames of the ticker, on animation frames, with nothing forcing the GPU.
        app.ticker.start();
        await new Promise((done) => setTimeout(done, fpsWarmSeconds * 1000));
        // The step's own time on those frames too: views that redraw in steps of their clock pay once a step.
        const ownStep = surface.frameStep;
        let stepping = 0;
        surface.frameStep = function (...rest) {
          const began = performance.now();
          try {
            return ownStep.apply(this, rest);
          } finally {
            stepping += performance.now() - began;
          }
        };
        const before = surface.counters.frames;
        const startedAt = performance.now();
        await new Promise((done) => setTimeout(done, fpsSeconds * 1000));
        const ticks = surface.counters.frames - before;
        const fps = (ticks * 1000) / (performance.now() - startedAt);
        delete surface.frameStep;
        app.ticker.stop();
        // A render is done once one of its pixels can be read back.
        const gl = app.renderer.gl;
        const pixel = new Uint8Array(4);
        const step = time(() => surface.frameStep(), 120, 20);
        const frame = time(() => {
          surface.frameStep();
          app.renderer.render(app.stage);
          gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
        });
        return { fps, syncFps: 1000 / frame, step, tickStep: stepping / Math.max(1, ticks), render: frame - step, cleared: cleared / 30 };
      },
      { material, count, fpsWarmSeconds, fpsSeconds, stepOnly },
    );
  } finally {
    await page.close();
  }
}

/** One build's figures for a brush beside that build's empty canvas of the same round. */
async function brushFigures(browser, url, material, empty) {
  const one = await longStrokeFigures(browser, url, material, 1);
  const eight = await longStrokeFigures(browser, url, material, 8, true);
  return {
    ...one,
    perStroke: Math.max(0, eight.step - eight.own) / 8,
    surfacePerStroke: Math.max(0, eight.own - empty.stepOnly) / 8,
    ofEmpty: one.fps / empty.fps,
    cleared: one.cleared - empty.cleared,
  };
}

/**
 * The step and render with the family's strokes (mixed, ~200 px each), drawn now (live, growing)
 * or a minute ago (settled): the step in ms (and a stroke), the render after a step beside the
 * same stage rendered again with nothing redrawn, Graphics cleared a frame, the textures the
 * stage holds (settled runs and kept pieces) and their bytes, and the bytes the frame step
 * allocates (sampled by the heap profiler, objects the collector took included).
 */
async function familyFigures(browser, url, materials, settled, count = familyStrokes) {
  const page = await openApp(browser, url);
  try {
    if (reducedMotion) await page.emulateMedia({ reducedMotion: 'reduce' });
    await page.evaluate(paintMixed, { materials, count, age: settled ? 60000 : 0 });
    // Rendered frames first: layers found at rest are kept as textures over the first few dozen
    // frames, and that burst belongs to no frame after it.
    await page.evaluate(
      (warm) => {
        const { surface } = window.__ovlaSurface;
        for (let i = 0; i < 10; i++) surface.frameStep();
        for (let i = 0; i < warm; i++) {
          surface.frameStep();
          surface.app.renderer.render(surface.app.stage);
        }
      },
      settled ? warmFrames : 0,
    );
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('HeapProfiler.enable');
    await cdp.send('HeapProfiler.collectGarbage');
    await cdp.send('HeapProfiler.startSampling', {
      samplingInterval: 1024,
      includeObjectsCollectedByMajorGC: true,
      includeObjectsCollectedByMinorGC: true,
    });
    const allocFrames = 20;
    await page.evaluate((frames) => {
      for (let i = 0; i < frames; i++) window.__ovlaSurface.surface.frameStep();
    }, allocFrames);
    const { profile } = await cdp.send('HeapProfiler.stopSampling');
    const sampled = profile.samples.reduce((sum, sample) => sum + sample.size, 0);
    await cdp.detach();
    await offerGeometryUploads(page);
    const figures = await page.evaluate(
      ({ renderFrames }) => {
        const { surface } = window.__ovlaSurface;
        const app = surface.app;
        const median = (xs) => xs.sort((a, b) => a - b)[xs.length >> 1];
        const time = (step, frames = 60, batch = 10) => {
          const took = [];
          for (let i = 0; i < frames; i += batch) {
            const start = performance.now();
            for (let k = 0; k < batch; k++) step();
            took.push((performance.now() - start) / batch);
          }
          return median(took);
        };
        const gl = app.renderer.gl;
        const pixel = new Uint8Array(4);
        const render = () => {
          app.renderer.render(app.stage);
          gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
        };
        // Every Graphics shares the prototype that owns `clear`.
        const find = (node) => (typeof node.clear === 'function' && node.context ? node : (node.children ?? []).map(find).find(Boolean));
        let owner = Object.getPrototypeOf(find(app.stage));
        while (!Object.prototype.hasOwnProperty.call(owner, 'clear')) owner = Object.getPrototypeOf(owner);
        const clear = owner.clear;
        let clears = 0;
        owner.clear = function (...rest) {
          clears += 1;
          return clear.apply(this, rest);
        };
        const stepFrames = 120;
        const step = time(() => surface.frameStep(), stepFrames, 20);
        owner.clear = clear;
        const batch = Math.max(1, Math.min(10, Math.floor(renderFrames / 3)));
        const frame = time(
          () => {
            surface.frameStep();
            render();
          },
          renderFrames,
          batch,
        );
        const still = time(render, renderFrames, batch);
        // Bytes of geometry a frame sends to the GPU (buffer uploads of the step and its render).
        const uploads = window.countGeometryUploads(gl);
        const uploadFrames = Math.min(3, renderFrames);
        for (let i = 0; i < uploadFrames; i++) {
          surface.frameStep();
          render();
        }
        const uploaded = uploads.stop();
        // Textures the stage draws from: runs of settled strokes and the pieces views keep.
        let textures = 0;
        let bytes = 0;
        const walk = (node) => {
          const texture = node.renderGroup?.isCachedAsTexture ? node.renderGroup.texture : null;
          if (texture) {
            textures += 1;
            bytes += texture.source.pixelWidth * texture.source.pixelHeight * 4;
          }
          for (const child of node.children ?? []) walk(child);
        };
        walk(app.stage);
        const runs = surface.runFigures?.() ?? { runs: 0, strokes: 0, bytes: 0, budgetBytes: 0 };
        return {
          step,
          render: frame - step,
          still,
          syncFps: 1000 / frame,
          clears: clears / stepFrames,
          textures,
          bytes,
          runs,
          uploaded: uploaded / uploadFrames,
        };
      },
      { renderFrames: familyFrames },
    );
    return { ...figures, count, allocated: sampled / allocFrames };
  } finally {
    await page.close();
  }
}

async function emptyFigures(browser, url) {
  const empty = await longStrokeFigures(browser, url, null, 0);
  const { step } = await longStrokeFigures(browser, url, null, 0, true);
  return { ...empty, stepOnly: step };
}

const server = await serveDist(ownDist);
const baseServer = baseDist ? await serveDist(baseDist) : null;
const browser = await launchBrowser();
try {
  if (familyName) {
    const builds = buildsOf(server, baseServer);
    console.log(
      `${familyStrokes} settled and ${liveStrokes} live mixed strokes of the ${familyName} family (~200 px each); ms per frame, median (headless Chromium, software WebGL)`,
    );
    const { loadavg } = await import('node:os');
    console.log(
      `load average ${loadavg()
        .map((x) => x.toFixed(1))
        .join(' ')}; step: ms a frame (and a stroke); render: after a step, and its ratio to the same stage rendered again ` +
        `with nothing redrawn; cleared: Graphics a frame; textures: drawn from (runs of settled strokes and kept pieces) and ` +
        `their MiB; runs: runs / strokes in them / MiB of the budget; alloc: KiB the frame step allocates a frame; ` +
        `upload: MiB of geometry a frame sends to the GPU; ` +
        `sync fps: step + render waiting for the GPU, and its share of the empty canvas's (first: settled first-series strokes)`,
    );
    console.log(
      'round | strokes  | build  | step ms | ms/stroke | render ms | ×still | cleared | textures |    MiB | runs          | alloc KiB | upload | sync fps | of empty',
    );
    const mib = (bytes) => (bytes / 1024 / 1024).toFixed(1);
    const familyRow = (round, strokes, build, f, empty) =>
      console.log(
        `${String(round).padStart(5)} | ${strokes.padEnd(8)} | ${build.padEnd(6)} | ${f.step.toFixed(3).padStart(7)} | ` +
          `${(f.count ? f.step / f.count : 0).toFixed(4).padStart(9)} | ${f.render.toFixed(1).padStart(9)} | ` +
          `${(f.render / Math.max(f.still, 0.001)).toFixed(1).padStart(6)} | ${f.clears.toFixed(0).padStart(7)} | ` +
          `${String(f.textures).padStart(8)} | ${mib(f.bytes).padStart(6)} | ` +
          `${`${f.runs.runs} / ${f.runs.strokes} / ${mib(f.runs.bytes)} of ${mib(f.runs.budgetBytes)}`.padEnd(13)} | ` +
          `${(f.allocated / 1024).toFixed(1).padStart(9)} | ${mib(f.uploaded).padStart(6)} | ${f.syncFps.toFixed(1).padStart(8)} | ` +
          `${empty ? `${((100 * f.syncFps) / empty.syncFps).toFixed(0)}%` : ''}`,
      );
    await familyFigures(browser, server.url, familyBrushes, true);
    for (let round = 1; round <= rounds; round++) {
      const empties = new Map();
      for (const [build, url] of builds) {
        const empty = await familyFigures(browser, url, familyBrushes, true, 0);
        empties.set(build, empty);
        familyRow(round, 'empty', build, empty);
      }
      for (const settled of [false, true]) {
        for (const [build, url] of builds) {
          const f = await familyFigures(browser, url, familyBrushes, settled, settled ? familyStrokes : liveStrokes);
          familyRow(round, settled ? 'settled' : 'live', build, f, settled ? undefined : empties.get(build));
        }
      }
      // Beside them, as many settled first-series strokes.
      for (const [build, url] of builds) familyRow(round, 'first', build, await familyFigures(browser, url, firstSeriesCreations, true));
    }
  } else {
    console.log(`frame step over ${frames} frames, median ms per frame (headless Chromium, software WebGL)`);
    console.log(
      'strokes | idle step | per stroke | drawing step | surface own (idle) | render floor | idle views made / environment builds',
    );
    const builds = buildsOf(server, baseServer);
    for (const [build, url] of longOnly ? [] : builds) {
      if (build) console.log(build);
      for (const count of sizes) {
        // A fresh page per size: a dirty painting would ask to stay on navigation.
        const page = await openApp(browser, url);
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
              engine.begin({ material: materials[i % materials.length], x, y, pressure: 0.5, startedAt: performance.now(), seed: i });
              for (let k = 1; k <= 20; k++) engine.append(x + 4 * k, y + 2 * Math.sin(k), 0.5, performance.now() + 16 * k);
              engine.end();
            }
            // Views are made over several frames: every one is made before idle frames are measured.
            for (let i = 0; i < 5000 && ((surface.frame ?? surface).preparing !== null || surface.counters.viewsMade < count); i++)
              surface.frameStep();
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
            engine.begin({ material: 'vine', x: 600, y: 400, pressure: 0.5, startedAt: performance.now(), seed: 1 });
            const drawing = time((i) => {
              engine.append(600 + 3 * (i + 1), 400 + 40 * Math.sin(i / 9), 0.5, performance.now());
              surface.frameStep();
            });
            engine.end();
            // The surface's own share: the same idle frames with every view's update made empty.
            for (const [, view] of surface['tree'].views.entries()) view.update = () => {};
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
          `${String(count).padStart(7)} | ${figures.idle.toFixed(3).padStart(9)} | ${(count ? figures.idle / count : 0).toFixed(4).padStart(10)} | ` +
            `${figures.drawing.toFixed(3).padStart(12)} | ` +
            `${figures.own.toFixed(3).padStart(18)} | ` +
            `${figures.floor.toFixed(3).padStart(12)} | ${figures.made} / ${figures.builds}`,
        );
        await page.close();
      }
    }

    console.log('');
    const { loadavg } = await import('node:os');
    console.log(
      `one long stroke (~1,160 px), settled, every view made; load average ${loadavg()
        .map((x) => x.toFixed(1))
        .join(' ')}\n` +
        `fps: ticker frames on animation frames (what the page shows); sync fps: frames that wait for the GPU (a pixel read back);\n` +
        `step and render in ms per frame; cleared: Graphics the views clear per frame; over 8 strokes, ms per settled stroke of the views' updates and of the surface's own step`,
    );
    // The first page of a browser warms its shaders and caches: measured again after it.
    await longStrokeFigures(browser, server.url, null, 0);
    console.log(
      'round | brush        | build  |   fps | of empty | sync fps | step ms | tick step | render ms | cleared | views/stroke | surface/stroke',
    );
    const row = (round, name, build, f) =>
      console.log(
        `${String(round).padStart(5)} | ${name.padEnd(12)} | ${build.padEnd(6)} | ${f.fps.toFixed(1).padStart(5)} | ` +
          `${f.ofEmpty === undefined ? '' : `${(100 * f.ofEmpty).toFixed(0)}%`.padStart(8)}${f.ofEmpty === undefined ? '        ' : ''} | ` +
          `${f.syncFps.toFixed(1).padStart(8)} | ${f.step.toFixed(3).padStart(7)} | ${f.tickStep.toFixed(3).padStart(9)} | ${f.render.toFixed(3).padStart(9)} | ` +
          `${f.cleared.toFixed(1).padStart(7)} | ${f.perStroke === undefined ? '' : f.perStroke.toFixed(4).padStart(12)} | ` +
          `${f.surfacePerStroke === undefined ? '' : f.surfacePerStroke.toFixed(4).padStart(14)}`,
      );
    for (let round = 1; round <= rounds; round++) {
      const empties = [];
      for (const [build, url] of builds) {
        const empty = await emptyFigures(browser, url);
        empties.push(empty);
        row(round, '(empty)', build, empty);
      }
      for (const material of longBrushes) {
        for (const [k, [build, url]] of builds.entries())
          row(round, material, build, await brushFigures(browser, url, material, empties[k]));
      }
    }
  }
} finally {
  await browser.close();
  server.close();
  baseServer?.close();
}
