import { BigPool, buildContextBatches, GraphicsContext, Texture, type GpuGraphicsContext, type Graphics, type Matrix } from 'pixi.js';
import type { MotionMesh } from './motionMesh';
import type { MotionLook } from './motionProgram';
import { tinted } from './tint';

/** A body that only appears: laid as it is drawn, and standing so under reduced motion too. */
export const stillLook: MotionLook = { motion: 'still' };

/**
 * Lays what a drawing fills and strokes into a motion mesh, one piece for each shape it draws,
 * built into the triangles PixiJS would draw it with, in its colours, moving by `look`. The
 * drawing is a way to describe the pieces, never rendered itself: solid fills and strokes only
 * (textures and pixel lines are left out). `tint` and `alpha` show it as a graphic tinted and
 * faded so would; `weigh` gives each vertex's push its weight by where it lies (1 without);
 * `placement` places what is built as a container so placed would, its lines scaled with it.
 */
export function layDrawing(
  mesh: MotionMesh,
  drawing: GraphicsContext,
  look: MotionLook = stillLook,
  tint = 0xffffff,
  alpha = 1,
  weigh?: (x: number, y: number) => number,
  placement?: Matrix,
): void {
  const built = { geometryData: { vertices: [], uvs: [], indices: [] }, batches: [] } as unknown as GpuGraphicsContext;
  buildContextBatches(drawing, built);
  const { vertices, indices } = built.geometryData;
  for (const batch of built.batches) {
    const from = batch.attributeOffset;
    const points = vertices.slice(2 * from, 2 * (from + batch.attributeSize));
    if (placement)
      for (let k = 0; k < points.length; k += 2) {
        const [x, y] = [points[k], points[k + 1]];
        points[k] = placement.a * x + placement.c * y + placement.tx;
        points[k + 1] = placement.b * x + placement.d * y + placement.ty;
      }
    // A degenerate shape (a stroke of no length, a ring of no size) can build to NaN: it draws nothing.
    if (batch.topology === 'triangle-list' && batch.texture === Texture.WHITE && points.every(Number.isFinite)) {
      const triangles = indices.slice(batch.indexOffset, batch.indexOffset + batch.indexSize).map((index) => index - from);
      const weights = weigh && Array.from({ length: points.length / 2 }, (_, k) => weigh(points[2 * k], points[2 * k + 1]));
      mesh.addTriangles(points, triangles, tinted(batch.baseColor, tint), alpha * batch.alpha, look, weights);
    }
    BigPool.return(batch as never);
  }
}

/**
 * A body drawn with the Graphics calls and drawn by the kit's program: `drawing` takes the calls,
 * `lay` lays what it holds into `mesh` (once a change, never at rest), so one program draws a
 * view's body and its moving pieces.
 */
export class DrawnBody {
  readonly drawing = new GraphicsContext();

  constructor(
    readonly mesh: MotionMesh,
    private readonly look: MotionLook = stillLook,
  ) {
    // Zoomed in past what its curves were built for, the body is laid again from its drawing.
    mesh.relay = () => this.lay();
  }

  /** Lays the drawing as it now stands. */
  lay(): void {
    this.mesh.begin();
    layDrawing(this.mesh, this.drawing, this.look);
    this.mesh.end();
  }

  destroy(): void {
    this.drawing.destroy();
  }
}

/** What a body is drawn into: a graphic of its own, or a drawing the kit lays. */
export type Drawing = Graphics | GraphicsContext;
