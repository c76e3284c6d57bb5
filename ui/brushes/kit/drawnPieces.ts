import { BigPool, buildContextBatches, GraphicsContext, Texture, type GpuGraphicsContext, type Graphics } from 'pixi.js';
import type { MotionMesh } from './motionMesh';
import type { MotionLook } from './motionProgram';

/** A body that only appears: laid as it is drawn, and standing so under reduced motion too. */
export const stillLook: MotionLook = { motion: 'still' };

/** How a drawing's pieces move: all alike, or by the k-th shape drawn (a shape of no size draws none). */
export type DrawnLook = MotionLook | ((shape: number) => MotionLook);

/**
 * Lays what a drawing fills and strokes into a motion mesh, one piece for each shape it draws,
 * built into the triangles PixiJS would draw it with, in its colours, moving by `look` (or by
 * `look(k)` for the k-th shape drawn). The drawing is a way to describe the pieces, never
 * rendered itself: solid fills and strokes only (textures and pixel lines are left out).
 */
export function layDrawing(mesh: MotionMesh, drawing: GraphicsContext, look: DrawnLook = stillLook): void {
  const built = { geometryData: { vertices: [], uvs: [], indices: [] }, batches: [] } as unknown as GpuGraphicsContext;
  buildContextBatches(drawing, built);
  const { vertices, indices } = built.geometryData;
  built.batches.forEach((batch, shape) => {
    if (batch.topology === 'triangle-list' && batch.texture === Texture.WHITE) {
      const from = batch.attributeOffset;
      const points = vertices.slice(2 * from, 2 * (from + batch.attributeSize));
      const triangles = finiteTriangles(points, indices.slice(batch.indexOffset, batch.indexOffset + batch.indexSize), from);
      if (triangles.length > 0)
        mesh.addTriangles(points, triangles, batch.baseColor, batch.alpha, typeof look === 'function' ? look(shape) : look);
    }
    BigPool.return(batch as never);
  });
}

/** What `layDrawn` draws into. */
const scratch = new GraphicsContext();

/** Lays one piece drawn by `draw` with the Graphics calls into `mesh`, moving by `look` as one. */
export function layDrawn(mesh: MotionMesh, look: DrawnLook, draw: (drawing: GraphicsContext) => void): void {
  draw(scratch.clear());
  layDrawing(mesh, scratch, look);
}

/**
 * The triangles of a built shape (`indices` counted from `from`) whose corners are all finite. A
 * degenerate stretch (a stroke's segment of no length, a ring of no size) can build to NaN, which
 * draws nothing; its points are moved onto a finite one, so they stretch no bounds.
 */
function finiteTriangles(points: number[], indices: readonly number[], from: number): number[] {
  const finite = (k: number) => Number.isFinite(points[2 * k]) && Number.isFinite(points[2 * k + 1]);
  let anchor = -1;
  for (let k = 0; k < points.length / 2 && anchor < 0; k++) if (finite(k)) anchor = k;
  const triangles: number[] = [];
  if (anchor < 0) return triangles;
  for (let t = 0; t + 2 < indices.length; t += 3) {
    const a = indices[t] - from;
    const b = indices[t + 1] - from;
    const c = indices[t + 2] - from;
    if (finite(a) && finite(b) && finite(c)) triangles.push(a, b, c);
  }
  for (let k = 0; k < points.length / 2; k++)
    if (!finite(k)) {
      points[2 * k] = points[2 * anchor];
      points[2 * k + 1] = points[2 * anchor + 1];
    }
  return triangles;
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
    private readonly look: DrawnLook = stillLook,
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
