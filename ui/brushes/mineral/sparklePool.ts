import { Container, Graphics } from 'pixi.js';
import { destroyOwned } from '../kit/destroyOwned';
import { SharedShapes } from '../kit/sharedShapes';

/** The radius a disc is drawn at before it is scaled: large enough for a round outline. */
const drawnRadius = 10;

/** A line with round caps, drawn once at 1 px: its body stretches along its length and across its width, its caps scale with the width and move to its ends. */
class RoundLine extends Container {
  readonly body: Graphics;
  readonly ends: readonly [Graphics, Graphics];

  constructor(shapes: SparklePool['shapes'], colour: number) {
    super();
    this.body = this.addChild(new Graphics(shapes.body.of(colour)));
    this.ends = [this.addChild(new Graphics(shapes.end.of(colour))), this.addChild(new Graphics(shapes.end.of(colour)))];
    this.ends[1].rotation = Math.PI;
  }
}

/** Arms of a sparkle cross: across, down, and the two diagonals. */
const crossTurns = [0, Math.PI / 2, Math.PI / 4, -Math.PI / 4];
const crossCos = crossTurns.map(Math.cos);
const crossSin = crossTurns.map(Math.sin);

/**
 * A four-pointed sparkle of 1-px round-capped lines (with `diagonal`, eight-pointed), drawn once:
 * each arm's body stretches along its length, its caps move to its ends.
 */
class RoundCross extends Container {
  private readonly bodies: Graphics[] = [];
  private readonly ends: Graphics[] = [];

  constructor(shapes: SparklePool['shapes'], colour: number, diagonal: boolean) {
    super();
    for (let arm = 0; arm < (diagonal ? 4 : 2); arm++) {
      const turn = crossTurns[arm];
      const body = this.addChild(new Graphics(shapes.body.of(colour)));
      body.rotation = turn;
      this.bodies.push(body);
      for (let side = 0; side < 2; side++) {
        const end = this.addChild(new Graphics(shapes.end.of(colour)));
        end.rotation = turn + side * Math.PI;
        this.ends.push(end);
      }
    }
  }

  /** Stretches the arms to `reach` each way, the diagonals to `half`. */
  stretch(reach: number, half: number): void {
    for (let arm = 0; arm < this.bodies.length; arm++) {
      const length = arm < 2 ? reach : half;
      this.bodies[arm].scale.x = length;
      const x = length * crossCos[arm];
      const y = length * crossSin[arm];
      this.ends[2 * arm].position.set(x, y);
      this.ends[2 * arm + 1].position.set(-x, -y);
    }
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
 * The glints of a mineral's sparkle layer, drawn once and reused: each frame the view asks for
 * the discs and crosses it shows (`begin`, then `disc` and `cross`, then `end`), and the pool
 * places, stretches and fades pieces it made on earlier frames, taking the ones not asked for
 * off the layer, so that what it holds depends only on this frame. Each colour has pieces of its
 * own, so a piece keeps its drawing; the colours lie in the order of their values, discs under
 * lines under crosses. The layer is additive, so that order does not change the picture.
 */
export class SparklePool {
  /** By colour: a disc, a line's body from -1 to 1 along x, and its round end (a half disc facing +x). */
  private readonly shapes = {
    disc: new SharedShapes<number>((context, color) => context.circle(0, 0, drawnRadius).fill({ color })),
    body: new SharedShapes<number>((context, color) => context.rect(-1, -0.5, 2, 1).fill({ color })),
    end: new SharedShapes<number>((context, color) =>
      context
        .arc(0, 0, 0.5, -Math.PI / 2, Math.PI / 2)
        .closePath()
        .fill({ color }),
    ),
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
    if (bucket.used === bucket.pieces.length) bucket.pieces.push(new RoundCross(this.shapes, colour, diagonal));
    const cross = this.take(bucket);
    cross.position.set(x, y);
    cross.alpha = alpha;
    cross.stretch(reach, diagonal ? Math.SQRT2 * 0.35 * reach : 0);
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
    if (bucket.used === bucket.pieces.length) bucket.pieces.push(new RoundLine(this.shapes, colour));
    const line = this.take(bucket);
    line.position.set(x, y);
    line.rotation = turn;
    line.alpha = alpha;
    line.body.scale.set(half, width);
    line.ends[0].position.x = half;
    line.ends[1].position.x = -half;
    line.ends[0].scale.set(width);
    line.ends[1].scale.set(width);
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
