/** The throttles that keep painting from becoming noisy; all times in page-clock milliseconds. */

/** The least time between two calls of each spaced kind. */
export const Spacing = {
  formed: 220,
  shimmer: 700,
  answer: 450,
} as const;

export type SpacedCall = keyof typeof Spacing;

export const CreationRules = {
  /** Shorter strokes make no sound. */
  minLength: 110,
  /** Strokes this long or longer call at full level. */
  fullLength: 700,
  /** The least time between two creation calls. */
  spacing: 900,
  /** No creation call this soon after an answer. */
  afterAnswer: 500,
  /** Calls within this window damp the next one… */
  window: 9000,
  /** …each by this share. */
  damping: 0.3,
} as const;

/** Whether a spaced call may sound now, given when its kind last sounded. */
export function spaced(kind: SpacedCall, last: number, now: number): boolean {
  return !(now - last < Spacing[kind]);
}

/**
 * The level of a creation call of a stroke of `length` pixels, with the times of the calls that
 * sounded before; null when the call is held back.
 */
export function creationCall(
  recent: readonly number[],
  lastAnswer: number,
  length: number,
  now: number,
): { level: number; recent: number[] } | null {
  if (!(length >= CreationRules.minLength)) return null;
  const last = recent[recent.length - 1];
  if (last !== undefined && now - last < CreationRules.spacing) return null;
  if (now - lastAnswer < CreationRules.afterAnswer) return null;
  const kept = recent.filter((time) => now - time < CreationRules.window);
  const damping = 1 / (1 + CreationRules.damping * kept.length);
  return { level: Math.min(1, length / CreationRules.fullLength) * damping, recent: [...kept, now] };
}

/** How many variants a figure has. */
export const variantCount = 60;

/** The next variant after `last` (-1 before the first): never the same one twice, skipping at most three. */
export function nextVariant(last: number, random: () => number): number {
  return (last + 1 + Math.floor(random() * 4)) % variantCount;
}
