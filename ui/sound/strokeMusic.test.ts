import { describe, expect, it, vi } from 'vitest';
import { fakeAudioContext, type FakeAudioContext } from '../../tests/fixtures/fakeAudio';
import { recordingVoices } from '../../tests/fixtures/soundScore';
import { straightPath, strokeOf } from '../../tests/fixtures/strokes';
import { soundPhrase, soundStartOf } from '../document/soundPhrase';
import type { SoundNote, SoundPhrase, StrokePoint, StrokeRecord } from '../document/types';
import { maxLanes, StrokeMusic } from './strokeMusic';
import { worldPitch } from './worldKeys';

/** A player on a fake running context, the audio clock following the page clock from `audioStart`. */
function testMusic(audioStart = 5) {
  const context = fakeAudioContext();
  context.state = 'running';
  const { voices, score } = recordingVoices();
  const output = context.createGain();
  const music = new StrokeMusic(context as unknown as BaseAudioContext, output as unknown as AudioNode, { voices: () => voices });
  const frame = (world: string, strokes: readonly StrokeRecord[], active: StrokeRecord | null, now: number) => {
    context.currentTime = audioStart + now / 1000;
    music.update(world, strokes, active, now);
  };
  return { context, music, score, frame };
}

let nextId = 1;
function soundStroke(material = 'sound-tone', fields: Partial<StrokeRecord> = {}): StrokeRecord {
  const id = nextId++;
  return strokeOf(material, straightPath(100, 400, 300 - (id % 7) * 20, 10), { id, seed: id * 101, ...fields });
}

const erased = (stroke: StrokeRecord): StrokeRecord => ({ ...stroke, surface: { erasure: { base: 'erase' } } }) as StrokeRecord;

/** Every note of a phrase over its whole play time, by lane time. */
function phraseTimes(phrase: SoundPhrase): number[] {
  const times: number[] = [];
  for (let k = 0; k * phrase.period < phrase.duration; k += 1) {
    for (const note of phrase.notes) {
      const at = k * phrase.period + note.offset;
      if (at < phrase.duration) times.push(at);
    }
  }
  const { ending } = phrase;
  if (ending && !times.some((at) => Math.abs(at - ending.offset) < 0.001)) times.push(ending.offset);
  return times.sort((a, b) => a - b);
}

/** Runs frames every 16 ms from `from` to `to`. */
function run(frame: (now: number) => void, from: number, to: number) {
  for (let now = from; now <= to; now += 16) frame(now);
}

