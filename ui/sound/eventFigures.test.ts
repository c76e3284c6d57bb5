import { describe, expect, it } from 'vitest';
import { recordingVoices } from '../../tests/fixtures/soundScore';
import { seededRandom } from '../document/brushHelpers';
import { worldIds } from '../document/materialIds';
import { ArrivalFigures, playAnswer, playArrival, playSaved, playShimmer, SavedIntervals } from './eventFigures';
import { keyOf, worldPitch } from './worldKeys';

describe('event sounds', () => {
  it('arrive with a rising run of bells over a breath, the last one held', () => {
    for (const world of worldIds) {
      for (let variant = 0; variant < 15; variant += 1) {
        const { voices, score } = recordingVoices();
        playArrival(voices, world, 1, variant);
        const { pace, bright } = keyOf(world);
        const raise = variant % 3 === 2 ? 1 : 0;
        const pattern = ArrivalFigures[variant % 5];
        const bells = score.filter((entry) => entry.voice === 'bell');
        expect(bells.map((bell) => bell.pitch)).toEqual(pattern.map((degree) => worldPitch(world, degree + 5 + raise)));
        expect(bells.map((bell) => bell.start)).toEqual([0, 1, 2, 3, 4.5].map((l) => 1 + l * pace));
        expect(bells[4]).toMatchObject({ level: 1, decay: 2.6, bright });
        expect(bells[1]).toMatchObject({ decay: 1.1, pan: 0.25 * (1 - 1 / 5) });
        expect(score.at(-1)).toMatchObject({ voice: 'breath', start: 1, length: 5 * pace + 0.6, level: 0.8 });
      }
    }
  });

  it('chime two notes when saved', () => {
    for (let variant = 0; variant < 10; variant += 1) {
      const { voices, score } = recordingVoices();
      playSaved(voices, 'dusk', 2, variant);
      const [a, b] = SavedIntervals[variant % 5];
      expect(score).toEqual([
        { voice: 'bell', pitch: worldPitch('dusk', a), start: 2, level: 0.55, decay: 1, bright: 0.35, pan: -0.15 },
        { voice: 'bell', pitch: worldPitch('dusk', b), start: 2.13, level: 0.7, decay: 1.8, bright: 0.35, pan: 0.15 },
      ]);
    }
  });

  it('walk the answers up the scale: 7, 9, 11, 6, 8, 10, 12 and round again', () => {
    const { voices, score } = recordingVoices();
    for (let turn = 0; turn < 8; turn += 1) playAnswer(voices, 'valley', 0, turn);
    expect(score.map((entry) => entry.pitch)).toEqual([7, 9, 11, 6, 8, 10, 12, 7].map((degree) => worldPitch('valley', degree)));
    expect(score.slice(0, 3).map((entry) => entry.pan)).toEqual([-0.35, 0, 0.35]);
  });

  it('shimmer with six high bells, never one degree twice in a row', () => {
    for (let seed = 1; seed < 50; seed += 1) {
      const { voices, score } = recordingVoices();
      playShimmer(voices, 'reef', 0, seededRandom(seed));
      expect(score).toHaveLength(6);
      const pitches = score.map((entry) => entry.pitch as number);
      pitches.slice(1).forEach((pitch, i) => expect(pitch).not.toBe(pitches[i]));
      expect(Math.min(...pitches)).toBeGreaterThanOrEqual(worldPitch('reef', 10));
      for (const entry of score) expect(entry.bright).toBe(1);
    }
  });
});
