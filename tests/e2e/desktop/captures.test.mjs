// Screenshots and videos on the real build: taken from Tools, kept in the Library, and saved from
// the Library through the shell's save dialog to the path it answers.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { readVideo } from '../videoFile.mjs';
import { artifacts, openTestPage, seamsExecutable, startDesktop } from './harness.mjs';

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

/** The first stored video's record and its bytes as base64. */
const storedVideo = `const done = arguments[0];
  const request = indexedDB.open('ovla-library');
  request.onsuccess = () => {
    const db = request.result;
    const read = (store, key) => new Promise((resolve) => {
      const r = key === undefined ? db.transaction(store).objectStore(store).getAll() : db.transaction(store).objectStore(store).get(key);
      r.onsuccess = () => resolve(r.result);
    });
    read('videos').then(async ([record]) => {
      const bytes = new Uint8Array(await (await read('video-files', record.id)).arrayBuffer());
      let text = '';
      for (let at = 0; at < bytes.length; at += 0x8000) text += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
      db.close();
      done({ record: { ...record, thumb: record.thumb.size }, base64: btoa(text) });
    });
  };`;

/** Within 10 % of the six seconds a recording lasts. */
const lastsSixSeconds = (ms) => Math.abs(ms - 6000) <= 600;

test('a video recorded from Tools lasts its six seconds, plays in the Library and saves through the dialog', async () => {
  await app.drag({ x: 320, y: 420 }, { x: 760, y: 380 });
  await app.waitFor('return !window.__ovlaSurface.surface.engine.active');
  await app.execute(
    `[...document.querySelectorAll('.library-tabs [role="tab"]')].find((tab) => tab.textContent.startsWith('Videos')).click(); return null`,
  );
  await app.execute(`document.querySelector('[data-menu-id="tools"]').click(); return null`);
  await app.execute(
    `[...document.querySelectorAll('[role="menuitem"]')].find((item) => item.textContent.includes('Record a Video')).click(); return null`,
  );
  await app.waitFor('return !!document.querySelector(".recording-badge")');
  await app.waitFor(notice('Video added to the Library'), 90000);

  const { record, base64 } = await app.executeAsync(storedVideo);
  const bytes = Buffer.from(base64, 'base64');
  writeFileSync(join(artifacts, 'desktop-library-video.mp4'), bytes);
  const video = readVideo(bytes);
  assert.deepEqual([record.mime, record.width, record.height], ['video/mp4', 1280, 720]);
  assert.deepEqual([video.container, video.width, video.height], ['mp4', 1280, 720]);
  assert.ok(lastsSixSeconds(video.durationMs), `the file plays ${video.durationMs} ms`);
  assert.ok(lastsSixSeconds(record.durationMs), `the record says ${record.durationMs} ms`);
  assert.ok(video.distinctFrames > 1, `the file holds ${video.distinctFrames} distinct frames of ${video.frames}`);
  await app.waitFor('return document.querySelector(".play-badge")?.textContent.includes("0:06")');

  await app.execute('document.querySelector(".library-open").click(); return null');
  await app.waitFor(
    `const video = document.querySelector('.capture-viewer video');
    return video && video.readyState >= 2 && Number.isFinite(video.duration) && video.duration > 5.4 && video.currentTime > 0.2`,
    30000,
  );
  await app.screenshot('desktop-library-video-player.png');
  // The export to WebM where the web view records it too; on GStreamer before 1.24 it records MP4
  // only, and the player says so on a disabled button.
  const webm = await app.execute(`return MediaRecorder.isTypeSupported('video/webm')`);
  const exportAs = await app.execute(
    `const button = [...document.querySelectorAll('.capture-actions button')].find((b) => b.textContent === 'Export As…');
    return { disabled: button.disabled, title: button.title }`,
  );
  if (!webm) assert.deepEqual(exportAs, { disabled: true, title: "This device can't make another video format" });
  else {
    const exported = join(desktop.home, 'Videos', 'harbour.webm');
    mkdirSync(join(desktop.home, 'Videos'), { recursive: true });
    writeFileSync(desktop.env.OVLA_TEST_DIALOG_PICK, exported);
    await app.execute(
      `[...document.querySelectorAll('.capture-actions button')].find((b) => b.textContent === 'Export As…').click(); return null`,
    );
    await app.waitFor(notice('Exported as WebM'), 60000);
    const copy = readVideo(readFileSync(exported));
    assert.equal(copy.container, 'webm');
    assert.ok(lastsSixSeconds(copy.durationMs), `the export plays ${copy.durationMs} ms`);
    assert.ok(copy.distinctFrames > 1, `the export holds ${copy.distinctFrames} distinct frames`);
  }

  const target = join(desktop.home, 'Videos', 'harbour.mp4');
  mkdirSync(join(desktop.home, 'Videos'), { recursive: true });
  writeFileSync(desktop.env.OVLA_TEST_DIALOG_PICK, target);
  await app.execute(
    `[...document.querySelectorAll('.capture-actions button')].find((b) => b.textContent === 'Download').click(); return null`,
  );
  await app.waitFor(notice('Video downloaded'));
  assert.equal(readFileSync(target).toString('base64'), base64);
});
