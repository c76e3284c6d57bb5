import type { Graphics } from 'pixi.js';
import { clamp, mixColour, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokePoint, StrokeRecord } from '../../document/types';
import { acrossPath, ringOf, StoneView, type StonePiece, type StoneRule } from './stoneView';
import type { Drawing } from '../kit/drawnPieces';

const most = 60;
const timing = { fall: 520, bounce: 700, after: 30 };
const tones = [0x8f949c, 0x9d958a, 0x7f8ea0, 0xa89a80];
const moss = [0x86b66a, 0x9cc77a, 0x6fa066];
const colours = { wet: 0x4e5a64, dark: 0x2e3140, light: 0xfff6e6, shadow: 0x4a4650, dust: 0xe8dfd0 };
const glint = { period: 9, flash: 0.9 };

export interface Chip {
  readonly x: number;
  readonly y: number;
  readonly r: number;
  readonly angle: number;
}

export interface Boulder extends StonePiece {
  readonly r: number;
  readonly ring: readonly number[];
  readonly squash: number;
  readonly tone: number;
  readonly moss: number;
  readonly mossTurn: number;
  readonly cracks: readonly number[];
  readonly tilt: number;
  readonly phase: number;
  readonly drop: number;
  readonly chips: readonly Chip[];
}

function chipsOf(r: () => number, count: number, x0: number, y0: number, radius: number): Chip[] {
  return Array.from({ length: count }, () => {
    const a = 2 * Math.PI * r();
    const reach = radius * (1.05 + 0.35 * r());
    return {
      x: x0 + Math.cos(a) * reach,
      y: y0 + 0.35 * radius + 0.28 * radius * Math.sin(a),
      r: radius * (0.12 + 0.12 * r()),
      angle: Math.PI * r(),
    };
  });
}

function boulderOf(x: number, y: number, radius: number, bornAt: number, d: number[], ring: number[], chips: Chip[]): Boulder {
  const crackCount = d[5] < 0.6 ? Math.min(2, 1 + Math.floor(3 * d[5])) : 0;
  return {
    x,
    y,
    r: radius,
    ring,
    bornAt,
    squash: 0.66 + 0.1 * d[0],
    tone: Math.floor(4 * d[1]),
    moss: d[2] < 0.55 ? 0.4 + 0.6 * d[3] : 0,
    mossTurn: (d[4] - 0.5) * 0.9,
    cracks: [2 * Math.PI * d[6], 2 * Math.PI * d[7]].slice(0, crackCount),
    tilt: (d[8] - 0.5) * 0.24,
    phase: 2 * Math.PI * d[9],
    drop: 36 + 1.3 * radius,
    chips,
  };
}

/** Boulders dropped along the stroke one after another; a tap drops one with a few chips. */
export function bouldersModelOf(stroke: { readonly seed: number; readonly points: readonly StrokePoint[] }): {
  pieces: Boulder[];
  phase: number;
} {
  const r = seededRandom(stroke.seed);
  const draws = (n: number) => Array.from({ length: n }, () => r());
  const phase = 2 * Math.PI * r();
  const samples = resampleStroke(stroke, (s) => 26 + 18 * s.pressure + 12 * (1 - clamp(s.speed)));
  const pieces: Boulder[] = [];
  if (samples.length === 1) {
    const p = samples[0];
    const radius = 18 + 14 * p.pressure;
    const d = draws(10);
    const ring = ringOf(r, 12, 0.84, 0.3);
    pieces.push(boulderOf(p.x, p.y, radius, p.time, d, ring, chipsOf(r, 2 + Math.floor(2 * r()), p.x, p.y, radius)));
  } else {
    for (const s of samples) {
      if (pieces.length >= most) break;
      const d = draws(10);
      const ring = ringOf(r, 12, 0.84, 0.3);
      const [a0, a1] = draws(2);
      const l = draws(4);
      const speed = clamp(s.speed);
      const radius = 10 + 15 * s.pressure + 7 * (1 - speed) + 3 * d[9];
      const at = acrossPath(s, (l[0] - 0.5) * (4 + 16 * s.speed));
      const chipped = (1 - speed) * s.pressure > 0.2 && a0 < 0.7;
      const chips = chipped ? chipsOf(r, 1 + Math.floor(3 * a1), s.x, s.y, radius) : [];
      pieces.push(boulderOf(at.x, at.y, radius, s.time + timing.after, d, ring, chips));
    }
  }
  pieces.sort((a, b) => a.y - b.y);
  return { pieces, phase };
}

