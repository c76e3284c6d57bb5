import { Container, Graphics } from 'pixi.js';
import { clamp, easeOutBack, mixColour, resampleStroke } from '../../document/brushHelpers';
import type { StrokeRecord, StrokeSample } from '../../document/types';
import { ageClock, LivingView } from '../kit/livingView';

/** Spacing of a mineral's pieces: `base` + `speed` x the sample's speed. */
export interface PieceSpacing {
  readonly base: number;
  readonly speed: number;
}

/** The samples a mineral's pieces sit on, at most `cap` of them. */
export function pieceSamples(stroke: StrokeRecord, spacing: PieceSpacing, cap: number): StrokeSample[] {
  return resampleStroke(stroke, (s) => spacing.base + spacing.speed * clamp(s.speed)).slice(0, cap);
}

/** True when a stroke is a single point (or points that never move): it grows one larger cluster. */
export function isOnePoint(stroke: StrokeRecord): boolean {
  const points = stroke.points;
  return points.length > 0 && !(points[points.length - 1].distance - points[0].distance > 0);
}

/** A springy growth 0..1+ through `easeOutBack` with `overshoot`, capped at `most` of full size. */
export function springGrowth(age: number, bornAt: number, time: number, overshoot: number, most: number): number {
  const g = clamp((age - bornAt) / time);
  return g <= 0 ? 0 : Math.min(most, easeOutBack(g, overshoot));
}

/** The bounce 1 - (1 - g)^3 x (1 + k sin(pi g)) of a piece that grows over `time` ms. */
export function bounceGrowth(age: number, bornAt: number, time: number, k: number): number {
  const g = clamp((age - bornAt) / time);
  return g <= 0 ? 0 : 1 - (1 - g) ** 3 * (1 + k * Math.sin(Math.PI * g));
}

/** A face lit from the upper left: its dark and light tones mixed by 0.5 + 0.5 cos(face angle - `light`). */
export function litFace(dark: number, light: number, angle: number, lightAngle = 1.2 * Math.PI): number {
  return mixColour(dark, light, 0.5 + 0.5 * Math.cos(angle - lightAngle));
}

/** A glint with strength max(0, sin(phase))^power, 0 below `threshold`. */
export function glint(phase: number, power: number, threshold: number): number {
  const strength = Math.max(0, Math.sin(phase)) ** power;
  return strength > threshold ? strength : 0;
}

/** The pure colour at `turn` round the colour wheel (0..1, wrapping), as a 24-bit colour. */
export function hueColour(turn: number): number {
  const h = (((turn % 1) + 1) % 1) * 6;
  const channel = (offset: number) => Math.round(255 * clamp(Math.abs(((h + offset) % 6) - 3) - 1));
  return (channel(0) << 16) | (channel(4) << 8) | channel(2);
}

/** A four-pointed sparkle: a cross of two lines, `reach` each way, with an optional diagonal cross at half the reach. */
export function sparkleCross(g: Graphics, x: number, y: number, reach: number, colour: number, alpha: number, diagonal = false): void {
  g.moveTo(x - reach, y)
    .lineTo(x + reach, y)
    .moveTo(x, y - reach)
    .lineTo(x, y + reach);
  if (diagonal) {
    const d = 0.35 * reach;
    g.moveTo(x - d, y - d)
      .lineTo(x + d, y + d)
      .moveTo(x - d, y + d)
      .lineTo(x + d, y - d);
  }
  g.stroke({ color: colour, width: 1, alpha, cap: 'round' });
}

/** The corners of a regular polygon of `count` corners, flattened by `flat` across y, turned by `turn`. */
export function polygonPoints(x: number, y: number, radius: number, count: number, turn: number, flat = 1): number[] {
  const points: number[] = [];
  for (let k = 0; k < count; k++) {
    const a = turn + (2 * Math.PI * k) / count;
    points.push(x + radius * Math.cos(a), y + flat * radius * Math.sin(a));
  }
  return points;
}

/** A layer whose sparkle adds to what lies beneath it. */
export function sparkleLayer(): Container {
  const layer = new Container();
  layer.blendMode = 'add';
  return layer;
}

/** Milliseconds a mineral's body keeps being redrawn after its last piece has grown. */
const settleMargin = 40;

/**
 * The life every mineral shares: its body is redrawn every frame while a piece grows (until the
 * latest finish of any piece, plus 40 ms), then once more, and left as drawn; a new point or a
 * change of reduced motion draws it again. Only its sparkle, drawn by `drawSparkle`, moves after.
 */
export abstract class MineralView<Model> extends LivingView {
  protected model: Model;
  /** The body is complete and need not be redrawn. */
  protected finished = false;
  /** The reduced-motion flag of the last frame. */
  protected reduced = false;
  private bodyKey = '';
  private bodies: Graphics[] = [];

  protected constructor(stroke: StrokeRecord, empty: Model) {
    super(stroke, ageClock);
    this.model = empty;
  }

  /** The layers of the body: cleared before each redraw and kept as textures once it rests. */
  protected holdBodies(...bodies: Graphics[]): void {
    this.bodies = bodies;
    for (const body of bodies) this.stillLayers.add(body);
  }

  protected rebuild(): void {
    this.model = this.build();
    this.finished = false;
  }

  protected draw(): void {
    const done = this.grownAt() + settleMargin;
    if (this.standsStill(done)) return;
    const growing = !this.reducedMotion && this.age < done;
    const key = growing ? `growing ${this.age}` : `${this.stroke.points.length} ${this.reducedMotion}`;
    if (key !== this.bodyKey) {
      this.bodyKey = key;
      for (const body of this.bodies) body.clear();
      this.drawBody();
    }
    this.finished = !growing;
    this.reduced = this.reducedMotion;
    this.drawSparkle();
  }

  /** Age in ms of a piece born at `bornAt`; all grown under reduced motion. */
  protected ageOf(bornAt: number): number {
    return this.reducedMotion ? Infinity : this.age - bornAt;
  }

  /** Seconds of a piece's own sparkle clock (0 under reduced motion). */
  protected secondsOf(bornAt: number): number {
    return this.reducedMotion ? 0 : Math.max(0, this.age - bornAt) / 1000;
  }

  protected abstract build(): Model;
  /** The latest moment, on the stroke's age, at which a piece finishes growing. */
  protected abstract grownAt(): number;
  protected abstract drawBody(): void;
  protected abstract drawSparkle(): void;
}
