// The painting events of a shared world: their limits, how a stroke starts on the wire, and how
// points and painted finishes are cut into events of bounded size.
import { defaultColour, finishColour, finishPaintStyle } from '../document/colours';
import type { PaintTouch, StrokePoint, StrokeRecord } from '../document/types';

export const sendLimits = {
  /** Points in one `begin` or `points` event. */
  pointsPerEvent: 800,
  /** Points in one piece of a painted finish-paint gesture, summed over its entries. */
  pointsPerPiece: 300,
  /** Strokes and scene parts in one `finish` event or one gesture; `erase` may touch more. */
  strokes: 200,
  sceneParts: 50,
  eraseTargets: 4096,
} as const;

export const receiveLimits = {
  /** Points received for one target of a gesture, and for the whole gesture. */
  pointsPerTarget: 20_000,
  pointsPerGesture: 200_000,
  gestureId: 64,
} as const;

/** How many stroke and scene targets a gesture of this finish may touch. */
export function targetLimits(finish: string): { strokes: number; sceneParts: number } {
  return finish === 'erase'
    ? { strokes: sendLimits.eraseTargets, sceneParts: sendLimits.eraseTargets }
    : { strokes: sendLimits.strokes, sceneParts: sendLimits.sceneParts };
}

export interface StrokeRef {
  readonly author: string;
  readonly serial: number;
}

export type PaintEvent =
  | { readonly kind: 'begin'; readonly serial: number; readonly stroke: Record<string, unknown> }
  | { readonly kind: 'points'; readonly points: readonly StrokePoint[] }
  | { readonly kind: 'end' | 'cancel' | 'undo' | 'redo' | 'clear' }
  | { readonly kind: 'finish'; readonly finish: string; readonly strokes: readonly StrokeRef[]; readonly scenery: readonly string[] }
  | FinishPaintEvent
  | { readonly kind: 'mood'; readonly mood: string };

export interface FinishPaintEvent {
  readonly kind: 'finish-paint';
  readonly gesture: string;
  readonly finish: string;
  readonly whole?: true;
  readonly more?: true;
  readonly strokes: readonly (StrokeRef & { readonly points: readonly PaintTouch[] })[];
  readonly scenery: readonly { readonly id: string; readonly points: readonly PaintTouch[] }[];
}

/** Points in runs of at most `size`. */
export function chunks<T>(items: readonly T[], size: number = sendLimits.pointsPerEvent): T[][] {
  const runs: T[][] = [];
  for (let i = 0; i < items.length; i += size) runs.push(items.slice(i, i + size));
  return runs;
}

/** The `StrokeStart` of a stroke on the wire: its first points, and colour and style for `colour`. */
export function strokeStartOf(stroke: StrokeRecord): Record<string, unknown> {
  const colourBase = stroke.surface?.colour?.base ?? (stroke.finish?.startsWith('colour-') ? stroke.finish : undefined);
  const style = colourBase ? finishPaintStyle(colourBase) : 'matte';
  return {
    material: stroke.material,
    seed: stroke.seed,
    recipe: stroke.recipe,
    points: stroke.points.slice(0, sendLimits.pointsPerEvent),
    ...(stroke.size !== undefined ? { size: stroke.size } : {}),
    ...(stroke.opacity !== undefined ? { opacity: stroke.opacity } : {}),
    ...(stroke.material === 'colour'
      ? { colour: colourBase ? finishColour(colourBase) : defaultColour, ...(style !== 'matte' ? { paintStyle: style } : {}) }
      : {}),
  };
}

/** Every event that sends one finished stroke: `begin`, the rest of its points, `end`. */
export function strokeEvents(stroke: StrokeRecord): PaintEvent[] {
  const [, ...rest] = chunks(stroke.points);
  return [
    { kind: 'begin', serial: stroke.serial, stroke: strokeStartOf(stroke) },
    ...rest.map((points) => ({ kind: 'points' as const, points })),
    { kind: 'end' },
  ];
}

export interface GestureTargets {
  readonly strokes: readonly (StrokeRef & { readonly points: readonly PaintTouch[] })[];
  readonly scenery: readonly { readonly id: string; readonly points: readonly PaintTouch[] }[];
}

/**
 * A painted gesture in pieces: stroke targets first, then scene targets, each from its first
 * point; a piece closes at 300 points, or at 200 stroke entries (50 scene entries). Every piece
 * but the last says `more`.
 */
export function finishPieces(gesture: string, finish: string, targets: GestureTargets): FinishPaintEvent[] {
  type Piece = { strokes: FinishPaintEvent['strokes'][number][]; scenery: FinishPaintEvent['scenery'][number][]; points: number };
  const pieces: Piece[] = [];
  let piece: Piece = { strokes: [], scenery: [], points: 0 };
  const close = () => {
    pieces.push(piece);
    piece = { strokes: [], scenery: [], points: 0 };
  };
  const walk = <E>(list: readonly (E & { points: readonly PaintTouch[] })[], entries: () => unknown[], most: number) => {
    for (const target of list) {
      for (let at = 0; at < target.points.length;) {
        if (piece.points >= sendLimits.pointsPerPiece || entries().length >= most) close();
        const take = target.points.slice(at, at + sendLimits.pointsPerPiece - piece.points);
        entries().push({ ...target, points: take });
        piece.points += take.length;
        at += take.length;
      }
    }
  };
  walk(targets.strokes, () => piece.strokes, sendLimits.strokes);
  walk(targets.scenery, () => piece.scenery, sendLimits.sceneParts);
  if (piece.strokes.length > 0 || piece.scenery.length > 0 || pieces.length === 0) close();
  return pieces.map((p, i) => ({
    kind: 'finish-paint',
    gesture,
    finish,
    ...(i < pieces.length - 1 ? { more: true as const } : {}),
    strokes: p.strokes,
    scenery: p.scenery,
  }));
}

/** A gesture applying a finish whole to its targets: one event, the targets' points empty. */
export function wholeFinish(gesture: string, finish: string, strokes: readonly StrokeRef[], scenery: readonly string[]): FinishPaintEvent {
  return {
    kind: 'finish-paint',
    gesture,
    finish,
    whole: true,
    strokes: strokes.map((s) => ({ author: s.author, serial: s.serial, points: [] })),
    scenery: scenery.map((id) => ({ id, points: [] })),
  };
}
