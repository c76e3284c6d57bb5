import { MovingMesh, stripIndices } from '../kit/movingMesh';

/**
 * A band of changing shape (a body along a spine, a flame ribbon) as a mesh whose vertices move:
 * two vertices per centre point, offset across by its half-width, triangles made once. Moving
 * it costs a vertex upload, never a new triangulation.
 */
export class BandMesh extends MovingMesh {
  constructor(
    private readonly count: number,
    colour: number,
    alpha = 1,
  ) {
    super(2 * count, stripIndices(count), colour, alpha);
  }

  /**
   * Lays the band along centre points (flat x, y pairs) with a half-width per point; each point's
   * across direction comes from its neighbours (the ends use themselves).
   */
  lay(centre: readonly number[], halves: readonly number[]): void {
    const v = this.vertices;
    const n = this.count;
    for (let i = 0; i < n; i++) {
      const a = Math.max(0, i - 1);
      const b = Math.min(n - 1, i + 1);
      const dx = centre[2 * b] - centre[2 * a];
      const dy = centre[2 * b + 1] - centre[2 * a + 1];
      const length = Math.hypot(dx, dy);
      const nx = length > 1e-9 ? -dy / length : 0;
      const ny = length > 1e-9 ? dx / length : 1;
      const w = halves[i] ?? 0;
      v[4 * i] = centre[2 * i] + nx * w;
      v[4 * i + 1] = centre[2 * i + 1] + ny * w;
      v[4 * i + 2] = centre[2 * i] - nx * w;
      v[4 * i + 3] = centre[2 * i + 1] - ny * w;
    }
    this.moved();
  }
}
