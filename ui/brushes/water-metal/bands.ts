import { polylinePointAt } from '../../document/brushHelpers';
import { unitVector } from '../kit/geometry';

/** A sample of a band whose two sides may differ: place, unit normal, half-widths, arc distance and time. */
export interface SidedSample {
  readonly x: number;
  readonly y: number;
  readonly nx: number;
  readonly ny: number;
  readonly left: number;
  readonly right: number;
  readonly distance: number;
  readonly time: number;
}

/** The band at a distance along it, every field interpolated and the normal renormalised; an empty band is an error with the message. */
export function sampleAlong<T extends { readonly distance: number; readonly nx: number; readonly ny: number }>(
  samples: readonly T[],
  d: number,
  emptyMessage: string,
): T {
  if (samples.length === 0) throw new Error(emptyMessage);
  const at = polylinePointAt(samples, 'distance', d);
  const n = unitVector(at.nx, at.ny, { x: samples[0].nx, y: samples[0].ny });
  return { ...at, nx: n.x, ny: n.y };
}

/** A centred moving average reaching `reach` values to either side; the window shrinks near the ends. */
export function movingAverage(values: readonly number[], reach: number): number[] {
  const n = values.length;
  return values.map((_, i) => {
    const k = Math.min(reach, i, n - 1 - i);
    let sum = 0;
    for (let j = i - k; j <= i + k; j++) sum += values[j];
    return sum / (2 * k + 1);
  });
}

/** Arc lengths along a polyline, from 0. */
export function arcLengths(xs: readonly number[], ys: readonly number[]): number[] {
  const along = [0];
  for (let i = 1; i < xs.length; i++) along.push(along[i - 1] + Math.hypot(xs[i] - xs[i - 1], ys[i] - ys[i - 1]));
  return along;
}

/** Each point's unit normal from the points `reach` places away on either side (ends clamped); (0, 1) where they coincide. */
export function normalsAcross(xs: readonly number[], ys: readonly number[], reach: number): { x: number; y: number }[] {
  const n = xs.length;
  let previous = { x: 0, y: 1 };
  return xs.map((_, i) => {
    const a = Math.max(0, i - reach);
    const b = Math.min(n - 1, i + reach);
    const t = unitVector(xs[b] - xs[a], ys[b] - ys[a], { x: previous.y, y: -previous.x });
    previous = { x: -t.y, y: t.x };
    return previous;
  });
}

/**
 * The closed outline of a sided band as flat x, y pairs: along the left side, a half-ellipse of
 * `capPoints` points round the end (as deep as `depth` of its half-span), back along the right side
 * and round the start. `half` gives each sample's left and right half-widths.
 */
export function sidedOutline(
  band: readonly SidedSample[],
  half: (s: SidedSample, i: number) => { left: number; right: number },
  capPoints: number,
  depth: number,
): number[] {
  const points: number[] = [];
  const n = band.length;
  const widths = band.map(half);
  const cap = (i: number, forward: number) => {
    const s = band[i];
    const { left, right } = widths[i];
    const span = (left + right) / 2;
    const shift = (left - right) / 2;
    const tx = forward * s.ny;
    const ty = -forward * s.nx;
    for (let k = 1; k <= capPoints; k++) {
      const a = (Math.PI * k) / (capPoints + 1);
      const across = forward * span * Math.cos(a) + shift;
      const along = depth * span * Math.sin(a);
      points.push(s.x + s.nx * across + tx * along, s.y + s.ny * across + ty * along);
    }
  };
  for (let i = 0; i < n; i++) points.push(band[i].x + band[i].nx * widths[i].left, band[i].y + band[i].ny * widths[i].left);
  cap(n - 1, 1);
  for (let i = n - 1; i >= 0; i--) points.push(band[i].x - band[i].nx * widths[i].right, band[i].y - band[i].ny * widths[i].right);
  cap(0, -1);
  return points;
}
