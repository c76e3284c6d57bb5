// Sound in the built page: the first press on the canvas starts it, sound strokes play, and the
// stored loudness and the Settings slider govern it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { serveDist, surfaceReady } from './harness.mjs';
import { browserSession } from './session.mjs';

const session = browserSession(serveDist);

async function openSurface(storage = {}) {
  const page = await session.browser.newPage({ viewport: { width: 1280, height: 800 } });
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.addInitScript((values) => {
    for (const [key, value] of Object.entries(values)) localStorage.setItem(key, value);
  }, storage);
  await page.goto(`${session.server.url}/?test`);
  await page.waitForSelector('main.app[data-renderer="webgl"]', { state: 'attached' });
  await surfaceReady(page);
  return { page, errors };
}

async function paint(page, material, from, to) {
  await page.evaluate((id) => window.__ovlaSurface.surface.setMaterial(id), material);
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  for (let k = 1; k <= 24; k++) await page.mouse.move(from.x + ((to.x - from.x) * k) / 24, from.y + ((to.y - from.y) * k) / 24);
  await page.mouse.up();
}

/** What the sound engine is doing: its audio context's state, if any, and the sound strokes playing. */
const soundState = (page) =>
  page.evaluate(() => {
    const sound = window.__ovlaSurface.surface.sound;
    return { context: sound.context?.state ?? null, playing: sound.playing, volume: sound.volume };
  });

test('the first stroke starts the sound, and a sound stroke plays until the loudness is 0', async () => {
  const { page, errors } = await openSurface();
  assert.deepEqual(await soundState(page), { context: null, playing: 0, volume: 50 });
  await paint(page, 'sound-glass', { x: 300, y: 500 }, { x: 700, y: 300 });
  await page.waitForFunction(() => window.__ovlaSurface.surface.sound.playing === 1);
  assert.equal((await soundState(page)).context, 'running');
  await page.evaluate(() => window.__ovlaSurface.surface.setVolume(0, true));
  assert.equal((await soundState(page)).playing, 0);
  await page.waitForFunction(() => window.__ovlaSurface.surface.sound.context.state === 'suspended');
  await page.evaluate(() => window.__ovlaSurface.surface.setVolume(60, true));
  await page.waitForFunction(() => window.__ovlaSurface.surface.sound.playing === 1);
  assert.deepEqual(errors, []);
  await page.close();
});

test('muted in storage, painting never starts the sound; the Settings slider starts it at once', async () => {
  const { page, errors } = await openSurface({ 'ovla.sound.volume': '80', 'ovla.sound': 'off' });
  await paint(page, 'vine', { x: 300, y: 400 }, { x: 800, y: 420 });
  await paint(page, 'sound-tone', { x: 300, y: 500 }, { x: 600, y: 300 });
  assert.deepEqual(await soundState(page), { context: null, playing: 0, volume: 0 });
  await page.getByRole('menuitem', { name: 'Edit' }).click();
  await page.getByRole('menuitem', { name: 'Settings…' }).click();
  await page.getByRole('slider', { name: 'Loudness' }).fill('30');
  await page.waitForFunction(() => window.__ovlaSurface.surface.sound.playing === 1);
  assert.deepEqual(await soundState(page), { context: 'running', playing: 1, volume: 30 });
  assert.deepEqual(await page.evaluate(() => [localStorage.getItem('ovla.sound.volume'), localStorage.getItem('ovla.sound')]), [
    '30',
    'on',
  ]);
  assert.deepEqual(errors, []);
  await page.close();
});
