// A lost WebGL context in the desktop web view: the frame loop stands while it is gone and draws
// again once it is back, and the document is untouched.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { documentOf } from '../surfacePage.mjs';
import { openTestPage, startDesktop } from './harness.mjs';

let desktop;
let app;
before(async () => {
  desktop = await startDesktop();
  app = await desktop.openApp();
  await openTestPage(app);
});
after(async () => {
  await app?.close();
  await desktop?.stop();
});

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
