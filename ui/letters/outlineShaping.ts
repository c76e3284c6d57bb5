import type { GlyphPoint } from './glyphSkeletons';

/** The building blocks of the lettering styles; all pure, in skeleton units. */

type Line = readonly GlyphPoint[];

const same = (a: GlyphPoint, b: GlyphPoint, within = 0) => Math.abs(a.x - b.x) <= within && Math.abs(a.y - b.y) <= within;
const lerp = (a: GlyphPoint, b: GlyphPoint, u: number): GlyphPoint => ({ x: a.x + (b.x - a.x) * u, y: a.y + (b.y - a.y) * u });
const span = (a: GlyphPoint, b: GlyphPoint) => Math.hypot(b.x - a.x, b.y - a.y);

/** Each segment divided into max(1, round(length / d)) equal parts. */
export function resampled(line: Line, d: number): GlyphPoint[] {
  if (line.length < 2) return [...line];
  const out: GlyphPoint[] = [line[0]];
  for (let i = 1; i < line.length; i++) {
    const parts = Math.max(1, Math.round(span(line[i - 1], line[i]) / d));
    for (let k = 1; k <= parts; k++) out.push(lerp(line[i - 1], line[i], k / parts));
  }
  return out;
}

/**
 * Corner cutting: each pass replaces every segment by its quarter and three-quarter points,
 * keeping corners (the ends of an open line and, unless soft, turns of more than a radian).
 * A line of more than three points that ends where it starts is cut as a closed loop.
 */
export function cornersCut(line: Line, passes: number, soft = false): GlyphPoint[] {
  const closed = line.length > 3 && same(line[0], line[line.length - 1]);
  let points = closed ? line.slice(0, -1) : [...line];
  if (points.length < 2) return [...line];
  let corners = points.map((p, i) => {
    if (!closed && (i === 0 || i === points.length - 1)) return true;
    if (soft) return false;
    const before = points[(i - 1 + points.length) % points.length];
    const after = points[(i + 1) % points.length];
    const turn = Math.atan2(after.y - p.y, after.x - p.x) - Math.atan2(p.y - before.y, p.x - before.x);
    return Math.abs(Math.atan2(Math.sin(turn), Math.cos(turn))) > 1;
  });
  for (let pass = 0; pass < passes; pass++) {
    const next: GlyphPoint[] = [];
    const nextCorners: boolean[] = [];
    if (!closed && corners[0]) {
      next.push(points[0]);
      nextCorners.push(true);
    }
    const segments = closed ? points.length : points.length - 1;
    for (let i = 0; i < segments; i++) {
      const j = (i + 1) % points.length;
      if (!corners[i]) {
        next.push(lerp(points[i], points[j], 0.25));
        nextCorners.push(false);
      }
      next.push(corners[j] ? points[j] : lerp(points[i], points[j], 0.75));
      nextCorners.push(corners[j]);
    }
    points = next;
    corners = nextCorners;
  }
  return closed ? [...points, points[0]] : points;
}

function distanceToChord(p: GlyphPoint, a: GlyphPoint, b: GlyphPoint): number {
  const dx = b.x - a.x;
  const dy = b.y - a.y;
  const length = dx * dx + dy * dy;
  const u = length > 0 ? Math.min(1, Math.max(0, ((p.x - a.x) * dx + (p.y - a.y) * dy) / length)) : 0;
  return Math.hypot(p.x - a.x - u * dx, p.y - a.y - u * dy);
}

/** Douglas-Peucker simplification; a line whose ends meet is split at its middle first. */
export function simplified(line: Line, tolerance: number): GlyphPoint[] {
  if (line.length < 3) return [...line];
  const first = line[0];
  const last = line[line.length - 1];
  if (same(first, last, 0.000001)) {
    const middle = Math.floor(line.length / 2);
    return [...simplified(line.slice(0, middle + 1), tolerance).slice(0, -1), ...simplified(line.slice(middle), tolerance)];
  }
  let farthest = 0;
  let index = 0;
  for (let i = 1; i < line.length - 1; i++) {
    const d = distanceToChord(line[i], first, last);
    if (d > farthest) {
      farthest = d;
      index = i;
    }
  }
  if (farthest <= tolerance) return [first, last];
  return [...simplified(line.slice(0, index + 1), tolerance).slice(0, -1), ...simplified(line.slice(index), tolerance)];
}

/** Repeated points dropped, then every inner point cut back along both its segments. */
export function bevelled(line: Line, r: number): GlyphPoint[] {
  const points = line.filter((p, i) => i === 0 || !same(p, line[i - 1]));
  if (points.length < 3) return points;
  const out: GlyphPoint[] = [points[0]];
  for (let i = 1; i < points.length - 1; i++) {
    const p = points[i];
    const before = points[i - 1];
    const after = points[i + 1];
    const back = Math.min(r, 0.45 * span(before, p));
    const on = Math.min(r, 0.45 * span(p, after));
    out.push(lerp(p, before, back / Math.max(span(before, p), 1e-12)), lerp(p, after, on / Math.max(span(p, after), 1e-12)));
  }
  out.push(points[points.length - 1]);
  return out;
}

