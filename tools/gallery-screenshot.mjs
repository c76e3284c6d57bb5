// Screenshots the brush gallery (or another development page of ui/gallery) in headless Chromium:
//   node tools/gallery-screenshot.mjs [out.png] [query] [page]
// e.g. node tools/gallery-screenshot.mjs build/gallery/first.png "brushes=vine,rain&clock=3000"
//      node tools/gallery-screenshot.mjs build/gallery/letters.png "brushes=text-a" letters
import { mkdirSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { launchBrowser, repoRoot } from '../tests/e2e/browser/harness.mjs';
import { openGallery, serveGallery } from './gallery.mjs';

const out = resolve(repoRoot, process.argv[2] ?? 'build/gallery/gallery.png');
const query = process.argv[3] ?? '';
const pageName = process.argv[4] ?? 'gallery';

const server = await serveGallery();
const browser = await launchBrowser();
try {
  const page = await openGallery(browser, server.url.replace('gallery.html', `${pageName}.html`), query);
  mkdirSync(dirname(out), { recursive: true });
  await page.locator('canvas').screenshot({ path: out });
  console.log(out);
} finally {
  await browser.close();
  await server.close();
}
