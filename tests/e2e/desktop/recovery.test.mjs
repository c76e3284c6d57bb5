// Crash recovery of the real build: the product is killed by a signal two seconds after a stroke,
// started again on the same HOME, and the autosaved world is offered and recovered.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { openTestPage, startDesktop } from './harness.mjs';

let desktop;
let app;
before(async () => {
  desktop = await startDesktop();
});
after(async () => {
  await app?.close();
  await desktop?.stop();
});

const strokes = () => app.execute('return window.__ovlaSurface.surface.engine.strokes.length');
const dialogTitle = () => app.execute('return document.querySelector("[role=alertdialog] h2")?.textContent ?? null');

test('a stroke painted two seconds before the app is killed is offered and recovered at the next start', async () => {
  app = await desktop.openApp();
  await openTestPage(app);
  await app.drag({ x: 300, y: 300 }, { x: 800, y: 340 });
  await app.waitFor('return window.__ovlaSurface.surface.engine.strokes.length === 1 && !window.__ovlaSurface.surface.engine.active');
  await new Promise((resolve) => setTimeout(resolve, 2000));
  assert.equal(await desktop.killApp('SIGKILL'), 1);
  await app.close();

  app = await desktop.openApp();
  await openTestPage(app);
  await app.waitFor('return !!document.querySelector("[role=alertdialog]")');
  assert.equal(await dialogTitle(), 'Recover your world?');
  assert.equal(await strokes(), 0);
  await app.screenshot('desktop-recovery-dialog.png');
  await app.execute(
    `[...document.querySelectorAll("[role=alertdialog] button")].find((b) => b.textContent === "Recover world").click(); return null`,
  );
  await app.waitFor('return !document.querySelector("[role=alertdialog]")');
  assert.equal(await strokes(), 1);
  await app.waitFor('return document.querySelector(".notice")?.textContent === "World recovered. Save it to keep your changes."');
});
