import { Container, type Graphics } from 'pixi.js';
import { DrawnBody, type Drawing } from '../kit/drawnPieces';
import type { MotionMesh } from '../kit/motionMesh';
import { motionStrength, type MotionLook, type TongueFlicker } from '../kit/motionProgram';
import { ValuesGate } from '../kit/redrawGates';
import { clamp, easeOutCubic, resampleStroke } from '../../document/brushHelpers';
import type { StrokeRecord, StrokeSample } from '../../document/types';

/** A layer whose light adds to what lies beneath it: it brightens, never darkens. */
export function additiveLayer(): Container {
  const layer = new Container();
  layer.blendMode = 'add';
  return layer;
}

/** Spacing of a light's fixtures: `base` + `speed` x the sample's speed. */
export interface FixtureSpacing {
  readonly base: number;
  readonly speed: number;
}

/** The samples a family's fixtures sit on, at most `cap` of them. */
export function fixtureSamples(stroke: StrokeRecord, spacing: FixtureSpacing, cap: number): StrokeSample[] {
  return resampleStroke(stroke, (s) => spacing.base + spacing.speed * clamp(s.speed)).slice(0, cap);
}

/** Live light wavering: 1 + a sin(rate t + phase) + b sin(c rate t + d phase). */
export function waver(t: number, rate: number, phase: number, a: number, b: number, c: number, d: number): number {
  return 1 + a * Math.sin(rate * t + phase) + b * Math.sin(c * rate * t + d * phase);
}

/**
 * Light breathing on a `lick`'s flicker at `rate` from `bornAtMs`, faded by 1 / `crest` (its
 * strength at its brightest shows at full light); standing at its time 0 while time stands still.
 */
export function breathing(flicker: TongueFlicker, rate: number, phase: number, bornAtMs: number, crest: number): MotionLook {
  const look = { motion: 'lick', flicker, rate, phase, bornAt: bornAtMs / 1000, gain: 1 / crest } as const;
  return { ...look, still: motionStrength({ ...look, bornAt: 0 }, 0, false) };
}

/** Where a hanging piece hangs from and how it idly sways there: 0.05 sin(rate t + phase) radians, plus `swing` (a second sine). */
export interface Hanging {
  readonly x: number;
  readonly y: number;
  readonly rate: number;
  readonly phase: number;
  readonly bornAt: number;
  readonly swing?: readonly [number, number, number];
}

/** A hanging piece's idle sway, turning it about where it hangs (`bornAt` in ms). */
export const hangingSway = ({ x, y, rate, phase, bornAt, swing }: Hanging): MotionLook => ({
  motion: 'sway',
  rate,
  phase,
  bornAt: bornAt / 1000,
  move: [0.05, 0],
  pivot: [x, y],
  swing,
});

/**
 * Light wavering by `mid` + `amp` sin(rate t + phase) from `bornAtMs` (a `pulse` faded so); at
 * the time 0 while time stands still.
 */
export const wavering = (rate: number, phase: number, bornAtMs: number, mid: number, amp: number): MotionLook => ({
  motion: 'pulse',
  rate,
  phase,
  bornAt: bornAtMs / 1000,
  gain: 2 * amp,
  bias: (amp - mid) / (2 * amp),
  still: 0.5 + 0.5 * Math.sin(phase),
});

/** True when some fixture is younger than `ms` at `age` (ms since the stroke began). */
export function someYounger(fixtures: readonly { readonly bornAt: number }[], age: number, ms: number): boolean {
  for (let i = 0; i < fixtures.length; i++) if (age - fixtures[i].bornAt < ms) return true;
  return false;
}

/** `count` stacked discs of shrinking radius R (1 - i/count), each at `alpha`: a soft glow. */
export function glowDiscs(graphic: Drawing, x: number, y: number, radius: number, count: number, color: number, alpha: number): void {
  for (let i = 0; i < count; i++) graphic.circle(x, y, Math.max(0, radius * (1 - i / count)));
  graphic.fill({ color, alpha });
}

