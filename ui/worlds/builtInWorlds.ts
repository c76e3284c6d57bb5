import { worldIds } from '../document/materialIds';
import type { SceneRecord } from '../document/types';
import { worldBackdrops } from './backdrops';

/** The seed each built-in world is built from; its scene's live phases come from it. */
export const worldSeeds: Readonly<Record<string, number>> = {
  blank: 1729,
  island: 2026,
  valley: 1618,
  night: 1999,
  planet: 2027,
  dreamscape: 2718,
  dawn: 1492,
  dusk: 1851,
  cavern: 3141,
  reef: 4207,
  desert: 2718,
  tundra: 1066,
  mountains: 3776,
  meadow: 1066,
};

/**
 * The scene record of each built-in world. A world whose scenery has not been built yet is its
 * sky alone. The records never change: saved scene part ids name their parts.
 */
export const builtInWorlds: Readonly<Record<string, SceneRecord>> = Object.fromEntries(
  worldIds.map((id) => [id, { seed: worldSeeds[id], sky: worldBackdrops[id as keyof typeof worldBackdrops], items: [] }]),
);

/** The island's record: the scene recognises it (and copies of it) and fits it to the canvas. */
export const islandRecord: SceneRecord = builtInWorlds.island;
