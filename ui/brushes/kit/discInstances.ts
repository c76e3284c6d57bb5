import { colourFragment } from './motionProgram';
import { Bounds, Geometry, GlProgram, Mesh, Shader, type DestroyOptions, type PointData } from 'pixi.js';

/**
 * Per instance: its centre and radii (x, y, rx, ry), its turn in radians and its colour with its
 * alpha, premultiplied. The outline is one unit polygon every instance shares.
 */
const vertex = /* glsl */ `
in vec2 aUnit;
in vec4 aPlace;
in float aTurn;
in vec4 aTint;

uniform mat3 uProjectionMatrix;
uniform mat3 uWorldTransformMatrix;
uniform vec4 uWorldColorAlpha;
uniform mat3 uTransformMatrix;
uniform vec4 uColor;

out vec4 vColour;

void main() {
  float c = cos(aTurn);
  float s = sin(aTurn);
  vec2 sized = aUnit * aPlace.zw;
  vec2 position = aPlace.xy + vec2(c * sized.x - s * sized.y, s * sized.x + c * sized.y);
  mat3 model = uProjectionMatrix * uWorldTransformMatrix * uTransformMatrix;
  gl_Position = vec4((model * vec3(position, 1.0)).xy, 0.0, 1.0);
  vColour = aTint * uColor * uWorldColorAlpha;
}
`;

let program: GlProgram | undefined;
const discProgram = () => (program ??= GlProgram.from({ vertex, fragment: colourFragment, name: 'placed-discs' }));

/** The sides PixiJS gives a circle of radius r: a disc drawn at most this large looks as a circle it drew. */
export const circleSides = (r: number) => 8 * Math.max(1, Math.ceil(2.3 * Math.sqrt(2 * r)));

/**
 * Discs that move, size and fade every frame while keeping their shape (motes, flakes, drops):
 * one draw of instances of a shared polygon, each placed by its centre, radius, colour and alpha.
 * A frame writes 9 numbers a disc and uploads them once before the render; nothing is
 * triangulated or packed again. Painter's order is the discs' order; a disc of radius 0 or
 * alpha 0 draws nothing.
 */
export class DiscInstances extends Mesh<Geometry, Shader> {
  private readonly places: Float32Array;
  private readonly turns: Float32Array;
  private readonly tints: Float32Array;
  private changed = false;

  /** How far the outline reaches from its centre, at radius 1. */
  private readonly reach: number;

  /**
   * `count` discs of `outline`: a number of sides, or the corners of a polygon about its centre
   * that a fan from the centre fills (a petal, a star), as x, y pairs at radius 1.
   */
  constructor(count: number, outline: number | readonly number[]) {
    const corners =
      typeof outline === 'number'
        ? Array.from({ length: outline }, (_, k) => [Math.cos((2 * Math.PI * k) / outline), Math.sin((2 * Math.PI * k) / outline)]).flat()
        : outline;
    const sides = corners.length / 2;
    const unit = new Float32Array([0, 0, ...corners]);
    const indices = new Uint32Array(3 * sides);
    for (let k = 0; k < sides; k++) indices.set([0, 1 + k, 1 + ((k + 1) % sides)], 3 * k);
    const places = new Float32Array(4 * Math.max(1, count));
    const turns = new Float32Array(Math.max(1, count));
    const tints = new Float32Array(4 * Math.max(1, count));
    const geometry = new Geometry({
      attributes: {
        aUnit: { buffer: unit, format: 'float32x2' },
        aPlace: { buffer: places, format: 'float32x4', instance: true },
        aTurn: { buffer: turns, format: 'float32', instance: true },
        aTint: { buffer: tints, format: 'float32x4', instance: true },
      },
      indexBuffer: indices,
      instanceCount: Math.max(1, count),
    });
    super({ geometry, shader: new Shader({ glProgram: discProgram(), resources: {} }) });
    this.places = places;
    this.turns = turns;
    this.tints = tints;
    this.reach = Math.max(...Array.from({ length: sides }, (_, k) => Math.hypot(corners[2 * k], corners[2 * k + 1])));
    this.onRender = () => {
      if (!this.changed) return;
      this.changed = false;
      this.geometry.getBuffer('aPlace').update();
      this.geometry.getBuffer('aTurn').update();
      this.geometry.getBuffer('aTint').update();
    };
  }

  /**
   * Places disc `k` at (x, y) with radius `r` (across its outline's x; `ry` along its y), turned
   * by `turn` radians, in `colour` at `alpha`.
   */
  place(k: number, x: number, y: number, r: number, colour: number, alpha: number, turn = 0, ry = r): void {
    const places = this.places;
    places[4 * k] = x;
    places[4 * k + 1] = y;
    places[4 * k + 2] = r;
    places[4 * k + 3] = ry;
    this.turns[k] = turn;
    const a = Math.max(0, Math.min(1, alpha));
    this.tints[4 * k] = (((colour >> 16) & 0xff) / 255) * a;
    this.tints[4 * k + 1] = (((colour >> 8) & 0xff) / 255) * a;
    this.tints[4 * k + 2] = ((colour & 0xff) / 255) * a;
    this.tints[4 * k + 3] = a;
    this.changed = true;
  }

  /** The discs drawn, in local coordinates (their polygon has no positions of its own to bound). */
  /** How many discs it holds. */
  get count(): number {
    return this.places.length / 4;
  }

  override get bounds(): Bounds {
    const bounds = (this.placedBounds ??= new Bounds());
    bounds.clear();
    this.eachShown((x, y, r) => bounds.addFrame(x - r, y - r, x + r, y + r));
    return bounds;
  }

  /** Whether a disc drawn covers a local point (of a polygon: within its reach). */
  hits({ x, y }: PointData): boolean {
    let hit = false;
    this.eachShown((cx, cy, r) => (hit ||= (x - cx) ** 2 + (y - cy) ** 2 <= r * r));
    return hit;
  }

  private eachShown(visit: (x: number, y: number, r: number) => void): void {
    const { places, tints } = this;
    for (let k = 0; k < places.length / 4; k++) {
      const r = Math.max(Math.abs(places[4 * k + 2]), Math.abs(places[4 * k + 3])) * this.reach;
      if (r > 0 && tints[4 * k + 3] > 0) visit(places[4 * k], places[4 * k + 1], r);
    }
  }

  private placedBounds: Bounds | null = null;

  override destroy(options?: DestroyOptions): void {
    const { geometry, shader } = this;
    super.destroy(options);
    geometry.destroy();
    shader?.destroy(false);
  }
}
