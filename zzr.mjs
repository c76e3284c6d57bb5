import { launchBrowser, serveDist } from './tests/e2e/browser/harness.mjs';
const server = await serveDist(); const browser = await launchBrowser();
const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
await page.goto(`${server.url}/?test`);
await page.waitForSelector('main.app[data-renderer="webgl"]', { state: 'attached', timeout: 20000 });
await page.waitForFunction(() => window.__ovlaSurface !== undefined);
const only = process.argv[2];
const r = await page.evaluate(async (only) => {
  const { surface } = window.__ovlaSurface; const { engine, app } = surface; app.ticker.stop();
  for (let i = 0; i < 50; i++) {
    const x = 60 + (i % 10) * 115, y = 80 + Math.floor(i / 10) * 130;
    const material = only || `text-${String.fromCharCode(97 + (i % 26))}`;
    const startedAt = performance.now() - 60000;
    const legs = [[[x, y], [x, y + 90]], [[x + 60, y], [x + 60, y + 90]], [[x, y + 45], [x + 60, y + 45]]];
    legs.forEach(([[x0, y0], [x1, y1]], k) => { engine.begin(material, x0, y0, 0.5, startedAt + 500 * k, 5000 + i); for (let s = 1; s <= 15; s++) engine.append(x0 + ((x1 - x0) * s) / 15, y0 + ((y1 - y0) * s) / 15, 0.5, startedAt + 500 * k + 16 * s); engine.end(); });
  }
  for (let i = 0; i < 60; i++) surface.frameStep();
  const gl = app.renderer.gl; const pixel = new Uint8Array(4);
  const render = () => { const s = performance.now(); for (let k = 0; k < 3; k++) { app.renderer.render(app.stage); gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel); } return (performance.now() - s) / 3; };
  const views = [...surface.views.entries()].map(([, v]) => v).filter((v) => v.container.label === 'letter');
  let sprites = 0, light = 0; for (const v of views) { sprites += v.container.children[3].children.filter((c) => c.visible).length; light += v.container.children[4].children.filter((c) => c.visible).length; }
  const all = render();
  for (const v of views) { v.container.children[3].visible = false; v.container.children[4].visible = false; }
  const noSprites = render();
  for (const v of views) { v.container.children[4].visible = true; }
  const lightOnly = render();
  for (const v of views) { v.container.children[4].visible = false; v.container.children[3].visible = true; }
  const normalOnly = render();
  return { views: views.length, sprites, light, all, noSprites, lightOnly, normalOnly };
}, only);
console.log(only || 'all', JSON.stringify(r));
await browser.close(); server.close();
