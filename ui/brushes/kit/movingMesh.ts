import { MeshSimple, Texture, type DestroyOptions } from 'pixi.js';

/** Triangles of a strip over `pairs` vertex pairs (2i, 2i + 1), two to each step between pairs. */
export function stripIndices(pairs: number): Uint32Array {
  const indices = new Uint32Array(Math.max(0, pairs - 1) * 6);
  for (let i = 0; i + 1 < pairs; i++) indices.set([2 * i, 2 * i + 1, 2 * i + 2, 2 * i + 1, 2 * i + 3, 2 * i + 2], 6 * i);
  return indices;
}

/**
 * A plain-coloured mesh whose vertices move while its triangles stay: a subclass lays the
 * vertices and calls `moved`, and they are uploaded once before the next render. The mesh owns
 * its geometry, destroyed with it.
 */
export class MovingMesh extends MeshSimple {
  private changed = false;
  /** The vertex positions, kept at hand: the mesh's own getter looks its buffer up by name on every read. */
  private laid: Float32Array;

  constructor(vertexCount: number, indices: Uint32Array, colour: number, alpha = 1) {
    const vertices = new Float32Array(2 * vertexCount);
    super({ texture: Texture.WHITE, vertices, uvs: new Float32Array(2 * vertexCount), indices });
    this.laid = vertices;
    this.tint = colour;
    this.alpha = alpha;
    this.autoUpdate = false;
    this.onRender = () => {
      if (!this.changed) return;
      this.changed = false;
      this.geometry.getBuffer('aPosition').update();
    };
  }

  override get vertices(): Float32Array {
    return this.laid;
  }

  override set vertices(value: Float32Array) {
    super.vertices = value;
    this.laid = value;
  }

  /** Marks the vertices laid since the last render for upload. */
  protected moved(): void {
    this.changed = true;
  }

  /** Whether the vertices moved since this was last asked (for a mesh drawn by another, which uploads them). */
  takeMoved(): boolean {
    const moved = this.changed;
    this.changed = false;
    return moved;
  }

  override destroy(options?: DestroyOptions): void {
    const geometry = this.geometry;
    super.destroy(options);
    geometry.destroy();
  }
}