/** Point k of a boulder's outline at a share of its radius, scaled (sx, sy) and moved (dx, dy). */
function outlinePoint(b: Boulder, k: number, share: number, sx: number, sy: number, dx = 0, dy = 0): [number, number] {
  const a = (2 * Math.PI * k) / 12 + b.tilt;
  const radius = b.r * b.ring[k % 12] * share;
  return [b.x + dx + Math.cos(a) * radius * sx, b.y + dy + Math.sin(a) * radius * b.squash * sy * 1.18];
}

/** Paints a boulder with its centre at (x, y) = its place lifted by `lift`, scaled (sx, sy), at arrival a. */
function paintBoulder(g: Drawing, boulder: Boulder, lift: number, sx: number, sy: number, a: number, w: number): void {
  const b = { ...boulder, y: boulder.y - lift };
  const R = b.r;
  const c = mixColour(tones[b.tone], colours.wet, 0.3 * w);
  const dark = mixColour(c, colours.dark, 0.5);
  const light = mixColour(c, colours.light, 0.42);
  const ring = (share: number, from = 0, to = 12, dx = 0, dy = 0) => {
    const points: number[] = [];
    for (let k = from; k <= to; k++) points.push(...outlinePoint(b, k, share, sx, sy, dx, dy));
    return points;
  };
  const back = (share: number, from: number, to: number, dx: number, dy: number) => {
    const points: number[] = [];
    for (let k = to; k >= from; k--) points.push(...outlinePoint(b, k, share, sx, sy, dx, dy));
    return points;
  };
  g.ellipse(boulder.x + 0.18 * R, boulder.y + 0.75 * R * b.squash + 12 * (1 - a), 1.05 * R + 0.2 * R * (1 - a), 0.3 * R).fill({
    color: colours.shadow,
    alpha: 0.18 * (1 - 0.5 * (1 - a)),
  });
  for (const chip of b.chips) {
    const cy = chip.y - lift;
    g.ellipse(chip.x, cy, chip.r, 0.7 * chip.r).fill({ color: mixColour(c, 0xffffff, 0.05) });
    g.ellipse(chip.x - 0.2 * chip.r, cy - 0.25 * chip.r, 0.6 * chip.r, 0.3 * chip.r).fill({ color: light, alpha: 0.5 });
  }
  g.poly(ring(1.07, 0, 11)).stroke({ color: 0xffffff, width: 1.6, alpha: 0.18 });
  g.poly(ring(1, 0, 11))
    .fill({ color: c, alpha: 0.98 })
    .stroke({ color: dark, width: 1, alpha: 0.5 });
  g.poly([...ring(1, 0, 6), ...back(0.58, 0, 6, -0.2 * R, -0.24 * R)]).fill({ color: dark, alpha: 0.3 });
  g.poly([...ring(0.96, 6, 12), ...back(0.5, 6, 12, 0.06 * R, 0.12 * R)]).fill({ color: light, alpha: 0.42 });
  b.cracks.forEach((s, j) => {
    const x0 = b.x + 0.8 * R * Math.cos(s);
    const y0 = b.y + 0.9 * R * b.squash * Math.sin(s);
    const x1 = b.x - 0.25 * R * Math.cos(s) + 0.2 * R * Math.sin(s + j);
    const y1 = b.y - 0.2 * R * b.squash * Math.sin(s);
    const mx = (x0 + x1) / 2 + 2;
    const my = (y0 + y1) / 2 - 1;
    g.moveTo(x0, y0).lineTo(mx, my).lineTo(x1, y1).stroke({ color: dark, width: 1.1, alpha: 0.55 });
    g.moveTo(x0 + 0.8, y0 + 0.8)
      .lineTo(mx + 0.8, my + 0.8)
      .lineTo(x1 + 0.8, y1 + 0.8)
      .stroke({ color: light, width: 0.7, alpha: 0.4 });
  });
  if (a < 1) return;
  const m = Math.min(1, b.moss + 0.3 * w);
  if (b.moss === 0 || m <= 0) return;
  for (let k = 0; k < 6; k++) {
    const [x, y, radius] = mossClump(b, k, m);
    g.circle(x, y, radius).fill({ color: moss[k % 3] });
    g.circle(x - 0.25 * radius, y - 0.3 * radius, 0.5 * radius).fill({ color: mixColour(moss[k % 3], 0xffffff, 0.3) });
  }
}

