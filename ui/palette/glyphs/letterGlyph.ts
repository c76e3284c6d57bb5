import type { GlyphParts } from './glyphParts';

type Polyline = readonly (readonly [x: number, y: number])[];
/** A letter outline: strokes as polylines of height 1, and its width. */
export interface LetterOutline {
  readonly width: number;
  readonly strokes: readonly Polyline[];
}

const arc = (cx: number, cy: number, rx: number, ry: number, from: number, to: number, n = 8): Polyline =>
  Array.from({ length: n + 1 }, (_, i) => {
    const a = ((from + ((to - from) * i) / n) * Math.PI) / 180;
    return [cx + rx * Math.cos(a), cy + ry * Math.sin(a)] as const;
  });

/** Plain capital outlines, drawn until the lettering styles give each brush its own. */
export const plainLetters: Readonly<Record<string, LetterOutline>> = {
  A: { width: 0.7, strokes: [[[0, 1], [0.35, 0], [0.7, 1]], [[0.13, 0.62], [0.57, 0.62]]] },
  B: { width: 0.6, strokes: [[[0, 0], [0, 1]], [[0, 0], ...arc(0.34, 0.24, 0.26, 0.24, -90, 90), [0, 0.48]], [[0, 0.48], ...arc(0.32, 0.74, 0.28, 0.26, -90, 90), [0, 1]]] },
  C: { width: 0.7, strokes: [arc(0.45, 0.5, 0.45, 0.5, -50, -310, 12)] },
  D: { width: 0.65, strokes: [[[0, 0], [0, 1]], [[0, 0], ...arc(0.15, 0.5, 0.5, 0.5, -90, 90), [0, 1]]] },
  E: { width: 0.55, strokes: [[[0.55, 0], [0, 0], [0, 1], [0.55, 1]], [[0, 0.5], [0.45, 0.5]]] },
  F: { width: 0.55, strokes: [[[0.55, 0], [0, 0], [0, 1]], [[0, 0.5], [0.45, 0.5]]] },
  G: { width: 0.7, strokes: [[...arc(0.45, 0.5, 0.45, 0.5, -50, -360, 12), [0.9, 0.55], [0.5, 0.55]]] },
  H: { width: 0.6, strokes: [[[0, 0], [0, 1]], [[0.6, 0], [0.6, 1]], [[0, 0.5], [0.6, 0.5]]] },
  I: { width: 0.1, strokes: [[[0.05, 0], [0.05, 1]]] },
  J: { width: 0.5, strokes: [[[0.5, 0], [0.5, 0.72], ...arc(0.25, 0.72, 0.25, 0.28, 0, 180)]] },
  K: { width: 0.6, strokes: [[[0, 0], [0, 1]], [[0.6, 0], [0, 0.6]], [[0.2, 0.45], [0.6, 1]]] },
  L: { width: 0.5, strokes: [[[0, 0], [0, 1], [0.5, 1]]] },
  M: { width: 0.8, strokes: [[[0, 1], [0, 0], [0.4, 0.65], [0.8, 0], [0.8, 1]]] },
  N: { width: 0.6, strokes: [[[0, 1], [0, 0], [0.6, 1], [0.6, 0]]] },
  O: { width: 0.8, strokes: [arc(0.4, 0.5, 0.4, 0.5, 0, 360, 16)] },
  P: { width: 0.55, strokes: [[[0, 1], [0, 0], ...arc(0.27, 0.26, 0.28, 0.26, -90, 90), [0, 0.52]]] },
  Q: { width: 0.8, strokes: [arc(0.4, 0.5, 0.4, 0.5, 0, 360, 16), [[0.5, 0.75], [0.8, 1.02]]] },
  R: { width: 0.6, strokes: [[[0, 1], [0, 0], ...arc(0.28, 0.26, 0.28, 0.26, -90, 90), [0, 0.52]], [[0.25, 0.52], [0.6, 1]]] },
  S: { width: 0.6, strokes: [[...arc(0.3, 0.25, 0.28, 0.25, -20, -270, 8), ...arc(0.3, 0.75, 0.3, 0.25, -90, 160, 8)]] },
  T: { width: 0.6, strokes: [[[0, 0], [0.6, 0]], [[0.3, 0], [0.3, 1]]] },
  U: { width: 0.6, strokes: [[[0, 0], [0, 0.7], ...arc(0.3, 0.7, 0.3, 0.3, 180, 0), [0.6, 0]]] },
  V: { width: 0.7, strokes: [[[0, 0], [0.35, 1], [0.7, 0]]] },
  W: { width: 0.9, strokes: [[[0, 0], [0.22, 1], [0.45, 0.35], [0.68, 1], [0.9, 0]]] },
  X: { width: 0.6, strokes: [[[0, 0], [0.6, 1]], [[0.6, 0], [0, 1]]] },
  Y: { width: 0.6, strokes: [[[0, 0], [0.3, 0.5], [0.6, 0]], [[0.3, 0.5], [0.3, 1]]] },
  Z: { width: 0.6, strokes: [[[0, 0], [0.6, 0], [0, 1], [0.6, 1]]] },
};

const round = (value: number) => Math.round(value * 10) / 10;

/** The outline scaled to at most 22 units high and centred on the 32-unit grid, as path data. */
export function placedLetterPath(outline: LetterOutline): string {
  const s = Math.min(22, 25 / Math.max(0.01, outline.width));
  const left = 16 - (outline.width * s) / 2;
  const top = 16 - s / 2;
  return outline.strokes
    .filter((stroke) => stroke.length > 0)
    .map((stroke) => 'M' + stroke.map(([x, y]) => `${round(left + x * s)} ${round(top + y * s)}`).join('L'))
    .join('');
}

/** The glyph of a text brush: its letter label; a plain letter until the lettering styles land. */
export function letterGlyph(label: string): GlyphParts {
  const outline = plainLetters[label];
  return outline ? [placedLetterPath(outline)] : [];
}
