/** What a surface does when its renderer's WebGL context goes and when it comes back. */
export interface ContextHandlers {
  /** The context is gone: the frame loop stops. */
  readonly lose: () => void;
  /** The context is back, empty: what was drawn on the GPU is made again, and the loop goes on. */
  readonly restore: () => void;
}

/**
 * The GPU may take a renderer's context away (a driver reset, memory pressure). The browser is
 * asked to give it back, and until it does nothing is drawn; the document, autosave and input go on.
 */
export class ContextWatch {
  /** Lost now: nothing is drawn until it is given back. */
  lost = false;
  /** Lost at least once since the surface started (a twin's video then misses frames). */
  lostOnce = false;

  watch(canvas: HTMLCanvasElement, signal: AbortSignal, handlers: ContextHandlers): void {
    canvas.addEventListener(
      'webglcontextlost',
      (event) => {
        event.preventDefault();
        this.lost = true;
        this.lostOnce = true;
        handlers.lose();
      },
      { signal },
    );
    canvas.addEventListener(
      'webglcontextrestored',
      () => {
        this.lost = false;
        handlers.restore();
      },
      { signal },
    );
  }
}
