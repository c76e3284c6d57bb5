import { MovingMesh } from '../kit/movingMesh';

/** Points on each round end's half circle (the most a filled band's cap takes). */
const capSteps = 64;

/** Triangles of a strip over `pairs` vertex pairs, then a fan round each end when `capped`. */
function bandIndices(pairs: number, capped: boolean): Uint32Array {
  const strip = Math.max(0, pairs - 1) * 6;
  const indices = new Uint32Array(strip + (capped ? 2 * capSteps * 3 : 0));
  for (let i = 0; i + 1 < pairs; i++) indices.set([2 * i, 2 * i + 1, 2 * i + 2, 2 * i + 1, 2 * i + 3, 2 * i + 2], 6 * i);
  if (!capped) return indices;
  let at = strip;
  for (let cap = 0; cap < 2; cap++) {
    const centre = 2 * pairs + cap * (capSteps + 2);
    for (let k = 0; k < capSteps; k++) {
      indices.set([centre, centre + 1 + k, centre + 2 + k], at);
      at += 3;
    }
  }
  return indices;
}

/**
 * A sea band of swaying width as a mesh whose vertices move: a pair of vertices per sample, at
 * its two edges along the normal, and optionally a round end at each end. Laying it again costs
 * a vertex upload, never a triangulation. It fills a band whose outline does not cross itself as
 * the band's filled outline does.
 */
export class SeaBandMesh extends MovingMesh {
  constructor(
    private readonly pairs: number,
    private readonly capped: boolean,
    colour: number,
    alpha: number,
  ) {
    super(2 * pairs + (capped ? 2 * (capSteps + 2) : 0), bandIndices(pairs, capped), colour, alpha);
    // Drawn apart from the batch like the sea's other meshes, so no batch begins between them.
    this.geometry.batchMode = 'no-batch';
  }

  /**
   * Lays the band: sample i at (xs[i], ys[i]) with normal (nxs[i], nys[i]) spans from `near[i]`
   * to `far[i]` along it. A capped band has a round end about its first and last samples, of
   * radius half its span there (its span is then centred on the sample).
   */
  lay(
    xs: ArrayLike<number>,
    ys: ArrayLike<number>,
    nxs: ArrayLike<number>,
    nys: ArrayLike<number>,
    near: ArrayLike<number>,
    far: ArrayLike<number>,
  ): void {
    const v = this.vertices;
    const n = this.pairs;
    for (let i = 0; i < n; i++) {
      v[4 * i] = xs[i] + nxs[i] * far[i];
      v[4 * i + 1] = ys[i] + nys[i] * far[i];
      v[4 * i + 2] = xs[i] + nxs[i] * near[i];
      v[4 * i + 3] = ys[i] + nys[i] * near[i];
    }
    if (this.capped) {
      this.layCap(0, xs[0], ys[0], nxs[0], nys[0], (far[0] - near[0]) / 2, -1);
      this.layCap(1, xs[n - 1], ys[n - 1], nxs[n - 1], nys[n - 1], (far[n - 1] - near[n - 1]) / 2, 1);
    }
    this.moved();
  }

  /** A half circle from the s side of the normal round the forward (s = 1) or backward (s = -1) tip. */
  private layCap(cap: number, x: number, y: number, nx: number, ny: number, h: number, s: number): void {
    const v = this.vertices;
    const centre = 2 * this.pairs + cap * (capSteps + 2);
    v[2 * centre] = x;
    v[2 * centre + 1] = y;
    const dx = ny;
    const dy = -nx;
    for (let k = 0; k <= capSteps; k++) {
      const a = (Math.PI * k) / capSteps;
      const c = s * h * Math.cos(a);
      const e = s * h * Math.sin(a);
      v[2 * (centre + 1 + k)] = x + c * nx + e * dx;
      v[2 * (centre + 1 + k) + 1] = y + c * ny + e * dy;
    }
  }
}

/** A sea band's samples laid out for its meshes: positions and normals by column, and room for one line. */
export interface BandColumns {
  readonly xs: Float64Array;
  readonly ys: Float64Array;
  readonly nxs: Float64Array;
  readonly nys: Float64Array;
  /** Flat x, y pairs of a line along the band, laid anew each frame. */
  readonly line: Float64Array;
}

export function bandColumnsOf(
  samples: readonly { readonly x: number; readonly y: number; readonly nx: number; readonly ny: number }[],
): BandColumns {
  return {
    xs: Float64Array.from(samples, (s) => s.x),
    ys: Float64Array.from(samples, (s) => s.y),
    nxs: Float64Array.from(samples, (s) => s.nx),
    nys: Float64Array.from(samples, (s) => s.ny),
    line: new Float64Array(2 * samples.length),
  };
}
