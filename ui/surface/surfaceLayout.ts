/** The zoom factors the view steps through; index 1 is the unzoomed view. */
export const zoomSteps: readonly number[] = [0.75, 1, 1.25, 1.5, 2, 3];
export const unzoomedStep = 1;

/** A second wheel step in the same direction within this many milliseconds is ignored. */
const wheelRepeatMs = 80;

export interface Size {
  readonly width: number;
  readonly height: number;
}

/** Where the world container sits: its scale and its top-left corner on the canvas. */
export interface WorldPlacement {
  readonly scale: number;
  readonly x: number;
  readonly y: number;
  /** The pan in canvas pixels. */
  readonly pan: number;
}

export function clampZoomStep(step: number): number {
  return Math.min(zoomSteps.length - 1, Math.max(0, Math.round(step)));
}

/** The document fitted into the canvas at the zoom factor, centred, shifted by the pan (document pixels). */
export function worldPlacement(canvas: Size, document: Size, zoom: number, panX: number): WorldPlacement {
  const scale = Math.min(canvas.width / document.width, canvas.height / document.height) * zoom;
  const pan = panX * scale;
  return {
    scale,
    x: (canvas.width - document.width * scale) / 2 + pan,
    y: (canvas.height - document.height * scale) / 2,
    pan,
  };
}

/** Turns wheel events into zoom steps: up for a negative delta, one step per burst in one direction. */
export class WheelZoom {
  private last = { direction: 0, at: -Infinity };

  /** The step to take (-1, 0 or 1) for a wheel event's vertical delta at `now` ms. */
  step(deltaY: number, now: number): number {
    if (!deltaY) return 0;
    const direction = deltaY < 0 ? 1 : -1;
    const repeated = direction === this.last.direction && now - this.last.at < wheelRepeatMs;
    this.last = { direction, at: now };
    return repeated ? 0 : direction;
  }
}
