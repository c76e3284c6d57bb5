import type { MotionMesh } from '../kit/motionMesh';
import type { MotionLook, Tumble } from '../kit/motionProgram';

/** A piece falling from its tree once a `period` of seconds, from `phase` seconds into it. */
export interface Faller {
  readonly period: number;
  readonly phase: number;
  readonly drift: number;
  readonly spin: number;
}

/** The look of a faller's fall from (x, y) down `drop` px: it tumbles by `tumble`, turning from `turn` radians. */
export function tumbleLook(tumble: Tumble, f: Faller, drop: number, turn = 0): MotionLook {
  return {
    motion: 'tumble',
    tumble,
    rate: (2 * Math.PI) / f.period,
    phase: (2 * Math.PI * f.phase) / f.period,
    from: -0.5,
    move: [f.drift, drop],
    swing: [f.spin, f.phase, turn],
  };
}
