import { describe, expect, it } from 'vitest';
import { numbersOf, recordingVoices } from '../../tests/fixtures/soundScore';
import { letterMaterials, worldIds } from '../document/materialIds';
import { letterAccent, playFormed } from './formedFigures';
import { worldPitch } from './worldKeys';

const start = 1;

function scoreOf(world: string, material: string, seed = 77, variant = 4, confidence = 1) {
  const { voices, score } = recordingVoices();
  playFormed(voices, { world, material, start, confidence, seed, variant });
  return score;
}

/** The voices each lettering style's figure plays, by count. */
// prettier-ignore
const figureVoices: Readonly<Record<string, Readonly<Record<string, number>>>> = {
  a: { breath: 1, bell: 4 }, b: { glide: 3, pluck: 1 }, c: { pluck: 7 }, d: { pluck: 8, sparkle: 1 },
  e: { breath: 1, sparkle: 1 }, f: { bell: 4, sparkle: 1 }, g: { breath: 2, pluck: 1 }, h: { glide: 1, sparkle: 1 },
  i: { pluck: 5 }, j: { glide: 2, bell: 1 }, k: { bell: 2, breath: 1 }, l: { sparkle: 1, glide: 1 },
  m: { whoosh: 1, breath: 1 }, n: { pluck: 3, bell: 1 }, o: { bell: 5 }, p: { pluck: 5 }, q: { pluck: 2, glide: 1 },
  r: { pluck: 1, bell: 1, breath: 1 }, s: { bell: 5 }, t: { breath: 1, glide: 2 }, u: { pluck: 2, sparkle: 1 },
  v: { pluck: 8, breath: 1 }, w: { bell: 1, whoosh: 1 }, x: { glide: 1, bell: 1 }, y: { pluck: 4 }, z: { pluck: 1, bell: 1 },
};

describe('formed letters', () => {
  it('play each lettering style with its own voices, finite and after the start', () => {
    for (const material of letterMaterials) {
      const counts: Record<string, number> = {};
      for (const world of worldIds) {
        const score = scoreOf(world, material);
        for (const entry of score) {
          expect(numbersOf(entry).every(Number.isFinite), material).toBe(true);
          expect(entry.start as number).toBeGreaterThanOrEqual(start);
          expect(entry.level as number).toBeGreaterThan(0);
        }
        if (world === 'island') for (const entry of score) counts[entry.voice] = (counts[entry.voice] ?? 0) + 1;
      }
      expect(counts, material).toEqual(figureVoices[material.slice(5)]);
    }
    expect(scoreOf('island', 'vine')).toEqual([]);
  });

  it('lean the same way for the same stroke and differently for another', () => {
    expect(scoreOf('night', 'text-o', 5, 1)).toEqual(scoreOf('night', 'text-o', 5, 1));
    expect(scoreOf('night', 'text-o', 5, 1)).not.toEqual(scoreOf('night', 'text-o', 5, 2));
    for (let seed = 0; seed < 300; seed += 1) {
      const accent = letterAccent('text-k', seed * 7919, seed % 60);
      expect(accent.shift).toBeGreaterThanOrEqual(-2);
      expect(accent.shift).toBeLessThanOrEqual(2);
      expect(accent.pace).toBeGreaterThanOrEqual(0.72);
      expect(accent.pace).toBeLessThan(1.37);
      expect(accent.strength).toBeGreaterThanOrEqual(0.82);
      expect(accent.inflections[0]).toBe(0);
      expect(accent.inflections.every((step) => step >= -1 && step <= 1)).toBe(true);
    }
    // The letter itself takes part in the accent.
    expect(letterAccent('text-a', 9, 9)).not.toEqual(letterAccent('text-b', 9, 9));
  });

  it('sound louder the surer the reading, and stretch by the accent', () => {
    const unsure = scoreOf('meadow', 'text-z', 3, 3, 0);
    const sure = scoreOf('meadow', 'text-z', 3, 3, 1);
    expect((sure[0].level as number) / (unsure[0].level as number)).toBeCloseTo(1 / 0.55, 9);
    const accent = letterAccent('text-z', 3, 3);
    expect((sure[1].start as number) - start).toBeCloseTo(0.25 * accent.pace, 9);
    expect(sure[1].decay as number).toBeCloseTo(5 * accent.sustain, 9);
    expect(sure[1].bright as number).toBeCloseTo(Math.min(1, Math.max(0.1, 0.2 + accent.bright)), 9);
  });

  it('turn and inflect runs as the accent says', () => {
    const seeds = Array.from({ length: 200 }, (_, i) => i);
    const turned = seeds.find((seed) => letterAccent('text-i', seed, 0).turn === 1)!;
    const accent = letterAccent('text-i', turned, 0);
    const plucks = scoreOf('blank', 'text-i', turned, 0);
    const degrees = [2, 5, 4, 7, 9].map((degree, i) => degree + accent.inflections[i] + accent.shift);
    expect(plucks.map((entry) => entry.pitch)).toEqual(degrees.map((degree) => worldPitch('blank', degree)));
    const gap = 0.15 * accent.pace;
    expect((plucks[1].start as number) - start).toBeCloseTo(gap * (1 + accent.swing), 9);
    expect((plucks[2].start as number) - start).toBeCloseTo(2 * gap, 9);
  });
});
