import { BigPool, buildContextBatches, GraphicsContext, Texture, type GpuGraphicsContext, type Graphics, type Matrix } from 'pixi.js';
import type { MotionMesh } from './motionMesh';
import type { MotionLook } from './motionProgram';
import { tinted } from './tint';

/** A body that only appears: laid as it is drawn, and standing so under reduced motion too. */
export const stillLook: MotionLook = { motion: 'still' };

/** How a drawing's pieces move: all alike, or by the k-th shape drawn (a shape of no size draws none). */
export type DrawnLook = MotionLook | ((shape: number) => MotionLook);

/** One shape of a drawing built into triangles: x, y pairs, the triangles indexing them, its colour. */
export interface BuiltShape {
  /** It is the k-th shape drawn (a shape of no size draws none, but counts). */
  readonly index: number;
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
  built.batches.forEach((batch, index) => {
    if (batch.topology === 'triangle-list' && batch.texture === Texture.WHITE) {
      const from = batch.attributeOffset;
      const points = vertices.slice(2 * from, 2 * (from + batch.attributeSize));
      const triangles = finiteTriangles(points, indices.slice(batch.indexOffset, batch.indexOffset + batch.indexSize), from);
      if (triangles.length > 0) shapes.push({ index, points, triangles, colour: batch.baseColor, alpha: batch.alpha });
    }
    BigPool.return(batch as never);
  });
  return shapes;
}

/** The shapes of a drawing made by `draw`, built into triangles once; the drawing is thrown away. */
export function shapesDrawnBy(draw: (drawing: GraphicsContext) => void): BuiltShape[] {
  const drawing = new GraphicsContext();
  draw(drawing);
  const shapes = builtShapes(drawing);
  drawing.destroy();
  return shapes;
}

/** Scratch of a scaled shape's vertices as laid: points, and offsets the size scales. */
const scaledPoints: number[] = [];
const scaledOffsets: number[] = [];

/**
 * Lays shapes drawn about the origin at (x, y), scaled about it by `scale` and by the look's size
 * (a glow that breathes, a halo that flickers with its flame), their alphas times `alpha`.
 */
export function layScaledShapes(
  mesh: MotionMesh,
  shapes: readonly BuiltShape[],
  x: number,
  y: number,
  alpha: number,
  look: MotionLook,
  scale = 1,
): void {
  const largest = (look.sizeBase ?? 1) + (look.sizeGrowth ?? 0);
  for (const shape of shapes) {
    const p = shape.points;
    scaledPoints.length = scaledOffsets.length = p.length;
    for (let k = 0; k < p.length; k += 2) {
      scaledOffsets[k] = scale * p[k];
      scaledOffsets[k + 1] = scale * p[k + 1];
      scaledPoints[k] = x + largest * scaledOffsets[k];
      scaledPoints[k + 1] = y + largest * scaledOffsets[k + 1];
    }
    mesh.addTriangles(scaledPoints, shape.triangles, shape.colour, shape.alpha * alpha, look, undefined, scaledOffsets);
  }
}

/**
 * Lays built shapes into a motion mesh moving by `look` (or `look(k)` for the k-th shape drawn):
 * placed by `matrix` when given (lines scaled with it), faded by `alpha` and tinted by `tint` as a
 * graphic so tinted would be, each vertex's push weighted by `weight` of its placed x, y (1 without).
 */
export function layShapes(
  mesh: MotionMesh,
  shapes: readonly BuiltShape[],
  look: DrawnLook = stillLook,
  matrix?: Matrix,
  alpha = 1,
  weight?: (x: number, y: number) => number,
  tint = 0xffffff,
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
    mesh.addTriangles(
      points,
      shape.triangles,
      tinted(shape.colour, tint),
      shape.alpha * alpha,
      typeof look === 'function' ? look(shape.index) : look,
      weights,
    );
  }
}

/**
 * Lays what a drawing fills and strokes into a motion mesh, moving by `look`, the motion's size
 * scaling it about `about` (when given), as drawn at its largest.
 */
export function layDrawingAbout(mesh: MotionMesh, drawing: GraphicsContext, look: MotionLook, about?: readonly [number, number]): void {
  if (!about) return layShapes(mesh, builtShapes(drawing), look);
  const largest = (look.sizeBase ?? 1) + (look.sizeGrowth ?? 0);
  for (const shape of builtShapes(drawing)) {
    const scaled = shape.points.map((p, k) => (p - about[k % 2]) / largest);
    mesh.addTriangles(shape.points, shape.triangles, shape.colour, shape.alpha, look, undefined, scaled);
  }
}

/**
 * Lays what a drawing fills and strokes into a motion mesh, moving by `look` (see `builtShapes`):
 * tinted and faded as a graphic so tinted and faded would show it, each vertex's push weighed by
 * `weigh` of where it lies, placed by `placement` as a container so placed would place it.
 */
export function layDrawing(
  mesh: MotionMesh,
  drawing: GraphicsContext,
  look: DrawnLook = stillLook,
  tint = 0xffffff,
  alpha = 1,
  weigh?: (x: number, y: number) => number,
  placement?: Matrix,
): void {
  layShapes(mesh, builtShapes(drawing), look, placement, alpha, weigh, tint);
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
 * Bodies drawn with the Graphics calls in layers (glass under brass, metal under wax) and drawn by
 * the kit's program in one mesh: `drawings` take the calls, `lay` lays what they hold into `mesh`
 * in turn (once a change, never at rest).
 */
export class DrawnLayers {
  readonly drawings: readonly GraphicsContext[];

  constructor(
    readonly mesh: MotionMesh,
    layers: number,
    private readonly look: DrawnLook = stillLook,
  ) {
    this.drawings = Array.from({ length: layers }, () => new GraphicsContext());
    // Zoomed in past what their curves were built for, the layers are laid again from their drawings.
    mesh.relay = () => this.lay();
  }

  /** Lays the drawings as they now stand. */
  lay(): void {
    this.mesh.begin();
    for (const drawing of this.drawings) layDrawing(this.mesh, drawing, this.look);
    this.mesh.end();
  }

  clear(): void {
    for (const drawing of this.drawings) drawing.clear();
  }

  destroy(): void {
    for (const drawing of this.drawings) drawing.destroy();
  }
}

/** A body of one drawing drawn by the kit's program: `drawing` takes the calls, `lay` lays it into `mesh`. */
export class DrawnBody extends DrawnLayers {
  constructor(mesh: MotionMesh, look: DrawnLook = stillLook) {
    super(mesh, 1, look);
  }

  get drawing(): GraphicsContext {
    return this.drawings[0];
  }
}

/** What a body is drawn into: a graphic of its own, or a drawing the kit lays. */
export type Drawing = Graphics | GraphicsContext;
