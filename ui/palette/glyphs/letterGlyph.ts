import type { GlyphPoint } from '../../letters/glyphSkeletons';
import { styledGlyph, type GlyphOutline } from '../../letters/styledGlyph';
import type { GlyphParts } from './glyphParts';
import { letterGlyphStyles, type LetterGlyphFrame } from './letterGlyphStyles';

const round = (value: number) => Math.round(value * 10) / 10;

/** Where an outline stands on the 32-unit grid: scaled to at most 22 units high and centred. */
function placing(outline: Pick<GlyphOutline, 'width'>): { s: number; place: (p: GlyphPoint) => GlyphPoint } {
  const s = Math.min(22, 25 / Math.max(0.01, outline.width));
  const left = 16 - (outline.width * s) / 2;
  const top = 16 - s / 2;
  return { s, place: (p) => ({ x: left + p.x * s, y: top + p.y * s }) };
}

function pathOf(strokes: readonly (readonly GlyphPoint[])[], dx = 0, dy = 0): string {
  return strokes
    .filter((stroke) => stroke.length > 0)
    .map((stroke) => 'M' + stroke.map(({ x, y }) => `${round(x + dx)} ${round(y + dy)}`).join('L'))
    .join('');
}

/** The outline placed on the grid as path data. */
export function placedLetterPath(outline: Pick<GlyphOutline, 'width' | 'strokes'>): string {
  const { place } = placing(outline);
  return pathOf(outline.strokes.map((stroke) => stroke.map(place)));
}

/** Points every `step` units along the strokes, the remainder carried from segment to segment, with the segment's angle. */
function pointsAlong(strokes: readonly (readonly GlyphPoint[])[], step: number): { x: number; y: number; angle: number }[] {
  const out: { x: number; y: number; angle: number }[] = [];
  let carried = 0;
  for (const stroke of strokes) {
    for (let i = 1; i < stroke.length; i++) {
      const a = stroke[i - 1];
      const b = stroke[i];
      const length = Math.hypot(b.x - a.x, b.y - a.y);
      const angle = Math.atan2(b.y - a.y, b.x - a.x);
      let at = carried;
      for (; at < length; at += step) out.push({ x: a.x + ((b.x - a.x) * at) / length, y: a.y + ((b.y - a.y) * at) / length, angle });
      carried = at - length;
    }
  }
  return out;
}

/** The first point of each stroke, its sharp inner turns and its last point. */
function marksOf(strokes: readonly (readonly GlyphPoint[])[]): GlyphPoint[] {
  const marks: GlyphPoint[] = [];
  for (const stroke of strokes) {
    if (stroke.length === 0) continue;
    marks.push(stroke[0]);
    const last = stroke.length - 1;
    for (let i = 2; i < last; i++) {
      const a = stroke[i - 2];
      const p = stroke[i];
      const b = stroke[Math.min(last, i + 2)];
      const [ux, uy, vx, vy] = [p.x - a.x, p.y - a.y, b.x - p.x, b.y - p.y];
      const lengths = Math.hypot(ux, uy) * Math.hypot(vx, vy);
      if (lengths > 0 && Math.abs(ux * vy - uy * vx) / lengths > 0.7) marks.push(p);
    }
    if (last > 0) marks.push(stroke[last]);
  }
  return marks;
}

/** The glyph of a text brush: its letter label in the brush's own lettering style and colours. */
export function letterGlyph(brush: string, label: string): GlyphParts {
  const outline = styledGlyph(brush, label);
  const style = letterGlyphStyles[brush];
  if (!outline || !style) return [];
  const { s, place } = placing(outline);
  const strokes = outline.strokes.map((stroke) => stroke.map(place));
  const all = strokes.flat();
  const frame: LetterGlyphFrame = {
    s,
    cells: (outline.cells ?? []).map(place),
    cellSize: (outline.pitch ?? 0) * s,
    path: (dx, dy) => pathOf(strokes, dx, dy),
    along: (step) => pointsAlong(strokes, step),
    marks: marksOf(strokes),
    box:
      all.length === 0
        ? { left: 16, top: 16, right: 16, bottom: 16 }
        : {
            left: Math.min(...all.map((p) => p.x)),
            top: Math.min(...all.map((p) => p.y)),
            right: Math.max(...all.map((p) => p.x)),
            bottom: Math.max(...all.map((p) => p.y)),
          },
  };
  return style(frame);
}
