import { Graphics, Sprite, Texture } from 'pixi.js';
import { clamp } from '../document/brushHelpers';
import { whiteGlowCanvas } from '../worlds/sceneTextures';

/** Where the tip shows this frame, in document pixels, with its colour and alpha. */
export interface TipPlace {
  readonly x: number;
  readonly y: number;
  readonly colour: number;
  readonly alpha: number;
}

const glowSize = 96;
const dotRadius = 2.3;
const orbitDots = 5;

/** The tip's alpha: 1 while drawing, else fading over one second after the stroke's last point. */
export function tipAlpha(drawing: boolean, now: number, startedAt: number, lastPointTime: number): number {
  return drawing ? 1 : clamp(1 - (now - startedAt - lastPointTime) / 1000);
}

/** A 96 x 96 white radial glow: alpha 0.65 at the centre, 0.3 at a fifth, 0 at the edge. */
export function makeGlowTexture(): Texture {
  return Texture.from(
    whiteGlowCanvas(glowSize, [
      [0, 0.65],
      [0.2, 0.3],
      [1, 0],
    ]),
  );
}

/** Draws the tip: a dot with five smaller dots orbiting it, over a tinted glow; hides both without a place. */
export function drawTip(tip: Graphics, glow: Sprite, place: TipPlace | null, now: number): void {
  // An idle frame with nothing drawn leaves the graphics alone.
  if (tip.context.instructions.length > 0) tip.clear();
  if (!place || place.alpha <= 0) {
    glow.visible = false;
    return;
  }
  glow.visible = true;
  glow.tint = place.colour;
  glow.alpha = place.alpha;
  glow.position.set(place.x, place.y);
  tip.circle(place.x, place.y, dotRadius).fill({ color: place.colour, alpha: place.alpha });
  for (let k = 0; k < orbitDots; k++) {
    const angle = now / 700 + 2.4 * k;
    const radius = 9 + 3 * k;
    tip.circle(place.x + Math.cos(angle) * radius, place.y + Math.sin(angle) * radius, 1);
  }
  tip.fill({ color: place.colour, alpha: place.alpha * 0.45 });
}

/** The glow's sprite, hidden and without a picture until the tip first shows (`makeGlowTexture`). */
export function makeGlowSprite(): Sprite {
  const glow = new Sprite({ texture: Texture.EMPTY, anchor: 0.5, label: 'tip glow' });
  glow.visible = false;
  return glow;
}
