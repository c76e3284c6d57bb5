import { type Container, Graphics } from 'pixi.js';
import { mixColour } from '../../document/brushHelpers';
import { glowSprite } from '../sceneTextures';

// The reef's coral: four kinds of colony drawn at a growth and a bloom, in six weighted hues.

export interface CoralHue {
  readonly body: number;
  readonly light: number;
  readonly dark: number;
  readonly tip: number;
}

const hue = (body: number, light: number, dark: number, tip: number, weight: number) => ({ hue: { body, light, dark, tip }, weight });

export const coralHues: readonly { readonly hue: CoralHue; readonly weight: number }[] = [
  hue(0xef8479, 0xf9b3a2, 0xc9606e, 0xffe1d2, 0.27),
  hue(0xf5a46d, 0xfbc9a0, 0xd77f5b, 0xfff0d6, 0.24),
  hue(0xf1a0b8, 0xfac6d5, 0xcf7a9b, 0xffeaf1, 0.22),
  hue(0xd66fa6, 0xeea0c5, 0xa94f86, 0xffe6f2, 0.14),
  hue(0xf3cf78, 0xfae6a8, 0xd0a24f, 0xfff6d6, 0.08),
  hue(0xa99be0, 0xcbc2f0, 0x7f72c0, 0xf1ecff, 0.05),
];

/** The hue a draw in 0..1 picks by weight; rounding past the end falls back to the last hue. */
export function pickCoralHue(draw: number): CoralHue {
  let left = draw * coralHues.reduce((sum, entry) => sum + entry.weight, 0);
  for (const entry of coralHues) {
    left -= entry.weight;
    if (left < 0) return entry.hue;
  }
  return coralHues[coralHues.length - 1].hue;
}

export const coralKinds = ['dome', 'pipes', 'anemone', 'beads'] as const;
export type CoralKind = (typeof coralKinds)[number];

const shadow = 0xb98a6a;
const clampUnit = (v: number) => Math.min(1, Math.max(0, v));

/** How a colony is drawn: its growth g, bloom b, the tip colour of its blooms and its lumpiness. */
export interface CoralLook {
  readonly g: number;
  readonly b: number;
  readonly tipColour: number;
  readonly lump: number;
}

function dome(graphics: Graphics, s: number, hue: CoralHue, { b, tipColour, lump }: CoralLook): void {
  graphics.ellipse(0.08 * s, 0.06 * s, 1.15 * s, 0.2 * s).fill({ color: shadow, alpha: 0.24 });
  const body: number[] = [];
  for (let j = 0; j <= 18; j++) {
    const angle = Math.PI + (Math.PI * j) / 18;
    const r = s * (1 + 0.07 * Math.sin(1.7 * j + lump) + 0.04 * Math.sin(3.1 * j + 2 * lump));
    body.push(Math.cos(angle) * r, Math.sin(angle) * r * 0.82);
  }
  graphics.poly(body).fill(hue.body);
  graphics.ellipse(-0.22 * s, -0.34 * s, 0.56 * s, 0.3 * s).fill({ color: hue.light, alpha: 0.78 });
  graphics.ellipse(0.52 * s, -0.1 * s, 0.3 * s, 0.32 * s).fill({ color: hue.dark, alpha: 0.22 });
  const groove = Math.max(1, 0.05 * s);
  graphics
    .moveTo(-0.62 * s, -0.12 * s)
    .quadraticCurveTo(-0.18 * s, -0.78 * s, 0.3 * s, -0.42 * s)
    .stroke({ width: groove, color: hue.dark, alpha: 0.42 });
  graphics
    .moveTo(-0.2 * s, -0.06 * s)
    .quadraticCurveTo(0.15 * s, -0.5 * s, 0.62 * s, -0.2 * s)
    .stroke({ width: groove, color: hue.dark, alpha: 0.34 });
  graphics.circle(-0.38 * s, -0.56 * s, 0.08 * s).fill({ color: hue.tip, alpha: 0.85 });
  if (b <= 0) return;
  for (const [x, y] of [
    [-0.35, -0.62],
    [0.05, -0.78],
    [0.4, -0.5],
    [-0.05, -0.45],
  ]) {
    graphics.circle(x * s, y * s, 0.2 * s).fill({ color: tipColour, alpha: 0.2 * b });
    graphics.circle(x * s, y * s, 0.075 * s).fill({ color: tipColour, alpha: 0.95 * b });
  }
}

const pipeRows = [
  [-0.7, 1],
  [-0.3, 1.75],
  [0.12, 1.35],
  [0.52, 0.95],
] as const;

function pipes(graphics: Graphics, s: number, hue: CoralHue, { g, b, tipColour, lump }: CoralLook): void {
  graphics.ellipse(0, 0.08 * s, 1.2 * s, 0.22 * s).fill({ color: shadow, alpha: 0.22 });
  const w = 0.5 * s;
  for (const [j, [offset, factor]] of pipeRows.entries()) {
    const f = clampUnit(1.5 * g - 0.14 * j);
    const h = s * factor * (1 + 0.15 * Math.sin(lump + j)) * f;
    if (h <= 0) continue;
    const left = offset * s - w / 2;
    graphics.roundRect(left, -h, w, h, w / 2).fill(j % 2 === 1 ? hue.body : mixColour(hue.body, hue.dark, 0.18));
    graphics.rect(left + 0.12 * w, -h + 0.1 * w, 0.26 * w, 0.86 * h).fill({ color: hue.light, alpha: 0.7 });
    graphics.ellipse(offset * s, -h + 0.22 * w, 0.3 * w, 0.13 * w).fill({ color: hue.dark, alpha: 0.5 });
    if (b <= 0) continue;
    graphics.circle(offset * s, -h - 0.17 * w, 0.6 * w).fill({ color: tipColour, alpha: 0.16 * b });
    graphics.circle(offset * s, -h - 0.17 * w, 0.17 * w).fill({ color: tipColour, alpha: 0.95 * b });
  }
}

