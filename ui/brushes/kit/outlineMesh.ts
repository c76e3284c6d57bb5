import { earcut, MeshSimple, Texture, type DestroyOptions } from 'pixi.js';
import { bandOutline, type BandPoint } from './geometry';
import { filledAreas } from './outlineFill';

/**
 * A closed outline or a band of one colour filled so that every point it covers is painted once
 * (see `fillOutlines`), as a mesh whose vertices and triangles are laid anew each time: a band
 * that folds as it sways costs an upload a frame, never a Graphics built again. Its buffers grow
 * and are kept.
 */
export class OutlineMesh extends MeshSimple {
  private positions = new Float32Array(0);
  private triangles = new Uint32Array(0);
  private readonly flat: number[] = [];
  private readonly holeStarts: number[] = [];

  constructor(colour: number, alpha = 1) {
    super({ texture: Texture.WHITE, vertices: new Float32Array(6), uvs: new Float32Array(6), indices: new Uint32Array(3) });
    this.geometry.batchMode = 'no-batch';
    this.tint = colour;
    this.alpha = alpha;
    this.autoUpdate = false;
    this.visible = false;
  }

  /** Fills the band (see `bandOutline`), at least two points. */
  fillBand(band: readonly BandPoint[]): void {
    this.fill(bandOutline(band));
  }

  /** Fills a closed outline of flat x, y pairs. */
  fill(outline: readonly number[]): void {
    const areas = filledAreas([outline]);
    const flat = this.flat;
    flat.length = 0;
    let vertices = 0;
    let indices = 0;
    const triangulated: number[][] = [];
    for (const area of areas) {
      const starts = this.holeStarts;
      starts.length = 0;
      const first = flat.length;
      for (const x of area.outer) flat.push(x);
      for (const hole of area.holes) {
        starts.push((flat.length - first) / 2);
        for (const x of hole) flat.push(x);
      }
      const triangles = earcut(flat.slice(first), starts, 2);
      for (let k = 0; k < triangles.length; k++) triangles[k] += first / 2;
      triangulated.push(triangles);
      indices += triangles.length;
    }
    vertices = flat.length / 2;
    this.reserve(vertices, indices);
    const positions = this.positions;
    positions.set(flat);
    // Vertices past the last laid fold onto the first, so the bounds are the band's.
    for (let k = flat.length; k < positions.length; k += 2) {
      positions[k] = flat[0] ?? 0;
      positions[k + 1] = flat[1] ?? 0;
    }
    let at = 0;
    for (const triangles of triangulated) {
      this.triangles.set(triangles, at);
      at += triangles.length;
    }
    const geometry = this.geometry;
    geometry.getBuffer('aPosition').update();
    geometry.indexBuffer.update();
    geometry.indexCount = indices;
    this.visible = indices > 0;
  }

  /** Room for `vertices` vertices and `indices` indices. */
  private reserve(vertices: number, indices: number): void {
    const geometry = this.geometry;
    if (2 * vertices > this.positions.length) {
      this.positions = new Float32Array(Math.max(2 * vertices, 2 * this.positions.length));
      geometry.getBuffer('aPosition').data = this.positions;
      geometry.getBuffer('aUV').data = new Float32Array(this.positions.length);
    }
    if (indices > this.triangles.length) {
      this.triangles = new Uint32Array(Math.max(indices, 2 * this.triangles.length));
      geometry.indexBuffer.data = this.triangles;
    }
  }

  override destroy(options?: DestroyOptions): void {
    const geometry = this.geometry;
    super.destroy(options);
    geometry.destroy();
  }
}
