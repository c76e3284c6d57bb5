import { ColorMatrixFilter, type Container, type Filter } from 'pixi.js';
import { applyFinish, surfaceChannels, surfaceOf } from '../document/surfaces';
import type { PaintTouch, StrokeRecord, SurfaceRecord } from '../document/types';
import { ownEntry } from '../document/values';
import type { FinishFrame, PictureEffects, StageFrame } from '../surface/collaborators';
import { applyMood, isGraded } from './moods';
import { PaintedEffectLayer } from './paintedEffects';
import { PaintedSurfaceFilter } from './paintedSurfaceFilter';

/** What a node shows this frame: its surface, and the gesture's touches on it. */
interface Contribution {
  readonly node: Container;
  readonly stroke?: StrokeRecord;
  readonly legacy: string | undefined;
  readonly surface: SurfaceRecord | undefined;
  readonly touches: readonly PaintTouch[] | undefined;
}

/** The preview last computed for a node during a gesture, and what it was computed from. */
interface Preview {
  readonly base: SurfaceRecord | undefined;
  readonly legacy: string | undefined;
  readonly finish: string;
  readonly touches: readonly PaintTouch[];
  readonly count: number;
  readonly shown: SurfaceRecord;
}

const hasChannel = (surface: SurfaceRecord) => surfaceChannels.some((name) => surface[name] !== undefined);

/** The node's scale on screen: the length of the first column of its global transform. */
const screenScale = (node: Container) => Math.hypot(node.worldTransform.a, node.worldTransform.b);

/** Finish filters per creation and scene part, the mood grade and the painted effects of the stage. */
export class SurfaceFinishes implements PictureEffects {
  private readonly filters = new Map<Container, PaintedSurfaceFilter>();
  private readonly previews = new Map<Container, Preview>();
  private grade: ColorMatrixFilter | null = null;
  private mood: string | null = null;
  private effects: PaintedEffectLayer | null = null;

  /** A capture twin's nodes are its own, so it gets its own filters. */
  forTwin(): PictureEffects {
    return new SurfaceFinishes();
  }

  syncFinishes(frame: FinishFrame): void {
    const seen = new Set<Container>();
    const { gesture } = frame;
    const contribute = (item: Contribution) => {
      if (item.node.destroyed || seen.has(item.node)) return;
      seen.add(item.node);
      this.show(item, frame);
    };
    for (const stroke of frame.strokes) {
      const touches = gesture?.strokes.get(stroke.id)?.points;
      // A stroke with no finish that no gesture touches shows none: a filter it had goes below, with the nodes not seen.
      if (stroke.finish === undefined && stroke.surface === undefined && touches === undefined) continue;
      const node = frame.nodeOf(stroke);
      if (node) contribute({ node, stroke, legacy: stroke.finish, surface: stroke.surface, touches });
    }
    for (const { id, node } of frame.sceneTargets) {
      const touches = gesture?.scene.get(id)?.points;
      contribute({ node, legacy: ownEntry(frame.scenery, id), surface: ownEntry(frame.surfaces, id), touches });
    }
    for (const [node, filter] of this.filters) {
      if (seen.has(node)) continue;
      this.drop(node, filter);
    }
    for (const node of this.previews.keys()) if (!seen.has(node) || !frame.gesture) this.previews.delete(node);
    for (const [node, filter] of this.filters) {
      filter.setDensity(screenScale(node));
      filter.setTime(frame.worldSeconds);
    }
  }

  private show(item: Contribution, frame: FinishFrame): void {
    const { node } = item;
    const shown = this.shownSurface(item, frame.gesture?.finish);
    let filter = this.filters.get(node);
    if (!hasChannel(shown)) {
      if (filter) this.drop(node, filter);
      return;
    }
    if (!filter || filter.node !== node) {
      filter = new PaintedSurfaceFilter(node, item.stroke);
      filter.setTime(frame.worldSeconds);
      filter.setDensity(screenScale(node));
      this.filters.set(node, filter);
      node.filters = [filter];
    }
    filter.setSurface(shown);
  }

  /** The node's surface, or while a gesture touched it the preview of the gesture's finish on it. */
  private shownSurface(item: Contribution, finish: string | undefined): SurfaceRecord {
    const base = surfaceOf(item.legacy, item.surface);
    const { touches } = item;
    if (!touches || touches.length === 0 || finish === undefined) return base;
    const last = this.previews.get(item.node);
    if (
      last &&
      last.base === item.surface &&
      last.legacy === item.legacy &&
      last.finish === finish &&
      last.touches === touches &&
      last.count === touches.length
    ) {
      return last.shown;
    }
    const shown = applyFinish(base, finish, touches);
    this.previews.set(item.node, { base: item.surface, legacy: item.legacy, finish, touches, count: touches.length, shown });
    return shown;
  }

  private drop(node: Container, filter: PaintedSurfaceFilter): void {
    if (!node.destroyed && node.filters) node.filters = null;
    filter.destroy();
    this.filters.delete(node);
  }

  stageFilters({ mood, strokes, width, height, worldSeconds, world }: StageFrame): readonly Filter[] {
    if (mood !== this.mood) {
      this.mood = mood;
      if (isGraded(mood)) applyMood((this.grade ??= new ColorMatrixFilter({ resolution: 'inherit' })), mood);
    }
    if (!this.effects || this.effects.world !== world) {
      this.effects?.destroy();
      this.effects = new PaintedEffectLayer(world);
    }
    const effects: Filter[] = this.effects.sync(strokes, width, height, worldSeconds);
    if (this.grade && isGraded(mood)) effects.push(this.grade);
    return effects;
  }

  /** What the finishes hold: nodes with a finish filter, their mask canvases, effects with a coverage. */
  get counts(): { readonly nodes: number; readonly maskCanvases: number; readonly effects: number } {
    let maskCanvases = 0;
    for (const filter of this.filters.values()) maskCanvases += filter.maskCanvases;
    return { nodes: this.filters.size, maskCanvases, effects: this.effects?.size ?? 0 };
  }

  /** Frees every filter and texture; the next sync makes what it needs again. */
  destroy(): void {
    for (const [node, filter] of this.filters) this.drop(node, filter);
    this.previews.clear();
    this.grade?.destroy();
    this.grade = null;
    this.mood = null;
    this.effects?.destroy();
    this.effects = null;
  }
}
