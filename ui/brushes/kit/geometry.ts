import type { Graphics } from 'pixi.js';
import type { Drawing } from './drawnPieces';

export interface Point {
  readonly x: number;
  readonly y: number;
}

/** Below this length a direction is treated as none. */
const tinyLength = 1e-6;

/** The length of (dx, dy), for work done every frame: unlike `Math.hypot`, the optimiser inlines it. */
export function vectorLength(dx: number, dy: number): number {
  return Math.sqrt(dx * dx + dy * dy);
}

/** The unit normal (-dy, dx)/|d| of a direction, or the fallback when the direction is (nearly) none. */
export function unitNormal(dx: number, dy: number, fallback: Point = { x: 0, y: 1 }): Point {
  const length = Math.hypot(dx, dy);
  return length > tinyLength && Number.isFinite(length) ? { x: -dy / length, y: dx / length } : fallback;
}

/** The unit vector of a direction, or the fallback when it is (nearly) none. */
export function unitVector(dx: number, dy: number, fallback: Point = { x: 1, y: 0 }): Point {
  const length = Math.hypot(dx, dy);
  return length > tinyLength && Number.isFinite(length) ? { x: dx / length, y: dy / length } : fallback;
}

/** Each point's normal from its neighbours (ends clamped); (0, 1) where the neighbours coincide. */
export function pointNormals(points: readonly Point[]): Point[] {
  return points.map((_, i) => {
    const a = points[Math.max(0, i - 1)];
    const b = points[Math.min(points.length - 1, i + 1)];
    return unitNormal(b.x - a.x, b.y - a.y);
  });
}

/** One cubic segment of a smooth path. */
export interface CubicSegment {
  readonly from: Point;
  readonly c1: Point;
  readonly c2: Point;
  readonly to: Point;
}

/**
 * The smooth path through the first `count` points: segment n runs from point n - 1 to point n
 * with controls P(n-1) + (P(n) - P(n-2))/6 and P(n) - (P(m) - P(n-1))/6, m = min(n + 1, count - 1),
 * indices below 0 taken as 0.
 */
export function smoothSegments(points: readonly Point[], count = points.length): CubicSegment[] {
  const segments: CubicSegment[] = [];
  const last = Math.min(count, points.length) - 1;
  for (let n = 1; n <= last; n++) {
    const before = points[Math.max(0, n - 2)];
    const from = points[n - 1];
    const to = points[n];
    const after = points[Math.min(n + 1, last)];
    segments.push({
      from,
      c1: { x: from.x + (to.x - before.x) / 6, y: from.y + (to.y - before.y) / 6 },
      c2: { x: to.x - (after.x - from.x) / 6, y: to.y - (after.y - from.y) / 6 },
      to,
    });
  }
  return segments;
}

/** Adds the smooth path through the first `count` points to a graphic (stroke it afterwards). */
export function traceSmoothPath(graphic: Drawing, points: readonly Point[], count = points.length): boolean {
  const segments = smoothSegments(points, count);
  if (segments.length === 0) return false;
  graphic.moveTo(segments[0].from.x, segments[0].from.y);
  for (const { c1, c2, to } of segments) graphic.bezierCurveTo(c1.x, c1.y, c2.x, c2.y, to.x, to.y);
  return true;
}

/** Adds a polyline through the points to a graphic; false when there are fewer than two. */
export function tracePolyline(graphic: Drawing, points: readonly Point[]): boolean {
  if (points.length < 2) return false;
  graphic.moveTo(points[0].x, points[0].y);
  for (let i = 1; i < points.length; i++) graphic.lineTo(points[i].x, points[i].y);
  return true;
}

/** A point of a band: its centre, unit normal and half-width. */
export interface BandPoint extends Point {
  readonly nx: number;
  readonly ny: number;
  readonly half: number;
}

/** Longest chord of a band's round end, in px, within these counts per half circle. */
const capChord = 2.5;
const fewestCapPoints = 6;
const mostCapPoints = 64;

/**
 * The closed outline of a band as flat x, y pairs: along the +normal side, a half circle round
 * the last point, back along the -normal side and a half circle round the first. A single point
 * is a circle of its half-width.
 */
