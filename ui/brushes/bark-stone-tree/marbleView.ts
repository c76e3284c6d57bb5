import type { Graphics } from 'pixi.js';
import { clamp, easeOutCubic, mixColour, pointAtDistance, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokePoint, StrokeRecord } from '../../document/types';
import { frameAt } from '../kit/drawing';
import { clipInto } from '../kit/fanPool';
import { StoneView, type StonePiece, type StoneRule } from './stoneView';

const most = 70;
const timing = { settle: 480, veinsFrom: 0.6, veins: 900 };
const arrival = timing.veinsFrom * timing.settle + timing.veins;
/** Per tone: face, main vein, ghost vein, edge (white, cream, grey, green, black). */
const palettes = [
  [0xeeece6, 0x98a0ad, 0xc8b79a, 0xb4b2ae],
  [0xeee0c4, 0xb8975e, 0x9a7e56, 0xbaa88a],
  [0xc9cdd4, 0xf5f7fb, 0x6f7681, 0x9296a0],
  [0xb9d3c3, 0xf2f8f2, 0x5f8a74, 0x84a897],
  [0x5f6170, 0xd9bf78, 0xe9e2d0, 0x3c3e4c],
];
const colours = { wet: 0x5d6a78, bevel: 0x40404e, shadow: 0x3f3a44 };
/** The slab in its own units, and the band cut from it: once to one side, then to the other. */
const square = Float64Array.of(-1, -1, 1, -1, 1, 1, -1, 1);
const cut = new Float64Array(12);
const band = new Float64Array(12);
const sheen = { period: 7, perPx: 0.0022, bands: [0.5, 0.28, 0.1], alphas: [0.12, 0.22, 0.35], still: 0.45 };

export interface Vein {
  /** Seven points in the slab's own coordinates, each -1..1 along and across. */
  readonly points: readonly (readonly [number, number])[];
  readonly width: number;
  readonly delay: number;
  readonly main: boolean;
}

export interface Slab extends StonePiece {
  readonly angle: number;
  readonly length: number;
  readonly w: number;
  readonly distance: number;
  readonly tone: number;
  readonly veins: readonly Vein[];
  readonly polish: number;
  readonly phase: number;
}

/** The slab width where the stroke is `d` px along. */
function widthAt(stroke: { readonly points: readonly StrokePoint[] }, d: number): number {
  const s = pointAtDistance(stroke, d);
  return 13 + 11 * clamp(s.pressure) + 3 * (1 - clamp(s.speed));
}

function veinsOf(r: () => number, pressure: number): Vein[] {
  const count = 2 + Math.floor(2 * r());
  const veins: Vein[] = [];
  for (let k = 0; k < count; k++) {
    const across = r() < 0.5;
    let offset = (2 * r() - 1) * 0.8;
    const trend = r() - 0.5;
    const points: [number, number][] = [];
    for (let j = 0; j < 7; j++) {
      const along = -0.95 + (1.9 * j) / 6;
      if (j > 0) offset = clamp(offset + (r() - 0.5) * 0.5 + trend / 4, -0.95, 0.95);
      points.push(across ? [offset, along] : [along, offset]);
    }
    veins.push({ points, width: (k === 0 ? 1.7 : 0.9) * (0.7 + 0.5 * pressure), delay: 0.25 * k + 0.2 * r(), main: k % 2 === 0 });
  }
  const [bx, by] = veins[0].points[2];
  const branch: [number, number][] = [[bx, by]];
  for (let j = 1; j < 3; j++) branch.push([clamp(bx + 0.3 * j * (r() - 0.2), -0.95, 0.95), clamp(by + 0.3 * j * (r() - 0.5), -0.95, 0.95)]);
  veins.push({ points: branch, width: 0.7, delay: 0.55, main: false });
  return veins;
}

