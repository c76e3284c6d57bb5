import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import { artifacts, serveDist, surfaceReady } from './harness.mjs';
import { longStrokesWorldText } from '../longStrokesWorld.mjs';
import { browserSession } from './session.mjs';
import { gapFigures, largeWorldText, openAndWatch, warmWorldText } from './worlds.mjs';

const session = browserSession(serveDist);

/**
 * A frame gap that means the page stalled: a second, or on a loaded machine 30 of the page's idle
 * frames of the same run. The goal, no gap over a quarter second, is a speed goal and is timed by
 * `bench/large-world.bench.mjs`; this test reports the gaps it saw.
 */
const stallOf = (idleGaps) => Math.max(1000, 30 * gapFigures(idleGaps).median);

/** A page with its surface ready, and the errors it throws. */
async function readyPage() {
  const page = await session.browser.newPage({ viewport: { width: 1280, height: 800 } });
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(`${session.server.url}/?test`);
  await page.waitForSelector('main.app[data-ready="true"]', { state: 'attached' });
  await surfaceReady(page);
  return { page, errors };
}

test('a world of 10,000 strokes opens over several frames with its progress shown, the page drawing all along', async (t) => {
  const { page, errors } = await readyPage();
  await openAndWatch(page, warmWorldText(), 23);

  const world = largeWorldText();
  const figures = await openAndWatch(page, world, 10_000);
  await page.screenshot({ path: join(artifacts, 'large-world-open.png') });
  const gaps = gapFigures(figures.gaps);
  const stall = stallOf(figures.idleGaps);
  t.diagnostic(
    `10,000 strokes (${(world.length / 1e6).toFixed(1)} MB): opened in ${figures.opened.toFixed(0)} ms, views made in ${figures.allMade.toFixed(0)} ms over ${figures.framesWhileMaking} frames; ` +
      `frame gaps: median ${gaps.median.toFixed(0)} ms, 95th ${gaps.p95.toFixed(0)} ms, max ${gaps.max.toFixed(0)} ms (a stall: ${stall.toFixed(0)} ms)`,
  );
  assert.deepEqual(figures.result, { opened: true, overflow: null });
  assert.equal(figures.made, 10_000);
  assert.ok(figures.framesWhileMaking >= 5, `views made over ${figures.framesWhileMaking} frames`);
  assert.ok(figures.progressShown && figures.progressGone, 'progress shown while the views were made, gone after');
  assert.ok(gaps.max < stall, `longest frame gap ${gaps.max.toFixed(0)} ms`);

  // One stroke more is refused, and the world just opened stays as it was.
  const refusal = await page.evaluate(async (text) => {
    const { surface } = window.__ovlaSurface;
    const over = JSON.parse(text);
    over.strokes.push(over.strokes[0]);
    const shown = surface.engine.strokes;
    const result = await surface.openWorld(JSON.stringify(over));
    return { result, kept: surface.engine.strokes === shown };
  }, world);
  assert.deepEqual(refusal, { result: { opened: false, overflow: { limit: 'strokes', count: 10_001 } }, kept: true });
  assert.deepEqual(errors, []);
  await page.close();
});

test('a world file of about 30 MB is parsed while the page goes on drawing frames', async (t) => {
  const { page, errors } = await readyPage();
  const figures = await page.evaluate(async (made) => {
    const text = new Function(`return ${made}`)()();
    let frames = 0;
    let running = true;
    const tick = () => {
      frames += 1;
      if (running) requestAnimationFrame(tick);
    };
    await new Promise((resolve) => requestAnimationFrame(resolve));
    requestAnimationFrame(tick);
    const result = await window.__ovlaSurface.surface.openWorld(text);
    running = false;
    return { result, frames, megabytes: text.length / 1e6, strokes: window.__ovlaSurface.surface.engine.strokes.length };
  }, longStrokesWorldText.toString());
  t.diagnostic(`${figures.megabytes.toFixed(1)} MB opened over ${figures.frames} frames`);
  assert.ok(figures.megabytes > 25, `${figures.megabytes} MB`);
  assert.deepEqual(figures.result, { opened: true, overflow: null });
  assert.equal(figures.strokes, 300);
  assert.ok(figures.frames >= 5, `the page drew ${figures.frames} frames while the world was parsed and read`);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a world file of about 30 MB is written for saving while the page goes on drawing frames, its text as JSON writes it', async (t) => {
  const { page, errors } = await readyPage();
  const figures = await page.evaluate(async (made) => {
    const { surface } = window.__ovlaSurface;
    const opened = await surface.openWorld(new Function(`return ${made}`)()());
    // Software GL makes the stage's frame of this world, and the preview's picture, take long tasks
    // of their own: the stage is held still and the picture left out, so that what holds the
    // page's thread is the world's text.
    surface.capture = async () => null;
    surface.app.ticker.stop();
    const tasks = [];
    const observer = new PerformanceObserver((list) => tasks.push(...list.getEntries().map((entry) => entry.duration)));
    let frames = 0;
    let running = true;
    const tick = () => {
      frames += 1;
      if (running) requestAnimationFrame(tick);
    };
    await new Promise((resolve) => setTimeout(resolve, 1000));
    await new Promise((resolve) => requestAnimationFrame(resolve));
    observer.observe({ type: 'longtask' });
    requestAnimationFrame(tick);
    // What Save does on the page: the world exported, then handed over as a file's bytes.
    const exported = await surface.exportPaintingWithNotes();
    const blob = new Blob([exported.bytes], { type: 'application/json' });
    await new Promise((resolve) => requestAnimationFrame(resolve));
    running = false;
    await new Promise((resolve) => setTimeout(resolve, 100));
    observer.disconnect();
    const parsed = JSON.parse(exported.text);
    // Saving at once wrote the text and encoded its bytes in one task: the sliced save does both.
    const start = performance.now();
    const whole = JSON.stringify(parsed);
    new TextEncoder().encode(whole);
    const atOnce = performance.now() - start;
    surface.app.ticker.start();
    return {
      opened,
      frames,
      longestTask: Math.max(0, ...tasks),
      atOnce,
      megabytes: blob.size / 1e6,
      asJson: whole === exported.text,
      bytesAreText: new TextDecoder().decode(exported.bytes) === exported.text,
      strokes: parsed.strokes.length,
    };
  }, longStrokesWorldText.toString());
  t.diagnostic(
    `${figures.megabytes.toFixed(1)} MB written over ${figures.frames} frames, the page's thread held at most ${figures.longestTask.toFixed(0)} ms at a time; ` +
      `writing and encoding it at once takes ${figures.atOnce.toFixed(0)} ms`,
  );
  assert.deepEqual(figures.opened, { opened: true, overflow: null });
  assert.ok(figures.megabytes > 25, `${figures.megabytes} MB`);
  assert.equal(figures.strokes, 300);
  assert.ok(figures.asJson && figures.bytesAreText, 'the text is what JSON.stringify writes, the bytes its UTF-8');
  assert.ok(figures.frames >= 5, `the page drew ${figures.frames} frames while the world was written`);
  assert.ok(figures.longestTask < figures.atOnce / 2, `the page's thread was held ${figures.longestTask.toFixed(0)} ms at once`);
  assert.deepEqual(errors, []);
  await page.close();
});
