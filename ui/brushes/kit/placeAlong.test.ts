import { describe, expect, test } from 'vitest';
import { BandPoints } from './bandPoints';
import { placeAlong, placeAlongInto } from './placeAlong';

const samples = [
  { x: 0, y: 0, nx: 0, ny: 1, distance: 0 },
  { x: 10, y: 0, nx: 1, ny: 0, distance: 10 },
  { x: 20, y: 0, nx: 0, ny: -1, distance: 20 },
];

describe('placeAlongInto', () => {
  test.each([
    // distance, count, x, nx, ny, a, b
    [-5, 3, 0, 0, 1, 0, 0],
    [5, 3, 5, Math.SQRT1_2, Math.SQRT1_2, 0, 1],
    [15, 3, 15, Math.SQRT1_2, -Math.SQRT1_2, 1, 2],
    [15, 2, 10, 1, 0, 1, 1],
    [99, 3, 20, 0, -1, 2, 2],
  ])('at %f along the first %i samples: x %f, normal (%f, %f), between %i and %i', (d, count, x, nx, ny, a, b) => {
    const at = placeAlongInto(samples, count, d, 0, 1, placeAlong());
    expect([at.x, at.y, at.nx, at.ny, at.a, at.b]).toEqual([x, 0, expect.closeTo(nx, 9), expect.closeTo(ny, 9), a, b]);
  });

  test('a vanishing normal takes the fallback', () => {
    const opposite = [samples[0], { ...samples[1], nx: 0, ny: -1 }];
    const at = placeAlongInto(opposite, 2, 5, 0.6, 0.8, placeAlong());
    expect([at.nx, at.ny]).toEqual([0.6, 0.8]);
  });
});

test('band points keep their objects as the list shrinks and grows again', () => {
  const points = new BandPoints();
  const first = points.take(3);
  const kept = first[1];
  expect(points.take(1)).toHaveLength(1);
  const again = points.take(2);
  expect(again).toHaveLength(2);
  expect(again[1]).toBe(kept);
  points.set(1, samples[2], 4);
  expect(again[1]).toEqual({ x: 20, y: 0, nx: 0, ny: -1, half: 4 });
});
