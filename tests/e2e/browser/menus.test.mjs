// The menu bar, the tool panels and the world flows in a plain browser.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import { artifacts, paintStroke, serveDist } from './harness.mjs';
import { nextFrames } from './pointer.mjs';
import { browserSession } from './session.mjs';

const session = browserSession(serveDist);
const size = { width: 1280, height: 800 };

async function openPage(options = {}) {
  const context = await session.browser.newContext({ viewport: size, acceptDownloads: true });
  if (options.language) await context.addInitScript((code) => localStorage.setItem('ovla.language', code), options.language);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(`${session.server.url}/?test`);
  await page.waitForSelector('main.app[data-ready="true"]', { state: 'attached' });
  return { page, errors, close: () => context.close() };
}

/** The accessible name of the focused element and its role. */
const focused = (page) =>
  page.evaluate(() => {
    const element = document.activeElement;
    return `${element?.getAttribute('role')}:${element?.querySelector('.menu-label')?.textContent ?? element?.textContent}`;
  });

/** The enabled items of the open top-level menu, as the keyboard reaches them. */
const enabledItems = (page) =>
  page.$$eval('.menu-bar > .menu > .menu-items > li > [role^="menuitem"]:not(:disabled)', (items) =>
    items.map((item) => `${item.getAttribute('role')}:${item.querySelector('.menu-label').textContent}`),
  );

test('the keyboard walks every menu: Down opens, items wrap, Left and Right move along, Escape goes back to the title', async () => {
  const { page, errors, close } = await openPage();
  const titles = await page.$$eval('.menu-bar > .menu > button', (buttons) => buttons.map((b) => b.textContent));
  assert.deepEqual(titles, ['File', 'Edit', 'View', 'Share', 'Tools', 'Help']);

  await page.focus('[data-menu-id="file"]');
  await page.keyboard.press('ArrowLeft');
  assert.equal(await focused(page), 'menuitem:Help', 'Left on the first title wraps to the last');
  await page.keyboard.press('ArrowRight');
  assert.equal(await focused(page), 'menuitem:File');
  await page.keyboard.press('ArrowDown');
  for (const title of titles) {
    const items = await enabledItems(page);
    if (items.length === 0) {
      // Nothing to focus in it (Tools in a browser): the focus stays on its title, which moves along.
      assert.equal(await focused(page), `menuitem:${title}`);
      await page.keyboard.press('ArrowRight');
      await page.keyboard.press('ArrowDown');
      continue;
    }
    assert.equal(await focused(page), items[0], `${title} opens on its first enabled item`);
    for (const item of [...items.slice(1), items[0]]) {
      await page.keyboard.press('ArrowDown');
      assert.equal(await focused(page), item, `${title}: Down reaches ${item}`);
    }
    await page.keyboard.press('ArrowUp');
    assert.equal(await focused(page), items.at(-1), `${title}: Up from the first wraps to the last`);
    // Right opens a submenu from its item, and moves to the next menu from a plain item.
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowRight');
    if ((await page.locator('.submenu').count()) > 0) await page.keyboard.press('ArrowRight');
  }
  assert.equal(await page.getAttribute('[data-menu-id="file"]', 'aria-expanded'), 'true', 'Right from the last menu wraps to File');

  // A submenu: Right opens it on its first item, Left closes it back to its item.
  await page.keyboard.press('Escape');
  await page.focus('[data-menu-id="view"]');
  await page.keyboard.press('ArrowDown');
  assert.equal(await focused(page), 'menuitem:Panels');
  await page.keyboard.press('ArrowRight');
  assert.equal(await focused(page), 'menuitemcheckbox:Edit');
  await page.keyboard.press('ArrowLeft');
  assert.equal(await page.locator('.submenu').count(), 0);
  assert.equal(await focused(page), 'menuitem:Panels');

  await page.keyboard.press('Escape');
  assert.equal(await page.locator('.menu-items').count(), 0, 'Escape closes the menu');
  assert.equal(await focused(page), 'menuitem:View', 'and puts the focus on its title');
  assert.deepEqual(errors, []);
  await close();
});

