import { isFire, isPlant, isWind } from '../document/materialIds';
import type { StrokeRecord } from '../document/types';
import { isWater } from './wetnessField';

/** Strokes a wake reads: the newest this many. */
export const wakeStrokes = 24;

/** The wake kinds a stroke of a material stirs: always `any`, plus its family's. */
export function strokeWakeKinds(material: string): readonly string[] {
  const kinds = ['any'];
  if (isFire(material)) kinds.push('fire');
  if (isWater(material)) kinds.push('water');
  if (isPlant(material)) kinds.push('plant');
  if (isWind(material)) kinds.push('wind');
  return kinds;
}

/** What a wake reads of one stroke: its kinds and about ten of its points (x, y interleaved). */
export interface StrokeTrace {
  readonly points: StrokeRecord['points'];
  readonly count: number;
  readonly kinds: readonly string[];
  readonly samples: Float64Array;
}

/** Every max(1, floor(n / 10))-th point from the first. */
function traceOf(stroke: StrokeRecord): StrokeTrace {
  const { points } = stroke;
  const step = Math.max(1, Math.floor(points.length / 10));
  const samples = new Float64Array(2 * Math.ceil(points.length / step));
  for (let i = 0, j = 0; i < points.length; i += step, j += 2) {
    samples[j] = points[i].x;
    samples[j + 1] = points[i].y;
  }
  return { points, count: points.length, kinds: strokeWakeKinds(stroke.material), samples };
}

/** The traces of the newest strokes, cached per stroke id until its points change. */
export class WakeTraces {
  private cache = new Map<number, StrokeTrace>();
  private traces: StrokeTrace[] = [];

  /** Reads the newest strokes; returns whether anything a wake reads changed. */
  read(strokes: readonly StrokeRecord[]): boolean {
    const newest = strokes.slice(Math.max(0, strokes.length - wakeStrokes));
    const next = new Map<number, StrokeTrace>();
    let changed = newest.length !== this.traces.length;
    for (const [index, stroke] of newest.entries()) {
      let trace = this.cache.get(stroke.id);
      if (!trace || trace.points !== stroke.points || trace.count !== stroke.points.length) trace = traceOf(stroke);
      if (trace !== this.traces[index]) changed = true;
      next.set(stroke.id, trace);
    }
    this.cache = next;
    this.traces = newest.map((stroke) => next.get(stroke.id) as StrokeTrace);
    return changed;
  }

  /** The sum over strokes of a wake's kinds of clamp(1 - nearest distance / reach) to the power 1.4. */
  stir(x: number, y: number, kinds: readonly string[], reach: number): number {
    let sum = 0;
    for (const trace of this.traces) {
      if (!kinds.some((kind) => trace.kinds.includes(kind))) continue;
      const { samples } = trace;
      if (samples.length === 0) continue;
      let nearest = Infinity;
      for (let j = 0; j < samples.length; j += 2) {
        const dx = samples[j] - x;
        const dy = samples[j + 1] - y;
        const d2 = dx * dx + dy * dy;
        if (d2 < nearest) nearest = d2;
      }
      const closeness = 1 - Math.sqrt(nearest) / reach;
      if (closeness > 0) sum += Math.min(1, closeness) ** 1.4;
    }
    return sum;
  }
}
