import { Container, Graphics } from 'pixi.js';
import { vectorLength } from '../kit/geometry';

/**
 * Pieces of a creature drawn once in its own units (one body unit = 1) and then only placed,
 * turned and shown: the creature's container carries its drawn size, facing and tilt.
 */

/** A bone of fixed length and width along +x from its joint, round at both ends. */
export function bone(length: number, width: number, colour: number, alpha = 1): Graphics {
  return new Graphics().roundRect(-width / 2, -width / 2, length + width, width, width / 2).fill({ color: colour, alpha });
}

/** A filled ellipse about the origin. */
export function oval(rx: number, ry: number, colour: number, alpha = 1): Graphics {
  return new Graphics().ellipse(0, 0, rx, ry).fill({ color: colour, alpha });
}

/** Places a piece drawn along +x from its joint so that it runs from (ax, ay) toward (bx, by). */
export function aim(piece: Container, ax: number, ay: number, bx: number, by: number): void {
  piece.position.set(ax, ay);
  piece.rotation = Math.atan2(by - ay, bx - ax);
}

/** Places a unit bar (0..1 along x) from (ax, ay) to (bx, by). */
export function span(piece: Container, ax: number, ay: number, bx: number, by: number): void {
  aim(piece, ax, ay, bx, by);
  piece.scale.x = vectorLength(bx - ax, by - ay);
}

/** A unit bar along x from 0 to 1, `width` across. */
export function unitBar(width: number, colour: number, alpha = 1): Graphics {
  return new Graphics().rect(0, -width / 2, 1, width).fill({ color: colour, alpha });
}

/**
 * The knee of a two-bone leg from the hip to the foot: thigh a and shin b, found by the law of
 * cosines with the reach capped just under a + b; `bend` +1 bends it forward (+x), -1 backward.
 */
export function twoBoneLeg(hx: number, hy: number, fx: number, fy: number, a: number, b: number, bend: 1 | -1): { x: number; y: number } {
  return kneeInto({ x: 0, y: 0 }, hx, hy, fx, fy, a, b, bend);
}

/** `twoBoneLeg` written into `out` (a leg posed every frame reuses one point). */
function kneeInto<P extends { x: number; y: number }>(
  out: P,
  hx: number,
  hy: number,
  fx: number,
  fy: number,
  a: number,
  b: number,
  bend: 1 | -1,
): P {
  const reach = Math.min(vectorLength(fx - hx, fy - hy), 0.999 * (a + b));
  const toward = Math.atan2(fy - hy, fx - hx);
  const cos = reach > 0 ? (a * a + reach * reach - b * b) / (2 * a * reach) : 1;
  const opening = Math.acos(Math.max(-1, Math.min(1, cos)));
  // From a leg that hangs down, turning toward +x lowers the angle (y points down).
  const angle = toward - bend * opening;
  out.x = hx + a * Math.cos(angle);
  out.y = hy + a * Math.sin(angle);
  return out;
}

/** The look of a two-bone leg: bone lengths and widths, colours, and the paw's half-axes. */
export interface LegLook {
  readonly thigh: number;
  readonly shin: number;
  readonly width: number;
  readonly shinWidth: number;
  readonly colour: number;
  readonly shinColour: number;
  readonly paw: readonly [number, number];
  readonly pawColour: number;
  readonly alpha?: number;
}

/** A leg of three pieces drawn once, posed each frame from its hip and foot. */
export class Leg extends Container {
  private readonly upper: Graphics;
  private readonly lower: Graphics;
  private readonly paw: Graphics;
  private readonly knee = { x: 0, y: 0 };

  constructor(
    private readonly look: LegLook,
    private readonly bend: 1 | -1,
  ) {
    super();
    this.upper = this.addChild(bone(look.thigh, look.width, look.colour));
    this.lower = this.addChild(bone(look.shin, look.shinWidth, look.shinColour));
    this.paw = this.addChild(oval(look.paw[0], look.paw[1], look.pawColour));
    this.alpha = look.alpha ?? 1;
  }

  pose(hx: number, hy: number, fx: number, fy: number): void {
    const knee = kneeInto(this.knee, hx, hy, fx, fy, this.look.thigh, this.look.shin, this.bend);
    aim(this.upper, hx, hy, knee.x, knee.y);
    const reach = vectorLength(fx - knee.x, fy - knee.y);
    aim(this.lower, knee.x, knee.y, fx, fy);
    // A foot out of reach is drawn where the shin ends.
    const end = reach > 0 ? Math.min(1, this.look.shin / reach) : 0;
    this.paw.position.set(knee.x + (fx - knee.x) * end + 0.3 * this.look.paw[0], knee.y + (fy - knee.y) * end);
  }
}
