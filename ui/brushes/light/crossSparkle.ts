import { Container, Graphics } from 'pixi.js';

/** The radius the halo is drawn at before it is scaled: large enough for a round outline. */
const haloDrawn = 10;

/**
 * A glint drawn once and shown by its display objects: a disc of halo under a white cross of two
 * 1-px lines. The cross's arms stretch along their length only, so the lines keep their width.
 */
export class CrossSparkle extends Container {
  private readonly halo = this.addChild(new Graphics().circle(0, 0, haloDrawn).fill({ color: 0xffffff }));
  private readonly across = this.addChild(new Graphics().moveTo(-1, 0).lineTo(1, 0).stroke({ color: 0xffffff, width: 1 }));
  private readonly down = this.addChild(new Graphics().moveTo(0, -1).lineTo(0, 1).stroke({ color: 0xffffff, width: 1 }));

  /** Shows the glint at (x, y): arms reaching `reach` each way at `alpha`, over a halo of `radius` in `colour` at `haloAlpha`. */
  show(x: number, y: number, reach: number, alpha: number, radius: number, colour: number, haloAlpha: number): void {
    this.visible = true;
    this.position.set(x, y);
    this.halo.scale.set(radius / haloDrawn);
    this.halo.tint = colour;
    this.halo.alpha = haloAlpha;
    this.across.scale.set(reach, 1);
    this.down.scale.set(1, reach);
    this.across.alpha = this.down.alpha = alpha;
  }
}
