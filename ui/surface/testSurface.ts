import { Container } from 'pixi.js';
import type { SurfaceParts } from './collaborators';
import { PaintingSurface } from './paintingSurface';

/**
 * For tests: a surface drawing into a bare stage, without a renderer, on a clock the test moves.
 * `frame` advances the clock and runs one frame step.
 */
export function bareSurface(parts: Partial<SurfaceParts> = {}) {
  const clock = { now: 1000 };
  const surface = new PaintingSurface(document.createElement('div'), () => {}, undefined, undefined, {
    now: () => clock.now,
    storage: () => undefined,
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
