import { clamp } from '../document/brushHelpers';
import type { GlyphPoint } from './glyphSkeletons';
import type { LetterReading } from './inscriptionReader';
import { glyphTrace, type LetterTrace } from './letterTrace';
import { styledGlyph, type GlyphOutline } from './styledGlyph';

/** The box a look draws round: centre, size and half the diagonal. */
export interface LetterBox {
  readonly cx: number;
  readonly cy: number;
  readonly w: number;
  readonly h: number;
  readonly r: number;
}

/** A styled letter fitted over the handwriting it replaces. */
export interface GlyphPlacement {
  readonly glyph: GlyphOutline;
  readonly trace: LetterTrace;
  readonly letter: LetterBox;
  /** Ink width in pixels, before the stroke's size. */
  readonly width: number;
  readonly cells?: readonly GlyphPoint[];
  readonly pitch?: number;
}

/** A glyph is at least this tall, in pixels; it writes itself in over this many milliseconds. */
const leastHeight = 30;
export const writingTime = 800;
const mostPlacements = 400;

const placements = new Map<string, GlyphPlacement | null>();

export function letterBox(cx: number, cy: number, w: number, h: number): LetterBox {
  return { cx, cy, w, h, r: Math.hypot(w, h) / 2 };
}

function placed(material: string, reading: LetterReading, start: number): GlyphPlacement | null {
  const glyph = styledGlyph(material, reading.letter);
  if (!glyph) return null;
  const { bounds } = reading;
  const u = Math.max(bounds.height, leastHeight);
  const cx = bounds.left + bounds.width / 2;
  const cy = bounds.top + bounds.height / 2;
  const fit = (p: GlyphPoint): GlyphPoint => ({ x: cx + (p.x - glyph.width / 2) * u, y: cy + (p.y - 0.5) * u });
  const strokes = glyph.strokes.map((line) => line.map(fit));
  return {
    glyph,
    trace: glyphTrace(strokes, (fraction) => start + writingTime * fraction),
    letter: letterBox(cx, cy, glyph.width * u, u),
    width: 7 * clamp(u / 340 + 0.27) * 1.9,
    ...(glyph.cells && { cells: glyph.cells.map(fit), pitch: (glyph.pitch ?? 0) * u }),
  };
}

/** The reading's letter in the brush's style over the reading's bounds, written in from `start`; cached. */
export function glyphPlacement(material: string, reading: LetterReading, start: number): GlyphPlacement | null {
  const { left, top, width, height } = reading.bounds;
  const key = [material, reading.letter, ...[left, top, width, height].map((n) => n.toFixed(1)), start].join(' ');
  let placement = placements.get(key);
  if (placement === undefined) {
    if (placements.size > mostPlacements) placements.clear();
    placement = placed(material, reading, start);
    placements.set(key, placement);
  }
  return placement;
}
