import { Container, Graphics } from 'pixi.js';
import { destroyOwned } from '../kit/destroyOwned';
import { ValuesGate } from '../kit/redrawGates';

/** Maps a piece's own coordinates (along, across, in sizes) to where they are drawn. */
export interface PieceFrame {
  readonly place: (u: number, v: number) => [number, number];
  /** Pixels per unit of the piece's own coordinates (for radii and line widths). */
  readonly scale: number;
}

/** The frame of a piece at (x, y), turned by `angle`, `size` px long and squashed across by `flip`. */
export function pieceFrame(x: number, y: number, angle: number, size: number, flip = 1): PieceFrame {
  const cos = Math.cos(angle);
  const sin = Math.sin(angle);
  return {
    place: (u, v) => [x + size * (u * cos - v * flip * sin), y + size * (u * sin + v * flip * cos)],
    scale: size,
  };
}

/** The outline of points given in a piece's own coordinates, as drawn in a frame. */
export function placedOutline(frame: PieceFrame, points: readonly (readonly [number, number])[]): number[] {
  return points.flatMap(([u, v]) => frame.place(u, v));
}

/** Where a moving piece is drawn this frame: refilled in place each frame. */
export interface Pose {
  x: number;
  y: number;
  angle: number;
  /** 1 face-on, toward 0 edge-on: the drawing squashed across. */
  flip: number;
  /** 0 on the ground, 1 high in the air: its shadow lies farther off. */
  lift: number;
  alpha: number;
}

/** Where a piece's shadow falls, in sizes, and its alpha: refilled in place. */
export interface ShadowAt {
  dx: number;
  dy: number;
  alpha: number;
}

/** How a kind of piece paints its body and shadow, and how its shadow falls. */
export interface PiecePainter<P> {
  body(g: Graphics, piece: P, frame: PieceFrame): void;
  shadow(g: Graphics, piece: P, frame: PieceFrame, alpha: number): void;
  /** Fills `out` with the shadow's offset in sizes and its alpha at a lift. */
  shadowAt(lift: number, out: ShadowAt): void;
  /** How much larger the piece looks at full lift. */
  readonly liftGrowth: number;
  readonly size: (piece: P) => number;
  /** A text of the fields a piece's drawing is made from. */
  readonly keyOf: (piece: P) => string;
}

/** Where pieces are each frame: lying still at their place, or moving. */
export interface FallingRule<P> {
  /** True when the piece lies still at its place this frame. */
  still(piece: P): boolean;
  /** Fills `pose` with where a moving piece is this frame; false while it is not shown yet. Asked right after `still` of the same piece. */
  pose(piece: P, pose: Pose): boolean;
}

/** What a piece lies at when still: its place and angle, face-on. */
export interface LyingPiece {
  readonly x: number;
  readonly y: number;
  readonly angle: number;
}

/** A moving piece: its shadow and its body, each drawn once about the piece's centre and then only moved. */
class MovingPiece extends Container {
  readonly shade = new Graphics();
  readonly body = new Graphics();

  constructor(readonly key: string) {
    super();
    this.addChild(this.shade, this.body);
  }
}

/**
 * The two layers of falling pieces: those at rest painted into one graphic, redrawn only when
 * the set of resting pieces or what they are drawn from changes; each moving piece one object,
 * made when it starts to move and dropped when it comes to rest, whose drawing is made once and
 * then moved, turned, squashed and faded.
 */
export class FallingLayers<P extends LyingPiece> {
  readonly resting = new Graphics();
  readonly moving = new Container();
  /** The pieces lying still, by index, as the resting layer was last drawn. */
  readonly restingOrder: number[] = [];
  private pieces: readonly P[] = [];
  private look = '';
  /** Each piece's moving object, by index; null until it first moves. */
  private objects: (MovingPiece | null)[] = [];
  /** Whether each piece lies still this frame. */
  private still: boolean[] = [];
  private readonly restingGate = new ValuesGate();
  private readonly posed: Pose = { x: 0, y: 0, angle: 0, flip: 1, lift: 0, alpha: 1 };
  private readonly shadowAt: ShadowAt = { dx: 0, dy: 0, alpha: 0 };

  constructor(
    private readonly painter: PiecePainter<P>,
    private readonly rule: FallingRule<P>,
  ) {}

