/** What the root keeps of the painting surface's reports, and what it asks of the surface. */

export interface HistoryStepLike {
  readonly id: number | string;
}

/** The surface's report on every change (the fields the shell reads). */
export interface SurfaceState {
  recovery: unknown | null;
  autosaveFailed: boolean;
  history: readonly HistoryStepLike[];
  historyScope: number;
  count: number;
  canUndo: boolean;
  canRedo: boolean;
  canClear: boolean;
  drawing: boolean;
  dirty: boolean;
  material: string | null;
  finish: string | null;
  erasing: boolean;
  moving: boolean;
  paused: boolean;
  panned: boolean;
  brushSize: number;
  brushOpacity: number;
  colour: string | null;
  colourMode: 'paint' | 'recolour';
  paintStyle: string;
  mood: string | null;
  world: string;
  zoom: number;
  inscription: unknown | null;
}

export const initialSurfaceState: SurfaceState = {
  recovery: null,
  autosaveFailed: false,
  history: [],
  historyScope: 0,
  count: 0,
  canUndo: false,
  canRedo: false,
  canClear: false,
  drawing: false,
  dirty: false,
  material: null,
  finish: null,
  erasing: false,
  moving: false,
  paused: false,
  panned: false,
  brushSize: 1,
  brushOpacity: 1,
  colour: null,
  colourMode: 'paint',
  paintStyle: 'matte',
  mood: null,
  world: 'island',
  zoom: 1,
  inscription: null,
};

/** The methods of the painting surface the root calls at mount and unmount. */
export interface SurfaceController {
  init(): Promise<void>;
  destroy(): void;
  setVolume(volume: number, wake?: boolean): void;
  setTextPrediction(on: boolean): void;
  setOutputResolution(id: string): void;
  setCaptureWatermark(on: boolean): void;
}

/** Makes the surface on the canvas host; the root hands it its change callback. */
export type SurfaceFactory = (host: HTMLElement, onChange: (state: SurfaceState) => void) => SurfaceController;
