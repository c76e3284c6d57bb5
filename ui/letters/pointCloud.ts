import { glyphBounds, type GlyphBox, type GlyphPoint } from './glyphSkeletons';

/** Points sampled evenly along a drawing, centred on its bounds, each with the direction of its line. */
export interface PointCloud {
  readonly size: number;
  readonly xs: Float64Array;
  readonly ys: Float64Array;
  /** Directions folded into [0, pi): lines have no sense of travel. */
  readonly angles: Float64Array;
}

/** How a drawing was moved and scaled into its cloud, so that other points can follow it. */
export interface CloudFrame extends GlyphBox {
  readonly sx: number;
  readonly sy: number;
}

/** Points of a cloud sampled by default. */
export const cloudPoints = 90;
/** The number of places before and after a point that give its direction. */
const directionReach = 3;

/** The scale of each axis: thin letters are not stretched beyond .3 of their other side. */
export function cloudFrame(polylines: readonly (readonly GlyphPoint[])[]): CloudFrame {
  const box = glyphBounds(polylines);
  return {
    ...box,
    sx: Math.max(box.width, 0.3 * box.height, 0.001),
    sy: Math.max(box.height, 0.3 * box.width, 0.001),
  };
}

/** A point moved into a cloud's frame. */
export function intoFrame(frame: CloudFrame, x: number, y: number): [number, number] {
  return [(x - frame.left - frame.width / 2) / frame.sx, (y - frame.top - frame.height / 2) / frame.sy];
}

/** Folds a direction from atan2 (-pi..pi) into [0, pi). */
export function foldAngle(angle: number): number {
  const folded = angle < 0 ? angle + Math.PI : angle;
  return folded >= Math.PI ? folded - Math.PI : folded;
}

/** About `n` points spaced evenly along all the polylines together. */
export function pointCloud(polylines: readonly (readonly GlyphPoint[])[], n = cloudPoints): PointCloud {
  const frame = cloudFrame(polylines);
  let total = 0;
  for (const line of polylines) {
    for (let i = 1; i < line.length; i++) total += Math.hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
  }
  const spacing = Math.max(total / n, 0.0001);
  const xs: number[] = [];
  const ys: number[] = [];
  /** Index of the first point of each point's own polyline, and one past its last. */
  const runs: [number, number][] = [];
  for (const line of polylines) {
    const first = xs.length;
    let remainder = 0;
    for (let i = 1; i < line.length; i++) {
      const a = line[i - 1];
      const b = line[i];
      const length = Math.hypot(b.x - a.x, b.y - a.y);
      for (let t = remainder; t < length; t += spacing) {
        const u = t / length;
        const [x, y] = intoFrame(frame, a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u);
        xs.push(x);
        ys.push(y);
      }
      remainder = (remainder - length) % spacing;
      if (remainder < 0) remainder += spacing;
    }
    runs.push([first, xs.length]);
  }
  const size = xs.length;
  const angles = new Float64Array(size);
  for (const [first, end] of runs) {
    for (let i = first; i < end; i++) {
      const from = Math.max(first, i - directionReach);
      const to = Math.min(end - 1, i + directionReach);
      angles[i] = foldAngle(Math.atan2(ys[to] - ys[from], xs[to] - xs[from]));
    }
  }
  return { size, xs: Float64Array.from(xs), ys: Float64Array.from(ys), angles };
}
