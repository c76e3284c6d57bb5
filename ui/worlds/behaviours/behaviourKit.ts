import { Container, Graphics, Sprite } from 'pixi.js';
import { circleSides, DiscInstances } from '../../brushes/kit/discInstances';
import { onePart } from '../eraseTargets';
import { clamp } from '../../document/brushHelpers';
import type { BehaviourOptions, BehaviourSize, SceneBehaviour } from '../sceneTypes';
import { glowSprite } from '../sceneTextures';

/** A behaviour's factory table entry: options and size in, behaviour out. */
export type BehaviourTable = Readonly<Record<string, (options: BehaviourOptions, size: BehaviourSize) => SceneBehaviour>>;

/** An option's default, or its default with the range it is kept in (counts, periods, divisors). */
export type OptionRule = number | readonly [fallback: number, low: number, high: number];

/**
 * The options a behaviour reads: a missing or non-finite option takes its default, a bounded one
 * is kept in its range (options come from other people's files and gifts).
 */
export function readOptions<T extends Record<string, OptionRule>>(options: BehaviourOptions, rules: T): { [K in keyof T]: number } {
  const read: Record<string, number> = {};
  for (const [name, rule] of Object.entries(rules)) {
    const given = Object.hasOwn(options, name) ? options[name] : undefined;
    const [fallback, low, high] = typeof rule === 'number' ? [rule, -Infinity, Infinity] : rule;
    read[name] = typeof given === 'number' && Number.isFinite(given) ? clamp(given, low, high) : fallback;
  }
  return read as { [K in keyof T]: number };
}

/** An option that may be absent: its value, or null. */
export function optionalOption(options: BehaviourOptions, name: string): number | null {
  const given = Object.hasOwn(options, name) ? options[name] : undefined;
  return typeof given === 'number' && Number.isFinite(given) ? given : null;
}

/** A period in seconds that a behaviour divides by. */
export const seconds = (fallback: number): OptionRule => [fallback, 0.05, 100_000];
/** One 8-bit channel of a light colour. */
export const channel = (fallback: number): OptionRule => [fallback, 0, 255];

/** The time step of one update: 0 frozen and on the first update, else the time since the last one, at most `most` seconds. */
export class TimeStep {
  private last: number | null = null;

  constructor(private readonly most = 0.1) {}

  step(t: number, frozen: boolean): number {
    const dt = frozen || this.last === null ? 0 : clamp(t - this.last, 0, this.most);
    this.last = t;
    return dt;
  }
}

/** The factor that eases a value toward its target at `rate` per second over dt. */
export const easeFactor = (rate: number, dt: number): number => 1 - Math.exp(-rate * dt);

export const tau = 2 * Math.PI;
export const positiveMod = (a: number, m: number): number => ((a % m) + m) % m;

/** Round caps and joins, the line style most behaviours stroke with. */
export function line(width: number, color: number, alpha = 1) {
  return { width, color, alpha, cap: 'round', join: 'round' } as const;
}

/** A behaviour whose node is one graphics redrawn by `draw` every update. */
export function graphicsNode(label: string): { node: Container; graphics: Graphics } {
  const graphics = new Graphics();
  return { node: new Container({ label, children: [graphics] }), graphics };
}

/**
 * Clears a graphics a behaviour draws again every update, unless it is empty already: an empty
 * graphics cleared again would be built again and its render group's instructions with it, so a
 * behaviour that draws nothing (no strokes to answer, between two of its passes) costs nothing.
 */
export function cleared(graphics: Graphics): Graphics {
  if (graphics.context.instructions.length > 0) graphics.clear();
  return graphics;
}

/**
 * Marks a container that a behaviour moves whole (by position, rotation, scale or skew) as a
 * render group of its own: the renderer applies its motion as a transform, and neither its
 * shapes nor the behaviour's other parts are packed and uploaded again with every step of it.
 */
export function movedWhole<T extends Container>(node: T): T {
  node.isRenderGroup = true;
  return node;
}

