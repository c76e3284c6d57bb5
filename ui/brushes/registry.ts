import { makeBrushRegistry, type BrushRegistry, type BrushViews } from '../surface/brushRegistry';
import { letterViews } from '../letters/letterViews';
import { animalViews } from './animals/animals';
import { barkStoneTreeViews } from './bark-stone-tree/barkStoneTree';
import { firstSeriesViews } from './first/firstSeries';
import { groundViews } from './ground/groundViews';
import { lightViews } from './light/lightViews';
import { mineralViews } from './mineral/mineralViews';
import { waterMetalViews } from './water-metal/waterMetal';
import { plantWoodFireWindViews } from './plant-wood-fire-wind/plantWoodFireWind';
import { sizedAndFaded } from './laterBrushes';

/**
 * Each family's views by material id; together they give every material id its view. Loaded at
 * once, for the development pages and tests; the page loads them later (`LaterBrushes`).
 */
export const familyTables: Readonly<Record<string, BrushViews>> = {
  firstSeries: firstSeriesViews,
  waterMetal: waterMetalViews,
  plantWoodFireWind: plantWoodFireWindViews,
  animals: animalViews,
  light: lightViews,
  mineral: mineralViews,
  ground: groundViews,
  barkStoneTree: barkStoneTreeViews,
  letters: letterViews,
};

const familyViews: BrushViews = Object.assign({}, ...Object.values(familyTables));

/** Every material id's brush: letters, sounds, colour, effects, then the living brushes. */
export const brushRegistry: BrushRegistry = makeBrushRegistry(familyViews);

/** The registry with every view sized and faded; the painting surface looks brushes up here alone. */
export const wrappedBrushRegistry: BrushRegistry = new Map(
  [...brushRegistry].map(([id, brush]) => [id, { ...brush, view: sizedAndFaded(brush.view) }]),
);