describe('stroke music', () => {
  it('plays every note of the phrase at its offset on every loop, then falls silent', () => {
    for (const material of ['sound-tone', 'sound-kick-short', 'sound-lullaby-long']) {
      const { music, score, frame } = testMusic();
      const stroke = soundStroke(material);
      const phrase = soundPhrase(stroke);
      run((now) => frame('island', [stroke], null, now), 1000, 1000 + phrase.duration * 1000 + 2000);
      const starts = score.map((entry) => entry.start as number);
      const expected = phraseTimes(phrase).map((at) => 5 + 1 + at);
      expect(starts.length, material).toBe(expected.length);
      starts.forEach((start, i) => expect(start, `${material} note ${i}`).toBeCloseTo(expected[i], 9));
      expect(music.activeCount).toBe(0);
      expect(soundStartOf(stroke)).toBe(1000);
    }
  });

  it('plays only the newest eight strokes; erasing one lets the ninth play from its start', () => {
    const { music, frame, score } = testMusic();
    const strokes = Array.from({ length: 9 }, () => soundStroke('sound-glass'));
    frame('valley', strokes, null, 0);
    expect(music.activeCount).toBe(maxLanes);
    const first = strokes[0];
    expect(soundStartOf(first)).toBe(first.startedAt);
    const erasedOne = [...strokes.slice(0, 4), erased(strokes[4]), ...strokes.slice(5)];
    score.length = 0;
    frame('valley', erasedOne, null, 3000);
    expect(music.activeCount).toBe(maxLanes);
    expect(soundStartOf(first)).toBe(3000);
    // The lanes share the output: .65 / sqrt(8).
    const buses = (music as unknown as { lanes: Map<number, { bus: { gain: { value: number } } }> }).lanes;
    for (const lane of buses.values()) expect(lane.bus.gain.value).toBeCloseTo(0.65 / Math.sqrt(8), 9);
  });

  it('keeps a stroke that played to its end silent until its record changes', () => {
    const { music, frame, score } = testMusic();
    const stroke = soundStroke('sound-tone-short');
    run((now) => frame('dusk', [stroke], null, now), 0, 5200);
    expect(music.activeCount).toBe(0);
    score.length = 0;
    run((now) => frame('dusk', [{ ...stroke }], null, now), 5216, 7000);
    expect(score).toEqual([]);
    const repainted = { ...stroke, points: [...stroke.points] };
    frame('dusk', [repainted], null, 7016);
    expect(music.activeCount).toBe(1);
  });

  it('starts again in the new key when the world changes', () => {
    const { music, frame, score } = testMusic();
    const stroke = soundStroke('sound-tone-short');
    run((now) => frame('dusk', [stroke], null, now), 0, 5200);
    score.length = 0;
    frame('cavern', [stroke], null, 6000);
    expect(music.activeCount).toBe(1);
    const phrase = soundPhrase(stroke);
    const first = phrase.notes[0];
    expect(score[0]).toMatchObject({ voice: 'glide', from: worldPitch('cavern', first.degree), start: 5 + 6 });
  });

  it('makes no lane before the audio context runs', () => {
    const { context, music, frame } = testMusic();
    context.state = 'suspended';
    const stroke = soundStroke();
    frame('island', [stroke], null, 0);
    expect(music.activeCount).toBe(0);
    context.state = 'running';
    frame('island', [stroke], null, 16);
    expect(music.activeCount).toBe(1);
  });

  it('previews the pen at most every 125 ms of stroke time, skipped near a scheduled note', () => {
    const { context, music, frame } = testMusic();
    const points: StrokePoint[] = [];
    const active = { ...soundStroke('sound-melody'), points } as StrokeRecord;
    const plays: { note: SoundNote; time: number; now: number }[] = [];
    const play = music.play.bind(music);
    vi.spyOn(music, 'play').mockImplementation((world, material, note, room, time, seed) => {
      plays.push({ note, time, now: context.currentTime });
      play(world, material, note, room, time, seed);
    });
    const previews: number[] = [];
    const skipped: number[] = [];
    let lastPreview = Number.NEGATIVE_INFINITY;
    for (let i = 0; i < 180; i += 1) {
      const time = i * 16;
      const x = 100 + 4.1 * i;
      points.push({ x, y: 300 - 40 * Math.sin(i / 20), time, pressure: 0.5, speed: 0.3, distance: 4.1 * i });
      const before = plays.length;
      frame('reef', [], active, time);
      const frameCalls = plays.slice(before);
      const last = points[points.length - 1];
      const preview = frameCalls.find(
        ({ note, time: at, now }) => at === now && note.bornAt === last.time && note.x === last.x && note.offset === 0,
      );
      const near = frameCalls.some((call) => call !== preview && call.time - call.now < 0.05);
      if (preview) {
        expect(near, `frame ${i}`).toBe(false);
        previews.push(last.time);
      }
      if (last.time - lastPreview >= 125) {
        if (!preview) {
          expect(near, `frame ${i}`).toBe(true);
          skipped.push(last.time);
        }
        lastPreview = last.time;
      }
    }
    expect(previews.length).toBeGreaterThan(5);
    previews.slice(1).forEach((time, i) => expect(time - previews[i]).toBeGreaterThanOrEqual(125));
  });

  it('keeps lanes while held and goes on where it was once delayed by the hold', () => {
    const { music, frame, score } = testMusic();
    const stroke = soundStroke('sound-bells');
    const phrase = soundPhrase(stroke);
    run((now) => frame('night', [stroke], null, now), 0, 2000);
    // Held for 5 s: the audio clock stands still (the context is suspended), the page clock goes on.
    music.retain('night', [stroke], null);
    expect(music.activeCount).toBe(1);
    music.delay(5000);
    expect(soundStartOf(stroke)).toBe(5000);
    const context = (music as unknown as { context: FakeAudioContext }).context;
    for (let now = 7016; now <= 7000 + (phrase.duration - 2) * 1000 + 500; now += 16) {
      context.currentTime = 5 + (now - 5000) / 1000;
      music.update('night', [stroke], null, now);
    }
    const expected = phraseTimes(phrase).map((at) => 5 + at);
    const starts = score.map((entry) => entry.start as number);
    expect(starts.length).toBe(expected.length);
    starts.forEach((start, i) => expect(start).toBeCloseTo(expected[i], 9));
    music.retain('night', [erased(stroke)], null);
    expect(music.activeCount).toBe(0);
  });

  it('plays each sound material with its voice', () => {
    const { music, context, score } = testMusic();
    const room = { dry: context.createGain(), wet: context.createGain() } as never;
    const note: SoundNote = { x: 0, y: 0, bornAt: 12.4, degree: 3, level: 0.8, duration: 0.5, pan: 0.2, angle: 0, offset: 0 };
    // prettier-ignore
    const cases: [material: string, calls: Record<string, unknown>[]][] = [
      ['sound-flute', [{ voice: 'instrument', name: 'flute', level: 0.8 * 0.75 }]],
      ['sound-kick-long', [{ voice: 'drum', name: 'kick', level: 0.8 * 0.75, seed: 1012 }]],
      ['sound-tone', [{ voice: 'glide', level: 0.8 * 0.65, from: worldPitch('blank', 3) }]],
      ['sound-pulse', [{ voice: 'glide', level: 0.8 * 0.65, from: 2 * worldPitch('blank', 3), to: worldPitch('blank', 3) }]],
      ['sound-hum', [{ voice: 'glide', level: 0.8 * 0.45 }, { voice: 'glide', level: 0.8 * 0.2, from: 1.5 * worldPitch('blank', 3) }]],
      ['sound-bells-short', [{ voice: 'bell', level: 0.8 * 0.6, decay: 0.5, bright: 0.6 }]],
      ['sound-glass', [{ voice: 'pluck', kind: 'glass', level: 0.8 * 0.75, decay: 0.5 }]],
      ['vine', []],
    ];
    for (const [material, calls] of cases) {
      score.length = 0;
      music.play('blank', material, note, room, 2, 1000);
      expect(score, material).toHaveLength(calls.length);
      calls.forEach((call, i) => expect(score[i], material).toMatchObject(call));
    }
  });
});
