// Page functions the browser and desktop tests run on the painting surface through its test hook
// (`?test`). Each is self-contained, so it can be sent to the page as source.

/**
 * In the page: the clock stands still, so every frame draws the same picture; `__frames` runs
 * frame steps and renders until every view is made and has settled, and `__picture` reads the
 * canvas back.
 */
export function standStill() {
  const { surface } = window.__ovlaSurface;
  const now = performance.now();
  performance.now = () => now;
  window.__frames = (count) => {
    const { app } = surface;
    for (let i = 0; i < count || surface['frame'].preparing !== null; i++) {
      surface.frameStep();
      app.renderer.render(app.stage);
      if (i > 2000) break;
    }
    app.ticker.stop();
  };
  window.__picture = () => {
    const gl = surface.app.renderer.gl;
    surface.app.renderer.render(surface.app.stage);
    const pixels = new Uint8Array(gl.drawingBufferWidth * gl.drawingBufferHeight * 4);
    gl.readPixels(0, 0, gl.drawingBufferWidth, gl.drawingBufferHeight, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
    return pixels;
  };
}

/** In the page: a stroke of each of `materials`, drawn `age` ms ago. */
export function paintStrokes({ materials, age }) {
  const { engine } = window.__ovlaSurface.surface;
  materials.forEach((material, s) => {
    const startedAt = performance.now() - age;
    const x = 80 + ((s * 157) % 700);
    const y = 140 + ((s * 97) % 420);
    engine.begin({ material, x, y, pressure: 0.55, startedAt, seed: 900 + s });
    for (let k = 1; k <= 50; k++) engine.append(x + 4 * k, y + 14 * Math.sin(k / 8 + s), 0.55, startedAt + 16 * k);
    engine.end();
  });
}

/** In the page: the document as a saved world would hold it, and its history. */
export function documentOf() {
  const { engine } = window.__ovlaSurface.surface;
  return JSON.stringify({ strokes: engine.strokes, history: engine.historySteps(), mood: engine.mood, world: engine.world });
}

/**
 * The share of pixels of two RGBA pictures of one size that differ by more than a tenth of a
 * channel: antialiasing moves a few in a thousand.
 */
export function shareDiffering(before, after) {
  let differing = 0;
  for (let i = 0; i < after.length; i += 4) {
    let apart = 0;
    for (let c = 0; c < 4; c++) apart = Math.max(apart, Math.abs(after[i + c] - before[i + c]));
    if (apart > 24) differing += 1;
  }
  return differing / (after.length / 4);
}