test('File > Recent Worlds without recent worlds holds only the disabled "No recent worlds"; the File menu in both languages', async () => {
  for (const language of ['en', 'zh-CN']) {
    const { page, close } = await openPage({ language });
    await page.click('[data-menu-id="file"]');
    await page.hover('[data-item-id="recent"]');
    const items = page.locator('.submenu [role="menuitem"]');
    assert.equal(await items.count(), 1);
    assert.equal(await items.first().isDisabled(), true);
    assert.equal(await items.first().textContent(), language === 'en' ? 'No recent worlds' : '没有最近的世界');
    // Exit is the desktop's only.
    assert.equal(await page.locator('[data-item-id="exit"]').count(), 0);
    await page.screenshot({ path: join(artifacts, `browser-file-menu-${language}.png`), clip: { x: 0, y: 0, width: 560, height: 320 } });
    await close();
  }
});

test('an Edit panel dragged past each edge stops with its whole width inside and its top reachable', async () => {
  const { page, close } = await openPage();
  await page.click('[data-menu-id="view"]');
  await page.click('[data-item-id="panels"]');
  await page.click('[data-item-id="panel-edit"]');
  const panel = page.locator('.edit-panel');
  await panel.waitFor();
  const strip = page.locator('.edit-panel .panel-strip');
  // Drags the strip to a point at the window's edge: the panel would pass it by its grab offset.
  const drag = async (toX, toY) => {
    const box = await strip.boundingBox();
    await page.mouse.move(box.x + 20, box.y + box.height / 2);
    await page.mouse.down();
    await page.mouse.move((box.x + 20 + toX) / 2, (box.y + toY) / 2);
    await page.mouse.move(toX, toY);
    await page.mouse.up();
    return panel.boundingBox();
  };
  const left = await drag(0, 400);
  assert.equal(left.x, 0);
  const right = await drag(size.width - 1, 400);
  assert.equal(right.x + right.width, size.width);
  assert.equal(right.width, 216);
  const bottom = await drag(size.width - 1, size.height - 1);
  assert.equal(bottom.y, size.height - 28);
  const top = await drag(size.width - 1, 0);
  assert.deepEqual([top.x, top.y], [right.x, 0]);
  // The position is stored and read again after a reload.
  await page.reload();
  await page.waitForSelector('.edit-panel');
  const again = await panel.boundingBox();
  assert.deepEqual([again.x, again.y], [top.x, top.y]);
  await close();
});

test('Save in a plain browser downloads the world under its default file name, and the world counts as saved', async () => {
  const { page, errors, close } = await openPage();
  await page.clock.setFixedTime(new Date(2026, 2, 3, 9, 5));
  await page.evaluate(() => {
    delete window.showSaveFilePicker;
    delete window.showOpenFilePicker;
  });
  await paintStroke(page);
  await page.waitForFunction(() => /not saved to a file/.test(document.querySelector('.status-line').textContent));
  const [download] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Control+s')]);
  assert.equal(download.suggestedFilename(), 'ovla-2026-03-03-0905.ovla');
  const text = await (await import('node:fs/promises')).readFile(await download.path(), 'utf8');
  assert.equal(JSON.parse(text).format, 'ovla');
  await page.waitForSelector('.notice:has-text("World saved")');
  await page.waitForFunction(() => /, saved to a file/.test(document.querySelector('.status-line').textContent));
  assert.deepEqual(errors, []);
  await close();
});

