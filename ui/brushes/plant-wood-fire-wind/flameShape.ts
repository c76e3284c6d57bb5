import type { Container } from 'pixi.js';
import type { Drawing } from '../kit/drawnPieces';
import { vectorLength } from '../kit/geometry';

/**
 * The flame shape, base (x, y), tip x, height h, half width a, curl o: a cubic up the left side to
 * the tip, a cubic down the right side, closed under the base by a quadratic through (x, y + 0.55 a).
 */
export function flameShape<G extends Drawing>(g: G, x: number, y: number, tipX: number, h: number, a: number, o = 0): G {
  g.moveTo(x - a, y)
    .bezierCurveTo(x - 1.15 * a + 0.5 * o, y - 0.35 * h, tipX - 0.55 * a + 0.6 * o, y - 0.88 * h, tipX, y - h)
    .bezierCurveTo(tipX + 0.55 * a + 0.6 * o, y - 0.8 * h, x + 1.15 * a + 0.5 * o, y - 0.3 * h, x + a, y)
    .quadraticCurveTo(x, y + 0.55 * a, x - a, y)
    .closePath();
  return g;
}

/**
 * Stands a shape drawn upright `drawnHeight` tall above its origin so that its tip lies `dx` aside
 * and `h` above: a skew of its vertical axis and a stretch, its width unchanged.
 */
export function leanTo(piece: Container, dx: number, h: number, drawnHeight: number): void {
  piece.skew.x = -Math.atan2(dx, Math.max(0.001, h));
  piece.scale.y = Math.max(0.001, vectorLength(dx, h) / drawnHeight);
}
