// Screenshots on the real build: taken from the Tools shortcut, kept in the Library, and saved from
// the Library through the shell's save dialog to the path it answers.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { openTestPage, seamsExecutable, startDesktop } from './harness.mjs';

let desktop;
let app;
before(async () => {
  desktop = await startDesktop();
  app = await desktop.openApp({ binary: seamsExecutable });
  await app.waitFor('return document.readyState === "complete"');
  await app.execute(
    `localStorage.setItem('ovla.library', 'open');
    localStorage.setItem('ovla.library.tab', 'screenshots');
    localStorage.setItem('ovla.output-resolution', '720p');
    return null`,
  );
  await openTestPage(app);
});
after(async () => {
  await app?.close();
  await desktop?.stop();
});

const notice = (text) => `return document.querySelector('.notice')?.textContent === ${JSON.stringify(text)}`;

test('a screenshot saved from the Library lands on disk where the save dialog pointed', async () => {
  await app.drag({ x: 300, y: 300 }, { x: 800, y: 340 });
  await app.waitFor('return window.__ovlaSurface.surface.engine.strokes.length > 0 && !window.__ovlaSurface.surface.engine.active');
  await app.execute(`window.dispatchEvent(new KeyboardEvent('keydown', { key: 'P', ctrlKey: true, shiftKey: true })); return null`);
  await app.waitFor(notice('Screenshot added to the Library'));
  await app.waitFor('return document.querySelectorAll(".library-card").length === 1');

  const folder = join(desktop.home, 'Pictures');
  mkdirSync(folder, { recursive: true });
  const target = join(folder, 'harbour.png');
  writeFileSync(desktop.env.OVLA_TEST_DIALOG_PICK, target);
  await app.execute('document.querySelector(\'.item-action[aria-label="Download"]\').click(); return null');
  await app.waitFor(notice('Downloaded harbour.png'));

  const png = readFileSync(target);
  assert.equal(png.toString('latin1', 1, 4), 'PNG');
  assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [1280, 720]);
  await app.screenshot('desktop-library-screenshot.png');
});
