import type { PaintTouch, StrokePoint } from '../document/types';

/** Most stamps laid along one segment of a painted path. */
const maxStampsPerSegment = 8192;

/** Puts one stamp centred at (x, y) with radii (rx, ry), in canvas pixels. */
export type Stamp = (x: number, y: number, rx: number, ry: number) => void;

/**
 * The parameter range [t0, t1] of the segment a → b inside the unit square grown by the larger radii
 * of its ends (Liang-Barsky), or null when the segment misses it.
 */
export function clipToUnitSquare(a: PaintTouch, b: PaintTouch): readonly [number, number] | null {
  const gx = Math.max(a.rx, b.rx);
  const gy = Math.max(a.ry, b.ry);
  const dx = b.x - a.x;
  const dy = b.y - a.y;
  let t0 = 0;
  let t1 = 1;
  // Each edge as (p, q): the segment is inside where p t <= q.
  const edges = [
    [-dx, a.x + gx],
    [dx, 1 + gx - a.x],
    [-dy, a.y + gy],
    [dy, 1 + gy - a.y],
  ] as const;
  for (const [p, q] of edges) {
    if (p === 0) {
      if (q < 0) return null;
      continue;
    }
    const t = q / p;
    if (p < 0) t0 = Math.max(t0, t);
    else t1 = Math.min(t1, t);
    if (t0 > t1) return null;
  }
  return [t0, t1];
}

const outside = (t: PaintTouch) => t.x + t.rx < 0 || t.x - t.rx > 1 || t.y + t.ry < 0 || t.y - t.ry > 1;

/**
 * Stamps the touches from `from` onward (normalised node coordinates) onto a canvas of `width` x `height`:
 * the first touch alone, every later one as stamps along the segment from its predecessor.
 */
export function stampPaintPath(touches: readonly PaintTouch[], width: number, height: number, from: number, stamp: Stamp): void {
  const put = (x: number, y: number, rx: number, ry: number) =>
    stamp(x * width, y * height, Math.max(0.5, rx * width), Math.max(0.5, ry * height));
  for (let i = Math.max(0, from); i < touches.length; i++) {
    const b = touches[i];
    if (i === 0) {
      if (!outside(b)) put(b.x, b.y, b.rx, b.ry);
      continue;
    }
    const a = touches[i - 1];
    const clip = clipToUnitSquare(a, b);
    if (!clip) continue;
    const [t0, t1] = clip;
    const stepX = Math.max(0.5 / width, 0.35 * Math.min(a.rx, b.rx));
    const stepY = Math.max(0.5 / height, 0.35 * Math.min(a.ry, b.ry));
    const steps = Math.hypot((b.x - a.x) / stepX, (b.y - a.y) / stepY);
    const n = Math.max(1, Math.min(maxStampsPerSegment, Math.ceil(steps * (t1 - t0))));
    const lerp = (p: number, q: number, t: number) => p + (q - p) * t;
    for (let k = t0 > 0 ? 0 : 1; k <= n; k++) {
      const t = t0 + ((t1 - t0) * k) / n;
      put(lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.rx, b.rx, t), lerp(a.ry, b.ry, t));
    }
  }
}

/** Path samples a directional look reads. */
export const finishPathSlots = 32;

/**
 * Fills `out` (4 floats a slot: x, y, distance, 0) with the stroke's path: every point when there are at most
 * 32, else 32 samples evenly spaced by length. Returns how many slots hold a sample.
 */
export function resampleFinishPath(points: readonly Pick<StrokePoint, 'x' | 'y'>[], out: Float32Array): number {
  out.fill(0);
  if (points.length < 2) return 0;
  const along = [0];
  for (let i = 1; i < points.length; i++)
    along.push(along[i - 1] + Math.hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y));
  const length = along[along.length - 1];
  if (!(length > 0)) return 0;
  const put = (slot: number, x: number, y: number, distance: number) => out.set([x, y, distance, 0], slot * 4);
  if (points.length <= finishPathSlots) {
    points.forEach((p, i) => put(i, p.x, p.y, along[i]));
    return points.length;
  }
  let j = 1;
  for (let k = 0; k < finishPathSlots; k++) {
    const d = (k * length) / (finishPathSlots - 1);
    while (j < points.length - 1 && along[j] < d) j++;
    const span = along[j] - along[j - 1];
    const f = span > 0 ? Math.min(1, Math.max(0, (d - along[j - 1]) / span)) : 0;
    const a = points[j - 1];
    const b = points[j];
    put(k, a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, d);
  }
  return finishPathSlots;
}

/** A 64 x 64 white disc, opaque to `solid` of its radius and fading to transparent at the edge. */
export function stampDisc(solid: number): HTMLCanvasElement {
  const canvas = document.createElement('canvas');
  canvas.width = canvas.height = 64;
  const context = canvas.getContext('2d');
  if (context) {
    const gradient = context.createRadialGradient(32, 32, 0, 32, 32, 32);
    gradient.addColorStop(0, '#ffffff');
    gradient.addColorStop(solid, '#ffffff');
    gradient.addColorStop(1, 'rgba(255, 255, 255, 0)');
    context.fillStyle = gradient;
    context.fillRect(0, 0, 64, 64);
  }
  return canvas;
}
