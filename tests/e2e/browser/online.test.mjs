// The online parts in a plain browser against the local service the build points at: an issue
// report is sent from the Help menu, and an opened gift shows its note over the canvas.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { builtServicePort, startOnlineService } from '../../service/online_service.mjs';
import { artifacts, serveDist } from './harness.mjs';
import { browserSession } from './session.mjs';

const session = browserSession(serveDist);
let service;
before(async () => {
  // The built page talks to one fixed port: another worktree's run may hold it for a while.
  service = await startOnlineService({ port: builtServicePort(), waitForPort: 600_000 });
});
after(() => service?.close());

async function openPage(query = '') {
  const page = await session.browser.newPage({ viewport: { width: 1280, height: 800 } });
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(`${session.server.url}/${query}`);
  await page.waitForSelector('main.app[data-ready="true"]', { state: 'attached' });
  return { page, errors };
}

test('Help > Report an Issue checks the form, sends it to the service and thanks', async () => {
  const { page, errors } = await openPage();
  await page.getByRole('menuitem', { name: 'Help' }).click();
  await page.getByRole('menuitem', { name: 'Report an Issue' }).click();
  const dialog = page.getByRole('dialog', { name: 'Report an Issue' });
  await dialog.getByRole('button', { name: 'Send' }).click();
  assert.equal(await dialog.getByRole('alert').textContent(), 'Please add a short title.');
  await dialog.getByLabel('Title').fill('Koi swim off the canvas');
  await dialog.getByLabel('What happened?').fill('I painted koi near the edge and they left.');
  await dialog.getByLabel('Email (optional)').fill('painter@example');
  await dialog.getByRole('button', { name: 'Send' }).click();
  assert.equal(await dialog.getByRole('alert').textContent(), "That email address doesn't look right.");
  await dialog.getByLabel('Email (optional)').fill('painter@example.org');
  await page.screenshot({ path: join(artifacts, 'browser-report-dialog.png') });
  await dialog.getByRole('button', { name: 'Send' }).click();
  await dialog.getByText('Thank you. Your report was sent.').waitFor();
  const report = service.reports.at(-1);
  assert.deepEqual(
    { kind: report.kind, title: report.title, email: report.email, website: report.website },
    { kind: 'bug', title: 'Koi swim off the canvas', email: 'painter@example.org', website: '' },
  );
  assert.match(report.system, /^Browser · Mozilla/);
  await page.screenshot({ path: join(artifacts, 'browser-report-sent.png') });
  assert.deepEqual(errors, []);
  await page.close();
});

test('an opened gift shows who gave it, when, and the message, as text', async () => {
  const { page } = await openPage('?test');
  const opened = await page.evaluate(async () => {
    const surface = window.__ovlaSurface.surface;
    const text = JSON.parse(await surface.exportPainting());
    text.gift = { from: 'ana', to: 'bo', sentAt: '2026-03-03T09:05:00.000Z', message: 'For your <b>quiet</b> evenings by the lake.' };
    return (await surface.openWorld(JSON.stringify(text))).opened;
  });
  assert.equal(opened, true);
  const note = page.locator('.gift-note');
  await note.waitFor();
  assert.match(await note.textContent(), /^A gift from ana · March 3, 2026For your <b>quiet<\/b> evenings by the lake\.$/);
  await page.screenshot({ path: join(artifacts, 'browser-gift-note.png') });
  await page.getByRole('menuitem', { name: 'Share' }).click();
  await page.getByRole('menuitem', { name: 'Gift a World…' }).click();
  await page.locator('.notice', { hasText: 'Signing in works in the desktop app.' }).waitFor();
  await page.close();
});
