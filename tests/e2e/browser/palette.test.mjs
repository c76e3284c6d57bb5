import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import { serveGallery } from '../../../tools/gallery.mjs';
import { artifacts } from './harness.mjs';
import { decodePng } from './png.mjs';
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

/** The strip's box, its clipped ends and the box of each of its buttons. */
const stripLayout = (page) =>
  page.evaluate(() => {
    const strip = document.querySelector('.palette-strip');
    const box = (node) => {
      const { left, right, top, bottom } = node.getBoundingClientRect();
      return { left, right, top, bottom };
    };
    const buttons = Object.fromEntries([...strip.querySelectorAll('.palette-category')].map((b) => [b.dataset.category, box(b)]));
    const fade = parseFloat(getComputedStyle(strip).getPropertyValue('--strip-fade'));
    return {
      strip: box(strip),
      start: strip.dataset.clipStart === 'true',
      end: strip.dataset.clipEnd === 'true',
      fade,
      buttons,
      scrollLeft: strip.scrollLeft,
    };
  });

/** A button stands whole inside the strip and clear of the fades of its clipped ends. */
function clear(layout, id) {
  const b = layout.buttons[id];
  const left = layout.strip.left + (layout.start ? layout.fade : 0);
  const right = layout.strip.right - (layout.end ? layout.fade : 0);
  return b.left >= left - 0.5 && b.right <= right + 0.5;
}

test('at 480 x 480 a plain wheel brings every category into view to be clicked', async () => {
  const page = await session.browser.newPage({ viewport: { width: 480, height: 480 } });
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(session.server.url.replace('gallery.html', 'palette.html'));
  await page.waitForSelector('.palette-bar');
  let layout = await stripLayout(page);
  const ids = Object.keys(layout.buttons);
  assert.equal(ids.length, 20);
  assert.deepEqual([layout.start, layout.end], [false, true], 'the clipped end shows that more follows');
  assert.ok(
    ids.some((id) => !clear(layout, id)),
    'the strip does not show every category at once',
  );
  await page.screenshot({ path: join(artifacts, 'palette-480-start.png') });

  const { strip } = layout;
  await page.mouse.move((strip.left + strip.right) / 2, (strip.top + strip.bottom) / 2);
  for (const id of ids) {
    for (let step = 0; step < 40 && !clear(layout, id); step++) {
      await page.mouse.wheel(0, 40);
      layout = await stripLayout(page);
    }
    assert.ok(clear(layout, id), `${id} brought into view`);
    const b = layout.buttons[id];
    await page.mouse.click((b.left + b.right) / 2, (b.top + b.bottom) / 2);
    assert.equal(await page.getAttribute(`[data-category="${id}"]`, 'aria-expanded'), 'true', `${id} opened its tray`);
  }
  assert.deepEqual([layout.start, layout.end], [true, false]);
  await page.screenshot({ path: join(artifacts, 'palette-480-end.png') });

  for (let step = 0; step < 40 && layout.scrollLeft > 0; step++) {
    await page.mouse.wheel(0, -100);
    layout = await stripLayout(page);
  }
  assert.deepEqual([layout.scrollLeft, layout.start, layout.end], [0, false, true], 'the wheel scrolls back to the start');
  assert.deepEqual(errors, []);
  await page.close();
});

test('the focus ring shows whole on every strip button', async () => {
  const page = await session.browser.newPage({ viewport: { width: 480, height: 480 } });
  await page.goto(session.server.url.replace('gallery.html', 'palette.html'));
  await page.waitForSelector('.palette-bar');
  await page.focus('.palette-config-button');
  const ids = Object.keys((await stripLayout(page)).buttons);
  for (const id of ids) {
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement?.dataset.category), id);
    const b = (await stripLayout(page)).buttons[id];
    const shot = decodePng(await page.screenshot());
    // The 2 px ring lies 1 to 3 px outside the button: sample its middle on all four sides.
    const midX = Math.round((b.left + b.right) / 2);
    const midY = Math.round((b.top + b.bottom) / 2);
    const ring = [
      ['top', midX, Math.floor(b.top) - 2],
      ['bottom', midX, Math.ceil(b.bottom) + 1],
      ['left', Math.floor(b.left) - 2, midY],
      ['right', Math.ceil(b.right) + 1, midY],
    ];
    for (const [side, x, y] of ring) {
      const [r, g, bl] = shot.pixel(x, y);
      assert.ok(Math.abs(r - 0xd0) < 12 && Math.abs(g - 0xd0) < 12 && Math.abs(bl - 0xd3) < 12, `${id} ${side}: ${r},${g},${bl}`);
    }
  }
  await page.screenshot({ path: join(artifacts, 'palette-480-focus-last.png') });
  await page.close();
});

