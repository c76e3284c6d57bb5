import { Clipper64, ClipType, FillRule, PolyTree64, type Path64, type PolyPath64 } from 'clipper2-ts';
import type { FillInput, Graphics } from 'pixi.js';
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

/**
 * Fills closed outlines in one style so that every point they cover is painted once (the
 * nonzero rule): a band that folds or crosses itself keeps one even tone.
 */
export function fillOutlines(graphic: Graphics, outlines: readonly (readonly number[])[], style: FillInput): void {
  const areas = coveredAreas(outlines);
  const plain = areas.filter((area) => area.holes.length === 0);
  if (plain.length > 0) {
    for (const area of plain) graphic.poly(area.outer);
    graphic.fill(style);
  }
  // Holes cut the last shape drawn, so each area with holes is a fill of its own.
  for (const area of areas) {
    if (area.holes.length === 0) continue;
    graphic.poly(area.outer).fill(style);
    for (const hole of area.holes) graphic.poly(hole);
    graphic.cut();
  }
}

/** Fills one closed outline; see `fillOutlines`. */
export function fillOutline(graphic: Graphics, outline: readonly number[], style: FillInput): void {
  fillOutlines(graphic, [outline], style);
}

/** Fills a band (see `bandOutline`) so that it keeps one even tone round every bend. */
export function fillBand(graphic: Graphics, band: readonly BandPoint[], style: FillInput): void {
  if (band.length === 0) return;
  if (band.length === 1) {
    graphic.circle(band[0].x, band[0].y, Math.max(0, band[0].half)).fill(style);
    return;
  }
  fillOutline(graphic, bandOutline(band), style);
}
