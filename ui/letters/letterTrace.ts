import type { StrokePoint } from '../document/types';
import type { GlyphPoint } from './glyphSkeletons';

/** One dot of a trace: where, which way, how far along and when it is drawn. */
export interface TraceDot {
  readonly x: number;
  readonly y: number;
  /** Unit tangent, and the unit normal (-ty, tx). */
  readonly tx: number;
  readonly ty: number;
  readonly nx: number;
  readonly ny: number;
  /** Distance along the trace. */
  readonly s: number;
  /** Milliseconds on the stroke's clock at which the dot is drawn. */
  readonly at: number;
  readonly pressure: number;
  /** The first dot of every polyline after the first. */
  readonly lift: boolean;
}

/** Dots along what a letter view draws; a run is a stretch of dots between lifts. */
export interface LetterTrace {
  readonly dots: readonly TraceDot[];
  readonly length: number;
}

/** Dots at most this many, spaced at least 3 px apart. */
const mostDots = 520;
const leastSpacing = 3;
const tangentReach = 2;

interface RawDot {
  x: number;
  y: number;
  s: number;
  at: number;
  pressure: number;
  lift: boolean;
}

/** Tangents from the dots two places before and after, never across a lift. */
function withTangents(raw: readonly RawDot[]): TraceDot[] {
  const runStart: number[] = [];
  let start = 0;
  raw.forEach((dot, i) => {
    if (dot.lift) start = i;
    runStart.push(start);
  });
  const runEnd: number[] = new Array(raw.length);
  let end = raw.length - 1;
  for (let i = raw.length - 1; i >= 0; i--) {
    runEnd[i] = end;
    if (raw[i].lift) end = i - 1;
  }
  return raw.map((dot, i) => {
    const a = raw[Math.max(runStart[i], i - tangentReach)];
    const b = raw[Math.min(runEnd[i], i + tangentReach)];
    const length = Math.hypot(b.x - a.x, b.y - a.y);
    const tx = length > 0 ? (b.x - a.x) / length : 1;
    const ty = length > 0 ? (b.y - a.y) / length : 0;
    return { ...dot, tx, ty, nx: -ty, ny: tx };
  });
}

/** The dots of a hand-drawn stroke: evenly spaced, lightly smoothed, timed by the points. */
export function handTrace(points: readonly StrokePoint[]): LetterTrace {
  if (points.length === 0) return { dots: [], length: 0 };
  const along = [0];
  for (let i = 1; i < points.length; i++)
    along.push(along[i - 1] + Math.hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y));
  const length = along[along.length - 1];
  const spacing = Math.max(leastSpacing, length / mostDots);
  const raw: RawDot[] = [];
  const dotOf = (a: StrokePoint, b: StrokePoint, u: number, s: number): RawDot => ({
    x: a.x + (b.x - a.x) * u,
    y: a.y + (b.y - a.y) * u,
    s,
    at: a.time + (b.time - a.time) * u,
    pressure: a.pressure + (b.pressure - a.pressure) * u,
    lift: false,
  });
  if (points.length === 1) raw.push(dotOf(points[0], points[0], 0, 0));
  else {
    let j = 1;
    const dotAt = (s: number) => {
      while (j < points.length - 1 && along[j] < s) j++;
      const span = along[j] - along[j - 1];
      raw.push(dotOf(points[j - 1], points[j], span > 0 ? Math.min(1, Math.max(0, (s - along[j - 1]) / span)) : 0, s));
    };
    for (let s = 0; s < length; s += spacing) dotAt(s);
    dotAt(length);
  }
  // Inner dots are eased toward their neighbours; the ends stay where the pen was.
  const smoothed = raw.map((dot, i) => {
    if (i === 0 || i === raw.length - 1) return dot;
    const before = raw[i - 1];
    const after = raw[i + 1];
    return { ...dot, x: (before.x + 2 * dot.x + after.x) / 4, y: (before.y + 2 * dot.y + after.y) / 4 };
  });
  return { dots: withTangents(smoothed), length };
}

/** The dots of placed outline polylines; `timeOf` gives the drawing time of a fraction of the whole. */
export function glyphTrace(polylines: readonly (readonly GlyphPoint[])[], timeOf: (fraction: number) => number): LetterTrace {
  let total = 0;
  for (const line of polylines)
    for (let i = 1; i < line.length; i++) total += Math.hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
  const spacing = Math.max(leastSpacing, total / mostDots);
  const raw: RawDot[] = [];
  let s = 0;
  const push = (x: number, y: number, lift: boolean) => raw.push({ x, y, s, at: timeOf(total > 0 ? s / total : 0), pressure: 0.5, lift });
  polylines.forEach((line, k) => {
    if (line.length === 0) return;
    push(line[0].x, line[0].y, k > 0 && raw.length > 0);
    for (let i = 1; i < line.length; i++) {
      const a = line[i - 1];
      const b = line[i];
      const length = Math.hypot(b.x - a.x, b.y - a.y);
      const steps = Math.max(1, Math.round(length / spacing));
      for (let step = 1; step <= steps; step++) {
        s += length / steps;
        push(a.x + ((b.x - a.x) * step) / steps, a.y + ((b.y - a.y) * step) / steps, false);
      }
    }
  });
  return { dots: withTangents(raw), length: total };
}

/** The dots up to distance l. */
export function cutTrace(trace: LetterTrace, l: number): LetterTrace {
  if (l >= trace.length) return trace;
  let end = 0;
  while (end < trace.dots.length && trace.dots[end].s <= l) end++;
  return { dots: trace.dots.slice(0, end), length: Math.max(0, l) };
}

/** The first and last dot index of each run. */
export function traceRuns(trace: LetterTrace): [number, number][] {
  const runs: [number, number][] = [];
  trace.dots.forEach((dot, i) => {
    if (i === 0 || dot.lift) runs.push([i, i]);
    else runs[runs.length - 1][1] = i;
  });
  return runs;
}

/** The point at distance s: between the dots around it within a run, clamped to the trace. */
export function traceAt(trace: LetterTrace, s: number): TraceDot {
  const { dots } = trace;
  if (dots.length === 0) return { x: 0, y: 0, tx: 1, ty: 0, nx: 0, ny: 1, s: 0, at: 0, pressure: 0.5, lift: false };
  if (s <= dots[0].s) return dots[0];
  const last = dots[dots.length - 1];
  if (s >= last.s) return last;
  let low = 0;
  let high = dots.length - 1;
  while (high - low > 1) {
    const middle = (low + high) >> 1;
    if (dots[middle].s <= s) low = middle;
    else high = middle;
  }
  const a = dots[low];
  const b = dots[high];
  if (b.lift || b.s <= a.s) return a;
  const u = (s - a.s) / (b.s - a.s);
  return { ...a, x: a.x + (b.x - a.x) * u, y: a.y + (b.y - a.y) * u, s, at: a.at + (b.at - a.at) * u };
}
