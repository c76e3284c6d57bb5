// Painting together in plain browsers against the local service the build points at: two
// painters in two browser contexts paint a mixed sequence into one world and end with the same
// document; a third joins late and replays to it; a peer's own clear or a message for another
// world changes nothing.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { builtServicePort, startOnlineService } from '../../service/online_service.mjs';
import { scriptedPainter } from '../../service/script_client.mjs';
import { artifacts, serveDist, waitCeiling } from './harness.mjs';
import { drag } from './pointer.mjs';
import { browserSession } from './session.mjs';

const session = browserSession(serveDist);
let service;
before(async () => {
  // The built page talks to one fixed port: another worktree's run may hold it for a while.
  service = await startOnlineService({ port: builtServicePort(), waitForPort: 600_000 });
});
after(() => service?.close());

/** A painter's page in a browser context of its own, signed in as `user`. */
async function painterPage(user) {
  const context = await session.browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  // Three pages draw in software at once: on a loaded machine each step may take a while.
  page.setDefaultTimeout(90_000);
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(`${session.server.url}/?test`);
  await page.waitForSelector('main.app[data-ready="true"]', { state: 'attached' });
  await page.evaluate((token) => window.__ovlaOnline.signIn(token), service.tokenFor(user));
  await page.waitForFunction((name) => window.__ovlaOnline.together()?.user === name, user);
  return { page, context, errors };
}

const documentOf = (page) => page.evaluate(() => JSON.stringify(window.__ovlaSurface.surface.engine.export()));
const together = (page, read) => page.evaluate(read);
/** Waits until nothing is on its way: no outbox, held or incoming stroke. */
const settled = (page) =>
  page.waitForFunction(() => {
    const { engine } = window.__ovlaSurface.surface;
    return window.__ovlaOnline.together().outbox.length === 0 && engine.held.length === 0 && engine.incoming.size === 0;
  });
const strokeCount = (page, n) => page.waitForFunction((count) => window.__ovlaSurface.surface.engine.strokes.length === count, n);

async function paint(page, material, from, to) {
  await page.evaluate((m) => window.__ovlaSurface.surface.setMaterial(m), material);
  await drag(page, from, to);
}

async function menu(page, ...path) {
  for (const name of path) await page.getByRole('menuitem', { name }).click();
}

async function invite(host, ids) {
  await menu(host.page, 'Share', 'Paint Together', 'Invite Others…');
  const dialog = host.page.getByRole('dialog', { name: 'Invite Others' });
  await dialog.getByLabel('User IDs').fill(ids);
  await dialog.getByRole('button', { name: 'Invite' }).click();
  return dialog;
}

async function joinWorld(guest) {
  const prompt = guest.page.getByRole('alertdialog', { name: 'Paint together?' });
  await prompt.getByRole('button', { name: 'Join' }).click();
  await guest.page
    .getByRole('complementary', { name: 'Painting together' })
    .getByRole('heading', { name: 'Painting together', exact: true })
    .waitFor();
}

