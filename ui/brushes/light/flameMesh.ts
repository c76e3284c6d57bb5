import { Container } from 'pixi.js';
import { TongueMesh, flameShape } from '../kit/tongueMesh';

/**
 * A flame tongue as a mesh whose vertices move: it flickers and sways without being
 * tessellated again. Its colour is its tint.
 */
export class FlameMesh extends TongueMesh {
  constructor(colour: number) {
    super(flameShape, colour);
  }

  /** Lays the flame from its base (x, y) to a tip at x = `tipX`, `height` tall and `width` wide. */
  layFlame(x: number, y: number, tipX: number, height: number, width: number): void {
    this.lay(x, y, width, tipX - x, height);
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
    for (let i = 0; i < this.tongues.length; i++) {
      const tongue = this.tongues[i];
      const mesh = this.meshes[i];
      mesh.layFlame(x, y, x + (tipX - x) * tongue.height, height * tongue.height, width * tongue.width);
      mesh.alpha = tongue.alpha * lit;
    }
  }
}
