import { clamp, pointAtDistance } from '../../document/brushHelpers';
import type { StrokeRecord, StrokeSample } from '../../document/types';
import { stepAt, type BehaviourScript, type ScriptPlace } from './behaviourScript';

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

/** Where a creature on a script stands this frame: its step, its ground point and its speed over the ground. */
export interface Walk {
  readonly place: ScriptPlace;
  readonly at: StrokeSample;
  readonly speed: number;
}

/**
 * Walks a script at a life: the step and progress, the ground point at the reached distance plus
 * the offset `shiftOf` gives for that step (a follower's eased place behind the one it follows),
 * and the ground speed over `span` seconds (0 under reduced motion). `reached` shapes the distance
 * within a step (a pounce or a hop moves on its own progress).
 */
export function walkScript(
  stroke: StrokeRecord,
  script: BehaviourScript,
  life: number,
  lag: number,
  reduced: boolean,
  shiftOf: (place: ScriptPlace) => number = () => 0,
  reached: (place: ScriptPlace) => number = (place) => place.d,
  span = 0.08,
): Walk {
  const place = stepAt(script, life, lag)!;
  const at = pointAtDistance(stroke, Math.max(0, reached(place) + shiftOf(place)));
  const speed = reduced ? 0 : groundSpeed(stroke, (t) => reached(stepAt(script, t, lag)!), life, span);
  return { place, at, speed };
}
