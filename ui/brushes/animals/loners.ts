import { pointAtDistance, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { steppedSeed } from '../kit/seeds';
import { meanOf } from '../kit/timing';
import { ScriptBuilder, type BehaviourScript, type Gait } from './behaviourScript';

/** A creature on a script of its own (a cat, fox, rabbit or hedgehog). */
export interface Loner {
  readonly script: BehaviourScript;
  readonly size: number;
  readonly coat: number;
  readonly phase: number;
  readonly bornAt: number;
  /** Its first four draws (o, s, c, l), for members that read them their own way. */
  readonly draws: readonly number[];
}

/** How a member counts, places and sizes its creatures. */
export interface LonerRule {
  readonly most: number;
  readonly base: number;
  readonly per: number;
  /** Creature k draws from `seededRandom` (seed + k x stream). */
  readonly stream: number;
  readonly gait: Gait;
  /** Shorter strokes get the member's script in place. */
  readonly short: number;
  readonly startBase: number;
  readonly startStep: number;
  readonly startRandom: number;
  readonly sizeBase: number;
  readonly sizeRandom: number;
  readonly pressureBase: number;
  readonly pressureScale: number;
  readonly coats: number;
  readonly bornDelay: number;
}

/**
 * The creatures of a stroke, each from its own stream: draws o, s, c, l, then its start s0 =
 * min(L, start + step k + random x draw) and its first facing (+1 when l < 0.5); `behave` then
 * writes its script from the same stream (`inPlace` for strokes shorter than the rule's `short`).
 * Empty for a stroke without points.
 */
export function lonersOf(
  stroke: StrokeRecord,
  rule: LonerRule,
  behave: (b: ScriptBuilder, r: () => number, length: number, start: number) => void,
  inPlace: (b: ScriptBuilder, r: () => number) => void,
  sizeFactor: (k: number) => number = () => 1,
): Loner[] {
  if (stroke.points.length === 0) return [];
  const L = strokeLength(stroke);
  const p = meanOf(stroke.points, 'pressure');
  return Array.from({ length: Math.min(rule.most, rule.base + Math.floor(L / rule.per)) }, (_, k) => {
    const r = seededRandom(steppedSeed(stroke.seed, k, rule.stream));
    const [o, s, c, l] = [r(), r(), r(), r()];
    const s0 = Math.min(L, rule.startBase + rule.startStep * k + rule.startRandom * r());
    const b = new ScriptBuilder(stroke, L, s0, rule.gait, l < 0.5 ? 1 : -1);
    if (L < rule.short) inPlace(b, r);
    else behave(b, r, L, s0);
    return {
      script: b.script(),
      size: (rule.sizeBase + rule.sizeRandom * o) * (rule.pressureBase + rule.pressureScale * p) * sizeFactor(k),
      coat: Math.floor(rule.coats * s),
      phase: 2 * Math.PI * c,
      bornAt: pointAtDistance(stroke, s0).time + rule.bornDelay,
      draws: [o, s, c, l],
    };
  });
}
