import { describe, expect, it } from 'vitest';
import { pathPoints } from '../../tests/fixtures/strokes';
import {
  angleDifference,
  clamp,
  easeOutBack,
  isBrushOpacity,
  isBrushSize,
  maxStrokeSamples,
  mixColour,
  pointAtDistance,
  polylinePointAt,
  resampleStroke,
  seededRandom,
  smoothPasses,
  smoothstep,
  strokeLength,
  strokeOpacity,
  strokeSize,
} from './brushHelpers';

const draw = (seed: number, n = 3) => {
  const r = seededRandom(seed);
  return Array.from({ length: n }, () => r());
};

describe('seededRandom', () => {
  it('gives the published generator values', () => {
    expect(draw(0)).toEqual([0.26642920868471265, 0.0003297457005828619, 0.2232720274478197]);
    expect(draw(1)).toEqual([0.6270739405881613, 0.002735721180215478, 0.5274470399599522]);
    expect(draw(42)).toEqual([0.6011037519201636, 0.44829055899754167, 0.8524657934904099]);
    expect(draw(4294967295)).toEqual([0.8964226141106337, 0.189478256739676, 0.7156526781618595]);
  });

  it.each([
    [2 ** 32, 0],
    [-1, 4294967295],
    [2 ** 32 + 42, 42],
    [-(2 ** 32) + 1, 1],
    [42.9, 42],
    [-0.5, 0],
  ])('seed %d wraps to %d', (seed, same) => {
    expect(draw(seed, 8)).toEqual(draw(same, 8));
  });

  it('stays in [0, 1) over a long run', () => {
    const values = draw(123456789, 100_000);
    expect(Math.min(...values)).toBeGreaterThanOrEqual(0);
    expect(Math.max(...values)).toBeLessThan(1);
  });
});

describe('size and opacity', () => {
  it.each([
    [0.25, true, true],
    [4, true, false],
    [0.2, false, true],
    [Number.NaN, false, false],
    [Infinity, false, false],
    ['1', false, false],
  ])('%s: size %s, opacity %s', (value, size, opacity) => {
    expect(isBrushSize(value)).toBe(size);
    expect(isBrushOpacity(value)).toBe(opacity);
  });

  it('defaults to 1', () => {
    expect(strokeSize({})).toBe(1);
    expect(strokeOpacity({ opacity: 0 })).toBe(0);
  });
});

describe('resampleStroke', () => {
  const line = {
    points: pathPoints([
      [0, 0],
      [10, 0],
      [10, 10],
    ]),
  };

  it('is empty without points and one sample for one point', () => {
    expect(resampleStroke({ points: [] }, () => 4)).toEqual([]);
    const single = resampleStroke({ points: pathPoints([[3, 4]]) }, () => 4);
    expect(single).toEqual([{ ...pathPoints([[3, 4]])[0], angle: 0 }]);
  });

  it('samples along the path with the segment angle and interpolated fields', () => {
    const samples = resampleStroke(line, () => 5);
    expect(samples.map((s) => [s.x, s.y, s.distance])).toEqual([
      [0, 0, 0],
      [5, 0, 5],
      [10, 0, 10],
      [10, 5, 15],
      [10, 10, 20],
    ]);
    expect(samples[3].angle).toBeCloseTo(Math.PI / 2);
    expect(samples[1].time).toBe(8);
  });

  it.each([0, -3, Number.NaN])('advances at least one pixel when spacing gives %s', (spacing) => {
    expect(resampleStroke(line, () => spacing)).toHaveLength(21);
  });

  it('lets spacing follow the sample just made', () => {
    const seen: number[] = [];
    resampleStroke(line, (s) => {
      seen.push(s.distance);
      return s.distance < 10 ? 2 : 5;
    });
    expect(seen).toEqual([0, 2, 4, 6, 8, 10, 15, 20]);
  });

  it('gives only the first sample when all points share one distance', () => {
    const points = pathPoints([
      [0, 0],
      [0, 0],
      [0, 0],
    ]);
    expect(resampleStroke({ points }, () => 1)).toHaveLength(1);
  });

  it('stops at a bounded number of samples for an absurd path length', () => {
    const points = pathPoints([
      [0, 0],
      [1e12, 0],
    ]);
    expect(resampleStroke({ points }, () => 1)).toHaveLength(maxStrokeSamples);
  });
});

