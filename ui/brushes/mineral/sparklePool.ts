import { Container, Graphics } from 'pixi.js';
import { destroyOwned } from '../kit/destroyOwned';
import { MovingMesh } from '../kit/movingMesh';
import { SharedShapes } from '../kit/sharedShapes';

/** The radius a disc is drawn at before it is scaled: large enough for a round outline. */
const drawnRadius = 10;

/** Points round each half circle of a line's round end. */
const capSteps = 6;
/** The unit half circle of a round end, from one side of the line round its tip to the other. */
const capCos = Float64Array.from({ length: capSteps + 1 }, (_, k) => Math.cos(-Math.PI / 2 + (Math.PI * k) / capSteps));
const capSin = Float64Array.from({ length: capSteps + 1 }, (_, k) => Math.sin(-Math.PI / 2 + (Math.PI * k) / capSteps));

/** A body quad (vertices 0 to 3), then a fan round each end: its centre and `capSteps` + 1 rim points. */
function roundLineIndices(): Uint32Array {
  const indices = [0, 1, 2, 0, 2, 3];
  for (let end = 0; end < 2; end++) {
    const centre = 4 + end * (capSteps + 2);
    for (let k = 0; k < capSteps; k++) indices.push(centre, centre + 1 + k, centre + 2 + k);
  }
  return new Uint32Array(indices);
}

/** A line with round caps in one colour, its vertices moved to where it lies each frame. */
class RoundLine extends MovingMesh {
  constructor(colour: number) {
    super(4 + 2 * (capSteps + 2), roundLineIndices(), colour);
  }

  /** Lays the line through (x, y) reaching `half` each way at angle `turn`, `width` wide. */
  layLine(x: number, y: number, half: number, turn: number, width: number): void {
    const v = this.vertices;
    const tx = Math.cos(turn);
    const ty = Math.sin(turn);
    const h = width / 2;
    const ex = tx * half;
    const ey = ty * half;
    v[0] = x - ex - ty * h;
    v[1] = y - ey + tx * h;
    v[2] = x + ex - ty * h;
    v[3] = y + ey + tx * h;
    v[4] = x + ex + ty * h;
    v[5] = y + ey - tx * h;
    v[6] = x - ex + ty * h;
    v[7] = y - ey - tx * h;
    for (let end = 0; end < 2; end++) {
      // The forward end faces along the line, the other back along it.
      const s = end === 0 ? 1 : -1;
      const cx = x + s * ex;
      const cy = y + s * ey;
      const o = 2 * (4 + end * (capSteps + 2));
      v[o] = cx;
      v[o + 1] = cy;
      for (let k = 0; k <= capSteps; k++) {
        const along = s * capCos[k] * h;
        const across = s * capSin[k] * h;
        v[o + 2 + 2 * k] = cx + tx * along - ty * across;
        v[o + 3 + 2 * k] = cy + ty * along + tx * across;
      }
    }
    this.moved();
  }
}

/** Arms of a sparkle cross: across, down, and the two diagonals. */
const crossTurns = [0, Math.PI / 2, Math.PI / 4, -Math.PI / 4];
const crossCos = crossTurns.map(Math.cos);
const crossSin = crossTurns.map(Math.sin);

/** Two triangles for each arm's quad. */
function crossIndices(arms: number): Uint32Array {
  const indices = new Uint32Array(6 * arms);
  for (let arm = 0; arm < arms; arm++) indices.set([4 * arm, 4 * arm + 1, 4 * arm + 2, 4 * arm, 4 * arm + 2, 4 * arm + 3], 6 * arm);
  return indices;
}

/**
 * A four-pointed sparkle of 1-px lines (with `diagonal`, eight-pointed) in one colour, its
 * vertices moved each frame: each arm a quad whose ends reach half a pixel past its length, as
 * a round-capped line of 1 px does.
 */
class RoundCross extends MovingMesh {
  private readonly arms: number;

  constructor(colour: number, diagonal: boolean) {
    const arms = diagonal ? 4 : 2;
    super(4 * arms, crossIndices(arms), colour);
    this.arms = arms;
  }

  /** Lays the cross about (x, y), its arms reaching `reach` each way, the diagonals `half`. */
  layCross(x: number, y: number, reach: number, half: number): void {
    const v = this.vertices;
    for (let arm = 0; arm < this.arms; arm++) {
      const tx = crossCos[arm];
      const ty = crossSin[arm];
      const length = (arm < 2 ? reach : half) + 0.5;
      const ex = tx * length;
      const ey = ty * length;
      const o = 8 * arm;
      v[o] = x - ex - ty * 0.5;
      v[o + 1] = y - ey + tx * 0.5;
      v[o + 2] = x + ex - ty * 0.5;
      v[o + 3] = y + ey + tx * 0.5;
      v[o + 4] = x + ex + ty * 0.5;
      v[o + 5] = y + ey - tx * 0.5;
      v[o + 6] = x - ex + ty * 0.5;
      v[o + 7] = y - ey - tx * 0.5;
    }
    this.moved();
  }
}

/** The holder of one colour's pieces on a layer. */
class Holder extends Container {
  constructor(readonly colour: number) {
    super();
  }
}

/** The pieces of one colour, in a holder of their own: those made, and how many this frame asked for. */
class Bucket<T extends Container> {
  readonly holder: Holder;
  readonly pieces: T[] = [];
  used = 0;

  constructor(colour: number) {
    this.holder = new Holder(colour);
  }

