import type { MotionMesh } from './motionMesh';
import type { MotionLook } from './motionProgram';
import { MovingMesh, stripIndices } from './movingMesh';

/** Points along each side of a tongue, base and tip included. */
const sidePoints = 17;

/** A control point of a side as weights (a, b, c): the point (x + a width + b shift, y - c height). */
export type TongueControl = readonly [number, number, number];

/**
 * A flame tongue's outline: its left side, rising from the base to the tip, and its right
 * side walked the same way (from its base up), each four cubic controls. Point i of each side
 * sits at a like height, so the strip between them fills the tongue.
 */
export interface TongueShape {
  readonly left: readonly [TongueControl, TongueControl, TongueControl, TongueControl];
  readonly right: readonly [TongueControl, TongueControl, TongueControl, TongueControl];
}

/**
 * The common flame tongue (candles, torches, lamps). Rising: base, (-1.1 w, 0.25 h),
 * (-0.7 w + 0.3 shift, 0.75 h), tip. Falling: tip, (0.7 w + 0.3 shift, 0.72 h), (1.1 w, 0.25 h),
 * base, here walked from the base up.
 */
export const flameShape: TongueShape = {
  left: [
    [0, 0, 0],
    [-1.1, 0, 0.25],
    [-0.7, 0.3, 0.75],
    [0, 1, 1],
  ],
  right: [
    [0, 0, 0],
    [1.1, 0, 0.25],
    [0.7, 0.3, 0.72],
    [0, 1, 1],
  ],
};

/** A side's points as weights of width, shift and height. */
function sideWeights(controls: readonly TongueControl[]): Float32Array {
  const weights = new Float32Array(3 * sidePoints);
  for (let i = 0; i < sidePoints; i++) {
    const t = i / (sidePoints - 1);
    const bernstein = [(1 - t) ** 3, 3 * (1 - t) ** 2 * t, 3 * (1 - t) * t ** 2, t ** 3];
    for (let j = 0; j < 3; j++) weights[3 * i + j] = bernstein.reduce((sum, b, k) => sum + b * controls[k][j], 0);
  }
  return weights;
}

const weightsOf = new WeakMap<TongueShape, { left: Float32Array; right: Float32Array }>();

/**
 * A shape's sides as weights (width, shift, height) of their points, base to tip, worked out once
 * a shape: vertex 2i is point i of the left side, 2i + 1 of the right.
 */
function tongueWeights(shape: TongueShape): { readonly left: Float32Array; readonly right: Float32Array } {
  let weights = weightsOf.get(shape);
  if (!weights) weightsOf.set(shape, (weights = { left: sideWeights(shape.left), right: sideWeights(shape.right) }));
  return weights;
}

/** The triangles of a tongue over its vertices. */
const tongueTriangles = stripIndices(sidePoints);

/** Where a tongue laid into a motion mesh stands: its base, width and height, and its tip's offset. */
export interface TonguePlace {
  readonly x: number;
  readonly y: number;
  readonly width: number;
  /** Its height at a steady flame, before `grown`. */
  readonly height: number;
  /** Its tip's offset that stays, and the push on it (the wind's) that grows with its height. */
  readonly lean: number;
  readonly blown: number;
  /** How far it has grown: the look's size at a steady flame. */
  readonly grown: number;
}

/** Scratch of one tongue's vertices: points, offsets its flicker scales, weights of its sway. */
const laid = {
  points: new Float32Array(4 * sidePoints),
  scaled: new Float32Array(4 * sidePoints),
  weights: new Float32Array(2 * sidePoints),
};

/**
 * Lays a tongue of a shape into a motion mesh, at a steady flame where `place` stands it; its
 * look (a `lick`, sized by `grown`, its `move` the tip's sway) flickers its height and sways its
 * tip. The push on the tip grows with the height, so it lies in the offsets the flicker scales.
 */
export function layTongue(mesh: MotionMesh, shape: TongueShape, place: TonguePlace, colour: number, alpha: number, look: MotionLook): void {
  const { left, right } = tongueWeights(shape);
  const { x, y, width, height, lean, blown, grown } = place;
  const { points, scaled, weights } = laid;
  for (let i = 0; i < sidePoints; i++) {
    for (let side = 0; side < 2; side++) {
      const w = side === 0 ? left : right;
      const v = 2 * i + side;
      const shift = w[3 * i + 1];
      points[2 * v] = x + width * w[3 * i] + shift * (lean + blown * grown);
      points[2 * v + 1] = y - height * w[3 * i + 2] * grown;
      scaled[2 * v] = shift * blown;
      scaled[2 * v + 1] = -height * w[3 * i + 2];
      weights[v] = shift;
    }
  }
  mesh.addTriangles(points, tongueTriangles, colour, alpha, look, weights, scaled);
}

/**
 * A tongue of a shape as a mesh whose vertices move: it flickers and sways without being
 * tessellated again. Its colour is its tint.
 */
export class TongueMesh extends MovingMesh {
  private readonly left: Float32Array;
  private readonly right: Float32Array;

  constructor(shape: TongueShape, colour: number) {
    super(2 * sidePoints, stripIndices(sidePoints), colour);
    const weights = tongueWeights(shape);
    this.left = weights.left;
    this.right = weights.right;
  }

  /** Lays the tongue from its base at (x, y), `width` wide, its tip `shift` to the side and `height` up. */
  lay(x: number, y: number, width: number, shift: number, height: number): void {
    const v = this.vertices;
    const { left, right } = this;
    for (let i = 0; i < sidePoints; i++) {
      const j = 3 * i;
      v[4 * i] = x + width * left[j] + shift * left[j + 1];
      v[4 * i + 1] = y - height * left[j + 2];
      v[4 * i + 2] = x + width * right[j] + shift * right[j + 1];
      v[4 * i + 3] = y - height * right[j + 2];
    }
    this.moved();
  }
}
