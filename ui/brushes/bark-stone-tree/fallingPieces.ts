import { Container, Graphics } from 'pixi.js';
import { destroyOwned } from '../kit/destroyOwned';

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

/** Where a moving piece is drawn this frame. */
export interface Pose {
  readonly x: number;
  readonly y: number;
  readonly angle: number;
  /** 1 face-on, toward 0 edge-on: the drawing squashed across. */
  readonly flip: number;
  /** 0 on the ground, 1 high in the air: its shadow lies farther off. */
  readonly lift: number;
  readonly alpha: number;
}

/** How a kind of piece paints its body and shadow, and how its shadow falls. */
export interface PiecePainter<P> {
  body(g: Graphics, piece: P, frame: PieceFrame): void;
  shadow(g: Graphics, piece: P, frame: PieceFrame, alpha: number): void;
  /** The shadow's offset in sizes and its alpha at a lift. */
  shadowAt(lift: number): { readonly dx: number; readonly dy: number; readonly alpha: number };
  /** How much larger the piece looks at full lift. */
  readonly liftGrowth: number;
  readonly size: (piece: P) => number;
  /** A text of the fields a piece's drawing is made from. */
  readonly keyOf: (piece: P) => string;
}

/** A moving piece: its shadow and its body, each drawn once about the piece's centre and then only moved. */
class MovingPiece extends Container {
  readonly shade = new Graphics();
  readonly body = new Graphics();

  constructor() {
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
export class FallingLayers<P> {
  readonly resting = new Graphics();
  readonly moving = new Container();
  private objects = new Map<string, MovingPiece>();
  private restingKey = '';

  constructor(private readonly painter: PiecePainter<P>) {}

  /**
   * Draws a frame: `resting` pieces with their rest poses when `key` differs from the last one
   * drawn, and the moving ones at their poses, in the order given. A moving piece's `look` names
   * what its drawing depends on (its wetness): its object is made anew only when it changes.
   * True when the resting layer was drawn anew.
   */
  show(key: string, { resting, moving }: PiecesShown<P>): boolean {
    const restingChanged = key !== this.restingKey;
    if (restingChanged) {
      this.restingKey = key;
      this.resting.clear();
      for (const { piece, pose } of resting) this.paintPlaced(this.resting, piece, pose);
    }
    const used = new Map<string, MovingPiece>();
    moving.forEach(({ piece, pose, look }, i) => {
      let name = `${this.painter.keyOf(piece)} ${look}`;
      while (used.has(name)) name += '+';
      const object = this.objects.get(name) ?? this.made(piece);
      used.set(name, object);
      if (this.moving.children[i] !== object) this.moving.addChildAt(object, Math.min(i, this.moving.children.length));
      this.pose(object, piece, pose);
    });
    for (const [name, object] of this.objects) if (!used.has(name)) destroyOwned(object);
    this.objects = used;
    return restingChanged;
  }

  private made(piece: P): MovingPiece {
    const object = new MovingPiece();
    const size = this.painter.size(piece);
    this.painter.body(object.body, piece, pieceFrame(0, 0, 0, size));
    this.painter.shadow(object.shade, piece, pieceFrame(0, 0, 0, size), 1);
    return object;
  }

  private paintPlaced(g: Graphics, piece: P, pose: Pose): void {
    const size = this.painter.size(piece) * (1 + this.painter.liftGrowth * pose.lift);
    const shadow = this.painter.shadowAt(pose.lift);
    if (shadow.alpha > 0) {
      this.painter.shadow(
        g,
        piece,
        pieceFrame(pose.x + shadow.dx * size, pose.y + shadow.dy * size, pose.angle, size, pose.flip),
        shadow.alpha,
      );
    }
    this.painter.body(g, piece, pieceFrame(pose.x, pose.y, pose.angle, size, pose.flip));
  }

  private pose(object: MovingPiece, piece: P, pose: Pose): void {
    const size = this.painter.size(piece);
    const grown = 1 + this.painter.liftGrowth * pose.lift;
    const shadow = this.painter.shadowAt(pose.lift);
    object.position.set(pose.x, pose.y);
    object.alpha = pose.alpha;
    for (const g of [object.body, object.shade]) {
      g.rotation = pose.angle;
      g.scale.set(grown, grown * pose.flip);
    }
    object.shade.position.set(shadow.dx * size * grown, shadow.dy * size * grown);
    object.shade.alpha = Math.max(0, shadow.alpha);
  }
}

/** What a frame shows of a list of pieces: those lying still, and the others with their poses. */
export interface PiecesShown<P> {
  readonly resting: { readonly piece: P; readonly pose: Pose }[];
  readonly moving: { readonly piece: P; readonly pose: Pose; readonly look: string }[];
}

/** Sorts pieces into those lying still at their rest poses and those moving (a piece not yet shown is left out). */
export function piecesShown<P>(
  pieces: readonly P[],
  still: (piece: P) => boolean,
  restPose: (piece: P) => Pose,
  pose: (piece: P) => Pose | null,
  look: string,
): PiecesShown<P> {
  const shown: PiecesShown<P> = { resting: [], moving: [] };
  for (const piece of pieces) {
    if (still(piece)) {
      shown.resting.push({ piece, pose: restPose(piece) });
      continue;
    }
    const moved = pose(piece);
    if (moved) shown.moving.push({ piece, pose: moved, look });
  }
  return shown;
}

/** A piece lying flat at its place, face-on. */
export function lyingAt(piece: { readonly x: number; readonly y: number; readonly angle: number }): Pose {
  return { x: piece.x, y: piece.y, angle: piece.angle, flip: 1, lift: 0, alpha: 1 };
}
