import type { StrokePoint } from './types';

/** Points along a path, with distances measured along it (for tests). */
export function pathPoints(coords: readonly (readonly [number, number])[], step = 16): StrokePoint[] {
  let distance = 0;
  return coords.map(([x, y], i) => {
    if (i > 0) distance += Math.hypot(x - coords[i - 1][0], y - coords[i - 1][1]);
    return { x, y, time: i * step, pressure: 0.5, speed: 0.2, distance };
  });
}
