// Videos in the desktop app (WebKitWebDriver on build/ovla, `make build` first): how many frames
// each second of a six-second recording holds, at 1280 x 720 and at the default 2560 x 1440, with
// no strokes and with 100 mixed living strokes, and how long the file plays. The web view hands
// the recorder a frame of the twin's canvas only as the page updates its rendering, so these
// figures follow the software renderer's speed; the file's length should stay six seconds.
// Not a test: it prints.
import { readVideo } from '../tests/e2e/videoFile.mjs';
import { openTestPage, startDesktop } from '../tests/e2e/desktop/harness.mjs';
import { livingBrushes, paintMixed } from './livingBrushes.mjs';
import { printVideoFrames } from './videoFrames.mjs';

const materials = livingBrushes();
const desktop = await startDesktop();

/** The recording at the resolution with `count` mixed strokes, read back from its file; a fresh app each time. */
async function recordingWith(resolution, count) {
  const app = await desktop.openApp();
  try {
    await openTestPage(app);
    if (count > 0) await app.execute(`(${paintMixed})(arguments[0]); return null`, [{ materials, count }]);
    await app.execute(
      `window.__video = undefined;
      const { surface } = window.__ovlaSurface;
      surface.app.ticker.start();
      surface.setOutputResolution(arguments[0]);
      surface.record(6000).then(async (recording) => {
        if (!recording) return (window.__video = null);
        const bytes = new Uint8Array(await recording.blob.arrayBuffer());
        let text = '';
        for (let at = 0; at < bytes.length; at += 0x8000) text += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
        window.__video = { mime: recording.mime, durationMs: recording.durationMs, base64: btoa(text) };
      }, () => (window.__video = null));
      return null`,
      [resolution],
    );
    await app.waitFor('return window.__video !== undefined', 180000);
    const video = await app.execute('return window.__video');
    if (!video) return null;
    return { ...readVideo(Buffer.from(video.base64, 'base64')), mime: video.mime, recordMs: video.durationMs };
  } finally {
    await app.close();
  }
}

try {
  await printVideoFrames('desktop app, software GL', recordingWith);
} finally {
  await desktop.stop();
}
