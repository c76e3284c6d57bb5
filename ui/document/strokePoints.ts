import type { StrokePoint } from './types';
import { isNumberIn, isRecord } from './values';

const noPoint = { time: -1, distance: -1 };

/** A clean copy of a point list in order and range, or null; `after` bounds the first point's time and distance. */
export function readPoints(value: unknown, after: { readonly time: number; readonly distance: number } = noPoint): StrokePoint[] | null {
  if (!Array.isArray(value)) return null;
  const points: StrokePoint[] = [];
  let previous = after;
  for (const entry of value) {
    if (!isRecord(entry)) return null;
    const { x, y, time, pressure, speed, distance } = entry;
    if (!isNumberIn(x, -Infinity, Infinity) || !isNumberIn(y, -Infinity, Infinity)) return null;
    if (!isNumberIn(time, Math.max(0, previous.time), Infinity)) return null;
    if (!isNumberIn(distance, Math.max(0, previous.distance), Infinity)) return null;
    if (!isNumberIn(pressure, 0, 1) || !isNumberIn(speed, 0, 1)) return null;
    const point = { x, y, time, pressure, speed, distance };
    points.push(point);
    previous = point;
  }
  return points;
}

/**
 * Whether `readPoints` takes the list, checked without copying it (the world-file writer's check;
 * holes count as bad points, as JSON writes them as null). Keep its rules in step with `readPoints`.
 */
export function arePointsInOrder(value: readonly unknown[]): boolean {
  let [lastTime, lastDistance] = [noPoint.time, noPoint.distance];
  for (let i = 0; i < value.length; i += 1) {
    const entry = value[i];
    if (!isRecord(entry)) return false;
    const { x, y, time, pressure, speed, distance } = entry;
    if (!isNumberIn(x, -Infinity, Infinity) || !isNumberIn(y, -Infinity, Infinity)) return false;
    if (!isNumberIn(time, Math.max(0, lastTime), Infinity)) return false;
    if (!isNumberIn(distance, Math.max(0, lastDistance), Infinity)) return false;
    if (!isNumberIn(pressure, 0, 1) || !isNumberIn(speed, 0, 1)) return false;
    [lastTime, lastDistance] = [time, distance];
  }
  return true;
}
