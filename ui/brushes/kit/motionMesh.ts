import { Geometry, Mesh, type DestroyOptions, type Shader } from 'pixi.js';
import type { RebuildsCurves } from '../../surface/curveDetail';
import { unitEllipse } from './ringMesh';
import {
  gustedWind,
  laidLean,
  laidMove,
  laidPower,
  leanVertex,
  motionShows,
  motionStrength,
  motions,
  stillStrength,
  type MotionClock,
  type MotionLook,
} from './motionProgram';

/**
 * One piece's shape: per vertex an offset that stays (`fixed`, scaled by the piece's placement)
 * and one that the motion's size scales (`scaled`), as x, y pairs; and its triangles.
 */
export interface MotionShape {
  readonly fixed: readonly number[];
  readonly scaled: readonly number[];
  readonly indices: readonly number[];
}

/**
 * Per vertex: position (alone, so that moved vertices upload it alone); the scaled offset and the
 * colour (24 bits) and alpha; wave; look; size (base, growth, still strength, weight of the push);
 * the push's two axes; a sway's second sine (or a weave's widening); a bob; hue and the phase's
 * fade; turn; the wind's root and field, the lean's turns and lift, its weighted pushes, its
 * limit, softness and carry.
 */
const layout = [
  ['aPosition', 2],
  ['aScaledColour', 4],
  ['aWave', 4],
  ['aLook', 4],
  ['aSize', 4],
  ['aMove', 4],
  ['aSwing', 4],
  ['aBob', 4],
  ['aHue', 4],
  ['aTurn', 3],
  ['aWind', 4],
  ['aLean', 4],
  ['aBlow', 4],
  ['aYield', 4],
] as const;
type Attribute = (typeof layout)[number][0];
/** The laid numbers of a motion mesh, by attribute. */
export type LaidAttributes = Record<Attribute, Float32Array>;
const noBob = [0, 0, 0, 0] as const;
const formats = { 1: 'float32', 2: 'float32x2', 3: 'float32x3', 4: 'float32x4' } as const;

/**
 * A digest of an array's bits (two 32-bit hashes as one number of 53 bits): arrays that differ
 * share one about once in 2^53 layouts.
 */
export function digestOf(values: Float32Array | Uint32Array): number {
  const words = new Uint32Array(values.buffer, values.byteOffset, values.length);
  let a = 0x811c9dc5;
  let b = values.length;
  for (let i = 0; i < words.length; i++) {
    const w = words[i];
    a = Math.imul(a ^ w, 0x01000193);
    b = Math.imul(b ^ (w >>> 16) ^ (w << 5), 0x5bd1e995) + i;
  }
  return (a >>> 0) * 0x200000 + ((b >>> 0) & 0x1fffff);
}

/** Lays `row` (`size` numbers) for vertices `first`..`first + n` of `values`: once, then copied over in doubling runs. */
function fillRows(values: Float32Array, size: number, first: number, n: number, row: ArrayLike<number>): void {
  const at = size * first;
  for (let k = 0; k < size; k++) values[at + k] = row[k];
  for (let done = 1; done < n; done *= 2) values.copyWithin(at + size * done, at, at + size * Math.min(done, n - done));
}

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

/**
 * A line at `turn` reaching the motion's size each way, `width` wide, with round ends of `steps`
 * chords: a quad, then a fan round each end.
 */
export function roundLineShape(turn: number, width: number, steps = 6): MotionShape {
  const tx = Math.cos(turn);
  const ty = Math.sin(turn);
  const h = width / 2;
  const fixed = [-ty * h, tx * h, -ty * h, tx * h, ty * h, -tx * h, ty * h, -tx * h];
  const scaled = [-tx, -ty, tx, ty, tx, ty, -tx, -ty];
  const indices = [0, 1, 2, 0, 2, 3];
  for (const end of [1, -1]) {
    const centre = fixed.length / 2;
    fixed.push(0, 0);
    scaled.push(end * tx, end * ty);
    for (let k = 0; k <= steps; k++) {
      const a = -Math.PI / 2 + (Math.PI * k) / steps;
      const along = end * Math.cos(a) * h;
      const across = end * Math.sin(a) * h;
      fixed.push(tx * along - ty * across, ty * along + tx * across);
      scaled.push(end * tx, end * ty);
      if (k < steps) indices.push(centre, centre + 1 + k, centre + 2 + k);
    }
  }
  return { fixed, scaled, indices };
}

