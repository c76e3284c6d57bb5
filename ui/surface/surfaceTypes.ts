import type { HistoryEntry } from '../document/paintingEngine';
import type { GiftRecord, PaintStyle, WorldNotes } from '../document/types';
import type { WorldOverflow } from '../document/worldLimits';

export type { FileRef } from '../files/fileTypes';

/** The stored recovery record: the painting as world-file text, without preview. */
export interface RecoveryCheckpoint {
  readonly version: 1;
  readonly savedAt: number;
  readonly dirty: boolean;
  readonly file: { readonly name: string; readonly native?: string } | null;
  readonly text: string;
}

/** What autosave should write; it writes only when `key` differs from the key it wrote last. */
export interface CheckpointDraft {
  readonly key: string;
  readonly checkpoint: RecoveryCheckpoint;
}

/** What the surface tells the root component on every change. */
export interface SurfaceState {
  readonly recovery: RecoveryCheckpoint | null;
  readonly autosaveFailed: boolean;
  readonly history: readonly HistoryEntry[];
  readonly historyScope: number;
  readonly count: number;
  readonly canUndo: boolean;
  readonly canRedo: boolean;
  readonly canClear: boolean;
  readonly drawing: boolean;
  readonly dirty: boolean;
  readonly material: string | null;
  readonly finish: string | null;
  readonly erasing: boolean;
  readonly moving: boolean;
  readonly paused: boolean;
  readonly panned: boolean;
  readonly brushSize: number;
  readonly brushOpacity: number;
  readonly colour: string | null;
  readonly colourMode: ColourMode;
  readonly paintStyle: PaintStyle;
  readonly mood: string | null;
  readonly world: string;
  readonly zoom: number;
  readonly inscription: GiftRecord | undefined;
  /** Share (0..1) of the shown strokes whose views are made, while some are still to be made; else null. */
  readonly preparing: number | null;
  /** The world holds all the strokes or points it can: painting more does nothing. */
  readonly full: boolean;
}

/** A world exported for saving: the world-file text, its UTF-8 bytes, and the notes read back from it. */
export interface ExportedWorld {
  readonly text: string;
  readonly bytes: Uint8Array<ArrayBuffer>;
  readonly notes: WorldNotes;
}

/** What opening world-file text came to; `overflow` names the limit a world too large broke. */
export interface OpenResult {
  readonly opened: boolean;
  readonly overflow: WorldOverflow | null;
}

/** `paint` paints colour strokes; `recolour` applies colour finishes. */
export type ColourMode = 'paint' | 'recolour';
