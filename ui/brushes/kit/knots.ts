import type { Graphics } from 'pixi.js';
import { fillSegments, layCapsule, type Segment } from './capsules';
import type { MotionMesh } from './motionMesh';
import type { MotionLook } from './motionProgram';

/** One knot of a grown line (a twig, a rootlet, a limb): its place and width there. */
export interface Knot {
  readonly x: number;
  readonly y: number;
  readonly width: number;
}

/**
 * The part of a line of knots grown by `g` (0..1): whole segments up to g x (knots - 1) and the
 * last one partly. Each knot may be moved by `shift` (knot index, knot count) first.
 */
export function grownKnots(knots: readonly Knot[], g: number, shift?: (k: number, n: number) => { x: number; y: number }): Knot[] {
  const n = knots.length;
  const moved = shift
    ? knots.map((knot, k) => {
        const d = shift(k, n);
        return { x: knot.x + d.x, y: knot.y + d.y, width: knot.width };
      })
    : knots;
  if (n < 2 || g <= 0) return moved.slice(0, Math.min(n, 1));
  const progress = g * (n - 1);
  const whole = Math.floor(progress);
  const shown = moved.slice(0, whole + 1);
  const part = progress - whole;
  if (part > 0 && whole + 1 < n) {
    const a = moved[whole];
    const b = moved[whole + 1];
    shown.push({ x: a.x + (b.x - a.x) * part, y: a.y + (b.y - a.y) * part, width: b.width });
  }
  return shown;
}

/** Looks of a line of knots: its colour, and an optional highlight on the wider segments. */
export interface KnotLook {
  readonly colour: number;
  readonly highlight?: {
    readonly colour: number;
    readonly from: number;
    readonly offset: number;
    readonly width: number;
    readonly alpha: number;
  };
}

/** A segment of a line of knots: which line it belongs to, and the push weights of its ends. */
export interface LineSegment extends Segment {
  readonly line: number;
  readonly weightA: number;
  readonly weightB: number;
}

/** The segments of lines of knots, each as wide as the knot it starts from, and their highlights; knot weights 1 unless given per line. */
export function knotSegments(
  lines: readonly (readonly Knot[])[],
  look: KnotLook,
  weights: readonly (readonly number[] | undefined)[] = [],
): { body: LineSegment[]; highlights: LineSegment[] } {
  const body: LineSegment[] = [];
  const highlights: LineSegment[] = [];
  const h = look.highlight;
  lines.forEach((knots, line) => {
    const w = weights[line];
    for (let k = 1; k < knots.length; k++) {
      const a = knots[k - 1];
      const b = knots[k];
      const ends = { line, weightA: w?.[k - 1] ?? 1, weightB: w?.[k] ?? 1 };
      body.push({ ax: a.x, ay: a.y, bx: b.x, by: b.y, width: a.width, ...ends });
      if (h && a.width >= h.from) {
        const d = h.offset * a.width;
        highlights.push({ ax: a.x + d, ay: a.y + d, bx: b.x + d, by: b.y + d, width: h.width * a.width, ...ends });
      }
    }
  });
  return { body, highlights };
}

/** Draws lines of knots, round, with their highlights over them. */
export function drawKnots(graphic: Graphics, lines: readonly (readonly Knot[])[], look: KnotLook): void {
  const { body, highlights } = knotSegments(lines, look);
  fillSegments(graphic, body, look.colour);
  if (look.highlight) fillSegments(graphic, highlights, look.highlight.colour, look.highlight.alpha);
}

/**
 * The push weights of the knots `grownKnots` gives for a line of `n` knots grown by `g`: knot k
 * takes `weight(k, n)`, a partly grown last knot the weight between its two.
 */
export function grownWeights(n: number, g: number, weight: (k: number, n: number) => number): number[] {
  if (n < 2 || g <= 0) return n > 0 ? [weight(0, n)] : [];
  const progress = g * (n - 1);
  const whole = Math.floor(progress);
  const weights: number[] = [];
  for (let k = 0; k <= whole; k++) weights.push(weight(k, n));
  const part = progress - whole;
  if (part > 0 && whole + 1 < n) weights.push(weight(whole, n) + (weight(whole + 1, n) - weight(whole, n)) * part);
  return weights;
}

/** A line of knots laid into a motion mesh: its knots, each knot's weight of the push (1 without), and its motion. */
export interface LaidLine {
  readonly knots: readonly Knot[];
  readonly weights?: readonly number[];
  readonly motion: MotionLook;
}

/** Lays lines of knots into a motion mesh as `drawKnots` draws them: every line's segments, then their highlights. */
export function layKnots(mesh: MotionMesh, lines: readonly LaidLine[], look: KnotLook): void {
  const { body, highlights } = knotSegments(
    lines.map((line) => line.knots),
    look,
    lines.map((line) => line.weights),
  );
  const lay = (segments: readonly LineSegment[], colour: number, alpha: number) => {
    for (const s of segments) layCapsule(mesh, s, colour, alpha, lines[s.line].motion, s.weightA, s.weightB);
  };
  lay(body, look.colour, 1);
  if (look.highlight) lay(highlights, look.highlight.colour, look.highlight.alpha);
}
