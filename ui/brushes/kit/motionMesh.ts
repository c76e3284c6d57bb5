import { Geometry, Mesh, type DestroyOptions, type Shader } from 'pixi.js';
import { motionShows, motionStrength, motions, type MotionClock, type MotionLook } from './motionProgram';

/**
 * One piece's shape: per vertex an offset that stays (`fixed`, scaled by the piece's placement)
 * and one that the motion's size scales (`scaled`), as x, y pairs; and its triangles.
 */
export interface MotionShape {
  readonly fixed: readonly number[];
  readonly scaled: readonly number[];
  readonly indices: readonly number[];
}

/** Per vertex: position, scaled offset, colour, wave, look, size, still strength. */
const layout = [
  ['aPosition', 2],
  ['aScaled', 2],
  ['aColour', 4],
  ['aWave', 4],
  ['aLook', 4],
  ['aSize', 4],
  ['aStill', 1],
] as const;
type Attribute = (typeof layout)[number][0];
const formats = { 1: 'float32', 2: 'float32x2', 4: 'float32x4' } as const;

/**
 * A cross of straight arms, each a quad `width` wide along its turn, reaching the motion's size
 * each way plus `beyond` (a round end of a 1-px line reaches half a pixel past its length).
 */
export function crossShape(turns: readonly number[], width = 1, beyond = 0): MotionShape {
  const fixed: number[] = [];
  const scaled: number[] = [];
  const indices: number[] = [];
  const h = width / 2;
  turns.forEach((turn, arm) => {
    const tx = Math.cos(turn);
    const ty = Math.sin(turn);
    for (const [along, across] of [
      [-1, 1],
      [1, 1],
      [1, -1],
      [-1, -1],
    ]) {
      fixed.push(tx * along * beyond - ty * across * h, ty * along * beyond + tx * across * h);
      scaled.push(tx * along, ty * along);
    }
    const o = 4 * arm;
    indices.push(o, o + 1, o + 2, o, o + 2, o + 3);
  });
  return { fixed, scaled, indices };
}

/** A unit disc as a fan of `segments` (its placement's scale gives its radii); the motion's size leaves it. */
export function discShape(segments = 24): MotionShape {
  const fixed = [0, 0];
  const indices: number[] = [];
  for (let k = 0; k < segments; k++) {
    const a = (2 * Math.PI * k) / segments;
    fixed.push(Math.cos(a), Math.sin(a));
    indices.push(0, 1 + k, 1 + ((k + 1) % segments));
  }
  return { fixed, scaled: fixed.map(() => 0), indices };
}

/**
 * Pieces of one shape whose ambient motion the kit's program runs: laid out once (`begin`,
 * `add` for each piece shown, `end`) when the model or its growth changes, and moved after
 * by the view's `MotionClock` alone, so a settled frame uploads nothing. Pieces not laid draw
 * nothing; the mesh's bounds are those of the pieces laid, at their largest size.
 */
export class MotionMesh extends Mesh<Geometry, Shader> {
  private readonly vertsPerPiece: number;
  private readonly indicesPerPiece: number;
  private capacity = 0;
  private data = {} as Record<Attribute, Float32Array>;
  private used = 0;
  /** The looks of the pieces laid, in order. */
  private readonly looks: MotionLook[] = [];

  constructor(
    private readonly shape: MotionShape,
    private readonly clock: MotionClock,
  ) {
    super({ geometry: new Geometry({ attributes: {} }), shader: clock.shader });
    this.vertsPerPiece = shape.fixed.length / 2;
    this.indicesPerPiece = shape.indices.length;
    this.visible = false;
  }

  /** Pieces laid since the last `begin`. */
  get count(): number {
    return this.used;
  }

  /** Starts a layout. */
  begin(): void {
    this.used = 0;
    this.looks.length = 0;
  }

  /** The clock's time as the program reads it: the age, or -1 while it stands still. */
  clockTime(): number {
    return this.clock.frozen ? -1 : this.clock.age;
  }

  /** How many laid pieces the motion shows at the clock's time. */
  shown(): number {
    const { age, frozen } = this.clock;
    return this.looks.filter((look) => motionShows(look, motionStrength(look, age, frozen))).length;
  }

