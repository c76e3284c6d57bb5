import assert from 'node:assert/strict';
import { test } from 'node:test';
import { serveDist, surfaceReady } from './harness.mjs';
import { browserSession } from './session.mjs';

const session = browserSession(serveDist);
/** Brushes with pieces that are faded, tinted, turned and scaled while drawn from textures of their own. */
/** A page with the painting surface, its ticker stopped; the page's errors are collected. */
async function openPage() {
  const page = await session.browser.newPage({ viewport: { width: 1000, height: 700 } });
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(`${session.server.url}/?test`);
  await page.waitForSelector('main.app[data-renderer="webgl"]', { state: 'attached' });
  await surfaceReady(page);
  await page.evaluate(() => window.__ovlaSurface.surface.app.ticker.stop());
  return { page, errors };
}

/** In the page: a stroke of each of `materials`, drawn `age` ms ago. */
function paintStrokes({ materials, age }) {
  const { engine } = window.__ovlaSurface.surface;
  materials.forEach((material, s) => {
    const startedAt = performance.now() - age;
    const x = 60 + ((s * 137) % 760);
    const y = 120 + ((s * 89) % 460);
    engine.begin({ material, x, y, pressure: 0.55, startedAt, seed: 700 + s });
    for (let k = 1; k <= 50; k++) engine.append(x + 4 * k, y + 14 * Math.sin(k / 8 + s), 0.55, startedAt + 16 * k);
    engine.end();
  });
}

/** Brushes that still keep pieces standing still as textures, painted three times over. */
const keeping = [
  'waterfall',
  'campfire',
  'basalt',
  'cat',
  'deer',
  'turtle',
  'fox',
  'rabbit',
  'hedgehog',
  'ladybird',
  'owl',
  'birch',
  'wolf',
  'acacia',
  'dragon',
];
const materials = [...keeping, ...keeping, ...keeping];

test('a painting looks the same with its standing graphics drawn from their own textures as drawn as vectors', async () => {
  const { page, errors } = await openPage();
  await page.evaluate(paintStrokes, { materials, age: 3000 });
  const figures = await page.evaluate(() => {
    const { surface } = window.__ovlaSurface;
    const { app } = surface;
    // The clock stands: every frame draws the same picture, and drawings that stand are kept.
    const now = performance.now();
    performance.now = () => now;
    const gl = app.renderer.gl;
    const frame = () => {
      app.renderer.render(app.stage);
      const pixels = new Uint8Array(gl.drawingBufferWidth * gl.drawingBufferHeight * 4);
      gl.readPixels(0, 0, gl.drawingBufferWidth, gl.drawingBufferHeight, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
      return pixels;
    };
    for (let i = 0; i < 80; i++) {
      surface.frameStep();
      app.renderer.render(app.stage);
    }
    surface.frameStep();
    const kept = frame();
    let released = 0;
    const release = (node) => {
      if (node.renderGroup?.isCachedAsTexture && node.context) {
        node.cacheAsTexture(false);
        released += 1;
      }
      for (const child of node.children ?? []) release(child);
    };
    for (const [, view] of surface['tree'].views.entries()) release(view.container);
    const vectors = frame();
    const width = gl.drawingBufferWidth;
    const height = gl.drawingBufferHeight;
    const distance = (a, b) =>
      Math.max(Math.abs(a[b] - vectors[b]), Math.abs(a[b + 1] - vectors[b + 1]), Math.abs(a[b + 2] - vectors[b + 2]));
    const near = (i, j) =>
      Math.max(Math.abs(vectors[i] - vectors[j]), Math.abs(vectors[i + 1] - vectors[j + 1]), Math.abs(vectors[i + 2] - vectors[j + 2]));
    // A pixel on an edge of the vector picture: a neighbour differs from it by more than the tolerance.
    const onEdge = (x, y) => {
      for (let dy = -1; dy <= 1; dy++)
        for (let dx = -1; dx <= 1; dx++) {
          const nx = Math.min(width - 1, Math.max(0, x + dx));
          const ny = Math.min(height - 1, Math.max(0, y + dy));
          if (near(4 * (y * width + x), 4 * (ny * width + nx)) > 24) return true;
        }
      return false;
    };
    let differing = 0;
    let offEdges = 0;
    for (let y = 0; y < height; y++)
      for (let x = 0; x < width; x++) {
        if (distance(kept, 4 * (y * width + x)) <= 24) continue;
        differing += 1;
        if (!onEdge(x, y)) offEdges += 1;
      }
    return { released, differing, offEdges, share: differing / (width * height) };
  });
  assert.ok(figures.released > 100, `only ${figures.released} graphics were drawn from textures`);
  // A texture drawn between pixels shades edges a little apart from the vectors; nothing else differs.
  assert.ok(figures.share < 0.012, `${(100 * figures.share).toFixed(3)}% of the pixels differ`);
  assert.ok(figures.offEdges <= figures.differing * 0.02, `${figures.offEdges} of ${figures.differing} differing pixels lie off the edges`);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a kept texture lets the sample buffer it was drawn through go once drawn', async () => {
  const { page } = await openPage();
  await page.evaluate(() => {
    // Multisample buffers alive, by the bytes they hold.
    const gl = window.__ovlaSurface.surface.app.renderer.gl;
    const samples = (window.__sampleBuffers = new Map());
    let bound = null;
    const { bindRenderbuffer, renderbufferStorageMultisample, deleteRenderbuffer } = gl;
    gl.bindRenderbuffer = function (target, buffer) {
      bound = buffer;
      return bindRenderbuffer.call(this, target, buffer);
    };
    gl.renderbufferStorageMultisample = function (target, count, format, width, height) {
      samples.set(bound, count * width * height * 4);
      return renderbufferStorageMultisample.call(this, target, count, format, width, height);
    };
    gl.deleteRenderbuffer = function (buffer) {
      samples.delete(buffer);
      return deleteRenderbuffer.call(this, buffer);
    };
  });
  await page.evaluate(paintStrokes, { materials, age: 60000 });
  const bytes = await page.evaluate(() => {
    const { surface } = window.__ovlaSurface;
    const { app } = surface;
    for (let i = 0; i < 60; i++) {
      surface.frameStep();
      app.renderer.render(app.stage);
    }
    let textures = 0;
    const walk = (node) => {
      const texture = node.renderGroup?.isCachedAsTexture ? node.renderGroup.texture : null;
      if (texture) textures += texture.source.pixelWidth * texture.source.pixelHeight * 4;
      for (const child of node.children ?? []) walk(child);
    };
    walk(app.stage);
    return { textures, samples: [...window.__sampleBuffers.values()].reduce((sum, b) => sum + b, 0) };
  });
  assert.ok(bytes.textures > 1024 * 1024, `only ${bytes.textures} bytes of kept textures`);
  // Kept, each would hold four samples a texel: four times its texture.
  assert.ok(bytes.samples < bytes.textures / 4, `${bytes.samples} bytes of sample buffers beside ${bytes.textures} of textures`);
  await page.close();
});
