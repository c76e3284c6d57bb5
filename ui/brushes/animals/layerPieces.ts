import type { Container, Graphics } from 'pixi.js';

/**
 * Pieces a creature owns in one of the view's layers (its wake on the water, its spray above it):
 * drawn once, placed each frame, hidden when unused and destroyed with the creature.
 */
export class LayerPieces {
  readonly all: readonly Graphics[];

  constructor(layer: Container, count: number, make: () => Graphics) {
    this.all = Array.from({ length: count }, () => layer.addChild(make()));
    this.hide();
  }

  /** Hides the pieces from `from` on (all by default). */
  hide(from = 0): void {
    for (let i = from; i < this.all.length; i++) this.all[i].visible = false;
  }

  destroy(): void {
    for (const piece of this.all) if (!piece.destroyed) piece.destroy();
  }
}
