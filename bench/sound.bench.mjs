// The frame-time cost of sound strokes: the painting surface's frame step with 32 sound strokes on
// the canvas (the newest eight play, scheduling their notes ahead on the audio clock), beside the
// same frames with sound off, in headless Chromium on the built page (`npm run build` first).
// Frames run 16 ms apart, as the ticker would run them, so that each schedules a frame's notes;
// sound on and off alternate in rounds so that the machine's load falls on both alike. The audio
// thread's own rendering is not part of the frame. Not a test: it prints.
import { launchBrowser, serveDist, surfaceReady } from '../tests/e2e/browser/harness.mjs';

const strokes = 32;
const rounds = 4;
const framesPerRound = 120;
const materials = [
  'sound-flute-long',
  'sound-kick-long',
  'sound-glass-long',
  'sound-bells-long',
  'sound-hum-long',
  'sound-strings-long',
  'sound-hat-long',
  'sound-arpeggio-long',
];

const server = await serveDist();
const browser = await launchBrowser();
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.goto(`${server.url}/?test`);
  await page.waitForSelector('main.app[data-renderer="webgl"]', { state: 'attached', timeout: 20000 });
  await surfaceReady(page, { olderBuild: true });
  // A press on the canvas starts the audio context, as a user's first stroke does.
  await page.evaluate(() => window.__ovlaSurface.surface.setMaterial('sound-tone'));
  await page.mouse.move(300, 300);
  await page.mouse.down();
  await page.mouse.move(330, 290);
  await page.mouse.up();
  const figures = await page.evaluate(
    async ({ strokes, rounds, framesPerRound, materials }) => {
      const { surface } = window.__ovlaSurface;
      surface.app.ticker.stop();
      surface.clear();
      const engine = surface.engine;
      // Long sound strokes across the canvas, each drawn over ~2 s, all started now.
      for (let s = 0; s < strokes; s++) {
        const startedAt = performance.now();
        const y = 80 + ((s * 37) % 600);
        engine.begin({ material: materials[s % materials.length], x: 60, y, pressure: 0.5, startedAt, seed: 500 + s });
        for (let k = 1; k <= 120; k++) engine.append(60 + 8 * k, y - 60 * Math.sin(k / 15), 0.3 + 0.4 * ((k % 9) / 9), startedAt + 16 * k);
        engine.end();
      }
      const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
      const frames = async (count) => {
        const took = [];
        for (let i = 0; i < count; i++) {
          await sleep(16);
          const start = performance.now();
          surface.frameStep();
          took.push(performance.now() - start);
        }
        return took;
      };
      const on = [];
      const off = [];
      let playing = 0;
      for (let round = 0; round < rounds; round++) {
        surface.setSound(true);
        await frames(20);
        on.push(...(await frames(framesPerRound)));
        playing = Math.max(playing, surface.sound.playing);
        surface.setSound(false);
        await frames(20);
        off.push(...(await frames(framesPerRound)));
      }
      const sorted = (xs) => [...xs].sort((a, b) => a - b);
      const at = (xs, q) => sorted(xs)[Math.min(xs.length - 1, Math.floor(q * xs.length))];
      const mean = (xs) => xs.reduce((a, b) => a + b, 0) / xs.length;
      const summary = (xs) => ({ median: at(xs, 0.5), p95: at(xs, 0.95), mean: mean(xs) });
      return { on: summary(on), off: summary(off), playing, frames: on.length };
    },
    { strokes, rounds, framesPerRound, materials },
  );
  const ms = (x) => x.toFixed(3).padStart(7);
  console.log(
    `frame step with ${strokes} sound strokes (${figures.playing} playing), ${figures.frames} frames each, ms (headless Chromium)`,
  );
  console.log('          median     p95    mean');
  console.log(`sound on  ${ms(figures.on.median)} ${ms(figures.on.p95)} ${ms(figures.on.mean)}`);
  console.log(`sound off ${ms(figures.off.median)} ${ms(figures.off.p95)} ${ms(figures.off.mean)}`);
  console.log(
    `cost      ${ms(figures.on.median - figures.off.median)} ${ms(figures.on.p95 - figures.off.p95)} ${ms(figures.on.mean - figures.off.mean)}`,
  );
} finally {
  await browser.close();
  await server.close();
}
