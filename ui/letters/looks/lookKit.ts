import { clamp, smoothstep } from '../../document/brushHelpers';
import { cycle, each, rand, type LookFrame } from '../lookContext';
import type { TraceDot } from '../letterTrace';

/** A brush's look: its colour, whether its ink moves, how the ink is drawn and what surrounds it. */
export interface LetterLook {
  readonly colour: number;
  /** Moving inks are drawn again every frame; the others only when the hand or the glyph's progress changed. */
  readonly moving: boolean;
  /** For still inks: how long after a dot is drawn its ink still changes, in milliseconds. */
  readonly inkSettles?: number;
  ink(frame: LookFrame): void;
  fx(frame: LookFrame): void;
}

export const nothing = () => {};

/** A value rounded to steps, so that neighbouring pieces of a band share a colour and fill together. */
export const stepped = (value: number, step: number) => Math.round(value / step) * step;

/** Smoothstep of a value clamped to 0..1 first. */
export const ease = (x: number) => smoothstep(clamp(x));

/**
 * Every `step` px along the trace (with the given chance), something that repeats over a period
 * of world time: f gets the dot, the phase u (0..1) and the bucket number.
 */
export function repeating(
  frame: LookFrame,
  step: number,
  chance: number,
  period: (bucket: number) => number,
  f: (dot: TraceDot, u: number, bucket: number) => void,
): void {
  each(frame, step, (dot, n) => {
    if (chance < 1 && rand(frame, n, 91) >= chance) return;
    f(dot, cycle(frame, period(n), rand(frame, n, 92)).u, n);
  });
}

/** How far a piece has grown that starts `delay` ms after its dot and grows over `span` ms. */
export function grown(age: number, delay: number, span: number): number {
  return ease((age - delay) / span);
}

/** A colour along a gradient of stops (0..1). */
export function gradient(stops: readonly (readonly [number, number])[], t: number): number {
  const x = clamp(t);
  for (let i = 1; i < stops.length; i++) {
    const [at, colour] = stops[i];
    if (x <= at) {
      const [from, start] = stops[i - 1];
      const u = at > from ? (x - from) / (at - from) : 0;
      let out = 0;
      for (const shift of [16, 8, 0]) {
        const a = (start >> shift) & 255;
        const b = (colour >> shift) & 255;
        out |= Math.round(a + (b - a) * u) << shift;
      }
      return out;
    }
  }
  return stops[stops.length - 1][1];
}
