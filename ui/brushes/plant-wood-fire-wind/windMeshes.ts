import { BandMesh } from '../kit/bandMesh';
import { vectorLength } from '../kit/geometry';
import { MovingMesh, stripIndices } from '../kit/movingMesh';

/** Moves point `i` of flat x, y pairs `xy` by `by` further from point `j`, as a round cap reaches past a line's end. */
export function reachBeyond(xy: Float64Array, i: number, j: number, by: number): void {
  const dx = xy[2 * i] - xy[2 * j];
  const dy = xy[2 * i + 1] - xy[2 * j + 1];
  const length = vectorLength(dx, dy);
  if (length < 1e-9) return;
  xy[2 * i] += (dx / length) * by;
  xy[2 * i + 1] += (dy / length) * by;
}

/** Unit normals (-dy, dx) / length of the segments through `points` flat x, y pairs `xy`, pair j for segment j; (0, 1) where one has no length. */
export function segmentNormals(xy: ArrayLike<number>, points: number, out: Float64Array): void {
  for (let j = 0; j + 1 < points; j++) {
    const dx = xy[2 * j + 2] - xy[2 * j];
    const dy = xy[2 * j + 3] - xy[2 * j + 1];
    const length = vectorLength(dx, dy);
    out[2 * j] = length > 1e-9 ? -dy / length : 0;
    out[2 * j + 1] = length > 1e-9 ? dx / length : 1;
  }
}

/**
 * A polyline of `points` points of which only some segments show (the front runs of a helix),
 * as one mesh whose vertices move: every point is laid twice, so that each segment is its own
 * quad, bevelled to its neighbours, and a hidden segment has no width.
 */
export class RunLine extends BandMesh {
  constructor(
    private readonly points: number,
    colour: number,
  ) {
    super(2 * points, colour);
  }

  /**
   * Lays the line through flat x, y pairs `xy` whose segment normals are `normals` (from
   * `segmentNormals`), segment j (from point j to j + 1) `half` wide where `shows[j]` is not 0,
   * else not at all.
   */
  layRuns(xy: ArrayLike<number>, normals: ArrayLike<number>, shows: ArrayLike<number>, half: number): void {
    const v = this.vertices;
    const last = this.points - 1;
    for (let i = 0; i <= last; i++) {
      const x = xy[2 * i];
      const y = xy[2 * i + 1];
      // The point's first copy ends the segment before it, the second starts the one after it.
      const wBefore = i > 0 && shows[i - 1] ? half : 0;
      const nxBefore = i > 0 ? normals[2 * i - 2] : 0;
      const nyBefore = i > 0 ? normals[2 * i - 1] : 1;
      v[8 * i] = x + nxBefore * wBefore;
      v[8 * i + 1] = y + nyBefore * wBefore;
      v[8 * i + 2] = x - nxBefore * wBefore;
      v[8 * i + 3] = y - nyBefore * wBefore;
      const wAfter = i < last && shows[i] ? half : 0;
      const nxAfter = i < last ? normals[2 * i] : 0;
      const nyAfter = i < last ? normals[2 * i + 1] : 1;
      v[8 * i + 4] = x + nxAfter * wAfter;
      v[8 * i + 5] = y + nyAfter * wAfter;
      v[8 * i + 6] = x - nxAfter * wAfter;
      v[8 * i + 7] = y - nyAfter * wAfter;
    }
    this.moved();
  }
}

/**
 * A line along a path that the pen lays (a wake, a trail), room made for `points` points: laid
 * through the first `reached` of them, its ends reaching beyond as round caps do; the points not
 * yet reached sit on the last one, with no width.
 */
export class TrailLine extends BandMesh {
  private readonly halves: Float64Array;

  constructor(
    private readonly points: number,
    colour: number,
    alpha: number,
    private readonly half: number,
  ) {
    super(points, colour, alpha);
    this.halves = new Float64Array(points);
  }

  /** Lays the line through the first `reached` flat x, y pairs of `xy` (room for every point), moving its ends; hidden below two points. */
  layReached(xy: Float64Array, reached: number): void {
    this.visible = reached >= 2;
    if (!this.visible) return;
    reachBeyond(xy, 0, 1, this.half);
    reachBeyond(xy, reached - 1, reached - 2, this.half);
    for (let i = reached; i < this.points; i++) {
      xy[2 * i] = xy[2 * reached - 2];
      xy[2 * i + 1] = xy[2 * reached - 1];
    }
    this.halves.fill(this.half, 0, reached);
    this.halves.fill(0, reached);
    this.lay(xy, this.halves);
  }
}

/** A band of horizontal rows (a funnel's outline), pair k of its vertices the two ends of row k; triangles made once. */
export class RowStrip extends MovingMesh {
  constructor(rows: number, colour: number, alpha: number) {
    super(2 * rows, stripIndices(rows), colour, alpha);
  }

  /** Row `k` from x - half to x + half at height y. */
  row(k: number, x: number, y: number, half: number): void {
    const v = this.vertices;
    v[4 * k] = x - half;
    v[4 * k + 1] = y;
    v[4 * k + 2] = x + half;
    v[4 * k + 3] = y;
    this.moved();
  }
}

/** How many of the first `most` points the pen has passed by `age` ms, each `behind` ms after its time; all of them when `whole`. */
export function reachedCount(
  points: readonly { readonly time: number }[],
  most: number,
  age: number,
  behind: number,
  whole: boolean,
): number {
  const count = Math.min(points.length, most);
  if (whole) return count;
  for (let i = 0; i < count; i++) if (points[i].time + behind > age) return i;
  return count;
}

const bracket = { i: 0, j: 0, u: 0 };

/**
 * Where `value` falls among samples ordered by `key` (found by bisection): the samples `i` and `j`
 * about it and the fraction `u` between them, clamped to the ends; one record, reused by every call.
 */
export function bracketAt<K extends string>(
  samples: readonly Readonly<Record<K, number>>[],
  key: K,
  value: number,
): Readonly<typeof bracket> {
  let i = 0;
  let j = samples.length - 1;
  let u = 0;
  if (!(value > samples[0][key])) j = 0;
  else if (value >= samples[j][key]) i = j;
  else {
    while (j - i > 1) {
      const m = (i + j) >> 1;
      if (samples[m][key] <= value) i = m;
      else j = m;
    }
    u = (value - samples[i][key]) / Math.max(0.001, samples[j][key] - samples[i][key]);
  }
  bracket.i = i;
  bracket.j = j;
  bracket.u = u;
  return bracket;
}
