import { PaintingEngine } from '../document/paintingEngine';
import { engineVersion } from '../document/engineVersion';
import { drained, type Steps } from '../document/steps';
import { worldFormat } from '../document/worldFile';
import { worldPieces } from '../document/worldPieces';
import type { TouchedTarget } from './collaborators';
import type { CheckpointDraft, FileRef } from './surfaceTypes';

/** A finish or erase gesture not yet applied: its finish and touched targets. */
export interface GestureDraft {
  readonly finish: string;
  readonly strokes: readonly TouchedTarget<number>[];
  readonly scene: readonly TouchedTarget<string>[];
}

/** The time of day a checkpoint carries. */
export interface DraftClock {
  readonly wall: number;
  readonly zone: string;
  /** The page's monotonic clock, for the scratch document's stroke clocks. */
  readonly page: number;
}

/**
 * What autosave should write: the painting with the stroke being drawn and, when a finish or
 * erase gesture is in progress, with that gesture already applied.
 */
export function recoveryDraft(
  engine: PaintingEngine,
  gesture: GestureDraft | null,
  file: FileRef | null,
  clock: DraftClock,
): CheckpointDraft {
  return drained(recoveryDraftSteps(engine, gesture, file, clock));
}

/**
 * `recoveryDraft` in steps: the document is read at once, as it is when the steps begin, and its
 * text is written stroke by stroke, pausing between them.
 */
export function* recoveryDraftSteps(
  engine: PaintingEngine,
  gesture: GestureDraft | null,
  file: FileRef | null,
  clock: DraftClock,
): Steps<CheckpointDraft> {
  let painting = engine.export(true);
  let gestureChanged = false;
  if (gesture && (gesture.strokes.length > 0 || gesture.scene.length > 0)) {
    const scratch = new PaintingEngine(1, 1);
    if (scratch.restore(painting, clock.page)) {
      const index = new Map(engine.strokes.map((stroke, i) => [stroke.id, i]));
      const strokes = gesture.strokes.flatMap(({ id, points }) => {
        const at = index.get(id);
        return at === undefined ? [] : [{ id: scratch.strokes[at].id, points }];
      });
      if (scratch.paintFinish(gesture.finish, strokes, gesture.scene)) {
        painting = scratch.export();
        gestureChanged = true;
      }
    }
  }
  const dirty = engine.dirty || gestureChanged;
  const native = file?.native;
  const fileNote = file && typeof native === 'string' ? { name: file.name, native } : null;
  const stamp = engine.stamp({ engine: engineVersion, now: clock.wall, zone: clock.zone }, true);
  // The painting is written out once, without its braces, and shared by the key and the text: on
  // a large world that is the cost. Its pieces are joined, never cut, so a long text is not copied.
  let inner = '';
  let held: string | null = null;
  for (const piece of worldPieces(painting)) {
    inner += held ?? '';
    held = held === null ? piece.slice(1) : piece;
    yield;
  }
  const meta = JSON.stringify(Object.fromEntries(Object.entries(stamp).filter(([key]) => !(key in painting))));
  return {
    key: `{"painting":{${inner}},"dirty":${dirty},"file":${JSON.stringify(fileNote)}}`,
    checkpoint: {
      version: 1,
      savedAt: clock.wall,
      dirty,
      file: fileNote,
      text: `{"format":${JSON.stringify(worldFormat)},${inner}${meta === '{}' ? '' : `,${meta.slice(1, -1)}`}}`,
    },
  };
}