test('two painters paint one world, a late third replays it, and forged clears change nothing', async () => {
  const ana = await painterPage('ana');
  const bo = await painterPage('bo');
  await paint(ana.page, 'vine', { x: 300, y: 300 }, { x: 700, y: 360 });

  const dialog = await invite(ana, 'bo');
  await dialog.getByText('Invited', { exact: true }).waitFor();
  await ana.page.screenshot({ path: join(artifacts, 'browser-together-invite.png') });
  await dialog.getByRole('button', { name: 'Close' }).click();
  await joinWorld(bo);
  await strokeCount(bo.page, 1);

  // A mixed sequence: strokes from both, an undo and redo, a painted finish, a mood, a clear vote.
  await paint(bo.page, 'flowers', { x: 400, y: 500 }, { x: 800, y: 520 });
  await paint(ana.page, 'rain', { x: 200, y: 200 }, { x: 500, y: 240 });
  await strokeCount(ana.page, 3);
  await strokeCount(bo.page, 3);
  await ana.page.keyboard.press('Control+z');
  await strokeCount(bo.page, 2);
  await ana.page.keyboard.press('Control+Shift+z');
  await strokeCount(bo.page, 3);
  await bo.page.evaluate(() => window.__ovlaSurface.surface.setFinish('gold'));
  await drag(bo.page, { x: 300, y: 330 }, { x: 700, y: 340 });
  await ana.page.evaluate(() => window.__ovlaSurface.surface.setMood('dusk'));
  await bo.page.waitForFunction(() => window.__ovlaSurface.surface.engine.mood === 'dusk');
  await ana.page.waitForFunction(() => {
    const { engine } = window.__ovlaSurface.surface;
    return engine.strokes.some((s) => s.surface?.material) || Object.keys(engine.surfaces).length > 0;
  });
  await Promise.all([settled(ana.page), settled(bo.page)]);
  assert.equal(await documentOf(bo.page), await documentOf(ana.page));

  await menu(bo.page, 'Edit', 'Clear');
  const ask = ana.page.getByRole('alertdialog', { name: 'Clear the world?' });
  await ask.getByRole('button', { name: 'Agree' }).click();
  await ana.page.locator('.notice', { hasText: 'The world was cleared' }).waitFor();
  await Promise.all([strokeCount(ana.page, 0), strokeCount(bo.page, 0)]);
  await bo.page.keyboard.press('Control+z');
  await Promise.all([strokeCount(ana.page, 3), strokeCount(bo.page, 3)]);
  await paint(bo.page, 'vine', { x: 250, y: 600 }, { x: 600, y: 620 });
  await Promise.all([strokeCount(ana.page, 4), strokeCount(bo.page, 4)]);
  await Promise.all([settled(ana.page), settled(bo.page)]);
  const shared = await documentOf(ana.page);
  assert.equal(await documentOf(bo.page), shared);
  await ana.page.screenshot({ path: join(artifacts, 'browser-together-host.png') });

  // A peer's own clear is refused by the service; a message naming another world is ignored.
  // The page's side is slow on a loaded machine: the scripted peer waits as long as the pages do.
  const slow = { timeout: waitCeiling };
  const rogue = await scriptedPainter(service, 'rogue');
  await invite(ana, 'rogue');
  await ana.page.keyboard.press('Escape');
  rogue.send({ type: 'session.accept', session: (await rogue.next('session.invited', { past: true, ...slow })).session });
  await rogue.next('session.replay-end', { past: true, ...slow });
  rogue.send({ type: 'paint', event: { kind: 'clear' } });
  assert.equal((await rogue.next('error', slow)).error, 'Only everyone together can clear the world.');
  await bo.page.evaluate(() =>
    window.__ovlaOnline.together().handle({ type: 'paint', session: 'another-world', author: 'rogue', seq: 99, event: { kind: 'undo' } }),
  );
  await bo.page.evaluate(() => window.__ovlaOnline.together().handle({ type: 'session.removed', session: 'another-world' }));
  rogue.close();
  await ana.page.locator('.notice', { hasText: 'rogue left' }).waitFor();
  assert.equal(await documentOf(ana.page), shared);
  assert.equal(await documentOf(bo.page), shared);
  assert.equal(await together(bo.page, () => window.__ovlaOnline.together().phase), 'joined');

  // A late third painter replays the world's past to the same document.
  const cy = await painterPage('cy');
  await invite(ana, 'cy');
  await ana.page.keyboard.press('Escape');
  await joinWorld(cy);
  await cy.page.waitForFunction(() => window.__ovlaOnline.together().phase === 'joined');
  assert.equal(await documentOf(cy.page), shared);
  const rows = cy.page.getByRole('complementary', { name: 'Painting together' }).getByRole('listitem');
  assert.deepEqual(await rows.allTextContents(), ['ana · host', 'bo', 'cy (you)']);
  await cy.page.screenshot({ path: join(artifacts, 'browser-together-guest.png') });

  // While shared, worlds cannot be opened or started; leaving keeps the world as one's own.
  await cy.page.getByRole('menuitem', { name: 'File' }).click();
  assert.equal(await cy.page.getByRole('menuitem', { name: 'New World' }).isDisabled(), true);
  await cy.page.keyboard.press('Escape');
  await cy.page.getByRole('button', { name: 'Leave world' }).click();
  await ana.page.locator('.notice', { hasText: 'cy left' }).waitFor();
  assert.equal(await together(cy.page, () => window.__ovlaOnline.together().phase), 'alone');
  assert.equal(await documentOf(cy.page), shared);

  for (const p of [ana, bo, cy]) {
    assert.deepEqual(p.errors, []);
    await p.context.close();
  }
});
