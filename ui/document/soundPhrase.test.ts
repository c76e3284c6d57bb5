import { describe, expect, it } from 'vitest';
import { phraseNotesBetween, setSoundStart, soundNote, soundPhrase, soundStartOf } from './soundPhrase';
import type { StrokePoint } from './types';

/** A straight rising stroke: a point every 20 px up over `ms` milliseconds. */
function stroke(material: string, ms: number, count = 40, seed = 5) {
  const points: StrokePoint[] = Array.from({ length: count }, (_, i) => ({
    x: i * 4,
    y: 400 - i * 20,
    time: count > 1 ? (ms * i) / (count - 1) : 0,
    pressure: 0.5,
    speed: 0.2,
    distance: i * Math.hypot(4, 20),
  }));
  return { material, seed, startedAt: 1000, points };
}

describe('soundPhrase', () => {
  it('keeps only the clave beats', () => {
    const phrase = soundPhrase(stroke('sound-clave', 4000, 200));
    const steps = phrase.notes.map((n) => Math.round(n.offset / 0.125) % 16);
    expect(steps.length).toBeGreaterThan(0);
    expect(steps.every((s) => [0, 3, 6, 10, 12].includes(s))).toBe(true);
  });

  it('squeezes a 20-second stroke into 7.5 seconds of phrase', () => {
    const phrase = soundPhrase(stroke('sound-tone-long', 20_000, 200));
    const last = phrase.notes[phrase.notes.length - 1];
    expect(last.offset).toBeLessThanOrEqual(7.5);
    expect(last.offset).toBeGreaterThan(6.5);
    expect(phrase.period).toBe(8);
    expect(phrase.duration).toBe(15);
  });

  it('compresses a short phrase whose notes reach 7.5 s into a 5-second period', () => {
    const long = soundPhrase(stroke('sound-tone', 7500, 200));
    const short = soundPhrase(stroke('sound-tone-short', 7500, 200));
    expect(long.period).toBe(8);
    expect(short.period).toBe(5);
    expect(short.notes.at(-1)?.offset).toBeCloseTo((long.notes.at(-1)?.offset ?? 0) * (5 / 8));
    expect(short.ending?.offset).toBeCloseTo(5 - (short.ending?.duration ?? 0) * 1.6);
  });

  it('gives one note at offset 0 and a 2-second period for a one-point stroke', () => {
    const phrase = soundPhrase(stroke('sound-bells', 0, 1));
    expect(phrase.notes).toHaveLength(1);
    expect(phrase.notes[0].offset).toBe(0);
    expect(phrase.period).toBe(2);
    expect(phrase.ending?.offset).toBe(10 - 0.9);
  });

  it('has no notes and no ending without points', () => {
    const phrase = soundPhrase({ material: 'sound-hat', seed: 1, startedAt: 0, points: [] });
    expect(phrase).toMatchObject({ notes: [], ending: null, period: 2 });
  });

  it('follows height for tones and pressure for rhythms', () => {
    const s = stroke('sound-warm', 1000);
    const sample = { ...s.points[0], y: s.points[0].y - 64, angle: 0.5 };
    const base = soundNote(s, { ...s.points[0], angle: 0 });
    const higher = soundNote(s, sample);
    expect(higher.degree - base.degree).toBe(2);
    expect(higher).toMatchObject({ duration: 0.9, angle: 0.5 });
    expect(higher.level).toBeCloseTo(0.65);
    const drum = soundNote(stroke('sound-rhythm', 1000), { ...s.points[0], pressure: 1, angle: 0 });
    expect(drum.degree).toBe(-4);
  });
});

describe('phraseNotesBetween', () => {
  const phrase = soundPhrase(stroke('sound-melody', 1900, 10));

  it('returns at most the last second of the window, in time order', () => {
    const notes = phraseNotesBetween(phrase, 3, 5);
    expect(notes.length).toBeGreaterThan(0);
    expect(notes.every(({ at }) => at >= 4 && at < 5)).toBe(true);
    expect(notes.map(({ at }) => at)).toEqual([...notes.map(({ at }) => at)].sort((a, b) => a - b));
  });

  it.each([
    [5, 5],
    [5, 4],
    [Number.NaN, 2],
    [0, Infinity],
    [11, 12],
  ])('is empty between %d and %d', (from, to) => {
    expect(phraseNotesBetween(phrase, from, to)).toEqual([]);
  });

  it('adds the ending once near the end', () => {
    const notes = phraseNotesBetween(phrase, 9, 10);
    expect(notes.filter(({ note }) => note === phrase.ending)).toHaveLength(1);
  });
});

describe('sound start', () => {
  it('defaults to the stroke start and follows the point list', () => {
    const s = stroke('sound-tone', 100, 2);
    expect(soundStartOf(s)).toBe(1000);
    setSoundStart(s, 4000);
    expect(soundStartOf({ ...s, startedAt: 0 })).toBe(4000);
  });
});
