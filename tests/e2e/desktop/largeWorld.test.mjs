// A world file of about 30 MB in the Worlds folder of the real build: listing it, opening it and
// saving it leave the page drawing frames, its bytes parsed and its text written away from the
// page's thread or in slices.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { longStrokesWorldText } from '../longStrokesWorld.mjs';
import { openTestPage, startDesktop } from './harness.mjs';

let desktop;
let app;
let worlds;
const id = '0b6f5a3e-6c1d-4c8e-9a51-2f7d3c1e4b90';

before(async () => {
  desktop = await startDesktop();
  worlds = join(desktop.home, 'Ovla', 'Worlds');
  mkdirSync(worlds, { recursive: true });
  writeFileSync(join(worlds, 'Large.ovla'), longStrokesWorldText());
  app = await desktop.openApp();
  await openTestPage(app);
});
after(async () => {
  await app?.close();
  await desktop?.stop();
});

/** Page script: `counted(task)` runs a task while counting the frames drawn and the longest gap between two. */
const counting = `
  const counted = async (task) => {
    let frames = 0;
    let longestGap = 0;
    let last = 0;
    let running = true;
    const tick = (now) => {
      if (frames > 0) longestGap = Math.max(longestGap, now - last);
      last = now;
      frames += 1;
      if (running) requestAnimationFrame(tick);
    };
    await new Promise((resolve) => requestAnimationFrame(resolve));
    requestAnimationFrame(tick);
    const result = await task();
    await new Promise((resolve) => requestAnimationFrame(resolve));
    running = false;
    return { result, frames, longestGap };
  };`;

test('a world of about 30 MB is listed and opened from its file while the page goes on drawing frames', async (t) => {
  const figures = await app.executeAsync(
    `const [native, done] = arguments;
    ${counting}
    (async () => {
      const files = await window.__ovlaFiles();
      const listed = await counted(() => files.syncCatalog());
      const opened = await counted(async () => {
        const read = await files.readKnownFile({ name: 'Large.ovla', native });
        return { read: read.bytes instanceof Uint8Array, ...(await window.__ovlaSurface.surface.openWorld(read.bytes)) };
      });
      return {
        listed: { frames: listed.frames, ids: (listed.result ?? []).map((w) => w.id) },
        opened: { frames: opened.frames, result: opened.result, strokes: window.__ovlaSurface.surface.engine.strokes.length },
      };
    })().then(done, (error) => done({ error: String(error) }));`,
    [join(worlds, 'Large.ovla')],
  );
  assert.equal(figures.error, undefined);
  t.diagnostic(`listed over ${figures.listed.frames} frames, opened over ${figures.opened.frames} frames`);
  assert.deepEqual(figures.listed.ids, [id]);
  assert.ok(figures.listed.frames >= 3, `the page drew ${figures.listed.frames} frames while the Library was listed`);
  assert.deepEqual(figures.opened.result, { read: true, opened: true, overflow: null });
  assert.equal(figures.opened.strokes, 300);
  assert.ok(figures.opened.frames >= 3, `the page drew ${figures.opened.frames} frames while the world was opened`);
});

test('the world of about 30 MB is saved while the page goes on drawing frames, its file as JSON writes it', async (t) => {
  const figures = await app.executeAsync(
    `const [done] = arguments;
    ${counting}
    (async () => {
      const { surface } = window.__ovlaSurface;
      // Software GL takes about a quarter second for the stage's frame of this world, and as long
      // for the preview's picture: the stage is held still, so that the page's frames tell how long
      // the page's thread is held while the world's text goes to its file.
      surface.capture = async () => null;
      surface.app.ticker.stop();
      await new Promise((resolve) => setTimeout(resolve, 1000));
      const saved = await counted(async () => {
        window.dispatchEvent(new KeyboardEvent('keydown', { key: 's', ctrlKey: true, bubbles: true, cancelable: true }));
        for (;;) {
          const notice = document.querySelector('.notice')?.textContent ?? '';
          if (notice.startsWith('Saved') || notice.startsWith("Couldn't")) return notice;
          await new Promise((resolve) => setTimeout(resolve, 20));
        }
      });
      const stamp = surface.engine.stamp({ engine: 'test', now: Date.now(), zone: 'UTC' });
      // Saving at once wrote the text and encoded its bytes in one task; the page's frame gap is a
      // slice of work and a frame, so the sliced save is held to less than that one task.
      const start = performance.now();
      new TextEncoder().encode(JSON.stringify(stamp));
      const atOnce = performance.now() - start;
      surface.app.ticker.start();
      return { ...saved, atOnce, dirty: surface.isDirty() };
    })().then(done, (error) => done({ error: String(error) }));`,
  );
  assert.equal(figures.error, undefined);
  t.diagnostic(
    `saved over ${figures.frames} frames, longest frame gap ${figures.longestGap.toFixed(0)} ms; writing and encoding it at once takes ${figures.atOnce.toFixed(0)} ms`,
  );
  assert.match(figures.result, /^Saved .+\.ovla$/);
  const name = figures.result.slice('Saved '.length);
  assert.ok(readdirSync(worlds).includes(name), `${name} in Worlds`);
  const text = readFileSync(join(worlds, name), 'utf8');
  const file = JSON.parse(text);
  assert.equal(file.strokes.length, 300);
  assert.equal(JSON.stringify(file), text);
  assert.equal(figures.dirty, false);
  assert.ok(figures.frames >= 5, `the page drew ${figures.frames} frames while the world was saved`);
  assert.ok(figures.longestGap < figures.atOnce, `longest frame gap ${figures.longestGap.toFixed(0)} ms`);
});
