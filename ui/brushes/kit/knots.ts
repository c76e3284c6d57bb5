import type { Graphics } from 'pixi.js';
import { fillSegments, type Segment } from './capsules';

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

/** The segments of lines of knots, each as wide as the knot it starts from, and their highlights. */
export function knotSegments(lines: readonly (readonly Knot[])[], look: KnotLook): { body: Segment[]; highlights: Segment[] } {
  const body: Segment[] = [];
  const highlights: Segment[] = [];
  const h = look.highlight;
  for (const knots of lines) {
    for (let k = 1; k < knots.length; k++) {
      const a = knots[k - 1];
      const b = knots[k];
      body.push({ ax: a.x, ay: a.y, bx: b.x, by: b.y, width: a.width });
      if (h && a.width >= h.from) {
        const d = h.offset * a.width;
        highlights.push({ ax: a.x + d, ay: a.y + d, bx: b.x + d, by: b.y + d, width: h.width * a.width });
      }
    }
  }
  return { body, highlights };
}

/** Draws lines of knots, round, with their highlights over them. */
export function drawKnots(graphic: Graphics, lines: readonly (readonly Knot[])[], look: KnotLook): void {
  const { body, highlights } = knotSegments(lines, look);
  fillSegments(graphic, body, look.colour);
  if (look.highlight) fillSegments(graphic, highlights, look.highlight.colour, look.highlight.alpha);
}
