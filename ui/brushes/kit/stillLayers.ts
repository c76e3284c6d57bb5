import { Graphics, type Container } from 'pixi.js';
import { installCachedGraphicsColour } from '../../surface/cachedGraphicsColour';
import { drawingTriangles } from '../../surface/curveDetail';
import { runJoinedEvent, texelsOf } from '../../surface/settledRuns';
import { texelBudgetOf, type TexelBudget, type TexelHolder } from './texelBudget';

export { stillTexelBudget, TexelBudget, texelBudgetOf } from './texelBudget';

/** Frames a layer must stay unchanged before it is kept as a texture. */
const restFrames = 2;
/** The largest side of a kept texture, in texels; a larger layer stays vector. */
const largestTexture = 4096;
/** The canvas renders at most at this pixel ratio. */
const mostPixelRatio = 2;
/** A layer redrawn in steps is kept only once a step has stood this many frames: at a low frame rate its texture would be remade almost every frame. */
const shortestStep = 4;
/** At most this many layers of one view become textures in one frame: a view of many pieces spreads the work. */
const keepsPerFrame = 8;
/** A layer at rest, kept or refused, is looked at again (its scale, visibility and room) every this many frames, on frames that are multiples of it. */
const lookEvery = 8;
/**
 * A found layer that changes on a cadence waits out one interval of it before it is kept (one
 * redrawn every tenth of a second would be made into a texture between each redraw), but never
 * longer than this many frames.
 */
const longestCadence = 16;
interface Kept {
  readonly resolution: number;
  readonly holder: TexelHolder;
  readonly budget: TexelBudget;
}

/** Why a layer at rest stays vectors: at that resolution and visibility it was too large, empty or hidden, found no room, or was on no stage. */
interface Refusal {
  readonly resolution: number;
  readonly visible: boolean;
  /** The budget of its stage; null when it was on none, and then it tries again at every look. */
  readonly budget: TexelBudget | null;
  /** The texels it would take: it tries again once the budget has room for them (never, when too large, empty or hidden). */
  readonly texels: number;
  /** Triangles it would spare a texel, which the room it may take depends on. */
  readonly density: number;
}

/**
 * One watched graphic. A class, so that every layer of every view has one shape: records made by
 * spreading options took many, and the look over them missed the engine's property caches.
 */
class StillLayer {
  /** Frames it must stand unchanged before it is kept this time: its rest, or for a found layer the interval it last changed on. */
  due: number;
  changed = true;
  /** The frame its drawing last changed. */
  since = 0;
  /** Frames it stood unchanged before its latest change. */
  lastQuiet = 0;
  /** The texture it is kept as; null while drawn as vectors. */
  kept: Kept | null = null;
  /** Why it was last not kept, until its drawing, resolution, visibility or room changes. */
  refused: Refusal | null = null;
  /** The frame from which a layer at rest, kept or refused, is looked at again. */
  nextLook = 0;
  /** About how many triangles its drawing is built into; -1 until counted for the drawing it has. */
  triangles = -1;

  constructor(
    readonly graphic: Graphics,
    /** For a piece that is moved, turned and scaled: the largest scale it is shown at; null for a layer. */
    readonly largestScale: number | null,
    /** Frames it must stand unchanged before it is kept. */
    readonly rest: number,
    /** Redrawn in steps of its view's clock. */
    readonly stepped: boolean,
    /** Kept while hidden too: a finished piece that is shown now and then. */
    readonly whileHidden: boolean,
    /** A layer found under its view rather than named: its texture is made for the largest scale it has been shown at. */
    readonly found: boolean,
  ) {
    this.due = rest;
  }
}

/** A kept texture serves while its layer is shown at most this much smaller than it was made for. */
const shownFiner = 1.5;
/** A layer shown larger than its texture is made again this much larger still: one that grows is not remade at every look. */
const growthRoom = 1.25;

/** A texture made at resolution `made` serves a layer shown at `shown`: not larger, nor much smaller. */
function serves(made: number, shown: number): boolean {
  return shown <= made * 1.01 && shown * shownFiner >= made;
}

/** Resolutions within 1 % of each other need no new texture. */
function sameResolution(a: number, b: number): boolean {
  return Math.abs(a / b - 1) < 0.01;
}

function pixelRatio(): number {
  return Math.min(globalThis.devicePixelRatio || 1, mostPixelRatio);
}

/** How many screen pixels one unit of a node spans, from its transform at the last render. */
function screenScale(node: Container): number {
  const { a, b } = node.worldTransform;
  const scale = Math.sqrt(a * a + b * b);
  return Number.isFinite(scale) && scale > 0 ? scale : 1;
}

