// The sound engine rendered in headless Chromium with offline audio contexts: when figures start,
// how loud they are at each loudness, whether they are in tune, whether every creation call is
// sound, and whether sound strokes loop on time and fall silent at their end.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { serveGallery } from '../../../tools/gallery.mjs';
import { launchBrowser } from './harness.mjs';

let server;
let browser;
let page;

/** The stroke fixtures live outside the page's root; the development server serves them under /@fs. */
const strokeFixtures = `/@fs${fileURLToPath(new URL('../../fixtures/strokes.ts', import.meta.url))}`;

// Helpers the page gets: the sound modules, an engine on an offline context, and measures of a buffer.
const lab = `
window.lab = {
  async modules() {
    const [engine, music, keys, ids, points, phrase] = await Promise.all([
      import('/sound/soundEngine.ts'),
      import('/sound/strokeMusic.ts'),
      import('/sound/worldKeys.ts'),
      import('/document/materialIds.ts'),
      import('${strokeFixtures}'),
      import('/document/soundPhrase.ts'),
    ]);
    return { ...engine, ...music, ...keys, ...ids, ...points, ...phrase };
  },
  /**
   * An engine rendering into an offline context; its page clock follows the audio clock. The
   * engine's own resume would let the rendering run ahead of the call that is being made.
   */
  offline(m, seconds, loudness, rate = 44100) {
    const context = new OfflineAudioContext(2, Math.ceil(seconds * rate), rate);
    context.resumeRendering = context.resume.bind(context);
    context.resume = async () => {};
    const engine = new m.SoundEngine({
      createContext: () => context,
      now: () => context.currentTime * 1000,
      running: () => true,
      hidden: () => false,
      random: (() => { let s = 7; return () => ((s = (s * 16807) % 2147483647) / 2147483647); })(),
    });
    engine.setVolume(loudness);
    engine.unlock();
    return { context, engine };
  },
  /** How late the output compressor lets sound through (its look-ahead), in seconds. */
  async compressorDelay(rate = 44100) {
    const context = new OfflineAudioContext(1, rate / 2, rate);
    const compressor = context.createDynamicsCompressor();
    compressor.connect(context.destination);
    const tone = context.createOscillator();
    tone.connect(compressor);
    tone.start(0.1);
    const buffer = await context.startRendering();
    return lab.firstSound(buffer, 0) - 0.1;
  },
  /** Runs each call at its audio time (rendering suspended there), then renders. */
  async render(context, calls) {
    const resume = context.resumeRendering ?? context.resume.bind(context);
    for (const [time, call] of calls) context.suspend(time).then(() => { call(context.currentTime); resume(); });
    return context.startRendering();
  },
  channels(buffer) {
    return Array.from({ length: buffer.numberOfChannels }, (_, c) => buffer.getChannelData(c));
  },
  stats(buffer, from = 0, to = buffer.duration) {
    let peak = 0, sum = 0, n = 0, finite = true;
    for (const data of lab.channels(buffer)) {
      for (let i = Math.floor(from * buffer.sampleRate); i < Math.min(data.length, to * buffer.sampleRate); i += 1) {
        const x = data[i];
        if (!Number.isFinite(x)) finite = false;
        peak = Math.max(peak, Math.abs(x));
        sum += x * x;
        n += 1;
      }
    }
    return { peak, rms: Math.sqrt(sum / Math.max(1, n)), finite };
  },
  /** The first time after 'from' at which any channel leaves silence. */
  firstSound(buffer, from, floor = 1e-6) {
    const start = Math.floor(from * buffer.sampleRate);
    let first = Infinity;
    for (const data of lab.channels(buffer)) {
      for (let i = start; i < data.length; i += 1) if (Math.abs(data[i]) > floor) { first = Math.min(first, i); break; }
    }
    return first / buffer.sampleRate;
  },
  /** Note onsets: where the 1 ms envelope rises through a share of the loudest peak, at least 'gap' s apart. */
  onsets(buffer, share = 0.1, gap = 0.08) {
    const data = buffer.getChannelData(0);
    const block = Math.round(buffer.sampleRate / 1000);
    const envelope = [];
    for (let i = 0; i < data.length; i += block) {
      let peak = 0;
      for (let k = i; k < Math.min(data.length, i + block); k += 1) peak = Math.max(peak, Math.abs(data[k]));
      envelope.push(peak);
    }
    const threshold = share * Math.max(...envelope);
    const found = [];
    for (let b = 1; b < envelope.length; b += 1) {
      if (envelope[b] >= threshold && envelope[b - 1] < threshold && !(found.length && b / 1000 - found.at(-1) < gap)) {
        // Back to where the rise began: the first sound in the 10 ms before the crossing.
        let s = Math.max(0, (b - 10) * block);
        while (Math.abs(data[s]) < 1e-5) s += 1;
        found.push(s / buffer.sampleRate);
      }
    }
    return found;
  },
  /** The frequency near f (within 2 %) whose Hann-windowed magnitude is largest, to .01 %. */
  peakNear(buffer, from, seconds, f) {
    const rate = buffer.sampleRate;
    const start = Math.floor(from * rate);
    const n = Math.floor(seconds * rate);
    const data = buffer.getChannelData(0);
    const x = new Float64Array(n);
    for (let i = 0; i < n; i += 1) x[i] = data[start + i] * (0.5 - 0.5 * Math.cos((2 * Math.PI * i) / n));
    const power = (hz) => {
      // Goertzel at one frequency.
      const c = 2 * Math.cos((2 * Math.PI * hz) / rate);
      let s1 = 0, s2 = 0;
      for (let i = 0; i < n; i += 1) { const s0 = x[i] + c * s1 - s2; s2 = s1; s1 = s0; }
      return s1 * s1 + s2 * s2 - c * s1 * s2;
    };
    let best = f;
    for (const [span, step] of [[0.02, 0.002], [0.002, 0.0001]]) {
      const centre = best;
      let bestPower = -1;
      for (let r = -span; r <= span + 1e-12; r += step) {
        const p = power(centre * (1 + r));
        if (p > bestPower) { bestPower = p; best = centre * (1 + r); }
      }
    }
    return best;
  },
};`;

