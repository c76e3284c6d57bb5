import { Container } from 'pixi.js';
import type { MotionMesh } from '../kit/motionMesh';
import type { MotionLook } from '../kit/motionProgram';
import { TongueMesh, flameShape, layTongue } from '../kit/tongueMesh';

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

/**
 * Lays a flame of nested tongues, outermost first, into a motion mesh as `LayeredFlame` lays
 * them: from its base (x, y), `height` tall at a steady flame and full light, `width` wide, its
 * alphas times `lit`. `look` (a `lick`) flickers its height and sways its tip `sway` px each way,
 * the tongues' tips leaning with the flame's.
 */
export function layFlame(
  mesh: MotionMesh,
  tongues: readonly FlameTongue[],
  x: number,
  y: number,
  height: number,
  width: number,
  sway: number,
  lit: number,
  look: MotionLook,
): void {
  for (const tongue of tongues) {
    const place = { x, y, width: width * tongue.width, height: height * tongue.height, lean: 0, blown: 0, grown: lit };
    const tongueLook = { ...look, bias: -1, sizeBase: 0, sizeGrowth: lit, move: [sway * tongue.height, 0] as const };
    layTongue(mesh, flameShape, place, tongue.colour, tongue.alpha * lit, tongueLook);
  }
}