function anemone(graphics: Graphics, s: number, hue: CoralHue, { g, b, tipColour, lump }: CoralLook): void {
  const l = 0.55 * s * g;
  graphics.ellipse(0, 0.06 * s, 0.9 * s, 0.17 * s).fill({ color: shadow, alpha: 0.2 });
  graphics.poly([-0.3 * s, 0, -0.2 * s, -l, 0.2 * s, -l, 0.3 * s, 0]).fill(hue.dark);
  graphics.poly([-0.3 * s, 0, -0.2 * s, -l, 0, -l, 0, 0]).fill({ color: hue.body, alpha: 0.8 });
  const tips: number[] = [];
  for (let j = 0; j < 13; j++) {
    const f = (j / 12 - 0.5) * 2.4 + 0.12 * Math.sin(2.3 * j + lump);
    const p = 1.5 * s * g * (0.72 + 0.28 * Math.cos(0.9 * f) + 0.1 * Math.sin(1.9 * j + lump));
    const [tx, ty] = [0.85 * p * Math.sin(f), -l - p * Math.cos(f)];
    graphics
      .moveTo(0.12 * s * Math.sin(f), -l)
      .quadraticCurveTo(0.35 * tx, -l - 0.62 * p, tx, ty)
      .stroke({ width: Math.max(1, 0.13 * s), color: j % 2 === 1 ? hue.body : hue.light, cap: 'round' });
    tips.push(tx, ty);
  }
  if (g <= 0.5) return;
  for (let k = 0; k < tips.length; k += 2) {
    if (b > 0) graphics.circle(tips[k], tips[k + 1], 0.2 * s).fill({ color: tipColour, alpha: 0.2 * b });
    graphics.circle(tips[k], tips[k + 1], Math.max(1, 0.11 * s) * (1 + 0.5 * b)).fill(mixColour(hue.tip, tipColour, 0.6 * b));
  }
}

const beadRows = [
  [0, -0.42, 0.5],
  [-0.52, -0.3, 0.4],
  [0.5, -0.28, 0.42],
  [-0.2, -0.95, 0.38],
  [0.26, -0.88, 0.34],
  [-0.74, -0.08, 0.28],
  [0.8, -0.06, 0.27],
  [0, -0.1, 0.34],
] as const;

function beads(graphics: Graphics, s: number, hue: CoralHue, { g, b, tipColour, lump }: CoralLook): void {
  graphics.ellipse(0, 0.06 * s, 1.05 * s, 0.19 * s).fill({ color: shadow, alpha: 0.2 });
  for (const [j, [x, y, size]] of beadRows.entries()) {
    const f = clampUnit(1.6 * g - 0.1 * j);
    const r = s * size * (0.95 + 0.12 * Math.sin(lump + j)) * f;
    if (r <= 0) continue;
    const [cx, cy] = [x * s, y * s];
    if (b > 0) graphics.circle(cx, cy, 1.5 * r).fill({ color: tipColour, alpha: 0.12 * b });
    graphics.circle(cx, cy, r).fill({ color: j % 3 === 0 ? mixColour(hue.body, hue.light, 0.4) : hue.body, alpha: 0.95 });
    graphics.circle(cx - 0.3 * r, cy - 0.35 * r, 0.32 * r).fill({ color: hue.tip, alpha: 0.8 });
  }
}

const drawKind: Readonly<Record<CoralKind, (graphics: Graphics, s: number, hue: CoralHue, look: CoralLook) => void>> = {
  dome: (graphics, s, hue, look) => dome(graphics, 1.25 * s * (0.3 + 0.7 * look.g), hue, look),
  pipes,
  anemone,
  beads,
};

/** A 24-bit colour as the "r,g,b" text of a glow. */
export const rgbText = (colour: number): string => `${(colour >> 16) & 255},${(colour >> 8) & 255},${colour & 255}`;

/** A colony of size s grown to g and bloomed to b, warmed toward gold by w (fire nearby): its glows, then its shapes. */
export function growingCoral(
  kind: CoralKind,
  s: number,
  big: number,
  hue: CoralHue,
  g: number,
  b: number,
  w: number,
  lump: number,
): Container[] {
  const tipColour = mixColour(hue.tip, 0xffd37a, w);
  const m = s * big;
  const bright: CoralHue = { ...hue, body: mixColour(hue.body, hue.light, 0.5 * b), light: mixColour(hue.light, hue.tip, 0.55 * b) };
  const parts: Container[] = [];
  if (b > 0) {
    for (const [y, width, height, alpha] of [
      [-0.9, 2.6, 1.9, 0.13],
      [-0.8, 1.6, 1.2, 0.15],
    ]) {
      const glow = glowSprite(rgbText(tipColour), width * m, Math.max(1e-3, height * m * g), alpha * b);
      glow.y = y * m * g;
      parts.push(glow);
    }
  }
  const graphics = new Graphics();
  drawKind[kind](graphics, m, bright, { g, b, tipColour, lump });
  parts.push(graphics);
  return parts;
}
