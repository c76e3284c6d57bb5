import { clamp, seededRandom } from '../../document/brushHelpers';
import { isFire } from '../../document/materialIds';
import type { StrokePoint, StrokeRecord } from '../../document/types';
import { strokeWakeKinds } from '../strokeWakes';
import { isWater } from '../wetnessField';

// What behaviours read of the painting. Inputs of the whole stroke list are computed once per
// scene update and shared by every behaviour; inputs of one stroke are kept per point list until
// it grows, so a stroke is measured once however many behaviours read it.

type Strokes = readonly StrokeRecord[];

/** Changes when a stroke is added or removed or a stroke's points grow (lists are otherwise replaced, not edited). */
export function strokesSignature(strokes: Strokes): number {
  let signature = strokes.length;
  for (const stroke of strokes) signature += stroke.points.length * 31;
  return signature;
}

/** One cached value per stroke list, made again when the list or any point count changes. */
function perStrokeList<T>(make: (strokes: Strokes) => T): (strokes: Strokes) => T {
  let list: Strokes | null = null;
  let total = -1;
  let value: T;
  return (strokes) => {
    const points = strokesSignature(strokes);
    if (strokes !== list || points !== total) {
      value = make(strokes);
      list = strokes;
      total = points;
    }
    return value;
  };
}

/** One cached value per stroke, made again when its point list grows. */
function perStroke<T>(make: (stroke: StrokeRecord) => T): (stroke: StrokeRecord) => T {
  const cache = new WeakMap<readonly StrokePoint[], { count: number; material: string; seed: number; value: T }>();
  return (stroke) => {
    const kept = cache.get(stroke.points);
    if (kept && kept.count === stroke.points.length && kept.material === stroke.material && kept.seed === stroke.seed) return kept.value;
    const value = make(stroke);
    cache.set(stroke.points, { count: stroke.points.length, material: stroke.material, seed: stroke.seed, value });
    return value;
  };
}

/** Sums values smallest first, so that the same set of strokes always gives the same total. */
function sumSmallestFirst(values: number[]): number {
  values.sort((a, b) => a - b);
  let sum = 0;
  for (const value of values) sum += value;
  return sum;
}

export const hasPoints = (stroke: StrokeRecord): boolean => stroke.points.length > 0;
/** Vine and flowers: the strokes that plant flowers. */
export const isPlanting = (material: string): boolean => material === 'vine' || material === 'flowers';
export const isPlantingStroke = (stroke: StrokeRecord): boolean => isPlanting(stroke.material);
export const isGrowingStroke = (stroke: StrokeRecord): boolean =>
  isPlantingStroke(stroke) || stroke.material === 'roots' || stroke.material === 'branch';
export const isFireStroke = (stroke: StrokeRecord): boolean => isFire(stroke.material);
export const isWaterStroke = (stroke: StrokeRecord): boolean => isWater(stroke.material);

/** The wake kinds of a stroke's material. */
export const kindsOf = perStroke((stroke) => strokeWakeKinds(stroke.material));

/** The newest `count` strokes, optionally only those that pass `keep`, in painting order. */
export function lastStrokes(strokes: Strokes, count: number, keep?: (stroke: StrokeRecord) => boolean): StrokeRecord[] {
  const picked: StrokeRecord[] = [];
  for (let i = strokes.length - 1; i >= 0 && picked.length < count; i--) if (!keep || keep(strokes[i])) picked.push(strokes[i]);
  return picked.reverse();
}

/** The point halfway through a stroke's point list. */
export const middlePoint = (stroke: StrokeRecord): StrokePoint => stroke.points[Math.floor(stroke.points.length / 2)];

/** Path length of a stroke, from its points' positions. */
export const pathLength = perStroke((stroke) => {
  const { points } = stroke;
  let length = 0;
  for (let i = 1; i < points.length; i++) length += Math.hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
  return length;
});

export interface StrokeSummary {
  readonly seed: number;
  /** Up to 12 of its points, evenly picked. */
  readonly points: readonly StrokePoint[];
  readonly strength: number;
  readonly material: string;
}

export const summaryLimit = 24;

const summaryOf = perStroke((stroke): StrokeSummary => {
  const { points } = stroke;
  const n = points.length;
  const m = Math.min(n, 12);
  const picked = Array.from({ length: m }, (_, k) => points[Math.round((k * (n - 1)) / Math.max(1, m - 1))]);
  return { seed: stroke.seed, points: picked, strength: 0.35 + 0.65 * clamp(pathLength(stroke) / 180), material: stroke.material };
});

