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

/** A band sample that per-frame work writes into again and again. */
export interface ScratchBandSample {
  x: number;
  y: number;
  nx: number;
  ny: number;
  radius: number;
  distance: number;
  time: number;
}

/** A fresh scratch sample, to be filled by `bandSampleInto`. */
export function scratchBandSample(): ScratchBandSample {
  return { x: 0, y: 0, nx: 0, ny: 1, radius: 0, distance: 0, time: 0 };
}

/**
 * The band at a distance along it: before the first or past the last sample the end sample
 * itself; between two samples (found by bisection) the place, radius and time interpolated and
 * the normal interpolated and renormalised. An empty list is an error with the given message.
 */
export function bandSampleAt(samples: readonly BandSample[], d: number, emptyMessage: string): BandSample {
  return bandSampleInto(samples, d, emptyMessage, scratchBandSample());
}

/** `bandSampleAt` written into `out`, for work done every frame; returns `out`. */
export function bandSampleInto(samples: readonly BandSample[], d: number, emptyMessage: string, out: ScratchBandSample): ScratchBandSample {
  if (samples.length === 0) throw new Error(emptyMessage);
  const first = samples[0];
  const last = samples[samples.length - 1];
  if (!(d > first.distance)) return copySample(first, out);
  if (d >= last.distance) return copySample(last, out);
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
  let nx = a.nx + (b.nx - a.nx) * u;
  let ny = a.ny + (b.ny - a.ny) * u;
  const length = Math.sqrt(nx * nx + ny * ny);
  if (length > 1e-9) {
    nx /= length;
    ny /= length;
  } else {
    nx = a.nx;
    ny = a.ny;
  }
  out.x = a.x + (b.x - a.x) * u;
  out.y = a.y + (b.y - a.y) * u;
  out.nx = nx;
  out.ny = ny;
  out.radius = a.radius + (b.radius - a.radius) * u;
  out.distance = d;
  out.time = a.time + (b.time - a.time) * u;
  return out;
}

function copySample(from: BandSample, out: ScratchBandSample): ScratchBandSample {
  out.x = from.x;
  out.y = from.y;
  out.nx = from.nx;
  out.ny = from.ny;
  out.radius = from.radius;
  out.distance = from.distance;
  out.time = from.time;
  return out;
}