test("New World asks about unsaved changes first: Cancel keeps the world, Don't Save starts the new one", async () => {
  const { page, close } = await openPage();
  await paintStroke(page);
  const newWorld = async () => {
    await page.click('[data-menu-id="file"]');
    await page.click('[data-item-id="new-world"]');
  };
  await newWorld();
  const dialog = page.getByRole('alertdialog', { name: 'Save this world first?' });
  await dialog.waitFor();
  assert.equal(
    await dialog.locator('p').textContent(),
    'Starting a new world will replace this world, and it has changes that have not been saved.',
  );
  await page.waitForFunction(
    () => document.activeElement.tagName === 'BUTTON' && document.activeElement.closest('[role="alertdialog"]') !== null,
  );
  assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Save');
  await page.screenshot({ path: join(artifacts, 'browser-unsaved-question.png') });
  await page.keyboard.press('Escape');
  await dialog.waitFor({ state: 'detached' });
  assert.equal(await page.evaluate(() => window.__ovlaSurface.strokes().length), 1);

  await newWorld();
  await dialog.getByRole('button', { name: "Don't Save" }).click();
  await page.waitForSelector('.notice:has-text("New world from")');
  assert.equal(await page.evaluate(() => window.__ovlaSurface.strokes().length), 0);
  await close();
});

test('a right click on the canvas shows no menu at all', async () => {
  const { page, close } = await openPage();
  await page.mouse.click(640, 400, { button: 'right' });
  // A menu would have shown by the frames after the click.
  await nextFrames(page, 3);
  assert.equal(await page.locator('.context-menu').count(), 0);
  const prevented = await page.evaluate(() => {
    const event = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
    document.querySelector('.canvas-host').dispatchEvent(event);
    return event.defaultPrevented;
  });
  assert.equal(prevented, true);
  await close();
});

test('after Undo selected the focus stays in the History dialog, where Ctrl+Z and Ctrl+Y reach nothing behind it', async () => {
  const { page, errors, close } = await openPage();
  await paintStroke(page);
  await page.mouse.move(400, 500);
  await page.mouse.down();
  for (let k = 1; k <= 12; k += 1) await page.mouse.move(400 + 15 * k, 500 + 3 * k);
  await page.mouse.up();
  await page.waitForFunction(() => window.__ovlaSurface.strokes().length === 2);
  await page.click('[data-menu-id="edit"]');
  await page.click('[data-item-id="history"]');
  const dialog = page.getByRole('dialog', { name: 'History' });
  await dialog.getByRole('checkbox', { name: 'Select step 2' }).check();
  await dialog.getByRole('button', { name: 'Undo selected' }).click();
  await page.waitForFunction(() => window.__ovlaSurface.strokes().length === 1);
  // The pressed button is disabled now: the focus went on to the dialog's next control.
  assert.equal(await dialog.getByRole('button', { name: 'Undo selected' }).isDisabled(), true);
  assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Restore selected');
  for (const key of ['Control+z', 'Control+y', 'Control+Shift+z', 'Control+z']) await page.keyboard.press(key);
  assert.equal(await page.evaluate(() => window.__ovlaSurface.strokes().length), 1, 'no undo or redo behind the dialog');
  assert.equal(await dialog.getByRole('checkbox', { name: 'Select step 1' }).isChecked(), false);
  // Restore selected disables itself as well; Tab still cycles inside the dialog.
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.__ovlaSurface.strokes().length === 2);
  assert.equal(await page.evaluate(() => Boolean(document.activeElement.closest('[role="dialog"]'))), true);
  for (let k = 0; k < 8; k += 1) {
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => Boolean(document.activeElement.closest('[role="dialog"]'))), true, `Tab ${k + 1}`);
  }
  await page.keyboard.press('Control+z');
  assert.equal(await page.evaluate(() => window.__ovlaSurface.strokes().length), 2);
  assert.deepEqual(errors, []);
  await close();
});

