// Every screen, menu, dialog, panel and tray the browser reaches, checked with axe-core in both languages.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { seriousFindings } from './axe.mjs';
import { paintStroke, serveDist, surfaceReady } from './harness.mjs';
import { browserSession } from './session.mjs';

const session = browserSession(serveDist);

async function openPage(language) {
  const context = await session.browser.newContext({ viewport: { width: 1280, height: 800 } });
  await context.addInitScript((code) => localStorage.setItem('ovla.language', code), language);
  const page = await context.newPage();
  await page.goto(`${session.server.url}/?test`);
  await page.waitForSelector('main.app[data-ready="true"]', { state: 'attached' });
  await surfaceReady(page);
  return { page, close: () => context.close() };
}

const openMenu = (id) => async (page) => page.click(`[data-menu-id="${id}"]`);
const fromMenu = (menu, item) => async (page) => {
  await page.click(`[data-menu-id="${menu}"]`);
  await page.click(`[data-item-id="${item}"]`);
};

// Each view: how to reach it from the main screen with one painted stroke, and where it stands
// (the main screen is checked whole); Escape and a press on the menu bar leave it.
const menu = ['.menu-bar'];
const dialog = ['.dialog-backdrop'];
const palette = ['.palette'];
const views = [
  ['the main screen', async () => {}, null],
  ...['file', 'edit', 'view', 'share', 'tools', 'help'].map((id) => [`the open ${id} menu`, openMenu(id), menu]),
  [
    'a submenu',
    async (page) => {
      await openMenu('view')(page);
      await page.hover('[data-item-id="panels"]');
      await page.waitForSelector('.submenu');
    },
    menu,
  ],
  ['the Settings dialog', fromMenu('edit', 'settings'), dialog],
  ['the History dialog', fromMenu('edit', 'history'), dialog],
  ['the About dialog', fromMenu('help', 'about'), dialog],
  ['the report dialog', fromMenu('help', 'report-bug'), dialog],
  ['the unsaved-changes question', fromMenu('file', 'new-world'), dialog],
  ['a category tray', async (page) => page.click('[data-category="minerals"]'), palette],
  ['the Sounds tray', async (page) => page.click('[data-category="sounds"]'), palette],
  ['the Colours tray', async (page) => page.click('[data-category="colour"]'), palette],
  ['the palette configuration tray', async (page) => page.click('.palette-config-button'), palette],
  [
    'the Edit, Properties and Library panels with a context menu',
    async (page) => {
      // An earlier view may have shown the Library already; its menu item toggles it.
      const library = (await page.locator('.library-panel').count()) ? [] : ['panel-library'];
      for (const panel of ['panel-edit', 'panel-properties', ...library]) {
        await page.click('[data-menu-id="view"]');
        await page.hover('[data-item-id="panels"]');
        await page.click(`[data-item-id="${panel}"]`);
      }
      await page.click('.library-scroll', { button: 'right' });
    },
    ['.floating-panel', '.library-panel', '.context-menu'],
  ],
];

// In Chinese, a view of each kind: the structure is the same, the texts differ.
const inChinese = new Set(['the main screen', 'the open file menu', 'the Settings dialog', 'the Sounds tray']);

test('no screen, menu, dialog, panel or tray has a critical or serious accessibility finding, in either language', async () => {
  for (const language of ['en', 'zh-CN']) {
    const { page, close } = await openPage(language);
    await paintStroke(page);
    for (const [name, reach, where] of views.filter(([name]) => language === 'en' || inChinese.has(name))) {
      await reach(page);
      for (const selector of where ?? [])
        await page.waitForSelector(selector, { timeout: 10000 }).catch(() => assert.fail(`${name}: no ${selector}`));
      assert.deepEqual(await seriousFindings(page, where), [], `${language}: ${name}`);
      await page.keyboard.press('Escape');
      await page.mouse.click(640, 12);
      await page.keyboard.press('Escape');
    }
    await close();
  }
});
