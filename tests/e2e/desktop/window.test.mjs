import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { after, before, test } from 'node:test';
import { startDesktop } from './harness.mjs';

let desktop;
before(async () => {
  desktop = await startDesktop();
});
after(async () => {
  await desktop?.stop();
});

test('window main opens at its first-run size with the embedded page', async () => {
  const app = await desktop.openApp();
  try {
    assert.equal(await app.title(), 'Ovla — a painting playground');
    const windows = execFileSync('xwininfo', ['-root', '-tree', '-display', desktop.env.DISPLAY], { encoding: 'utf8' });
    assert.match(windows, /"Ovla": \(/, 'the window is titled Ovla');
    const rect = await app.rect();
    assert.equal(rect.width, 1280);
    assert.equal(rect.height, 800);

    const origin = await app.execute('return location.origin + " " + location.pathname');
    assert.equal(origin, 'ovla://localhost /index.html');
    await app.waitFor('return document.querySelector("main.app")?.dataset.version');
    const heading = 'Ovla ' + (await app.execute('return document.querySelector("main.app").dataset.version'));
    assert.equal(heading, 'Ovla 0.0.1-alpha-3');
    // The painting surface starts a WebGL renderer in the web view and is ready to paint.
    await app.waitFor('return document.querySelector("main.app")?.dataset.renderer !== "starting"');
    assert.equal(await app.execute('return document.querySelector("main.app").dataset.renderer'), 'webgl');
    assert.equal(
      await app.execute('return document.querySelector("canvas").getAttribute("aria-label")'),
      'Painting canvas. Choose a brush from the palette to paint with.',
    );
    assert.equal(await app.execute('return typeof window.__OVLA_IPC__.invoke'), 'function');
    assert.deepEqual(await app.invoke('plugin:app|version'), { ok: true, value: '0.0.1-alpha-3' });
    await app.screenshot('desktop-first-run.png');
  } finally {
    await app.close();
  }
});

test('the window cannot be made smaller than 480 x 480', async () => {
  const app = await desktop.openApp();
  try {
    await app.setRect({ width: 300, height: 300 });
    const rect = await app.rect();
    assert.ok(rect.width >= 480, `width ${rect.width}`);
    assert.ok(rect.height >= 480, `height ${rect.height}`);
  } finally {
    await app.close();
  }
});

test('navigation away from the shell origin is refused', async () => {
  const app = await desktop.openApp();
  try {
    await app.waitFor('return document.readyState === "complete"');
    await app.execute('location.href = "https://example.invalid/"; return null');
    await new Promise((r) => setTimeout(r, 500));
    assert.equal(await app.execute('return location.origin'), 'ovla://localhost');
  } finally {
    await app.close();
  }
});
