import type { TriangleSink } from './treeView';
import type { MotionLook } from '../kit/motionProgram';
import { stripIndices } from '../kit/movingMesh';
import { layStripPairs } from './paletteMesh';

/** Strip triangles and room by point count, made on first need. */
const strips = new Map<number, { triangles: Uint32Array; pairs: Float32Array; weights: Float64Array }>();

function stripOf(count: number) {
  let strip = strips.get(count);
  if (!strip) {
    strip = { triangles: stripIndices(count), pairs: new Float32Array(4 * count), weights: new Float64Array(2 * count) };
    strips.set(count, strip);
  }
  return strip;
}

/**
 * Lays a line along `count` points of `xy` (flat pairs), `half` each side, as a stroked open line
 * is drawn, moving by `look`: each point's pair of vertices pushed by its weight of `weights`.
 */
export function addStrip(
  mesh: TriangleSink,
  xy: ArrayLike<number>,
  count: number,
  half: number,
  colour: number,
  alpha: number,
  look: MotionLook,
  weights: ArrayLike<number>,
): void {
  const { triangles, pairs, weights: paired } = stripOf(count);
  layStripPairs(pairs, 0, xy, count, half);
  for (let k = 0; k < count; k++) paired[2 * k] = paired[2 * k + 1] = weights[k];
  mesh.addTriangles(pairs, triangles, colour, alpha, look, paired);
}

/** Fan triangles and room by rim count, made on first need. */
const fans = new Map<number, { triangles: Uint32Array; points: Float64Array; weights: Float64Array }>();

function fanOf(rim: number) {
  let fan = fans.get(rim);
  if (!fan) {
    const triangles = new Uint32Array(3 * rim);
    for (let i = 0; i < rim; i++) triangles.set([0, 1 + i, 1 + ((i + 1) % rim)], 3 * i);
    fan = { triangles, points: new Float64Array(2 * (rim + 1)), weights: new Float64Array(rim + 1) };
    fans.set(rim, fan);
  }
  return fan;
}

/** Lays a disc about (x, y), its rim at the offsets `rim` (flat pairs) scaled by `scale`, pushed whole by `weight` of `look`. */
export function addFan(
  mesh: TriangleSink,
  x: number,
  y: number,
  rim: ArrayLike<number>,
  scale: number,
  colour: number,
  alpha: number,
  look: MotionLook,
  weight: number,
): void {
  const { triangles, points, weights } = fanOf(rim.length / 2);
  points[0] = x;
  points[1] = y;
  for (let i = 0; i < rim.length; i += 2) {
    points[2 + i] = x + scale * rim[i];
    points[3 + i] = y + scale * rim[i + 1];
  }
  weights.fill(weight);
  mesh.addTriangles(points, triangles, colour, alpha, look, weights);
}
