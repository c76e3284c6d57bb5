// The frame budget against a static floor, in headless Chromium on the built page (`npm run build`
// first). For 100, 300 and 1,000 mixed settled strokes of every living brush (~200 px, 51 points
// each, drawn a minute ago) and for the floor (the same 51-point polylines as one PixiJS Graphics
// a stroke, built once, on a stage of their own rendered by the page's renderer): main-thread CPU per frame (frame step plus
// render submit, from the DevTools protocol's `ThreadTime`, which the software rasteriser's wait
// does not inflate), the WebGL work a frame (draw calls, framebuffer binds, program switches,
// bytes uploaded; counted by wrapping the WebGL 2 context's methods in the page), the textures the
// context holds and their bytes, and the JS heap, each with its ratio to the floor of the same
// count. Not a test: it prints.
//   node bench/frame-budget.bench.mjs [--sizes 100,300,1000] [--worlds island,meadow] [--frames N] [--warm N] [--rounds N] [--base DIR] [--dist DIR] [--profile] [brush ...]
// `--base DIR` measures another build (a copy of an earlier dist/) beside this one, alternating;
// `--worlds` paints in each of these built-in worlds in turn (the painting's own world by default);
// `--profile` prints the heaviest functions by self time of a CPU profile at the largest count;
// `--live BRUSH` (vine; `none`: left out) draws a stroke a point a frame over the settled ones for the live figure;
// `--wind` paints six gales across the canvas first, so that the brushes stand in their wind;
// `--each N` instead paints N strokes of one brush at a time and prints a row a brush, costliest
// first, less the empty canvas's figures: where the frame goes.
import { launchBrowser, serveDist, surfaceReady } from '../tests/e2e/browser/harness.mjs';
import { buildsOf, optionsOf } from './benchOptions.mjs';
import { livingBrushes, paintMixed } from './livingBrushes.mjs';

const args = process.argv.slice(2);
const option = optionsOf(args);
const flag = (name) => {
  const at = args.indexOf(name);
  if (at >= 0) args.splice(at, 1);
  return at >= 0;
};
const baseDist = option('--base', null);
const ownDist = option('--dist', undefined);
const rounds = Number(option('--rounds', 1));
const frames = Number(option('--frames', 8));
const sizes = option('--sizes', '100,300,1000').split(',').map(Number);
const profiling = flag('--profile');
const worlds = option('--worlds', '').split(',').filter(Boolean);
const each = Number(option('--each', 0));
const windy = flag('--wind');
/** The brush of the stroke drawn over the settled ones for the live figure; `none`: no live figure. */
const liveBrush = option('--live', 'vine');
/**
 * Rendered frames before any figure is taken. Still layers become textures a few a view a frame,
 * and pieces first shown late or growing are kept again later: at 300 strokes the cache is still
 * filling after a hundred frames and at rest after about three hundred.
 */
const warmFrames = Number(option('--warm', 300));
const brushes = args.length > 0 ? args : livingBrushes();

