import type { PointCloud } from './pointCloud';

/**
 * Nearest points of one cloud. Every search gives the same answers: the smallest distance, and
 * on equal distances the point that comes first in the cloud.
 */
export interface CloudSearch {
  /** The index of the point nearest to (x, y) with direction a, by the direction-aware distance. */
  nearest(x: number, y: number, a: number): number;
  /** The direction-aware squared distance found by the last `nearest`. */
  readonly squared: number;
  /** The smallest distance by position alone. */
  plainDistance(x: number, y: number): number;
}

export type CloudSearchKind = (cloud: PointCloud) => CloudSearch;

/** Weight of a right angle's difference of direction against distance. */
export const angleWeight = 0.36 / (Math.PI / 2);

/** The difference of two folded directions, at most pi / 2. */
export function angleGap(a: number, b: number): number {
  const d = Math.abs(a - b);
  return d > Math.PI / 2 ? Math.PI - d : d;
}

/** The direction-aware squared distance of two points. */
export function squaredGap(x0: number, y0: number, a0: number, x1: number, y1: number, a1: number): number {
  const dx = x1 - x0;
  const dy = y1 - y0;
  const da = angleWeight * angleGap(a0, a1);
  return dx * dx + dy * dy + da * da;
}

function plainSquared(x0: number, y0: number, x1: number, y1: number): number {
  const dx = x1 - x0;
  const dy = y1 - y0;
  return dx * dx + dy * dy;
}

/** Every point looked at in turn. */
export function plainSearch(cloud: PointCloud): CloudSearch {
  return new PlainCloud(cloud);
}

class PlainCloud implements CloudSearch {
  squared = Infinity;

  constructor(private readonly cloud: PointCloud) {}

  nearest(x: number, y: number, a: number): number {
    const { size, xs, ys, angles } = this.cloud;
    let best = Infinity;
    let index = -1;
    for (let i = 0; i < size; i++) {
      const d = squaredGap(x, y, a, xs[i], ys[i], angles[i]);
      if (d < best) {
        best = d;
        index = i;
      }
    }
    this.squared = best;
    return index;
  }

  plainDistance(x: number, y: number): number {
    const { size, xs, ys } = this.cloud;
    let best = Infinity;
    for (let i = 0; i < size; i++) best = Math.min(best, plainSquared(x, y, xs[i], ys[i]));
    return Math.sqrt(best);
  }
}

/** The box the grid covers (clouds are centred and about one unit across), and its cells. */
const reach = 0.8;
const sideCells = 16;
const angleCells = 4;
const cellSide = (2 * reach) / sideCells;
const angleSide = Math.PI / angleCells;
/** A coarse cell spans this many fine cells across and this many directions; its candidates seed theirs. */
const coarseSide = 2;
const coarseAngles = 2;
/** Bounds are widened by this much so that rounding can never leave a nearest point out. */
const slack = 1e-9;

/**
 * Exact nearest points of a fixed cloud. Space and direction are cut into cells; each cell keeps,
 * made on first need, the few points that can be nearest to some query inside it: those whose
 * least distance to the cell is within the smallest greatest distance of any point to it.
 * A cell's candidates are sought among those of the coarse cell around it, which holds every
 * point that can be nearest anywhere inside it. Queries outside the grid look at every point.
 */
export function candidateGrid(cloud: PointCloud): CloudSearch {
  return new CandidateGrid(cloud);
}

/**
 * Candidate lists of cells, as point indices in cloud order, one cell after another in one pool
 * (small, so that the cells stay in the processor's caches); per cell its start and end side by
 * side, the start -1 until the cell is made.
 */
class CellLists {
  pool = new Uint8Array(1024);
  used = 0;
  readonly spans: Int32Array;

  constructor(cells: number) {
    this.spans = new Int32Array(2 * cells).fill(-1);
  }

  add(key: number, indices: Uint8Array, count: number): void {
    if (this.used + count > this.pool.length) {
      const grown = new Uint8Array(2 * (this.pool.length + count));
      grown.set(this.pool);
      this.pool = grown;
    }
    this.pool.set(indices.subarray(0, count), this.used);
    this.spans[2 * key] = this.used;
    this.used += count;
    this.spans[2 * key + 1] = this.used;
  }
}

class CandidateGrid implements CloudSearch {
  squared = Infinity;
  private readonly fine = new CellLists(sideCells * sideCells * angleCells);
  private readonly coarse = new CellLists((sideCells / coarseSide) ** 2 * (angleCells / coarseAngles));
  private readonly everyPoint: CloudSearch;
  private readonly all: Uint8Array;
  private readonly kept: Uint8Array;
  private readonly least: Float64Array;

