import type { Graphics } from 'pixi.js';

export interface Point {
  readonly x: number;
  readonly y: number;
}

/** Below this length a direction is treated as none. */
const tinyLength = 1e-6;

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
export function traceSmoothPath(graphic: Graphics, points: readonly Point[], count = points.length): boolean {
  const segments = smoothSegments(points, count);
  if (segments.length === 0) return false;
  graphic.moveTo(segments[0].from.x, segments[0].from.y);
  for (const { c1, c2, to } of segments) graphic.bezierCurveTo(c1.x, c1.y, c2.x, c2.y, to.x, to.y);
  return true;
}

/** Adds a polyline through the points to a graphic; false when there are fewer than two. */
export function tracePolyline(graphic: Graphics, points: readonly Point[]): boolean {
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

/** Circle constant of a cubic quarter arc. */
const quarterArc = 0.55228475;

/**
 * Adds the closed outline of a band to a graphic: along the +normal side, a half-circle cap round
 * the last point, back along the -normal side and a half-circle cap round the first (fill it
 * afterwards). A single point is a disc of its half-width.
 */
export function traceBand(graphic: Graphics, band: readonly BandPoint[]): void {
  if (band.length === 0) return;
  if (band.length === 1) {
    graphic.circle(band[0].x, band[0].y, Math.max(0, band[0].half));
    return;
  }
  const side = (p: BandPoint, s: number): Point => ({ x: p.x + s * p.nx * p.half, y: p.y + s * p.ny * p.half });
  const cap = (p: BandPoint, s: number, tangent: number): void => {
    // Half circle from the s side to the -s side, bulging along the tangent's sign.
    const tx = p.ny * -tangent;
    const ty = -p.nx * -tangent;
    const h = p.half;
    const start = side(p, s);
    const tip = { x: p.x - tx * h, y: p.y - ty * h };
    const end = side(p, -s);
    graphic.bezierCurveTo(
      start.x - tx * h * quarterArc, start.y - ty * h * quarterArc,
      tip.x + s * p.nx * h * quarterArc, tip.y + s * p.ny * h * quarterArc,
      tip.x, tip.y,
    );
    graphic.bezierCurveTo(
      tip.x - s * p.nx * h * quarterArc, tip.y - s * p.ny * h * quarterArc,
      end.x - tx * h * quarterArc, end.y - ty * h * quarterArc,
      end.x, end.y,
    );
  };
  const first = side(band[0], 1);
  graphic.moveTo(first.x, first.y);
  for (let i = 1; i < band.length; i++) {
    const p = side(band[i], 1);
    graphic.lineTo(p.x, p.y);
  }
  cap(band[band.length - 1], 1, 1);
  for (let i = band.length - 2; i >= 0; i--) {
    const p = side(band[i], -1);
    graphic.lineTo(p.x, p.y);
  }
  cap(band[0], -1, -1);
  graphic.closePath();
}
