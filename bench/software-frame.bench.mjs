// The whole frame on this machine's software renderer (SwiftShader in headless Chromium, 1280 x
// 800, `npm run build` first): the empty island and 300 mixed living strokes, settled, each
// beside its floor measured in the same browser: a bare PixiJS stage drawing one full-screen sky
// sprite with PixiJS's defaults, and the static floor (the same 300 strokes of 51 points as one
// Graphics line each, on that stage). A frame is the frame step, the render and one pixel read
// back (so the rasteriser's work is in it): main-thread CPU (DevTools `ThreadTime`) and wall
// time a frame, and the bytes of geometry a frame uploads (buffer data sent to WebGL).
// Not a test: it prints.
//   node bench/software-frame.bench.mjs [--base DIR] [--dist DIR] [--frames N] [--rounds N]
// `--base DIR` measures an earlier build of the page (a copy of dist/) beside this one, as a
// before/after pair.
import { buildsOf } from './benchOptions.mjs';
import { readFileSync } from 'node:fs';
import { loadavg } from 'node:os';
import { join } from 'node:path';
import { launchBrowser, repoRoot, serveDist, surfaceReady } from '../tests/e2e/browser/harness.mjs';
import { offerGeometryUploads } from './geometryUploads.mjs';
import { livingBrushes, paintMixed } from './livingBrushes.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at < 0 ? fallback : args[at + 1];
};
const baseDist = option('--base', null);
const ownDist = option('--dist', undefined);
const frames = Number(option('--frames', 20));
const rounds = Number(option('--rounds', 1));
const strokeCount = 300;
const viewport = { width: 1280, height: 800 };
const pixiBundle = readFileSync(join(repoRoot, 'node_modules/pixi.js/dist/pixi.min.js'), 'utf8');

/**
 * In the page: `frames` whole frames of `step` (a function on `window`), each rendered and one
 * pixel read back; wall ms a frame and bytes of geometry uploaded a frame.
 */
function wholeFrames({ frames, stepName }) {
  const { app, step } = window[stepName]();
  const gl = app.renderer.gl;
  const pixel = new Uint8Array(4);
  const uploads = window.countGeometryUploads(gl);
  const started = performance.now();
  for (let i = 0; i < frames; i++) {
    step();
    app.renderer.render(app.stage);
    gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
  }
  const wall = (performance.now() - started) / frames;
  return { wall, uploaded: uploads.stop() / frames };
}

/** Main-thread CPU ms a frame (ThreadTime) with the wall time and uploads of `wholeFrames`. */
async function measure(page, stepName) {
  await offerGeometryUploads(page);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const threadTime = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'ThreadTime').value;
  // Warm: programs compiled, settled layers kept.
  await page.evaluate(wholeFrames, { frames: 5, stepName });
  const before = await threadTime();
  const figures = await page.evaluate(wholeFrames, { frames, stepName });
  const cpu = ((await threadTime()) - before) * (1000 / frames);
  await cdp.detach();
  return { ...figures, cpu };
}

/** The product's surface with `count` settled mixed strokes. */
async function productFrame(browser, url, count) {
  const page = await browser.newPage({ viewport });
  await page.goto(`${url}/?test`);
  await page.waitForSelector('main.app[data-renderer="webgl"]', { state: 'attached', timeout: 60000 });
  await surfaceReady(page, { olderBuild: true });
  if (count > 0) await page.evaluate(paintMixed, { materials: livingBrushes(), count, age: 60000 });
  await page.evaluate(() => {
    const { surface } = window.__ovlaSurface;
    surface.app.ticker.stop();
    for (let i = 0; i < 40; i++) {
      surface.frameStep();
      surface.app.renderer.render(surface.app.stage);
    }
    window.productStep = () => ({ app: surface.app, step: () => surface.frameStep() });
  });
  const figures = await measure(page, 'productStep');
  await page.close();
  return figures;
}