/** In the page, before it loads: counts the WebGL 2 work of every context it makes. */
function countWebGlWork() {
  const work = { draws: 0, framebuffers: 0, programs: 0, uploaded: 0, textures: 0, textureBytes: 0 };
  window.__glWork = work;
  const proto = WebGL2RenderingContext.prototype;
  const wrap = (name, count) => {
    const own = proto[name];
    proto[name] = function (...rest) {
      count.apply(this, rest);
      return own.apply(this, rest);
    };
  };
  const bytesOf = (data, from = 0, length) =>
    data && typeof data === 'object' && 'byteLength' in data
      ? length !== undefined
        ? length * (data.BYTES_PER_ELEMENT ?? 1)
        : data.byteLength - from * (data.BYTES_PER_ELEMENT ?? 1)
      : 0;
  for (const name of ['drawElements', 'drawArrays', 'drawElementsInstanced', 'drawArraysInstanced', 'drawRangeElements'])
    wrap(name, () => (work.draws += 1));
  wrap('bindFramebuffer', () => (work.framebuffers += 1));
  let program = null;
  wrap('useProgram', (next) => {
    if (next !== program) work.programs += 1;
    program = next;
  });
  wrap('bufferData', (target, data) => (work.uploaded += typeof data === 'number' ? 0 : bytesOf(data)));
  wrap('bufferSubData', (target, offset, data, from, length) => (work.uploaded += bytesOf(data, from, length)));
  // Textures held: made less deleted; their bytes at level 0, 4 a texel.
  const sizes = new WeakMap();
  const bound = new Map();
  let unit = 0;
  wrap('activeTexture', (next) => (unit = next));
  wrap('bindTexture', (target, texture) => bound.set(`${unit}:${target}`, texture));
  wrap('createTexture', () => (work.textures += 1));
  const deleteTexture = proto.deleteTexture;
  proto.deleteTexture = function (texture) {
    if (texture && !texture.__gone) {
      texture.__gone = true;
      work.textures -= 1;
      work.textureBytes -= sizes.get(texture) ?? 0;
    }
    return deleteTexture.call(this, texture);
  };
  const sized = (target, level, width, height) => {
    const texture = bound.get(`${unit}:${target}`);
    if (!texture || level !== 0 || !(width > 0 && height > 0)) return;
    work.textureBytes += width * height * 4 - (sizes.get(texture) ?? 0);
    sizes.set(texture, width * height * 4);
  };
  wrap('texImage2D', (target, level, format, ...rest) => {
    if (typeof rest[0] === 'number') {
      sized(target, level, rest[0], rest[1]);
      work.uploaded += bytesOf(rest[5]);
    } else {
      const source = rest[2];
      const width = source?.width ?? 0;
      const height = source?.height ?? 0;
      sized(target, level, width, height);
      work.uploaded += width * height * 4;
    }
  });
  wrap('texStorage2D', (target, levels, format, width, height) => sized(target, 0, width, height));
  wrap('texSubImage2D', (target, level, x, y, ...rest) =>
    typeof rest[0] === 'number'
      ? (work.uploaded += rest[0] * rest[1] * 4)
      : (work.uploaded += (rest[2]?.width ?? 0) * (rest[2]?.height ?? 0) * 4),
  );
}

/**
 * In the page: counts the renderer's rebuilds a frame: Graphics geometry built again (a context
 * changed since it was last drawn) and render groups whose instruction lists were built again.
 */
function countRebuilds() {
  const { renderer } = window.__ovlaSurface.surface.app;
  const work = window.__glWork;
  work.geometry = 0;
  work.instructions = 0;
  const contexts = renderer.graphicsContext;
  const update = contexts.updateGpuContext;
  contexts.updateGpuContext = function (context) {
    if (context.dirty) work.geometry += 1;
    return update.call(this, context);
  };
  const groups = renderer.renderGroup;
  const build = groups._buildInstructions;
  groups._buildInstructions = function (...rest) {
    work.instructions += 1;
    return build.apply(this, rest);
  };
}

/** A fresh page of the built app with its test hook and the WebGL counters, in `world` when one is named. */
async function openApp(browser, url, world) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.addInitScript(countWebGlWork);
  await page.goto(`${url}/?test`);
  await page.waitForSelector('main.app[data-renderer="webgl"]', { state: 'attached', timeout: 90000 });
  await surfaceReady(page, { olderBuild: true });
  await page.evaluate(countRebuilds);
  if (world) await page.evaluate((world) => window.__ovlaSurface.surface.newPainting(world, true), world);
  return page;
}

/** In the page: the floor, the polylines `paintMixed` paints, as one Graphics a stroke, built once, on a stage of their own. */
function paintFloor({ count }) {
  const { surface } = window.__ovlaSurface;
  const app = surface.app;
  app.ticker.stop();
  const find = (node) => (typeof node.clear === 'function' && node.context ? node : (node.children ?? []).map(find).find(Boolean));
  const Graphics = find(app.stage).constructor;
  const layer = new app.stage.constructor();
  window.__floorStage = layer;
  for (let s = 0; s < count; s++) {
    const x = 40 + ((s * 137) % 1000);
    const y = 60 + ((s * 89) % 660);
    const line = new Graphics().moveTo(x, y);
    for (let k = 1; k <= 50; k++) line.lineTo(x + 4 * k, y + 14 * Math.sin(k / 8 + s));
    layer.addChild(line.stroke({ color: 0x6fa86a, width: 3 }));
  }
}

