import type { Container } from 'pixi.js';
import { starPoints } from '../kit/drawing';
import { ShapePool } from '../kit/shapePool';

/** The light on the metals comes from the upper left: this unit direction in the plane. */
export const metalLight = { x: -0.54, y: -0.84 } as const;

/** The radius a glint star is drawn at, scaled to each glint's. */
const starRadius = 8;

/**
 * White eight-point glint stars on the metals, as the kit's `star` fills them: one shape drawn
 * once, its pieces placed, scaled and faded each frame (`begin`, then `star`, then `end`).
 */
export class GlintStars {
  private readonly pool: ShapePool<'star'>;

  constructor(layer: Container) {
    this.pool = new ShapePool(layer, (context) => {
      context.poly(starPoints(0, 0, starRadius)).fill(0xffffff);
    });
  }

  begin(): void {
    this.pool.begin();
  }

  /** A star of `radius` about (x, y) at `alpha`. */
  star(x: number, y: number, radius: number, alpha: number): void {
    const scale = Math.max(0, radius) / starRadius;
    this.pool.place('star', x, y, scale, scale, alpha);
  }

  end(): void {
    this.pool.end();
  }

  destroy(): void {
    this.pool.destroy();
  }
}
