import { clamp, easeOutCubic, mixColour, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokePoint, StrokeRecord } from '../../document/types';
import { paintRoundStone, ringOf, StoneView, type StonePiece, type StoneRule } from './stoneView';
import type { Drawing } from '../kit/drawnPieces';

const most = 124;
const timing = { grow: 640, after: 20, apart: 55, tapSide: 90, tapSideApart: 60 };
/** Per tone: body, light, dark (clear, pale blue, rose, smoky). */
const tones = [
  [0xe9e6ee, 0xfbfaff, 0xb9b5c8],
  [0xd8e6ee, 0xf4fbff, 0x9fb8c8],
  [0xf0c4d0, 0xfde6ec, 0xcf93a6],
  [0xb5aaa2, 0xd9d0c8, 0x7b6f68],
];
const lumpTones = [0x8a8279, 0x978e82, 0x7f8087];
const flaws = [0xff9ec0, 0xffd27a, 0x9be7c4, 0x8fb4ff];
const colours = { lumpDark: 0x3a342e, shadow: 0x3f3a44 };

export interface Crystal extends StonePiece {
  readonly kind: 'crystal';
  readonly angle: number;
  readonly length: number;
  readonly width: number;
  readonly tip: number;
  /** The ghost crystal inside, as a share of its size; 0 for none. */
  readonly phantom: number;
  readonly flash: number;
  readonly phase: number;
  readonly tone: number;
}

export interface Lump extends StonePiece {
  readonly kind: 'lump';
  readonly r: number;
  readonly ring: readonly number[];
  readonly tone: number;
}

function crystalOf(
  r: () => number,
  x: number,
  y: number,
  angle: number,
  length: number,
  width: number,
  bornAt: number,
  tone: number,
): Crystal {
  const tip = width * (0.8 + 0.5 * r());
  const ghost = r() < 0.3;
  const phantom = 0.4 + 0.3 * r();
  return {
    kind: 'crystal',
    x,
    y,
    angle,
    length,
    width,
    bornAt,
    tone,
    tip,
    phantom: ghost ? phantom : 0,
    flash: 3 + 6 * r(),
    phase: 12 * r(),
  };
}

function lumpOf(r: () => number, x: number, y: number, radius: number, bornAt: number): Lump {
  return { kind: 'lump', x, y, r: radius, bornAt, ring: ringOf(r, 9, 0.75, 0.5), tone: Math.floor(3 * r()) };
}

/** Clusters of six-sided quartz crystals on rock lumps along the stroke. */
export function quartzModelOf(stroke: { readonly seed: number; readonly points: readonly StrokePoint[] }): {
  pieces: (Crystal | Lump)[];
  phase: number;
} {
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  let tone = Math.floor(4 * r());
  const samples = resampleStroke(stroke, (s) => 18 + 10 * s.pressure + 4 * (1 - clamp(s.speed)));
  const crystals: Crystal[] = [];
  const lumps: Lump[] = [];
  if (samples.length === 1) {
    const p = samples[0];
    lumps.push(lumpOf(r, p.x, p.y + 2, 11 + 5 * p.pressure, p.time));
    const main = 26 + 16 * p.pressure;
    crystals.push(crystalOf(r, p.x, p.y, -Math.PI / 2 + (r() - 0.5) * 0.2, main, 9 + 3 * p.pressure, p.time, tone));
    [-1, -0.55, 0.55, 1].forEach((e, k) => {
      const length = (0.55 + 0.25 * r()) * main;
      crystals.push(
        crystalOf(r, p.x + 7 * e, p.y, -Math.PI / 2 + 0.8 * e, length, 5.5, p.time + timing.tapSide + timing.tapSideApart * k, tone),
      );
    });
  } else {
    for (const s of samples) {
      if (crystals.length >= most) break;
      const n = Array.from({ length: 5 }, () => r());
      if (n[0] < 0.12) tone = Math.floor(4 * n[1]);
      const speed = clamp(s.speed);
      const a = 12 + 26 * s.pressure + 10 * (1 - speed);
      const count = 3 + (s.pressure > 0.4 ? 1 : 0) + (s.speed < 0.4 ? 1 : 0) + (n[2] < 0.4 ? 1 : 0);
      const spread = 1 + 0.5 * (1 - speed);
      lumps.push(lumpOf(r, s.x, s.y + 2, 9 + 5 * s.pressure + 3 * n[3], s.time + timing.after));
      for (let k = 0; k < count && crystals.length < most; k++) {
        const f = k / (count - 1) - 0.5;
        const angle = -Math.PI / 2 + 2.1 * spread * f + (n[4] - 0.5) * 0.2;
        const length = a * (1 - 0.6 * Math.abs(f)) * (0.7 + 0.6 * r());
        const width = 4 + 4 * s.pressure + 1.5 * r();
        crystals.push(
          crystalOf(r, s.x + 12 * f, s.y + 1 - 1.5 * Math.abs(f), angle, length, width, s.time + timing.after + timing.apart * k, tone),
        );
      }
    }
  }
  lumps.sort((p, q) => p.y - q.y);
  crystals.sort((p, q) => p.y - q.y || p.length - q.length);
  return { pieces: [...lumps, ...crystals], phase };
}

