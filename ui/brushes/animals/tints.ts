import type { Container } from 'pixi.js';

/** `mixColour` without its channel list: the same blend of two 24-bit colours, each channel rounded and kept within 0..255. */
export function mixTint(a: number, b: number, t: number): number {
  const s = 1 - t;
  const r = Math.min(255, Math.max(0, Math.round(((a >> 16) & 255) * s + ((b >> 16) & 255) * t)));
  const g = Math.min(255, Math.max(0, Math.round(((a >> 8) & 255) * s + ((b >> 8) & 255) * t)));
  const l = Math.min(255, Math.max(0, Math.round((a & 255) * s + (b & 255) * t)));
  return (r << 16) | (g << 8) | l;
}

/** Tints a piece with a 24-bit colour, leaving it alone (no colour parsing) when it already shows it. */
export function tintTo(piece: Container, colour: number): void {
  const bgr = ((colour & 255) << 16) | (colour & 0xff00) | ((colour >> 16) & 255);
  if (piece.localColor !== bgr) piece.tint = colour;
}
