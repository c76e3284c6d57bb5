import type { Container } from 'pixi.js';
import type { StrokeRecord } from '../document/types';

/** What the painting around a view offers it: wetness of the ground and the wind. */
export interface BrushEnvironment {
  /** Wetness 0..1 at a canvas point. */
  moisture(x: number, y: number): number;
  /** Wind at a canvas point at world time t in seconds. */
  wind(x: number, y: number, t: number): { x: number; y: number };
  /**
   * The wind at a canvas point before its gusts, when `wind` is it times `gustAt` of the world
   * time: pieces laid with it are gusted by the motion program. Without it, they are laid with
   * `wind` again as it changes.
   */
  windField?(x: number, y: number): { x: number; y: number };
}

/**
 * The view of one stroke. Made on the first frame that shows the stroke; `environment` right
 * after creation and whenever the environment is rebuilt; `update` every frame; `destroy` once,
 * when the stroke goes or the world changes. Views read only the stroke's points, seed,
 * `startedAt` and material, and never change the stroke.
 */
export interface BrushView {
  /** Everything the view draws; the controller adds it to the entry's layer. */
  readonly container: Container;
  /** The node finishes are applied to when it is not the container itself. */
  readonly finishTarget?: Container;
  environment?(environment: BrushEnvironment): void;
  /** Redraws for this frame: the stroke's clock in ms, the world time in s, the reduced-motion preference. */
  update(clock: number, worldSeconds: number, reducedMotion: boolean): void;
  /**
   * Read after `update`: true when the picture stands as drawn for every later clock and world
   * time, until the view is given an environment, the reduced-motion preference changes or the
   * stroke gains points. The surface may then leave its updates out and draw it from a texture.
   */
  readonly settled?: boolean;
  /** Destroys the container with its children and every renderer object the view made. */
  destroy(): void;
}

/** Makes the view of a stroke. */
export type BrushViewFactory = (stroke: StrokeRecord) => BrushView;
