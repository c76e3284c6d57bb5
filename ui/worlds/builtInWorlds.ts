import { worldIds } from '../document/materialIds';
import type { SceneRecord, SceneSky } from '../document/types';
import { worldBackdrops } from './backdrops';
import { buildBlank } from './builtins/blank';
import { buildCavern } from './builtins/cavern';
import { buildDesert } from './builtins/desert';
import { buildDreamscape } from './builtins/dreamscape';
import { buildHarbour } from './builtins/harbour';
import { buildIsland, islandWorld } from './builtins/island';
import { buildMeadow } from './builtins/meadow';
import { buildMountains } from './builtins/mountains';
import { buildNight } from './builtins/night';
import { buildOrchard } from './builtins/orchard';
import { buildPlanet } from './builtins/planet';
import { buildReef } from './builtins/reef';
import { buildTundra } from './builtins/tundra';
import { buildValley } from './builtins/valley';
import { worldSeeds } from './worldSeeds';

type WorldBuilder = (seed: number, sky: SceneSky) => SceneRecord;

/** The builder of each world's scenery, from its seed. */
export const worldBuilders: Readonly<Record<string, WorldBuilder>> = {
  island: buildIsland,
  blank: buildBlank,
  night: buildNight,
  valley: buildValley,
  meadow: buildMeadow,
  mountains: buildMountains,
  tundra: buildTundra,
  desert: buildDesert,
  reef: buildReef,
  cavern: buildCavern,
  dusk: buildHarbour,
  dawn: buildOrchard,
  dreamscape: buildDreamscape,
  planet: buildPlanet,
};

/** A world whose scenery is not built is its sky alone. */
const skyAlone: WorldBuilder = (seed, sky) => ({ seed, sky, items: [] });

/** One world's record, built afresh. */
export function buildWorld(id: string): SceneRecord {
  const build = Object.hasOwn(worldBuilders, id) ? worldBuilders[id] : skyAlone;
  return build(worldSeeds[id], worldBackdrops[id as keyof typeof worldBackdrops]);
}

/**
 * The scene record of each built-in world, built on first need (the first read of its key) and
 * kept: the page builds only the worlds it shows. The records never change: saved scene part ids
 * name their parts.
 */
export const builtInWorlds: Readonly<Record<string, SceneRecord>> = Object.freeze(
  Object.defineProperties(
    {},
    Object.fromEntries(
      worldIds.map((id) => {
        let record: SceneRecord | undefined;
        // The island's record is the one every island scene shares, also those made before this module.
        const build = id === 'island' ? () => islandWorld(() => buildWorld(id)) : () => buildWorld(id);
        return [id, { enumerable: true, get: () => (record ??= build()) }];
      }),
    ),
  ),
);