  /**
   * Lays the next piece about (x, y): its fixed offsets scaled by (scaleX, scaleY), in a colour
   * faded by `alpha` and the motion's gain, moving by `look`.
   */
  add(x: number, y: number, colour: number, alpha: number, look: MotionLook, scaleX = 1, scaleY = scaleX): void {
    if (this.used === this.capacity) this.grow(Math.max(8, 2 * this.capacity));
    const n = this.vertsPerPiece;
    const first = this.used * n;
    const { fixed, scaled } = this.shape;
    const d = this.data;
    const largest = (look.sizeBase ?? 1) + (look.sizeGrowth ?? 0);
    const r = ((colour >> 16) & 0xff) / 255;
    const g = ((colour >> 8) & 0xff) / 255;
    const b = (colour & 0xff) / 255;
    for (let k = 0; k < n; k++) {
      const v = first + k;
      d.aPosition[2 * v] = x + fixed[2 * k] * scaleX + scaled[2 * k] * largest;
      d.aPosition[2 * v + 1] = y + fixed[2 * k + 1] * scaleY + scaled[2 * k + 1] * largest;
      d.aScaled[2 * v] = scaled[2 * k];
      d.aScaled[2 * v + 1] = scaled[2 * k + 1];
      d.aColour.set([r * alpha, g * alpha, b * alpha, alpha], 4 * v);
      d.aWave.set([look.rate ?? 0, look.phase ?? 0, look.bornAt ?? 0, motions[look.motion]], 4 * v);
      d.aLook.set([look.from ?? -1, look.bias ?? 0, look.gain ?? 1, look.power ?? 1], 4 * v);
      d.aSize.set([look.sizeBase ?? 1, look.sizeGrowth ?? 0, largest, look.slide ?? 0], 4 * v);
      d.aStill[v] = look.still ?? 0;
    }
    this.looks.push(look);
    this.used += 1;
  }

  /** Ends a layout: uploads what was laid once, and shows the mesh only when a piece was. */
  end(): void {
    const geometry = this.geometry;
    if (this.used > 0) {
      // Pieces past the last laid fold onto its first vertex, so the bounds are the laid pieces'.
      const n = this.vertsPerPiece;
      const from = this.used * n;
      const position = this.data.aPosition;
      for (let v = from; v < this.capacity * n; v++) {
        position[2 * v] = position[0];
        position[2 * v + 1] = position[1];
      }
      for (const [name] of layout) geometry.getBuffer(name).update();
    }
    geometry.indexCount = this.used * this.indicesPerPiece;
    this.visible = this.used > 0;
  }

  /** Room for `pieces` pieces, keeping those laid. */
  private grow(pieces: number): void {
    const n = this.vertsPerPiece;
    const old = this.data;
    const data = {} as Record<Attribute, Float32Array>;
    const attributes: Record<string, { buffer: Float32Array; format: (typeof formats)[keyof typeof formats] }> = {};
    for (const [name, size] of layout) {
      data[name] = new Float32Array(pieces * n * size);
      if (old[name]) data[name].set(old[name]);
      attributes[name] = { buffer: data[name], format: formats[size] };
    }
    const indices = new Uint32Array(pieces * this.indicesPerPiece);
    for (let p = 0; p < pieces; p++)
      for (let k = 0; k < this.indicesPerPiece; k++) indices[p * this.indicesPerPiece + k] = p * n + this.shape.indices[k];
    const previous = this.geometry;
    this.geometry = new Geometry({ attributes, indexBuffer: indices });
    previous.destroy();
    this.data = data;
    this.capacity = pieces;
  }

  /** The laid attributes, for what a view's picture is compared by. */
  laid(): Record<Attribute, Float32Array> {
    const n = this.vertsPerPiece * this.used;
    const out = {} as Record<Attribute, Float32Array>;
    for (const [name, size] of layout) out[name] = this.data[name]?.subarray(0, n * size) ?? new Float32Array(0);
    return out;
  }

  override destroy(options?: DestroyOptions): void {
    const geometry = this.geometry;
    super.destroy(options);
    geometry.destroy();
  }
}
