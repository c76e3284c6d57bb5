import { resampleStroke, seededRandom, strokeLength } from './brushHelpers';
import { effectOf } from './materialIds';
import type { StrokePoint, StrokeSample } from './types';

export interface EffectSample {
  readonly x: number;
  readonly y: number;
  readonly angle: number;
  readonly time: number;
  readonly radius: number;
  readonly phase: number;
  readonly turn: number;
}

/** The radius of an effect at a sample, before brush size. */
export function effectRadius(sample: { readonly pressure: number }): number {
  return 24 + 38 * sample.pressure;
}

const baseSpacing: Readonly<Record<string, number>> = { explosion: 90, bigbang: 90, halo: 48, flare: 48 };

export function effectSamples(stroke: {
  readonly material: string;
  readonly seed: number;
  readonly points: readonly StrokePoint[];
}): EffectSample[] {
  const base = baseSpacing[effectOf(stroke.material) ?? ''] ?? 12;
  const spacing = Math.max(base, strokeLength(stroke) / 480);
  const r = seededRandom(stroke.seed);
  return resampleStroke(stroke, () => spacing).map((s: StrokeSample) => ({
    x: s.x,
    y: s.y,
    angle: s.angle,
    time: s.time,
    radius: effectRadius(s),
    phase: r() * 2 * Math.PI,
    turn: r() * 2 - 1,
  }));
}