/** In the page: six gale strokes across the canvas, drawn a minute ago, their views made. */
function paintGales() {
  const { surface } = window.__ovlaSurface;
  const { engine } = surface;
  surface.app.ticker.stop();
  for (let row = 0; row < 6; row++) {
    const startedAt = performance.now() - 60000;
    const y = 60 + 130 * row;
    engine.begin({ material: 'gale', x: 20, y, pressure: 0.7, startedAt, seed: 900 + row });
    for (let k = 1; k <= 40; k++) engine.append(20 + 31 * k, y + 10 * Math.sin(k / 5), 0.7, startedAt + 16 * k);
    engine.end();
  }
  for (let i = 0; i < 500 && ((surface.frame ?? surface).preparing !== null || surface.counters.viewsMade < 6); i++) surface.frameStep();
}

/** In the page: rendered frames, each a frame step and its render (the floor: its render alone), paced by a pixel read back. */
function runFrames(n) {
  const { surface } = window.__ovlaSurface;
  const app = surface.app;
  const gl = app.renderer.gl;
  const pixel = new Uint8Array(4);
  const floor = window.__floorStage;
  const live = window.__liveStroke;
  const start = performance.now();
  for (let i = 0; i < n; i++) {
    if (live) {
      live.k += 1;
      surface.engine.append(live.x + 3 * live.k, live.y + 40 * Math.sin(live.k / 9), 0.55, performance.now());
    }
    if (floor) app.renderer.render(floor);
    else {
      surface.frameStep();
      app.renderer.render(app.stage);
    }
    gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
  }
  return performance.now() - start;
}

const metric = async (cdp, name) => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === name)?.value ?? 0;

/** The figures of one page: `floor` paints the static floor, else the mixed settled strokes. */
async function figures(browser, url, count, floor, world, profile = false, materials = brushes) {
  const page = await openApp(browser, url, world);
  try {
    if (windy && !floor) await page.evaluate(paintGales);
    if (floor) await page.evaluate(paintFloor, { count });
    else if (count > 0) await page.evaluate(paintMixed, { materials, count, age: 60000 });
    // With nothing painted, the page's own loop is stopped all the same: only the frames run here count.
    else await page.evaluate(() => window.__ovlaSurface.surface.app.ticker.stop());
    await page.evaluate(runFrames, warmFrames);
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Performance.enable', { timeDomain: 'threadTicks' });
    // The evaluation's own cost, taken off: the same round trip with no frame in it.
    const before0 = await metric(cdp, 'ThreadTime');
    await page.evaluate(runFrames, 0);
    const overhead = (await metric(cdp, 'ThreadTime')) - before0;
    // The floor's frames are short: ten times as many of them, so that the round trip is lost in them.
    const timed = floor ? 10 * frames : frames;
    const before = await metric(cdp, 'ThreadTime');
    const wall = (await page.evaluate(runFrames, timed)) / timed;
    const cpu = (1000 * Math.max(0, (await metric(cdp, 'ThreadTime')) - before - overhead)) / timed;
    const workFrames = 3;
    // Counted within one evaluation: the page's own ticker renders between round trips, and its
    // frames would be counted with these.
    const [start, end] = await page.evaluate(
      ([source, n]) => {
        const start = { ...window.__glWork };
        eval(`(${source})`)(n);
        return [start, { ...window.__glWork }];
      },
      [runFrames.toString(), workFrames],
    );
    const perFrame = (key) => (end[key] - start[key]) / workFrames;
    await cdp.send('HeapProfiler.collectGarbage');
    const heap = await metric(cdp, 'JSHeapUsedSize');
    // Painting over them: a stroke of `--live` drawn a point a frame while the frames are timed.
    let live = 0;
    if (!floor && liveBrush !== 'none' && each === 0) {
      await page.evaluate((material) => {
        const x = 60;
        const y = 400;
        window.__liveStroke = { x, y, k: 0 };
        window.__ovlaSurface.surface.engine.begin({ material, x, y, pressure: 0.55, startedAt: performance.now(), seed: 77 });
      }, liveBrush);
      await page.evaluate(runFrames, 4);
      const liveBefore = await metric(cdp, 'ThreadTime');
      await page.evaluate(runFrames, frames);
      live = (1000 * Math.max(0, (await metric(cdp, 'ThreadTime')) - liveBefore - overhead)) / frames;
      await page.evaluate(() => {
        window.__liveStroke = undefined;
        window.__ovlaSurface.surface.engine.end();
      });
    }
    let top = null;
    if (profile) {
      await cdp.send('Profiler.enable');
      await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
      await cdp.send('Profiler.start');
      await page.evaluate(runFrames, frames);
      const { profile: taken } = await cdp.send('Profiler.stop');
      top = heaviest(taken);
    }
    await cdp.detach();
    return {
      cpu,
      wall,
      live,
      draws: perFrame('draws'),
      framebuffers: perFrame('framebuffers'),
      programs: perFrame('programs'),
      uploaded: perFrame('uploaded'),
      geometry: perFrame('geometry'),
      instructions: perFrame('instructions'),
      textures: end.textures,
      textureBytes: end.textureBytes,
      heap,
      top,
    };
  } finally {
    await page.close();
  }
}

