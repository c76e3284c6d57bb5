import { AppClock } from '../document/appClock';
import { engineVersion } from '../document/engineVersion';
import { drained, type Steps } from '../document/steps';
import { PaintingEngine } from '../document/paintingEngine';
import { pointsIn } from '../document/worldLimits';
import { readWorldNotes } from '../document/worldNotes';
import { writeWorldSteps } from '../document/worldFile';
import { isDesktopApp } from '../desktop/core';
import type { Autosave, SoundEngine } from './collaborators';
import { CompatibilityCopy, mayFitStorage } from './compatibilityCopy';
import type { Gilding } from './gilding';
import { makePreview } from './previewImage';
import { recoveryDraftSteps } from './recoveryDraft';
import type { CheckpointDraft, ExportedWorld, FileRef, OpenResult, RecoveryCheckpoint } from './surfaceTypes';
import { inSlices } from './slicedWork';
import { readForOpening } from './worldOpening';

/** What the files of a surface read of it, and what they ask of it. */
export interface FilesSurface {
  readonly engine: PaintingEngine;
  readonly autosave: Autosave;
  readonly sound: SoundEngine;
  readonly now: () => number;
  readonly storage: () => Storage | undefined;
  /** The file autosave names in its checkpoint, if any. */
  readonly recoveryFile: () => FileRef | null;
  /** Ends what the pointer is doing before the document is read or replaced. */
  readonly finish: () => void;
  readonly capture: () => Promise<Blob | null>;
  readonly finishGesture: () => { readonly finish: string; readonly gilding: Gilding } | null;
  /** After the document changed as a whole: views, sound, layout and the root follow. */
  readonly afterHistory: () => void;
  readonly emit: () => void;
  readonly destroyed: () => boolean;
}

/**
 * What a checkpoint draft is made of: records are replaced when they change, and only the stroke
 * being drawn grows in place, so equal marks mean an equal draft.
 */
function draftMarks(engine: PaintingEngine, file: FileRef | null): readonly unknown[] {
  const { strokes, held, active, scenery, surfaces, mood, world, scene, width, height, inscription } = engine;
  return [
    strokes,
    held,
    active,
    active?.points.length,
    scenery,
    surfaces,
    mood,
    world,
    scene,
    width,
    height,
    inscription,
    engine.dirty,
    file?.name,
    file?.native,
  ];
}

/** Strokes, scenery, mood and surfaces as they were exported. */
type SavedBaseline = Parameters<PaintingEngine['markSaved']>;

/**
 * A surface's painting as files: export to world-file text, open, the recovery checkpoint that
 * autosave writes and restores, and the compatibility copy in local storage.
 */
export class SurfaceFiles {
  private readonly compatibility: CompatibilityCopy;
  private exportedBaseline: SavedBaseline | null = null;
  private lastDraft: { readonly marks: readonly unknown[]; readonly draft: CheckpointDraft } | null = null;
  /** A checkpoint is being asked for that cannot wait for frames (the page hidden or going away). */
  private urgent = false;

  constructor(private readonly surface: FilesSurface) {
    this.compatibility = new CompatibilityCopy(surface.storage, () => AppClock.now());
    this.compatibility.check((value) => new PaintingEngine(1, 1).restore(value, surface.now()));
  }

  /**
   * The world-file text with its preview, its UTF-8 bytes, and the notes read back from it;
   * written over several tasks, so that the page goes on drawing while a large world is written.
   */
  async exportWithNotes(): Promise<ExportedWorld> {
    this.surface.finish();
    const { engine } = this.surface;
    const baseline: SavedBaseline = [engine.strokes, engine.scenery, engine.mood, engine.surfaces];
    const stamp = engine.stamp({ engine: engineVersion, now: AppClock.now(), zone: AppClock.zone() });
    const png = await this.surface.capture();
    const preview = png ? await makePreview(png) : undefined;
    const file = { ...stamp, ...(preview ? { preview } : {}) };
    const { now, destroyed } = this.surface;
    const written = await inSlices(writeWorldSteps(file, now()), now, () => !destroyed());
    if (!written?.ok) throw new Error(written?.error ?? 'The world could not be written.');
    this.exportedBaseline = baseline;
    return { text: written.text, bytes: written.bytes, notes: readWorldNotes(file) };
  }

  /**
   * The last export's baseline becomes the saved one, so changes made while the file was written
   * stay unsaved; without an export since the last save nothing counts as saved.
   */
  markSaved(): void {
    const { engine, autosave } = this.surface;
    if (this.exportedBaseline) engine.markSaved(...this.exportedBaseline);
    this.exportedBaseline = null;
    if (engine.dirty) autosave.flush();
    else void autosave.retire();
    this.surface.emit();
  }

  fileChanged(unsaved: boolean): void {
    if (unsaved) this.surface.engine.markUnsaved();
    this.surface.autosave.flush();
    this.surface.emit();
  }

