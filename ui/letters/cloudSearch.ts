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
const sideCells = 32;
const angleCells = 8;
const cellSide = (2 * reach) / sideCells;
const angleSide = Math.PI / angleCells;
/** Bounds are widened by this much so that rounding can never leave a nearest point out. */
const slack = 1e-9;

/**
 * Exact nearest points of a fixed cloud. Space and direction are cut into cells; each cell keeps,
 * made on first need, the few points that can be nearest to some query inside it: those whose
 * least distance to the cell is within the smallest greatest distance of any point to it.
 * Queries outside the grid look at every point.
 */
export function candidateGrid(cloud: PointCloud): CloudSearch {
  return new CandidateGrid(cloud);
}

const cellCount = sideCells * sideCells * angleCells;

class CandidateGrid implements CloudSearch {
  squared = Infinity;
  /**
   * Candidates of all cells made so far, as point indices in cloud order, one cell after another
   * (small, so that the cells stay in the processor's caches); per cell its start and end side
   * by side, the start -1 until the cell is made.
   */
  private pool = new Uint8Array(1024);
  private used = 0;
  private readonly spans = new Int32Array(2 * cellCount).fill(-1);
  private readonly everyPoint: CloudSearch;
  private readonly least: Float64Array;

  constructor(private readonly cloud: PointCloud) {
    if (cloud.size > 256) throw new Error('A candidate grid holds at most 256 points');
    this.everyPoint = plainSearch(cloud);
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
    const key = 2 * ((ia * sideCells + iy) * sideCells + ix);
    if (this.spans[key] < 0) this.makeCell(key, ix, iy, ia);
    const { xs, ys, angles } = this.cloud;
    const pool = this.pool;
    const end = this.spans[key + 1];
    let best = Infinity;
    let index = -1;
    for (let k = this.spans[key]; k < end; k++) {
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

  /** Keeps the points that may be nearest to a query in the cell. */
  private makeCell(key: number, ix: number, iy: number, ia: number): void {
    const { size, xs, ys, angles } = this.cloud;
    const least = this.least;
    const x0 = -reach + ix * cellSide - slack;
    const x1 = x0 + cellSide + 2 * slack;
    const y0 = -reach + iy * cellSide - slack;
    const y1 = y0 + cellSide + 2 * slack;
    const a0 = ia * angleSide;
    const a1 = ia === angleCells - 1 ? Math.PI : a0 + angleSide;
    let bound = Infinity;
    for (let i = 0; i < size; i++) {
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
      least[i] = nearX * nearX + nearY * nearY + (angleWeight * nearAngle) ** 2;
      bound = Math.min(bound, farX * farX + farY * farY + (angleWeight * farAngle) ** 2);
    }
    const limit = bound * (1 + slack) + slack;
    if (this.used + size > this.pool.length) {
      const grown = new Uint8Array(2 * (this.pool.length + size));
      grown.set(this.pool);
      this.pool = grown;
    }
    this.spans[key] = this.used;
    for (let i = 0; i < size; i++) if (least[i] <= limit) this.pool[this.used++] = i;
    this.spans[key + 1] = this.used;
  }
}
