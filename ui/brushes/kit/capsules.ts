import type { Graphics } from 'pixi.js';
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
