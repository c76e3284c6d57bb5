import type { StrokePoint, StrokeRecord } from '../../document/types';

/** A hand-like stroke for the gallery and tests: where it runs and how it was drawn. */
export interface FixtureShape {
  readonly x: number;
  readonly y: number;
  readonly width: number;
  /** Height of the wave across the stroke, in pixels. */
  readonly wave: number;
  /** Drawing time of the whole stroke, in milliseconds. */
  readonly duration: number;
  /** Distance between points, in pixels. */
  readonly step: number;
}

const defaultShape: FixtureShape = { x: 0, y: 0, width: 240, wave: 24, duration: 1200, step: 4 };

/** The points of a gentle wave from left to right, speed and pressure varying along it. */
export function wavePoints(shape: Partial<FixtureShape> = {}): StrokePoint[] {
  const { x, y, width, wave, duration, step } = { ...defaultShape, ...shape };
  const count = Math.max(2, Math.round(width / step) + 1);
  const points: StrokePoint[] = [];
  let distance = 0;
  for (let i = 0; i < count; i++) {
    const f = i / (count - 1);
    const px = x + width * f;
    const py = y - wave * Math.sin(2 * Math.PI * f);
    if (i > 0) distance += Math.hypot(px - points[i - 1].x, py - points[i - 1].y);
    points.push({ x: px, y: py, time: duration * f, pressure: 0.5 + 0.2 * Math.sin(3 * f), speed: 0.25 + 0.3 * f, distance });
  }
  return points;
}

/** Points every `step` px along straight legs through the corners, drawn at an even pace. */
export function polylinePoints(corners: readonly (readonly [number, number])[], { duration = 1200, step = 4 } = {}): StrokePoint[] {
  const points: StrokePoint[] = [];
  const total = corners.slice(1).reduce((sum, [x, y], i) => sum + Math.hypot(x - corners[i][0], y - corners[i][1]), 0);
  let distance = 0;
  const push = (x: number, y: number) => {
    const f = total > 0 ? distance / total : 0;
    points.push({ x, y, time: duration * f, pressure: 0.55, speed: 0.3 + 0.1 * Math.sin(5 * f), distance });
  };
  push(corners[0][0], corners[0][1]);
  for (let i = 1; i < corners.length; i++) {
    const [ax, ay] = corners[i - 1];
    const [bx, by] = corners[i];
    const leg = Math.hypot(bx - ax, by - ay);
    const steps = Math.max(1, Math.round(leg / step));
    for (let k = 1; k <= steps; k++) {
      distance += leg / steps;
      push(ax + ((bx - ax) * k) / steps, ay + ((by - ay) * k) / steps);
    }
  }
  return points;
}

/** A zig-zag of sharp corners from left to right, `height` px tall. */
export function zigzagPoints(x: number, y: number, width = 240, height = 90, legs = 4): StrokePoint[] {
  const corners = Array.from({ length: legs + 1 }, (_, i) => [x + (width * i) / legs, y + (i % 2 === 0 ? height / 2 : -height / 2)] as const);
  return polylinePoints(corners);
}

/** Out to the right and straight back, the two arms `gap` px apart: the tightest bend there is. */
export function hairpinPoints(x: number, y: number, length = 220, gap = 26): StrokePoint[] {
  return polylinePoints([[x, y], [x + length, y], [x + length, y + gap], [x, y + gap]]);
}

/** One point, as a click leaves it. */
export function tapPoints(x = 0, y = 0): StrokePoint[] {
  return [{ x, y, time: 0, pressure: 0.5, speed: 0, distance: 0 }];
}

/** A stroke record of a material over the given points. */
export function fixtureStroke(material: string, points: readonly StrokePoint[], seed = 1234567, extra: Partial<StrokeRecord> = {}): StrokeRecord {
  return { id: 1, material, author: 'local', serial: 1, recipe: 1, seed, startedAt: 0, points, ...extra };
}
