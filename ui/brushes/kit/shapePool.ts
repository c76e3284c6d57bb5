import { Container, Graphics, type GraphicsContext } from 'pixi.js';
import { destroyOwned } from './destroyOwned';
import { SharedShapes } from './sharedShapes';

/**
 * Short-lived pieces of one layer (sparks, flakes, puffs), each a shape drawn once and shared:
 * each frame the view asks for the pieces it shows, in paint order (`begin`, then `place`, then
 * `end`), and the pool places, scales, turns and fades graphics it made on earlier frames,
 * hiding the ones not asked for, so that the layer shows only this frame's pieces.
 */
export class ShapePool<K> {
  private readonly shapes: SharedShapes<K>;
  private readonly pieces: Graphics[] = [];
  private used = 0;

  constructor(
    private readonly layer: Container,
    draw: (context: GraphicsContext, key: K) => void,
  ) {
    this.shapes = new SharedShapes(draw);
  }

  begin(): void {
    this.used = 0;
  }

  /** The next piece: shape `key` at (x, y), scaled by `sx`, `sy`, turned by `rotation`, at `alpha`. */
  place(key: K, x: number, y: number, sx: number, sy: number, alpha: number, rotation = 0): void {
    if (this.used === this.pieces.length) this.pieces.push(this.layer.addChild(new Graphics()));
    const piece = this.pieces[this.used++];
    const context = this.shapes.of(key);
    if (piece.context !== context) piece.context = context;
    piece.visible = true;
    piece.position.set(x, y);
    piece.scale.set(sx, sy);
    piece.rotation = rotation;
    piece.alpha = alpha;
  }

  /** Hides the pieces not asked for since `begin`. */
  end(): void {
    for (let i = this.used; i < this.pieces.length; i++) this.pieces[i].visible = false;
  }

  /** Frees the pieces and the shared drawings. */
  destroy(): void {
    for (const piece of this.pieces) destroyOwned(piece);
    this.pieces.length = 0;
    this.shapes.destroy();
  }
}
