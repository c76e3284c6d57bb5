import { clamp } from '../../document/brushHelpers';

/** A sample of a band along a path (a river, a brook): its place, unit normal, radius, distance and time. */
export interface BandSample {
  readonly x: number;
  readonly y: number;
  readonly nx: number;
  readonly ny: number;
  readonly radius: number;
  readonly distance: number;
  readonly time: number;
}

/**
 * The band at a distance along it: before the first or past the last sample the end sample
 * itself; between two samples (found by bisection) the place, radius and time interpolated and
 * the normal interpolated and renormalised. An empty list is an error with the given message.
 */
export function bandSampleAt(samples: readonly BandSample[], d: number, emptyMessage: string): BandSample {
  if (samples.length === 0) throw new Error(emptyMessage);
  const first = samples[0];
  const last = samples[samples.length - 1];
  if (!(d > first.distance)) return first;
  if (d >= last.distance) return last;
  let i = 0;
  let j = samples.length - 1;
  while (j - i > 1) {
    const m = (i + j) >> 1;
    if (samples[m].distance <= d) i = m;
    else j = m;
  }
  const a = samples[i];
  const b = samples[j];
  const u = clamp((d - a.distance) / Math.max(0.001, b.distance - a.distance));
  const mix = (p: number, q: number) => p + (q - p) * u;
  let nx = mix(a.nx, b.nx);
  let ny = mix(a.ny, b.ny);
  const length = Math.hypot(nx, ny);
  if (length > 1e-9) {
    nx /= length;
    ny /= length;
  } else {
    nx = a.nx;
    ny = a.ny;
  }
  return { x: mix(a.x, b.x), y: mix(a.y, b.y), nx, ny, radius: mix(a.radius, b.radius), distance: d, time: mix(a.time, b.time) };
}