/**
 * A unit disc as a fan of `segments`: its placement's scale gives its radii, or with `sized` the
 * motion's size gives its radius.
 */
export function discShape(segments = 24, sized = false): MotionShape {
  const unit = [0, 0];
  const indices: number[] = [];
  for (let k = 0; k < segments; k++) {
    const a = (2 * Math.PI * k) / segments;
    unit.push(Math.cos(a), Math.sin(a));
    indices.push(0, 1 + k, 1 + ((k + 1) % segments));
  }
  const none = unit.map(() => 0);
  return sized ? { fixed: none, scaled: unit, indices } : { fixed: unit, scaled: none, indices };
}

/**
 * A closed line round an ellipse of radius 1 squashed by `squash` across y, of `points` points:
 * the motion's size gives its radius and the placement's scale half its width, as a ring mesh lays it.
 */
export function ringShape(points: number, squash: number): MotionShape {
  const { unit, across } = unitEllipse(points, squash);
  const fixed: number[] = [];
  const scaled: number[] = [];
  const indices: number[] = [];
  for (let j = 0; j < points; j++) {
    fixed.push(across[2 * j], across[2 * j + 1], -across[2 * j], -across[2 * j + 1]);
    scaled.push(unit[2 * j], unit[2 * j + 1], unit[2 * j], unit[2 * j + 1]);
    const k = 2 * j;
    const l = 2 * ((j + 1) % points);
    indices.push(k, k + 1, l, k + 1, l + 1, l);
  }
  return { fixed, scaled, indices };
}

/**
 * Pieces whose ambient motion the kit's program runs: laid out once (`begin`, `add` for each
 * piece of the mesh's shape or `addTriangles` for one of its own, `end`) when the model or its
 * growth changes, and moved after by the view's `MotionClock` alone, so a settled frame uploads
 * nothing. Pieces not laid draw nothing; the mesh's bounds are those of the pieces laid, at their
 * largest size and unpushed.
 */
export class MotionMesh extends Mesh<Geometry, Shader> implements RebuildsCurves {
  private vertexCapacity = 0;
  private indexCapacity = 0;
  private data = {} as Record<Attribute, Float32Array>;
  private indices = new Uint32Array(0);
  private verts = 0;
  private indexed = 0;
  /** The looks of the pieces laid, in order. */
  private readonly looks: MotionLook[] = [];

  constructor(
    private readonly shape: MotionShape | null,
    private readonly clock: MotionClock,
  ) {
    super({ geometry: new Geometry({ attributes: {} }), shader: clock.shader });
    this.visible = false;
  }

  private positionsMoved = false;
  /** The vertex up to which colours were laid anew since the last render (0: none). */
  private recolouredTo = 0;
  /** The index up to which triangles were laid anew since the last render (0: none). */
  private retriangledTo = 0;

  /**
   * The laid vertices' positions, x, y pairs in laying order: a piece that changes shape every
   * frame (a streak running down) is laid once and then moved here, and `moved` uploads the
   * positions alone before the next render.
   */
  get positions(): Float32Array {
    return this.data.aPosition;
  }

  /** Marks the positions moved since the last render for upload. */
  moved(): void {
    this.positionsMoved = true;
    // A mesh that never moves its vertices keeps no callback before each render.
    this.onRender ??= () => {
      if (!this.positionsMoved) return;
      this.positionsMoved = false;
      // Only the laid vertices moved: the rest of the buffer's room stays as it was.
      this.geometry.getBuffer('aPosition').update(8 * this.verts);
      this.uploaded.delete('aPosition');
      if (this.recolouredTo > 0) {
        // Only up to the last vertex recoloured: a view lays the pieces it fades first.
        this.geometry.getBuffer('aScaledColour').update(16 * this.recolouredTo);
        this.recolouredTo = 0;
        this.uploaded.delete('aScaledColour');
      }
      if (this.retriangledTo > 0) {
        this.geometry.indexBuffer.update(4 * this.retriangledTo);
        this.retriangledTo = 0;
        this.uploaded.delete('index');
      }
    };
  }

