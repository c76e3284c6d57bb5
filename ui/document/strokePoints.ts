import type { StrokePoint } from './types';
import { isNumberIn, isRecord } from './values';

const noPoint = { time: -1, distance: -1 };

type PointBound = { readonly time: number; readonly distance: number };

/** A point in range whose time and distance do not fall behind `previous`. */
export function isPointAfter(entry: unknown, previous: PointBound): entry is StrokePoint {
  if (!isRecord(entry)) return false;
  const { x, y, time, pressure, speed, distance } = entry;
  if (!isNumberIn(x, -Infinity, Infinity) || !isNumberIn(y, -Infinity, Infinity)) return false;
  if (!isNumberIn(time, Math.max(0, previous.time), Infinity)) return false;
  if (!isNumberIn(distance, Math.max(0, previous.distance), Infinity)) return false;
  return isNumberIn(pressure, 0, 1) && isNumberIn(speed, 0, 1);
}

/** Whether `readPoints` takes the list, checked without copying it (holes count as bad points). */
export function arePointsInOrder(value: readonly unknown[]): boolean {
  let previous: PointBound = noPoint;
  for (let i = 0; i < value.length; i += 1) {
    const entry = value[i];
    if (!isPointAfter(entry, previous)) return false;
    previous = entry;
  }
  return true;
}

/** A clean copy of a point list in order and range, or null; `after` bounds the first point's time and distance. */
export function readPoints(value: unknown, after: PointBound = noPoint): StrokePoint[] | null {
  if (!Array.isArray(value)) return null;
  const points: StrokePoint[] = [];
  let previous = after;
  for (const entry of value) {
    if (!isPointAfter(entry, previous)) return null;
    const { x, y, time, pressure, speed, distance } = entry;
    const point = { x, y, time, pressure, speed, distance };
    points.push(point);
    previous = point;
  }
  return points;
}
