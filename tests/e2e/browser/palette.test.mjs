import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import { serveGallery } from '../../../tools/gallery.mjs';
import { artifacts } from './harness.mjs';
import { browserSession } from './session.mjs';

const session = browserSession(serveGallery);

/** The palette's development page; its calls on the canvas are listed in #calls. */
async function openPalette(query = '') {
  const page = await session.browser.newPage({ viewport: { width: 1280, height: 800 } });
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(`${session.server.url.replace('gallery.html', 'palette.html')}?${query}`);
  await page.waitForSelector('.palette-bar');
  return { page, errors };
}

test('the palette opens a tray, searches it and chooses a brush', async () => {
  const { page, errors } = await openPalette();
  await page.click('[data-category="minerals"]');
  await page.keyboard.type('lapis');
  const shown = await page.$$eval('.palette-choice', (cells) => cells.map((c) => c.getAttribute('aria-label')));
  assert.deepEqual(shown, ['Lapis lazuli']);
  await page.screenshot({ path: join(artifacts, 'palette-minerals-search.png') });

  // The tray stands above the bar, inside the window, with its pointer under the Minerals button.
  const layout = await page.evaluate(() => {
    const box = (selector) => document.querySelector(selector).getBoundingClientRect();
    const [tray, bar, button, pointer] = ['.palette-tray', '.palette-bar', '[data-category="minerals"]', '.palette-tray-pointer'].map(box);
    return { tray, bar, button, pointer, width: innerWidth };
  });
  assert.ok(layout.tray.bottom <= layout.bar.top && layout.tray.top >= 0, 'tray above the bar');
  assert.ok(layout.bar.left >= 12 && layout.bar.right <= layout.width - 12, 'bar inside the window');
  const pointerX = layout.pointer.left + layout.pointer.width / 2;
  assert.ok(Math.abs(pointerX - (layout.button.left + layout.button.width / 2)) < 2, 'pointer under its button');

  await page.keyboard.press('Enter');
  assert.equal(await page.textContent('#calls'), 'brush lapis');
  const button = await page.$('[data-category="minerals"]');
  assert.equal(await button.getAttribute('aria-label'), 'Minerals: Lapis lazuli');
  assert.equal(await button.getAttribute('aria-pressed'), 'true');
  assert.equal(await page.$('.palette-tray'), null);
  assert.equal(await page.evaluate(() => document.activeElement?.dataset.category), 'minerals');

  // Pressing the category again takes up the remembered brush before the tray opens.
  await page.click('[data-category="minerals"]');
  assert.equal(await page.textContent('#calls'), 'brush lapis\nbrush lapis');
  assert.deepEqual(errors, []);
  await page.close();
});

test('the palette speaks Chinese with labels in their category context', async () => {
  const { page, errors } = await openPalette('lang=zh-CN');
  await page.click('[data-category="plants"]');
  await page.keyboard.type('竹');
  assert.deepEqual(await page.$$eval('.palette-choice-label', (labels) => labels.map((l) => l.textContent)), ['竹子']);
  await page.keyboard.press('Escape');
  await page.click('[data-category="material"]');
  await page.keyboard.type('竹');
  assert.deepEqual(await page.$$eval('.palette-choice-label', (labels) => labels.map((l) => l.textContent)), ['竹材']);
  await page.screenshot({ path: join(artifacts, 'palette-materials-zh.png') });
  assert.deepEqual(errors, []);
  await page.close();
});