export function bandOutline(band: readonly BandPoint[]): number[] {
  const points: number[] = [];
  if (band.length === 0) return points;
  // Half circle from the s side through the point's forward (s = 1) or backward (s = -1) tip.
  const cap = (p: BandPoint, s: number, from: number, to: number): void => {
    const h = Math.max(0, p.half);
    const steps = Math.min(mostCapPoints, Math.max(fewestCapPoints, Math.ceil((Math.PI * h) / capChord)));
    const dx = p.ny;
    const dy = -p.nx;
    for (let k = 0; k <= steps; k++) {
      const a = from + ((to - from) * k) / steps;
      points.push(p.x + s * h * (Math.cos(a) * p.nx + Math.sin(a) * dx), p.y + s * h * (Math.cos(a) * p.ny + Math.sin(a) * dy));
    }
  };
  if (band.length === 1) {
    cap(band[0], 1, 0, 2 * Math.PI);
    points.length -= 2;
    return points;
  }
  for (let i = 0; i < band.length - 1; i++) points.push(band[i].x + band[i].nx * band[i].half, band[i].y + band[i].ny * band[i].half);
  cap(band[band.length - 1], 1, 0, Math.PI);
  for (let i = band.length - 2; i > 0; i--) points.push(band[i].x - band[i].nx * band[i].half, band[i].y - band[i].ny * band[i].half);
  cap(band[0], -1, 0, Math.PI);
  return points;
}

/** How many segments ahead a fold's loop may close; a path that crosses itself farther on keeps its crossing. */
const foldReach = 24;

/** Where segment a-b crosses segment c-d (within both), as the fraction along a-b; null when it does not. */
function crossing(ax: number, ay: number, bx: number, by: number, cx: number, cy: number, dx: number, dy: number): number | null {
  const rx = bx - ax;
  const ry = by - ay;
  const sx = dx - cx;
  const sy = dy - cy;
  const denominator = rx * sy - ry * sx;
  if (Math.abs(denominator) < 1e-12) return null;
  const t = ((cx - ax) * sy - (cy - ay) * sx) / denominator;
  const u = ((cx - ax) * ry - (cy - ay) * rx) / denominator;
  return t >= 0 && t <= 1 && u >= 0 && u <= 1 ? t : null;
}

/**
 * A line offset from a path (flat x, y pairs) with the loops cut out that it makes where the
 * offset is wider than a bend is round: where a segment crosses one of the next few, the line
 * goes on from the crossing. A line without a sharp turn is returned as it is.
 */
export function unfoldedLine(points: readonly number[]): readonly number[] {
  const n = points.length >> 1;
  let sharp = false;
  for (let i = 1; i + 1 < n && !sharp; i++) {
    const ux = points[2 * i] - points[2 * i - 2];
    const uy = points[2 * i + 1] - points[2 * i - 1];
    const vx = points[2 * i + 2] - points[2 * i];
    const vy = points[2 * i + 3] - points[2 * i + 1];
    sharp = ux * vx + uy * vy < 0;
  }
  if (!sharp) return points;
  const out = [points[0], points[1]];
  let i = 0;
  while (i + 1 < n) {
    const ax = out[out.length - 2];
    const ay = out[out.length - 1];
    const bx = points[2 * i + 2];
    const by = points[2 * i + 3];
    let jumped = false;
    // The farthest crossing first, so that a loop inside a loop goes with it.
    for (let j = Math.min(n - 2, i + foldReach); j >= i + 2; j--) {
      const t = crossing(ax, ay, bx, by, points[2 * j], points[2 * j + 1], points[2 * j + 2], points[2 * j + 3]);
      if (t === null) continue;
      out.push(ax + (bx - ax) * t, ay + (by - ay) * t);
      i = j;
      jumped = true;
      break;
    }
    if (!jumped) {
      out.push(bx, by);
      i += 1;
    }
  }
  return out;
}

/** Adds an offset line (see `unfoldedLine`) to a graphic; false when it has fewer than two points. */
export function traceOffsetLine(graphic: Drawing, points: readonly number[]): boolean {
  const line = unfoldedLine(points);
  if (line.length < 4) return false;
  graphic.moveTo(line[0], line[1]);
  for (let k = 2; k + 1 < line.length; k += 2) graphic.lineTo(line[k], line[k + 1]);
  return true;
}

/** The points of a path moved along their normals by `across`(index), as flat x, y pairs. */
export function offsetPoints(
  path: readonly { readonly x: number; readonly y: number; readonly nx: number; readonly ny: number }[],
  across: (i: number) => number,
): number[] {
  const points: number[] = [];
  path.forEach((p, i) => {
    const k = across(i);
    points.push(p.x + p.nx * k, p.y + p.ny * k);
  });
  return points;
}