  /**
   * Takes the pieces anew, with the look their drawings depend on (their wetness): moving objects
   * whose piece and look are unchanged are kept, the others dropped. Called after a rebuild or a
   * change of look, not every frame.
   */
  setPieces(pieces: readonly P[], look: string): void {
    const kept = new Map<string, MovingPiece[]>();
    for (const object of this.objects) {
      if (!object) continue;
      const same = kept.get(object.key);
      if (same) same.push(object);
      else kept.set(object.key, [object]);
    }
    this.pieces = pieces;
    this.look = look;
    this.objects = pieces.map((piece) => kept.get(this.keyOf(piece))?.shift() ?? null);
    for (const same of kept.values()) for (const object of same) destroyOwned(object);
    this.moving.removeChildren();
    for (const object of this.objects) if (object) this.moving.addChild(object);
    this.still = pieces.map(() => false);
  }

  /**
   * Draws a frame: the pieces lying still with their rest poses when their count or the numbers
   * `a`, `b` differ from those last drawn, and the moving ones at their poses, in piece order.
   * True when the resting layer was drawn anew.
   */
  show(a: number, b: number): boolean {
    const { pieces, still, rule } = this;
    const pose = this.posed;
    let resting = 0;
    for (let i = 0; i < pieces.length; i++) {
      still[i] = rule.still(pieces[i]);
      if (still[i]) resting++;
      const object = this.objects[i];
      if (still[i] || !rule.pose(pieces[i], pose)) {
        if (object) this.drop(i);
        continue;
      }
      this.pose(object ?? this.made(i), pieces[i], pose);
    }
    const restingChanged = this.restingGate.changed(resting, a, b);
    if (restingChanged) {
      this.resting.clear();
      this.restingOrder.length = 0;
      for (let i = 0; i < pieces.length; i++) {
        if (!still[i]) continue;
        this.restingOrder.push(i);
        this.paintPlaced(pieces[i]);
      }
    }
    return restingChanged;
  }

  private keyOf(piece: P): string {
    return `${this.painter.keyOf(piece)} ${this.look}`;
  }

  /** The moving object of piece i, painted and put in its place among those made. */
  private made(i: number): MovingPiece {
    const piece = this.pieces[i];
    const object = new MovingPiece(this.keyOf(piece));
    const size = this.painter.size(piece);
    this.painter.body(object.body, piece, pieceFrame(0, 0, 0, size));
    this.painter.shadow(object.shade, piece, pieceFrame(0, 0, 0, size), 1);
    let at = 0;
    for (let j = 0; j < i; j++) if (this.objects[j]) at++;
    this.objects[i] = this.moving.addChildAt(object, at);
    return object;
  }

  /** Drops the moving object of a piece come to rest (or not shown). */
  private drop(i: number): void {
    destroyOwned(this.objects[i]!);
    this.objects[i] = null;
  }

  /** Paints a piece lying flat at its place, face-on, into the resting layer. */
  private paintPlaced(piece: P): void {
    const size = this.painter.size(piece);
    const shadow = this.shadowAt;
    this.painter.shadowAt(0, shadow);
    if (shadow.alpha > 0) {
      this.painter.shadow(
        this.resting,
        piece,
        pieceFrame(piece.x + shadow.dx * size, piece.y + shadow.dy * size, piece.angle, size),
        shadow.alpha,
      );
    }
    this.painter.body(this.resting, piece, pieceFrame(piece.x, piece.y, piece.angle, size));
  }

  private pose(object: MovingPiece, piece: P, pose: Pose): void {
    const size = this.painter.size(piece);
    const grown = 1 + this.painter.liftGrowth * pose.lift;
    const shadow = this.shadowAt;
    this.painter.shadowAt(pose.lift, shadow);
    object.position.set(pose.x, pose.y);
    object.alpha = pose.alpha;
    const { body, shade } = object;
    body.rotation = shade.rotation = pose.angle;
    body.scale.set(grown, grown * pose.flip);
    shade.scale.set(grown, grown * pose.flip);
    shade.position.set(shadow.dx * size * grown, shadow.dy * size * grown);
    shade.alpha = Math.max(0, shadow.alpha);
  }
}
