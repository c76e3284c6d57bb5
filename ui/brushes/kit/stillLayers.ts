import type { Container, Graphics } from 'pixi.js';
import { runJoinedEvent } from '../../surface/settledRuns';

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
/** Texels the kept layers of one display tree (one surface) may hold together: 128 MiB of RGBA. */
export const stillTexelBudget = 32 * 1024 * 1024;

/** Texels handed out to kept layers, up to a limit; beyond it layers stay vectors. */
export class TexelBudget {
  private used = 0;

  constructor(readonly limit = stillTexelBudget) {}

  get held(): number {
    return this.used;
  }

  get free(): number {
    return this.limit - this.used;
  }

  /** Takes `texels` when they fit, else takes nothing. */
  take(texels: number): boolean {
    if (this.used + texels > this.limit) return false;
    this.used += texels;
    return true;
  }

  give(texels: number): void {
    this.used = Math.max(0, this.used - texels);
  }
}

const budgets = new WeakMap<Container, TexelBudget>();

/** The budget shared by every view under the same root (the stage of one surface). */
export function texelBudgetOf(node: Container): TexelBudget {
  let root = node;
  while (root.parent) root = root.parent;
  let budget = budgets.get(root);
  if (!budget) budgets.set(root, (budget = new TexelBudget()));
  return budget;
}

interface Kept {
  readonly resolution: number;
  readonly texels: number;
  readonly budget: TexelBudget;
}

/** Why a layer at rest stays vectors: at that resolution and visibility it was too large, empty or hidden, or found no room. */
interface Refusal {
  readonly resolution: number;
  readonly visible: boolean;
  readonly budget: TexelBudget;
  /** The texels it would take: it tries again once the budget has them free (never, when too large, empty or hidden). */
  readonly texels: number;
}

interface StillLayer {
  readonly graphic: Graphics;
  /** For a piece that is moved, turned and scaled: the largest scale it is shown at; null for a layer. */
  readonly largestScale: number | null;
  /** Frames it must stand unchanged before it is kept. */
  readonly rest: number;
  /** Redrawn in steps of its view's clock. */
  readonly stepped: boolean;
  /** Frames it stood unchanged before its latest change. */
  lastQuiet: number;
  /** Kept while hidden too: a finished piece that is shown now and then. */
  readonly whileHidden: boolean;
  changed: boolean;
  /** The frame its drawing last changed: it has stood unchanged the frames since. */
  since: number;
  /** The texture it is kept as; null while drawn as vectors. */
  kept: Kept | null;
  /** Why it was last not kept, until its drawing, resolution, visibility or room changes. */
  refused: Refusal | null;
  /** The frame from which a layer at rest, kept or refused, is looked at again. */
  nextLook: number;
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
  /** A watched graphic was destroyed since the last frame. */
  private destroyed = false;
  /** Frames settled so far. */
  private frame = 0;
  /** A watched drawing changed since the last frame. */
  private changed = false;
  /** The first frame some layer must be looked at again, while none changes. */
  private wake = 0;

  /**
   * Watches a graphic: every change to its drawing brings it back to vectors for that frame. A
   * piece that its view moves, turns and scales names the largest scale it is shown at: its
   * texture is made for that scale under its parent's, and its own motion never remakes it. A
   * finished piece that its view shows and hides in turn is kept `whileHidden` too, so that it
   * is never drawn as vectors when shown again.
   */
  add(graphic: Graphics, largestScale: number | null = null, { whileHidden = false } = {}): void {
    this.watch({ graphic, largestScale, rest: restFrames, stepped: false, whileHidden });
  }

  /**
   * Watches a layer that its view redraws only in steps of its clock (a slow wobble drawn a few
   * times a second): it is kept as a texture after one frame unchanged, as it stands until the
   * next step, but only once a step has stood at least four frames (at a low frame rate it stays vectors).
   */
  addStepped(graphic: Graphics): void {
    this.watch({ graphic, largestScale: null, rest: 1, stepped: true, whileHidden: false });
  }

  private watch(look: Pick<StillLayer, 'graphic' | 'largestScale' | 'rest' | 'stepped' | 'whileHidden'>): void {
    const layer: StillLayer = { ...look, changed: true, since: 0, lastQuiet: 0, kept: null, refused: null, nextLook: 0 };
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
    for (const layer of this.layers) {
      const { graphic } = layer;
      if (layer.changed) {
        layer.changed = false;
        layer.lastQuiet = frame - 1 - layer.since;
        layer.since = frame;
        layer.refused = null;
        this.release(layer);
        wake = frame + 1;
        continue;
      }
      const quiet = frame - layer.since;
      if (quiet < layer.rest || (layer.stepped && layer.kept === null && Math.max(layer.lastQuiet, quiet) < shortestStep)) {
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
      const resolution =
        ratio *
        (layer.largestScale === null ? screenScale(graphic) : layer.largestScale * (graphic.parent ? screenScale(graphic.parent) : 1));
      if (layer.kept !== null && sameResolution(resolution, layer.kept.resolution)) continue;
      const { refused } = layer;
      if (
        refused !== null &&
        sameResolution(resolution, refused.resolution) &&
        refused.visible === graphic.visible &&
        refused.texels > refused.budget.free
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

  /** Renders a layer at rest into a texture at `resolution`; answers why not when it is not kept. */
  private keep(layer: StillLayer, resolution: number): Refusal | null {
    const { graphic } = layer;
    const budget = texelBudgetOf(graphic);
    const refusal = (texels: number) => ({ resolution, visible: graphic.visible, budget, texels });
    if (!(graphic.visible || layer.whileHidden)) return refusal(Infinity);
    const bounds = graphic.getLocalBounds();
    const side = Math.max(bounds.width, bounds.height) * resolution;
    if (!(side > 0) || side > largestTexture) return refusal(Infinity);
    const texels = Math.ceil(bounds.width * resolution) * Math.ceil(bounds.height * resolution);
    if (!budget.take(texels)) return refusal(texels);
    graphic.cacheAsTexture({ resolution, antialias: true });
    layer.kept = { resolution, texels, budget };
    return null;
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
    layer.kept?.budget.give(layer.kept.texels);
    layer.kept = null;
  }
}
