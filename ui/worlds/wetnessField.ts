import { resampleStroke, strokeSize } from '../document/brushHelpers';
import type { StrokeRecord } from '../document/types';
import { type CellGrid, forEachCellWithin, gridSpan } from './cellGrid';

/** How wet the ground is, 0..1 per 24-pixel cell. */
export type WetnessField = CellGrid;

/** The water materials: how strongly and how far (pixels at size 1) each wets the ground. */
export const waterWetness: Readonly<Record<string, { readonly strength: number; readonly reach: number }>> = {
  river: { strength: 1, reach: 120 },
  rain: { strength: 0.85, reach: 100 },
  stream: { strength: 0.9, reach: 100 },
  pond: { strength: 0.8, reach: 90 },
  lake: { strength: 0.85, reach: 110 },
  ocean: { strength: 0.8, reach: 120 },
  waterfall: { strength: 0.9, reach: 100 },
  spring: { strength: 0.8, reach: 80 },
  mist: { strength: 0.35, reach: 70 },
  waves: { strength: 0.8, reach: 110 },
  ripples: { strength: 0.5, reach: 60 },
};

/** Pixels of path between the samples of a water stroke. */
const sampleSpacing = 10;

export function isWater(material: string): boolean {
  return Object.hasOwn(waterWetness, material);
}

/** The wetness spread by the water strokes among `strokes`; each cell keeps its wettest value. */
export function buildWetnessField(strokes: readonly StrokeRecord[], width: number, height: number): WetnessField {
  const cols = gridSpan(width);
  const rows = gridSpan(height);
  const values = new Float32Array(cols * rows);
  for (const stroke of strokes) {
    if (!isWater(stroke.material)) continue;
    const { strength, reach: baseReach } = waterWetness[stroke.material];
    const reach = baseReach * strokeSize(stroke);
    const samples = stroke.points.length > 1 ? resampleStroke(stroke, () => sampleSpacing) : stroke.points;
    for (const sample of samples) {
      forEachCellWithin(cols, rows, sample.x, sample.y, reach, (index, _dx, _dy, distance) => {
        const wet = strength * (1 - distance / reach) ** 2;
        if (wet > values[index]) values[index] = wet;
      });
    }
  }
  return { cols, rows, values };
}
