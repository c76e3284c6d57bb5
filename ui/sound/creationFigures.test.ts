import { describe, expect, it } from 'vitest';
import { numbersOf, pitchOf, recordingVoices, type ScoreEntry } from '../../tests/fixtures/soundScore';
import { brushIds, effectMaterials, letterMaterials, worldIds } from '../document/materialIds';
import { SoundIds } from '../document/soundMaterials';
import { playCreation } from './creationFigures';
import { creationKit } from './creationKit';
import { CreationLoudness } from './creationLoudness';
import { Characters, CreationVoices, type CreationPart } from './creationVoices';
import { keyOf } from './worldKeys';

const start = 2;

function scoreOf(world: string, material: string, seed = 1234, variant = 7, level = 1): ScoreEntry[] {
  const { voices, score } = recordingVoices();
  playCreation(voices, { world, material, start, level, seed, variant });
  return score;
}

/** The voices a part of a figure plays. */
const voiceOfPart: Readonly<Record<CreationPart, string>> = {
  glide: 'glide',
  breath: 'breath',
  bell: 'bell',
  pluck: 'pluck',
  run: 'pluck',
  whoosh: 'whoosh',
  sparkles: 'sparkle',
};

describe('creation calls', () => {
  it('cover every living brush with its voices, its family and its loudness', () => {
    expect([...CreationVoices.keys()].sort()).toEqual([...brushIds].sort());
    expect([...Characters.keys()].sort()).toEqual([...brushIds].sort());
    for (const id of brushIds) expect(CreationLoudness.get(id), id).toBeGreaterThan(0);
    expect(CreationLoudness.size).toBe(brushIds.length + SoundIds.length + letterMaterials.length + effectMaterials.length + 1);
    expect([
      CreationLoudness.get('sound-tone-long'),
      CreationLoudness.get('colour'),
      CreationLoudness.get('text-q'),
      CreationLoudness.get('fx-glow'),
    ]).toEqual([0, 0.2, 0.4, 0.55]);
  });

  it.each(brushIds)('%s plays its voices in every world, finite, audible and after the start', (material) => {
    const parts = CreationVoices.get(material)!;
    const expected = new Set(parts.map((part) => voiceOfPart[part]));
    for (const world of worldIds) {
      const score = scoreOf(world, material);
      expect(new Set(score.map((entry) => entry.voice)), `${material} in ${world}`).toEqual(expected);
      for (const entry of score) {
        expect(numbersOf(entry).every(Number.isFinite), `${material} ${entry.voice}`).toBe(true);
        expect(entry.start as number).toBeGreaterThanOrEqual(start);
        expect(entry.start as number).toBeLessThan(start + 4);
        expect(entry.level as number).toBeGreaterThan(0);
        const pitch = pitchOf(entry);
        if (pitch !== undefined) expect(pitch).toBeGreaterThanOrEqual(20);
        if (pitch !== undefined) expect(pitch).toBeLessThan(20000);
      }
      if (parts.includes('run') && !parts.includes('pluck')) {
        expect(score.filter((entry) => entry.voice === 'pluck').length).toBeGreaterThanOrEqual(2);
      }
    }
  });

  it('are the same for the same seed and variant, and change with either', () => {
    const differing = { seed: 0, variant: 0 };
    for (const material of brushIds) {
      expect(scoreOf('island', material, 99, 3)).toEqual(scoreOf('island', material, 99, 3));
      if (JSON.stringify(scoreOf('island', material, 99, 3)) !== JSON.stringify(scoreOf('island', material, 100, 3))) differing.seed += 1;
      if (JSON.stringify(scoreOf('island', material, 99, 3)) !== JSON.stringify(scoreOf('island', material, 99, 4))) differing.variant += 1;
    }
    expect(differing).toEqual({ seed: brushIds.length, variant: brushIds.length });
  });

  it('play nothing for sounds, letters and colour, and four ticks for an effect', () => {
    for (const material of [...SoundIds, ...letterMaterials, 'colour']) expect(scoreOf('dawn', material), material).toEqual([]);
    for (const material of effectMaterials) {
      const [sparkle, ...rest] = scoreOf('dawn', material);
      expect(rest).toEqual([]);
      expect(sparkle).toMatchObject({ voice: 'sparkle', n: 4, start });
      for (const tick of sparkle.ticks!) expect(tick.frequency >= 3000 && tick.frequency <= 9000).toBe(true);
    }
  });

  it('keep the tempo within .75 to 1.5, slower worlds stretching their calls', () => {
    const tempo = (world: string, seed: number) =>
      creationKit(recordingVoices().voices, { world, material: 'planks', start: 0, level: 1, seed, variant: 0 }).m;
    for (const world of worldIds) {
      const natural = (keyOf(world).pace / 0.11) ** 0.6;
      for (let seed = 1; seed < 400; seed += 1) {
        const m = tempo(world, seed);
        expect(m).toBeGreaterThanOrEqual(Math.max(0.75, natural * 0.9) - 1e-9);
        expect(m).toBeLessThanOrEqual(Math.min(1.5, natural * 1.1) + 1e-9);
      }
    }
    // Tundra's natural stretch is ~1.43; with the random factor it would reach ~1.57.
    const tundra = Array.from({ length: 400 }, (_, seed) => tempo('tundra', seed + 1));
    expect(Math.max(...tundra)).toBe(1.5);
    // A planks run's gap is .16 x the tempo.
    const m = tempo('cavern', 5);
    const plucks = scoreOf('cavern', 'planks', 5, 0).map((entry) => entry.start as number);
    expect(plucks[1] - plucks[0]).toBeCloseTo(0.16 * m, 9);
  });

  it('grow louder with the stroke level', () => {
    const soft = scoreOf('valley', 'koi', 5, 5, 0);
    const loud = scoreOf('valley', 'koi', 5, 5, 1);
    expect((loud[0].level as number) / (soft[0].level as number)).toBeCloseTo(1 / 0.6, 9);
  });

  it('play the written calls note by note', () => {
    const [glide, bell] = scoreOf('night', 'river', 42, 11);
    expect([glide.voice, bell.voice]).toEqual(['glide', 'bell']);
    expect(bell.pitch).toBe(glide.to);
    expect(bell).toMatchObject({ decay: 1.4, bright: 0.2 });
    const m = creationKit(recordingVoices().voices, { world: 'night', material: 'river', start, level: 1, seed: 42, variant: 11 }).m;
    expect((bell.start as number) - start).toBeCloseTo(0.35 * m, 9);

    const strobe = scoreOf('reef', 'strobe');
    expect(strobe.map((entry) => entry.start as number)).toEqual([start, start + 0.5, start + 1, start + 1.5]);
    expect(new Set(strobe.map((entry) => entry.pitch)).size).toBe(1);

    const chain = scoreOf('dusk', 'chain');
    for (let i = 0; i < chain.length; i += 2) {
      expect([chain[i].kind, chain[i + 1].kind]).toEqual(['wood', 'glass']);
      expect(chain[i + 1].pitch as number).toBeCloseTo(2.01 * (chain[i].pitch as number), 9);
    }

    const fish = scoreOf('island', 'fish', 3, 1);
    const fishBell = fish.find((entry) => entry.voice === 'bell')!;
    expect(fishBell).toMatchObject({ start: start + 0.4, decay: 2.4, bright: keyOf('island').bright + 0.3 });

    // A dragon glides down from degree 2 or 3 to -4 or -3: an octave or more.
    const [dragonGlide] = scoreOf('dawn', 'dragon', 8, 2);
    expect((dragonGlide.from as number) / (dragonGlide.to as number)).toBeGreaterThanOrEqual(2 - 1e-9);
  });
});
