// Videos in headless Chromium on the built page (`npm run build` first): how many frames each
// second of a six-second recording holds, at 1280 x 720 and at the default 2560 x 1440, with no
// strokes and with 100 mixed living strokes, and how long the file plays. A recording is drawn
// in real time by the capture twin, so on a machine without a GPU these figures fall with the
// renderer's speed; the file's length should stay six seconds. Not a test: it prints.
import { chromium } from 'playwright-core';
import { serveDist, surfaceReady } from '../tests/e2e/browser/harness.mjs';
import { readVideo } from '../tests/e2e/videoFile.mjs';
import { livingBrushes, paintMixed } from './livingBrushes.mjs';
import { printVideoFrames } from './videoFrames.mjs';

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
});
const dist = await serveDist();
const materials = livingBrushes();

/** The recording at the resolution with `count` mixed strokes, read back from its file. */
async function recordingWith(resolution, count) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  try {
    await page.goto(`${dist.url}/?test`);
    await page.waitForSelector('main.app[data-renderer="webgl"]', { state: 'attached', timeout: 30000 });
    await surfaceReady(page, { olderBuild: true });
    if (count > 0) await page.evaluate(paintMixed, { materials, count });
    const video = await page.evaluate(async (resolution) => {
      const { surface } = window.__ovlaSurface;
      surface.app.ticker.start();
      surface.setOutputResolution(resolution);
      const recording = await surface.record(6000);
      if (!recording) return null;
      const bytes = new Uint8Array(await recording.blob.arrayBuffer());
      let text = '';
      for (let at = 0; at < bytes.length; at += 0x8000) text += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
      return { mime: recording.mime, durationMs: recording.durationMs, base64: btoa(text) };
    }, resolution);
    if (!video) return null;
    return { ...readVideo(Buffer.from(video.base64, 'base64')), mime: video.mime, recordMs: video.durationMs };
  } finally {
    await page.close();
  }
}

try {
  await printVideoFrames('headless Chromium, software WebGL', recordingWith);
} finally {
  await browser.close();
  await dist.close();
}