before(async () => {
  server = await serveGallery();
  browser = await launchBrowser();
  page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(new URL('/gallery/sounds.html', server.url).href);
  await page.waitForSelector('#brushes button');
  await page.addScriptTag({ content: lab });
  assert.deepEqual(errors, []);
});
after(async () => {
  await page?.close();
  await browser?.close();
  await server?.close();
});

test('event sounds start 30 ms after their call', async () => {
  const starts = await page.evaluate(async () => {
    const m = await lab.modules();
    const calls = {
      arrive: (e) => e.arrive('island'),
      saved: (e) => e.saved('night'),
      answer: (e) => e.answer('reef', 2),
      shimmer: (e) => e.shimmer('dawn'),
      creation: (e) => e.creation('valley', 'vine', 800, 42),
      formed: (e) => e.formed('cavern', 'text-m', 0.8, 9),
    };
    const out = {};
    for (const [name, call] of Object.entries(calls)) {
      const { context, engine } = lab.offline(m, 1.2, 50);
      let calledAt = 0;
      const buffer = await lab.render(context, [[0.5, (t) => ((calledAt = t), call(engine))]]);
      out[name] = { calledAt, first: lab.firstSound(buffer, 0) };
    }
    return { out, delay: await lab.compressorDelay() };
  });
  assert.ok(starts.delay >= 0 && starts.delay < 0.01, `compressor delay ${starts.delay}`);
  for (const [name, { calledAt, first }] of Object.entries(starts.out)) {
    const lead = first - starts.delay - calledAt;
    assert.ok(Math.abs(lead - 0.03) < 0.001, `${name}: first sound ${lead * 1000} ms after the call`);
  }
});

test('loudness 25, 50 and 100 play a quarter, once and four times as loud', async () => {
  const rms = await page.evaluate(async () => {
    const m = await lab.modules();
    const levels = {};
    for (const loudness of [25, 50, 100]) {
      const { context, engine } = lab.offline(m, 2, loudness);
      const buffer = await lab.render(context, [[0.1, () => engine.answer('meadow', 1)]]);
      levels[loudness] = lab.stats(buffer).rms;
    }
    return levels;
  });
  const db = (a, b) => 20 * Math.log10(a / b);
  assert.ok(Math.abs(db(rms[25], rms[50]) + 12.04) < 0.3, `25: ${db(rms[25], rms[50])} dB`);
  assert.ok(Math.abs(db(rms[100], rms[50]) - 12.04) < 1.5, `100: ${db(rms[100], rms[50])} dB`);
});

