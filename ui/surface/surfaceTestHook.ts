import type { PaintingSurface } from './paintingSurface';

declare global {
  interface Window {
    /** Present only when the page was opened with `?test`: what the browser tests read and do. */
    __ovlaSurface?: SurfaceTestHook;
  }
}

/** Plain-data views of the surface for the browser tests. */
export interface SurfaceTestHook {
  readonly surface: PaintingSurface;
  strokes(): { material: string; points: { x: number; y: number; pressure: number; distance: number }[] }[];
  layerCounts(): { rivers: number; creations: number };
  counters(): PaintingSurface['counters'];
}

/** Whether the page was opened for the browser tests. */
export function testHookWanted(search = globalThis.location?.search ?? ''): boolean {
  return new URLSearchParams(search).has('test');
}

/** Exposes the surface as `window.__ovlaSurface` when the page was opened with `?test`; returns the undo. */
export function exposeForTests(surface: PaintingSurface): () => void {
  if (!testHookWanted()) return () => {};
  window.__ovlaSurface = {
    surface,
    strokes: () =>
      surface.engine.strokes.map((stroke) => ({
        material: stroke.material,
        points: stroke.points.map(({ x, y, pressure, distance }) => ({ x, y, pressure, distance })),
      })),
    layerCounts: () => surface.layerCounts(),
    counters: () => surface.counters,
  };
  return () => {
    delete window.__ovlaSurface;
  };
}
