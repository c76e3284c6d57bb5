// The brush gallery served by Vite from ui/, and a page of it opened in a browser.
import { resolve } from 'node:path';
import { createServer } from 'vite';

export const uiRoot = resolve(import.meta.dirname, '../ui');
/** Its own dependency cache in this checkout's build folder: checkouts sharing one node_modules never rewrite each other's. */
const cacheDir = resolve(import.meta.dirname, '../build/vite-gallery');

/** Serves ui/ on loopback for the gallery page; close it when done. */
export async function serveGallery() {
  const server = await createServer({
    configFile: false,
    root: uiRoot,
    cacheDir,
    logLevel: 'error',
    server: { port: 0, host: '127.0.0.1' },
  });
  await server.listen();
  const { port } = server.httpServer.address();
  return { url: `http://127.0.0.1:${port}/gallery/gallery.html`, close: () => server.close() };
}

/** Opens the gallery with a query and waits until it has drawn; fails with the page's error. */
export async function openGallery(browser, url, query = '') {
  const page = await browser.newPage({ viewport: { width: 1280, height: 960 } });
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(`${url}?${query}`);
  await page.waitForFunction(() => window.galleryReady || window.galleryError, null, { timeout: 60_000 });
  const error = await page.evaluate(() => window.galleryError);
  if (error || errors.length > 0) throw new Error(error ?? errors.join('\n'));
  return page;
}