test('a menu opened by moving the pointer to its title takes the focus along: the keys and the highlight follow it', async () => {
  const { page, close } = await openPage();
  await page.click('[data-menu-id="file"]');
  await page.hover('[data-menu-id="help"]');
  assert.equal(await page.getAttribute('[data-menu-id="help"]', 'aria-expanded'), 'true');
  assert.equal(await focused(page), 'menuitem:Help');
  await page.keyboard.press('ArrowDown');
  assert.equal(await focused(page), 'menuitem:User Manual', 'Down goes into the open menu, not back to File');
  const file = await page.$eval('[data-menu-id="file"]', (title) => ({
    expanded: title.getAttribute('aria-expanded'),
    background: getComputedStyle(title).backgroundColor,
    ring: title.matches(':focus-visible'),
  }));
  assert.deepEqual(file, { expanded: 'false', background: 'rgba(0, 0, 0, 0)', ring: false }, 'File shows no highlight');
  await page.screenshot({ path: join(artifacts, 'browser-menu-moved-to-help.png'), clip: { x: 0, y: 0, width: 560, height: 240 } });
  await close();
});

test('without the file-picker API, Ctrl+O opens a world as File > Open a World does', async () => {
  for (const how of ['Ctrl+O', 'File > Open a World']) {
    const { page, errors, close } = await openPage();
    await page.evaluate(() => {
      delete window.showSaveFilePicker;
      delete window.showOpenFilePicker;
    });
    await paintStroke(page);
    const [download] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Control+s')]);
    const saved = await download.path();
    await page.click('[data-menu-id="file"]');
    await page.click('[data-item-id="new-world"]');
    await page.waitForFunction(() => window.__ovlaSurface.strokes().length === 0);
    const chooser = page.waitForEvent('filechooser');
    if (how === 'Ctrl+O') await page.keyboard.press('Control+o');
    else {
      await page.click('[data-menu-id="file"]');
      await page.click('[data-item-id="open"]');
    }
    await (await chooser).setFiles(saved);
    await page.waitForSelector('.notice:has-text("World opened")');
    assert.equal(await page.evaluate(() => window.__ovlaSurface.strokes().length), 1, how);
    assert.deepEqual(errors, []);
    await close();
  }
});

test('the Edit and Properties panels opened at their default places cover neither each other nor the Library; a dragged place is kept', async () => {
  const { page, close } = await openPage();
  const showPanel = async (id) => {
    await page.click('[data-menu-id="view"]');
    await page.click('[data-item-id="panels"]');
    await page.click(`[data-item-id="${id}"]`);
  };
  const boxes = () =>
    page.$$eval('.floating-panel, .library-panel', (panels) =>
      panels.map((panel) => ({ name: panel.className, ...panel.getBoundingClientRect().toJSON() })),
    );
  const apart = (list) => {
    for (const a of list)
      for (const b of list)
        if (a !== b)
          assert.ok(a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top, `${a.name} covers ${b.name}`);
  };
  for (const order of [
    ['panel-edit', 'panel-properties'],
    ['panel-properties', 'panel-edit', 'panel-library'],
    ['panel-library', 'panel-edit', 'panel-properties'],
  ]) {
    for (const id of order) await showPanel(id);
    apart(await boxes());
    // A press on Eraser reaches Eraser.
    const eraser = page.getByRole('button', { name: 'Eraser', exact: true });
    const at = await eraser.boundingBox();
    assert.equal(
      await page.evaluate(([x, y]) => document.elementFromPoint(x, y)?.textContent, [at.x + at.width / 2, at.y + at.height / 2]),
      'Eraser',
      order.join(' then '),
    );
    await page.screenshot({ path: join(artifacts, `browser-panels-${order.join('-')}.png`) });
    for (const id of order) await showPanel(id);
  }
  // A dragged panel stays where it was put, even over another.
  await showPanel('panel-edit');
  await showPanel('panel-properties');
  const strip = await page.locator('.properties-panel .panel-strip').boundingBox();
  await page.mouse.move(strip.x + 20, strip.y + strip.height / 2);
  await page.mouse.down();
  await page.mouse.move(strip.x + 40, 80);
  await page.mouse.move(strip.x + 40, 60);
  await page.mouse.up();
  const dragged = await page.locator('.properties-panel').boundingBox();
  await page.reload();
  await page.waitForSelector('.properties-panel');
  assert.deepEqual(await page.locator('.properties-panel').boundingBox(), dragged);
  await close();
});
