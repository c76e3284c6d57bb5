import { clamp } from '../../document/brushHelpers';
import { burstAt, type BurstShape, type MotionLook } from '../kit/motionProgram';
import { cycle } from '../kit/timing';

/** How lights that pulse in turn burst when placed and then chase one another around a cycle. */
export interface PulseRule {
  /** Seconds a burst takes to rise, its decay constant and when it has ended. */
  readonly rise: number;
  readonly decay: number;
  readonly end: number;
  /** A light bursts when placed if it is the first or born at least this many ms after the last one that did. */
  readonly gapMs: number;
  /** Seconds of a light's age after which it joins the chase. */
  readonly chaseFrom: number;
  /** The chase's cycle: at least `cycleLeast` seconds, else `cycleStep` seconds per light. */
  readonly cycleLeast: number;
  readonly cycleStep: number;
  /** Light i fires `fireStep` x i seconds into the cycle, at `share` of a burst's strength. */
  readonly fireStep: number;
  readonly share: number;
  /** Seconds over which a light's chase fades in once it joins (0 for at once). */
  readonly fadeIn: number;
}

/** A burst's strength `seconds` after it fired: a smoothstep rise, then an exponential fall, 0 once ended. */
export const burstStrength = (rule: PulseRule, seconds: number): number => burstAt(rule, seconds);

/** Which lights burst when placed, from their births in drawing order. */
export function burstsOnPlacing(rule: PulseRule, bornAts: readonly number[]): boolean[] {
  let last = -Infinity;
  return bornAts.map((bornAt) => {
    const bursts = bornAt - last >= rule.gapMs;
    if (bursts) last = bornAt;
    return bursts;
  });
}

/** The pulse of light `index` of `count`: its own burst when placed, or its turn in the chase, whichever is stronger. */
export function pulseStrength(
  rule: PulseRule,
  index: number,
  count: number,
  ageSeconds: number,
  strokeSeconds: number,
  bursts: boolean,
): number {
  const own = bursts ? burstStrength(rule, ageSeconds) : 0;
  if (ageSeconds < rule.chaseFrom) return own;
  const period = Math.max(rule.cycleLeast, rule.cycleStep * count);
  const fade = rule.fadeIn > 0 ? clamp((ageSeconds - rule.chaseFrom) / rule.fadeIn) : 1;
  const chase = rule.share * fade * burstStrength(rule, cycle(strokeSeconds - rule.fireStep * index, period));
  return Math.max(own, chase);
}

/**
 * Light `index` of `count`'s turn in the chase, once it has faded in, as the kit's program fires
 * it: a `burst` of `shape` `fireStep` x index seconds into each cycle of the stroke's clock,
 * showing through `shows`.
 */
export function chaseLook(rule: PulseRule, shape: BurstShape, index: number, count: number, shows: Partial<MotionLook> = {}): MotionLook {
  const period = Math.max(rule.cycleLeast, rule.cycleStep * count);
  return { motion: 'burst', burst: shape, rate: (2 * Math.PI) / period, phase: (-2 * Math.PI * rule.fireStep * index) / period, ...shows };
}
