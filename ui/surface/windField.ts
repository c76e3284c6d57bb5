import { clamp, resampleStroke, smoothstep, strokeSize } from '../document/brushHelpers';
import type { StrokeRecord, StrokeSample } from '../document/types';
import { type CellGrid, forEachCellWithin, gridSpan, sampleGrid } from '../worlds/cellGrid';

/** The wind vector per 24-pixel cell, its x and y components in two grids. */
export interface WindField {
  readonly x: CellGrid;
  readonly y: CellGrid;
}

/** Each wind material: strength, reach in pixels at size 1, and how its samples are taken. */
export const windStrengths: Readonly<
  Record<string, { readonly strength: number; readonly reach: number; readonly swirl: boolean; readonly spacing: number }>
> = {
  breeze: { strength: 0.4, reach: 125, swirl: false, spacing: 16 },
  gust: { strength: 0.7, reach: 150, swirl: false, spacing: 16 },
  gale: { strength: 1, reach: 190, swirl: false, spacing: 16 },
  whirlwind: { strength: 0.8, reach: 140, swirl: true, spacing: 90 },
  twister: { strength: 1, reach: 190, swirl: true, spacing: 0 },
};

/** Longest wind vector a cell holds before the gust factor. */
const maxWind = 3;
/** Nearest distance a swirl divides by, so its centre stays finite. */
const swirlCore = 12;
/** Milliseconds a wind stroke stays at full strength after its last point, then fades over. */
const fadeDelay = 600;
const fadeLength = 1400;

/** The wind blown by the wind strokes among `strokes`; other strokes and winds without points are ignored. */
export function buildWindField(strokes: readonly StrokeRecord[], width: number, height: number): WindField {
  const cols = gridSpan(width);
  const rows = gridSpan(height);
  const cells = cols * rows;
  const sumX = new Float64Array(cells);
  const sumY = new Float64Array(cells);
  // One stroke's strongest sample per cell, cleared after each stroke through the touched list.
  const best = new Float64Array(cells);
  const bestX = new Float64Array(cells);
  const bestY = new Float64Array(cells);
  const touched: number[] = [];

  for (const stroke of strokes) {
    if (!Object.hasOwn(windStrengths, stroke.material) || stroke.points.length === 0) continue;
    const wind = windStrengths[stroke.material];
    const spin = stroke.seed % 2 !== 0 ? 1 : -1;
    const reach = wind.reach * strokeSize(stroke);
    for (const sample of windSamples(stroke, wind.spacing)) {
      const w0 = wind.strength * (0.6 + 0.4 * sample.pressure) * (0.8 + 0.2 * sample.speed);
      const alongX = Math.cos(sample.angle);
      const alongY = Math.sin(sample.angle);
      forEachCellWithin(cols, rows, sample.x, sample.y, reach, (index, dx, dy, distance) => {
        const w = w0 * (1 - distance / reach) ** 2;
        if (!(w > best[index])) return;
        if (best[index] === 0) touched.push(index);
        best[index] = w;
        if (wind.swirl) {
          const turn = (w * spin) / Math.max(swirlCore, distance);
          bestX[index] = -dy * turn;
          bestY[index] = dx * turn;
        } else {
          bestX[index] = w * alongX;
          bestY[index] = w * alongY;
        }
      });
    }
    for (const index of touched) {
      sumX[index] += bestX[index];
      sumY[index] += bestY[index];
      best[index] = 0;
    }
    touched.length = 0;
  }

  const x = new Float32Array(cells);
  const y = new Float32Array(cells);
  for (let i = 0; i < cells; i++) {
    const scale = Math.max(1, Math.hypot(sumX[i], sumY[i]) / maxWind);
    x[i] = sumX[i] / scale;
    y[i] = sumY[i] / scale;
  }
  return { x: { cols, rows, values: x }, y: { cols, rows, values: y } };
}

/** A twister blows from its last point alone; the other winds along their resampled path. */
function windSamples(stroke: StrokeRecord, spacing: number): readonly StrokeSample[] {
  if (spacing > 0) return resampleStroke(stroke, () => spacing);
  return [{ ...stroke.points[stroke.points.length - 1], angle: 0 }];
}

/**
 * The gust the field is multiplied by: `base` plus, per wave, share x sin(rate t + x k.x + y k.y).
 * The motion program's gust is written from this table too.
 */
export const gust = {
  base: 0.75,
  waves: [
    { share: 0.17, rate: 1.6, x: -0.012, y: -0.008 },
    { share: 0.08, rate: 2.7, x: -0.007, y: 0 },
  ],
} as const;

/** Times a second the wind is read by what it moves on the CPU: a gust moves them in steps, not every frame. */
export const windSteps = 15;

/** World time t (seconds) held to the last of `windSteps` steps a second. */
export const windStepAt = (t: number): number => Math.floor(t * windSteps) / windSteps;

/** The gust at a canvas point at world time t (seconds). */
export function gustAt(t: number, x: number, y: number): number {
  let g: number = gust.base;
  for (const wave of gust.waves) g += wave.share * Math.sin(wave.rate * t + wave.x * x + wave.y * y);
  return g;
}

/** The field's wind at a canvas point, before its gusts. */
export function fieldAt(field: WindField, x: number, y: number): { x: number; y: number } {
  return { x: sampleGrid(field.x, x, y), y: sampleGrid(field.y, x, y) };
}

/** The wind at a canvas point at world time t (seconds), with its gusts. */
export function windAt(field: WindField, x: number, y: number, t = 0): { x: number; y: number } {
  const g = gustAt(t, x, y);
  return { x: sampleGrid(field.x, x, y) * g, y: sampleGrid(field.y, x, y) * g };
}

/** The alpha of a wind stroke's view: 1 while live, then full for 0.6 s after its last point, fading over 1.4 s. */
export function windFade(stroke: StrokeRecord, clock: number, live: boolean): number {
  if (live) return 1;
  const last = stroke.points.length > 0 ? stroke.points[stroke.points.length - 1].time : 0;
  return 1 - smoothstep(clamp((clock - stroke.startedAt - last - fadeDelay) / fadeLength));
}
