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

test('the Properties sliders are named by their labels and read as percentages, in both languages', async () => {
  for (const [language, size, opacity] of [
    ['en', 'Brush size', 'Opacity'],
    ['zh-CN', '笔刷大小', '不透明度'],
  ]) {
    const context = await session.browser.newContext({ viewport: { width: 1280, height: 800 } });
    await context.addInitScript((code) => {
      localStorage.setItem('ovla.language', code);
      localStorage.setItem('ovla.properties', 'open');
    }, language);
    const page = await context.newPage();
    await page.goto(`${session.server.url}/?test`);
    await page.waitForSelector('main.app[data-ready="true"]', { state: 'attached', timeout: 120000 });
    await page.click('[data-category="minerals"]');
    await page.keyboard.type('lapis');
    await page.keyboard.press('Enter');
    for (const name of [size, opacity]) {
      const slider = page.getByRole('slider', { name, exact: true });
      assert.equal(await slider.count(), 1, `${language}: a slider named ${name}`);
      assert.equal(await slider.getAttribute('aria-valuetext'), '100%');
    }
    await context.close();
  }
});

test('choosing 简体中文 shows in the drop-down at once, and the canvas label follows the language', async () => {
  const context = await session.browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  // The Chinese texts arrive only when the test lets them.
  let release;
  const held = new Promise((resolveHeld) => (release = resolveHeld));
  await page.route(/zhCN-[^/]*\.js$/, async (route) => {
    await held;
    await route.continue();
  });
  await page.goto(`${session.server.url}/?test`);
  await page.waitForSelector('main.app[data-ready="true"]', { state: 'attached', timeout: 120000 });
  const canvasLabel = () => page.getAttribute('.canvas-host canvas', 'aria-label');
  assert.equal(await canvasLabel(), 'Painting canvas. Choose a brush from the palette to paint with.');
  await page.getByRole('menuitem', { name: 'Edit' }).click();
  await page.getByRole('menuitem', { name: 'Settings…' }).click();
  const select = page.locator('.settings-dialog select').first();
  await select.selectOption('zh-CN');
  assert.equal(await select.inputValue(), 'zh-CN', 'the choice shows while its texts load');
  release();
  await page.waitForFunction(() => document.querySelector('#settings-title').textContent === '设置');
  assert.equal(await select.inputValue(), 'zh-CN');
  // Chinese without a tool change.
  await page.waitForFunction(() => /[\u4e00-\u9fff]/.test(document.querySelector('.canvas-host canvas').getAttribute('aria-label')));
  await select.selectOption('en');
  await page.waitForFunction(() => /^Painting canvas/.test(document.querySelector('.canvas-host canvas').getAttribute('aria-label')));
  await context.close();
});

test('at 480 x 480 the Settings dialog opens at its top with its title in view, the focus on Close', async () => {
  for (const language of ['en', 'zh-CN']) {
    const context = await session.browser.newContext({ viewport: { width: 480, height: 480 } });
    await context.addInitScript((code) => localStorage.setItem('ovla.language', code), language);
    const page = await context.newPage();
    await page.goto(session.server.url);
    await page.waitForSelector('main.app', { state: 'attached', timeout: 120000 });
    await page.click('[data-menu-id="edit"]');
    await page.click('[data-item-id="settings"]');
    await page.waitForSelector('#settings-title');
    const seen = await page.evaluate(() => {
      const card = document.querySelector('.settings-dialog').getBoundingClientRect();
      const title = document.querySelector('#settings-title').getBoundingClientRect();
      return {
        scrolled: document.querySelector('.settings-dialog').scrollTop,
        titleInside: title.top >= card.top && title.bottom <= card.bottom,
        focus: document.activeElement.classList.contains('dialog-close'),
      };
    });
    assert.deepEqual(seen, { scrolled: 0, titleInside: true, focus: true }, language);
    await page.screenshot({ path: join(artifacts, `browser-settings-480-${language}.png`) });
    await context.close();
  }
});

test('the Settings drop-downs and buttons wear the dark dialog’s look', async () => {
  const page = await session.browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.goto(session.server.url);
  await page.waitForSelector('main.app', { state: 'attached', timeout: 120000 });
  await page.click('[data-menu-id="edit"]');
  await page.click('[data-item-id="settings"]');
  await page.locator('.settings-dialog input[type="range"]').fill('30');
  const looks = await page.$$eval('.settings-dialog select, .settings-dialog .settings-row > button, .dialog-close', (controls) =>
    controls.map((control) => {
      const style = getComputedStyle(control);
      return `${control.tagName.toLowerCase()} ${style.backgroundColor} ${style.color} ${style.borderTopWidth}`;
    }),
  );
  const close = looks.at(-1).replace(/^\w+/, '');
  assert.equal(looks.length, 4, 'two drop-downs, Reset to normal and Close');
  for (const look of looks) assert.equal(look.replace(/^\w+/, ''), close, look);
  assert.equal(close, ' rgb(52, 53, 58) rgb(232, 232, 232) 0px');
  await page.screenshot({ path: join(artifacts, 'browser-settings-controls.png') });
  await page.close();
});
