import { clamp, pointAtDistance } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { StrokeCursor } from './strokeCursor';
import { placeInto, type BehaviourScript, type ScriptPlace, type ScriptPlaceRecord } from './behaviourScript';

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
  /** The ground point: where and the way the stroke runs there. */
  readonly at: { readonly x: number; readonly y: number; readonly angle: number };
  readonly speed: number;
}

/** The distance a place has reached: its own distance along its step. */
const placeDistance = (place: ScriptPlace): number => place.d;

/** A distance clamped to the stroke, as `pointAtDistance` gives it back (the first point's for a non-number). */
function distanceOn(stroke: StrokeRecord, d: number): number {
  const { points } = stroke;
  const first = points[0].distance;
  if (points.length === 1 || Number.isNaN(d)) return first;
  return clamp(d, first, points[points.length - 1].distance);
}

/**
 * A creature's walk along its script, kept from frame to frame so that walking allocates nothing:
 * `stand` finds the step at a life, `go` the ground point at the reached distance
 * plus a shift (a follower's eased place behind the one it follows) and the speed over the ground
 * in the last `span` seconds (0 under reduced motion). `reached` shapes the distance within a
 * step (a pounce or a hop moves on its own progress).
 */
export class ScriptWalk implements Walk {
  readonly place: ScriptPlaceRecord = { step: { kind: '', from: 0, to: 0, dur: 0, facing: 1 }, index: 0, u: 0, d: 0 };
  readonly at = new StrokeCursor();
  speed = 0;
  private readonly before: ScriptPlaceRecord = { ...this.place };
  /** The script, life and lag `place` was found for. */
  private stoodOn: BehaviourScript | null = null;
  private stoodAt = Number.NaN;
  private stoodLag = Number.NaN;

  constructor(private readonly reached: (place: ScriptPlace) => number = placeDistance) {}

  /** The step and progress at a life, `lag` seconds behind. */
  stand(script: BehaviourScript, life: number, lag: number): ScriptPlaceRecord {
    placeInto(script, life, lag, this.place);
    this.stoodOn = script;
    this.stoodAt = life;
    this.stoodLag = lag;
    return this.place;
  }

  /** After `stand`: the ground point and speed. */
  go(stroke: StrokeRecord, script: BehaviourScript, life: number, lag: number, reduced: boolean, shift = 0, span = 0.08): this {
    this.at.at(stroke, Math.max(0, this.reached(this.place) + shift));
    if (reduced) this.speed = 0;
    else {
      // The place now is the one stood at, when `stand` was given this life.
      const stood = script === this.stoodOn && life === this.stoodAt && lag === this.stoodLag;
      if (!stood) placeInto(script, life, lag, this.before);
      const now = distanceOn(stroke, this.reached(stood ? this.place : this.before));
      placeInto(script, life - span, lag, this.before);
      this.speed = Math.abs(now - distanceOn(stroke, this.reached(this.before))) / span;
    }
    return this;
  }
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
  reached: (place: ScriptPlace) => number = placeDistance,
  span = 0.08,
): Walk {
  const walk = new ScriptWalk(reached);
  const place = walk.stand(script, life, lag);
  return walk.go(stroke, script, life, lag, reduced, shiftOf(place), span);
}
