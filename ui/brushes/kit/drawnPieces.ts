import { BigPool, buildContextBatches, GraphicsContext, Texture, type GpuGraphicsContext, type Graphics, type Matrix } from 'pixi.js';
import type { MotionMesh } from './motionMesh';
import type { MotionLook } from './motionProgram';

/** A body that only appears: laid as it is drawn, and standing so under reduced motion too. */
export const stillLook: MotionLook = { motion: 'still' };

/** One shape of a drawing built into triangles: x, y pairs, the triangles indexing them, its colour. */
export interface BuiltShape {
  readonly points: readonly number[];
  readonly triangles: readonly number[];
  readonly colour: number;
  readonly alpha: number;
}

/**
 * What a drawing fills and strokes, one shape for each it draws, built into the triangles PixiJS
 * would draw it with, in its colours. The drawing is a way to describe the pieces, never rendered
 * itself: solid fills and strokes only (textures and pixel lines are left out).
 */
export function builtShapes(drawing: GraphicsContext): BuiltShape[] {
  const built = { geometryData: { vertices: [], uvs: [], indices: [] }, batches: [] } as unknown as GpuGraphicsContext;
  buildContextBatches(drawing, built);
  const { vertices, indices } = built.geometryData;
  const shapes: BuiltShape[] = [];
  for (const batch of built.batches) {
    const from = batch.attributeOffset;
    const points = vertices.slice(2 * from, 2 * (from + batch.attributeSize));
    // A degenerate shape (a stroke of no length, a ring of no size) can build to NaN: it draws nothing.
    if (batch.topology === 'triangle-list' && batch.texture === Texture.WHITE && points.every(Number.isFinite)) {
      const triangles = indices.slice(batch.indexOffset, batch.indexOffset + batch.indexSize).map((index) => index - from);
      shapes.push({ points, triangles, colour: batch.baseColor, alpha: batch.alpha });
    }
    BigPool.return(batch as never);
  }
  return shapes;
}

/**
 * Lays built shapes into a motion mesh moving by `look`: placed by `matrix` when given, faded by
 * `alpha`, each vertex's push weighted by `weight` of its placed x, y (1 without).
 */
export function layShapes(
  mesh: MotionMesh,
  shapes: readonly BuiltShape[],
  look: MotionLook = stillLook,
  matrix?: Matrix,
  alpha = 1,
  weight?: (x: number, y: number) => number,
): void {
  for (const shape of shapes) {
    let points = shape.points;
    if (matrix) {
      const { a, b, c, d, tx, ty } = matrix;
      const placed: number[] = new Array(points.length);
      for (let k = 0; k < points.length; k += 2) {
        placed[k] = a * points[k] + c * points[k + 1] + tx;
        placed[k + 1] = b * points[k] + d * points[k + 1] + ty;
      }
      points = placed;
    }
    const weights = weight && Array.from({ length: points.length / 2 }, (_, k) => weight(points[2 * k], points[2 * k + 1]));
    mesh.addTriangles(points, shape.triangles, shape.colour, shape.alpha * alpha, look, weights);
  }
}

/**
 * Lays what a drawing fills and strokes into a motion mesh, moving by `look` (see `builtShapes`);
 * with `about`, the motion's size scales it about that point, as drawn at its largest.
 */
export function layDrawing(
  mesh: MotionMesh,
  drawing: GraphicsContext,
  look: MotionLook = stillLook,
  about?: readonly [number, number],
): void {
  if (!about) return layShapes(mesh, builtShapes(drawing), look);
  for (const shape of builtShapes(drawing))
    mesh.addTriangles(shape.points, shape.triangles, shape.colour, shape.alpha, look, undefined, about);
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
