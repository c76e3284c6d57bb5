import { Matrix, type Graphics } from 'pixi.js';
import { builtShapes, layShapes, stillLook, type BuiltShape } from '../kit/drawnPieces';
import type { MotionMesh } from '../kit/motionMesh';
import type { MotionLook } from '../kit/motionProgram';

/** Where a piece drawn about its origin rests: at (x, y), turned by `rotation` and scaled about it. */
export interface Pose {
  readonly x: number;
  readonly y: number;
  readonly rotation?: number;
  readonly scale?: number;
}

/** The shapes a piece drawn once holds; the piece is thrown away. */
export function shapesOf(piece: Graphics): BuiltShape[] {
  const shapes = builtShapes(piece.context);
  piece.destroy();
  return shapes;
}

const placement = new Matrix();

/** Lays shapes drawn about their origin at a pose, moving by `look`. */
export function layPosed(mesh: MotionMesh, shapes: readonly BuiltShape[], pose: Pose, look: MotionLook = stillLook): void {
  const scale = pose.scale ?? 1;
  placement
    .identity()
    .scale(scale, scale)
    .rotate(pose.rotation ?? 0)
    .translate(pose.x, pose.y);
  layShapes(mesh, shapes, look, placement);
}

/**
 * Lays shapes drawn about their origin at (x, y), their offsets from it the ones a look's size
 * scales and its turn or spin turns: the piece grows or turns about that point (a needle about
 * its pivot, a star swelling).
 */
export function layAbout(mesh: MotionMesh, shapes: readonly BuiltShape[], x: number, y: number, look: MotionLook): void {
  for (const shape of shapes) {
    const points = shape.points.map((p, k) => p + (k % 2 === 0 ? x : y));
    mesh.addTriangles(points, shape.triangles, shape.colour, shape.alpha, look, undefined, shape.points);
  }
}

/**
 * A metal glint star: shown for `share` of each `period` seconds of the piece's own time (from
 * `bornAt` seconds, at `offset` of a period), swelling to `size` and fading back (none under
 * reduced motion).
 */
export function glintStarLook(period: number, offset: number, bornAt: number, share: number, size: number): MotionLook {
  return {
    motion: 'sweep',
    rate: (2 * Math.PI) / period,
    phase: 2 * Math.PI * offset,
    bornAt: Math.max(0, bornAt),
    power: 1 / share,
    sizeBase: 0,
    sizeGrowth: size,
  };
}
