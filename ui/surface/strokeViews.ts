import type { Container } from 'pixi.js';
import type { StrokeRecord } from '../document/types';
import { readinessOf, type BrushRegistry } from './brushRegistry';
import type { BrushEnvironment, BrushView } from './brushView';
import { SettledRuns } from './settledRuns';

type StrokeId = StrokeRecord['id'];
type Layer = 'under' | 'over';
/** From this many views on, a layer is rebuilt from its kept children instead of losing them one by one. */
const bulkDetach = 64;

/** What the frame loop did, for tests and the benchmark; plain counts, never reset by the surface. */
export interface ViewCounters {
  viewsMade: number;
  viewUpdates: number;
  viewFailures: number;
  /** Updates left out because the view's picture stood settled. */
  viewsRested: number;
}

/** What a view's last update was given, and whether it said its picture then stood settled. */
interface Rest {
  settled: boolean;
  clock: number;
  worldSeconds: number;
  reducedMotion: boolean;
  points: number;
  /** May be drawn from a run texture once it has rested. */
  bakes: boolean;
  /** Frames its update has been left out since. */
  quiet: number;
  /** The node its finishes go on. */
  readonly finishNode: Container;
}

/** What one update of a view is given; the frame loop reuses one for every view. */
export interface ViewFrame {
  clock: number;
  worldSeconds: number;
  reducedMotion: boolean;
  points: number;
  live: boolean;
  bakes: boolean;
}

/** Frames a settled view rests before its stroke may be drawn from a texture. */
const restFrames = 2;

/** The two layers views live in. */
export interface ViewLayers {
  readonly rivers: Container;
  readonly creations: Container;
}

/**
 * One view per stroke, made on first need from the registry and placed in its layer. A view that
 * throws while made, fed or updated is taken out: its stroke is skipped from then on and the
 * failure reported once, so one broken brush never stops the canvas.
 */
export class StrokeViews {
  readonly counters: ViewCounters = { viewsMade: 0, viewUpdates: 0, viewFailures: 0, viewsRested: 0 };
  /** Settled strokes of each layer drawn from shared textures. */
  readonly runs = new SettledRuns();
  private readonly views = new Map<StrokeId, BrushView>();
  private readonly rests = new WeakMap<Container, Rest>();
  private readonly failed = new Set<StrokeId>();
  /** Views off the canvas, waiting to be destroyed. */
  private readonly doomed: BrushView[] = [];

  constructor(
    private readonly registry: BrushRegistry,
    private readonly layers: ViewLayers,
    private readonly report: (message: string, error: unknown) => void = (message, error) => console.error(message, error),
  ) {}

  get size(): number {
    return this.views.size;
  }

  get(id: StrokeId): BrushView | undefined {
    return this.views.get(id);
  }

  entries(): IterableIterator<[StrokeId, BrushView]> {
    return this.views.entries();
  }

  /**
   * The strokes of `shown` whose views are still to be made, each with the view of the nearest
   * later stroke in its layer, which its view goes below so that the picture stacks in stroke
   * order however the views come; null when none is missing. A stroke whose brush code is still
   * loading waits: it is left out until its brush is in.
   */
  pending(shown: readonly StrokeRecord[]): Map<StrokeId, Container | null> | null {
    if (this.views.size + this.failed.size >= shown.length) return null;
    const above: Record<Layer, Container | null> = { under: null, over: null };
    const below = new Map<StrokeId, Container | null>();
    for (let i = shown.length - 1; i >= 0; i -= 1) {
      const stroke = shown[i];
      const layer = this.layerOf(stroke);
      const view = this.views.get(stroke.id);
      if (view) above[layer] = view.container;
      else if (!this.failed.has(stroke.id) && !this.waits(stroke)) below.set(stroke.id, above[layer]);
    }
    return below;
  }

  /**
   * Makes the stroke's view below `below` in its layer (on top without one); null when it failed
   * or its brush is still loading. A brush whose code failed to load was reported as it failed:
   * its strokes are skipped without a word of their own.
   */
  make(stroke: StrokeRecord, environment: BrushEnvironment, below: Container | null): BrushView | null {
    const entry = this.registry.get(stroke.material);
    const parent = this.layerOf(stroke) === 'under' ? this.layers.rivers : this.layers.creations;
    const readiness = entry ? readinessOf(entry) : 'ready';
    if (readiness === 'waiting') return null;
    if (readiness === 'lost') {
      this.failed.add(stroke.id);
      this.counters.viewFailures += 1;
      return null;
    }
    let view: BrushView | undefined;
    try {
      if (!entry) throw new Error(`No brush for the material "${stroke.material}"`);
      view = entry.view(stroke);
      // Its own render group: a change to it uploads its own geometry, not every stroke's.
      view.container.isRenderGroup = true;
      this.runs.insert(parent, view.container, below);
      view.environment?.(environment);
    } catch (error) {
      this.fail(stroke.id, view, 'made', error);
      return null;
    }
    this.counters.viewsMade += 1;
    this.views.set(stroke.id, view);
    return view;
  }

  /** The stroke's brush code is still loading. */
  private waits(stroke: StrokeRecord): boolean {
    const entry = this.registry.get(stroke.material);
    return entry !== undefined && readinessOf(entry) === 'waiting';
  }

  private layerOf(stroke: StrokeRecord): Layer {
    return this.registry.get(stroke.material)?.layer ?? 'over';
  }

