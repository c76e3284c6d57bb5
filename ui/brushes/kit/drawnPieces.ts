import { BigPool, buildContextBatches, GraphicsContext, Texture, type GpuGraphicsContext, type Graphics } from 'pixi.js';
import type { MotionMesh } from './motionMesh';
import type { MotionLook } from './motionProgram';

/** A body that only appears: laid as it is drawn, and standing so under reduced motion too. */
export const stillLook: MotionLook = { motion: 'still' };

/** One shape of a drawing as PixiJS builds it: its points as x, y pairs, its triangles indexing them, its colour and alpha. */
export interface DrawnShape {
  readonly points: readonly number[];
  readonly triangles: readonly number[];
  readonly colour: number;
  readonly alpha: number;
}

/**
 * The shapes a drawing fills and strokes, built into the triangles PixiJS would draw them with:
 * solid fills and strokes only (textures and pixel lines are left out).
 */
export function drawnShapes(drawing: GraphicsContext): DrawnShape[] {
  const built = { geometryData: { vertices: [], uvs: [], indices: [] }, batches: [] } as unknown as GpuGraphicsContext;
  buildContextBatches(drawing, built);
  const { vertices, indices } = built.geometryData;
  const shapes: DrawnShape[] = [];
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

/** The shapes of a drawing made by `draw`, built into triangles once; the drawing is thrown away. */
export function shapesDrawnBy(draw: (drawing: GraphicsContext) => void): DrawnShape[] {
  const drawing = new GraphicsContext();
  draw(drawing);
  const shapes = drawnShapes(drawing);
  drawing.destroy();
  return shapes;
}

/** Scratch of a scaled shape's vertices as laid: points, and offsets the size scales. */
const scaledPoints: number[] = [];
const scaledOffsets: number[] = [];

/**
 * Lays shapes drawn about the origin at (x, y), scaled about it by the look's size (a glow that
 * breathes, a halo that flickers with its flame), their alphas times `alpha`.
 */
export function layScaledShapes(
  mesh: MotionMesh,
  shapes: readonly DrawnShape[],
  x: number,
  y: number,
  alpha: number,
  look: MotionLook,
): void {
  const largest = (look.sizeBase ?? 1) + (look.sizeGrowth ?? 0);
  for (const shape of shapes) {
    const p = shape.points;
    scaledPoints.length = scaledOffsets.length = p.length;
    for (let k = 0; k < p.length; k += 2) {
      scaledOffsets[k] = p[k];
      scaledOffsets[k + 1] = p[k + 1];
      scaledPoints[k] = x + largest * p[k];
      scaledPoints[k + 1] = y + largest * p[k + 1];
    }
    mesh.addTriangles(scaledPoints, shape.triangles, shape.colour, shape.alpha * alpha, look, undefined, scaledOffsets);
  }
}

/**
 * Lays what a drawing fills and strokes into a motion mesh, one piece for each shape it draws,
 * in its colours, moving by `look`. The drawing is a way to describe the pieces, never rendered itself.
 */
export function layDrawing(mesh: MotionMesh, drawing: GraphicsContext, look: MotionLook = stillLook): void {
  for (const shape of drawnShapes(drawing)) mesh.addTriangles(shape.points, shape.triangles, shape.colour, shape.alpha, look);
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
    private readonly look: MotionLook = stillLook,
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
  constructor(mesh: MotionMesh, look: MotionLook = stillLook) {
    super(mesh, 1, look);
  }

  get drawing(): GraphicsContext {
    return this.drawings[0];
  }
}

/** What a body is drawn into: a graphic of its own, or a drawing the kit lays. */
export type Drawing = Graphics | GraphicsContext;
