import { letterSkeleton, parseGlyphPaths, type GlyphPoint } from './glyphSkeletons';
import { GlyphStyles, LetterWidths, PixelFont, RuneShapes, otherWidth, type GlyphStyle } from './letteringStyles';
import { bevelled, brokenPieces, cornersCut, curled, jagged, onGrid, resampled, simplified, waved, wobbled } from './outlineShaping';

/** A letter in a lettering style: polylines in a box of height 1 with x from 0, and its width. */
export interface GlyphOutline {
  readonly strokes: readonly (readonly GlyphPoint[])[];
  readonly width: number;
  /** The pixel style's lit cells (centres) and their size. */
  readonly cells?: readonly GlyphPoint[];
  readonly pitch?: number;
}

const pixelRows = 7;
const pixelColumns = 5;
/** A small letter's raster cell is lit within this distance of its skeleton. */
const litWithin = 0.13;

function nearSegment(px: number, py: number, a: GlyphPoint, b: GlyphPoint): number {
  const dx = b.x - a.x;
  const dy = b.y - a.y;
  const length = dx * dx + dy * dy;
  const u = length > 0 ? Math.min(1, Math.max(0, ((px - a.x) * dx + (py - a.y) * dy) / length)) : 0;
  return Math.hypot(px - a.x - u * dx, py - a.y - u * dy);
}

/** Which cells of the 7 x 5 raster are lit, row by row. */
function litCells(letter: string): boolean[][] | null {
  const rows = Object.hasOwn(PixelFont, letter) ? PixelFont[letter] : undefined;
  if (rows) return rows.split('|').map((row) => [...row].map((cell) => cell === '#'));
  const skeleton = letterSkeleton(letter);
  if (!skeleton) return null;
  return Array.from({ length: pixelRows }, (_, i) =>
    Array.from({ length: pixelColumns }, (_, j) =>
      skeleton.some((line) => line.some((p, k) => k > 0 && nearSegment(j / 4, i / 6, line[k - 1], p) <= litWithin)),
    ),
  );
}

/** A letter in the 5 x 7 pixel font (small letters rastered from their skeletons); cells chained into strokes. */
export function pixelGlyph(letter: string): GlyphOutline | null {
  const lit = litCells(letter);
  if (!lit) return null;
  const cells: GlyphPoint[] = [];
  lit.forEach((row, i) => row.forEach((on, j) => on && cells.push({ x: (j + 0.5) / pixelRows, y: (i + 0.5) / pixelRows })));
  const left = [...cells];
  const strokes: GlyphPoint[][] = [];
  while (left.length > 0) {
    const chain = left.splice(0, 1);
    for (;;) {
      const tail = chain[chain.length - 1];
      const next = left.findIndex((c) => Math.hypot(c.x - tail.x, c.y - tail.y) < 1.5 / pixelRows);
      if (next < 0) break;
      chain.push(...left.splice(next, 1));
    }
    strokes.push(chain);
  }
  return { strokes, width: pixelColumns / pixelRows, cells, pitch: 1 / pixelRows };
}

function widthOf(letter: string): number {
  const capital = letter.toUpperCase();
  return letter.length === 1 && Object.hasOwn(LetterWidths, capital) ? LetterWidths[capital] : otherWidth;
}

/** One polyline reshaped by the style's options, in their fixed order. */
function reshaped(line: readonly GlyphPoint[], style: GlyphStyle, v: number): GlyphPoint[] {
  let points = [...line];
  if (style.smooth !== undefined) points = cornersCut(points, style.smooth, style.soft);
  if (style.flat !== undefined)
    points = simplified(style.smooth !== undefined ? points : cornersCut(resampled(points, 0.05), 3), style.flat);
  if (style.square) points = onGrid(cornersCut(resampled(points, 0.05), 2), style.square.columns, style.square.rows);
  const bevel = style.bevel ?? style.square?.bevel;
  if (bevel !== undefined) points = bevelled(points, bevel);
  if (style.jag) points = jagged(points, style.jag.amount, style.jag.step);
  if (style.wave) points = waved(points, style.wave.amount, style.wave.every, v);
  if (style.wobble !== undefined) points = wobbled(points, style.wobble, v);
  if (style.curls !== undefined) points = curled(points, style.curls);
  return points;
}

/** Moved and scaled so that the lowest x and y are 0 and the height is 1. */
function normalised(strokes: GlyphPoint[][]): GlyphOutline {
  const all = strokes.flat();
  const left = Math.min(...all.map((p) => p.x));
  const top = Math.min(...all.map((p) => p.y));
  const height = Math.max(...all.map((p) => p.y)) - top || 1;
  const placed = strokes.map((line) => line.map((p) => ({ x: (p.x - left) / height, y: (p.y - top) / height })));
  return { strokes: placed, width: Math.max(...placed.flat().map((p) => p.x)) };
}

function styled(brush: string, letter: string): GlyphOutline | null {
  const style = Object.hasOwn(GlyphStyles, brush) ? GlyphStyles[brush] : undefined;
  const skeleton = letterSkeleton(letter);
  if (!style || !skeleton) return null;
  if (style.kind === 'bitmap') return pixelGlyph(letter);
  const v = letter.charCodeAt(0) + 31 * brush.charCodeAt(5);
  const f = widthOf(letter) * (style.wide ?? 1);
  const rune = style.kind === 'rune';
  let strokes: GlyphPoint[][];
  if (rune) {
    strokes = parseGlyphPaths(RuneShapes[letter.toUpperCase()]).map((line) => line.map((p) => ({ x: 0.5 + 0.8 * (p.x - 0.5), y: p.y })));
  } else {
    strokes = skeleton.map((line) => reshaped(line, style, v));
    const pieces = style.pieces;
    if (pieces) strokes = strokes.flatMap((line, k) => brokenPieces(line, pieces.length, pieces.gap, v + k));
  }
  const scale = rune ? 0.8 * f : f;
  const slant = style.slant ?? 0;
  const spread = strokes.map((line) => line.map((p) => ({ x: p.x * scale + (0.5 - p.y) * slant, y: p.y })));
  return normalised(spread.filter((line) => line.length > 0));
}

const outlines = new Map<string, GlyphOutline | null>();

/**
 * The outline of a letter in a text brush's lettering style, or none when the letter has no
 * skeleton (or the brush no style). Kept for the life of the page: the same brush and letter
 * always give the same outline object.
 */
export function styledGlyph(brush: string, letter: string): GlyphOutline | null {
  const key = `${brush}\u0000${letter}`;
  if (!outlines.has(key)) outlines.set(key, styled(brush, letter));
  return outlines.get(key) ?? null;
}
