import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import { artifacts, serveDist } from './harness.mjs';
import { browserSession } from './session.mjs';

const session = browserSession(serveDist);

test('the built page boots in a plain browser and starts a WebGL 2 renderer, on the one WebGL context it keeps', async () => {
  const page = await session.browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.addInitScript(() => {
    const getContext = HTMLCanvasElement.prototype.getContext;
    const contexts = new Map();
    window.__webglContexts = contexts;
    HTMLCanvasElement.prototype.getContext = function (kind, options) {
      const context = getContext.call(this, kind, options);
      if (context && kind.startsWith('webgl')) contexts.set(this, context);
      return context;
    };
  });
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(session.server.url);
  await page.waitForSelector('main.app[data-renderer="webgl"]', { state: 'attached' });
  // A software renderer's first context tells which renderer it is; it has sample buffers, so
  // it is set aside (lost) for one without them. Nothing else makes a context.
  const contexts = await page.evaluate(() =>
    [...window.__webglContexts].map(([canvas, gl]) => ({
      lost: gl.isContextLost(),
      shown: canvas.isConnected,
      antialias: gl.getContextAttributes()?.antialias ?? null,
    })),
  );
  assert.deepEqual(contexts, [
    { lost: true, shown: false, antialias: null },
    { lost: false, shown: true, antialias: false },
  ]);
  assert.equal(await page.getAttribute('main.app', 'data-version'), '0.0.1-alpha-3');
  assert.equal(await page.evaluate(() => !!document.createElement('canvas').getContext('webgl2')), true);
  assert.equal(await page.evaluate(() => typeof window.__OVLA_IPC__), 'undefined');
  await page.screenshot({ path: join(artifacts, 'browser-boot.png') });
  assert.deepEqual(errors, []);
  await page.close();
});

test("without WebGL the page starts on another of PixiJS's renderers", async () => {
  const context = await session.browser.newContext({ viewport: { width: 1280, height: 800 } });
  await context.addInitScript(() => {
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, options) {
      return kind.startsWith('webgl') ? null : getContext.call(this, kind, options);
    };
  });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(session.server.url);
  await page.waitForSelector('main.app[data-ready="true"]', { state: 'attached' });
  assert.notEqual(await page.getAttribute('main.app', 'data-renderer'), 'webgl');
  assert.equal(await page.getAttribute('main.app', 'data-failed'), 'false');
  assert.deepEqual(errors, []);
  await context.close();
});