const clump: [number, number, number] = [0, 0, 0];

/** Clump k of a boulder's moss: where it sits and its radius (one reused triple, read at once). */
function mossClump(b: Boulder, k: number, m: number): readonly [number, number, number] {
  const a = -Math.PI / 2 + b.mossTurn + (k - 2.5) * 0.32;
  const reach = b.r * (0.78 + 0.08 * (k % 2)) * m;
  clump[0] = b.x + Math.cos(a) * reach;
  clump[1] = b.y + Math.sin(a) * reach * b.squash;
  clump[2] = b.r * (0.15 + (0.06 * ((37 * k) % 5)) / 5) * m;
  return clump;
}

const rule: StoneRule<Boulder> = {
  arrival: timing.fall + timing.bounce,
  model: bouldersModelOf,
  paint(g, b, arrival, w) {
    const ms = arrival * (timing.fall + timing.bounce);
    if (arrival >= 1) return paintBoulder(g, b, 0, 1, 1, 1, w);
    if (ms < timing.fall) {
      const i = ms / timing.fall;
      return paintBoulder(g, b, (1 - i * i) * b.drop, 1, 1, i, w);
    }
    const q = (ms - timing.fall) / timing.bounce;
    const bounce = Math.sin(3 * Math.PI * q) * (1 - q) ** 1.6;
    paintBoulder(g, b, 0, 1 + 0.1 * bounce, 1 - 0.13 * bounce, 1, w);
    const e = clamp(1.2 * q);
    for (let k = 0; k < 7; k++) {
      const a = (2 * Math.PI * k) / 7 + b.phase;
      const reach = b.r * (0.9 + 0.9 * e);
      g.circle(b.x + Math.cos(a) * reach, b.y + 0.3 * b.r + 0.3 * Math.sin(a) * reach, 1.6 + 3.4 * e).fill({
        color: colours.dust,
        alpha: (1 - e) * 0.45,
      });
    }
  },
  blades(b, w) {
    if (b.moss <= 0) return [];
    const m = Math.min(1, b.moss + 0.3 * w);
    return Array.from({ length: 6 }, (_, k) => {
      const [x, y, radius] = mossClump(b, k, m);
      const foot = y - 0.5 * radius;
      return { ax: x, ay: foot, bx: x, by: foot - 2.6, width: 0.8, colour: moss[1], rate: 1.4, phase: 1.3 * k + b.phase, reach: 1.2 };
    });
  },
  sparkles: (b) => [
    {
      x: b.x - 0.32 * b.r,
      y: b.y - 0.45 * b.r * b.squash,
      period: glint.period,
      phase: 2 * b.phase,
      share: glint.flash / glint.period,
      reach: 1.5,
      growth: 3,
      alpha: 0.9,
    },
  ],
};

/** Round boulders that drop onto the path one after another, bounce with a puff of dust and rest. */
export class BoulderView extends StoneView<Boulder> {
  constructor(stroke: StrokeRecord) {
    super(stroke, rule);
  }
}
