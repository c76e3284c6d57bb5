import { isWind } from '../document/materialIds';
import { isErased } from '../document/surfaces';
import type { StrokeRecord } from '../document/types';
import { sampleGrid } from '../worlds/cellGrid';
import { buildWetnessField, isWater } from '../worlds/wetnessField';
import type { BrushEnvironment } from './brushView';
import { buildWindField, fieldAt, windAt } from './windField';

/** The environment before any water or wind is painted: dry and still. */
export const stillEnvironment: BrushEnvironment = {
  moisture: () => 0,
  wind: () => ({ x: 0, y: 0 }),
  windField: () => ({ x: 0, y: 0 }),
};

/** The strokes that shape the environment: water and wind strokes that are not wholly erased. */
export function environmentStrokes(strokes: readonly StrokeRecord[]): StrokeRecord[] {
  return strokes.filter((stroke) => (isWater(stroke.material) || isWind(stroke.material)) && !isErased(stroke));
}

/** What the environment was built from: each stroke's id and point count, and the document size. */
export function environmentKey(strokes: readonly StrokeRecord[], width: number, height: number): string {
  return `${strokes.map((stroke) => `${stroke.id}:${stroke.points.length}`).join(',')}|${width}x${height}`;
}

/** The wetness and wind of the given environment strokes over a document of the given size. */
export function buildBrushEnvironment(strokes: readonly StrokeRecord[], width: number, height: number): BrushEnvironment {
  const wetness = buildWetnessField(strokes, width, height);
  const wind = buildWindField(strokes, width, height);
  return {
    moisture: (x, y) => sampleGrid(wetness, x, y),
    wind: (x, y, t) => windAt(wind, x, y, t),
    windField: (x, y) => fieldAt(wind, x, y),
  };
}