/** Whether a node's own transform only moves it: no turn, skew or scale. */
function onlyPlaced(node: Container): boolean {
  const { scale, skew } = node;
  return node.rotation === 0 && scale.x === 1 && scale.y === 1 && skew.x === 0 && skew.y === 0;
}

/**
 * Layers that only change now and then (a settled river body, a drawn ink, resting pebbles):
 * once one has stood unchanged for a couple of frames it is rendered into a texture at its
 * on-screen resolution and drawn as that one texture, until its drawing changes or it is shown
 * at another scale. The renderer then does not fill its shapes again every frame. The textures
 * of one surface share one budget of texels; a layer that does not fit stays vector, and a
 * destroyed layer gives its texels back.
 */
export class StillLayers {
  private layers: StillLayer[] = [];
  /** The graphics watched, so that none is watched twice. */
  private readonly watched = new WeakSet<Graphics>();
  /** A watched graphic was destroyed since the last frame. */
  private destroyed = false;
  /** Frames settled so far. */
  private frame = 0;
  /** A watched drawing changed since the last frame. */
  private changed = false;
  /** The first frame some layer must be looked at again, while none changes. */
  private wake = 0;
  /** The parent whose screen scale was read last in this look, and that scale. */
  private lastParent: Container | null = null;
  private lastParentScale = 1;

  /**
   * Watches a graphic: every change to its drawing brings it back to vectors for that frame. A
   * piece that its view moves, turns and scales names the largest scale it is shown at: its
   * texture is made for that scale under its parent's, and its own motion never remakes it. A
   * finished piece that its view shows and hides in turn is kept `whileHidden` too, so that it
   * is never drawn as vectors when shown again.
   */
  add(graphic: Graphics, largestScale: number | null = null, { whileHidden = false } = {}): void {
    this.watch(new StillLayer(graphic, largestScale, restFrames, false, whileHidden, false));
  }

  /**
   * Watches a layer that its view redraws only in steps of its clock (a slow wobble drawn a few
   * times a second): it is kept as a texture after one frame unchanged, as it stands until the
   * next step, but only once a step has stood at least four frames (at a low frame rate it stays vectors).
   */
  addStepped(graphic: Graphics): void {
    this.watch(new StillLayer(graphic, null, 1, true, false, false));
  }

  /**
   * Watches every graphic under `root` not watched yet, but masks and graphics that hold others:
   * one whose drawing stands unchanged for a few frames is kept as a texture made for the largest
   * scale it has been shown at, however its view moves, turns, scales or fades it.
   */
  watchAll(root: Container): void {
    for (const child of root.children) {
      if (!(child instanceof Graphics)) {
        if (child.children.length > 0) this.watchAll(child);
      } else if (child.children.length === 0 && child.includeInBuild && !this.watched.has(child))
        this.watch(new StillLayer(child, null, shortestStep, false, false, true));
    }
  }

  private watch(layer: StillLayer): void {
    if (this.watched.has(layer.graphic)) return;
    this.watched.add(layer.graphic);
    const { graphic } = layer;
    graphic.context.on('update', () => {
      layer.changed = true;
      this.changed = true;
    });
    graphic.once('destroyed', () => {
      this.giveBack(layer);
      this.destroyed = true;
    });
    this.changed = true;
    // Its stroke is now drawn from a shared texture: its own is no longer needed.
    graphic.on(runJoinedEvent as never, () => this.release(layer));
    this.layers.push(layer);
  }

