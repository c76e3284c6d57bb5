// A lost WebGL context in the desktop web view: the frame loop stands while it is gone and draws
// again once it is back, with the picture and the document as before.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { documentOf, paintStrokes, shareDiffering, standStill } from '../surfacePage.mjs';
import { testPageSession } from './harness.mjs';

let app;
testPageSession((started) => ({ app } = started));

/** Waits until the surface has drawn another frame. */
const framesDrawn = () =>
  app.executeAsync(`const done = arguments[0];
    const { surface } = window.__ovlaSurface;
    const frames = surface.counters.frames;
    const check = () => (surface.counters.frames > frames ? done(true) : requestAnimationFrame(check));
    check();`);

test('a lost context on the empty island comes back drawing, with the document as before', async () => {
  await framesDrawn();
  const documentBefore = await app.execute(`return (${documentOf})()`);
  await app.execute(`window.__loseContext = window.__ovlaSurface.surface.app.renderer.gl.getExtension('WEBGL_lose_context');
    window.__loseContext.loseContext();
    return null`);
  // The loss event comes a task after the context reports itself lost; the frame loop stops on the event.
  await app.waitFor(`const { app } = window.__ovlaSurface.surface;
    return app.renderer.gl.isContextLost() && !app.ticker.started`);
  assert.equal(await app.execute(`return document.querySelectorAll('[role="alert"]').length`), 0);
  await app.execute('window.__loseContext.restoreContext(); return null');
  await app.waitFor(`const { app } = window.__ovlaSurface.surface;
    return !app.renderer.gl.isContextLost() && app.ticker.started`);
  assert.equal(await framesDrawn(), true);
  assert.equal(await app.execute(`return (${documentOf})()`), documentBefore);
  await app.screenshot('desktop-context-restored.png');
});

test('five strokes through a lost context: the same picture and the same document', async (t) => {
  // Settled strokes: most of what they show is drawn from textures the lost context held.
  await app.execute(
    `(${standStill})();
    (${paintStrokes})(arguments[0]);
    window.__frames(80);
    window.__before = window.__picture();
    return null`,
    [{ materials: ['vine', 'flowers', 'koi', 'lantern', 'oak'], age: 3000 }],
  );
  const documentBefore = await app.execute(`return (${documentOf})()`);
  await app.screenshot('desktop-context-strokes-before.png');
  // The frame loop runs as on screen when the context goes.
  await app.execute(`const { app } = window.__ovlaSurface.surface;
    app.ticker.start();
    window.__loseContext = app.renderer.gl.getExtension('WEBGL_lose_context');
    window.__loseContext.loseContext();
    return null`);
  await app.waitFor(`const { app } = window.__ovlaSurface.surface;
    return app.renderer.gl.isContextLost() && !app.ticker.started`);
  assert.equal(await app.execute(`return document.querySelectorAll('[role="alert"]').length`), 0);
  await app.execute('window.__loseContext.restoreContext(); return null');
  await app.waitFor(`const { app } = window.__ovlaSurface.surface;
    return !app.renderer.gl.isContextLost() && app.ticker.started`);
  // Within antialiasing: at most a few pixels in a thousand differ by more than a tenth of a channel.
  const share = await app.execute(`window.__frames(80);
    return (${shareDiffering})(window.__before, window.__picture())`);
  await app.screenshot('desktop-context-strokes-restored.png');
  t.diagnostic(`${(share * 100).toFixed(3)} % of the pixels differ from the picture before`);
  assert.ok(share < 0.003, `${(share * 100).toFixed(2)} % of the pixels differ from the picture before`);
  assert.equal(await app.execute(`return (${documentOf})()`), documentBefore);
});