/** The 24 strokes with the smallest seeds (then first x, then first y), each summarised. */
export const strokeSummaries = perStrokeList((strokes): readonly StrokeSummary[] =>
  strokes
    .filter(hasPoints)
    .map(summaryOf)
    .sort((a, b) => a.seed - b.seed || a.points[0].x - b.points[0].x || a.points[0].y - b.points[0].y)
    .slice(0, summaryLimit),
);

/** How much has been painted: 1/12 a stroke plus its length over 2400 pixels. */
export const paintedAmount = perStrokeList((strokes) =>
  sumSmallestFirst(
    strokes.map(({ points }) =>
      points.length === 0 ? 0 : 1 / 12 + Math.max(0, points[points.length - 1].distance - points[0].distance) / 2400,
    ),
  ),
);

/** How strongly the summarised strokes lie near (x, y), 0..1. */
export function strokeProximity(strokes: Strokes, x: number, y: number, radius: number): number {
  const reach = Math.max(1, radius);
  const terms: number[] = [];
  for (const summary of strokeSummaries(strokes)) {
    let nearest = Infinity;
    for (const point of summary.points) nearest = Math.min(nearest, Math.hypot(point.x - x, point.y - y));
    terms.push(clamp(1 - nearest / reach) ** 1.4 * summary.strength);
  }
  return clamp(sumSmallestFirst(terms));
}

export interface StrokeGroups {
  readonly breeze: readonly StrokeRecord[];
  readonly water: readonly StrokeRecord[];
  readonly flowers: readonly StrokeRecord[];
}

const groupLimits = { breeze: 8, water: 8, flowers: 6 };

/** The newest wind, water and vine or flowers strokes, each list in painting order. */
export const recentStrokeGroups = perStrokeList((strokes): StrokeGroups => {
  const breeze: StrokeRecord[] = [];
  const water: StrokeRecord[] = [];
  const flowers: StrokeRecord[] = [];
  for (let i = strokes.length - 1; i >= 0; i--) {
    const stroke = strokes[i];
    const kinds = kindsOf(stroke);
    if (kinds.includes('wind')) {
      if (breeze.length < groupLimits.breeze) breeze.push(stroke);
    } else if (kinds.includes('water')) {
      if (water.length < groupLimits.water) water.push(stroke);
    } else if (isPlantingStroke(stroke) && flowers.length < groupLimits.flowers) flowers.push(stroke);
    if (breeze.length === groupLimits.breeze && water.length === groupLimits.water && flowers.length === groupLimits.flowers) break;
  }
  return { breeze: breeze.reverse(), water: water.reverse(), flowers: flowers.reverse() };
});

/** How strongly scenery answers `count` strokes: .2 with none, toward 1 with many. */
export const paintedResponse = (count: number): number => 0.2 + 0.8 * (1 - Math.exp(-count / 9));

/** A stroke's points as a path: positions, cumulative length, length and left-right direction. */
export interface StrokeTrace {
  readonly x: Float64Array;
  readonly y: Float64Array;
  readonly along: Float64Array;
  readonly length: number;
  readonly dir: number;
}

export const strokeTrace = perStroke((stroke): StrokeTrace => {
  const { points } = stroke;
  const n = points.length;
  const x = new Float64Array(n);
  const y = new Float64Array(n);
  const along = new Float64Array(n);
  for (let i = 0; i < n; i++) {
    x[i] = points[i].x;
    y[i] = points[i].y;
    if (i > 0) along[i] = along[i - 1] + Math.hypot(x[i] - x[i - 1], y[i] - y[i - 1]);
  }
  const length = n > 0 ? along[n - 1] : 0;
  const dir = n > 0 ? clamp((x[n - 1] - x[0]) / Math.max(60, 0.7 * length), -1, 1) : 0;
  return { x, y, along, length, dir };
});

/** The point at path length d (the first point before the start, the last at or beyond the end). */
export function traceAt(trace: StrokeTrace, d: number): { x: number; y: number } {
  const n = trace.x.length;
  if (n === 0) return { x: 0, y: 0 };
  if (d <= 0) return { x: trace.x[0], y: trace.y[0] };
  if (d >= trace.length) return { x: trace.x[n - 1], y: trace.y[n - 1] };
  let low = 0;
  let high = n - 1;
  while (high - low > 1) {
    const mid = (low + high) >> 1;
    if (trace.along[mid] <= d) low = mid;
    else high = mid;
  }
  const span = trace.along[high] - trace.along[low];
  const u = span > 0 ? (d - trace.along[low]) / span : 0;
  return { x: trace.x[low] + (trace.x[high] - trace.x[low]) * u, y: trace.y[low] + (trace.y[high] - trace.y[low]) * u };
}

