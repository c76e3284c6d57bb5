// Finishes and painted effects in headless Chromium on the built page (`npm run build` first):
// the frame step and the render of a frame (drawn and waited for on the GPU) with 0, 10, 100 and
// 300 stones wearing a whole gold finish, and with three painted effects (glow, blur, shadow)
// over 100 stones, each beside the same stage with its filters taken off. Not a test: it prints.
import { launchBrowser, serveDist, surfaceReady } from '../tests/e2e/browser/harness.mjs';

/** A world of `count` short stone strokes on a grid, and the painted-effect strokes across it. */
function worldOf(count, effects) {
  const point = (x, y, k) => ({ x: x + 6 * k, y, time: 16 * k, pressure: 0.5, speed: 0.3, distance: 6 * k });
  const stroke = (material, x, y, length, seed) => ({ material, seed, points: Array.from({ length }, (_, k) => point(x, y, k)) });
  const stones = Array.from({ length: count }, (_, i) => stroke('stone', 30 + (i % 20) * 62, 40 + Math.floor(i / 20) * 44, 8, 1000 + i));
  const painted = effects.map((name, i) => stroke(`fx-${name}`, 80, 140 + 220 * i, 180, 7 + i));
  return { format: 'ovla', version: 9, width: 1280, height: 720, world: 'blank', strokes: [...stones, ...painted] };
}

async function figures(browser, url, count, effects) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  try {
    await page.goto(`${url}/?test`);
    await page.waitForSelector('main.app[data-renderer="webgl"]', { state: 'attached', timeout: 30000 });
    await surfaceReady(page, { olderBuild: true });
    return await page.evaluate(
      ({ file, finished }) => {
        const { surface } = window.__ovlaSurface;
        const { app, engine } = surface;
        app.ticker.stop();
        engine.replaceWith(file, 0);
        surface.afterHistory();
        const stones = engine.strokes.filter((s) => s.material === 'stone').map((s) => s.id);
        if (finished) engine.finish('gold', stones, []);
        // Views come over several frames; then every finish filter is made.
        for (let i = 0; i < 400 && surface['tree'].views.pending(engine.strokes)?.size; i++) surface.frameStep();
        for (let i = 0; i < 10; i++) surface.frameStep();
        const gl = app.renderer.gl;
        const pixel = new Uint8Array(4);
        const render = () => {
          app.renderer.render(app.stage);
          gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
        };
        const median = (run, times = 15) => {
          const runs = Array.from({ length: times }, () => {
            const start = performance.now();
            run();
            return performance.now() - start;
          });
          return runs.sort((a, b) => a - b)[times >> 1];
        };
        render();
        const step = median(() => surface.frameStep());
        const counts = { ...surface.parts.effects.counts, stage: app.stage.filters?.length ?? 0 };
        // The same stage with its filters taken off, timed in turn with it so both see the same load.
        const nodes = surface['tree'].sceneTargets.surface.map((t) => t.node);
        for (const id of engine.strokes.map((s) => s.id)) {
          const view = surface['tree'].views.get(id);
          if (view) nodes.push(view.finishTarget ?? view.container);
        }
        const kept = nodes.map((node) => node.filters);
        const stageFilters = app.stage.filters;
        const withFilters = (on) => {
          nodes.forEach((node, i) => (node.filters = on ? kept[i] : null));
          app.stage.filters = on ? stageFilters : null;
        };
        const filteredRuns = [];
        const plainRuns = [];
        for (let i = 0; i < 15; i++) {
          for (const [on, runs] of [
            [true, filteredRuns],
            [false, plainRuns],
          ]) {
            withFilters(on);
            render();
            const start = performance.now();
            render();
            runs.push(performance.now() - start);
          }
        }
        const middle = (runs) => runs.sort((x, y) => x - y)[runs.length >> 1];
        const filtered = middle(filteredRuns);
        const plain = middle(plainRuns);
        return { step, filtered, plain, counts };
      },
      { file: worldOf(count, effects), finished: effects.length === 0 && count > 0 },
    );
  } finally {
    await page.close();
  }
}

const dist = await serveDist();
const browser = await launchBrowser();
try {
  const rows = [];
  for (const count of [0, 10, 100, 300]) rows.push([`${count} finished stones`, await figures(browser, dist.url, count, [])]);
  rows.push(['100 stones, 3 painted effects', await figures(browser, dist.url, 100, ['glow', 'blur', 'shadow'])]);
  const ms = (v) => `${v.toFixed(2)} ms`.padStart(10);
  console.log('                                 frame step   render (filters)   render (none)   ratio   nodes  effects');
  for (const [name, f] of rows) {
    const ratio = (f.filtered / f.plain).toFixed(2).padStart(6);
    console.log(
      `${name.padEnd(32)} ${ms(f.step)}   ${ms(f.filtered)}       ${ms(f.plain)}   ${ratio}   ${String(f.counts.nodes).padStart(5)}  ${String(f.counts.effects).padStart(7)}`,
    );
  }
} finally {
  await browser.close();
  dist.close();
}
