import { describe, expect, it } from 'vitest';
import { worldIds } from '../document/materialIds';
import { keyOf, worldPitch, WorldKeys } from './worldKeys';

describe('world keys', () => {
  it('give every world a key of five steps', () => {
    expect([...WorldKeys.keys()].sort()).toEqual([...worldIds].sort());
    for (const key of WorldKeys.values()) expect(key.steps).toHaveLength(5);
    expect(keyOf('somewhere')).toBe(WorldKeys.get('blank'));
  });

  it('tune degrees to the scale, five to the octave, within hearing', () => {
    const island = WorldKeys.get('island')!.root;
    // prettier-ignore
    const cases: [world: string, degree: number, hz: number][] = [
      ['island', 0, island],
      ['island', 3, island * 2 ** (7 / 12)],
      ['island', 5, island * 2],
      ['island', -1, island * 2 ** (-3 / 12)],
      ['island', -5, island / 2],
      ['cavern', 4, 164.81 * 2 ** (14 / 12)],
      // 164.81 / 4 is below 110 Hz: raised by octaves
      ['cavern', -10, 164.81],
      ['night', Number.NaN, 220],
      ['night', Number.POSITIVE_INFINITY, 220],
      // Far above hearing: halved until below 20 kHz
      ['meadow', 60, 369.99 * 2 ** 5],
    ];
    for (const [world, degree, hz] of cases) expect(worldPitch(world, degree), `${world} ${degree}`).toBeCloseTo(hz, 6);
    for (const world of worldIds) {
      for (let degree = -40; degree <= 60; degree += 1) {
        const f = worldPitch(world, degree);
        expect(f).toBeGreaterThanOrEqual(110);
        expect(f).toBeLessThan(20000);
      }
    }
  });
});
