import { describe, expect, it } from 'vitest';
import { SoundIds, soundBaseOf, soundIdFor, soundKindOf, soundLengthOf, soundMaterialOf } from './soundMaterials';

describe('sound ids', () => {
  it('lists 36 bases, then the short and long forms of each', () => {
    expect(SoundIds).toHaveLength(108);
    expect(SoundIds.slice(35, 39)).toEqual(['sound-clave', 'sound-tone-short', 'sound-tone-long', 'sound-melody-short']);
  });

  it.each([
    ['sound-echo', 'sound-echo', 'mid', 'melody'],
    ['sound-echo-short', 'sound-echo', 'short', 'melody'],
    ['sound-clave-long', 'sound-clave', 'long', 'rhythm'],
    ['sound-echo-mid', undefined, undefined, undefined],
    ['vine', undefined, undefined, undefined],
  ])('%s', (id, base, length, kind) => {
    expect(soundBaseOf(id)).toBe(base);
    expect(soundLengthOf(id)).toBe(length);
    expect(soundKindOf(id)).toBe(kind);
  });

  it('builds ids and carries the material fields', () => {
    expect(soundIdFor('sound-hum', 'mid')).toBe('sound-hum');
    expect(soundIdFor('sound-hum', 'long')).toBe('sound-hum-long');
    expect(soundMaterialOf('sound-shuffle-short')).toEqual({
      kind: 'rhythm',
      voice: 'wood',
      colour: '#c5b2e8',
      register: 2,
      duration: 0.09,
      grid: 0.25,
      swing: 1 / 3,
    });
  });
});
