import { describe, expect, it } from 'vitest';
import { straightPath, strokeOf } from '../../tests/fixtures/strokes';
import { buildBrushEnvironment, environmentKey, environmentStrokes, stillEnvironment } from './brushEnvironment';
import { gustAt } from './windField';

describe('the brush environment', () => {
  const river = strokeOf('river', straightPath(0, 200, 100), { id: 1 });
  const gale = strokeOf('gale', straightPath(0, 200, 100), { id: 2 });

  it('is shaped by the water and wind strokes that are not wholly erased', () => {
    const erased = strokeOf('lake', straightPath(0, 200, 100), { id: 3, finish: 'erase' });
    const vine = strokeOf('vine', straightPath(0, 200, 100), { id: 4 });
    expect(environmentStrokes([vine, river, erased, gale])).toEqual([river, gale]);
  });

  it('is keyed by the strokes, their point counts and the document size', () => {
    expect(environmentKey([river, gale], 1280, 800)).toBe(`1:${river.points.length},2:${gale.points.length}|1280x800`);
    expect(environmentKey([], 10, 20)).toBe('|10x20');
  });

  it('reads the wetness and the wind of its strokes', () => {
    const environment = buildBrushEnvironment([river, gale], 400, 200);
    expect(environment.moisture(100, 100)).toBeGreaterThan(0.5);
    expect(environment.wind(100, 100, 0).x).toBeGreaterThan(0.3);
    expect(stillEnvironment.moisture(100, 100)).toBe(0);
    expect(stillEnvironment.wind(100, 100, 4)).toEqual({ x: 0, y: 0 });
    expect(stillEnvironment.windField?.(100, 100)).toEqual({ x: 0, y: 0 });
  });

  it('gives its wind before the gusts, which times the gust at a point and time is its wind', () => {
    const environment = buildBrushEnvironment([gale], 400, 200);
    for (const [x, y, t] of [
      [100, 100, 0],
      [60, 180, 2.7],
      [300, 20, 41],
    ]) {
      const field = environment.windField!(x, y);
      const wind = environment.wind(x, y, t);
      expect(wind.x).toBeCloseTo(field.x * gustAt(t, x, y), 12);
      expect(wind.y).toBeCloseTo(field.y * gustAt(t, x, y), 12);
    }
  });
});
