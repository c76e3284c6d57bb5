import assert from 'node:assert/strict';
import { test } from 'node:test';
import { serveDist, surfaceReady } from './harness.mjs';
import { drag, nextFrames } from './pointer.mjs';
import { browserSession } from './session.mjs';

const session = browserSession(serveDist);
const wait = (ms) => new Promise((done) => setTimeout(done, ms));

/** How far the grass and the campfire lean toward +x: the mean x of where their vertices stand. */
const leaning = (page) =>
  page.evaluate(() => {
    const { surface } = window.__ovlaSurface;
    const materialOf = new Map(surface.engine.strokes.map((stroke) => [stroke.id, stroke.material]));
    const meshes = (node) => [...(node.laid ? [node] : []), ...(node.children ?? []).flatMap(meshes)];
    const standingXs = (mesh) => Array.from(mesh.standing()).filter((_, k) => k % 2 === 0);
    const mean = (values) => values.reduce((sum, v) => sum + v, 0) / Math.max(1, values.length);
    const lean = { grass: [], campfire: [] };
    for (const [id, view] of surface['tree'].views.entries()) {
      const material = materialOf.get(id);
      if (material === 'grass' || material === 'campfire') lean[material].push(...meshes(view.container).flatMap(standingXs));
    }
    return { grass: mean(lean.grass), campfire: mean(lean.campfire) };
  });

test('a gust bends plants and fires to its side, and its picture fades about two seconds after the pen lifts', async () => {
  const page = await session.browser.newPage({ viewport: { width: 1280, height: 800 } });
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(`${session.server.url}/?test`);
  await page.waitForSelector('main.app[data-renderer="webgl"]', { state: 'attached' });
  await surfaceReady(page);
  const paint = async (material, from, to) => {
    await page.evaluate((id) => window.__ovlaSurface.surface.setMaterial(id), material);
    await drag(page, from, to);
  };
  await paint('grass', { x: 300, y: 420 }, { x: 560, y: 420 });
  await paint('campfire', { x: 640, y: 420 }, { x: 900, y: 420 });
  await wait(1500);
  const calm = await leaning(page);

  await paint('gust', { x: 220, y: 400 }, { x: 980, y: 400 });
  const lifted = Date.now();
  const gust = () =>
    page.evaluate(() => {
      const { surface } = window.__ovlaSurface;
      const stroke = surface.engine.strokes.find((s) => s.material === 'gust');
      const { container } = surface['tree'].views.get(stroke.id);
      return { alpha: container.alpha, visible: container.visible };
    });
  await nextFrames(page, 2);
  assert.equal((await gust()).visible, true);
  // Flames ease toward the wind: on a slow machine a few frames give only part of the lean.
  let blown = await leaning(page);
  for (let frames = 0; frames < 120 && !(blown.grass > calm.grass + 0.1 && blown.campfire > calm.campfire + 0.1); frames += 5) {
    await nextFrames(page, 5);
    blown = await leaning(page);
  }
  assert.ok(blown.grass > calm.grass + 0.1, `grass turned ${calm.grass} → ${blown.grass}`);
  assert.ok(blown.campfire > calm.campfire + 0.1, `flames leaned ${calm.campfire} → ${blown.campfire}`);

  await wait(Math.max(0, 2300 - (Date.now() - lifted)));
  await nextFrames(page, 3);
  assert.deepEqual(await gust(), { alpha: 0, visible: false });
  // The wind still blows where the gust was drawn.
  const after = await leaning(page);
  assert.ok(after.grass > calm.grass + 0.1, `grass after the gust faded ${after.grass}`);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a gale, a whirlwind and a twister show while drawn and fade about two seconds after the pen lifts', async () => {
  const page = await session.browser.newPage({ viewport: { width: 1280, height: 800 } });
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(`${session.server.url}/?test`);
  await page.waitForSelector('main.app[data-renderer="webgl"]', { state: 'attached' });
  await surfaceReady(page);
  const winds = ['gale', 'whirlwind', 'twister'];
  const shown = () =>
    page.evaluate(
      (materials) =>
        materials.map((material) => {
          const { surface } = window.__ovlaSurface;
          const stroke = surface.engine.strokes.find((s) => s.material === material);
          const view = stroke && surface['tree'].views.get(stroke.id);
          return view ? { alpha: view.container.alpha, visible: view.container.visible } : null;
        }),
      winds,
    );
  let lifted = 0;
  for (const [i, material] of winds.entries()) {
    await page.evaluate((id) => window.__ovlaSurface.surface.setMaterial(id), material);
    await drag(page, { x: 200, y: 200 + 150 * i }, { x: 900, y: 230 + 150 * i });
    lifted = Date.now();
    await nextFrames(page, 1);
    const picture = (await shown())[i];
    assert.ok(
      picture.visible && picture.alpha > 0,
      `${material} shown after the pen lifts: ${JSON.stringify(picture)} after ${Date.now() - lifted} ms`,
    );
  }
  await wait(Math.max(0, 2300 - (Date.now() - lifted)));
  await nextFrames(page, 3);
  assert.deepEqual(
    await shown(),
    winds.map(() => ({ alpha: 0, visible: false })),
  );
  assert.deepEqual(errors, []);
  await page.close();
});
