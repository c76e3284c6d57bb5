import { MovingMesh } from './movingMesh';

/**
 * A fixed number of polylines of one colour, alpha and width (streaks, rings), drawn as one mesh
 * whose vertices move: each line keeps its slot of vertices, triangles are made once, and laying
 * a line costs a vertex upload, never a new triangulation. The ends are square (carried out by half
 * the width), closed lines join their last point to their first. A hidden line collapses to a point.
 */
export class LineMesh extends MovingMesh {
  private readonly half: number;

  constructor(
    lines: number,
    private readonly points: number,
    width: number,
    colour: number,
    alpha = 1,
    private readonly closed = false,
  ) {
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
  }

  /**
   * Lays line `line` through `this.points` points, flat x, y pairs in `xy`; each point's across
   * direction comes from its neighbours (an open line's ends use themselves).
   */
  lay(line: number, xy: ArrayLike<number>): void {
    const v = this.vertices;
    const n = this.points;
    const base = 4 * n * line;
    for (let i = 0; i < n; i++) {
      const a = this.closed ? (i + n - 1) % n : Math.max(0, i - 1);
      const b = this.closed ? (i + 1) % n : Math.min(n - 1, i + 1);
      const dx = xy[2 * b] - xy[2 * a];
      const dy = xy[2 * b + 1] - xy[2 * a + 1];
      const length = Math.hypot(dx, dy);
      const tx = length > 1e-9 ? dx / length : 1;
      const ty = length > 1e-9 ? dy / length : 0;
      // Square ends: an open line's first and last points reach half the width beyond it.
      const out = this.closed ? 0 : i === 0 ? -this.half : i === n - 1 ? this.half : 0;
      const x = xy[2 * i] + tx * out;
      const y = xy[2 * i + 1] + ty * out;
      v[base + 4 * i] = x - ty * this.half;
      v[base + 4 * i + 1] = y + tx * this.half;
      v[base + 4 * i + 2] = x + ty * this.half;
      v[base + 4 * i + 3] = y - tx * this.half;
    }
    this.moved();
  }

  /** Collapses line `line` so that it draws nothing. */
  hide(line: number): void {
    this.vertices.fill(0, 4 * this.points * line, 4 * this.points * (line + 1));
    this.moved();
  }
}
