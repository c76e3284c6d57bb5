import { BatchableGraphics, GraphicsPipe, type Graphics } from 'pixi.js';

let installed = false;

/** Whether the graphic is drawn now into the texture it is cached as. */
function drawnIntoOwnTexture(graphics: Graphics | null | undefined): boolean {
  return graphics?.renderGroup?.isCachedAsTexture === true;
}

/**
 * A graphic cached as a texture of its own is drawn into it with its alpha and tint, and PixiJS
 * then draws the texture with them again: a piece at alpha 0.5 shows at 0.25, and fading or
 * tinting it later leaves the texture's own share behind. Here the graphic is drawn into its
 * texture plain, so that its alpha and tint apply once, as the texture is drawn.
 */
export function installCachedGraphicsColour(): void {
  if (installed) return;
  installed = true;
  const colour = Object.getOwnPropertyDescriptor(BatchableGraphics.prototype, 'color')?.get;
  if (!colour) throw new Error("PixiJS's batched graphics no longer have the colour this page corrects");
  Object.defineProperty(BatchableGraphics.prototype, 'color', {
    configurable: true,
    get(this: BatchableGraphics): number {
      if (!drawnIntoOwnTexture(this.renderable)) return colour.call(this);
      const rgb = this.baseColor;
      const bgr = (rgb >> 16) | (rgb & 0xff00) | ((rgb & 0xff) << 16);
      return bgr + ((this.alpha * 255) << 24);
    },
  });
  const execute = GraphicsPipe.prototype.execute;
  GraphicsPipe.prototype.execute = function (this: GraphicsPipe, graphics: Graphics): void {
    if (!drawnIntoOwnTexture(graphics)) return execute.call(this, graphics);
    const own = graphics.groupColorAlpha;
    graphics.groupColorAlpha = 0xffffffff;
    try {
      execute.call(this, graphics);
    } finally {
      graphics.groupColorAlpha = own;
    }
  };
}