/** The functions of a CPU profile with the most self time, idle and the collector left out. */
function heaviest(profile, n = 12) {
  const interval = new Map();
  const { samples, timeDeltas, nodes } = profile;
  for (let i = 0; i < samples.length; i++) interval.set(samples[i], (interval.get(samples[i]) ?? 0) + (timeDeltas[i] ?? 0));
  const total = [...interval.values()].reduce((a, b) => a + b, 0);
  const byName = new Map();
  for (const node of nodes) {
    const { functionName, url, lineNumber } = node.callFrame;
    if (['(idle)', '(program)', '(root)'].includes(functionName)) continue;
    const key = `${functionName || '(anonymous)'} ${url.split('/').pop()}:${lineNumber + 1}`;
    byName.set(key, (byName.get(key) ?? 0) + (interval.get(node.id) ?? 0));
  }
  return [...byName.entries()]
    .sort((a, b) => b[1] - a[1])
    .slice(0, n)
    .map(([name, time]) => ({ name, share: time / total }));
}

/** `--each N`: N strokes of one brush at a time, a row a brush, costliest first. */
async function brushRows(browser, url) {
  const empty = await figures(browser, url, 0, false, worlds[0]);
  const rows = [];
  for (const brush of brushes) {
    const f = await figures(browser, url, each, false, worlds[0], false, [brush]);
    rows.push([brush, { ...f, cpu: f.cpu - empty.cpu, draws: f.draws - empty.draws, uploaded: f.uploaded - empty.uploaded }]);
    process.stderr.write('.');
  }
  console.log(
    `\n${each} strokes of one brush at a time, less the empty canvas (${empty.cpu.toFixed(2)} ms, ${empty.draws.toFixed(0)} draws):`,
  );
  console.log('brush              |   cpu ms | draws | programs | upload KiB | rebuilt | lists | textures');
  for (const [brush, f] of rows.sort((a, b) => b[1].cpu - a[1].cpu))
    console.log(
      `${brush.padEnd(18)} | ${f.cpu.toFixed(2).padStart(8)} | ${f.draws.toFixed(0).padStart(5)} | ${f.programs.toFixed(0).padStart(8)} | ` +
        `${(f.uploaded / 1024).toFixed(1).padStart(10)} | ${f.geometry.toFixed(0).padStart(7)} | ${f.instructions.toFixed(0).padStart(5)} | ${String(f.textures).padStart(8)}`,
    );
}

