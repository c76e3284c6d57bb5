import type { Container } from 'pixi.js';

/** Tints a piece with a 24-bit colour, leaving it alone (no colour parsing) when it already shows it. */
export function tintTo(piece: Container, colour: number): void {
  const bgr = ((colour & 255) << 16) | (colour & 0xff00) | ((colour >> 16) & 255);
  if (piece.localColor !== bgr) piece.tint = colour;
}