  /**
   * Fades vertices `first`..`first + n`, laid before, to a colour and alpha anew (a piece that
   * fades on the CPU as it changes shape): uploaded with the moved positions.
   */
  recolour(first: number, n: number, colour: number, alpha: number): void {
    this.colourAt(first, n, colour, alpha);
    this.recolouredTo = Math.max(this.recolouredTo, first + n);
    this.moved();
  }

  /**
   * Lays triangles anew from index slot `at` on, as indices of the laid vertices (a piece whose
   * outline is filled anew every frame): uploaded with the moved positions.
   */
  retriangle(at: number, triangles: ArrayLike<number>): void {
    this.indices.set(triangles, at);
    this.retriangledTo = Math.max(this.retriangledTo, at + triangles.length);
    this.moved();
  }

  /** Lays the pieces again when the curves they were built from are built for a larger scale; none by default. */
  relay: (() => void) | null = null;

  rebuildCurves(): void {
    this.relay?.();
  }

  /** Pieces laid since the last `begin`. */
  get count(): number {
    return this.looks.length;
  }

  /** Starts a layout. */
  begin(): void {
    this.verts = 0;
    this.indexed = 0;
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
   * Lays the next piece of the mesh's shape about (x, y): its fixed offsets scaled by
   * (scaleX, scaleY), in a colour faded by `alpha` and the motion's gain, moving by `look`.
   */
  add(x: number, y: number, colour: number, alpha: number, look: MotionLook, scaleX = 1, scaleY = scaleX): void {
    this.addShaped(this.shape!, x, y, colour, alpha, look, scaleX, scaleY);
  }

  /** Lays the next piece as `add` does, of a shape of its own. */
  addShaped(shape: MotionShape, x: number, y: number, colour: number, alpha: number, look: MotionLook, scaleX = 1, scaleY = scaleX): void {
    const { fixed, scaled } = shape;
    const largest = (look.sizeBase ?? 1) + (look.sizeGrowth ?? 0);
    const first = this.reserve(fixed.length / 2, shape.indices);
    const position = this.data.aPosition;
    const offsets = this.data.aScaledColour;
    for (let k = 0; k < fixed.length / 2; k++) {
      const v = first + k;
      position[2 * v] = x + fixed[2 * k] * scaleX + scaled[2 * k] * largest;
      position[2 * v + 1] = y + fixed[2 * k + 1] * scaleY + scaled[2 * k + 1] * largest;
      offsets[4 * v] = scaled[2 * k];
      offsets[4 * v + 1] = scaled[2 * k + 1];
    }
    this.lookAt(first, fixed.length / 2, colour, alpha, look);
  }

  /**
   * Lays a piece of its own triangles: `points` as x, y pairs (where they stand at the motion's
   * largest size), `triangles` indexing them; each vertex's push weighted by `weights` (1 without)
   * and its offset that the motion's size scales given by `scaled` (none without), in a colour
   * faded by `alpha`, moving by `look`. A vertex may take phases of its own (`phases`: two a
   * vertex, added to the look's phase and its swing's) and axes of its own (`axes`: four a vertex,
   * in place of the look's), so that a wave runs along the piece; and pushes in the wind of its
   * own (`pushes`: four a vertex, in place of its lean's), so that the wind bends it.
   */
  addTriangles(
    points: ArrayLike<number>,
    triangles: ArrayLike<number>,
    colour: number,
    alpha: number,
    look: MotionLook,
    weights?: ArrayLike<number>,
    scaled?: ArrayLike<number>,
    own?: { readonly phases?: ArrayLike<number>; readonly axes?: ArrayLike<number>; readonly pushes?: ArrayLike<number> },
  ): void {
    const n = points.length / 2;
    if (n === 0) return;
    const first = this.reserve(n, triangles);
    const position = this.data.aPosition;
    const offsets = this.data.aScaledColour;
    for (let k = 0; k < 2 * n; k++) {
      position[2 * first + k] = points[k];
      offsets[4 * (first + (k >> 1)) + (k & 1)] = scaled ? scaled[k] : 0;
    }
    this.lookAt(first, n, colour, alpha, look, weights);
    if (own) this.ownAt(first, n, own.phases, own.axes, own.pushes);
  }

  /** Adds vertices' own phases to the laid ones and lays their own axes and pushes (weighted). */
  private ownAt(first: number, n: number, phases?: ArrayLike<number>, axes?: ArrayLike<number>, pushes?: ArrayLike<number>): void {
    const d = this.data;
    for (let k = 0; k < n; k++) {
      const v = first + k;
      if (phases) {
        d.aWave[4 * v + 1] += phases[2 * k];
        d.aSwing[4 * v + 1] += phases[2 * k + 1];
      }
      if (axes) for (let j = 0; j < 4; j++) d.aMove[4 * v + j] = axes[4 * k + j];
      if (pushes) for (let j = 0; j < 4; j++) d.aBlow[4 * v + j] = pushes[4 * k + j] * d.aSize[4 * v + 3];
    }
  }

  /** Lays a convex polygon (x, y pairs) as a piece of its own, a fan from its first corner. */
  addPolygon(points: readonly number[], colour: number, alpha: number, look: MotionLook): void {
    const triangles: number[] = [];
    for (let k = 2; k < points.length / 2; k++) triangles.push(0, k - 1, k);
    this.addTriangles(points, triangles, colour, alpha, look);
  }

  /**
   * Moves piece `index` of the mesh's shape, laid before, to (x, y) at (scaleX, scaleY) in a
   * colour faded by `alpha`: for the few pieces a view places on the CPU each frame. What moved
   * is uploaded once before the next render.
   */
  place(index: number, x: number, y: number, colour: number, alpha: number, scaleX = 1, scaleY = scaleX): void {
    const { fixed, scaled } = this.shape!;
    const n = fixed.length / 2;
    const look = this.looks[index];
    const largest = (look.sizeBase ?? 1) + (look.sizeGrowth ?? 0);
    const position = this.data.aPosition;
    for (let k = 0; k < n; k++) {
      const v = index * n + k;
      position[2 * v] = x + fixed[2 * k] * scaleX + scaled[2 * k] * largest;
      position[2 * v + 1] = y + fixed[2 * k + 1] * scaleY + scaled[2 * k + 1] * largest;
    }
    this.colourAt(index * n, n, colour, alpha);
    if (!this.onRender) this.onRender = () => this.uploadPlaced();
    this.placed = true;
  }

  private placed = false;

  private uploadPlaced(): void {
    if (!this.placed) return;
    this.placed = false;
    // Sized: a buffer's update without a size reuses the last one, which a partial upload set.
    this.geometry.getBuffer('aPosition').update(8 * this.verts);
    this.geometry.getBuffer('aScaledColour').update(16 * this.verts);
    this.uploaded.delete('aPosition');
    this.uploaded.delete('aScaledColour');
  }

  /** Room for `n` more vertices and their triangles; the first new vertex. */
  private reserve(n: number, triangles: ArrayLike<number>): number {
    const first = this.verts;
    if (first + n > this.vertexCapacity || this.indexed + triangles.length > this.indexCapacity)
      this.grow(Math.max(64, 2 * this.vertexCapacity, first + n), Math.max(96, 2 * this.indexCapacity, this.indexed + triangles.length));
    for (let k = 0; k < triangles.length; k++) this.indices[this.indexed + k] = first + triangles[k];
    this.indexed += triangles.length;
    this.verts += n;
    return first;
  }

  /** Writes the colour and motion of vertices `first`..`first + n`. */
  private lookAt(first: number, n: number, colour: number, alpha: number, look: MotionLook, weights?: ArrayLike<number>): void {
    const d = this.data;
    this.colourAt(first, n, colour, alpha);
    const swing = look.swing ?? [0, 0, 0, 0];
    const lean = laidLean(look.lean);
    fillRows(d.aWave, 4, first, n, [look.rate ?? 0, look.phase ?? 0, look.bornAt ?? 0, motions[look.motion]]);
    fillRows(d.aLook, 4, first, n, [look.from ?? -1, look.bias ?? 0, look.gain ?? 1, laidPower(look)]);
    fillRows(d.aSize, 4, first, n, [look.sizeBase ?? 1, look.sizeGrowth ?? 0, stillStrength(look), 1]);
    fillRows(d.aMove, 4, first, n, laidMove(look));
    fillRows(d.aHue, 4, first, n, [look.hue?.turn ?? 0, look.hue?.turns ?? 0, look.hue?.pure ?? 0, look.fade ?? 0]);
    fillRows(d.aSwing, 4, first, n, [swing[0], swing[1], swing[2], look.widen ?? swing[3] ?? 0]);
    fillRows(d.aTurn, 3, first, n, [look.turn?.by ?? 0, look.turn?.rate ?? 0, look.turn?.phase ?? 0]);
    fillRows(d.aWind, 4, first, n, lean.wind);
    fillRows(d.aLean, 4, first, n, lean.lean);
    fillRows(d.aBlow, 4, first, n, lean.push);
    fillRows(d.aBob, 4, first, n, look.bob ?? noBob);
    fillRows(d.aYield, 4, first, n, lean.yields);
    // What differs a vertex: the weight of its push, and its arm from a pivot it turns about.
    if (weights || look.pivot)
      for (let v = first; v < first + n; v++) {
        const weight = weights ? weights[v - first] : 1;
        d.aSize[4 * v + 3] = weight;
        if (weights) for (let k = 0; k < 4; k++) d.aBlow[4 * v + k] = lean.push[k] * weight;
        if (look.pivot) d.aMove.set(laidMove(look, d.aPosition[2 * v], d.aPosition[2 * v + 1]), 4 * v);
      }
    this.looks.push(look);
  }

  /** Writes the colour (24 bits) and alpha of vertices `first`..`first + n`. */
  private colourAt(first: number, n: number, colour: number, alpha: number): void {
    const out = this.data.aScaledColour;
    const rgb = colour & 0xffffff;
    for (let v = first; v < first + n; v++) {
      out[4 * v + 2] = rgb;
      out[4 * v + 3] = alpha;
    }
  }

  /** Ends a layout: uploads what was laid once, and shows the mesh only when a piece was. */
  end(): void {
    const geometry = this.geometry;
    if (this.verts > 0) {
      this.foldUnlaid();
      // A layout again (a gust, a step of growth) often changes the positions alone: only what
      // differs from the last upload is uploaded again, and only the laid part (the rest is never
      // drawn).
      for (const [name, size] of layout) {
        const laid = this.data[name].subarray(0, this.verts * size);
        if (this.changed(name, laid)) geometry.getBuffer(name).update(laid.byteLength);
      }
      const indices = this.indices.subarray(0, this.indexed);
      if (this.changed('index', indices)) geometry.indexBuffer.update(indices.byteLength);
    }
    geometry.indexCount = this.indexed;
    this.visible = this.verts > 0;
  }

  /** The vertex from which the room past the laid vertices stands folded, and the point it is folded onto. */
  private readonly folded = { from: Infinity, x: 0, y: 0 };

  /**
   * Folds the vertices past the last laid onto the first, so the bounds are the laid pieces':
   * only those laid before and not now, unless the first has moved.
   */
  private foldUnlaid(): void {
    const position = this.data.aPosition;
    const [x, y] = [position[0], position[1]];
    const folded = this.folded;
    const to = folded.x === x && folded.y === y ? Math.min(folded.from, this.vertexCapacity) : this.vertexCapacity;
    for (let v = this.verts; v < to; v++) {
      position[2 * v] = x;
      position[2 * v + 1] = y;
    }
    folded.from = this.verts;
    folded.x = x;
    folded.y = y;
  }

  /** What each buffer held when it was last uploaded, as a digest. */
  private readonly uploaded = new Map<string, number>();

  /** Whether `values` differ from what the buffer `name` last uploaded; remembers them as uploaded. */
  private changed(name: string, values: Float32Array | Uint32Array): boolean {
    const digest = digestOf(values);
    if (this.uploaded.get(name) === digest) return false;
    this.uploaded.set(name, digest);
    return true;
  }

  /** Room for `vertices` vertices and `indices` indices, keeping those laid. */
  private grow(vertices: number, indices: number): void {
    const old = this.data;
    const data = {} as Record<Attribute, Float32Array>;
    const attributes: Record<string, { buffer: Float32Array; format: (typeof formats)[keyof typeof formats] }> = {};
    for (const [name, size] of layout) {
      data[name] = new Float32Array(vertices * size);
      if (old[name]) data[name].set(old[name]);
      attributes[name] = { buffer: data[name], format: formats[size] };
    }
    const index = new Uint32Array(indices);
    index.set(this.indices.subarray(0, this.indexed));
    const previous = this.geometry;
    this.geometry = new Geometry({ attributes, indexBuffer: index });
    previous.destroy();
    this.uploaded.clear();
    this.folded.from = Infinity;
    this.data = data;
    this.indices = index;
    this.vertexCapacity = vertices;
    this.indexCapacity = indices;
  }

  /** The laid attributes, for what a view's picture is compared by. */
  laid(): LaidAttributes {
    const out = {} as LaidAttributes;
    for (const [name, size] of layout) out[name] = this.data[name]?.subarray(0, this.verts * size) ?? new Float32Array(0);
    return out;
  }

  /** The laid vertices' colours premultiplied by their alphas, r, g, b, a in 0..1, as the program draws them. */
  laidColours(): Float32Array {
    const laid = this.laid().aScaledColour;
    const out = new Float32Array(laid.length);
    for (let v = 0; v < laid.length / 4; v++) {
      const [rgb, alpha] = [laid[4 * v + 2], laid[4 * v + 3]];
      out[4 * v] = (((rgb >> 16) & 0xff) / 255) * alpha;
      out[4 * v + 1] = (((rgb >> 8) & 0xff) / 255) * alpha;
      out[4 * v + 2] = ((rgb & 0xff) / 255) * alpha;
      out[4 * v + 3] = alpha;
    }
    return out;
  }

  /** The laid vertices' offsets that the motion's size scales, x, y pairs. */
  laidOffsets(): Float32Array {
    const laid = this.laid().aScaledColour;
    return Float32Array.from({ length: laid.length / 2 }, (_, k) => laid[4 * (k >> 1) + (k & 1)]);
  }

  /**
   * Where the laid vertices stand at their largest size, unpushed, leaned by the wind at the
   * clock's world time: x, y pairs.
   */
  standing(): Float32Array {
    const { aPosition, aScaledColour, aSize, aWind, aLean, aBlow, aYield } = this.laid();
    const out = Float32Array.from(aPosition);
    const { world, gusts, frozen } = this.clock;
    for (let v = 0; v < this.verts; v++) {
      const wind = aWind.subarray(4 * v, 4 * v + 4);
      if (wind[2] === 0 && wind[3] === 0) continue;
      const [x, y] = leanVertex(
        aPosition[2 * v],
        aPosition[2 * v + 1],
        aScaledColour[4 * v],
        aScaledColour[4 * v + 1],
        aSize[4 * v] + aSize[4 * v + 1],
        gustedWind(wind, world, gusts, frozen, aYield[4 * v + 1]),
        wind,
        aLean.subarray(4 * v, 4 * v + 4),
        aBlow.subarray(4 * v, 4 * v + 4),
        undefined,
        aYield[4 * v],
      );
      out[2 * v] = x;
      out[2 * v + 1] = y;
    }
    return out;
  }

  /** The looks of the pieces laid, in order. */
  laidLooks(): readonly MotionLook[] {
    return this.looks;
  }

  /** The laid triangles, as indices of the laid vertices. */
  laidTriangles(): Uint32Array {
    return this.indices.subarray(0, this.indexed);
  }

  override destroy(options?: DestroyOptions): void {
    const geometry = this.geometry;
    super.destroy(options);
    geometry.destroy();
  }
}
