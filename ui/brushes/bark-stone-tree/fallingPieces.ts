import { Container, Graphics } from 'pixi.js';
import { PieceObjects } from '../kit/pieceObjects';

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
  drawnFor = '';

  constructor() {
    super();
    this.addChild(this.shade, this.body);
  }
}

/**
 * The two layers of falling pieces: those at rest painted into one graphic, redrawn only when
 * the set of resting pieces or what they are drawn from changes; each moving piece one object
 * whose drawing is made once and then moved, turned, squashed and faded.
 */
export class FallingLayers<P> {
  readonly resting = new Graphics();
  readonly moving = new Container();
  private readonly objects = new PieceObjects(this.moving, () => new MovingPiece());
  private restingKey = '';

  constructor(private readonly painter: PiecePainter<P>) {}

  /**
   * Draws a frame: `resting` pieces with their rest poses when `key` differs from the last one
   * drawn, and the moving ones at their poses. `look` names what a piece's drawing depends on
   * (its wetness), so a moving piece is drawn again only when it changes.
   */
  show(
    key: string,
    resting: readonly { readonly piece: P; readonly pose: Pose }[],
    moving: readonly { readonly piece: P; readonly pose: Pose; readonly look: string }[],
  ): void {
    if (key !== this.restingKey) {
      this.restingKey = key;
      this.resting.clear();
      for (const { piece, pose } of resting) this.paintPlaced(this.resting, piece, pose);
    }
    this.objects.grow(Math.max(this.objects.count, moving.length));
    this.objects.all.forEach((object, i) => {
      const entry = moving[i];
      object.visible = entry !== undefined;
      if (entry) this.pose(object, entry.piece, entry.pose, entry.look);
    });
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

  private pose(object: MovingPiece, piece: P, pose: Pose, look: string): void {
    const size = this.painter.size(piece);
    // An object is redrawn only when another piece or another look takes it.
    const drawnFor = `${this.painter.keyOf(piece)} ${look}`;
    if (object.drawnFor !== drawnFor) {
      object.drawnFor = drawnFor;
      object.body.clear();
      object.shade.clear();
      this.painter.body(object.body, piece, pieceFrame(0, 0, 0, size));
      this.painter.shadow(object.shade, piece, pieceFrame(0, 0, 0, size), 1);
    }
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