function slabOf(
  r: () => number,
  x: number,
  y: number,
  angle: number,
  length: number,
  w: number,
  distance: number,
  bornAt: number,
  pressure: number,
): Slab {
  const tone = r() < 0.12 ? 4 : Math.floor(4 * r());
  const veins = veinsOf(r, pressure);
  return { x, y, angle, length, w, distance, bornAt, tone, veins, polish: 0.6 + 0.4 * r(), phase: 2 * Math.PI * r() };
}

/** Polished slabs laid edge to edge along the stroke, with grout gaps widening where the pen was fast. */
export function marbleModelOf(stroke: { readonly seed: number; readonly points: readonly StrokePoint[] }): {
  pieces: Slab[];
  phase: number;
} {
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const pieces: Slab[] = [];
  if (stroke.points.length === 0) return { pieces, phase };
  const first = stroke.points[0];
  const start = first.distance;
  const total = strokeLength(stroke) - start;
  if (!(total >= 12)) {
    const e = 1.15 * widthAt(stroke, start);
    const angle = (r() - 0.5) * 1.2;
    pieces.push(slabOf(r, first.x, first.y, angle, 1.6 * e, e, 0, first.time, first.pressure));
    return { pieces, phase };
  }
  let c = 0;
  while (pieces.length < most) {
    const w = widthAt(stroke, start + c);
    const nominal = 1.55 * w;
    const rest = total - c;
    if (pieces.length > 0 && rest < 0.7 * nominal) break;
    const length = clamp(rest, 0.7 * nominal, nominal);
    const a = pointAtDistance(stroke, start + c);
    const b = pointAtDistance(stroke, start + c + length);
    const chord = Math.hypot(b.x - a.x, b.y - a.y);
    const angle = chord < 2 ? a.angle : Math.atan2(b.y - a.y, b.x - a.x);
    const bornAt = pieces.length === 0 ? first.time : pointAtDistance(stroke, start + c + 0.7 * nominal).time;
    pieces.push(slabOf(r, (a.x + b.x) / 2, (a.y + b.y) / 2, angle, length - 1, w, c, bornAt, a.pressure));
    c += length + 1.8 + 7 * clamp(b.speed) ** 2;
  }
  pieces.sort((p, q) => p.y - q.y);
  return { pieces, phase };
}

/** A slab's corners at a share of its size, in canvas coordinates. */
function slabCorners(at: (u: number, v: number) => [number, number], halfL: number, halfW: number, share = 1): number[] {
  return [
    ...at(-halfL * share, -halfW * share),
    ...at(halfL * share, -halfW * share),
    ...at(halfL * share, halfW * share),
    ...at(-halfL * share, halfW * share),
  ];
}

