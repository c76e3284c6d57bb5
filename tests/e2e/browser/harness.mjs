// Serves the built page on loopback and drives Debian's Chromium headless with software
// WebGL 2 (SwiftShader) through playwright-core.
import { spawn } from 'node:child_process';
import { createReadStream, existsSync, mkdirSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize, resolve } from 'node:path';
import { chromium } from 'playwright-core';
import { waitCeiling } from '../waits.mjs';

export { until, waitCeiling } from '../waits.mjs';

export const repoRoot = resolve(import.meta.dirname, '../../..');
export const dist = join(repoRoot, 'dist');
export const artifacts = join(repoRoot, 'build/test-artifacts');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.ico': 'image/vnd.microsoft.icon',
  '.ttf': 'font/ttf',
  '.txt': 'text/plain; charset=utf-8',
  '.json': 'application/json',
};

/** A static server of a built page (dist/) that answers unknown paths with the page, as the shell does. */
export function serveDist(root = dist) {
  const base = resolve(root);
  return new Promise((resolveServer) => {
    const server = createServer((req, res) => {
      const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
      let file = join(base, path);
      if (!file.startsWith(base) || !existsSync(file) || statSync(file).isDirectory()) file = join(base, 'index.html');
      res.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream' });
      createReadStream(file).pipe(res);
    });
    server.listen(0, '127.0.0.1', () => {
      resolveServer({ url: `http://127.0.0.1:${server.address().port}`, close: () => server.close() });
    });
  });
}

const chromiumPath = process.env.CHROMIUM_PATH ?? '/usr/bin/chromium';
const chromiumArgs = [
  '--no-sandbox',
  '--use-angle=swiftshader',
  '--enable-unsafe-swiftshader',
  '--ignore-gpu-blocklist',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

/** Gives every page of `context` the ceiling as playwright's default time limit. */
function withCeilings(context) {
  context.setDefaultTimeout(waitCeiling);
  context.setDefaultNavigationTimeout(waitCeiling);
  return context;
}

export async function launchBrowser() {
  mkdirSync(artifacts, { recursive: true });
  const browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args: chromiumArgs, timeout: waitCeiling });
  // `newPage` makes its context through `newContext`, so both get the ceiling.
  const newContext = browser.newContext.bind(browser);
  browser.newContext = async (options) => withCeilings(await newContext(options));
  return browser;
}

/**
 * Chromium started by the test itself on a profile folder that outlives it, so the test can kill
 * its process (`kill`, SIGKILL to its process group) and start it again on the same profile.
 */
export async function launchOwnBrowser(profile) {
  mkdirSync(artifacts, { recursive: true });
  const child = spawn(
    chromiumPath,
    ['--headless', ...chromiumArgs, `--user-data-dir=${profile}`, '--remote-debugging-port=0', 'about:blank'],
    {
      detached: true,
      stdio: ['ignore', 'ignore', 'pipe'],
    },
  );
  const exited = new Promise((resolveExit) => child.once('exit', resolveExit));
  const endpoint = await new Promise((resolveEndpoint, reject) => {
    let err = '';
    child.stderr.on('data', (chunk) => {
      err += chunk;
      const found = /DevTools listening on (ws:\/\/\S+)/.exec(err);
      if (found) resolveEndpoint(found[1]);
    });
    child.once('exit', (code) => reject(new Error(`Chromium exited with ${code}: ${err}`)));
  });
  const browser = await chromium.connectOverCDP(endpoint, { timeout: waitCeiling });
  return {
    browser,
    context: withCeilings(browser.contexts()[0]),
    async kill() {
      process.kill(-child.pid, 'SIGKILL');
      await exited;
    },
  };
}

/**
 * Waits for a page opened with `?test` to expose its surface and to have every brush family in
 * (they load after the first frame; strokes painted before wait for theirs). `olderBuild`: a
 * bench's earlier build may not mark the brushes' arrival; then a short wait is enough.
 */
export async function surfaceReady(page, { olderBuild = false } = {}) {
  await page.waitForFunction(() => window.__ovlaSurface !== undefined, null, { timeout: waitCeiling });
  const loaded = page.waitForFunction(() => performance.getEntriesByName('ovla-brushes-loaded').length > 0, null, {
    timeout: olderBuild ? 5000 : waitCeiling,
  });
  await (olderBuild ? loaded.catch(() => {}) : loaded);
}

/** Chooses lapis through the minerals tray and paints one short stroke with the mouse. */
export async function paintStroke(page) {
  await page.click('[data-category="minerals"]');
  await page.keyboard.type('lapis');
  await page.keyboard.press('Enter');
  await page.mouse.move(400, 400);
  await page.mouse.down();
  for (let k = 1; k <= 12; k += 1) await page.mouse.move(400 + 15 * k, 400 + 3 * k);
  await page.mouse.up();
  await page.waitForFunction(() => window.__ovlaSurface.strokes().length > 0);
}
