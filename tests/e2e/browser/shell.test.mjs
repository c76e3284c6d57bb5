import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import { artifacts, serveDist, surfaceReady } from './harness.mjs';
import { browserSession } from './session.mjs';

const session = browserSession(serveDist);

async function openPage(context) {
  const page = await (context ?? session.browser).newPage({ viewport: { width: 1280, height: 800 } });
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(session.server.url);
  return { page, errors };
}

test('the window opens at 1280 x 800 with the canvas ready', async () => {
  const { page, errors } = await openPage();
  await page.waitForSelector('main.app[data-ready="true"]', { state: 'attached' });
  assert.equal(await page.locator('[role="menubar"]').getAttribute('aria-label'), 'Main menu');
  assert.match(await page.textContent('.status-line'), /Canvas ready|brush stroke/);
  await page.screenshot({ path: join(artifacts, 'browser-window.png') });
  assert.deepEqual(errors, []);
  await page.close();
});

test('a canvas that cannot start shows its alert and keeps the menus', async () => {
  const context = await session.browser.newContext({ viewport: { width: 1280, height: 800 } });
  await context.addInitScript(() => {
    // No drawing context of any kind: the renderer cannot start at all.
    HTMLCanvasElement.prototype.getContext = () => null;
    if (typeof OffscreenCanvas !== 'undefined') OffscreenCanvas.prototype.getContext = () => null;
    Object.defineProperty(navigator, 'gpu', { value: undefined });
  });
  const { page } = await openPage(context);
  await page.waitForSelector('main.app[data-failed="true"]', { state: 'attached' });
  assert.match(await page.textContent('[role="alert"]'), /Couldn't open the canvas\./);
  assert.equal(await page.textContent('.status-line'), 'Canvas unavailable');
  await page.getByRole('menuitem', { name: 'Edit' }).click();
  await page.getByRole('menuitem', { name: 'Settings…' }).click();
  assert.equal(await page.locator('#settings-title').textContent(), 'Settings');
  await context.close();
});

test('the language switches at once, and the choice and other settings survive a reload', async () => {
  const { page } = await openPage();
  await page.waitForSelector('main.app', { state: 'attached' });
  await page.getByRole('menuitem', { name: 'Edit' }).click();
  await page.getByRole('menuitem', { name: 'Settings…' }).click();
  await page.getByRole('switch', { name: /Watermark/ }).click();
  await page.locator('.settings-dialog select').first().selectOption('zh-CN');
  assert.equal(await page.locator('#settings-title').textContent(), '设置');
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'zh-CN');
  await page.screenshot({ path: join(artifacts, 'browser-settings-zh.png') });
  await page.locator('.settings-dialog select').first().selectOption('en');
  assert.equal(await page.locator('#settings-title').textContent(), 'Settings');
  await page.locator('.settings-dialog select').first().selectOption('zh-CN');

  await page.reload();
  await page.waitForSelector('main.app', { state: 'attached' });
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'zh-CN');
  await page.getByRole('menuitem', { name: '编辑' }).click();
  await page.getByRole('menuitem', { name: '设置…' }).click();
  assert.equal(await page.getByRole('switch', { name: /水印/ }).getAttribute('aria-checked'), 'false');
  await page.close();
});

test('a brush chosen in the palette paints a stroke of it', async () => {
  const page = await session.browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.goto(`${session.server.url}/?test`);
  await page.waitForSelector('main.app[data-ready="true"]', { state: 'attached' });
  await surfaceReady(page);
  await page.click('[data-category="minerals"]');
  await page.keyboard.type('lapis');
  await page.keyboard.press('Enter');
  await page.mouse.move(300, 300);
  await page.mouse.down();
  for (let k = 1; k <= 20; k += 1) await page.mouse.move(300 + 15 * k, 300 + 4 * k);
  await page.mouse.up();
  const strokes = await page.evaluate(() => window.__ovlaSurface.strokes().map((s) => s.material));
  assert.deepEqual(strokes, ['lapis']);
  assert.match(await page.textContent('.status-line'), /1 brush stroke, not saved to a file/);
  await page.screenshot({ path: join(artifacts, 'browser-palette-stroke.png') });
  await page.close();
});

test('the Settings dialog is at most 380 pixels wide, padding included', async () => {
  for (const viewport of [
    { width: 1280, height: 800 },
    { width: 480, height: 480 },
  ]) {
    const page = await session.browser.newPage({ viewport });
    await page.goto(session.server.url);
    await page.waitForSelector('main.app', { state: 'attached' });
    await page.getByRole('menuitem', { name: 'Edit' }).click();
    await page.getByRole('menuitem', { name: 'Settings…' }).click();
    const box = await page.locator('.settings-dialog').boundingBox();
    assert.ok(box.width <= 380 && box.width >= 300, `${viewport.width} x ${viewport.height}: ${box.width} px wide`);
    assert.ok(
      box.x >= 0 && box.x + box.width <= viewport.width && box.y >= 0 && box.y + box.height <= viewport.height,
      'inside the window',
    );
    await page.close();
  }
});
