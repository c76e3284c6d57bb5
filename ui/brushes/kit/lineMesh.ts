import { MovingMesh } from './movingMesh';

/**
 * A fixed number of polylines of one colour, alpha and width (streaks, rings), drawn as one mesh
 * whose vertices move: each line keeps its slot of vertices, triangles are made once, and laying
 * a line costs a vertex upload, never a new triangulation. A hidden line collapses to a point.
 */
/** A line mesh's look: `closed` lines join their last point to their first; `square` ends reach half the width beyond the end points, `butt` ends stop at them. */
export interface LineLook {
  readonly width: number;
  readonly colour: number;
  readonly alpha?: number;
  readonly ends?: 'butt' | 'square' | 'closed';
}

/**
 * Writes a line's vertex pairs into `v` from `base`: for each of its first `m` points (x, y pairs
 * of `xy` from `o` on), the two points `half` to either side across it, its across direction from
 * its neighbours (an open line's ends use themselves; `closed` lines wrap round their `n` points),
 * an open line's ends reaching `reach` beyond its first and last points.
 */
export function lineVertices(
  v: Float32Array,
  base: number,
  xy: ArrayLike<number>,
  o: number,
  m: number,
  n: number,
  closed: boolean,
  half: number,
  reach: number,
): void {
  for (let i = 0; i < m; i++) {
    const a = closed ? (i + n - 1) % n : Math.max(0, i - 1);
    const b = closed ? (i + 1) % n : Math.min(m - 1, i + 1);
    const dx = xy[o + 2 * b] - xy[o + 2 * a];
    const dy = xy[o + 2 * b + 1] - xy[o + 2 * a + 1];
    // sqrt, not hypot: the optimiser inlines it, and this runs for every point of every line each frame.
    const length = Math.sqrt(dx * dx + dy * dy);
    const tx = length > 1e-9 ? dx / length : 1;
    const ty = length > 1e-9 ? dy / length : 0;
    const out = closed ? 0 : i === 0 ? -reach : i === m - 1 ? reach : 0;
    const x = xy[o + 2 * i] + tx * out;
    const y = xy[o + 2 * i + 1] + ty * out;
    v[base + 4 * i] = x - ty * half;
    v[base + 4 * i + 1] = y + tx * half;
    v[base + 4 * i + 2] = x + ty * half;
    v[base + 4 * i + 3] = y - tx * half;
  }
}

export class LineMesh extends MovingMesh {
  private readonly half: number;
  private readonly closed: boolean;
  /** How far an open line's ends reach beyond its first and last points. */
  private readonly reach: number;
  /** Points laid round an ellipse, made on first need. */
  private path: Float64Array | null = null;

  constructor(
    lines: number,
    private readonly points: number,
    { width, colour, alpha = 1, ends = 'butt' }: LineLook,
  ) {
    const closed = ends === 'closed';
    const segments = closed ? points : points - 1;
    const indices = new Uint32Array(lines * Math.max(0, segments) * 6);
    let at = 0;
    for (let line = 0; line < lines; line++) {
      const first = 2 * points * line;
      for (let i = 0; i < segments; i++) {
        const a = first + 2 * i;
        const b = first + 2 * ((i + 1) % points);
        indices.set([a, a + 1, b, a + 1, b + 1, b], at);
        at += 6;
      }
    }
    super(2 * points * lines, indices, colour, alpha);
    this.half = width / 2;
    this.closed = closed;
    this.reach = ends === 'square' ? width / 2 : 0;
  }

  /**
   * Lays line `line` through its points, flat x, y pairs in `xy` from point `from` on; each
   * point's across direction comes from its neighbours (an open line's ends use themselves).
   * An open line may take only its first `count` points (a line still growing): the rest of its
   * slot folds onto the last of them and draws nothing.
   */
  lay(line: number, xy: ArrayLike<number>, from = 0, count = this.points): void {
    const v = this.vertices;
    const n = this.points;
    const m = this.closed ? n : Math.min(n, count);
    const base = 4 * n * line;
    if (m <= 0) return this.hide(line);
    lineVertices(v, base, xy, 2 * from, m, n, this.closed, this.half, this.reach);
    const end = base + 4 * (m - 1);
    for (let i = m; i < n; i++) v.copyWithin(base + 4 * i, end, end + 4);
    this.moved();
  }

  /** Lays line `line` round an ellipse of radii `rx`, `ry` about (x, y), its points evenly spaced in angle. */
  layEllipse(line: number, x: number, y: number, rx: number, ry: number): void {
    const n = this.points;
    const path = (this.path ??= new Float64Array(2 * n));
    for (let j = 0; j < n; j++) {
      const a = (2 * Math.PI * j) / n;
      path[2 * j] = x + rx * Math.cos(a);
      path[2 * j + 1] = y + ry * Math.sin(a);
    }
    this.lay(line, path);
  }

  /** Collapses line `line` so that it draws nothing; a line already collapsed uploads nothing again. */
  hide(line: number): void {
    const from = 4 * this.points * line;
    const to = from + 4 * this.points;
    const v = this.vertices;
    let shown = false;
    for (let i = from; i < to && !shown; i++) shown = v[i] !== 0;
    if (!shown) return;
    v.fill(0, from, to);
    this.moved();
  }
}
