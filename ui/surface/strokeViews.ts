import type { Container } from 'pixi.js';
import type { StrokeRecord } from '../document/types';
import type { BrushRegistry } from './brushRegistry';
import type { BrushEnvironment, BrushView } from './brushView';

type StrokeId = StrokeRecord['id'];

/** What the frame loop did, for tests and the benchmark; plain counts, never reset by the surface. */
export interface ViewCounters {
  viewsMade: number;
  viewUpdates: number;
  viewFailures: number;
}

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
  readonly counters: ViewCounters = { viewsMade: 0, viewUpdates: 0, viewFailures: 0 };
  private readonly views = new Map<StrokeId, BrushView>();
  private readonly failed = new Set<StrokeId>();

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

  /** The stroke's view, made now when it has none; null for a stroke whose view failed. */
  take(stroke: StrokeRecord, environment: BrushEnvironment): BrushView | null {
    const existing = this.views.get(stroke.id);
    if (existing) return existing;
    if (this.failed.has(stroke.id)) return null;
    const entry = this.registry.get(stroke.material);
    let view: BrushView | undefined;
    try {
      if (!entry) throw new Error(`No brush for the material "${stroke.material}"`);
      view = entry.view(stroke);
      (entry.layer === 'under' ? this.layers.rivers : this.layers.creations).addChild(view.container);
      view.environment?.(environment);
    } catch (error) {
      this.fail(stroke.id, view, 'made', error);
      return null;
    }
    this.counters.viewsMade += 1;
    this.views.set(stroke.id, view);
    return view;
  }

  /** Updates one view; false when it threw and was taken out. */
  update(id: StrokeId, view: BrushView, clock: number, worldSeconds: number, reducedMotion: boolean): boolean {
    try {
      view.update(clock, worldSeconds, reducedMotion);
      this.counters.viewUpdates += 1;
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
      try {
        view.environment(environment);
      } catch (error) {
        this.views.delete(id);
        this.fail(id, view, 'updated', error);
      }
    }
  }

  /** Destroys the views (and forgets the failures) of strokes not in `shown`. */
  retain(shown: ReadonlySet<StrokeId>): void {
    for (const [id, view] of [...this.views]) {
      if (shown.has(id)) continue;
      this.views.delete(id);
      destroyQuietly(view);
    }
    for (const id of this.failed) if (!shown.has(id)) this.failed.delete(id);
  }

  /** Destroys every view; the next frame makes them again. */
  clear(): void {
    for (const view of this.views.values()) destroyQuietly(view);
    this.views.clear();
    this.failed.clear();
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
