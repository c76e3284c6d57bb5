import type { PaintStyle } from '../document/types';
import type { VideoRecording } from '../surface/captureTwin';
import type { SurfaceParts, TogetherLink } from '../surface/collaborators';
import type { ColourMode, ExportedWorld, FileRef, OpenResult, RecoveryCheckpoint, SurfaceState } from '../surface/surfaceTypes';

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

/** How the History dialog and the history drop-downs change the steps. */
export type HistoryEdit = 'undo' | 'redo' | 'undo-all' | 'redo-all';

/** The methods of the painting surface the root, its panels and its flows call. */
export interface SurfaceController {
  init(): Promise<void>;
  destroy(): void;
  readonly rendererName?: string | null;
  /** What the flows read of the document: its world, its own scene and its history scope. */
  readonly engine: { readonly world: string; readonly scene: unknown; readonly historyScope: number };
  /** The painting-together client: alone unless a session runs. */
  readonly together: { readonly alone: boolean };
  setVolume(volume: number, wake?: boolean): void;
  setTextPrediction(on: boolean): void;
  setOutputResolution(id: string): void;
  setCaptureWatermark(on: boolean): void;
  setMaterial(id: string): void;
  setFinish(id: string): void;
  setMood(id: string): void;
  setColour(hex: string, mode?: ColourMode, style?: PaintStyle): void;
  setEraser(): void;
  setMove(): void;
  togglePause(): void;
  centreView(): void;
  setBrushSize(value: number): void;
  setBrushOpacity(value: number): void;
  zoomIn(): void;
  zoomOut(): void;
  resetZoom(): void;
  undo(): void;
  redo(): void;
  clear(): void;
  editHistory(kind: HistoryEdit, ids?: readonly number[]): boolean;
  newPainting(world: string, replace?: boolean): boolean;
  /** A new world in place of this one, with no history to undo back to. */
  startFresh(world: string): boolean;
  isDirty(): boolean;
  exportPaintingWithNotes(): Promise<ExportedWorld>;
  exportPainting(): Promise<string>;
  markSaved(): void;
  chimeSaved(): void;
  fileChanged(unsaved: boolean): void;
  openWorld(file: string | Uint8Array): Promise<OpenResult>;
  endSession(): Promise<boolean>;
  recoverPainting(): Promise<RecoveryCheckpoint | null>;
  discardRecovery(): Promise<boolean>;
  /** A PNG at the output resolution, or null. */
  screenshot(): Promise<Blob | null>;
  /** A video of that length; `onStart` hears its start on the page clock. Null when none could be made. */
  record(durationMs: number, onStart: (start: number) => void): Promise<VideoRecording | null>;
}

/**
 * Makes the surface on the canvas host: the root hands it its change callback, the link a
 * painting-together session sends through, the file an autosave checkpoint belongs to, and the
 * maker of its painting-together client.
 */
export type SurfaceFactory = (
  host: HTMLElement,
  onChange: (state: SurfaceState) => void,
  link?: TogetherLink,
  recoveryFile?: () => FileRef | null,
  together?: SurfaceParts['together'],
) => SurfaceController;
