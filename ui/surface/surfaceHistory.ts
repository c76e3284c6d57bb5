import type { PaintingEngine } from '../document/paintingEngine';
import type { SurfaceState } from './surfaceTypes';

/** How the History dialog and the history drop-downs change the steps. */
export type HistoryEdit = 'undo' | 'redo' | 'undo-all' | 'redo-all';

const edits: Record<HistoryEdit, (engine: PaintingEngine, ids: readonly number[]) => boolean> = {
  undo: (engine, ids) => engine.undoSteps(ids),
  redo: (engine, ids) => engine.redoSteps(ids),
  'undo-all': (engine) => engine.undoAll(),
  'redo-all': (engine) => engine.redoAll(),
};

/** Undoes or redoes the chosen steps, or all; false when nothing changed or the edit is unknown. */
export function editSteps(engine: PaintingEngine, kind: HistoryEdit, ids: readonly number[]): boolean {
  return edits[kind]?.(engine, ids) ?? false;
}

/** What the root shows of the document and its history. */
export function historyState(
  engine: PaintingEngine,
): Pick<
  SurfaceState,
  'history' | 'historyScope' | 'count' | 'canUndo' | 'canRedo' | 'canClear' | 'dirty' | 'mood' | 'world' | 'inscription' | 'full'
> {
  return {
    history: engine.historySteps(),
    historyScope: engine.historyScope,
    count: engine.strokes.length + (engine.active ? 1 : 0),
    canUndo: engine.canUndo,
    canRedo: engine.canRedo,
    canClear: engine.strokes.length > 0 || Object.keys(engine.scenery).length > 0 || Object.keys(engine.surfaces).length > 0,
    dirty: engine.dirty,
    mood: engine.mood,
    world: engine.world,
    inscription: engine.inscribed,
    full: engine.full,
  };
}