describe('pointAtDistance and strokeLength', () => {
  const stroke = {
    points: pathPoints([
      [0, 0],
      [10, 0],
      [10, 10],
    ]),
  };

  it('throws for a stroke without points', () => {
    expect(() => pointAtDistance({ points: [] }, 0)).toThrow('A brush stroke needs at least one point');
    expect(strokeLength({ points: [] })).toBe(0);
    expect(strokeLength(stroke)).toBe(20);
  });

  it.each([
    [-5, 0, 0, 0],
    [Number.NaN, 0, 0, 0],
    [4, 4, 0, 0],
    [10, 10, 0, Math.PI / 2],
    [15, 10, 5, Math.PI / 2],
    [99, 10, 10, Math.PI / 2],
  ])('at %d is (%d, %d) heading %d', (d, x, y, angle) => {
    const s = pointAtDistance(stroke, d);
    expect([s.x, s.y]).toEqual([x, y]);
    expect(s.angle).toBeCloseTo(angle);
  });

  it('stays finite on coincident points', () => {
    const s = pointAtDistance(
      {
        points: pathPoints([
          [5, 5],
          [5, 5],
        ]),
      },
      0,
    );
    expect(s).toMatchObject({ x: 5, y: 5, angle: 0 });
    expect(pointAtDistance({ points: pathPoints([[1, 2]]) }, 9)).toMatchObject({ x: 1, y: 2, angle: 0 });
  });
});

describe('shared set', () => {
  it('blends colours per channel and keeps channels within range', () => {
    expect(mixColour(0x000000, 0xffffff, 0.5)).toBe(0x808080);
    expect(mixColour(0xff0000, 0x0000ff, 0.25)).toBe(0xbf0040);
    expect(mixColour(0x10ff10, 0x000000, -1)).toBe(0x20ff20);
    expect(mixColour(0x00ff00, 0xffffff, 2)).toBe(0xffffff);
  });

  it('eases', () => {
    expect(easeOutBack(1, 1.70158)).toBe(1);
    expect(easeOutBack(0.8, 1.70158)).toBeGreaterThan(1);
    expect(smoothstep(0.5)).toBe(0.5);
    expect(clamp(5, 0, 2)).toBe(2);
  });

  it('turns the short way', () => {
    expect(angleDifference(0.1, -0.1)).toBeCloseTo(-0.2);
    expect(angleDifference(3, -3)).toBeCloseTo(2 * Math.PI - 6);
    expect(angleDifference(0, Math.PI)).toBeCloseTo(Math.PI);
  });

  it('interpolates every numeric field and survives equal keys', () => {
    const samples = [
      { distance: 0, x: 0, nx: 1, tag: 'a' },
      { distance: 10, x: 10, nx: 0, tag: 'b' },
      { distance: 10, x: 20, nx: 0, tag: 'c' },
      { distance: 20, x: 30, nx: 1, tag: 'd' },
    ];
    expect(polylinePointAt(samples, 'distance', -1)).toBe(samples[0]);
    expect(polylinePointAt(samples, 'distance', 25)).toBe(samples[3]);
    expect(polylinePointAt(samples, 'distance', 5)).toEqual({ distance: 5, x: 5, nx: 0.5, tag: 'a' });
    const pair = [
      { time: 0, x: 0 },
      { time: 0.0005, x: 1 },
    ];
    expect(polylinePointAt(pair, 'time', 0.00025).x).toBeCloseTo(0.25);
  });

  it('smooths in passes, optionally keeping the ends', () => {
    expect(smoothPasses([0, 4, 0], 1)).toEqual([0, 2, 0]);
    expect(smoothPasses([0, 4, 0], 1, false)).toEqual([1, 2, 1]);
    expect(smoothPasses([0, 0, 8, 0, 0], 2)).toEqual([0, 2, 3, 2, 0]);
  });
});