export interface Pull {
  readonly x: number;
  readonly y: number;
  readonly dir: number;
}

/** Six points along every stroke with points, each carrying the stroke's direction. */
export function tracePulls(strokes: Strokes): Pull[] {
  const pulls: Pull[] = [];
  for (const stroke of strokes) {
    if (!hasPoints(stroke)) continue;
    const trace = strokeTrace(stroke);
    for (let k = 0; k < 6; k++) pulls.push({ ...traceAt(trace, ((k + 0.5) / 6) * trace.length), dir: trace.dir });
  }
  return pulls;
}

/** How many flowers a planting stroke of this length grows. */
export const flowerCount = (length: number): number => Math.min(30, Math.floor(length / 12) + 4);
/** A planting stroke with at least this many flowers makes a flower patch and answers. */
export const patchFlowers = 10;

/** The midpoints of the strokes long enough to make a flower patch. */
export function tracePatches(strokes: Strokes): { x: number; y: number }[] {
  const patches: { x: number; y: number }[] = [];
  for (const stroke of strokes) {
    if (!hasPoints(stroke)) continue;
    const trace = strokeTrace(stroke);
    if (flowerCount(trace.length) >= patchFlowers) patches.push(traceAt(trace, trace.length / 2));
  }
  return patches;
}

/** About ten points of a stroke (x, y interleaved) and its 14 scatter triples [-.5..5, 0..1, 0..1]. */
export interface StrokeSamples {
  readonly samples: Float64Array;
  readonly scatter: readonly (readonly [number, number, number])[];
}

/** Every max(1, floor(n / per))-th point from the first, x and y interleaved. */
export function everyNth(points: readonly StrokePoint[], per: number): Float64Array {
  const step = Math.max(1, Math.floor(points.length / per));
  const samples = new Float64Array(2 * Math.ceil(points.length / step));
  for (let i = 0, j = 0; i < points.length; i += step, j += 2) {
    samples[j] = points[i].x;
    samples[j + 1] = points[i].y;
  }
  return samples;
}

export const strokeSamples = perStroke((stroke): StrokeSamples => {
  const random = seededRandom(stroke.seed + 29);
  const scatter = Array.from({ length: 14 }, () => [random() - 0.5, random(), random()] as const);
  return { samples: everyNth(stroke.points, 10), scatter };
});

/** The distance from (x, y) to the nearest of interleaved samples, vertical distance weighted. */
export function nearestSample(samples: Float64Array, x: number, y: number, vertical = 1): { distance: number; index: number } {
  let best = Infinity;
  let index = -1;
  for (let j = 0; j < samples.length; j += 2) {
    const d = Math.hypot(samples[j] - x, (samples[j + 1] - y) * vertical);
    if (d < best) {
      best = d;
      index = j;
    }
  }
  return { distance: best, index };
}

/** A stroke's extent for reflections: bounds, centre (mean of its points), length and about 36 points. */
export interface StrokeOutline {
  readonly left: number;
  readonly right: number;
  readonly top: number;
  readonly bottom: number;
  readonly centreX: number;
  readonly centreY: number;
  readonly length: number;
  readonly samples: Float64Array;
}

export const strokeOutline = perStroke((stroke): StrokeOutline => {
  let left = Infinity;
  let right = -Infinity;
  let top = Infinity;
  let bottom = -Infinity;
  let sx = 0;
  let sy = 0;
  for (const { x, y } of stroke.points) {
    left = Math.min(left, x);
    right = Math.max(right, x);
    top = Math.min(top, y);
    bottom = Math.max(bottom, y);
    sx += x;
    sy += y;
  }
  const n = Math.max(1, stroke.points.length);
  return { left, right, top, bottom, centreX: sx / n, centreY: sy / n, length: pathLength(stroke), samples: everyNth(stroke.points, 36) };
});

/** The world time each recent stroke was first seen, by id and seed; strokes no longer recent are forgotten. */
export class FirstSeen {
  private seen = new Map<string, number>();

  /** Stamps the strokes not seen before with t and forgets the others. */
  stamp(strokes: readonly StrokeRecord[], t: number): void {
    const next = new Map<string, number>();
    for (const stroke of strokes) {
      const key = `${stroke.id}:${stroke.seed}`;
      next.set(key, this.seen.get(key) ?? t);
    }
    this.seen = next;
  }

  /** When the stroke was first seen (t when it was not). */
  of(stroke: StrokeRecord, t: number): number {
    return this.seen.get(`${stroke.id}:${stroke.seed}`) ?? t;
  }
}
