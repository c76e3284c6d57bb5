import type { BuiltShape } from './drawnPieces';
import type { MotionMesh } from './motionMesh';
import type { MotionLook } from './motionProgram';

/**
 * Where a wave runs along drawn lines and outlines: per anchor (a point the drawing passes
 * through, x, y pairs) two phases and four axes of the push, as `MotionMesh.addTriangles` takes
 * them a vertex.
 */
export interface Anchors {
  readonly points: ArrayLike<number>;
  readonly phases: ArrayLike<number>;
  readonly axes: ArrayLike<number>;
}

/** Scratch of a shape's vertices' own phases and axes. */
const phases: number[] = [];
const axes: number[] = [];

/** The anchor nearest to (x, y). */
function nearestAnchor(points: ArrayLike<number>, x: number, y: number): number {
  let best = 0;
  let least = Infinity;
  for (let k = 0; 2 * k < points.length; k++) {
    const dx = points[2 * k] - x;
    const dy = points[2 * k + 1] - y;
    const d = dx * dx + dy * dy;
    if (d < least) {
      least = d;
      best = k;
    }
  }
  return best;
}

/**
 * Lays built shapes into a motion mesh, moving by `look`, each vertex taking the phases and axes
 * of the anchor nearest to it: a line or outline drawn through the anchors wobbles as they do.
 */
export function layAnchored(mesh: MotionMesh, shapes: readonly BuiltShape[], look: MotionLook, anchors: Anchors, alpha = 1): void {
  if (anchors.points.length === 0) return;
  for (const shape of shapes) {
    const p = shape.points;
    phases.length = p.length;
    axes.length = 2 * p.length;
    for (let v = 0; 2 * v < p.length; v++) {
      const k = nearestAnchor(anchors.points, p[2 * v], p[2 * v + 1]);
      phases[2 * v] = anchors.phases[2 * k];
      phases[2 * v + 1] = anchors.phases[2 * k + 1];
      for (let j = 0; j < 4; j++) axes[4 * v + j] = anchors.axes[4 * k + j];
    }
    mesh.addTriangles(p, shape.triangles, shape.colour, shape.alpha * alpha, look, undefined, undefined, { phases, axes });
  }
}
