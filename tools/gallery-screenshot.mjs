// Screenshots the brush gallery in headless Chromium:
//   node tools/gallery-screenshot.mjs [out.png] [query]
// e.g. node tools/gallery-screenshot.mjs build/gallery/first.png "brushes=vine,rain&clock=3000"
import { mkdirSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { launchBrowser, repoRoot } from '../tests/e2e/browser/harness.mjs';
import { openGallery, serveGallery } from './gallery.mjs';

const out = resolve(repoRoot, process.argv[2] ?? 'build/gallery/gallery.png');
const query = process.argv[3] ?? '';

const server = await serveGallery();
const browser = await launchBrowser();
try {
  const page = await openGallery(browser, server.url, query);
  mkdirSync(dirname(out), { recursive: true });
  await page.locator('canvas').screenshot({ path: out });
  console.log(out);
} finally {
  await browser.close();
  await server.close();
}
