import { vectorLength } from './geometry';

/** A place along samples with its unit normal, and the two samples it lies between (`a`, `b`) and its share `u` from `a` to `b`. */
export interface PlaceAlong {
  x: number;
  y: number;
  nx: number;
  ny: number;
  a: number;
  b: number;
  u: number;
}

interface PlacedSample {
  readonly x: number;
  readonly y: number;
  readonly nx: number;
  readonly ny: number;
  readonly distance: number;
}

/** A fresh place, to be filled by `placeAlongInto`. */
export function placeAlong(): PlaceAlong {
  return { x: 0, y: 0, nx: 0, ny: 1, a: 0, b: 0, u: 0 };
}

/**
 * The place at distance `d` along the first `count` samples (at least one, by distance), written
 * into `out` for work done every frame: before the first or past the last the end sample itself,
 * between two (found by bisection) the place interpolated and the normal interpolated and
 * renormalised, (`fallbackX`, `fallbackY`) where it vanishes. Returns `out`.
 */
export function placeAlongInto(
  samples: readonly PlacedSample[],
  count: number,
  d: number,
  fallbackX: number,
  fallbackY: number,
  out: PlaceAlong,
): PlaceAlong {
  let i = 0;
  let j = 0;
  let u = 0;
  if (!(d > samples[0].distance)) i = j = 0;
  else if (d >= samples[count - 1].distance) i = j = count - 1;
  else {
    j = count - 1;
    while (j - i > 1) {
      const m = (i + j) >> 1;
      if (samples[m].distance <= d) i = m;
      else j = m;
    }
    u = (d - samples[i].distance) / Math.max(0.001, samples[j].distance - samples[i].distance);
  }
  const a = samples[i];
  const b = samples[j];
  const nx = a.nx + (b.nx - a.nx) * u;
  const ny = a.ny + (b.ny - a.ny) * u;
  const length = vectorLength(nx, ny);
  const unit = length > 1e-6 && Number.isFinite(length);
  out.x = a.x + (b.x - a.x) * u;
  out.y = a.y + (b.y - a.y) * u;
  out.nx = unit ? nx / length : fallbackX;
  out.ny = unit ? ny / length : fallbackY;
  out.a = i;
  out.b = j;
  out.u = u;
  return out;
}
