import { GraphicsContext } from 'pixi.js';

/**
 * Drawings shared by many pieces of one view (a leaf of each shade): each is drawn once, on first
 * asking, and every graphic made from it draws that one context. The view frees them with `destroy`.
 */
export class SharedShapes<K> {
  private readonly made = new Map<K, GraphicsContext>();

  constructor(private readonly draw: (context: GraphicsContext, key: K) => void) {}

  of(key: K): GraphicsContext {
    let context = this.made.get(key);
    if (!context) {
      context = new GraphicsContext();
      this.draw(context, key);
      this.made.set(key, context);
    }
    return context;
  }

  destroy(): void {
    for (const context of this.made.values()) context.destroy();
    this.made.clear();
  }
}
