import { describe, expect, it } from 'vitest';
import { pathPoints } from '../../tests/fixtures/strokes';
import { seededRandom } from './brushHelpers';
import { effectSamples } from './effectSamples';
import { letterBrushes } from './letterBrushes';

describe('effectSamples', () => {
  const points = pathPoints([
    [0, 0],
    [200, 0],
  ]);

  it.each([
    ['fx-explosion', 3],
    ['fx-halo', 5],
    ['fx-sparkle', 17],
  ])('%s spaces its samples (%d along 200 px)', (material, count) => {
    expect(effectSamples({ material, seed: 1, points })).toHaveLength(count);
  });

  it('draws phase then turn per sample from the stroke seed', () => {
    const [first, second] = effectSamples({ material: 'fx-glow', seed: 9, points });
    const r = seededRandom(9);
    expect([first.phase, first.turn, second.phase]).toEqual([r() * 2 * Math.PI, r() * 2 - 1, r() * 2 * Math.PI]);
    expect(first.radius).toBe(24 + 38 * 0.5);
  });
});

describe('letterBrushes', () => {
  it('labels text-a to text-z', () => {
    expect(letterBrushes).toHaveLength(26);
    expect(letterBrushes[13]).toEqual({ id: 'text-n', label: 'N', colour: '#ff4fa8' });
    expect(letterBrushes[25]).toEqual({ id: 'text-z', label: 'Z', colour: '#6a7080' });
  });
});
