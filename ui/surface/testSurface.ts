import { Container } from 'pixi.js';
import type { SurfaceParts } from './collaborators';
import { sceneOfWorld } from '../worlds/worldCode';
import { PaintingSurface } from './paintingSurface';

/**
 * For tests: a surface drawing into a bare stage, without a renderer, on a clock the test moves,
 * with every world's scenery at hand.
 * `frame` advances the clock and runs one frame step.
 */
export function bareSurface(parts: Partial<SurfaceParts> = {}) {
  const clock = { now: 1000 };
  const surface = new PaintingSurface(document.createElement('div'), () => {}, undefined, undefined, {
    now: () => clock.now,
    storage: () => undefined,
    scene: sceneOfWorld,
    ...parts,
  });
  const stage = new Container();
  surface['buildLayers'](stage);
  const frame = (ms = 16) => {
    clock.now += ms;
    surface.frameStep();
  };
  return { surface, stage, clock, frame };
}