/** A point of a crystal: `along` its grown length (1 at the prism's end, beyond it up the tip), `side` -1..1 across. */
function crystalFrame(c: Crystal, length: number, width: number): (along: number, side: number) => [number, number] {
  const cos = Math.cos(c.angle);
  const sin = Math.sin(c.angle);
  return (along, side) => {
    const u = along * length;
    const v = (side * width) / 2;
    return [c.x + cos * u - sin * v, c.y + sin * u + cos * v];
  };
}

function paintCrystal(g: Drawing, c: Crystal, grown: number, w: number): void {
  const e = easeOutCubic(clamp(grown));
  const length = Math.max(0.5, c.length * e);
  const width = c.width * (0.55 + 0.45 * e);
  const tip = c.tip * clamp(1.4 * e - 0.2);
  const [body, light, dark] = tones[c.tone];
  const at = crystalFrame(c, length, width);
  const end = 1;
  const apex = 1 + tip / length;
  const facets: [number, number, number][] = [
    [-1, -0.4, mixColour(body, light, 0.6)],
    [-0.4, 0.4, mixColour(body, light, 0.2 + 0.2 * w)],
    [0.4, 1, mixColour(body, dark, 0.5)],
  ];
  g.poly([...at(0, -1.2), ...at(0, 1.2), ...at(0.12, 1.2), ...at(0.12, -1.2)]).fill({ color: colours.shadow, alpha: 0.12 });
  for (const [from, to, colour] of facets) {
    g.poly([...at(0, from), ...at(0, to), ...at(end, to), ...at(apex, 0), ...at(end, from)]).fill({ color: colour, alpha: 0.94 });
  }
  g.moveTo(...at(0, -0.4))
    .lineTo(...at(end, -0.4))
    .lineTo(...at(apex, 0));
  g.stroke({ color: 0xffffff, width: 0.6, alpha: 0.7 });
  g.moveTo(...at(0, 0.4))
    .lineTo(...at(end, 0.4))
    .lineTo(...at(apex, 0));
  g.moveTo(...at(end, -1)).lineTo(...at(end, 1));
  g.stroke({ color: dark, width: 0.6, alpha: 0.6 });
  g.poly([...at(0, -1), ...at(end, -1), ...at(apex, 0), ...at(end, 1), ...at(0, 1)]).stroke({
    color: mixColour(dark, 0x2a2a38, 0.4),
    width: 0.8,
    alpha: 0.7,
  });
  if (c.phantom > 0 && e > 0.6) {
    const inner = crystalFrame(c, length * c.phantom, width * c.phantom);
    g.poly([
      ...inner(0, -1),
      ...inner(end, -1),
      ...inner(1 + (tip * c.phantom) / (length * c.phantom), 0),
      ...inner(end, 1),
      ...inner(0, 1),
    ]).stroke({
      color: 0xffffff,
      width: 0.5,
      alpha: 0.45,
    });
  }
  if (e > 0.8)
    g.moveTo(...at(0.3, -0.2))
      .lineTo(...at(0.7, 0.15))
      .stroke({ color: flaws[Math.floor(c.phase) % 4], width: 0.5, alpha: 0.7 });
}

const rule: StoneRule<Crystal | Lump> = {
  arrival: timing.grow,
  model: quartzModelOf,
  paint(g, piece, arrival, w) {
    if (piece.kind === 'lump') {
      const body = lumpTones[piece.tone];
      paintRoundStone(
        g,
        { ...piece, squash: 0.6 },
        { body, dark: mixColour(body, colours.lumpDark, 0.45), light: mixColour(body, 0xffffff, 0.35), shadow: colours.shadow },
        0.7 + 0.3 * easeOutCubic(clamp(arrival)),
      );
      return;
    }
    paintCrystal(g, piece, arrival, w);
  },
  // A crystal's glow pulses softly from within, at half its pulse while time stands still.
  glows(c, w) {
    if (c.kind === 'lump') return [];
    const [x, y] = crystalFrame(c, c.length, c.width)(0.5, 0);
    const gain = 0.8 * 0.16;
    const look = { motion: 'pulse', rate: 0.8, phase: c.phase, gain, bias: -(0.8 * (0.1 + 0.1 * w)) / gain, still: 0.5 } as const;
    return [{ x, y, rx: 0.45 * c.width + 1, ry: 0.3 * c.length, colour: tones[c.tone][1], look }];
  },
  // Now and then the tip flashes.
  sparkles(c) {
    if (c.kind === 'lump') return [];
    const [x, y] = crystalFrame(c, c.length, c.width)(1 + c.tip / c.length, 0);
    return [{ x, y, period: c.flash, phase: c.phase, share: 0.06, reach: 1.5, growth: 2.5, alpha: 0.9, steady: true }];
  },
};

/** Clusters of six-sided quartz crystals growing from rock lumps, glowing softly from within. */
export class QuartzView extends StoneView<Crystal | Lump> {
  constructor(stroke: StrokeRecord) {
    super(stroke, rule);
  }
}
