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

test('a world chosen before the scenery code is in shows once it arrives, with its parts to finish', async () => {
  const context = await session.browser.newContext({ viewport: { width: 1280, height: 800 } });
  const held = [];
  await context.route(/\/assets\/worldCode-[^/]*\.js$/, (route) => held.push(route));
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(`${session.server.url}/?test`);
  await page.waitForSelector('main.app[data-ready="true"]', { state: 'attached', timeout: 20000 });
  await page.click('[data-category="world"]');
  await page.click('.palette-choice[aria-label="Valley"]');
  await page.waitForFunction(() => window.__ovlaSurface.surface.engine.world === 'valley');
  const valley = () => {
    const { surface } = window.__ovlaSurface;
    const scene = surface['tree']['scenes'].get('valley');
    return {
      parts: scene?.scenery.children.length ?? 0,
      shown: scene?.scenery.visible,
      targets: surface['tree'].sceneTargets.surface.length,
    };
  };
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  assert.deepEqual(await page.evaluate(valley), { parts: 0, shown: true, targets: 0 });
  for (let wait = 0; wait < 100 && held.length === 0; wait++) await page.waitForTimeout(50);
  assert.equal(held.length, 1, 'the scenery code was asked for once');
  await held[0].continue();
  await page.waitForFunction(() => window.__ovlaSurface.surface['tree']['scenes'].get('valley').scenery.children.length > 0);
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  const shown = await page.evaluate(valley);
  assert.ok(shown.parts > 10 && shown.targets > 0, JSON.stringify(shown));
  assert.deepEqual(errors, []);
  await context.close();
});
