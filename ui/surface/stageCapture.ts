import { Rectangle, type Container, type Renderer } from 'pixi.js';

/** The part of the stage a capture reads: the whole screen, kept just inside the last device pixel. */
export function captureFrame(width: number, height: number, resolution: number): Rectangle {
  const inside = (side: number) => (Math.floor(side * resolution) - 0.01) / resolution;
  return new Rectangle(0, 0, inside(width), inside(height));
}

/**
 * A PNG of the whole stage with the given nodes hidden meanwhile; null when extraction fails.
 * `exact` reads every pixel of the screen (a capture twin's output size) instead of the frame above.
 */
export async function captureStage(
  renderer: Renderer,
  stage: Container,
  hidden: readonly Container[],
  exact = false,
): Promise<Blob | null> {
  const shown = hidden.map((node) => node.visible);
  hidden.forEach((node) => (node.visible = false));
  let canvas: HTMLCanvasElement | OffscreenCanvas;
  try {
    const { width, height } = renderer.screen;
    const frame = exact ? new Rectangle(0, 0, width, height) : captureFrame(width, height, renderer.resolution);
    canvas = renderer.extract.canvas({ target: stage, frame }) as HTMLCanvasElement | OffscreenCanvas;
  } catch {
    return null;
  } finally {
    hidden.forEach((node, i) => (node.visible = shown[i]));
  }
  try {
    if ('convertToBlob' in canvas) return await canvas.convertToBlob({ type: 'image/png' });
    return await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, 'image/png'));
  } catch {
    return null;
  }
}
