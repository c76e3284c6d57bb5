import { MeshSimple, Texture, type DestroyOptions } from 'pixi.js';

/**
 * A band of changing shape (a body along a spine, a flame ribbon) as a mesh whose vertices move:
 * two vertices per centre point, offset across by its half-width, triangles made once. Moving
 * it costs a vertex upload, never a new triangulation.
 */
export class BandMesh extends MeshSimple {
  private changed = false;

  constructor(
    private readonly count: number,
    colour: number,
    alpha = 1,
  ) {
    const indices = new Uint32Array(Math.max(0, count - 1) * 6);
    for (let i = 0; i + 1 < count; i++) indices.set([2 * i, 2 * i + 1, 2 * i + 2, 2 * i + 1, 2 * i + 3, 2 * i + 2], 6 * i);
    super({ texture: Texture.WHITE, vertices: new Float32Array(4 * count), uvs: new Float32Array(4 * count), indices });
    this.tint = colour;
    this.alpha = alpha;
    this.autoUpdate = false;
    // Uploads the vertices laid since the last render.
    this.onRender = () => {
      if (!this.changed) return;
      this.changed = false;
      this.geometry.getBuffer('aPosition').update();
    };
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
    this.changed = true;
  }

  /** The band owns its geometry: destroyed with it. */
  override destroy(options?: DestroyOptions): void {
    const geometry = this.geometry;
    super.destroy(options);
    geometry.destroy();
  }
}
