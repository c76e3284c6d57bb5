// Screenshots and videos in a plain browser: Tools makes them, the Library keeps and shows them.
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { artifacts, paintStroke, serveDist } from './harness.mjs';
import { decodePng } from './png.mjs';
import { readVideo } from '../videoFile.mjs';
import { browserSession } from './session.mjs';

const session = browserSession(serveDist);
const size = { width: 1280, height: 800 };

async function openPage(settings = {}, { savePicker = true } = {}) {
  const context = await session.browser.newContext({ viewport: size, acceptDownloads: true });
  await context.addInitScript(
    ([values, picker]) => {
      for (const [key, value] of Object.entries(values)) localStorage.setItem(key, value);
      if (!picker) delete window.showSaveFilePicker;
    },
    [settings, savePicker],
  );
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(`${session.server.url}/?test`);
  await page.waitForSelector('main.app[data-ready="true"]', { state: 'attached' });
  return { page, errors, close: () => context.close() };
}

/** The stored data of the first record of a capture store, as base64, with the record's fields. */
function storedCapture(page, store, data) {
  return page.evaluate(
    async ([store, data]) => {
      const db = await new Promise((resolve, reject) => {
        const request = indexedDB.open('ovla-library');
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
      const read = (name, key) =>
        new Promise((resolve, reject) => {
          const request =
            key === undefined ? db.transaction(name).objectStore(name).getAll() : db.transaction(name).objectStore(name).get(key);
          request.onsuccess = () => resolve(request.result);
          request.onerror = () => reject(request.error);
        });
      const [record] = await read(store);
      const blob = await read(data, record.id);
      const bytes = new Uint8Array(await blob.arrayBuffer());
      let text = '';
      for (const byte of bytes) text += String.fromCharCode(byte);
      db.close();
      return { record: { ...record, thumb: record.thumb.size }, type: blob.type, base64: btoa(text) };
    },
    [store, data],
  );
}

test('a screenshot lands in the Library at the output resolution with its watermark', async () => {
  const { page, errors, close } = await openPage({
    'ovla.library': 'open',
    'ovla.library.tab': 'screenshots',
    'ovla.output-resolution': '1080p',
  });
  await page.waitForSelector('text=No screenshots yet. Use Tools → Take a Screenshot.');
  await paintStroke(page);
  await page.locator('canvas').screenshot({ path: join(artifacts, 'library-screenshot-source.png') });
  await page.keyboard.press('Control+Shift+P');
  await page.waitForSelector('.notice >> text=Screenshot added to the Library');
  await page.waitForSelector('.library-card [data-preview="shown"]');
  assert.equal(await page.locator('.library-tabs [aria-selected="true"]').textContent(), 'Screenshots1');

  const { record, type, base64 } = await storedCapture(page, 'screenshots', 'screenshot-images');
  assert.equal(type, 'image/png');
  assert.deepEqual([record.width, record.height, record.world], [1920, 1080, 'island']);
  assert.ok(record.thumb > 0);
  const picture = decodePng(Buffer.from(base64, 'base64'));
  assert.deepEqual([picture.width, picture.height], [1920, 1080]);
  // The watermark: near-white ink in the bottom-left corner, none in the bottom-right one.
  const bright = (x0, y0, w, h) => {
    let count = 0;
    for (let y = y0; y < y0 + h; y += 1)
      for (let x = x0; x < x0 + w; x += 1)
        if (
          picture
            .pixel(x, y)
            .slice(0, 3)
            .every((c) => c > 235)
        )
          count += 1;
    return count;
  };
  assert.ok(bright(27, 1080 - 27 - 110, 170, 110) > 200, 'the watermark is drawn in the corner');
  assert.equal(bright(1920 - 200, 1080 - 140, 170, 110), 0);

  await page.locator('.library-panel').screenshot({ path: join(artifacts, 'library-screenshots.png') });
  await page.click('.library-open');
  await page.waitForSelector('.capture-viewer img[alt^="Screenshot from"]');
  await page.screenshot({ path: join(artifacts, 'library-screenshot-viewer.png') });
  assert.match(await page.locator('.capture-viewer .dialog-detail').textContent(), /1920 × 1080/);
  await page.keyboard.press('Escape');
  assert.deepEqual(errors, []);
  await close();
});

test('without the watermark setting a screenshot has a clean corner', async () => {
  const { page, close } = await openPage({ 'ovla.capture-watermark': 'off', 'ovla.output-resolution': '720p' });
  await page.evaluate(() => document.querySelector('[data-menu-id="tools"]').click());
  await page.click('[role="menuitem"] >> text=Take a Screenshot');
  await page.waitForSelector('.notice >> text=Screenshot added to the Library. View → Panels → Library shows it.');
  const { record, base64 } = await storedCapture(page, 'screenshots', 'screenshot-images');
  assert.deepEqual([record.width, record.height], [1280, 720]);
  const picture = decodePng(Buffer.from(base64, 'base64'));
  let bright = 0;
  for (let y = 600; y < 700; y += 1)
    for (let x = 18; x < 140; x += 1)
      if (
        picture
          .pixel(x, y)
          .slice(0, 3)
          .every((c) => c > 235)
      )
        bright += 1;
  assert.equal(bright, 0);
  await close();
});

/** Within 10 % of the six seconds a recording lasts. */
const lastsSixSeconds = (ms) => Math.abs(ms - 6000) <= 600;

test('a recorded video lands in the Library with a poster, plays its six seconds and exports as the other container', async () => {
  const { page, errors, close } = await openPage(
    {
      'ovla.library': 'open',
      'ovla.library.tab': 'videos',
      'ovla.output-resolution': '720p',
    },
    { savePicker: false },
  );
  await paintStroke(page);
  await page.evaluate(() => document.querySelector('[data-menu-id="tools"]').click());
  await page.click('[role="menuitem"] >> text=Record a Video');
  await page.waitForSelector('.recording-badge');
  await page.waitForSelector('.recording-badge >> text=/Recording · \\d+s/');
  await page.waitForSelector('.notice >> text=Video added to the Library');
  assert.equal(await page.locator('.recording-badge').count(), 0);

  const { record, type, base64 } = await storedCapture(page, 'videos', 'video-files');
  assert.match(type, /^video\/(webm|mp4)$/);
  assert.equal(record.mime, type);
  assert.deepEqual([record.width, record.height], [1280, 720]);
  assert.ok(lastsSixSeconds(record.durationMs), `the record says ${record.durationMs} ms`);
  const container = type.slice('video/'.length);
  const bytes = Buffer.from(base64, 'base64');
  writeFileSync(join(artifacts, `library-video.${container}`), bytes);
  const recorded = readVideo(bytes);
  assert.deepEqual([recorded.container, recorded.width, recorded.height], [container, 1280, 720]);
  assert.ok(lastsSixSeconds(recorded.durationMs), `the file plays ${recorded.durationMs} ms`);
  assert.ok(recorded.distinctFrames > 1, `the file holds ${recorded.distinctFrames} distinct frames of ${recorded.frames}`);
  await page.waitForSelector('.library-card [data-preview="shown"]');
  assert.match(await page.locator('.play-badge').textContent(), /0:06/);
  // The thumbnail comes from the poster, not the flat placeholder.
  const corner = await page.evaluate(async () => {
    const db = await new Promise((resolve) => (indexedDB.open('ovla-library').onsuccess = (event) => resolve(event.target.result)));
    const [record] = await new Promise(
      (resolve) => (db.transaction('videos').objectStore('videos').getAll().onsuccess = (event) => resolve(event.target.result)),
    );
    const bitmap = await createImageBitmap(record.thumb);
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    db.close();
    return [bitmap.width, bitmap.height, ...context.getImageData(10, 10, 1, 1).data.slice(0, 3)];
  });
  assert.deepEqual(corner.slice(0, 2), [360, 203]);
  assert.ok(
    corner.slice(2).some((c) => c > 60),
    `the thumbnail's sky is ${corner.slice(2)}`,
  );
  await page.locator('.library-panel').screenshot({ path: join(artifacts, 'library-videos.png') });

  await page.click('.library-open');
  await page.waitForFunction(() => {
    const video = document.querySelector('.capture-viewer video');
    return video && video.readyState >= 2 && Number.isFinite(video.duration) && video.duration > 4;
  });
  await page.waitForFunction(() => document.querySelector('.capture-viewer video').currentTime > 0.2);
  await page.screenshot({ path: join(artifacts, 'library-video-player.png') });

  const other = container === 'mp4' ? 'webm' : 'mp4';
  // The notice shows for a few seconds only: it is awaited with the download, before the file is read.
  const [download] = await Promise.all([
    page.waitForEvent('download', { timeout: 60000 }),
    page.waitForSelector(`.notice >> text=Exported as ${other === 'mp4' ? 'MP4' : 'WebM'}`, { timeout: 60000 }),
    page.click('.capture-actions button >> text=Export As…'),
  ]);
  assert.match(download.suggestedFilename(), new RegExp(`\\.${other}$`));
  const exported = readVideo(readFileSync(await download.path()));
  assert.equal(exported.container, other);
  assert.ok(lastsSixSeconds(exported.durationMs), `the export plays ${exported.durationMs} ms`);
  assert.ok(exported.distinctFrames > 1, `the export holds ${exported.distinctFrames} distinct frames`);
  await page.keyboard.press('Escape');
  assert.deepEqual(errors, []);
  await close();
});

test('captures are renamed and deleted through the item dialog', async () => {
  const { page, close } = await openPage({ 'ovla.library': 'open', 'ovla.library.tab': 'screenshots', 'ovla.output-resolution': '720p' });
  await page.keyboard.press('Control+Shift+P');
  await page.waitForSelector('.library-card');
  await page.click('.item-action[aria-label="Rename"]');
  await page.keyboard.type('Dusk: at the harbour');
  await page.keyboard.press('Enter');
  await page.waitForSelector('.notice >> text=Renamed Dusk at the harbour');
  assert.equal(await page.locator('.library-card .library-name').textContent(), 'Dusk at the harbour');
  await page.click('.library-card', { button: 'right' });
  await page.waitForSelector('.context-menu');
  assert.equal(await page.locator('.context-menu [role="menuitem"] >> text=Copy path').isDisabled(), true);
  await page.click('.context-menu [role="menuitem"] >> text=Delete');
  await page.click('.library-item-dialog button[type="submit"]');
  await page.waitForSelector('.notice >> text=Deleted Dusk at the harbour');
  await page.waitForSelector('text=No screenshots yet. Use Tools → Take a Screenshot.');
  await close();
});
