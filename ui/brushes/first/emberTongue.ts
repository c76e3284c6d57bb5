import { MovingMesh, stripIndices } from '../kit/movingMesh';

/** Points along each side of a tongue, base and tip included. */
const sidePoints = 17;

/**
 * A side's points as weights: a point at (x + a u + b p, y - c d) for the ember's radius u,
 * sway p and height d. The left side rises from (x - u, y) through (x - 2u, y - 0.4 d) and
 * (x + p - u, y - 0.8 d) to the tip (x + p, y - d); the right side is the falling curve walked
 * from its base (x + u, y) up, through (x + 2u, y - 0.25 d) and (x + p + u, y - 0.65 d).
 */
function sideWeights(controls: readonly (readonly [number, number, number])[]): Float32Array {
  const weights = new Float32Array(3 * sidePoints);
  for (let i = 0; i < sidePoints; i++) {
    const t = i / (sidePoints - 1);
    const bernstein = [(1 - t) ** 3, 3 * (1 - t) ** 2 * t, 3 * (1 - t) * t ** 2, t ** 3];
    for (let j = 0; j < 3; j++) weights[3 * i + j] = bernstein.reduce((sum, b, k) => sum + b * controls[k][j], 0);
  }
  return weights;
}

const leftWeights = sideWeights([
  [-1, 0, 0],
  [-2, 0, 0.4],
  [-1, 1, 0.8],
  [0, 1, 1],
]);
const rightWeights = sideWeights([
  [1, 0, 0],
  [2, 0, 0.25],
  [1, 1, 0.65],
  [0, 1, 1],
]);

/** An ember's flame tongue as a mesh whose vertices move: it flickers and sways without being tessellated again. */
export class EmberTongue extends MovingMesh {
  constructor(colour: number) {
    super(2 * sidePoints, stripIndices(sidePoints), colour);
  }

  /** Lays the tongue over the ember at (x, y) with radius `u`, sway `p` and height `d`. */
  lay(x: number, y: number, u: number, p: number, d: number): void {
    const v = this.vertices;
    for (let i = 0; i < sidePoints; i++) {
      const j = 3 * i;
      v[4 * i] = x + u * leftWeights[j] + p * leftWeights[j + 1];
      v[4 * i + 1] = y - d * leftWeights[j + 2];
      v[4 * i + 2] = x + u * rightWeights[j] + p * rightWeights[j + 1];
      v[4 * i + 3] = y - d * rightWeights[j + 2];
    }
    this.moved();
  }
}
