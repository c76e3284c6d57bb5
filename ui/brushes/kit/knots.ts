import type { Graphics } from 'pixi.js';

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
  readonly alpha?: number;
  readonly highlight?: { readonly colour: number; readonly from: number; readonly offset: number; readonly width: number; readonly alpha: number };
}

/** Strokes each segment of a line of knots with the width of the knot it starts from, round. */
export function strokeKnots(graphic: Graphics, knots: readonly Knot[], look: KnotLook): void {
  for (let k = 1; k < knots.length; k++) {
    const a = knots[k - 1];
    const b = knots[k];
    const w = a.width;
    graphic.moveTo(a.x, a.y).lineTo(b.x, b.y).stroke({ color: look.colour, width: w, alpha: look.alpha ?? 1, cap: 'round', join: 'round' });
    const h = look.highlight;
    if (h && w >= h.from) {
      const d = h.offset * w;
      graphic.moveTo(a.x + d, a.y + d).lineTo(b.x + d, b.y + d).stroke({ color: h.colour, width: h.width * w, alpha: h.alpha, cap: 'round' });
    }
  }
}
