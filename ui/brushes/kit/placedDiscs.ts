import { Bounds, Geometry, GlProgram, Mesh, Shader, UniformGroup, type DestroyOptions } from 'pixi.js';
import { discShape } from './motionMesh';
import { colourFragment } from './motionProgram';

const vertex = /* glsl */ `
in vec2 aPosition;
in vec4 aDisc;

uniform mat3 uProjectionMatrix;
uniform mat3 uWorldTransformMatrix;
uniform vec4 uWorldColorAlpha;
uniform mat3 uTransformMatrix;
uniform vec4 uColor;
uniform vec3 uDiscColour;

out vec4 vColour;

void main() {
  // aDisc: centre x, y, radius, alpha; aPosition: a corner of the unit disc.
  vec2 position = aDisc.xy + aPosition * aDisc.z;
  mat3 model = uProjectionMatrix * uWorldTransformMatrix * uTransformMatrix;
  gl_Position = vec4((model * vec3(position, 1.0)).xy, 0.0, 1.0);
  vColour = vec4(uDiscColour, 1.0) * aDisc.w * uColor * uWorldColorAlpha;
}
`;

let program: GlProgram | undefined;
const discProgram = () => (program ??= GlProgram.from({ vertex, fragment: colourFragment, name: 'placed-discs' }));

/**
 * Discs of one colour that the CPU places each frame (an afterglow, a spray): one instanced
 * mesh of a unit disc, each disc its centre, radius and alpha, so a frame uploads 16 bytes a
 * disc, and only when one moved. A disc of no radius or alpha draws nothing.
 */
export class PlacedDiscs extends Mesh<Geometry, Shader> {
  private readonly discs: Float32Array;
  private moved = false;
  private readonly placedBounds = new Bounds();
  private boundsStale = true;

  constructor(
    readonly count: number,
    colour: number,
    segments = 10,
  ) {
    const { fixed, indices } = discShape(segments);
    const discs = new Float32Array(4 * Math.max(1, count));
    const geometry = new Geometry({
      attributes: {
        aPosition: { buffer: new Float32Array(fixed), format: 'float32x2' },
        aDisc: { buffer: discs, format: 'float32x4', instance: true },
      },
      indexBuffer: new Uint32Array(indices),
      instanceCount: count,
    });
    const rgb = new Float32Array([((colour >> 16) & 0xff) / 255, ((colour >> 8) & 0xff) / 255, (colour & 0xff) / 255]);
    const uniforms = new UniformGroup({ uDiscColour: { value: rgb, type: 'vec3<f32>' } });
    super({ geometry, shader: new Shader({ glProgram: discProgram(), resources: { disc: uniforms } }) });
    this.discs = discs;
    this.visible = count > 0;
    this.onRender = () => {
      if (!this.moved) return;
      this.moved = false;
      this.geometry.getBuffer('aDisc').update();
    };
  }

  /** Places disc `index` about (x, y) at `radius` and `alpha`; a disc placed as it stands uploads nothing. */
  place(index: number, x: number, y: number, radius: number, alpha: number): void {
    const d = this.discs;
    const o = 4 * index;
    if (d[o] === x && d[o + 1] === y && d[o + 2] === radius && d[o + 3] === alpha) return;
    d[o] = x;
    d[o + 1] = y;
    d[o + 2] = radius;
    d[o + 3] = alpha;
    this.moved = true;
    this.boundsStale = true;
  }

  /** Hides disc `index`. */
  hide(index: number): void {
    this.place(index, 0, 0, 0, 0);
  }

  /** What disc `index` stands at: x, y, radius, alpha. */
  disc(index: number): Float32Array {
    return this.discs.subarray(4 * index, 4 * index + 4);
  }

  override get bounds(): Bounds {
    if (this.boundsStale) {
      this.boundsStale = false;
      const b = this.placedBounds.clear();
      const d = this.discs;
      for (let o = 0; o < 4 * this.count; o += 4)
        if (d[o + 2] > 0) b.addFrame(d[o] - d[o + 2], d[o + 1] - d[o + 2], d[o] + d[o + 2], d[o + 1] + d[o + 2]);
      if (b.isEmpty()) b.addFrame(0, 0, 0, 0);
    }
    return this.placedBounds;
  }

  protected override updateBounds(): void {
    this._bounds = this.bounds;
  }

  override destroy(options?: DestroyOptions): void {
    const geometry = this.geometry;
    const shader = this.shader;
    super.destroy(options);
    geometry.destroy();
    // The program is shared and stays.
    shader?.destroy(false);
  }
}
