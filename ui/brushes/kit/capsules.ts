import type { Graphics } from 'pixi.js';
import type { MotionMesh } from './motionMesh';
import type { MotionLook } from './motionProgram';
import { unitVector } from './geometry';

/** Steps round each end of a capsule per pixel of radius, within these bounds: sub-pixel smooth. */
const capStepsPerPixel = 2;
const fewestCapSteps = 2;
const mostCapSteps = 8;

/** A straight segment of a width, drawn with round ends. */
export interface Segment {
  readonly ax: number;
  readonly ay: number;
  readonly bx: number;
  readonly by: number;
  readonly width: number;
}

/**
 * The outline of a round-capped segment as one convex polygon: the shape a round-capped
 * stroke covers. A segment of no length is a disc.
 */
export function capsulePoints({ ax, ay, bx, by, width }: Segment): number[] {
  const d = unitVector(bx - ax, by - ay);
  const nx = -d.y;
  const ny = d.x;
  const r = Math.max(0, width / 2);
  const capSteps = Math.min(mostCapSteps, Math.max(fewestCapSteps, Math.ceil(capStepsPerPixel * r)));
  const points: number[] = [];
  for (let j = 0; j <= capSteps; j++) {
    const t = (Math.PI * j) / capSteps;
    points.push(bx + r * (Math.cos(t) * nx + Math.sin(t) * d.x), by + r * (Math.cos(t) * ny + Math.sin(t) * d.y));
  }
  for (let j = 0; j <= capSteps; j++) {
    const t = (Math.PI * j) / capSteps;
    points.push(ax - r * (Math.cos(t) * nx + Math.sin(t) * d.x), ay - r * (Math.cos(t) * ny + Math.sin(t) * d.y));
  }
  return points;
}

/**
 * Fills many round-capped segments of one colour and alpha as one instruction: the picture of
 * stroking each alone, at a fraction of the cost.
 */
export function fillSegments(graphic: Graphics, segments: readonly Segment[], color: number, alpha = 1): void {
  if (segments.length === 0) return;
  for (const segment of segments) graphic.poly(capsulePoints(segment));
  graphic.fill({ color, alpha });
}

/**
 * Lays a round-capped segment into a motion mesh as a piece of its own, the shape `fillSegments`
 * fills: its end at a takes `weightA` of the push and its end at b `weightB`.
 */
export function layCapsule(
  mesh: MotionMesh,
  segment: Segment,
  colour: number,
  alpha: number,
  look: MotionLook,
  weightA = 1,
  weightB = 1,
): void {
  const points = capsulePoints(segment);
  const n = points.length / 2;
  const triangles: number[] = [];
  const weights: number[] = [];
  for (let k = 2; k < n; k++) triangles.push(0, k - 1, k);
  // The first half of the outline rounds the end at b, the second the end at a.
  for (let k = 0; k < n; k++) weights.push(k < n / 2 ? weightB : weightA);
  mesh.addTriangles(points, triangles, colour, alpha, look, weights);
}
