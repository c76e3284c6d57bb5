import { Container, Sprite } from 'pixi.js';
import { spriteTexture, type SpriteShape } from './spriteShapes';

/** Sprites each container may show in one frame. */
export const spritesPerFrame = 260;
const faintest = 0.004;
const smallest = 0.1;
const glowGrowth = 1.18;
const shapeGrowth = 1.12;
/** The darker halo under every shape but a glow. */
const haloTint = [0.42, 0.4, 0.55] as const;
const haloSize = 1.3;
const haloAlpha = 0.55;

function darker(tint: number): number {
  const r = Math.round(((tint >> 16) & 255) * haloTint[0]);
  const g = Math.round(((tint >> 8) & 255) * haloTint[1]);
  const b = Math.round((tint & 255) * haloTint[2]);
  return (r << 16) | (g << 8) | b;
}

class SpritePool {
  readonly container: Container;
  private readonly sprites: Sprite[] = [];
  private used = 0;

  constructor(label: string, light: boolean) {
    this.container = new Container({ label });
    if (light) this.container.blendMode = 'add';
  }

  begin(): void {
    this.used = 0;
  }

  place(shape: SpriteShape, x: number, y: number, width: number, height: number, alpha: number, tint: number, rotation: number): void {
    if (this.used >= spritesPerFrame) return;
    let sprite = this.sprites[this.used];
    if (!sprite) {
      sprite = new Sprite({ texture: spriteTexture(shape), anchor: 0.5 });
      this.sprites.push(sprite);
      this.container.addChild(sprite);
    }
    this.used++;
    const texture = spriteTexture(shape);
    if (sprite.texture !== texture) sprite.texture = texture;
    sprite.visible = true;
    sprite.position.set(x, y);
    sprite.setSize(width, height);
    sprite.rotation = rotation;
    sprite.alpha = alpha;
    sprite.tint = tint;
  }

  end(): void {
    for (let i = this.used; i < this.sprites.length; i++) this.sprites[i].visible = false;
  }

  /** Sprites shown this frame. */
  get count(): number {
    return this.used;
  }
}

/** The sprites of one letter view: a normal layer and a light layer that adds its colours. */
export class LetterSprites {
  readonly normal = new SpritePool('sprites', false);
  readonly light = new SpritePool('light sprites', true);

  begin(): void {
    this.normal.begin();
    this.light.begin();
  }

  put(
    shape: SpriteShape,
    x: number,
    y: number,
    width: number,
    height: number,
    alpha: number,
    tint: number,
    rotation = 0,
    light = false,
  ): void {
    if (!(alpha > faintest) || !(width > smallest) || !(height > smallest)) return;
    const shown = 1 - (1 - Math.min(1, alpha)) ** 1.6;
    const grow = shape === 'glow' ? glowGrowth : shapeGrowth;
    if (shape !== 'glow') {
      this.normal.place(shape, x, y, width * grow * haloSize, height * grow * haloSize, shown * haloAlpha, darker(tint), rotation);
    }
    (light ? this.light : this.normal).place(shape, x, y, width * grow, height * grow, shown, tint, rotation);
  }

  end(): void {
    this.normal.end();
    this.light.end();
  }

  /** Sprites shown this frame in the normal and the light layer. */
  get counts(): [number, number] {
    return [this.normal.count, this.light.count];
  }
}
