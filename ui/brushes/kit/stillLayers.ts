import type { Graphics } from 'pixi.js';

/** Frames a layer must stay unchanged before it is kept as a texture. */
const restFrames = 2;
/** The largest side of a kept texture, in texels; a larger layer stays vector. */
const largestTexture = 4096;
/** The canvas renders at most at this pixel ratio. */
const mostPixelRatio = 2;

interface StillLayer {
  readonly graphic: Graphics;
  changed: boolean;
  quiet: number;
  /** Resolution of the texture it is kept as; null while drawn as vectors. */
  keptAt: number | null;
}

function pixelRatio(): number {
  return Math.min(globalThis.devicePixelRatio || 1, mostPixelRatio);
}

/** How many screen pixels one unit of the graphic spans, from its transform at the last render. */
function screenScale(graphic: Graphics): number {
  const { a, b } = graphic.worldTransform;
  const scale = Math.hypot(a, b);
  return Number.isFinite(scale) && scale > 0 ? scale : 1;
}

/**
 * Layers that only change now and then (a settled river body, a drawn ink, resting pebbles):
 * once one has stood unchanged for a couple of frames it is rendered into a texture at its
 * on-screen resolution and drawn as that one texture, until its drawing changes or it is shown
 * at another scale. The renderer then does not fill its shapes again every frame.
 */
export class StillLayers {
  private layers: StillLayer[] = [];

  /** Watches a graphic: every change to its drawing brings it back to vectors for that frame. */
  add(graphic: Graphics): void {
    const layer: StillLayer = { graphic, changed: true, quiet: 0, keptAt: null };
    graphic.context.on('update', () => {
      layer.changed = true;
    });
    this.layers.push(layer);
  }

  /** Run once per frame after drawing. */
  settle(): void {
    if (this.layers.some((layer) => layer.graphic.destroyed)) this.layers = this.layers.filter((layer) => !layer.graphic.destroyed);
    for (const layer of this.layers) {
      const { graphic } = layer;
      if (layer.changed) {
        layer.changed = false;
        layer.quiet = 0;
        this.release(layer);
        continue;
      }
      if (++layer.quiet < restFrames) continue;
      const resolution = pixelRatio() * screenScale(graphic);
      if (layer.keptAt !== null && Math.abs(resolution / layer.keptAt - 1) < 0.01) continue;
      const bounds = graphic.getLocalBounds();
      const side = Math.max(bounds.width, bounds.height) * resolution;
      if (!(side > 0) || side > largestTexture || !graphic.visible) {
        this.release(layer);
        continue;
      }
      graphic.cacheAsTexture({ resolution, antialias: true });
      layer.keptAt = resolution;
    }
  }

  /** Whether a graphic is being drawn as its texture. */
  kept(graphic: Graphics): boolean {
    return this.layers.some((layer) => layer.graphic === graphic && layer.keptAt !== null);
  }

  private release(layer: StillLayer): void {
    if (layer.keptAt === null) return;
    layer.graphic.cacheAsTexture(false);
    layer.keptAt = null;
  }
}
