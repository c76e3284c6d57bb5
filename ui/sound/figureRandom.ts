import { seededRandom } from '../document/brushHelpers';

/** The generator of a creation call: the mulberry32 sequence of a stroke's seed and variant. */
export function creationRandom(seed: number, variant: number): () => number {
  return seededRandom((seed * 31 + variant) >>> 0 || 1);
}

/** The generator of a formed letter's figure. */
export function formedRandom(seed: number, variant: number): () => number {
  return seededRandom((seed * 17 + variant * 101 + 3) >>> 0);
}

/** The generator of a letter's accent: one per stroke seed, variant and letter. */
export function accentRandom(seed: number, variant: number, letter: string): () => number {
  const code = letter.codePointAt(0) ?? 0;
  return seededRandom((seed * 17 + Math.imul(variant + 1, 2654435769) + code * 131) >>> 0);
}
