import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import { decodePng } from './png.mjs';
import { artifacts, serveDist } from './harness.mjs';
import { browserSession } from './session.mjs';

const session = browserSession(serveDist);

test('choosing Starfield in the palette puts the night sky on the stage and around the canvas', async () => {
  const page = await session.browser.newPage({ viewport: { width: 1280, height: 800 } });
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(`${session.server.url}/?test`);
  await page.waitForSelector('main.app[data-renderer="webgl"]', { state: 'attached', timeout: 20000 });
  const before = decodePng(await page.locator('canvas').screenshot());
  await page.click('[data-category="world"]');
  await page.click('.palette-choice[aria-label="Starfield"]');
  await page.waitForFunction(() => window.__ovlaSurface.surface.engine.world === 'night');
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  const shot = await page.locator('canvas').screenshot({ path: join(artifacts, 'world-starfield.png') });
  const after = decodePng(shot);
  // The top middle of the canvas: the island's light blue sky before, the night's dark blue after.
  const at = (image) => image.pixel(Math.round(image.width / 2), Math.round(image.height * 0.05));
  const [r0, g0, b0] = at(before);
  const [r, g, b] = at(after);
  assert.ok(r0 > 150 && g0 > 180 && b0 > 200, `island sky ${[r0, g0, b0]}`);
  assert.ok(r < 40 && g < 50 && b > 30 && b < 90, `night sky ${[r, g, b]}`);
  assert.equal(await page.evaluate(() => getComputedStyle(document.querySelector('main.app')).backgroundColor), 'rgb(22, 34, 74)');
  assert.deepEqual(errors, []);
  await page.close();
});