/** A pool of light on the ground: `count` nested ellipses sharing `totalAlpha` between them. */
export function lightPool(
  graphic: Drawing,
  x: number,
  y: number,
  rx: number,
  ry: number,
  count: number,
  color: number,
  totalAlpha: number,
): void {
  for (let i = 0; i < count; i++) graphic.ellipse(x, y, Math.max(0, rx * (1 - i / count)), Math.max(0, ry * (1 - i / count)));
  graphic.fill({ color, alpha: totalAlpha / count });
}

/** A flame from its base (x, y) to a tip at x = `tipX`, `height` tall and `width` wide: two cubic curves, closed. */
export function flameShape(graphic: Graphics, x: number, y: number, tipX: number, height: number, width: number): Graphics {
  const shift = 0.3 * (tipX - x);
  return graphic
    .moveTo(x, y)
    .bezierCurveTo(x - 1.1 * width, y - 0.25 * height, x - 0.7 * width + shift, y - 0.75 * height, tipX, y - height)
    .bezierCurveTo(x + 0.7 * width + shift, y - 0.72 * height, x + 1.1 * width, y - 0.25 * height, x, y)
    .closePath();
}

/** How far a fixture has stood up (`built`) and switched on (`lit`), 0..1 each. */
export interface FixtureState {
  built: number;
  lit: number;
}

/**
 * How far a fixture of age `age` ms has stood up (over `buildMs`) and switched on (over `onMs`
 * from `onFrom`); all at once under reduced motion. Written into `into` when given, so that a
 * frame makes no object.
 */
export function fixtureState(
  age: number,
  buildMs: number,
  onFrom: number,
  onMs: number,
  reduced: boolean,
  into: FixtureState = { built: 0, lit: 0 },
): FixtureState {
  into.built = reduced ? 1 : easeOutCubic(clamp(age / buildMs));
  into.lit = reduced ? 1 : easeOutCubic(clamp((age - onFrom) / onMs));
  return into;
}

/** A closed trapezoid from a top edge (centre, half width) down to a bottom edge. */
export function trapezoid<T extends Drawing>(
  graphic: T,
  x: number,
  top: number,
  topHalf: number,
  bottom: number,
  bottomHalf: number,
  bottomX = x,
): T {
  graphic.poly([x - topHalf, top, x + topHalf, top, bottomX + bottomHalf, bottom, bottomX - bottomHalf, bottom]);
  return graphic;
}

/** One of a bright edge's stacked lines. */
export interface EdgeLine {
  readonly colour: number;
  readonly width: number;
  readonly alpha: number;
}

/** A bright edge along a stroke's points, laid into a motion mesh again only as the pen reaches more of them. */
export class BrightEdge {
  private readonly body: DrawnBody;
  private readonly reached = new ValuesGate();

  constructor(
    mesh: MotionMesh,
    private readonly lines: readonly EdgeLine[],
  ) {
    this.body = new DrawnBody(mesh);
  }

  /** Lays the edge along the first `shown` of `points` when they changed. */
  follow(points: readonly { readonly x: number; readonly y: number }[], shown: number): void {
    if (!this.reached.changed(points.length, shown)) return;
    brightEdge(this.body.drawing, points, shown, this.lines);
    this.body.lay();
  }

  destroy(): void {
    this.body.destroy();
  }
}

/** A bright line along the first `shown` points (a dot for one), in stacked widths widest first. */
export function brightEdge(
  graphic: Drawing,
  points: readonly { readonly x: number; readonly y: number }[],
  shown: number,
  lines: readonly EdgeLine[],
): void {
  graphic.clear();
  if (shown === 1)
    graphic.circle(points[0].x, points[0].y, 0.5 * lines[0].width).fill({ color: lines[1]?.colour ?? lines[0].colour, alpha: 0.7 });
  if (shown < 2) return;
  for (const line of lines) {
    graphic.moveTo(points[0].x, points[0].y);
    for (const p of points.slice(1, shown)) graphic.lineTo(p.x, p.y);
    graphic.stroke({ color: line.colour, width: line.width, alpha: line.alpha, cap: 'round', join: 'round' });
  }
}