  /** Takes the pieces not asked for off the holder, and the holder off its layer when none were. */
  end(): void {
    const { pieces, holder } = this;
    for (let i = this.used; i < pieces.length && pieces[i].parent; i++) holder.removeChild(pieces[i]);
    if (this.used === 0 && holder.parent) holder.parent.removeChild(holder);
  }
}

/**
 * The glints of a mineral's sparkle layer, made once and reused: each frame the view asks for
 * the discs, lines and crosses it shows (`begin`, then `disc`, `line` and `cross`, then `end`),
 * and the pool places, scales and fades discs drawn once and lays the vertices of lines and
 * crosses it made on earlier frames, taking the ones not asked for off the layer, so that what
 * it holds depends only on this frame. Each colour has pieces of its own, so a disc keeps its
 * drawing; the colours lie in the order of their values, discs under lines under crosses. The
 * layer is additive, so that order does not change the picture.
 */
export class SparklePool {
  /** By colour: a disc. */
  private readonly shapes = {
    disc: new SharedShapes<number>((context, color) => context.circle(0, 0, drawnRadius).fill({ color })),
  };
  private readonly discs = new Map<number, Bucket<Graphics>>();
  private readonly lines = new Map<number, Bucket<RoundLine>>();
  private readonly crosses = new Map<number, Bucket<RoundCross>>();
  private readonly diagonalCrosses = new Map<number, Bucket<RoundCross>>();
  private readonly buckets: Bucket<Container>[] = [];
  private readonly discLayer: Container;
  private readonly lineLayer: Container;
  private readonly crossLayer: Container;
  private readonly diagonalLayer: Container;

  constructor(layer: Container) {
    this.discLayer = layer.addChild(new Container());
    this.lineLayer = layer.addChild(new Container());
    this.crossLayer = layer.addChild(new Container());
    this.diagonalLayer = layer.addChild(new Container());
  }

  begin(): void {
    for (let i = 0; i < this.buckets.length; i++) this.buckets[i].used = 0;
  }

  /** A filled disc at (x, y) of `radius` (an ellipse with `radiusY`). */
  disc(x: number, y: number, radius: number, colour: number, alpha: number, radiusY = radius): void {
    const bucket = this.bucketOf(this.discs, this.discLayer, colour);
    if (bucket.used === bucket.pieces.length) bucket.pieces.push(new Graphics(this.shapes.disc.of(colour)));
    const disc = this.take(bucket);
    disc.position.set(x, y);
    disc.scale.set(radius / drawnRadius, radiusY / drawnRadius);
    disc.alpha = alpha;
  }

  /** A four-pointed sparkle of 1-px round-capped lines, `reach` each way; with `diagonal`, a diagonal cross at 0.35 of the reach. */
  cross(x: number, y: number, reach: number, colour: number, alpha: number, diagonal = false): void {
    const bucket = this.bucketOf(diagonal ? this.diagonalCrosses : this.crosses, diagonal ? this.diagonalLayer : this.crossLayer, colour);
    if (bucket.used === bucket.pieces.length) bucket.pieces.push(new RoundCross(colour, diagonal));
    const cross = this.take(bucket);
    cross.alpha = alpha;
    cross.layCross(x, y, reach, diagonal ? Math.SQRT2 * 0.35 * reach : 0);
  }

  /** A round-capped line from (x1, y1) to (x2, y2), `width` wide. */
  line(x1: number, y1: number, x2: number, y2: number, width: number, colour: number, alpha: number): void {
    this.place((x1 + x2) / 2, (y1 + y2) / 2, Math.hypot(x2 - x1, y2 - y1) / 2, Math.atan2(y2 - y1, x2 - x1), width, colour, alpha);
  }

  /** Takes the pieces not asked for since `begin` off the layer. */
  end(): void {
    for (let i = 0; i < this.buckets.length; i++) this.buckets[i].end();
  }

  /** Frees the pieces, also those off the layer, and the shared drawings. */
  destroy(): void {
    for (const bucket of this.buckets) {
      for (const piece of bucket.pieces) destroyOwned(piece);
      destroyOwned(bucket.holder);
    }
    for (const shapes of Object.values(this.shapes)) shapes.destroy();
  }

  /** A line through (x, y) reaching `half` each way at angle `turn`, `width` wide. */
  private place(x: number, y: number, half: number, turn: number, width: number, colour: number, alpha: number): void {
    const bucket = this.bucketOf(this.lines, this.lineLayer, colour);
    if (bucket.used === bucket.pieces.length) bucket.pieces.push(new RoundLine(colour));
    const line = this.take(bucket);
    line.alpha = alpha;
    line.layLine(x, y, half, turn, width);
  }

  /** The colour's bucket, made on first asking, its holder on the layer among the others by colour. */
  private bucketOf<T extends Container>(buckets: Map<number, Bucket<T>>, layer: Container, colour: number): Bucket<T> {
    let bucket = buckets.get(colour);
    if (!bucket) {
      bucket = new Bucket<T>(colour);
      buckets.set(colour, bucket);
      this.buckets.push(bucket);
    }
    if (!bucket.holder.parent) {
      let at = 0;
      while (at < layer.children.length && (layer.children[at] as Holder).colour < colour) at++;
      layer.addChildAt(bucket.holder, at);
    }
    return bucket;
  }

  /** The bucket's next piece, on its holder. */
  private take<T extends Container>(bucket: Bucket<T>): T {
    const piece = bucket.pieces[bucket.used++];
    if (!piece.parent) bucket.holder.addChild(piece);
    return piece;
  }
}
