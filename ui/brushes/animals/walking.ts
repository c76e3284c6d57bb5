import { clamp, pointAtDistance } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';

/** Speed over the ground in px/s: the stroke distance covered between `span` seconds ago and now. */
export function groundSpeed(stroke: StrokeRecord, distanceAt: (seconds: number) => number, life: number, span: number): number {
  const now = pointAtDistance(stroke, distanceAt(life)).distance;
  const before = pointAtDistance(stroke, distanceAt(life - span)).distance;
  return Math.abs(now - before) / span;
}

/**
 * The tilt of a creature walking a slope, either way along it: the stroke's direction folded into
 * (-pi/2, pi/2), so it never turns upside down, times `factor` and clamped to `limit`. (A mirrored
 * creature is mirrored before it is turned.)
 */
export function slopeTilt(angle: number, factor: number, limit: number): number {
  return clamp(factor * Math.atan(Math.tan(angle)), -limit, limit);
}
