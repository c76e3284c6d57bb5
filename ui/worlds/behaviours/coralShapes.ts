import { Container } from 'pixi.js';
import { mixColour } from '../../document/brushHelpers';
import type { SceneShape } from '../../document/types';
import { bend, circle, ell, line, poly, rrect, type Point } from '../builtins/builderKit';
import { glowSprite } from '../sceneTextures';
import { drawShapes, type ShapeStyle } from '../shapeDrawing';

const plainShapes: ShapeStyle = { tone: 0, originalCurves: false };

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

const shadow = '#b98a6a';
const clampUnit = (v: number) => Math.min(1, Math.max(0, v));
const hex = (colour: number) => `#${colour.toString(16).padStart(6, '0')}`;

/** How a colony is drawn: its growth g, bloom b, the tip colour of its blooms and its lumpiness. */
export interface CoralLook {
  readonly g: number;
  readonly b: number;
  readonly tipColour: number;
  readonly lump: number;
}

// Each kind is a shape list in pixels about the colony's foot, so the reef's standing corals (scene
// records) and its growing colonies (redrawn by the behaviour) are drawn by the same code.

function dome(s: number, hue: CoralHue, { b, tipColour, lump }: CoralLook): SceneShape[] {
  const body: Point[] = [];
  for (let j = 0; j <= 18; j++) {
    const angle = Math.PI + (Math.PI * j) / 18;
    const r = s * (1 + 0.07 * Math.sin(1.7 * j + lump) + 0.04 * Math.sin(3.1 * j + 2 * lump));
    body.push([Math.cos(angle) * r, Math.sin(angle) * r * 0.82]);
  }
  const groove = Math.max(1, 0.05 * s);
  const shapes = [
    ell(0.08 * s, 0.06 * s, 1.15 * s, 0.2 * s, shadow, 0.24),
    poly(body, hex(hue.body)),
    ell(-0.22 * s, -0.34 * s, 0.56 * s, 0.3 * s, hex(hue.light), 0.78),
    ell(0.52 * s, -0.1 * s, 0.3 * s, 0.32 * s, hex(hue.dark), 0.22),
    line(bend([-0.62 * s, -0.12 * s], [-0.18 * s, -0.78 * s], [0.3 * s, -0.42 * s], 6), hex(hue.dark), groove, 0.42),
    line(bend([-0.2 * s, -0.06 * s], [0.15 * s, -0.5 * s], [0.62 * s, -0.2 * s], 6), hex(hue.dark), groove, 0.34),
    circle(-0.38 * s, -0.56 * s, 0.08 * s, hex(hue.tip), 0.85),
  ];
  if (b <= 0) return shapes;
  for (const [x, y] of [
    [-0.35, -0.62],
    [0.05, -0.78],
    [0.4, -0.5],
    [-0.05, -0.45],
  ]) {
    shapes.push(circle(x * s, y * s, 0.2 * s, hex(tipColour), 0.2 * b), circle(x * s, y * s, 0.075 * s, hex(tipColour), 0.95 * b));
  }
  return shapes;
}

const pipeRows = [
  [-0.7, 1],
  [-0.3, 1.75],
  [0.12, 1.35],
  [0.52, 0.95],
] as const;

function pipes(s: number, hue: CoralHue, { g, b, tipColour, lump }: CoralLook): SceneShape[] {
  const shapes = [ell(0, 0.08 * s, 1.2 * s, 0.22 * s, shadow, 0.22)];
  const w = 0.5 * s;
  for (const [j, [offset, factor]] of pipeRows.entries()) {
    const f = clampUnit(1.5 * g - 0.14 * j);
    const h = s * factor * (1 + 0.15 * Math.sin(lump + j)) * f;
    if (h <= 0) continue;
    const left = offset * s - w / 2;
    const strip = left + 0.12 * w;
    const top = -h + 0.1 * w;
    shapes.push(
      rrect(left, -h, w, h, w / 2, hex(j % 2 === 1 ? hue.body : mixColour(hue.body, hue.dark, 0.18))),
      poly(
        [
          [strip, top],
          [strip + 0.26 * w, top],
          [strip + 0.26 * w, top + 0.86 * h],
          [strip, top + 0.86 * h],
        ],
        hex(hue.light),
        0.7,
      ),
      ell(offset * s, -h + 0.22 * w, 0.3 * w, 0.13 * w, hex(hue.dark), 0.5),
    );
    if (b <= 0) continue;
    shapes.push(
      circle(offset * s, -h - 0.17 * w, 0.6 * w, hex(tipColour), 0.16 * b),
      circle(offset * s, -h - 0.17 * w, 0.17 * w, hex(tipColour), 0.95 * b),
    );
  }
  return shapes;
}

