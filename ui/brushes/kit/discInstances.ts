import { colourFragment } from './motionProgram';
import { Bounds, Geometry, GlProgram, Mesh, Shader, type DestroyOptions, type PointData } from 'pixi.js';

/**
 * Per instance: its centre and radius (x, y, r) and its colour with its alpha, premultiplied.
 * The disc's outline is one unit polygon every instance shares.
 */
const vertex = /* glsl */ `
in vec2 aUnit;
in vec3 aPlace;
in vec4 aTint;

uniform mat3 uProjectionMatrix;
uniform mat3 uWorldTransformMatrix;
uniform vec4 uWorldColorAlpha;
uniform mat3 uTransformMatrix;
uniform vec4 uColor;

out vec4 vColour;

void main() {
  vec2 position = aPlace.xy + aUnit * aPlace.z;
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
 * A frame writes 7 numbers a disc and uploads them once before the render; nothing is
 * triangulated or packed again. Painter's order is the discs' order; a disc of radius 0 or
 * alpha 0 draws nothing.
 */
export class DiscInstances extends Mesh<Geometry, Shader> {
  private readonly places: Float32Array;
  private readonly tints: Float32Array;
  private changed = false;

  /** `count` discs, outlined by `sides` sides. */
  constructor(count: number, sides: number) {
    const unit = new Float32Array(2 * (sides + 1));
    const indices = new Uint32Array(3 * sides);
    for (let k = 0; k < sides; k++) {
      const a = (2 * Math.PI * k) / sides;
      unit.set([Math.cos(a), Math.sin(a)], 2 * (k + 1));
      indices.set([0, 1 + k, 1 + ((k + 1) % sides)], 3 * k);
    }
    const places = new Float32Array(3 * Math.max(1, count));
    const tints = new Float32Array(4 * Math.max(1, count));
    const geometry = new Geometry({
      attributes: {
        aUnit: { buffer: unit, format: 'float32x2' },
        aPlace: { buffer: places, format: 'float32x3', instance: true },
        aTint: { buffer: tints, format: 'float32x4', instance: true },
      },
      indexBuffer: indices,
      instanceCount: Math.max(1, count),
    });
    super({ geometry, shader: new Shader({ glProgram: discProgram(), resources: {} }) });
    this.places = places;
    this.tints = tints;
    this.onRender = () => {
      if (!this.changed) return;
      this.changed = false;
      this.geometry.getBuffer('aPlace').update();
      this.geometry.getBuffer('aTint').update();
    };
  }

  /** Places disc `k` at (x, y) with radius `r`, in `colour` at `alpha`. */
  place(k: number, x: number, y: number, r: number, colour: number, alpha: number): void {
    this.places[3 * k] = x;
    this.places[3 * k + 1] = y;
    this.places[3 * k + 2] = r;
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
    return this.places.length / 3;
  }

  override get bounds(): Bounds {
    const bounds = (this.placedBounds ??= new Bounds());
    bounds.clear();
    this.eachShown((x, y, r) => bounds.addFrame(x - r, y - r, x + r, y + r));
    return bounds;
  }

  /** Whether a disc drawn covers a local point. */
  hits({ x, y }: PointData): boolean {
    let hit = false;
    this.eachShown((cx, cy, r) => (hit ||= (x - cx) ** 2 + (y - cy) ** 2 <= r * r));
    return hit;
  }

  private eachShown(visit: (x: number, y: number, r: number) => void): void {
    const { places, tints } = this;
    for (let k = 0; k < places.length / 3; k++) {
      const r = Math.abs(places[3 * k + 2]);
      if (r > 0 && tints[4 * k + 3] > 0) visit(places[3 * k], places[3 * k + 1], r);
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
