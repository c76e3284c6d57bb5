import { Container } from 'pixi.js';
import { MovingMesh, stripIndices } from '../kit/movingMesh';

/** Points along each side of a flame, base and tip included. */
const sidePoints = 17;

/**
 * The flame's outline as weights: a point at (x + width a + shift b, y - height c), with shift
 * the tip's offset from the base. The left side follows the rising curve, the right side the
 * falling one walked from the base up, so point i of each side sits at a like height.
 */
function sideWeights(left: boolean): Float32Array {
  const weights = new Float32Array(3 * sidePoints);
  for (let i = 0; i < sidePoints; i++) {
    const t = left ? i / (sidePoints - 1) : 1 - i / (sidePoints - 1);
    const b0 = (1 - t) ** 3;
    const b1 = 3 * (1 - t) ** 2 * t;
    const b2 = 3 * (1 - t) * t ** 2;
    const b3 = t ** 3;
    // Rising: base, (-1.1 w, 0.25 h), (-0.7 w + 0.3 shift, 0.75 h), tip. Falling: tip, (0.7 w + 0.3 shift, 0.72 h), (1.1 w, 0.25 h), base.
    if (left) weights.set([-1.1 * b1 - 0.7 * b2, 0.3 * b2 + b3, 0.25 * b1 + 0.75 * b2 + b3], 3 * i);
    else weights.set([0.7 * b1 + 1.1 * b2, b0 + 0.3 * b1, b0 + 0.72 * b1 + 0.25 * b2], 3 * i);
  }
  return weights;
}

const leftWeights = sideWeights(true);
const rightWeights = sideWeights(false);

/**
 * A flame tongue (`flameShape`'s two cubic curves, closed) as a mesh whose vertices move: it
 * flickers and sways without being tessellated again. Its colour is its tint.
 */
export class FlameMesh extends MovingMesh {
  constructor(colour: number) {
    super(2 * sidePoints, stripIndices(sidePoints), colour);
  }

  /** Lays the flame from its base (x, y) to a tip at x = `tipX`, `height` tall and `width` wide. */
  lay(x: number, y: number, tipX: number, height: number, width: number): void {
    const v = this.vertices;
    const shift = tipX - x;
    for (let i = 0; i < sidePoints; i++) {
      const j = 3 * i;
      v[4 * i] = x + width * leftWeights[j] + shift * leftWeights[j + 1];
      v[4 * i + 1] = y - height * leftWeights[j + 2];
      v[4 * i + 2] = x + width * rightWeights[j] + shift * rightWeights[j + 1];
      v[4 * i + 3] = y - height * rightWeights[j + 2];
    }
    this.moved();
  }
}

/** One tongue of a layered flame: its height and width as fractions of the flame's, colour and alpha. */
export interface FlameTongue {
  readonly height: number;
  readonly width: number;
  readonly colour: number;
  readonly alpha: number;
}

/** A flame of nested tongues, outermost first, each a `FlameMesh`; the tongues' tips lean with the flame's. */
export class LayeredFlame extends Container {
  private readonly meshes: FlameMesh[];

  constructor(private readonly tongues: readonly FlameTongue[]) {
    super();
    this.meshes = tongues.map((tongue) => this.addChild(new FlameMesh(tongue.colour)));
  }

  /** Lays every tongue from the base (x, y) toward the flame's tip at x = `tipX`, its alpha times `lit`. */
  lay(x: number, y: number, tipX: number, height: number, width: number, lit: number): void {
    this.tongues.forEach((tongue, i) => {
      const mesh = this.meshes[i];
      mesh.lay(x, y, x + (tipX - x) * tongue.height, height * tongue.height, width * tongue.width);
      mesh.alpha = tongue.alpha * lit;
    });
  }
}
