// A world file of about 30 MB in the Worlds folder of the real build: listing it and opening it
// leave the page drawing frames, its text parsed away from the page's thread.
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { longStrokesWorldText } from '../longStrokesWorld.mjs';
import { openTestPage, startDesktop } from './harness.mjs';

let desktop;
let app;
const id = '0b6f5a3e-6c1d-4c8e-9a51-2f7d3c1e4b90';

before(async () => {
  desktop = await startDesktop();
  const worlds = join(desktop.home, 'Ovla', 'Worlds');
  mkdirSync(worlds, { recursive: true });
  writeFileSync(join(worlds, 'Large.ovla'), longStrokesWorldText());
  app = await desktop.openApp();
  await openTestPage(app);
});
after(async () => {
  await app?.close();
  await desktop?.stop();
});

test('a world of about 30 MB is listed and opened while the page goes on drawing frames', async (t) => {
  const figures = await app.executeAsync(
    `const [made, done] = arguments;
    (async () => {
      let frames = 0;
      let running = false;
      const tick = () => {
        frames += 1;
        if (running) requestAnimationFrame(tick);
      };
      const counted = async (task) => {
        await new Promise((resolve) => requestAnimationFrame(resolve));
        frames = 0;
        running = true;
        requestAnimationFrame(tick);
        const result = await task();
        running = false;
        return { result, frames };
      };
      const files = await window.__ovlaFiles();
      const listed = await counted(() => files.syncCatalog());
      const text = new Function('return ' + made)()();
      const opened = await counted(() => window.__ovlaSurface.surface.openWorld(text));
      return {
        listed: { frames: listed.frames, ids: (listed.result ?? []).map((w) => w.id) },
        opened: { frames: opened.frames, result: opened.result, strokes: window.__ovlaSurface.surface.engine.strokes.length },
      };
    })().then(done, (error) => done({ error: String(error) }));`,
    [longStrokesWorldText.toString()],
  );
  assert.equal(figures.error, undefined);
  t.diagnostic(`listed over ${figures.listed.frames} frames, opened over ${figures.opened.frames} frames`);
  assert.deepEqual(figures.listed.ids, [id]);
  assert.ok(figures.listed.frames >= 3, `the page drew ${figures.listed.frames} frames while the Library was listed`);
  assert.deepEqual(figures.opened.result, { opened: true, overflow: null });
  assert.equal(figures.opened.strokes, 300);
  assert.ok(figures.opened.frames >= 3, `the page drew ${figures.opened.frames} frames while the world was opened`);
});