function anemone(s: number, hue: CoralHue, { g, b, tipColour, lump }: CoralLook): SceneShape[] {
  const l = 0.55 * s * g;
  const shapes = [
    ell(0, 0.06 * s, 0.9 * s, 0.17 * s, shadow, 0.2),
    poly(
      [
        [-0.3 * s, 0],
        [-0.2 * s, -l],
        [0.2 * s, -l],
        [0.3 * s, 0],
      ],
      hex(hue.dark),
    ),
    poly(
      [
        [-0.3 * s, 0],
        [-0.2 * s, -l],
        [0, -l],
        [0, 0],
      ],
      hex(hue.body),
      0.8,
    ),
  ];
  const tips: Point[] = [];
  for (let j = 0; j < 13; j++) {
    const f = (j / 12 - 0.5) * 2.4 + 0.12 * Math.sin(2.3 * j + lump);
    const p = 1.5 * s * g * (0.72 + 0.28 * Math.cos(0.9 * f) + 0.1 * Math.sin(1.9 * j + lump));
    const tip: Point = [0.85 * p * Math.sin(f), -l - p * Math.cos(f)];
    shapes.push(
      line(
        bend([0.12 * s * Math.sin(f), -l], [0.35 * tip[0], -l - 0.62 * p], tip, 5),
        hex(j % 2 === 1 ? hue.body : hue.light),
        Math.max(1, 0.13 * s),
      ),
    );
    tips.push(tip);
  }
  if (g <= 0.5) return shapes;
  for (const [x, y] of tips) {
    if (b > 0) shapes.push(circle(x, y, 0.2 * s, hex(tipColour), 0.2 * b));
    shapes.push(circle(x, y, Math.max(1, 0.11 * s) * (1 + 0.5 * b), hex(mixColour(hue.tip, tipColour, 0.6 * b))));
  }
  return shapes;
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

function beads(s: number, hue: CoralHue, { g, b, tipColour, lump }: CoralLook): SceneShape[] {
  const shapes = [ell(0, 0.06 * s, 1.05 * s, 0.19 * s, shadow, 0.2)];
  for (const [j, [x, y, size]] of beadRows.entries()) {
    const f = clampUnit(1.6 * g - 0.1 * j);
    const r = s * size * (0.95 + 0.12 * Math.sin(lump + j)) * f;
    if (r <= 0) continue;
    const [cx, cy] = [x * s, y * s];
    if (b > 0) shapes.push(circle(cx, cy, 1.5 * r, hex(tipColour), 0.12 * b));
    shapes.push(
      circle(cx, cy, r, hex(j % 3 === 0 ? mixColour(hue.body, hue.light, 0.4) : hue.body), 0.95),
      circle(cx - 0.3 * r, cy - 0.35 * r, 0.32 * r, hex(hue.tip), 0.8),
    );
  }
  return shapes;
}

const kindShapes: Readonly<Record<CoralKind, (s: number, hue: CoralHue, look: CoralLook) => SceneShape[]>> = {
  dome: (s, hue, look) => dome(1.25 * s * (0.3 + 0.7 * look.g), hue, look),
  pipes,
  anemone,
  beads,
};

/** A colony standing full grown and unbloomed: the reef's fixed corals. */
export function standingCoral(kind: CoralKind, s: number, hue: CoralHue, lump: number): SceneShape[] {
  const look = { g: 1, b: 0, tipColour: hue.tip, lump };
  if (kind === 'dome') return dome(s, hue, look);
  return kind === 'pipes' ? pipes(0.45 * s, hue, look) : beads(0.5 * s, hue, look);
}

/** A dome of size s with its lumpiness, unbloomed. */
export const coralDome = (s: number, hue: CoralHue, lump: number): SceneShape[] => dome(s, hue, { g: 1, b: 0, tipColour: hue.tip, lump });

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
  const holder = new Container();
  drawShapes(holder, kindShapes[kind](m, bright, { g, b, tipColour, lump }), plainShapes, { left: Number.POSITIVE_INFINITY });
  parts.push(...holder.removeChildren());
  holder.destroy();
  return parts;
}
