import type { Container } from 'pixi.js';
import type { SceneRecord } from '../document/types';
import { isDarkSky } from '../worlds/backdrops';
import { collectEraseTargets } from '../worlds/eraseTargets';
import type { SceneTarget, WorldScene } from './collaborators';

/** The parts of a laid-out scene a gesture may touch: all of them to erase, one per node to finish. */
export interface SceneTargets {
  readonly erase: readonly SceneTarget[];
  readonly surface: readonly SceneTarget[];
  /** The scene's `partsVersion` they were collected at. */
  readonly version: number;
}

export const noSceneTargets: SceneTargets = { erase: [], surface: [], version: -1 };

/** The erase targets of a scene, and its own targets followed by them, keeping the first entry per node. */
export function sceneTargetsOf(scene: WorldScene | undefined): SceneTargets {
  if (!scene) return noSceneTargets;
  const erase = collectEraseTargets(scene);
  const seen = new Set<Container>();
  const surface = [...scene.targets(), ...erase].filter((target) => !seen.has(target.node) && seen.add(target.node));
  return { erase, surface, version: scene.partsVersion };
}

/** Creations are lit by moonlight under a custom scene with a dark sky, or in the built-in world `night`. */
export function isMoonlit(world: string, scene: SceneRecord | null): boolean {
  return scene ? isDarkSky(scene.sky) : world === 'night';
}
