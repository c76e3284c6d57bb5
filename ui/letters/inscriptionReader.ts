import { isLetter } from '../document/materialIds';
import { isErased } from '../document/surfaces';
import type { StrokeRecord } from '../document/types';
import { glyphBounds, type GlyphBox } from './glyphSkeletons';
import { letterSettleDelay, recogniseLetter } from './recogniseLetter';

/** What the reader keeps for each stroke of a recognised letter; never stored. */
export interface LetterReading {
  readonly letter: string;
  readonly confidence: number;
  /** Page-clock milliseconds at which the letter settles: its strokes' latest end plus the letter's delay. */
  readonly settles: number;
  /** Bounds of all the letter's points, in canvas pixels. */
  readonly bounds: GlyphBox;
  /** The stroke's place in its letter, from 0, and the letter's number of strokes. */
  readonly index: number;
  readonly count: number;
}

/** Recognitions one sync may run; the rest wait for later frames. */
const recognitionsPerSync = 2;
/** Earlier letters of the same painter and brush that give a letter its line. */
const lineContext = 3;
/** A neighbour counts for the line when the gap to it is below this many heights and the bottoms are this close. */
const lineGap = 2;
const lineBottoms = 0.3;

const readings = new WeakMap<StrokeRecord, LetterReading>();

/** The reading of a stroke of a recognised letter, or none. */
export function letterReadingOf(stroke: StrokeRecord): LetterReading | undefined {
  return readings.get(stroke);
}

interface Group {
  readonly key: string;
  readonly author: string;
  readonly material: string;
  readonly strokes: StrokeRecord[];
}

const groupKey = (stroke: StrokeRecord) => `${stroke.author}:${stroke.material}:${stroke.seed}`;
const sameStrokes = (a: readonly StrokeRecord[], b: readonly StrokeRecord[]) =>
  a.length === b.length && a.every((stroke, i) => stroke === b[i]);
const bottom = (box: GlyphBox) => box.top + box.height;

/** The height of the tallest earlier letter on the same line to the left, or none. */
function referenceHeight(box: GlyphBox, context: readonly GlyphBox[]): number | undefined {
  let height: number | undefined;
  for (const other of context) {
    if (!(other.left < box.left)) continue;
    const taller = Math.max(other.height, box.height);
    const gap = box.left - (other.left + other.width);
    if (gap < lineGap * taller && Math.abs(bottom(other) - bottom(box)) <= lineBottoms * taller) {
      height = Math.max(height ?? 0, other.height);
    }
  }
  return height;
}

/**
 * Watches the document's letter strokes every frame and recognises each letter (the strokes of
 * one painter, brush and seed) as it settles, at most two a frame. A letter is read again only
 * when its strokes, their points, their live state or its line changed.
 */
export class InscriptionReader {
  enabled = true;
  /** Signature of the letter strokes at the last complete sync, and those strokes. */
  key = '';
  previous: readonly StrokeRecord[] = [];
  /** Per letter, the signature it was last seen with and its strokes then. */
  readonly groups = new Map<string, { readonly key: string; readonly strokes: readonly StrokeRecord[] }>();
  budget = 0;

  /** The reading of a stroke of a recognised letter, or none. */
  readingOf(stroke: StrokeRecord): LetterReading | undefined {
    return readings.get(stroke);
  }

  /** Letter prediction on or off; a change forgets every reading. */
  setEnabled(on: boolean): void {
    if (on === this.enabled) return;
    this.enabled = on;
    // Every stroke with a reading belongs to a group still known; the others are gone or read anew.
    for (const group of this.groups.values()) for (const stroke of group.strokes) readings.delete(stroke);
    this.groups.clear();
    this.key = '';
    this.previous = [];
  }

  /** `strokes`: committed, held, active and arriving; `live`: those still being drawn or arriving. */
  sync(strokes: readonly StrokeRecord[], live: readonly StrokeRecord[]): void {
    if (!this.enabled) return;
    const isLive = new Set(live);
    const letters = strokes.filter((stroke) => isLetter(stroke.material));
    const key = letters.map((s) => `${s.id}:${s.points.length}:${isErased(s) ? 1 : 0}:${isLive.has(s) ? 1 : 0}`).join(',');
    if (key === this.key && sameStrokes(letters, this.previous)) return;
    this.budget = recognitionsPerSync;
    const groups = new Map<string, Group>();
    for (const stroke of letters) {
      if (isErased(stroke)) {
        this.forget(stroke);
        continue;
      }
      const id = groupKey(stroke);
      let group = groups.get(id);
      if (!group) groups.set(id, (group = { key: id, author: stroke.author, material: stroke.material, strokes: [] }));
      group.strokes.push(stroke);
    }
    for (const id of this.groups.keys()) if (!groups.has(id)) this.groups.delete(id);
    let complete = true;
    const visited: { group: Group; box?: GlyphBox }[] = [];
    const boxOf = (entry: { group: Group; box?: GlyphBox }) => (entry.box ??= glyphBounds(entry.group.strokes.map((s) => s.points)));
    for (const group of groups.values()) {
      const context = visited.filter((v) => v.group.author === group.author && v.group.material === group.material).slice(-lineContext);
      const entry: { group: Group; box?: GlyphBox } = { group };
      visited.push(entry);
      const signature = [
        group.strokes.map((s) => `${s.id}:${s.points.length}:${isLive.has(s) ? 1 : 0}`).join(','),
        context.flatMap((c) => c.group.strokes.map((s) => `${s.id}:${s.points.length}`)).join(','),
      ].join('|');
      const known = this.groups.get(group.key);
      if (known && known.key === signature && sameStrokes(known.strokes, group.strokes)) continue;
      if (known) for (const stroke of known.strokes) this.forget(stroke);
      for (const stroke of group.strokes) this.forget(stroke);
      if (group.strokes.some((s) => isLive.has(s))) {
        this.groups.set(group.key, { key: signature, strokes: group.strokes });
        continue;
      }
      if (this.budget <= 0) {
        this.groups.delete(group.key);
        complete = false;
        continue;
      }
      this.budget--;
      this.groups.set(group.key, { key: signature, strokes: group.strokes });
      const box = boxOf(entry);
      const guess = recogniseLetter(
        group.strokes.map((s) => s.points),
        referenceHeight(box, context.map(boxOf)),
      );
      if (guess) this.assign(group.strokes, guess.letter, guess.confidence, box);
    }
    if (complete) {
      this.key = key;
      this.previous = letters;
    }
  }

  private assign(strokes: readonly StrokeRecord[], letter: string, confidence: number, bounds: GlyphBox): void {
    const ends = Math.max(...strokes.map((s) => s.startedAt + (s.points.length > 0 ? s.points[s.points.length - 1].time : 0)));
    const settles = ends + letterSettleDelay(letter);
    strokes.forEach((stroke, index) => readings.set(stroke, { letter, confidence, settles, bounds, index, count: strokes.length }));
  }

  private forget(stroke: StrokeRecord): void {
    readings.delete(stroke);
  }
}