  /**
   * Updates one view; false when it threw and was taken out. The update is left out while the
   * view's picture stands settled: it said so after its last update, its stroke is not live and
   * has as many points, the reduced-motion preference is the same and neither clock went back.
   * `bakes`: the stroke may be drawn from a texture while it rests.
   */
  update(id: StrokeId, view: BrushView, frame: Readonly<ViewFrame>): boolean {
    const { clock, worldSeconds, reducedMotion, points, live } = frame;
    const rest = this.rests.get(view.container);
    if (
      rest?.settled &&
      !live &&
      rest.points === points &&
      rest.reducedMotion === reducedMotion &&
      clock >= rest.clock &&
      worldSeconds >= rest.worldSeconds
    ) {
      rest.quiet += 1;
      this.counters.viewsRested += 1;
      return true;
    }
    try {
      view.update(clock, worldSeconds, reducedMotion);
      this.counters.viewUpdates += 1;
      const settled = !live && view.settled === true;
      if (rest) {
        rest.settled = settled;
        rest.clock = clock;
        rest.worldSeconds = worldSeconds;
        rest.reducedMotion = reducedMotion;
        rest.points = points;
        rest.bakes = frame.bakes;
        rest.quiet = 0;
      } else {
        const finishNode = view.finishTarget ?? view.container;
        this.rests.set(view.container, { settled, clock, worldSeconds, reducedMotion, points, bakes: frame.bakes, quiet: 0, finishNode });
      }
      return true;
    } catch (error) {
      this.views.delete(id);
      this.fail(id, view, 'updated', error);
      return false;
    }
  }

  /** Hands a rebuilt environment to every view. */
  environment(environment: BrushEnvironment): void {
    for (const [id, view] of [...this.views]) {
      if (!view.environment) continue;
      const rest = this.rests.get(view.container);
      if (rest) rest.settled = false;
      try {
        view.environment(environment);
      } catch (error) {
        this.views.delete(id);
        this.fail(id, view, 'updated', error);
      }
    }
  }

  /**
   * Takes the views of strokes not in `shown` off the canvas at once (and forgets their failures);
   * they are destroyed later by `sweep`, a few at a time.
   */
  retain(shown: ReadonlySet<StrokeId>): void {
    const gone: BrushView[] = [];
    for (const [id, view] of this.views) {
      if (shown.has(id)) continue;
      gone.push(view);
      this.views.delete(id);
    }
    this.discard(gone);
    for (const id of this.failed) if (!shown.has(id)) this.failed.delete(id);
  }

  /**
   * Once a frame, after the views and finishes: strokes whose views have rested a few frames are
   * drawn from shared textures at `resolution`, but for those with a filter (a finish, which
   * moves with world time, or a gesture's preview) and hidden ones.
   */
  bake(resolution: number): void {
    const stands = (node: Container) => {
      const rest = this.rests.get(node);
      return (
        rest !== undefined &&
        rest.bakes &&
        rest.quiet >= restFrames &&
        node.visible &&
        !node.filters?.length &&
        !rest.finishNode.filters?.length
      );
    };
    this.runs.beginFrame(resolution);
    for (const layer of [this.layers.rivers, this.layers.creations]) this.runs.bake(layer, stands, resolution);
  }

  /** Views drawn in each layer (in runs or not). */
  layerCounts(): { rivers: number; creations: number } {
    return { rivers: this.runs.members(this.layers.rivers).length, creations: this.runs.members(this.layers.creations).length };
  }

  /** Takes every view off the canvas, to be destroyed by `sweep`; the next frame makes them again. */
  clear(): void {
    this.discard([...this.views.values()]);
    this.views.clear();
    this.failed.clear();
  }

  /** Destroys the views taken off the canvas while `allow` lets it, each through `run`; all of them by default. */
  sweep(allow: () => boolean = () => true, run: (destroy: () => void) => void = (destroy) => destroy()): void {
    while (this.doomed.length > 0 && allow()) {
      const view = this.doomed.pop()!;
      run(() => destroyQuietly(view));
    }
  }

  /** Detaches views from their layers in one pass per layer, so that thousands cost no more than one walk. */
  private discard(views: readonly BrushView[]): void {
    if (views.length === 0) return;
    const containers = new Set(views.map((view) => view.container));
    for (const layer of [this.layers.rivers, this.layers.creations]) {
      this.runs.remove(layer, containers);
      if (views.length < bulkDetach) {
        for (const child of [...layer.children]) if (containers.has(child as Container)) layer.removeChild(child);
        continue;
      }
      const kept = layer.children.filter((child) => !containers.has(child as Container));
      if (kept.length === layer.children.length) continue;
      layer.removeChildren();
      for (const child of kept) layer.addChild(child);
    }
    this.doomed.push(...views);
  }

  private fail(id: StrokeId, view: BrushView | undefined, stage: 'made' | 'updated', error: unknown): void {
    this.failed.add(id);
    this.counters.viewFailures += 1;
    if (view) destroyQuietly(view);
    this.report(`Ovla skipped stroke ${id}: its view failed while being ${stage}.`, error);
  }
}

function destroyQuietly(view: BrushView): void {
  try {
    view.container.removeFromParent();
    view.destroy();
  } catch {
    // a view that fails to go leaves nothing worth reporting twice
  }
}
