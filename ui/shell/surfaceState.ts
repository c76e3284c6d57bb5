import type { PaintStyle } from '../document/types';
import type { ColourMode, SurfaceState } from '../surface/surfaceTypes';

export type { SurfaceState } from '../surface/surfaceTypes';

/** What the root shows before the surface reports. */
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
  inscription: undefined,
  preparing: null,
  full: false,
};

/** The methods of the painting surface the root calls. */
export interface SurfaceController {
  init(): Promise<void>;
  destroy(): void;
  readonly rendererName?: string | null;
  setVolume(volume: number, wake?: boolean): void;
  setTextPrediction(on: boolean): void;
  setOutputResolution(id: string): void;
  setCaptureWatermark(on: boolean): void;
  setMaterial(id: string): void;
  setFinish(id: string): void;
  setMood(id: string): void;
  setColour(hex: string, mode?: ColourMode, style?: PaintStyle): void;
  newPainting(world: string, replace?: boolean): boolean;
  /** Retires the autosave before the page ends; false when it could not. */
  endSession?(): Promise<boolean>;
}

/** Makes the surface on the canvas host; the root hands it its change callback. */
export type SurfaceFactory = (host: HTMLElement, onChange: (state: SurfaceState) => void) => SurfaceController;
