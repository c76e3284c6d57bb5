import type { MotionLook } from './motionProgram';

/**
 * An alpha of base + wave x sin(rate s + phase) as a pulse's strength v (base - wave + 2 wave v),
 * standing at `still` while time stands still.
 */
export function shimmerLook(base: number, wave: number, rate: number, phase: number, still = base): MotionLook {
  return { motion: 'pulse', rate, phase, ...shimmerFade(base, wave), still: (still - base + wave) / (2 * wave) };
}

/** The gain and bias that fade a strength v of ½ + ½ sin into base + wave x sin. */
export const shimmerFade = (base: number, wave: number) => ({ gain: 2 * wave, bias: (wave - base) / (2 * wave) });
