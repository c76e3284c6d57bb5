import { Texture } from 'pixi.js';

/** The white shapes the letter looks place as sprites, each painted once on a 64 x 64 canvas. */
export type SpriteShape = 'glow' | 'dot' | 'star' | 'ring' | 'petal' | 'leaf' | 'bubble' | 'drop' | 'flake' | 'shard' | 'chip';

export const spriteSide = 64;
const centre = spriteSide / 2;
const white = (alpha: number) => `rgba(255,255,255,${alpha})`;

type Painter = (context: CanvasRenderingContext2D) => void;

function radial(context: CanvasRenderingContext2D, stops: readonly (readonly [number, number])[]): void {
  const gradient = context.createRadialGradient(centre, centre, 0, centre, centre, centre);
  for (const [at, alpha] of stops) gradient.addColorStop(at, white(alpha));
  context.fillStyle = gradient;
  context.fillRect(0, 0, spriteSide, spriteSide);
}

const painters: Record<SpriteShape, Painter> = {
  glow: (c) =>
    radial(c, [
      [0, 1],
      [0.25, 0.55],
      [0.6, 0.14],
      [1, 0],
    ]),
  dot: (c) =>
    radial(c, [
      [0, 1],
      [0.62, 1],
      [0.8, 0.35],
      [1, 0],
    ]),
  star: (c) => {
    radial(c, [
      [0, 1],
      [0.12, 0.8],
      [0.35, 0.12],
      [1, 0],
    ]);
    for (const across of [false, true]) {
      const gradient = across ? c.createLinearGradient(0, 0, spriteSide, 0) : c.createLinearGradient(0, 0, 0, spriteSide);
      gradient.addColorStop(0, white(0));
      gradient.addColorStop(0.5, white(1));
      gradient.addColorStop(1, white(0));
      c.fillStyle = gradient;
      if (across) c.fillRect(0, centre - 2, spriteSide, 4);
      else c.fillRect(centre - 2, 0, 4, spriteSide);
    }
  },
  ring: (c) => {
    c.strokeStyle = white(1);
    c.lineWidth = 3;
    c.beginPath();
    c.arc(centre, centre, 28, 0, 2 * Math.PI);
    c.stroke();
  },
  petal: (c) => {
    const gradient = c.createLinearGradient(0, 4, 0, 60);
    gradient.addColorStop(0, white(0.75));
    gradient.addColorStop(1, white(1));
    c.fillStyle = gradient;
    c.beginPath();
    c.moveTo(32, 4);
    c.bezierCurveTo(52, 20, 50, 52, 32, 60);
    c.bezierCurveTo(14, 52, 12, 20, 32, 4);
    c.fill();
  },
  leaf: (c) => {
    c.fillStyle = white(1);
    c.beginPath();
    c.moveTo(4, 32);
    c.quadraticCurveTo(32, 6, 60, 32);
    c.quadraticCurveTo(32, 58, 4, 32);
    c.fill();
    c.strokeStyle = 'rgba(0,0,0,.28)';
    c.lineWidth = 2;
    c.beginPath();
    c.moveTo(6, 32);
    c.lineTo(58, 32);
    c.stroke();
  },
  bubble: (c) => {
    radial(c, [
      [0, 0],
      [0.7, 0.04],
      [0.92, 0.3],
      [1, 0],
    ]);
    c.strokeStyle = white(0.9);
    c.lineWidth = 2.5;
    c.beginPath();
    c.arc(centre, centre, 28, 0, 2 * Math.PI);
    c.stroke();
    c.strokeStyle = white(1);
    c.lineWidth = 4;
    c.beginPath();
    c.arc(centre, centre, 19, 1.1 * Math.PI, 1.45 * Math.PI);
    c.stroke();
  },
  drop: (c) => {
    c.fillStyle = white(1);
    c.beginPath();
    c.moveTo(32, 2);
    c.bezierCurveTo(40, 16, 54, 26, 54, 42);
    c.arc(32, 42, 22, 0, Math.PI);
    c.bezierCurveTo(10, 26, 24, 16, 32, 2);
    c.fill();
  },
  flake: (c) => {
    c.strokeStyle = white(1);
    c.lineWidth = 3;
    c.lineCap = 'round';
    c.translate(centre, centre);
    for (let arm = 0; arm < 6; arm++) {
      c.beginPath();
      c.moveTo(0, 0);
      c.lineTo(0, -28);
      for (const side of [-1, 1]) {
        c.moveTo(0, -17);
        c.lineTo(7 * side, -25);
      }
      c.stroke();
      c.rotate(Math.PI / 3);
    }
    c.setTransform(1, 0, 0, 1, 0, 0);
  },
  shard: (c) => {
    c.fillStyle = white(1);
    c.beginPath();
    c.moveTo(32, 2);
    c.lineTo(52, 32);
    c.lineTo(32, 62);
    c.lineTo(12, 32);
    c.closePath();
    c.fill();
  },
  chip: (c) => {
    c.fillStyle = white(1);
    c.fillRect(8, 8, 48, 48);
  },
};

let textures: Record<SpriteShape, Texture> | null = null;

function painted(paint: Painter): Texture {
  const canvas = typeof document === 'undefined' ? null : document.createElement('canvas');
  const context = canvas?.getContext('2d');
  if (!canvas || !context) return Texture.WHITE;
  canvas.width = spriteSide;
  canvas.height = spriteSide;
  paint(context);
  return Texture.from(canvas);
}

/** The texture of each shape, painted on first use and shared by every letter view for the page's life. */
export function spriteTexture(shape: SpriteShape): Texture {
  textures ??= Object.fromEntries(Object.entries(painters).map(([name, paint]) => [name, painted(paint)])) as Record<SpriteShape, Texture>;
  return textures[shape];
}
