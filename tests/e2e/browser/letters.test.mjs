import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import { artifacts, serveDist, surfaceReady } from './harness.mjs';
import { browserSession } from './session.mjs';

const session = browserSession(serveDist);
/** Where the letter is written, and the part of the canvas the pictures look at. */
const box = { x: 540, y: 260, width: 200, height: 240 };
const clip = { x: box.x - 60, y: box.y - 60, width: box.width + 120, height: box.height + 120 };

async function openSurface(reducedMotion = 'no-preference') {
  const page = await session.browser.newPage({ viewport: { width: 1280, height: 800 }, reducedMotion });
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(`${session.server.url}/?test`);
  await page.waitForSelector('main.app[data-renderer="webgl"]', { state: 'attached' });
  await surfaceReady(page);
  await page.evaluate(() => window.__ovlaSurface.surface.setMaterial('text-h'));
  return { page, errors };
}

async function drag(page, from, to, steps = 16) {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  for (let k = 1; k <= steps; k++) await page.mouse.move(from.x + ((to.x - from.x) * k) / steps, from.y + ((to.y - from.y) * k) / steps);
  await page.mouse.up();
}

/** An H: two stems and the bar between them, as a hand writes it. */
async function writeH(page) {
  const { x, y, width, height } = box;
  await drag(page, { x, y }, { x: x + 6, y: y + height });
  await drag(page, { x: x + width, y }, { x: x + width - 4, y: y + height });
  await drag(page, { x: x + 2, y: y + height / 2 }, { x: x + width - 2, y: y + height / 2 + 6 });
}

/** The letter's seeds and its first stroke's reading, once read. */
const readingOf = (page) =>
  page.evaluate(() => {
    const { surface } = window.__ovlaSurface;
    const strokes = surface.engine.strokes;
    const reading = strokes.length > 0 ? surface.inscriptions.readingOf(strokes[0]) : undefined;
    return {
      seeds: strokes.map((s) => s.seed),
      reading: reading && { letter: reading.letter, settles: reading.settles, count: reading.count },
      now: performance.now(),
    };
  });

/** Waits until the page clock passes the letter's settling by `after` ms. */
async function waitPastSettling(page, after) {
  await page.waitForFunction((after) => {
    const { surface } = window.__ovlaSurface;
    const reading = surface.inscriptions.readingOf(surface.engine.strokes[0]);
    return reading && performance.now() > reading.settles + after;
  }, after);
}

/** Share of the pictured pixels that differ from the same pixels of another picture, in the page. */
async function difference(page, a, b) {
  return page.evaluate(
    async ([a, b]) => {
      const pixels = async (base64) => {
        const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${base64}`)).blob());
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const context = canvas.getContext('2d');
        context.drawImage(bitmap, 0, 0);
        return context.getImageData(0, 0, bitmap.width, bitmap.height).data;
      };
      const [p, q] = [await pixels(a), await pixels(b)];
      let differ = 0;
      for (let i = 0; i < p.length; i += 4)
        if (Math.abs(p[i] - q[i]) + Math.abs(p[i + 1] - q[i + 1]) + Math.abs(p[i + 2] - q[i + 2]) > 60) differ++;
      return differ / (p.length / 4);
    },
    [a.toString('base64'), b.toString('base64')],
  );
}

/** The pictures side by side in one strip, saved as an artifact. */
async function saveStrip(name, pictures) {
  const page = await session.browser.newPage({ viewport: { width: pictures.length * clip.width, height: clip.height } });
  const images = pictures.map((png) => `<img src="data:image/png;base64,${png.toString('base64')}">`).join('');
  await page.setContent(`<body style="margin:0;display:flex;background:#000">${images}</body>`);
  // The pictures decoded and a frame drawn with them before the page is captured.
  await page.evaluate(async () => {
    await Promise.all([...document.images].map((image) => image.decode()));
    await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  });
  await page.screenshot({ path: join(artifacts, name) });
  await page.close();
}

test('a letter written with the mouse becomes its lettering', async () => {
  const { page, errors } = await openSurface();
  await writeH(page);
  const written = await readingOf(page);
  assert.equal(written.seeds.length, 3);
  assert.equal(new Set(written.seeds).size, 1, 'the strokes of one letter share one seed');
  const before = await page.screenshot({ clip });
  await page.waitForFunction(() => {
    const { surface } = window.__ovlaSurface;
    return surface.inscriptions.readingOf(surface.engine.strokes[0]) !== undefined;
  });
  const { reading } = await readingOf(page);
  assert.deepEqual({ letter: reading.letter, count: reading.count }, { letter: 'H', count: 3 });
  await waitPastSettling(page, 350);
  const during = await page.screenshot({ clip });
  await waitPastSettling(page, 2500);
  const after = await page.screenshot({ clip });
  await saveStrip('letters-h-before-during-after.png', [before, during, after]);
  // The hand's H gives way to the styled one: the picture changes while it writes in and after.
  assert.ok((await difference(page, before, during)) > 0.01, 'the letter changes as it writes in');
  assert.ok((await difference(page, before, after)) > 0.01, 'the lettering replaces the handwriting');
  assert.deepEqual(errors, []);
  await page.close();
});

test('under reduced motion the letter shows its lettering at once and stands still', async () => {
  const { page, errors } = await openSurface('reduce');
  await writeH(page);
  await page.waitForFunction(() => {
    const { surface } = window.__ovlaSurface;
    return surface.inscriptions.readingOf(surface.engine.strokes[0]) !== undefined;
  });
  // The tip fades a second after the last point, and the hand has given way to the glyph; then
  // nothing in the picture moves.
  const shown = () => {
    const { surface } = window.__ovlaSurface;
    const [hand, glyph] = surface['tree'].views.get(surface.engine.strokes[0].id).container.children;
    return { hand: hand.visible, glyph: glyph.visible };
  };
  await page.waitForTimeout(1200);
  await page.waitForFunction(`!(${shown})().hand`);
  const first = await page.screenshot({ clip });
  await page.waitForTimeout(700);
  const second = await page.screenshot({ clip });
  await saveStrip('letters-h-reduced-motion.png', [first, second]);
  assert.ok((await difference(page, first, second)) < 0.002, 'the lettering stands still');
  assert.deepEqual(await page.evaluate(shown), { hand: false, glyph: true });
  assert.deepEqual(errors, []);
  await page.close();
});
