import { clamp, easeOutCubic } from '../../document/brushHelpers';
import type { StrokePoint } from '../../document/types';

/** How many points are reached: those up to the first whose time plus the lag is past the age. */
export function reachedCount(points: readonly { readonly time: number }[], age: number, lag: number): number {
  let index = 0;
  while (index < points.length && !(points[index].time + lag > age)) index += 1;
  return index;
}

/** Growth 0..1 of a piece born at `bornAt` that grows over `growTime` ms. */
export function growth(age: number, bornAt: number, growTime: number): number {
  return clamp((age - bornAt) / growTime);
}

/** Growth through `easeOutCubic` of a piece born at `bornAt` that starts `lag` ms later. */
export function easedGrowth(age: number, bornAt: number, growTime: number, lag = 0): number {
  return easeOutCubic(clamp((age - bornAt - lag) / growTime));
}

/**
 * Ambient time held in steps of `step` seconds. A slow motion (a wobbling edge, a bobbing coil)
 * that moves less than a fifth of a pixel in one step is drawn from it, so its layer is drawn
 * again once a step instead of every frame; live and replayed views agree, as it is a function of the time alone.
 */
export function steppedTime(seconds: number, step: number): number {
  return Math.floor(seconds / step) * step;
}

/** `value` modulo `period`, always in [0, period). */
export function cycle(value: number, period: number): number {
  return ((value % period) + period) % period;
}

/** The mean of one field over the points, 0 without points. */
export function meanOf(points: readonly StrokePoint[], field: 'pressure' | 'speed'): number {
  return points.length === 0 ? 0 : points.reduce((sum, point) => sum + point[field], 0) / points.length;
}

/** The age by which every piece is done: the latest of `doneAt` over the pieces, -Infinity without pieces. */
export function allDoneAt<T>(pieces: readonly T[], doneAt: (piece: T) => number): number {
  let latest = -Infinity;
  for (const piece of pieces) latest = Math.max(latest, doneAt(piece));
  return latest;
}
