// The renderer the desktop web view names to the page, and the mode the painting surface chose.
// The web view draws WebGL with Mesa's llvmpipe here, without a GPU, and hides that name: the
// host reads it from the driver.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { testPageSession } from './harness.mjs';

let app;
testPageSession((started) => ({ app } = started));

/** What the page's context tells of its renderer, and how the surface draws on it. */
const seen = () =>
  app.execute(`const { renderer } = window.__ovlaSurface.surface.app;
    const gl = renderer.gl;
    const info = gl.getExtension('WEBGL_debug_renderer_info');
    return {
      renderer: gl.getParameter(gl.RENDERER),
      unmasked: info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : null,
      batch: renderer.limits.maxBatchableTextures,
      antialias: gl.getContextAttributes().antialias,
    };`);

test('the web view hides the renderer, and the host names it', async () => {
  const { renderer, unmasked } = await seen();
  assert.deepEqual({ renderer, unmasked }, { renderer: 'WebKit WebGL', unmasked: 'Apple GPU' });
  const host = await app.executeAsync(`const done = arguments[0];
    window.__OVLA_IPC__.invoke('plugin:app|gl_renderer').then(done, (error) => done({ error: String(error) }));`);
  assert.match(host, /llvmpipe/);
});

test('the surface draws in the software mode on llvmpipe', async () => {
  const { batch, antialias } = await seen();
  assert.deepEqual({ batch, antialias }, { batch: 4, antialias: false });
});
