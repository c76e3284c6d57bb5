// Helpers of the letter benches: opening the built page's surface, and page-side functions passed
// to `page.evaluate` (each of those is self-contained).
import { surfaceReady } from '../tests/e2e/browser/harness.mjs';

/** A new page of the built app at `url` in test mode, once its WebGL surface is up. */
export async function openSurface(browser, url) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.goto(`${url}/?test`);
  await page.waitForSelector('main.app[data-renderer="webgl"]', { state: 'attached', timeout: 20000 });
  await surfaceReady(page, { olderBuild: true });
  return page;
}

/** Writes `count` letters H in ten columns, each of three strokes of one seed, a minute ago, in all 26 styles. */
export function writeSettledLetters(count) {
  const { engine } = window.__ovlaSurface.surface;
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
      for (let s = 1; s <= 15; s++) engine.append(x0 + ((x1 - x0) * s) / 15, y0 + ((y1 - y0) * s) / 15, 0.5, startedAt + 500 * k + 16 * s);
      engine.end();
    });
  }
}

/** Counts the graphics cleared from now on (every Graphics shares one prototype); returns the counter. */
export function countClears() {
  const find = (node) => (typeof node.clear === 'function' && node.context ? node : node.children?.map(find).find(Boolean));
  const graphics = find(window.__ovlaSurface.surface.app.stage);
  if (!graphics) return;
  const prototype = Object.getPrototypeOf(graphics);
  if (prototype.__counted) return;
  const clear = prototype.clear;
  prototype.__counted = true;
  window.__clears = 0;
  prototype.clear = function (...args) {
    window.__clears++;
    return clear.apply(this, args);
  };
}

/**
 * With letters written, the cost of each style on its own: its views' update and the render with
 * only its letters shown, median ms a frame over its letters, beside the render of none shown.
 */
export function styleCosts() {
  const { surface } = window.__ovlaSurface;
  const { app, engine } = surface;
  app.ticker.stop();
  for (let i = 0; i < 60; i++) surface.frameStep();
  const views = [...surface['tree'].views.entries()].map(([id, view]) => ({ view, stroke: engine.strokes.find((s) => s.id === id) }));
  const gl = app.renderer.gl;
  const pixel = new Uint8Array(4);
  const median = (xs) => xs.sort((a, b) => a - b)[xs.length >> 1];
  const time = (f) => {
    const took = [];
    for (let i = 0; i < 9; i++) {
      const start = performance.now();
      for (let k = 0; k < 5; k++) f();
      took.push((performance.now() - start) / 5);
    }
    return median(took);
  };
  const show = (material) =>
    views.forEach(({ view, stroke }) => (view.container.visible = material === null || stroke.material === material));
  // The render alone, after a frame step outside the timing.
  const render = () => {
    const took = [];
    for (let i = 0; i < 9; i++) {
      surface.frameStep();
      const start = performance.now();
      app.renderer.render(app.stage);
      gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
      took.push(performance.now() - start);
    }
    return median(took);
  };
  show('');
  const none = render();
  const rows = [];
  for (const material of [...new Set(views.map(({ stroke }) => stroke.material))].sort()) {
    const mine = views.filter(({ stroke }) => stroke.material === material);
    const letters = mine.length / 3;
    const update =
      time(() => {
        const now = performance.now();
        for (const { view } of mine) view.update(now, now / 1000, false);
      }) / letters;
    show(material);
    for (let i = 0; i < 5; i++) render();
    rows.push({ material, update, render: (render() - none) / letters });
  }
  show(null);
  return rows;
}
