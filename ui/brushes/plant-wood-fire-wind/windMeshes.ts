import { BandMesh } from '../animals/bandMesh';

/** Moves point `i` of flat x, y pairs `xy` by `by` further from point `j`, as a round cap reaches past a line's end. */
export function reachBeyond(xy: Float64Array, i: number, j: number, by: number): void {
  const dx = xy[2 * i] - xy[2 * j];
  const dy = xy[2 * i + 1] - xy[2 * j + 1];
  const length = Math.hypot(dx, dy);
  if (length < 1e-9) return;
  xy[2 * i] += (dx / length) * by;
  xy[2 * i + 1] += (dy / length) * by;
}

/**
 * A polyline of `points` points of which only some segments show (the front runs of a helix),
 * as one mesh whose vertices move: every point is laid twice, so that each segment is its own
 * quad, bevelled to its neighbours, and a hidden segment has no width.
 */
export class RunLine extends BandMesh {
  private readonly centre: Float64Array;
  private readonly halves: Float64Array;

  constructor(
    private readonly points: number,
    colour: number,
  ) {
    super(2 * points, colour);
    this.centre = new Float64Array(4 * points);
    this.halves = new Float64Array(2 * points);
  }

  /** Lays the line through flat x, y pairs `xy`, segment j (from point j to j + 1) `half` wide where `shows[j]` is not 0, else not at all. */
  layRuns(xy: ArrayLike<number>, shows: ArrayLike<number>, half: number): void {
    const { centre, halves, points } = this;
    for (let i = 0; i < points; i++) {
      centre[4 * i] = centre[4 * i + 2] = xy[2 * i];
      centre[4 * i + 1] = centre[4 * i + 3] = xy[2 * i + 1];
      halves[2 * i] = i > 0 && shows[i - 1] ? half : 0;
      halves[2 * i + 1] = i < points - 1 && shows[i] ? half : 0;
    }
    this.lay(centre, halves);
  }
}
