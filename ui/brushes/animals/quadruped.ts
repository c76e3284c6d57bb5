import { Container, Graphics, type ObservablePoint } from 'pixi.js';
import { Leg, oval, span, unitBar, type LegLook } from './rig';

/** Hips at their height. */
const level = { front: 0, back: 0 } as const;

/** Where a four-legged body hangs its legs, in body units (x forward, y down, ground at 0). */
export interface Frame {
  readonly hip: number;
  readonly front: number;
  readonly back: number;
  readonly thigh: number;
  readonly shin: number;
  readonly frontWidth: number;
  readonly backWidth: number;
  /** How far a foot reaches forward and is lifted per unit of stride. */
  readonly reach: number;
  readonly lift: number;
}

/** The colours of the legs: far thighs, near thighs, shins and paws, and the far legs' alpha. */
export interface LegColours {
  readonly far: number;
  readonly near: number;
  readonly shin: number;
  readonly paw: number;
  readonly farAlpha: number;
  /** Paw half-axes in leg widths. */
  readonly paw2?: readonly [number, number];
}

/** A tail of round sections: half-widths and colours from root to tip. */
export interface TailLook {
  readonly halves: readonly number[];
  readonly colours: readonly number[];
}

/** The neck from a fixed root to the head, and the throat halfway. */
export interface NeckLook {
  readonly x: number;
  readonly y: number;
  readonly width: number;
  readonly colour: number;
  readonly throat?: { readonly rx: number; readonly ry: number; readonly colour: number };
}

/**
 * A four-legged creature drawn once in body units: far legs, tail, body, near legs, neck and
 * head, back to front. Each frame only places them: feet by the gait, tail sections along the
 * member's curve, head by its pose.
 */
export class Quadruped extends Container {
  readonly legs: { readonly leg: Leg; readonly x: number; readonly offset: number; readonly front: boolean }[];
  readonly tail: Graphics[];
  readonly body = new Container();
  readonly head = new Container();
  private readonly neck: Graphics | null = null;
  private readonly throat: Graphics | null = null;
  /** The phase, stride, hip drops and tuck the legs last stood at. */
  private readonly walked = [NaN, NaN, NaN, NaN, NaN];

  constructor(
    private readonly frame: Frame,
    colours: LegColours,
    tail: TailLook,
    drawBody: (body: Container) => void,
    private readonly neckLook: NeckLook | null,
    drawHead: (head: Container) => void,
  ) {
    super();
    const paw = colours.paw2 ?? [0.75, 0.5];
    const look = (colour: number, width: number, alpha: number): LegLook => ({
      thigh: frame.thigh,
      shin: frame.shin,
      width,
      shinWidth: 0.8 * width,
      colour,
      shinColour: colours.shin,
      paw: [paw[0] * width, paw[1] * width],
      pawColour: colours.paw,
      alpha,
    });
    const pair = (colour: number, alpha: number, frontOffset: number) => [
      { leg: new Leg(look(colour, frame.frontWidth, alpha), 1), x: frame.front, offset: frontOffset, front: true },
      { leg: new Leg(look(colour, frame.backWidth, alpha), -1), x: frame.back, offset: Math.PI - frontOffset, front: false },
    ];
    const far = pair(colours.far, colours.farAlpha, 0);
    const near = pair(colours.near, 1, Math.PI);
    this.legs = [...far, ...near];
    for (const { leg } of far) this.addChild(leg);
    this.tail = tail.halves.map((half, i) => this.addChild(oval(half, half, tail.colours[i])));
    this.addChild(this.body);
    drawBody(this.body);
    for (const { leg } of near) this.addChild(leg);
    if (neckLook) {
      this.neck = this.addChild(unitBar(neckLook.width, neckLook.colour));
      const throat = neckLook.throat;
      if (throat) this.throat = this.addChild(oval(throat.rx, throat.ry, throat.colour));
    }
    this.addChild(this.head);
    drawHead(this.head);
  }

  /**
   * Feet by the gait phase and stride (each leg at its offset), the hips lowered by `drop` (front
   * and back apart) and the body with them, the feet tucked up by `tuck`.
   */
  walk(phase: number, stride: number, drop: { readonly front: number; readonly back: number } = level, tuck = 0): void {
    const shown = this.walked;
    if (phase === shown[0] && stride === shown[1] && drop.front === shown[2] && drop.back === shown[3] && tuck === shown[4]) return;
    shown[0] = phase;
    shown[1] = stride;
    shown[2] = drop.front;
    shown[3] = drop.back;
    shown[4] = tuck;
    const f = this.frame;
    for (let i = 0; i < this.legs.length; i++) {
      const { leg, x, offset, front } = this.legs[i];
      const footX = x + Math.sin(phase + offset) * stride * f.reach;
      const lift = Math.max(0, Math.cos(phase + offset)) * stride * f.lift + tuck;
      leg.pose(x, f.hip + (front ? drop.front : drop.back), footX, -lift);
    }
  }

  /** Tail sections at the member's curve, r running 0..1 from root to tip: `at` moves each section's position. */
  curlTail(at: (r: number, position: ObservablePoint) => void): void {
    const last = Math.max(1, this.tail.length - 1);
    for (let i = 0; i < this.tail.length; i++) at(i / last, this.tail[i].position);
  }

  /** The head at a place and turn, the neck reaching it from its root. */
  turnHead(x: number, y: number, rotation: number): void {
    this.head.position.set(x, y);
    this.head.rotation = rotation;
    const neck = this.neckLook;
    if (!neck || !this.neck) return;
    span(this.neck, neck.x, neck.y, x, y);
    this.throat?.position.set((neck.x + x) / 2, (neck.y + y) / 2 + 0.25);
  }
}
