import type { Filter } from 'pixi.js';
import type { PaintingEngine } from '../document/paintingEngine';
import type { StrokeRecord } from '../document/types';
import type { FinishFrame, PictureEffects, SceneTarget } from './collaborators';
import type { Gilding } from './gilding';
import type { StrokeViews } from './strokeViews';
import type { SurfaceLayers } from './surfaceLayers';

/** A finish or erase gesture in progress as the finishes see it, or null. */
export function gestureFinish(gesture: { readonly finish: string; readonly gilding: Gilding } | null): FinishFrame['gesture'] {
  return gesture ? { finish: gesture.finish, strokes: gesture.gilding.strokes, scene: gesture.gilding.scene } : null;
}

/** Hands the finishes this frame's strokes with their views' nodes, the scene's parts and the gesture. */
export function syncFinishes(
  effects: PictureEffects,
  views: StrokeViews,
  engine: PaintingEngine,
  frame: {
    readonly shown: readonly StrokeRecord[];
    readonly sceneTargets: readonly SceneTarget[];
    readonly gesture: FinishFrame['gesture'];
    readonly worldSeconds: number;
  },
): void {
  effects.syncFinishes({
    strokes: frame.shown,
    nodeOf: (stroke) => {
      const view = views.get(stroke.id);
      return view ? (view.finishTarget ?? view.container) : undefined;
    },
    sceneTargets: frame.sceneTargets,
    scenery: engine.scenery,
    surfaces: engine.surfaces,
    gesture: frame.gesture,
    worldSeconds: frame.worldSeconds,
  });
}

/** Puts the stage's filters (painted effects, then the mood's grade) on the graded node when they changed. */
export function syncMood(
  effects: PictureEffects,
  layers: SurfaceLayers,
  engine: PaintingEngine,
  standing: readonly StrokeRecord[],
  t: number,
): void {
  const stage = layers.graded;
  const tree = layers.layers;
  if (!stage || !tree) return;
  const frame = {
    mood: engine.mood,
    strokes: standing,
    width: engine.width,
    height: engine.height,
    worldSeconds: t,
    world: tree.world,
  };
  const filters = effects.stageFilters(frame);
  const current = (stage.filters ?? []) as readonly Filter[];
  if (filters.length === current.length && filters.every((filter, i) => filter === current[i])) return;
  stage.filters = filters.length > 0 ? [...filters] : null;
}
