import type { Container } from 'pixi.js';

/** Tints a piece with a 24-bit colour, leaving it alone (no colour parsing) when it already shows it. */
export function tintTo(piece: Container, colour: number): void {
  const bgr = ((colour & 255) << 16) | (colour & 0xff00) | ((colour >> 16) & 255);
  if (piece.localColor !== bgr) piece.tint = colour;
}

const white = 0xffffff;

/** A colour tinted channel by channel, as the renderer tints a white drawing. */
export function tinted(colour: number, tint: number): number {
  if (tint === white) return colour;
  let out = 0;
  for (const shift of [16, 8, 0]) out |= Math.round((((colour >> shift) & 255) * ((tint >> shift) & 255)) / 255) << shift;
  return out;
}
