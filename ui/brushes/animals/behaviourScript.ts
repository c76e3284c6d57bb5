import { clamp, pointAtDistance } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { cycle } from '../kit/timing';

/** One step of an animal's behaviour: a kind, distances along the stroke, seconds and facing. */
export interface BehaviourStep {
  readonly kind: string;
  readonly from: number;
  readonly to: number;
  readonly dur: number;
  /** +1 toward the stroke's end, -1 toward its start. */
  readonly facing: 1 | -1;
}

/** A looping list of steps; `cycle` is the sum of their durations. */
export interface BehaviourScript {
  readonly steps: readonly BehaviourStep[];
  readonly cycle: number;
}

/** How a member walks: gait speed a + b x avgSpeed px/s, and the shortest move it makes. */
export interface Gait {
  readonly base: number;
  readonly speed: number;
  readonly minimumStep: number;
}

/** The mean of the stroke's speed at five points from `from` to `to`. */
function averageSpeed(stroke: StrokeRecord, from: number, to: number): number {
  let sum = 0;
  for (let j = 0; j <= 4; j++) sum += pointAtDistance(stroke, from + ((to - from) * j) / 4).speed;
  return sum / 5;
}

/** Builds a script by walking a position along the stroke from a starting distance. */
export class ScriptBuilder {
  readonly steps: BehaviourStep[] = [];
  pos: number;

  constructor(
    private readonly stroke: StrokeRecord,
    private readonly length: number,
    private readonly start: number,
    private readonly gait: Gait,
    public facing: 1 | -1 = 1,
  ) {
    this.pos = start;
  }

  /** Seconds a move from here to `target` takes at the gait over the stroke's speed there. */
  durationTo(target: number, gait: Gait = this.gait): number {
    return Math.abs(target - this.pos) / (gait.base + gait.speed * averageSpeed(this.stroke, this.pos, target));
  }

  /** Moves to `target` (clamped to the stroke); false when no step was made. */
  move(kind: string, target: number, duration?: number, gait: Gait = this.gait): boolean {
    const t = clamp(target, 0, this.length);
    if (t === this.pos || (Math.abs(t - this.pos) < gait.minimumStep && t !== this.start)) return false;
    this.facing = t > this.pos ? 1 : -1;
    this.steps.push({ kind, from: this.pos, to: t, dur: duration ?? this.durationTo(t, gait), facing: this.facing });
    this.pos = t;
    return true;
  }

  stay(kind: string, duration: number): void {
    this.steps.push({ kind, from: this.pos, to: this.pos, dur: duration, facing: this.facing });
  }

  /** A move of `distance` toward the middle: back when past `split`, else on. */
  towardMiddle(kind: string, distance: number, split: number, duration?: number): boolean {
    return this.move(kind, this.pos + (this.pos > split ? -1 : 1) * distance, duration);
  }

  script(): BehaviourScript {
    return { steps: this.steps, cycle: this.steps.reduce((sum, step) => sum + step.dur, 0) };
  }
}

/** Where a script stands: its step (and index), the progress through it and the distance reached. */
export interface ScriptPlace {
  readonly step: BehaviourStep;
  readonly index: number;
  readonly u: number;
  readonly d: number;
}

/** A script place written again each frame. */
export interface ScriptPlaceRecord {
  step: BehaviourStep;
  index: number;
  u: number;
  d: number;
}

/** The place of a script at `seconds` for a creature running `lag` seconds behind; null for an empty script. */
export function stepAt(script: BehaviourScript, seconds: number, lag = 0): ScriptPlace | null {
  const out: ScriptPlaceRecord = { step: script.steps[0], index: 0, u: 0, d: 0 };
  return placeInto(script, seconds, lag, out) ? out : null;
}

/** `stepAt` written into `out`; false (and `out` left alone) for an empty script. */
export function placeInto(script: BehaviourScript, seconds: number, lag: number, out: ScriptPlaceRecord): boolean {
  const { steps } = script;
  if (steps.length === 0) return false;
  let r = script.cycle > 0 ? cycle(seconds - lag, script.cycle) : 0;
  for (let index = 0; index < steps.length; index++) {
    const step = steps[index];
    if (r < step.dur) {
      const u = step.dur > 0 ? r / step.dur : 0;
      out.step = step;
      out.index = index;
      out.u = u;
      out.d = step.from + (step.to - step.from) * u;
      return true;
    }
    r -= step.dur;
  }
  const last = steps[steps.length - 1];
  out.step = last;
  out.index = steps.length - 1;
  out.u = 1;
  out.d = last.to;
  return true;
}
