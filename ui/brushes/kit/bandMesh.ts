import { MovingMesh, stripIndices } from './movingMesh';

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
   * across direction comes from its neighbours (the ends use themselves). With `from`, the band
   * takes its points from point `from` of both lists on; `widen` scales the half-widths. With
   * `upTo`, only the band's first `upTo` points are laid again (the rest, whose points and
   * neighbours stand still, stay where they were laid).
   */
  lay(centre: ArrayLike<number>, halves: ArrayLike<number>, from = 0, widen = 1, upTo = this.count): void {
    const v = this.vertices;
    const n = this.count;
    for (let i = 0; i < upTo; i++) {
      const a = 2 * (from + Math.max(0, i - 1));
      const b = 2 * (from + Math.min(n - 1, i + 1));
      const c = 2 * (from + i);
      const dx = centre[b] - centre[a];
      const dy = centre[b + 1] - centre[a + 1];
      const length = Math.sqrt(dx * dx + dy * dy);
      const nx = length > 1e-9 ? -dy / length : 0;
      const ny = length > 1e-9 ? dx / length : 1;
      const w = (halves[from + i] ?? 0) * widen;
      v[4 * i] = centre[c] + nx * w;
      v[4 * i + 1] = centre[c + 1] + ny * w;
      v[4 * i + 2] = centre[c] - nx * w;
      v[4 * i + 3] = centre[c + 1] - ny * w;
    }
    this.moved();
  }
}