/** One disc of each mote: its colour, its alpha at full strength and its largest radius. */
export interface MoteDisc {
  readonly colour: number;
  readonly alpha: number;
  readonly largest: number;
}

/**
 * Motes of a few discs each (a halo, a core) that move every frame but keep their shapes: the
 * discs are instances of one polygon, as round as a circle PixiJS draws at the largest radius,
 * and a frame places, sizes, fades and tints each. Painter's order is that of drawing each mote's
 * discs in turn; the node is one part, as the graphics the discs were once drawn into.
 */
export class DiscMotes {
  readonly node: Container;
  private readonly discs: DiscInstances;

  constructor(
    private readonly kinds: readonly MoteDisc[],
    count: number,
  ) {
    this.discs = new DiscInstances(count * kinds.length, circleSides(Math.max(0, ...kinds.map((kind) => kind.largest))));
    this.node = onePart(new Container({ children: [this.discs] }));
  }

  /** Places disc `kind` of mote `mote` at (x, y) with `radius`, at `strength` of its alpha, tinted. */
  place(mote: number, kind: number, x: number, y: number, radius: number, strength: number, tint = 0xffffff): void {
    const { colour, alpha } = this.kinds[kind];
    this.discs.place(mote * this.kinds.length + kind, x, y, Math.abs(radius), tinted(colour, tint), alpha * strength);
  }
}

/** A colour multiplied by a tint, channel by channel, as PixiJS tints. */
const tinted = (colour: number, tint: number) =>
  [16, 8, 0].reduce((sum, shift) => sum + (Math.round((((colour >> shift) & 0xff) * ((tint >> shift) & 0xff)) / 255) << shift), 0);

/** Places a shape drawn once: at (x, y), scaled by `scale`, at `alpha`. */
export function placed(node: Container, x: number, y: number, scale: number, alpha: number): void {
  node.position.set(x, y);
  node.scale.set(scale);
  node.alpha = alpha;
}

/**
 * Lays `points` points of the quadratic curve from (x0, y0) through the control (x1, y1) to
 * (x2, y2) into `out` as x, y pairs, evenly in its parameter: a line mesh's points for a curve.
 */
export function quadraticPoints(
  out: Float64Array,
  points: number,
  x0: number,
  y0: number,
  x1: number,
  y1: number,
  x2: number,
  y2: number,
): Float64Array {
  for (let i = 0; i < points; i++) {
    const s = i / (points - 1);
    const [a, b, d] = [(1 - s) * (1 - s), 2 * s * (1 - s), s * s];
    out[2 * i] = a * x0 + b * x1 + d * x2;
    out[2 * i + 1] = a * y0 + b * y1 + d * y2;
  }
  return out;
}

/** Points along each of a bird's wings. */
export const wingPoints = 9;

/**
 * Lays a bird's wings into `path` (2 wingPoints - 1 points, x, y pairs): two quadratic curves
 * from its tips at (x ∓ span, tipY) over controls at (x ∓ reach, liftY) to its body at (x, y).
 */
export function wingsPath(
  path: Float64Array,
  x: number,
  y: number,
  span: number,
  reach: number,
  tipY: number,
  liftY: number,
): Float64Array {
  quadraticPoints(path, wingPoints, x - span, tipY, x - reach, liftY, x, y);
  quadraticPoints(path.subarray(2 * (wingPoints - 1)), wingPoints, x, y, x + reach, liftY, x + span, tipY);
  return path;
}

/** A glow sprite of a light colour, hidden until used. */
export function hiddenGlow(rgb: string, width: number, height: number): Sprite {
  const sprite = glowSprite(rgb, width, height, 0);
  sprite.visible = false;
  return sprite;
}

/** A four-pointed star: tips at `radius`, waist at `waist`. */
export function starPoints(x: number, y: number, radius: number, waist: number): number[] {
  const points: number[] = [];
  for (let k = 0; k < 8; k++) {
    const angle = (k * Math.PI) / 4 - Math.PI / 2;
    const r = k % 2 === 0 ? radius : waist;
    points.push(x + Math.cos(angle) * r, y + Math.sin(angle) * r);
  }
  return points;
}