/** Laid on a grid of columns x rows: snapped, every slanted segment turned into a straight and a 45-degree run. */
export function onGrid(line: Line, columns: number, rows: number): GlyphPoint[] {
  const snapped = simplified(line, 0.09).map((p) => ({ x: Math.round(columns * p.x) / columns, y: Math.round(rows * p.y) / rows }));
  const out: GlyphPoint[] = [];
  const add = (p: GlyphPoint) => {
    if (out.length === 0 || !same(out[out.length - 1], p)) out.push(p);
  };
  for (let i = 0; i < snapped.length; i++) {
    const b = snapped[i];
    const a = out[out.length - 1];
    if (!a || same(a, b)) {
      add(b);
      continue;
    }
    const dx = b.x - a.x;
    const dy = b.y - a.y;
    const l = Math.abs(dx) * columns;
    const u = Math.abs(dy) * rows;
    const m = Math.min(l, u);
    if (m > 0) {
      const diagonal = { x: (m / columns) * Math.sign(dx), y: (m / rows) * Math.sign(dy) };
      if (l > u) {
        // Across: going right the straight run first, going left the diagonal first.
        if (dx > 0) add({ x: a.x + dx - diagonal.x, y: a.y });
        else add({ x: a.x + diagonal.x, y: a.y + diagonal.y });
      } else if (dy < 0) add({ x: a.x, y: a.y + dy - diagonal.y });
      else add({ x: a.x + diagonal.x, y: a.y + diagonal.y });
    }
    add(b);
  }
  return out;
}

const normalAt = (points: Line, i: number): GlyphPoint => {
  const before = points[Math.max(0, i - 1)];
  const after = points[Math.min(points.length - 1, i + 1)];
  const length = span(before, after) || 1;
  return { x: -(after.y - before.y) / length, y: (after.x - before.x) / length };
};

/** Resampled every `step`; inner points pushed out along the normal, odd ones one way and even ones the other. */
export function jagged(line: Line, amount: number, step: number): GlyphPoint[] {
  const points = resampled(line, step);
  return points.map((p, i) => {
    if (i === 0 || i === points.length - 1) return p;
    const n = normalAt(points, i);
    const sign = i % 2 === 1 ? 1 : -1;
    return { x: p.x + sign * amount * n.x, y: p.y + sign * amount * n.y };
  });
}

/** Resampled every .02; every point moved along the normal by a sine of the distance along. */
export function waved(line: Line, amount: number, every: number, v: number): GlyphPoint[] {
  const points = resampled(line, 0.02);
  let along = 0;
  return points.map((p, i) => {
    if (i > 0) along += span(points[i - 1], p);
    const n = normalAt(points, i);
    const shift = amount * Math.sin((2 * Math.PI * along) / every + v);
    return { x: p.x + shift * n.x, y: p.y + shift * n.y };
  });
}

/** Resampled every .04; every point moved by sines of its position. */
export function wobbled(line: Line, wobble: number, v: number): GlyphPoint[] {
  return resampled(line, 0.04).map((p) => ({ x: p.x + wobble * Math.sin(9 * p.y + v), y: p.y + wobble * Math.sin(8 * p.x + 2 * v) }));
}

/** A spiral of 14 points curling out of an end; side +1 at the start, -1 at the end. */
function curl(end: GlyphPoint, inside: GlyphPoint, size: number, side: number): GlyphPoint[] {
  const length = span(inside, end) || 1;
  const dx = (end.x - inside.x) / length;
  const dy = (end.y - inside.y) / length;
  return Array.from({ length: 14 }, (_, k) => {
    const i = 0.5 * (k + 1);
    const radius = size * (1 - (k + 1) / 16);
    const ahead = Math.sin(i) * radius;
    const aside = side * (1 - Math.cos(i)) * radius;
    return { x: end.x + dx * ahead - dy * aside, y: end.y + dy * ahead + dx * aside };
  });
}

/** A curl added at both ends. */
export function curled(line: Line, size: number): GlyphPoint[] {
  if (line.length < 2) return [...line];
  const last = line.length - 1;
  const start = curl(line[0], line[Math.min(2, last)], size, 1).reverse();
  const end = curl(line[last], line[Math.max(0, last - 2)], size, -1);
  return [...start, ...line, ...end];
}

const fraction = (x: number) => x - Math.floor(x);

/** Broken into pieces of about `length`, `gap` apart, their lengths varied from the seed. */
export function brokenPieces(line: Line, length: number, gap: number, seed: number): GlyphPoint[][] {
  const points = resampled(line, 0.02);
  const along = [0];
  for (let i = 1; i < points.length; i++) along.push(along[i - 1] + span(points[i - 1], points[i]));
  const total = along[along.length - 1];
  const pieces: GlyphPoint[][] = [];
  let n = seed;
  for (let from = 0; from < total - 0.01;) {
    const size = length * (0.75 + 0.5 * fraction(Math.abs(Math.sin(12.9898 * n) * 43758.5453)));
    n++;
    const to = from + size;
    const piece = points.filter((_, i) => along[i] >= from && along[i] <= to);
    const first = points.indexOf(piece[0]);
    if (piece.length > 1 && along[first + piece.length - 1] - along[first] > 0.05) pieces.push(piece);
    from = to + gap;
  }
  return pieces;
}
