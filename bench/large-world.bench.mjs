// Opening a world of 10,000 strokes in headless Chromium (software WebGL): the frame gaps while it
// opens, against the goal of none over a quarter second, in a fresh page and in a warmed one; and
// beside them what the renderer alone takes to draw 10,000 visible strokes, which is why the
// world shows only a few of them (`tests/e2e/browser/worlds.mjs`). Not a test: it prints.
import { launchBrowser, serveDist, surfaceReady } from '../tests/e2e/browser/harness.mjs';
import { gapFigures, largeWorldText, openAndWatch, strokeWorldText, warmWorldText } from '../tests/e2e/browser/worlds.mjs';

const goal = 250;

async function freshPage(browser, url) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.goto(`${url}/?test`);
  await page.waitForSelector('main.app[data-ready="true"]', { state: 'attached', timeout: 20000 });
  await surfaceReady(page, { olderBuild: true });
  return page;
}

function line(name, figures) {
  const gaps = gapFigures(figures.gaps);
  return (
    `${name.padEnd(34)} opened ${figures.opened.toFixed(0).padStart(5)} ms, views in ${figures.allMade.toFixed(0).padStart(6)} ms over ${String(figures.framesWhileMaking).padStart(4)} frames; ` +
    `gaps median ${gaps.median.toFixed(0).padStart(4)}, 95th ${gaps.p95.toFixed(0).padStart(5)}, max ${gaps.max.toFixed(0).padStart(5)} ms = ${(gaps.max / goal).toFixed(2)} x the goal`
  );
}

const server = await serveDist();
const browser = await launchBrowser();
try {
  const world = largeWorldText();
  console.log(`world of 10,000 strokes, ${(world.length / 1e6).toFixed(1)} MB; goal: no frame gap over ${goal} ms`);
  let page = await freshPage(browser, server.url);
  console.log(line('fresh page', await openAndWatch(page, world, 10_000)));
  await page.close();
  page = await freshPage(browser, server.url);
  await openAndWatch(page, warmWorldText(), 23);
  console.log(line('page that has drawn each brush', await openAndWatch(page, world, 10_000)));
  console.log(line('the same world again (replacing it)', await openAndWatch(page, world, 10_000)));
  await page.close();

  // The renderer's floor: 10,000 visible strokes of the plainest view (a 12-point line of a brush
  // whose family has no view yet), drawn with nothing changing, waiting for the GPU each time.
  page = await freshPage(browser, server.url);
  await openAndWatch(
    page,
    strokeWorldText(10_000, () => 'koi'),
    10_000,
  );
  const floor = await page.evaluate(() => {
    const { surface } = window.__ovlaSurface;
    surface.app.ticker.stop();
    const { renderer, stage } = surface.app;
    const gl = renderer.gl;
    const spans = [];
    for (let i = 0; i < 8; i++) {
      const start = performance.now();
      renderer.render(stage);
      gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4));
      spans.push(performance.now() - start);
    }
    return spans.sort((a, b) => a - b)[4];
  });
  console.log(`renderer alone, 10,000 visible 12-point lines: ${floor.toFixed(0)} ms a frame = ${(floor / goal).toFixed(2)} x the goal`);
  await page.close();
} finally {
  await browser.close();
  server.close();
}