/** The 2 px ring 1 to 3 px outside a box, sampled in the middle of each side: the sides where it does not show. */
async function missingRing(page, b) {
  const shot = decodePng(await page.screenshot());
  const midX = Math.round((b.left + b.right) / 2);
  const midY = Math.round((b.top + b.bottom) / 2);
  const ring = [
    ['top', midX, Math.floor(b.top) - 2],
    ['bottom', midX, Math.ceil(b.bottom) + 1],
    ['left', Math.floor(b.left) - 2, midY],
    ['right', Math.ceil(b.right) + 1, midY],
  ];
  return ring
    .filter(([, x, y]) => {
      const [r, g, bl] = shot.pixel(x, y);
      return !(Math.abs(r - 0xd0) < 12 && Math.abs(g - 0xd0) < 12 && Math.abs(bl - 0xd3) < 12);
    })
    .map(([side]) => side);
}

test('at 480 x 480 the focus ring of a tray’s first choice shows whole', async () => {
  const page = await session.browser.newPage({ viewport: { width: 480, height: 480 } });
  await page.goto(session.server.url.replace('gallery.html', 'palette.html'));
  await page.waitForSelector('.palette-bar');
  for (const category of ['minerals', 'sounds']) {
    await page.click(`[data-category="${category}"]`);
    await page.keyboard.press('ArrowDown');
    const box = await page.evaluate(() => document.activeElement.getBoundingClientRect().toJSON());
    assert.equal(await page.evaluate(() => document.activeElement.className), 'palette-choice');
    assert.deepEqual(await missingRing(page, box), [], category);
    await page.screenshot({ path: join(artifacts, `palette-480-tray-focus-${category}.png`) });
    await page.keyboard.press('Escape');
  }
  await page.close();
});

test('every choice label of every tray reads whole, in both languages', async () => {
  for (const language of ['en', 'zh-CN']) {
    const { page, errors } = await openPalette(`lang=${language}`);
    const cut = new Set();
    const look = async () => {
      const found = await page.$$eval('.palette-choice', (cells) =>
        cells
          .map((cell) => [cell.getBoundingClientRect(), cell.querySelector('.palette-choice-label')])
          .filter(([box, label]) => {
            const text = label.getBoundingClientRect();
            const words = label.scrollWidth > label.clientWidth || label.scrollHeight > label.clientHeight;
            return words || text.left < box.left || text.right > box.right || text.bottom > box.bottom;
          })
          .map(([, label]) => label.textContent),
      );
      for (const text of found) cut.add(text);
    };
    for (const category of await page.$$eval('[data-category]', (buttons) => buttons.map((b) => b.dataset.category))) {
      await page.click(`[data-category="${category}"]`);
      const options = page.locator('.palette-options [role="radio"]');
      // The Sounds tray: every subcategory at every length.
      if (category === 'sounds') {
        for (const sub of (await options.all()).slice(0, 3)) {
          await sub.click();
          for (const length of (await options.all()).slice(3)) {
            await length.click();
            await look();
          }
        }
      } else await look();
      if (category === 'sounds') await page.screenshot({ path: join(artifacts, `palette-sounds-${language}.png`) });
      await page.keyboard.press('Escape');
    }
    assert.deepEqual([...cut], [], `${language}: labels cut`);
    assert.deepEqual(errors, []);
    await page.close();
  }
});
