/** Width of one square grid cell in canvas pixels. */
export const gridCellSize = 24;

/**
 * Most cells along one side of a grid (12,288 canvas pixels). A larger canvas keeps its grid at
 * this size; beyond it every sample reads 0, so an absurd document size cannot exhaust memory.
 */
export const maxGridSpan = 512;

/** A coarse grid of 24-pixel cells covering the canvas from its top-left corner, row by row. */
export interface CellGrid {
  readonly cols: number;
  readonly rows: number;
  readonly values: Float32Array;
}

/** Cells needed to cover a length of canvas pixels: at least 1, at most `maxGridSpan`. */
export function gridSpan(length: number): number {
  return Math.min(maxGridSpan, Math.max(1, Math.ceil(length / gridCellSize) || 1));
}

/** Calls `visit` for every cell whose centre lies closer than `reach` to (x, y). */
export function forEachCellWithin(
  cols: number,
  rows: number,
  x: number,
  y: number,
  reach: number,
  visit: (index: number, dx: number, dy: number, distance: number) => void,
): void {
  const radius = Math.ceil(reach / gridCellSize);
  const col = Math.floor(x / gridCellSize);
  const row = Math.floor(y / gridCellSize);
  const lastRow = Math.min(rows - 1, row + radius);
  const lastCol = Math.min(cols - 1, col + radius);
  const reach2 = reach * reach;
  for (let r = Math.max(0, row - radius); r <= lastRow; r++) {
    const dy = (r + 0.5) * gridCellSize - y;
    for (let c = Math.max(0, col - radius); c <= lastCol; c++) {
      const dx = (c + 0.5) * gridCellSize - x;
      // Squares first: a far cell costs no root (Math.hypot is many times slower than the square root here).
      const d2 = dx * dx + dy * dy;
      if (d2 < reach2) visit(r * cols + c, dx, dy, Math.sqrt(d2));
    }
  }
}

/** The grid's value at a canvas point, bilinear between cell centres; cells outside count 0. */
export function sampleGrid(grid: CellGrid, x: number, y: number): number {
  const u = x / gridCellSize - 0.5;
  const v = y / gridCellSize - 0.5;
  const c = Math.floor(u);
  const r = Math.floor(v);
  const fu = u - c;
  const fv = v - r;
  const at = (col: number, row: number) =>
    col < 0 || row < 0 || col >= grid.cols || row >= grid.rows ? 0 : grid.values[row * grid.cols + col];
  const top = at(c, r) * (1 - fu) + at(c + 1, r) * fu;
  const bottom = at(c, r + 1) * (1 - fu) + at(c + 1, r + 1) * fu;
  return top * (1 - fv) + bottom * fv;
}
