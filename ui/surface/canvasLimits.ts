/** The longest side of any canvas the page builds for pictures and videos. */
export const maxCanvasSide = 8192;
/** The most pixels such a canvas may hold (32 megapixels, within every engine's limit). */
export const maxCanvasPixels = 8192 * 4096;

/**
 * The size scaled down, keeping its shape, until it fits the canvas limits; whole pixels, at
 * least 1 x 1. A size that fits stays as it is; a size that is not a finite number is 1 x 1.
 */
export function fitCanvasSize(width: number, height: number): { width: number; height: number } {
  const w = Number.isFinite(width) && width > 0 ? width : 1;
  const h = Number.isFinite(height) && height > 0 ? height : 1;
  const scale = Math.min(1, maxCanvasSide / w, maxCanvasSide / h, Math.sqrt(maxCanvasPixels / (w * h)));
  return { width: Math.max(1, Math.floor(w * scale)), height: Math.max(1, Math.floor(h * scale)) };
}