  constructor(private readonly cloud: PointCloud) {
    if (cloud.size > 256) throw new Error('A candidate grid holds at most 256 points');
    this.everyPoint = plainSearch(cloud);
    this.all = Uint8Array.from({ length: cloud.size }, (_, i) => i);
    this.kept = new Uint8Array(cloud.size);
    this.least = new Float64Array(cloud.size);
  }

  nearest(x: number, y: number, a: number): number {
    const ix = Math.floor((x + reach) / cellSide);
    const iy = Math.floor((y + reach) / cellSide);
    if (ix < 0 || iy < 0 || ix >= sideCells || iy >= sideCells) {
      const index = this.everyPoint.nearest(x, y, a);
      this.squared = this.everyPoint.squared;
      return index;
    }
    const ia = Math.min(angleCells - 1, Math.floor(a / angleSide));
    const key = (ia * sideCells + iy) * sideCells + ix;
    const { spans } = this.fine;
    if (spans[2 * key] < 0) this.makeFine(key, ix, iy, ia);
    const { xs, ys, angles } = this.cloud;
    const pool = this.fine.pool;
    const end = spans[2 * key + 1];
    let best = Infinity;
    let index = -1;
    for (let k = spans[2 * key]; k < end; k++) {
      const i = pool[k];
      const d = squaredGap(x, y, a, xs[i], ys[i], angles[i]);
      if (d < best) {
        best = d;
        index = i;
      }
    }
    this.squared = best;
    return index;
  }

  plainDistance(x: number, y: number): number {
    return this.everyPoint.plainDistance(x, y);
  }

  private makeFine(key: number, ix: number, iy: number, ia: number): void {
    const [cx, cy, ca] = [Math.floor(ix / coarseSide), Math.floor(iy / coarseSide), Math.floor(ia / coarseAngles)];
    const across = sideCells / coarseSide;
    const coarseKey = (ca * across + cy) * across + cx;
    const { spans } = this.coarse;
    if (spans[2 * coarseKey] < 0) {
      const count = this.keep(this.all, 0, this.all.length, cx * coarseSide, cy * coarseSide, coarseSide, ca * coarseAngles, coarseAngles);
      this.coarse.add(coarseKey, this.kept, count);
    }
    const count = this.keep(this.coarse.pool, spans[2 * coarseKey], spans[2 * coarseKey + 1], ix, iy, 1, ia, 1);
    this.fine.add(key, this.kept, count);
  }

  /** Of the points listed in source[from..to), those that may be nearest to a query in the given block of cells, into `kept`. */
  private keep(source: Uint8Array, from: number, to: number, ix: number, iy: number, side: number, ia: number, turns: number): number {
    const { xs, ys, angles } = this.cloud;
    const least = this.least;
    const x0 = -reach + ix * cellSide - slack;
    const x1 = x0 + side * cellSide + 2 * slack;
    const y0 = -reach + iy * cellSide - slack;
    const y1 = y0 + side * cellSide + 2 * slack;
    const a0 = ia * angleSide;
    const a1 = ia + turns >= angleCells ? Math.PI : a0 + turns * angleSide;
    let bound = Infinity;
    for (let k = from; k < to; k++) {
      const i = source[k];
      const x = xs[i];
      const y = ys[i];
      const b = angles[i];
      const nearX = x < x0 ? x0 - x : x > x1 ? x - x1 : 0;
      const nearY = y < y0 ? y0 - y : y > y1 ? y - y1 : 0;
      const farX = Math.max(x - x0, x1 - x);
      const farY = Math.max(y - y0, y1 - y);
      const gap0 = angleGap(a0, b);
      const gap1 = angleGap(a1, b);
      const nearAngle = b >= a0 && b <= a1 ? 0 : Math.max(0, Math.min(gap0, gap1) - slack);
      // The farthest direction from b lies a right angle away; inside the span it bounds the gap.
      const opposite = (b + Math.PI / 2) % Math.PI;
      const farAngle = (opposite >= a0 && opposite <= a1 ? Math.PI / 2 : Math.max(gap0, gap1)) + slack;
      least[k - from] = nearX * nearX + nearY * nearY + (angleWeight * nearAngle) ** 2;
      bound = Math.min(bound, farX * farX + farY * farY + (angleWeight * farAngle) ** 2);
    }
    const limit = bound * (1 + slack) + slack;
    let count = 0;
    for (let k = from; k < to; k++) if (least[k - from] <= limit) this.kept[count++] = source[k];
    return count;
  }
}
