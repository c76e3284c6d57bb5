import { Graphics, RenderTexture, type Application } from 'pixi.js';
import { SurfaceApplication } from './surfaceApplication';

/** The canvas's size while its host has none. */
export const defaultSize = { width: 1000, height: 700 };
/** Points of the shape `warmDrawing` draws: more than a batched shape may have (200). */
const warmShapePoints = 240;

/**
 * Starts the renderer at the host's size, or a capture twin's at its output size and resolution 1;
 * its ticker waits to be started.
 */
export async function startSurfaceApplication(
  host: HTMLElement,
  output: { readonly width: number; readonly height: number } | null,
): Promise<SurfaceApplication> {
  const app = new SurfaceApplication();
  await app.init({
    preference: 'webgl',
    backgroundAlpha: 0,
    antialias: true,
    resolution: output ? 1 : Math.min(globalThis.devicePixelRatio || 1, 2),
    autoDensity: true,
    autoStart: false,
    width: output?.width ?? Math.max(1, host.clientWidth || defaultSize.width),
    height: output?.height ?? Math.max(1, host.clientHeight || defaultSize.height),
  });
  return app;
}

/**
 * Compiles ahead the renderer's program for shapes too large for PixiJS's batches, which strokes
 * draw with and the island's scenery does not: the first such stroke then draws without a stall.
 */
export function warmDrawing(app: Application): void {
  const ring = Array.from({ length: 2 * warmShapePoints }, (_, i) => (i % 2 ? Math.sin : Math.cos)((Math.PI * (i >> 1)) / warmShapePoints));
  const shape = new Graphics().poly(ring).fill(0xffffff);
  const target = RenderTexture.create({ width: 2, height: 2 });
  app.renderer.render({ container: shape, target });
  shape.destroy();
  target.destroy(true);
}
