// The file layer in a plain browser: downloads where there is no save picker, and pictures
// converted by the browser's own encoders.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { serveDist } from './harness.mjs';
import { browserSession } from './session.mjs';

const session = browserSession(serveDist);

async function openPage() {
  const page = await session.browser.newPage({ acceptDownloads: true });
  await page.goto(`${session.server.url}/?test`);
  await page.waitForFunction(() => window.__ovlaFiles !== undefined);
  // Browsers without file pickers (WebKitGTK, Firefox) download instead.
  await page.evaluate(() => {
    delete window.showSaveFilePicker;
    delete window.showOpenFilePicker;
  });
  return page;
}

test('without a save picker a world downloads under exactly the suggested name, and an export under its kind', async () => {
  const page = await openPage();
  const [download, result] = await Promise.all([
    page.waitForEvent('download'),
    page.evaluate(async () => {
      const files = await window.__ovlaFiles();
      return files.saveToFile('painting', 'ovla-2026-03-03-0905.ovla', Promise.resolve(new Blob(['{}'], { type: 'application/json' })));
    }),
  ]);
  assert.deepEqual(result, { status: 'saved', file: null });
  assert.equal(download.suggestedFilename(), 'ovla-2026-03-03-0905.ovla');
  const [exported] = await Promise.all([
    page.waitForEvent('download'),
    page.evaluate(async () => (await window.__ovlaFiles()).exportToFile(['jpeg', 'webp'], 'Sunset.png', async () => new Blob(['x']))),
  ]);
  assert.equal(exported.suggestedFilename(), 'Sunset.jpg');
  await page.close();
});

test('a transparent picture converted to JPEG turns white; WebP keeps its type', async () => {
  const page = await openPage();
  const converted = await page.evaluate(async () => {
    const files = await window.__ovlaFiles();
    const canvas = document.createElement('canvas');
    canvas.width = 8;
    canvas.height = 8;
    const png = await new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
    const jpeg = await files.convertImage(png, 'jpeg');
    const webp = await files.convertImage(png, 'webp', 0.8);
    const bitmap = await createImageBitmap(jpeg);
    const read = document.createElement('canvas').getContext('2d');
    read.drawImage(bitmap, 0, 0);
    return {
      jpeg: jpeg.type,
      webp: webp?.type,
      pixel: [...read.getImageData(4, 4, 1, 1).data],
      broken: await files.convertImage(new Blob(['no picture']), 'jpeg'),
    };
  });
  assert.equal(converted.jpeg, 'image/jpeg');
  assert.equal(converted.webp, 'image/webp');
  assert.ok(converted.pixel.slice(0, 3).every((c) => c > 245) && converted.pixel[3] === 255, `pixel ${converted.pixel}`);
  assert.equal(converted.broken, null);
  await page.close();
});