const server = await serveDist(ownDist);
const baseServer = baseDist ? await serveDist(baseDist) : null;
const browser = await launchBrowser();
const builds = buildsOf(server, baseServer);
try {
  const { loadavg } = await import('node:os');
  console.log(
    `${brushes.length} living brushes mixed, settled strokes of ~200 px (51 points) against the static floor (one Graphics a stroke); ` +
      `headless Chromium, software WebGL, 1280 x 800, ${frames} frames; load average ${loadavg()
        .map((x) => x.toFixed(1))
        .join(' ')}`,
  );
  console.log(
    'cpu: main-thread ms a frame (step + render submit); wall: ms a frame with the rasteriser waited for (software here); live: cpu while a stroke is drawn over them; draws, fb binds, programs (switches), upload KiB: a frame; ' +
      'rebuilt: Graphics geometries built again a frame; lists: render groups whose instructions were built again a frame; ' +
      'textures and MiB: held by the context; heap: JS heap MiB; (×floor) beside each',
  );
  console.log(
    'round | world     | strokes | build  | row   |   cpu ms (×floor) |  wall ms | live ms (×cpu) |    draws (×floor) | fb binds | programs | upload KiB | rebuilt | lists | textures (×floor) | tex MiB | heap MiB (×floor)',
  );
  // A floor too small to read (0.00 ms) gives no ratio rather than an infinite one.
  const ratio = (a, b) => (b > 0 ? `(${(a / b).toFixed(1)}×)` : a > 0 ? '(–)' : '(1.0×)').padStart(8);
  const mib = (bytes) => (bytes / 1024 / 1024).toFixed(1);
  const row = (round, world, count, build, name, f, floor) =>
    console.log(
      `${String(round).padStart(5)} | ${(world ?? '').padEnd(9)} | ${String(count).padStart(7)} | ${build.padEnd(6)} | ${name.padEnd(5)} | ` +
        `${f.cpu.toFixed(2).padStart(8)} ${ratio(f.cpu, floor.cpu)} | ${f.wall.toFixed(1).padStart(8)} | ${(name === 'floor' ? '' : `${f.live.toFixed(2)} ${ratio(f.live, f.cpu)}`).padStart(14)} | ${f.draws.toFixed(0).padStart(8)} ${ratio(f.draws, floor.draws)} | ` +
        `${f.framebuffers.toFixed(0).padStart(8)} | ${f.programs.toFixed(0).padStart(8)} | ${(f.uploaded / 1024).toFixed(1).padStart(10)} | ` +
        `${f.geometry.toFixed(0).padStart(7)} | ${f.instructions.toFixed(0).padStart(5)} | ` +
        `${String(f.textures).padStart(8)} ${ratio(f.textures, floor.textures)} | ${mib(f.textureBytes).padStart(7)} | ` +
        `${mib(f.heap).padStart(8)} ${ratio(f.heap, floor.heap)}`,
    );
  if (each > 0) await brushRows(browser, server.url);
  else {
    const profiles = [];
    for (let round = 1; round <= rounds; round++) {
      for (const world of worlds.length > 0 ? worlds : [undefined]) {
        for (const count of sizes) {
          for (const [build, url] of builds) {
            const floor = await figures(browser, url, count, true, world);
            const last = profiling && round === rounds && count === Math.max(...sizes);
            const mixed = await figures(browser, url, count, false, world, last);
            row(round, world, count, build, 'floor', floor, floor);
            row(round, world, count, build, 'mixed', mixed, floor);
            if (mixed.top) profiles.push([build, world, count, mixed.top]);
          }
        }
      }
    }
    for (const [build, world, count, top] of profiles) {
      console.log(`\nheaviest self time, ${count} mixed strokes${world ? ` in ${world}` : ''}${build ? `, ${build}` : ''}:`);
      for (const { name, share } of top) console.log(`${(100 * share).toFixed(1).padStart(6)} %  ${name}`);
    }
  }
} finally {
  await browser.close();
  server.close();
  baseServer?.close();
}
