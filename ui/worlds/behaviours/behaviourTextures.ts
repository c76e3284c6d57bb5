import type { Texture } from 'pixi.js';
import { seededRandom } from '../../document/brushHelpers';
import { canvasTexture, makeCanvas, sharedTexture, whiteGlowCanvas } from '../sceneTextures';

// Canvas textures behaviours share: pearls, bubbles, light shafts and the caustic net.

/** A soft white pearl of light: bright core, long faint halo. */
export const pearlTexture = (): Texture =>
  sharedTexture('pearl', () =>
    whiteGlowCanvas(64, [
      [0, 1],
      [0.13, 0.95],
      [0.22, 0.3],
      [0.55, 0.07],
      [1, 0],
    ]),
  );

/** A bubble: a faint disc with a bright rim and a highlight. */
export const bubbleTexture = (): Texture =>
  sharedTexture('bubble', () => {
    const { canvas, context } = makeCanvas(64, 64);
    if (context) {
      context.beginPath();
      context.arc(32, 32, 26, 0, 2 * Math.PI);
      context.fillStyle = 'rgba(255,255,255,0.1)';
      context.fill();
      context.lineWidth = 3;
      context.strokeStyle = 'rgba(255,255,255,0.65)';
      context.stroke();
      context.beginPath();
      context.arc(23, 23, 6, 0, 2 * Math.PI);
      context.fillStyle = 'rgba(255,255,255,0.9)';
      context.fill();
    }
    return canvas;
  });

/** A shaft of light 64 x 256: bright down its middle, fading toward the bottom. */
export const shaftTexture = (rgb: string): Texture =>
  sharedTexture(`shaft:${rgb}`, () => {
    const { canvas, context } = makeCanvas(64, 256);
    if (context) {
      const across = context.createLinearGradient(0, 0, 64, 0);
      for (const [at, alpha] of [
        [0, 0],
        [0.22, 0.5],
        [0.5, 1],
        [0.78, 0.5],
        [1, 0],
      ])
        across.addColorStop(at, `rgba(${rgb},${alpha})`);
      context.fillStyle = across;
      context.fillRect(0, 0, 64, 256);
      const down = context.createLinearGradient(0, 0, 0, 256);
      for (const [at, alpha] of [
        [0, 1],
        [0.5, 0.6],
        [0.9, 0.18],
        [1, 0],
      ])
        down.addColorStop(at, `rgba(0,0,0,${alpha})`);
      context.globalCompositeOperation = 'destination-in';
      context.fillStyle = down;
      context.fillRect(0, 0, 64, 256);
    }
    return canvas;
  });

const causticSide = 128;

/** The repeating caustic net: bright lines along the borders of 26 seeded, warped cells; destroyed with its sprites. */
export const causticTexture = (seed: number): Texture => canvasTexture(causticCanvas(seed));

function causticCanvas(seed: number): HTMLCanvasElement {
  const { canvas, context } = makeCanvas(causticSide, causticSide);
  if (!context) return canvas;
  const random = seededRandom(seed);
  const points = Array.from({ length: 26 }, () => [causticSide * random(), causticSide * random()]);
  const image = context.createImageData(causticSide, causticSide);
  const wrap = (d: number) => {
    const m = ((d % causticSide) + causticSide) % causticSide;
    return Math.min(m, causticSide - m);
  };
  const n = causticSide;
  for (let y = 0; y < n; y++) {
    for (let x = 0; x < n; x++) {
      const wx = x + 5.76 * Math.sin((4 * Math.PI * y) / n + 1) + 2.56 * Math.sin((6 * Math.PI * y) / n + 2);
      const wy = y + 5.76 * Math.sin((4 * Math.PI * x) / n) + 2.56 * Math.sin((6 * Math.PI * x) / n + 3);
      let f1 = Infinity;
      let f2 = Infinity;
      for (const [px, py] of points) {
        const d = Math.hypot(wrap(wx - px), wrap(wy - py));
        if (d < f1) {
          f2 = f1;
          f1 = d;
        } else if (d < f2) f2 = d;
      }
      const alpha = Math.max(0, Math.min(1, 1 - (f2 - f1) / 8.96)) ** 3.2;
      const at = 4 * (y * n + x);
      image.data.set([255, 238, 196, Math.round(255 * alpha)], at);
    }
  }
  context.putImageData(image, 0, 0);
  return canvas;
}

/** The lighthouse's beam, 256 x 128: five nested wedges from the lamp at the left middle. */
export const beamTexture = (): Texture =>
  sharedTexture('lighthouse-beam', () => {
    const { canvas, context } = makeCanvas(256, 128);
    if (context) {
      for (const [e, a] of [
        [1, 0.1],
        [0.8, 0.1],
        [0.6, 0.11],
        [0.4, 0.13],
        [0.22, 0.16],
      ]) {
        const gradient = context.createLinearGradient(0, 0, 256, 0);
        gradient.addColorStop(0, `rgba(255,214,132,${Math.min(1, 2.2 * a)})`);
        gradient.addColorStop(0.35, `rgba(255,220,142,${a})`);
        gradient.addColorStop(1, 'rgba(255,226,160,0)');
        context.fillStyle = gradient;
        context.beginPath();
        context.moveTo(0, 64);
        context.lineTo(256, 64 - 62 * e);
        context.lineTo(256, 64 + 62 * e);
        context.closePath();
        context.fill();
      }
    }
    return canvas;
  });