/** A bare PixiJS stage with PixiJS's defaults: one full-screen sky sprite, and `strokes` static 51-point lines. */
async function floorFrame(browser, strokes) {
  const page = await browser.newPage({ viewport });
  await page.setContent('<!doctype html><body style="margin:0"></body>');
  await page.addScriptTag({ content: pixiBundle });
  await page.evaluate(
    async ({ width, height, strokes }) => {
      const { Application, Graphics, Sprite, Texture } = window.PIXI;
      const app = new Application();
      await app.init({ width, height, autoStart: false });
      document.body.appendChild(app.canvas);
      const sky = document.createElement('canvas');
      sky.width = width / 2;
      sky.height = height / 2;
      const context = sky.getContext('2d');
      const gradient = context.createLinearGradient(0, 0, 0, sky.height);
      gradient.addColorStop(0, '#8fc8f0');
      gradient.addColorStop(1, '#f4e8d0');
      context.fillStyle = gradient;
      context.fillRect(0, 0, sky.width, sky.height);
      const sprite = new Sprite(Texture.from(sky));
      sprite.setSize(width, height);
      app.stage.addChild(sprite);
      for (let s = 0; s < strokes; s++) {
        const x = 40 + ((s * 137) % 1000);
        const y = 60 + ((s * 89) % 660);
        const line = new Graphics().moveTo(x, y);
        for (let k = 1; k <= 50; k++) line.lineTo(x + 4 * k, y + 14 * Math.sin(k / 8 + s));
        app.stage.addChild(line.stroke({ width: 6, color: (s * 2654435761) & 0xffffff, cap: 'round', join: 'round' }));
      }
      window.floorStep = () => ({ app, step: () => {} });
    },
    { ...viewport, strokes },
  );
  const figures = await measure(page, 'floorStep');
  await page.close();
  return figures;
}

const server = await serveDist(ownDist);
const baseServer = baseDist ? await serveDist(baseDist) : null;
const browser = await launchBrowser();
const builds = buildsOf(server, baseServer);
try {
  const renderer = await (async () => {
    const page = await browser.newPage();
    await page.setContent('<canvas></canvas>');
    const name = await page.evaluate(() => {
      const gl = document.querySelector('canvas').getContext('webgl2');
      const info = gl.getExtension('WEBGL_debug_renderer_info');
      return gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER);
    });
    await page.close();
    return name;
  })();
  console.log(`whole frame (step + render + one pixel read back), ${viewport.width} x ${viewport.height}, ${frames} frames; ${renderer}`);
  console.log(
    `load average ${loadavg()
      .map((x) => x.toFixed(1))
      .join(' ')}; cpu: main-thread ms a frame (ThreadTime); wall: ms a frame; upload: KiB of geometry a frame`,
  );
  console.log('round | scene             | build  | cpu ms | wall ms | upload KiB | cpu × floor | wall × floor');
  const row = (round, scene, build, f, floor) =>
    console.log(
      `${String(round).padStart(5)} | ${scene.padEnd(17)} | ${build.padEnd(6)} | ${f.cpu.toFixed(1).padStart(6)} | ${f.wall.toFixed(1).padStart(7)} | ` +
        `${(f.uploaded / 1024).toFixed(1).padStart(10)} | ${floor ? (f.cpu / floor.cpu).toFixed(2).padStart(11) : ''.padStart(11)} | ` +
        `${floor ? (f.wall / floor.wall).toFixed(2).padStart(12) : ''}`,
    );
  for (let round = 1; round <= rounds; round++) {
    const emptyFloor = await floorFrame(browser, 0);
    row(round, 'floor: sky sprite', 'pixi', emptyFloor);
    const staticFloor = await floorFrame(browser, strokeCount);
    row(round, `floor: ${strokeCount} lines`, 'pixi', staticFloor);
    for (const [build, url] of builds) row(round, 'empty island', build, await productFrame(browser, url, 0), emptyFloor);
    for (const [build, url] of builds)
      row(round, `${strokeCount} mixed strokes`, build, await productFrame(browser, url, strokeCount), staticFloor);
  }
} finally {
  await browser.close();
  server.close();
  baseServer?.close();
}