  /** Run once per frame after drawing. Frames in which no layer changed or is due a look cost nothing. */
  settle(): void {
    const frame = ++this.frame;
    if (!this.changed && !this.destroyed && frame < this.wake) return;
    this.changed = false;
    if (this.destroyed) {
      this.destroyed = false;
      this.layers = this.layers.filter((layer) => !layer.graphic.destroyed);
    }
    let keeps = 0;
    let wake = Infinity;
    const ratio = pixelRatio();
    this.lastParent = null;
    for (const layer of this.layers) {
      const { graphic } = layer;
      if (layer.changed) {
        layer.changed = false;
        const watchedAt = layer.since === 0;
        layer.lastQuiet = frame - 1 - layer.since;
        if (layer.found) layer.due = watchedAt ? layer.rest : Math.max(layer.rest, Math.min(layer.lastQuiet + 1, longestCadence));
        layer.since = frame;
        layer.refused = null;
        layer.triangles = -1;
        this.release(layer);
        wake = frame + 1;
        continue;
      }
      const quiet = frame - layer.since;
      if (quiet < layer.due || (layer.stepped && layer.kept === null && Math.max(layer.lastQuiet, quiet) < shortestStep)) {
        wake = frame + 1;
        continue;
      }
      // A layer at rest is looked at again every few frames: a new scale or room reaches it a little late.
      if ((layer.kept !== null || layer.refused !== null) && frame < layer.nextLook) {
        wake = Math.min(wake, layer.nextLook);
        continue;
      }
      // Looks fall on the same frames for every layer of a view, so that the frames between cost nothing.
      layer.nextLook = frame - (frame % lookEvery) + lookEvery;
      wake = Math.min(wake, layer.nextLook);
      const shown = ratio * (layer.largestScale === null ? this.shownScale(graphic) : layer.largestScale * this.parentScale(graphic));
      const { kept } = layer;
      // A piece taken off the stage (a pooled sparkle put by) gives its texels back until it is shown again;
      // off the stage, PixiJS has taken it out of every render group.
      if (kept !== null && graphic.parentRenderGroup === null) {
        this.release(layer);
        layer.refused = { resolution: kept.resolution, visible: graphic.visible, budget: null, texels: Infinity, density: 0 };
        continue;
      }
      if (kept !== null && (layer.found ? shown <= kept.resolution * 1.01 : serves(kept.resolution, shown))) continue;
      const resolution = kept !== null && shown > kept.resolution ? shown * growthRoom : shown;
      const { refused } = layer;
      if (
        refused !== null &&
        refused.budget !== null &&
        sameResolution(resolution, refused.resolution) &&
        refused.visible === graphic.visible &&
        refused.texels > refused.budget.room(refused.density)
      )
        continue;
      this.release(layer);
      if (keeps >= keepsPerFrame) {
        wake = frame + 1;
        continue;
      }
      layer.refused = this.keep(layer, resolution);
      if (layer.refused === null) keeps += 1;
    }
    this.wake = wake;
  }

  /** How many screen pixels a unit of a graphic spans: one its view only places spans what its parent spans. */
  private shownScale(graphic: Graphics): number {
    return onlyPlaced(graphic) ? this.parentScale(graphic) : screenScale(graphic);
  }

  /** A view's layers lie together and share their parents: each parent's scale is read once a look. */
  private parentScale(graphic: Graphics): number {
    const { parent } = graphic;
    if (parent === null) return 1;
    if (parent !== this.lastParent) {
      this.lastParent = parent;
      this.lastParentScale = screenScale(parent);
    }
    return this.lastParentScale;
  }

  /** Renders a layer at rest into a texture at `resolution`; answers why not when it is not kept. */
  private keep(layer: StillLayer, resolution: number): Refusal | null {
    const { graphic } = layer;
    // Only a graphic on a stage is kept: one off it is not drawn, and its texels would count against no budget.
    const budget = texelBudgetOf(graphic);
    const refusal = (texels: number, density = 0) => ({ resolution, visible: graphic.visible, budget, texels, density });
    if (budget === null) return refusal(Infinity);
    if (!(graphic.visible || layer.whileHidden) || graphic.filters?.length) return refusal(Infinity);
    const bounds = graphic.getLocalBounds();
    const side = Math.max(bounds.width, bounds.height) * resolution;
    if (!(side > 0) || side > largestTexture) return refusal(Infinity);
    // The budget counts what the texture pool holds.
    const texels = texelsOf(bounds, resolution);
    if (layer.triangles < 0) layer.triangles = drawingTriangles(graphic.context);
    const density = layer.triangles / texels;
    const holder: TexelHolder = { texels, density, evict: () => this.evicted(layer) };
    if (!budget.take(holder)) return refusal(texels, density);
    installCachedGraphicsColour();
    graphic.cacheAsTexture({ resolution, antialias: true });
    layer.kept = { resolution, holder, budget };
    return null;
  }

  /** A denser layer took a kept layer's room: it is drawn as vectors until room is found for it again. */
  private evicted(layer: StillLayer): void {
    const { kept } = layer;
    if (kept === null) return;
    layer.graphic.cacheAsTexture(false);
    layer.kept = null;
    const { texels, density } = kept.holder;
    layer.refused = { resolution: kept.resolution, visible: layer.graphic.visible, budget: kept.budget, texels, density };
  }

  /** Whether a graphic is being drawn as its texture. */
  kept(graphic: Graphics): boolean {
    return this.layers.some((layer) => layer.graphic === graphic && layer.kept !== null);
  }

  private release(layer: StillLayer): void {
    if (layer.kept === null) return;
    layer.graphic.cacheAsTexture(false);
    this.giveBack(layer);
  }

  private giveBack(layer: StillLayer): void {
    layer.kept?.budget.give(layer.kept.holder);
    layer.kept = null;
  }
}
