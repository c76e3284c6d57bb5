import { isRecord, type Fields } from './values';

/**
 * The most one world may hold. Every reader of a world keeps to them (world files, recovery
 * checkpoints, the compatibility copy, gifts and shared worlds, streamed strokes), and the
 * document never paints past them, so what it writes always opens again. Within them a world
 * opens without stalling the page and its file stays under the bridge's body limit.
 */
export const worldLimits = {
  strokes: 10_000,
  /** Also the bound of a stroke streamed from another painter. */
  pointsPerStroke: 20_000,
  points: 300_000,
  /** Finished scene parts: entries of the frame's `scenery` and `surfaces` maps together. */
  sceneParts: 10_000,
} as const;

export type WorldLimit = keyof typeof worldLimits;

/** A limit a world breaks: which one, and the count found (at least past the limit). */
export interface WorldOverflow {
  readonly limit: WorldLimit;
  readonly count: number;
}

/** Own keys of an object, counted only up to one past `most`, so a huge map costs no more than that. */
function keysUpTo(value: Fields, most: number): number {
  let count = 0;
  for (const key in value) {
    if (!Object.hasOwn(value, key)) continue;
    count += 1;
    if (count > most) break;
  }
  return count;
}

/**
 * The first limit a parsed world breaks, or null. Only list lengths and key counts are read,
 * before any entry is: a world inflated far past a limit is turned away at once.
 */
export function worldOverflow(value: Fields): WorldOverflow | null {
  const strokes = Array.isArray(value.strokes) ? value.strokes : [];
  if (strokes.length > worldLimits.strokes) return { limit: 'strokes', count: strokes.length };
  let points = 0;
  for (const stroke of strokes) {
    const count = isRecord(stroke) && Array.isArray(stroke.points) ? stroke.points.length : 0;
    if (count > worldLimits.pointsPerStroke) return { limit: 'pointsPerStroke', count };
    points += count;
  }
  if (points > worldLimits.points) return { limit: 'points', count: points };
  let parts = 0;
  for (const map of [value.scenery, value.surfaces]) parts += isRecord(map) ? keysUpTo(map, worldLimits.sceneParts - parts) : 0;
  return parts > worldLimits.sceneParts ? { limit: 'sceneParts', count: parts } : null;
}

/** Points held by a list of strokes; remembered per list, since lists are replaced, never edited. */
const pointTotals = new WeakMap<readonly { readonly points: readonly unknown[] }[], number>();
export function pointsIn(strokes: readonly { readonly points: readonly unknown[] }[]): number {
  let total = pointTotals.get(strokes);
  if (total === undefined) {
    total = strokes.reduce((sum, stroke) => sum + stroke.points.length, 0);
    pointTotals.set(strokes, total);
  }
  return total;
}