test('notes sound at the pitch of their world and degree, within half a percent', async () => {
  const pitches = await page.evaluate(async () => {
    const m = await lab.modules();
    const found = [];
    for (const world of m.worldIds) {
      for (const degree of [-3, 8]) {
        // A pure sound-stroke note: a held sine.
        const f = m.worldPitch(world, degree);
        const context = new OfflineAudioContext(1, 48000, 48000);
        const music = new m.StrokeMusic(context, context.destination, { running: () => true });
        const note = { x: 0, y: 0, bornAt: 0, degree, level: 0.8, duration: 0.9, pan: 0, angle: 0, offset: 0 };
        music.play(world, 'sound-tone', note, { dry: context.destination, wet: context.createGain() }, 0.02, 1);
        const buffer = await context.startRendering();
        found.push({ world, degree, voice: 'pure', expected: f, measured: lab.peakNear(buffer, 0.3, 0.5, f) });
      }
      // The scenery's answer: a bell through the engine, its room and its compressor.
      const { context, engine } = lab.offline(m, 1, 50, 32000);
      const buffer = await lab.render(context, [[0.05, () => engine.answer(world, 1)]]);
      const f = m.worldPitch(world, 7);
      found.push({ world, degree: 7, voice: 'bell', expected: f, measured: lab.peakNear(buffer, 0.1, 0.8, f) });
    }
    return found;
  });
  for (const { world, degree, voice, expected, measured } of pitches) {
    assert.ok(Math.abs(measured / expected - 1) < 0.005, `${voice} ${world} ${degree}: ${measured} Hz for ${expected} Hz`);
  }
});

test('a sound stroke plays its phrase on every loop and falls silent when it ends', async () => {
  const { onsets, expected, after, start } = await page.evaluate(async () => {
    const m = await lab.modules();
    const { context, engine } = lab.offline(m, 7, 50, 48000);
    // A sound-rhythm stroke drawn over 1.5 s: a note every quarter second, looping every 2 s for 5 s.
    const path = Array.from({ length: 101 }, (_, i) => [100 + 6 * i, 300]);
    const points = m.pathPoints(path, 15);
    const stroke = { id: 1, material: 'sound-rhythm-short', seed: 5, points, recipe: 1, author: 'local', serial: 1, startedAt: 0 };
    const phrase = m.soundPhrase(stroke);
    let start = null;
    const frames = [];
    for (let t = 0.2; t < 6.9; t += 1 / 60) {
      frames.push([
        t,
        (now) => {
          start ??= now;
          engine.painting('island', [stroke], null, now * 1000);
        },
      ]);
    }
    const buffer = await lab.render(context, frames);
    const expected = [];
    for (let k = 0; k * phrase.period < phrase.duration; k += 1) {
      for (const note of phrase.notes)
        if (k * phrase.period + note.offset < phrase.duration) expected.push(k * phrase.period + note.offset);
    }
    if (phrase.ending && !expected.some((at) => Math.abs(at - phrase.ending.offset) < 0.001)) expected.push(phrase.ending.offset);
    expected.sort((a, b) => a - b);
    const delay = await lab.compressorDelay(48000);
    return {
      start,
      onsets: lab.onsets(buffer).map((t) => t - start - delay),
      expected,
      after: lab.stats(buffer, start + delay + phrase.duration + 0.002).peak,
    };
  });
  assert.ok(start > 0.19 && start < 0.22, `lane started at ${start}`);
  assert.equal(onsets.length, expected.length, `onsets ${onsets.map((t) => t.toFixed(3))} for ${expected}`);
  onsets.forEach((at, i) => assert.ok(Math.abs(at - expected[i]) < 0.003, `note ${i} at ${at} for ${expected[i]}`));
  assert.ok(after < 1e-4, `sound after the phrase ended: ${after}`);
});

test('every creation call is finite, audible and peaks at or below 0 dBFS', async () => {
  const results = await page.evaluate(async () => {
    const m = await lab.modules();
    const materials = [...m.brushIds, ...m.effectMaterials];
    // The worlds with the shortest rooms (the reverb is what costs), high and low in pitch.
    const worlds = ['meadow', 'desert', 'dawn', 'planet'];
    return Promise.all(
      materials.map(async (material, i) => {
        const world = worlds[i % worlds.length];
        const { context, engine } = lab.offline(m, 2, 50, 32000);
        const buffer = await lab.render(context, [[0.05, () => engine.creation(world, material, 900, 1000 + i)]]);
        return { material, world, ...lab.stats(buffer) };
      }),
    );
  });
  assert.equal(results.length, 190);
  for (const { material, world, peak, finite } of results) {
    assert.ok(finite, `${material} in ${world} is not finite`);
    assert.ok(peak > 1e-3, `${material} in ${world} is silent: ${peak}`);
    assert.ok(peak <= 1, `${material} in ${world} peaks at ${peak}`);
  }
});
