import { CanvasSource, Container, DOMAdapter, Sprite, Texture, TilingSprite } from 'pixi.js';

/** A 2-D canvas of the page (or of the test environment) and its context, which may be missing. */
export function makeCanvas(width: number, height: number): { canvas: HTMLCanvasElement; context: CanvasRenderingContext2D | null } {
  const canvas = DOMAdapter.get().createCanvas(width, height) as HTMLCanvasElement;
  return { canvas, context: canvas.getContext('2d') };
}

/** A texture over a canvas, kept out of the global texture cache so that destroying it frees the canvas. */
export function canvasTexture(canvas: HTMLCanvasElement): Texture {
  return new Texture({ source: new CanvasSource({ resource: canvas }) });
}

/** Textures many scenes draw with; destroying a scene's nodes leaves them alone. */
const sharedTextures = new WeakSet<Texture>();

/** Destroys a node and everything under it, with the textures its sprites and tiling sprites own (not shared ones). */
export function destroyTree(node: Container): void {
  const owned = new Set<Texture>();
  const collect = (at: Container) => {
    const texture = at instanceof Sprite || at instanceof TilingSprite ? at.texture : null;
    if (texture && !sharedTextures.has(texture) && texture !== Texture.EMPTY && texture !== Texture.WHITE) owned.add(texture);
    for (const child of at.children) collect(child);
  };
  collect(node);
  node.destroy({ children: true });
  for (const texture of owned) if (!texture.destroyed) texture.destroy(true);
}

/** Destroys every child of a container (see `destroyTree`), leaving the container empty. */
export function destroyChildren(container: Container): void {
  for (const child of container.removeChildren()) destroyTree(child);
}

const sharedByKey = new Map<string, Texture>();

/**
 * A texture many nodes draw with, made once per key (again if it was destroyed); destroying a
 * scene's nodes leaves it alone.
 */
export function sharedTexture(key: string, make: () => HTMLCanvasElement): Texture {
  const kept = sharedByKey.get(key);
  if (kept && !kept.destroyed) return kept;
  const texture = canvasTexture(make());
  sharedTextures.add(texture);
  sharedByKey.set(key, texture);
  return texture;
}

const glowSide = 128;
let glowTexture: Texture | null = null;

/**
 * The one white radial glow every glow sprite tints: alpha 1 at the centre, .5 at .4 of the
 * radius, .12 at .75, 0 at the edge. Tinting one texture draws the same light as a texture per
 * colour, and a scene with thousands of glow colours costs no more memory than one with one.
 */
export function glowTextureOf(): Texture {
  if (glowTexture && !glowTexture.destroyed) return glowTexture;
  glowTexture = canvasTexture(whiteGlowCanvas(glowSide, glowStops));
  sharedTextures.add(glowTexture);
  return glowTexture;
}

const glowStops: readonly (readonly [number, number])[] = [
  [0, 1],
  [0.4, 0.5],
  [0.75, 0.12],
  [1, 0],
];

/** A square canvas holding a white radial gradient with the given (position, alpha) stops. */
export function whiteGlowCanvas(side: number, stops: readonly (readonly [number, number])[]): HTMLCanvasElement {
  const { canvas, context } = makeCanvas(side, side);
  if (context) {
    const half = side / 2;
    const gradient = context.createRadialGradient(half, half, 0, half, half, half);
    for (const [at, alpha] of stops) gradient.addColorStop(at, `rgba(255,255,255,${alpha})`);
    context.fillStyle = gradient;
    context.fillRect(0, 0, side, side);
  }
  return canvas;
}

/** A light colour "r,g,b" as a 24-bit number (channels past 255 are clamped). */
export function lightColour(rgb: string): number {
  const [r = 0, g = 0, b = 0] = rgb.split(',').map((c) => Math.min(255, Math.max(0, Number(c) | 0)));
  return (r << 16) | (g << 8) | b;
}

/** A glow of a light colour, anchored at its centre, sized in pixels. */
export function glowSprite(rgb: string, width: number, height: number, alpha: number): Sprite {
  const sprite = new Sprite({ texture: glowTextureOf(), anchor: 0.5, tint: lightColour(rgb), alpha });
  sprite.setSize(width, height);
  return sprite;
}