  /** Opens world-file text as one undoable step; a refused world leaves the open one as it was. */
  openPainting(text: string): boolean {
    this.surface.finish();
    let file: unknown;
    try {
      file = JSON.parse(text);
    } catch {
      return false;
    }
    if (!this.surface.engine.replaceWith(file, this.surface.now())) return false;
    this.afterOpen();
    return true;
  }

  /** `openPainting` that tells why a world was refused, and reads a large world over several tasks. */
  async openWorld(file: string | Uint8Array): Promise<OpenResult> {
    const { surface } = this;
    surface.finish();
    const { read, overflow } = await readForOpening(file, surface.now, () => !surface.destroyed());
    if (surface.destroyed()) return { opened: false, overflow: null };
    surface.finish();
    if (!surface.engine.replaceWithRead(read)) return { opened: false, overflow };
    this.afterOpen();
    return { opened: true, overflow: null };
  }

  /** The checkpoint autosave would write; the last one again while nothing it holds has changed. */
  recoveryDraft(): CheckpointDraft {
    const { draft, steps, keep } = this.draftSteps();
    return draft ?? keep(drained(steps));
  }

  /**
   * `recoveryDraft` written over several tasks, the page drawing meanwhile: what autosave writes.
   * It holds the document as it was when asked, however long the writing takes; a checkpoint
   * asked for because the page is hidden or going away is written at once.
   */
  async draftInSlices(): Promise<CheckpointDraft> {
    const { draft, steps, keep } = this.draftSteps();
    if (draft) return draft;
    if (this.urgent) return keep(drained(steps));
    // Written to its end even when the surface goes meanwhile: the page may still keep it.
    const made = await inSlices(steps, this.surface.now, () => true);
    return keep(made as CheckpointDraft);
  }

  /** The last draft while nothing it holds has changed, else the steps that write one, and how to keep what they give. */
  private draftSteps(): {
    draft: CheckpointDraft | null;
    steps: Steps<CheckpointDraft>;
    keep: (draft: CheckpointDraft) => CheckpointDraft;
  } {
    const gesture = this.surface.finishGesture();
    const file = this.surface.recoveryFile();
    const marks = gesture ? null : draftMarks(this.surface.engine, file);
    const last = this.lastDraft;
    const draft = marks && last && marks.every((mark, i) => mark === last.marks[i]) ? last.draft : null;
    const steps = recoveryDraftSteps(this.surface.engine, gesture && { finish: gesture.finish, ...gesture.gilding.lists() }, file, {
      wall: AppClock.now(),
      zone: AppClock.zone(),
      page: this.surface.now(),
    });
    const keep = (made: CheckpointDraft) => {
      this.lastDraft = marks && { marks, draft: made };
      return made;
    };
    return { draft, steps, keep };
  }

  async recoverPainting(): Promise<RecoveryCheckpoint | null> {
    const { engine, autosave } = this.surface;
    const checkpoint = autosave.pending;
    if (!checkpoint) return null;
    let restored = false;
    try {
      restored = engine.restore(JSON.parse(checkpoint.text), this.surface.now(), checkpoint.dirty);
    } catch {
      restored = false;
    }
    if (!restored) {
      this.surface.emit();
      return null;
    }
    if (!checkpoint.dirty) engine.markSaved();
    if (!(await autosave.resolve())) return null;
    this.surface.afterHistory();
    return checkpoint;
  }

  async discardRecovery(): Promise<boolean> {
    const resolved = await this.surface.autosave.resolve();
    if (resolved) {
      this.compatibility.clear();
      this.surface.emit();
    }
    return resolved;
  }

  async endSession(): Promise<boolean> {
    const { autosave } = this.surface;
    if (autosave.pending) return true;
    this.surface.finish();
    const retired = await autosave.retire();
    if (retired) this.compatibility.clear();
    return retired;
  }

  checkpoint(): void {
    this.surface.finish();
    this.urgent = true;
    try {
      this.surface.autosave.flush();
    } finally {
      this.urgent = false;
    }
  }

  /** Tells autosave of the change and keeps the compatibility copy. */
  persist(): void {
    const { engine, autosave } = this.surface;
    autosave.changed();
    if (autosave.pending || !mayFitStorage(pointsIn(engine.strokes) + pointsIn(engine.held))) return;
    this.compatibility.write(engine.export());
  }

  /**
   * The page is going away: the desktop app, and a page kept for the back and forward buttons,
   * keep a checkpoint (autosave goes on when the page comes back); a browser tab's close is acknowledged.
   */
  pageHide(persisted: boolean): void {
    if (isDesktopApp() || persisted) {
      this.checkpoint();
      return;
    }
    this.surface.autosave.acknowledgeClose();
    this.compatibility.clear();
  }

  /** A browser tab with unsaved changes that autosave does not hold asks before it closes. */
  beforeUnload(event: BeforeUnloadEvent): void {
    if (isDesktopApp() || this.surface.autosave.pending || !this.surface.engine.dirty) return;
    event.preventDefault();
    event.returnValue = '';
  }

  private afterOpen(): void {
    this.surface.afterHistory();
    this.surface.sound.arrive(this.surface.engine.world);
  }
}
