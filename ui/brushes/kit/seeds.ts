/** Added once per sub-seed index (0x9E3779B9, the golden-ratio step). */
const seedStep = 0x9e3779b9;

/** The `index`-th sub-seed of a 32-bit seed: (seed + index x 0x9E3779B9) modulo 2^32, exactly. */
export function subSeed(seed: number, index: number): number {
  return steppedSeed(seed, index, seedStep);
}

/** A sub-seed for families that step by their own constant: (seed + index x step) modulo 2^32. */
export function steppedSeed(seed: number, index: number, step: number): number {
  return ((seed >>> 0) + Math.imul(index, step)) >>> 0;
}

/** A sub-seed mixed in by XOR: (seed XOR index x step) modulo 2^32, for families that step by their own constant. */
export function xorSeed(seed: number, index: number, step: number): number {
  return (seed ^ Math.imul(index, step)) >>> 0;
}