const rule: StoneRule<Slab> = {
  arrival,
  model: marbleModelOf,
  paint(g, s, share, w) {
    const ms = share * arrival;
    const o = easeOutCubic(clamp(ms / timing.settle));
    const size = 0.9 + 0.1 * o;
    const at = frameAt(s.x, s.y - 12 * (1 - o), s.angle);
    const halfL = (s.length / 2) * size;
    const halfW = (s.w / 2) * size;
    const [faceTone, mainVein, ghostVein, edge] = palettes[s.tone];
    const face = mixColour(faceTone, colours.wet, 0.25 * w);
    const ground = frameAt(s.x + 2, s.y + 2.5, s.angle);
    g.poly(slabCorners(ground, halfL, halfW)).fill({ color: colours.shadow, alpha: 0.16 * o });
    g.poly(slabCorners(at, halfL + 1, halfW + 1)).fill({ color: 0xffffff, alpha: 0.22 * o });
    g.poly(slabCorners(at, halfL, halfW)).fill({ color: mixColour(edge, colours.wet, 0.25 * w), alpha: o });
    g.poly(slabCorners(at, halfL, halfW, 0.9)).fill({ color: face, alpha: o });
    const inL = 0.9 * halfL;
    const inW = 0.9 * halfW;
    const bevel = (points: [number, number][], color: number, alpha: number) =>
      g.poly(points.flatMap(([u, v]) => at(u, v))).fill({ color, alpha: alpha * o });
    bevel(
      [
        [-halfL, -halfW],
        [halfL, -halfW],
        [inL, -inW],
        [-inL, -inW],
      ],
      0xffffff,
      0.55,
    );
    bevel(
      [
        [-halfL, -halfW],
        [-inL, -inW],
        [-inL, inW],
        [-halfL, halfW],
      ],
      0xffffff,
      0.4,
    );
    bevel(
      [
        [-halfL, halfW],
        [-inL, inW],
        [inL, inW],
        [halfL, halfW],
      ],
      colours.bevel,
      0.22,
    );
    bevel(
      [
        [halfL, -halfW],
        [halfL, halfW],
        [inL, inW],
        [inL, -inW],
      ],
      colours.bevel,
      0.18,
    );
    g.ellipse(...at(-0.2 * inL, -0.2 * inW), 0.5 * inL, 0.4 * inW).fill({ color: 0xffffff, alpha: 0.08 * s.polish * o });
    const grown = clamp((ms - timing.veinsFrom * timing.settle) / timing.veins);
    if (grown <= 0) return;
    for (const vein of s.veins) {
      const progress = clamp((grown - vein.delay) / (1 - 0.8 * vein.delay));
      if (progress <= 0) continue;
      const reach = progress * (vein.points.length - 1);
      const points: number[] = [];
      for (let j = 0; j <= Math.ceil(reach); j++) {
        const k = Math.min(j, reach);
        const p = vein.points[Math.floor(k)];
        const q = vein.points[Math.min(vein.points.length - 1, Math.floor(k) + 1)];
        const f = k - Math.floor(k);
        points.push(...at((p[0] + (q[0] - p[0]) * f) * inL, (p[1] + (q[1] - p[1]) * f) * inW));
      }
      if (points.length < 4) continue;
      const color = vein.main ? mainVein : ghostVein;
      g.poly(points, false).stroke({ color, width: 3 * vein.width, alpha: 0.18, cap: 'round', join: 'round' });
      g.poly(points, false).stroke({ color, width: vein.width, alpha: 0.85, cap: 'round', join: 'round' });
    }
  },
  lifeWhenStill: true,
  bands: 3,
  life(_g, s, w, { t, reduced, phase }, _i, { bands }) {
    const u = reduced ? sheen.still : (((t / sheen.period - sheen.perPx * s.distance + 0.02 * phase) % 1) + 1) % 1;
    const sweep = -1.9 + 3.8 * u;
    if (Math.abs(sweep) > 1.6) return;
    const strength = (reduced ? 0.5 : Math.min(1, (1.6 - Math.abs(sweep)) * 1.6)) * (1 + w);
    const cos = Math.cos(s.angle);
    const sin = Math.sin(s.angle);
    const halfL = 0.9 * (s.length / 2);
    const halfW = 0.9 * (s.w / 2);
    for (let k = 0; k < sheen.bands.length; k++) {
      const half = sheen.bands[k];
      // The band between the lines a + 0.6 b = sweep +- half, inside the slab.
      const count = clipInto(cut, clipInto(square, 4, 1, 0.6, sweep + 2 * half, cut), -1, -0.6, -(sweep - 2 * half), band);
      if (count < 3) continue;
      for (let j = 0; j < count; j++) {
        const a = band[2 * j] * halfL;
        const b = band[2 * j + 1] * halfW;
        band[2 * j] = s.x + a * cos - b * sin;
        band[2 * j + 1] = s.y + a * sin + b * cos;
      }
      bands.polygon(band, count, 0xffffff, Math.min(1, sheen.alphas[k] * strength));
    }
  },
};

/** Polished marble slabs laid edge to edge whose veins grow in, with a light band sweeping along them. */
export class MarbleView extends StoneView<Slab> {
  constructor(stroke: StrokeRecord) {
    super(stroke, rule);
  }
}
