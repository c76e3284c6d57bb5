import type { StrokeRecord } from '../document/types';
import { glyphBounds } from './glyphSkeletons';

/** A stroke continues the last letter only this soon after the letter's last stroke ended, in ms. */
const continueWithin = 4200;
/** After this pause the next stroke must also start above or below the letter. */
const besideAfter = 1400;
const besideMargin = 5;
/** A letter takes at most this many strokes: a tenth starts a new letter. */
const mostStrokes = 9;
const leastMargin = 8;
/** How far around a letter a press still continues it, by the letter's height: a lone thin stroke reaches further. */
const thinReach = 0.85;
const otherReach = 0.2;
const thinShare = 0.15;

function freshSeed(): number {
  return crypto.getRandomValues(new Uint32Array(1))[0];
}

/**
 * Decides at each press with a text brush whether the new stroke continues the letter just
 * written: the strokes of one letter share one seed, so the seed groups them everywhere.
 */
export class LetterPen {
  last: { readonly material: string; readonly seed: number; at: number } | null = null;

  constructor(private readonly seedSource: () => number = freshSeed) {}

  /** The seed of a stroke pressed at (x, y); `strokes` are the document's strokes and the held ones. */
  seed(material: string, x: number, y: number, now: number, strokes: readonly StrokeRecord[]): number {
    const seed = this.continues(material, x, y, now, strokes) ? this.last!.seed : this.seedSource() >>> 0;
    this.last = { material, seed, at: now };
    return seed;
  }

  /** The pause before the next stroke is measured from the end of this one. */
  end(now: number): void {
    if (this.last) this.last.at = now;
  }

  /** Another brush: the next stroke starts a new letter. */
  reset(): void {
    this.last = null;
  }

  private continues(material: string, x: number, y: number, now: number, strokes: readonly StrokeRecord[]): boolean {
    const last = this.last;
    if (!last || last.material !== material) return false;
    const pause = now - last.at;
    if (!(pause < continueWithin)) return false;
    const letter = strokes.filter((stroke) => stroke.material === material && stroke.seed === last.seed);
    if (letter.length < 1 || letter.length >= mostStrokes) return false;
    const box = glyphBounds(letter.map((stroke) => stroke.points));
    const thin = letter.length === 1 && box.width < thinShare * box.height;
    const margin = Math.max(leastMargin, box.height * (thin ? thinReach : otherReach));
    const within =
      x >= box.left - margin && x <= box.left + box.width + margin && y >= box.top - margin && y <= box.top + box.height + margin;
    if (!within) return false;
    return pause <= besideAfter || (x >= box.left - besideMargin && x <= box.left + box.width + besideMargin);
  }
}
