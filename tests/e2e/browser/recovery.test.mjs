// Crash recovery in a real browser: the browser process is killed and started again on the same
// profile, and the autosaved world is offered and recovered.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { artifacts, launchBrowser, launchOwnBrowser, serveDist, surfaceReady } from './harness.mjs';

let server;
let profile;
before(async () => {
  server = await serveDist();
  profile = mkdtempSync(join(tmpdir(), 'ovla-profile-'));
});
after(async () => {
  await server?.close();
  rmSync(profile, { recursive: true, force: true });
});

/** Opens the page in a tab (the same origin every time). */
async function openTab(page) {
  await page.setViewportSize({ width: 1280, height: 800 });
  await page.goto(`${server.url}/?test`);
  await page.waitForSelector('main.app[data-renderer="webgl"]', { state: 'attached' });
  await surfaceReady(page);
  return page;
}

/** Chromium on the test's profile with the page open. */
async function openPage() {
  const chromium = await launchOwnBrowser(profile);
  return { chromium, page: await openTab(chromium.context.pages()[0] ?? (await chromium.context.newPage())) };
}

async function drag(page, from, to, steps = 24) {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  for (let k = 1; k <= steps; k++) {
    await page.mouse.move(from.x + ((to.x - from.x) * k) / steps, from.y + ((to.y - from.y) * k) / steps);
  }
  await page.mouse.up();
}

const strokeCount = (page) => page.evaluate(() => window.__ovlaSurface.strokes().length);

/** The page's clock, as its checkpoints are stamped. */
const pageNow = (page) => page.evaluate(() => Date.now());

/** Waits until autosave has stored a checkpoint of a world with a stroke, written at `since` or later. */
const checkpointSince = (page, since) =>
  page.waitForFunction(
    (since) =>
      new Promise((resolve) => {
        const opening = indexedDB.open('ovla-recovery');
        opening.onerror = () => resolve(false);
        opening.onsuccess = () => {
          const db = opening.result;
          if (!db.objectStoreNames.contains('checkpoints')) return resolve(false);
          const all = db.transaction('checkpoints').objectStore('checkpoints').getAll();
          all.onerror = () => resolve(false);
          all.onsuccess = () => resolve(all.result.some((c) => c?.savedAt >= since && c.text?.includes('"vine"')));
        };
      }),
    since,
    { polling: 200 },
  );

test('a stroke painted two seconds before the browser is killed is offered and recovered after a relaunch', async () => {
  const first = await openPage();
  await first.page.evaluate(() => window.__ovlaSurface.surface.setMaterial('vine'));
  const painted = await pageNow(first.page);
  await drag(first.page, { x: 300, y: 300 }, { x: 760, y: 420 });
  assert.equal(await strokeCount(first.page), 1);
  await first.page.waitForTimeout(2000);
  await checkpointSince(first.page, painted);
  await first.chromium.kill();

  const second = await openPage();
  const dialog = second.page.getByRole('alertdialog', { name: 'Recover your world?' });
  await dialog.waitFor();
  assert.match(await dialog.textContent(), /Unsaved world · /);
  await second.page.screenshot({ path: join(artifacts, 'recovery-dialog.png') });
  assert.equal(await strokeCount(second.page), 0);
  const recovered = await pageNow(second.page);
  await dialog.getByRole('button', { name: 'Recover world' }).click();
  await dialog.waitFor({ state: 'detached' });
  assert.equal(await strokeCount(second.page), 1);
  await second.page.getByText('World recovered. Save it to keep your changes.').waitFor();
  // The recovered world is still unsaved: it is checkpointed again at once, so a second crash keeps it.
  await second.page.waitForTimeout(2000);
  await checkpointSince(second.page, recovered);
  await second.chromium.kill();

  const third = await openPage();
  await third.page.getByRole('alertdialog', { name: 'Recover your world?' }).getByRole('button', { name: 'Discard world' }).click();
  assert.equal(await strokeCount(third.page), 0);
  assert.equal(await third.page.locator('.autosave-alert').count(), 0);
  await third.chromium.browser.close();
  await third.chromium.kill().catch(() => undefined);
});

test('a second tab writes nothing and says so until the first one closes', async () => {
  const browser = await launchBrowser();
  const context = await browser.newContext();
  const first = await openTab(await context.newPage());
  const second = await openTab(await context.newPage());
  const alert = second.locator('.autosave-alert');
  await alert.waitFor();
  assert.equal(await alert.textContent(), "Autosave couldn't save your changes. Use Save to keep your world safe.");
  assert.equal(await first.locator('.autosave-alert').count(), 0);
  await first.close();
  await alert.waitFor({ state: 'detached' });
  await browser.close();
});
