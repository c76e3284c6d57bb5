import type { StrokePoint, StrokeSample } from './types';

/** The smallest brush size a stroke may carry. */
export const minBrushSize = 0.25;
const maxBrushSize = 4;

/** Resampling stops after this many samples, so a stroke with an absurd path length cannot stall the page. */
export const maxStrokeSamples = 200_000;

export const noPointsMessage = 'A brush stroke needs at least one point';

export function clamp(value: number, low = 0, high = 1): number {
  return Math.min(high, Math.max(low, value));
}

/** The 32-bit generator every brush model grows from; the same seed always gives the same sequence. */
export function seededRandom(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let z = state;
    z = Math.imul(z ^ (z >>> 15), z | 1);
    z ^= z + Math.imul(z ^ (z >>> 7), z | 61);
    return ((z ^ (z >>> 14)) >>> 0) / 4294967296;
  };
}

export function isBrushSize(value: unknown): value is number {
  return typeof value === 'number' && Number.isFinite(value) && value >= minBrushSize && value <= maxBrushSize;
}

export function isBrushOpacity(value: unknown): value is number {
  return typeof value === 'number' && Number.isFinite(value) && value >= 0 && value <= 1;
}

export function strokeSize(stroke: { readonly size?: number }): number {
  return stroke.size ?? 1;
}

export function strokeOpacity(stroke: { readonly opacity?: number }): number {
  return stroke.opacity ?? 1;
}

interface HasPoints {
  readonly points: readonly StrokePoint[];
}

export function strokeLength(stroke: HasPoints): number {
  const { points } = stroke;
  return points.length === 0 ? 0 : points[points.length - 1].distance;
}

function lerp(a: number, b: number, u: number): number {
  return a + (b - a) * u;
}

function sampleBetween(a: StrokePoint, b: StrokePoint, u: number, distance: number): StrokeSample {
  return {
    x: lerp(a.x, b.x, u),
    y: lerp(a.y, b.y, u),
    time: lerp(a.time, b.time, u),
    pressure: lerp(a.pressure, b.pressure, u),
    speed: lerp(a.speed, b.speed, u),
    distance,
    angle: Math.atan2(b.y - a.y, b.x - a.x),
  };
}

function asSample(p: StrokePoint, angle: number): StrokeSample {
  return { x: p.x, y: p.y, time: p.time, pressure: p.pressure, speed: p.speed, distance: p.distance, angle };
}

/** The next step along a stroke: never below 1 pixel (a non-number counts as 1). */
function step(spacing: number): number {
  return spacing > 1 ? spacing : 1;
}

/** Samples along the stroke's path; `spacing` sees each sample made and gives the distance to the next. */
export function resampleStroke(stroke: HasPoints, spacing: (sample: StrokeSample) => number): StrokeSample[] {
  const { points } = stroke;
  if (points.length === 0) return [];
  const first = points[0];
  const second = points[1];
  const head = asSample(first, second ? Math.atan2(second.y - first.y, second.x - first.x) : 0);
  const samples = [head];
  let d = first.distance + step(spacing(head));
  for (let i = 1; i < points.length && samples.length < maxStrokeSamples; i += 1) {
    const a = points[i - 1];
    const b = points[i];
    const span = b.distance - a.distance;
    if (!(span > 0)) continue;
    while (d <= b.distance && samples.length < maxStrokeSamples) {
      const sample = sampleBetween(a, b, (d - a.distance) / span, d);
      samples.push(sample);
      d += step(spacing(sample));
    }
  }
  return samples;
}

/** The stroke's sample at path length `d`, clamped to the stroke. */
export function pointAtDistance(stroke: HasPoints, d: number): StrokeSample {
  const { points } = stroke;
  if (points.length === 0) throw new Error(noPointsMessage);
  if (points.length === 1) return asSample(points[0], 0);
  const first = points[0];
  const last = points[points.length - 1];
  const at = Number.isNaN(d) ? first.distance : clamp(d, first.distance, last.distance);
  let i = 0;
  let j = points.length - 1;
  while (j - i > 1) {
    const m = Math.floor((i + j) / 2);
    if (points[m].distance <= at) i = m;
    else j = m;
  }
  const a = points[i];
  const b = points[j];
  const span = b.distance - a.distance;
  return sampleBetween(a, b, span > 0 ? (at - a.distance) / span : 0, at);
}

/** Blends two 24-bit colours; each channel is kept within 0..255 so a factor outside 0..1 cannot bleed into its neighbours. */
export function mixColour(a: number, b: number, t: number): number {
  let colour = 0;
  for (const shift of [16, 8, 0]) {
    const channel = Math.round(((a >> shift) & 255) * (1 - t) + ((b >> shift) & 255) * t);
    colour |= clamp(channel, 0, 255) << shift;
  }
  return colour;
}

export function easeOutCubic(x: number): number {
  return 1 - (1 - x) ** 3;
}

export function easeOutQuad(x: number): number {
  return 1 - (1 - x) ** 2;
}

/** Overshooting ease; `s` is the overshoot. */
export function easeOutBack(x: number, s: number): number {
  return 1 + (s + 1) * (x - 1) ** 3 + s * (x - 1) ** 2;
}

export function smoothstep(x: number): number {
  return x * x * (3 - 2 * x);
}

/** The signed smallest turn from angle a to angle b, in (-pi, pi]. */
export function angleDifference(a: number, b: number): number {
  return Math.atan2(Math.sin(b - a), Math.cos(b - a));
}

/**
 * The record at `value` of the field `key` (which never decreases along `samples`),
 * every numeric field interpolated between its neighbours.
 */
export function polylinePointAt<T extends object>(samples: readonly T[], key: keyof T, value: number): T {
  if (samples.length === 0) throw new Error(noPointsMessage);
  const keyOf = (s: T) => s[key] as unknown as number;
  const first = samples[0];
  const last = samples[samples.length - 1];
  if (!(value > keyOf(first))) return first;
  if (value >= keyOf(last)) return last;
  let i = 0;
  let j = samples.length - 1;
  while (j - i > 1) {
    const m = Math.floor((i + j) / 2);
    if (keyOf(samples[m]) <= value) i = m;
    else j = m;
  }
  const s = samples[i];
  const c = samples[j];
  const u = (value - keyOf(s)) / Math.max(0.001, keyOf(c) - keyOf(s));
  const result: Record<string, unknown> = { ...(s as Record<string, unknown>) };
  for (const [field, from] of Object.entries(s)) {
    const to = (c as Record<string, unknown>)[field];
    if (typeof from === 'number' && typeof to === 'number') result[field] = lerp(from, to, u);
  }
  return result as T;
}

/** Repeated (left + 2 self + right) / 4 smoothing; with `keepEnds` the end values stay. */
export function smoothPasses(values: readonly number[], passes: number, keepEnds = true): number[] {
  let current = values.slice();
  const n = current.length;
  for (let pass = 0; pass < passes; pass += 1) {
    const previous = current;
    current = previous.map((self, i) => {
      if (keepEnds && (i === 0 || i === n - 1)) return self;
      const left = i > 0 ? previous[i - 1] : self;
      const right = i < n - 1 ? previous[i + 1] : self;
      return (left + 2 * self + right) / 4;
    });
  }
  return current;
}
