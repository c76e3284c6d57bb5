import { Clipper64, ClipType, FillRule, PolyTree64, type Path64, type PolyPath64 } from 'clipper2-ts';
import type { FillInput } from 'pixi.js';
import type { Drawing } from './drawnPieces';
import { bandOutline, type BandPoint } from './geometry';

/** Outlines are untangled on a grid of a hundredth of a pixel. */
const grid = 100;

function pathOf(outline: readonly number[]): Path64 {
  const path: Path64 = [];
  for (let k = 0; k + 1 < outline.length; k += 2) {
    const x = outline[k];
    const y = outline[k + 1];
    if (Number.isFinite(x) && Number.isFinite(y)) path.push({ x: Math.round(x * grid), y: Math.round(y * grid) });
  }
  return path;
}

function flat(path: Path64): number[] {
  const points: number[] = [];
  for (const { x, y } of path) points.push(x / grid, y / grid);
  return points;
}

/**
 * The ground that closed outlines (flat x, y lists) cover under the nonzero rule, as simple
 * polygons with their holes. A band's outline folds over itself at a tight bend and crosses
 * itself where a path runs back along itself; the renderer's triangulation would then fill
 * wedges outside and leave slivers twice as dark inside. Here every covered point counts once.
 */
export function coveredAreas(outlines: readonly (readonly number[])[]): { outer: number[]; holes: number[][] }[] {
  const paths = outlines.map(pathOf).filter((path) => path.length >= 3);
  if (paths.length === 0) return [];
  const clipper = new Clipper64();
  clipper.addSubject(paths);
  const tree = new PolyTree64();
  clipper.execute(ClipType.Union, FillRule.NonZero, tree);
  const areas: { outer: number[]; holes: number[][] }[] = [];
  const visit = (outer: PolyPath64) => {
    const holes: number[][] = [];
    for (let i = 0; i < outer.count; i++) {
      const hole = outer.child(i);
      if (hole.poly) holes.push(flat(hole.poly));
      // An island inside a hole is an outer area of its own.
      for (let j = 0; j < hole.count; j++) visit(hole.child(j));
    }
    if (outer.poly) areas.push({ outer: flat(outer.poly), holes });
  };
  for (let i = 0; i < tree.count; i++) visit(tree.child(i));
  return areas;
}

/** Whether segments p-q and r-s cross at a point inside both (touching ends do not count). */
function segmentsCross(o: readonly number[], p: number, q: number, r: number, t: number): boolean {
  const side = (a: number, b: number, c: number) => (o[b] - o[a]) * (o[c + 1] - o[a + 1]) - (o[b + 1] - o[a + 1]) * (o[c] - o[a]);
  return side(p, q, r) * side(p, q, t) < 0 && side(r, t, p) * side(r, t, q) < 0;
}

/**
 * Whether a closed outline (flat x, y pairs) crosses itself: its segments are sorted into a grid
 * of cells as large as the longest one, and only segments in neighbouring cells are compared.
 */
export function crossesItself(outline: readonly number[]): boolean {
  const n = outline.length >> 1;
  if (n < 4) return false;
  let cell = 0;
  for (let i = 0; i < n; i++) {
    const j = (i + 1) % n;
    cell = Math.max(cell, Math.abs(outline[2 * j] - outline[2 * i]), Math.abs(outline[2 * j + 1] - outline[2 * i + 1]));
  }
  if (!(cell > 0) || !Number.isFinite(cell)) return false;
  // Cells keyed by one number; two cells that share a key only cost extra comparisons.
  const grid = new Map<number, number[]>();
  const keyOf = (x: number, y: number) => x * 1048576 + y;
  for (let i = 0; i < n; i++) {
    const j = (i + 1) % n;
    const x = Math.floor(Math.min(outline[2 * i], outline[2 * j]) / cell);
    const y = Math.floor(Math.min(outline[2 * i + 1], outline[2 * j + 1]) / cell);
    // A segment no longer than a cell lies within the 2 x 2 cells from its lower corner.
    for (let dx = -1; dx <= 1; dx++) {
      for (let dy = -1; dy <= 1; dy++) {
        for (const k of grid.get(keyOf(x + dx, y + dy)) ?? []) {
          const l = (k + 1) % n;
          if (k === j || l === i || k === i) continue;
          if (segmentsCross(outline, 2 * i, 2 * j, 2 * k, 2 * l)) return true;
        }
      }
    }
    const key = keyOf(x, y);
    const list = grid.get(key);
    if (list) list.push(i);
    else grid.set(key, [i]);
  }
  return false;
}

/**
 * The areas to fill for closed outlines so that every point they cover is painted once: a single
 * outline that does not cross itself as it is (the renderer fills it right), else `coveredAreas`.
 */
export function filledAreas(outlines: readonly (readonly number[])[]): { outer: readonly number[]; holes: number[][] }[] {
  if (outlines.length === 1 && !crossesItself(outlines[0])) return outlines[0].length >= 6 ? [{ outer: outlines[0], holes: [] }] : [];
  return coveredAreas(outlines);
}

/**
 * Fills closed outlines in one style so that every point they cover is painted once (the
 * nonzero rule): a band that folds or crosses itself keeps one even tone.
 */
export function fillOutlines(graphic: Drawing, outlines: readonly (readonly number[])[], style: FillInput): void {
  const areas = filledAreas(outlines);
  const plain = areas.filter((area) => area.holes.length === 0);
  if (plain.length > 0) {
    for (const area of plain) graphic.poly(area.outer as number[]);
    graphic.fill(style);
  }
  // Holes cut the last shape drawn, so each area with holes is a fill of its own.
  for (const area of areas) {
    if (area.holes.length === 0) continue;
    graphic.poly(area.outer as number[]).fill(style);
    for (const hole of area.holes) graphic.poly(hole);
    graphic.cut();
  }
}

/** Fills one closed outline; see `fillOutlines`. */
export function fillOutline(graphic: Drawing, outline: readonly number[], style: FillInput): void {
  fillOutlines(graphic, [outline], style);
}

/** Fills a band (see `bandOutline`) so that it keeps one even tone round every bend. */
export function fillBand(graphic: Drawing, band: readonly BandPoint[], style: FillInput): void {
  if (band.length === 0) return;
  if (band.length === 1) {
    graphic.circle(band[0].x, band[0].y, Math.max(0, band[0].half)).fill(style);
    return;
  }
  fillOutline(graphic, bandOutline(band), style);
}
