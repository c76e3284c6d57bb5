// Screenshots the brush gallery in headless Chromium:
//   node tools/gallery-screenshot.mjs [out.png] [query]
// e.g. node tools/gallery-screenshot.mjs build/gallery/first.png "brushes=vine,rain&clock=3000"
import { mkdirSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { createServer } from 'vite';
import { launchBrowser, repoRoot } from '../tests/e2e/browser/harness.mjs';

const out = resolve(repoRoot, process.argv[2] ?? 'build/gallery/gallery.png');
const query = process.argv[3] ?? '';

const server = await createServer({
  configFile: false,
  root: resolve(repoRoot, 'ui'),
  logLevel: 'error',
  server: { port: 0, host: '127.0.0.1' },
});
await server.listen();
const address = server.httpServer.address();
const browser = await launchBrowser();
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 960 } });
  page.on('pageerror', (error) => console.error(error));
  await page.goto(`http://127.0.0.1:${address.port}/gallery/gallery.html?${query}`);
  await page.waitForFunction(() => window.galleryReady || window.galleryError, null, { timeout: 60_000 });
  const error = await page.evaluate(() => window.galleryError);
  if (error) throw new Error(error);
  mkdirSync(dirname(out), { recursive: true });
  await page.locator('canvas').screenshot({ path: out });
  console.log(out);
} finally {
  await browser.close();
  await server.close();
}
