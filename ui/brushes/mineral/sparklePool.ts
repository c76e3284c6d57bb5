import { Container, Graphics } from 'pixi.js';
import { destroyOwned } from '../kit/destroyOwned';
import { SharedShapes } from '../kit/sharedShapes';

/** The radius a disc is drawn at before it is scaled: large enough for a round outline. */
const drawnRadius = 10;

/** A line with round caps, drawn once at 1 px: its body stretches along its length and across its width, its caps scale with the width and move to its ends. */
class RoundLine extends Container {
  readonly body: Graphics;
  readonly ends: readonly [Graphics, Graphics];

  constructor() {
    super();
    this.body = this.addChild(new Graphics());
    this.ends = [this.addChild(new Graphics()), this.addChild(new Graphics())];
    this.ends[1].rotation = Math.PI;
  }
}

/**
 * The glints of a mineral's sparkle layer, drawn once and reused: each frame the view asks for
 * the discs and crosses it shows (`begin`, then `disc` and `cross`, then `end`), and the pool
 * places, stretches and fades pieces it made on earlier frames, taking the ones not asked for
 * off the layer, so that what it holds depends only on this frame. Discs lie under lines; the
 * layer is additive, so that order does not change the picture.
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
  private readonly discs: Graphics[] = [];
  private readonly lines: RoundLine[] = [];
  private discsUsed = 0;
  private linesUsed = 0;
  private readonly discLayer: Container;
  private readonly lineLayer: Container;

  constructor(layer: Container) {
    this.discLayer = layer.addChild(new Container());
    this.lineLayer = layer.addChild(new Container());
  }

  begin(): void {
    this.discsUsed = 0;
    this.linesUsed = 0;
  }

  /** A filled disc at (x, y) of `radius` (an ellipse with `radiusY`). */
  disc(x: number, y: number, radius: number, colour: number, alpha: number, radiusY = radius): void {
    if (this.discsUsed === this.discs.length) this.discs.push(new Graphics());
    const disc = this.discs[this.discsUsed++];
    if (!disc.parent) this.discLayer.addChild(disc);
    this.paint(disc, 'disc', colour);
    disc.position.set(x, y);
    disc.scale.set(radius / drawnRadius, radiusY / drawnRadius);
    disc.alpha = alpha;
  }

  /** A four-pointed sparkle of 1-px round-capped lines, `reach` each way; with `diagonal`, a diagonal cross at 0.35 of the reach. */
  cross(x: number, y: number, reach: number, colour: number, alpha: number, diagonal = false): void {
    this.place(x, y, reach, 0, 1, colour, alpha);
    this.place(x, y, reach, Math.PI / 2, 1, colour, alpha);
    if (!diagonal) return;
    const half = Math.SQRT2 * 0.35 * reach;
    this.place(x, y, half, Math.PI / 4, 1, colour, alpha);
    this.place(x, y, half, -Math.PI / 4, 1, colour, alpha);
  }

  /** A round-capped line from (x1, y1) to (x2, y2), `width` wide. */
  line(x1: number, y1: number, x2: number, y2: number, width: number, colour: number, alpha: number): void {
    this.place((x1 + x2) / 2, (y1 + y2) / 2, Math.hypot(x2 - x1, y2 - y1) / 2, Math.atan2(y2 - y1, x2 - x1), width, colour, alpha);
  }

  /** Takes the pieces not asked for since `begin` off the layer. */
  end(): void {
    for (let i = this.discsUsed; i < this.discs.length && this.discs[i].parent; i++) this.discLayer.removeChild(this.discs[i]);
    for (let i = this.linesUsed; i < this.lines.length && this.lines[i].parent; i++) this.lineLayer.removeChild(this.lines[i]);
  }

  /** Frees the pieces, also those off the layer, and the shared drawings. */
  destroy(): void {
    for (const piece of [...this.discs, ...this.lines]) destroyOwned(piece);
    for (const shapes of Object.values(this.shapes)) shapes.destroy();
  }

  /** A line through (x, y) reaching `half` each way at angle `turn`, `width` wide. */
  private place(x: number, y: number, half: number, turn: number, width: number, colour: number, alpha: number): void {
    if (this.linesUsed === this.lines.length) this.lines.push(new RoundLine());
    const line = this.lines[this.linesUsed++];
    if (!line.parent) this.lineLayer.addChild(line);
    this.paint(line.body, 'body', colour);
    this.paint(line.ends[0], 'end', colour);
    this.paint(line.ends[1], 'end', colour);
    line.position.set(x, y);
    line.rotation = turn;
    line.alpha = alpha;
    line.body.scale.set(half, width);
    line.ends[0].position.x = half;
    line.ends[1].position.x = -half;
    line.ends[0].scale.set(width);
    line.ends[1].scale.set(width);
  }

  private paint(piece: Graphics, kind: keyof SparklePool['shapes'], colour: number): void {
    const context = this.shapes[kind].of(colour);
    if (piece.context !== context) piece.context = context;
  }
}
