import { clamp, easeOutCubic, mixColour, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokePoint, StrokeRecord } from '../../document/types';
import type { MotionMesh } from '../kit/motionMesh';
import { steadyFade, type MotionLook } from '../kit/motionProgram';
import { acrossPath, discDrawing, StoneView, type StonePiece, type StoneRule } from './stoneView';
import { layDrawingAbout, type Drawing } from '../kit/drawnPieces';

const most = 77;
const timing = { rise: 380, after: 20, stacked: 160, tapStacked: 200 };
const tones = [0xe3dac4, 0xd0cec4, 0xd9c79f, 0xdfcab9];
const colours = { wet: 0x6d7684, dark: 0x54483c, shadow: 0x4a4650, stain: 0x4a5560, drop: 0xcfe6f2 };
const drip = { swell: 1.8, fall: 0.35, splash: 0.75, drop: 14 };

export interface LimestoneBlock extends StonePiece {
  readonly w: number;
  readonly h: number;
  readonly tier: number;
  readonly rim: readonly number[];
  readonly beds: readonly number[];
  readonly pits: readonly { readonly u: number; readonly v: number; readonly r: number }[];
  readonly fossil: { readonly u: number; readonly v: number; readonly kind: number; readonly size: number; readonly turn: number } | null;
  readonly drip: { readonly u: number; readonly period: number; readonly phase: number } | null;
  readonly tone: number;
  readonly phase: number;
}

function blockOf(r: () => number, x: number, y: number, w: number, h: number, bornAt: number, tier: number): LimestoneBlock {
  const rim = Array.from({ length: 14 }, () => 0.93 + 0.12 * r());
  const beds = Array.from({ length: 2 + Math.floor(3 * r()) }, () => 0.15 + 0.7 * r()).sort((a, b) => a - b);
  const pits = Array.from({ length: 2 + Math.floor(5 * r()) }, () => ({ u: 1.7 * r() - 0.85, v: 1.5 * r() - 0.6, r: 0.06 + 0.08 * r() }));
  const fossil =
    r() < 0.5
      ? { u: (r() - 0.5) * 1.2, v: -0.1 + 0.5 * r(), kind: Math.floor(3 * r()), size: 0.22 + 0.12 * r(), turn: (r() - 0.5) * 1.4 }
      : null;
  const dripping = r() < 0.4 ? { u: (r() - 0.5) * 1.4, period: 6 + 7 * r(), phase: 14 * r() } : null;
  return { x, y, w, h, tier, bornAt, rim, beds, pits, fossil, drip: dripping, tone: Math.floor(4 * r()), phase: 2 * Math.PI * r() };
}

/** Pale rounded limestone blocks along the stroke, stacked where it was pressed and slow. */
export function limestoneModelOf(stroke: { readonly seed: number; readonly points: readonly StrokePoint[] }): {
  pieces: LimestoneBlock[];
  phase: number;
} {
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const samples = resampleStroke(stroke, (s) => 22 + 12 * s.pressure + 6 * (1 - clamp(s.speed)));
  const pieces: LimestoneBlock[] = [];
  if (samples.length === 1) {
    const p = samples[0];
    const w = 30 + 16 * p.pressure;
    pieces.push(blockOf(r, p.x, p.y, w, 0.7 * w, p.time, 0));
    pieces.push(blockOf(r, p.x + 0.35 * w, p.y - 0.92 * 0.7 * w, 0.6 * w, 0.42 * w, p.time + timing.tapStacked, 1));
  } else {
    for (const s of samples) {
      if (pieces.length >= most) break;
      const n = Array.from({ length: 8 }, () => r());
      const speed = clamp(s.speed);
      const w = 22 + 20 * s.pressure + 8 * (1 - speed) + 8 * n[0];
      const h = w * (0.42 + 0.22 * n[1]);
      const at = acrossPath(s, (n[2] - 0.5) * 6);
      const bornAt = s.time + timing.after;
      pieces.push(blockOf(r, at.x, at.y, w, h, bornAt, 0));
      const stacked = Math.min(2, Math.floor(clamp(0.9 * s.pressure + 0.8 * (1 - speed) - 0.15) * 2.6 + 0.5 * n[3]));
      let [x, y] = [at.x, at.y];
      for (let j = 1; j <= stacked && pieces.length < most; j++) {
        x += (j % 2 === 1 ? 1 : -1) * w * (0.18 + 0.1 * n[4]);
        y -= 0.92 * (j === 1 ? h : h * (0.9 - 0.05 * (j - 1)));
        pieces.push(blockOf(r, x, y, w * (0.82 - 0.08 * j), h * (0.9 - 0.05 * j), bornAt + timing.stacked * j, j));
      }
    }
  }
  pieces.sort((a, b) => a.tier - b.tier || a.y - b.y);
  return { pieces, phase };
}

/** The block's superellipse outline round its middle, at a share of its height. */
function outline(b: LimestoneBlock, cx: number, cy: number, h: number, share = 1): number[] {
  const points: number[] = [];
  b.rim.forEach((k, i) => {
    const a = (2 * Math.PI * i) / 14;
    const c = Math.cos(a);
    const s = Math.sin(a);
    points.push(
      cx + Math.sign(c) * Math.abs(c) ** 0.5 * (b.w / 2) * k * share,
      cy + Math.sign(s) * Math.abs(s) ** 0.5 * (h / 2) * k * share,
    );
  });
  return points;
}

function paintBlock(g: Drawing, b: LimestoneBlock, grown: number, w: number): void {
  const h = b.h * (0.55 + 0.45 * grown);
  const alpha = grown;
  const c = mixColour(tones[b.tone], colours.wet, 0.3 * w);
  const dark = mixColour(c, colours.dark, 0.45);
  const light = mixColour(c, 0xffffff, 0.45);
  const cx = b.x;
  const cy = b.y - h / 2;
  if (b.tier === 0) g.ellipse(b.x + 0.1 * b.w, b.y + 1, 0.55 * b.w, 0.12 * b.w).fill({ color: colours.shadow, alpha: 0.16 * alpha });
  g.poly(outline(b, cx, cy, h, 1.05)).stroke({ color: 0xffffff, width: 1.8, alpha: 0.2 * alpha });
  g.poly(outline(b, cx, cy, h))
    .fill({ color: c, alpha })
    .stroke({ color: dark, width: 1, alpha: 0.5 * alpha });
  g.poly(outline(b, cx - 0.04 * b.w, cy - 0.22 * h, h, 0.62)).fill({ color: light, alpha: 0.35 * alpha });
  g.poly(outline(b, cx + 0.04 * b.w, cy + 0.26 * h, h, 0.55)).fill({ color: dark, alpha: 0.16 * alpha });
  for (const level of b.beds) {
    const span = Math.max(0, 1 - Math.abs(2 * level - 1) ** 4) ** 0.25 * 0.47 * b.w;
    const y = b.y - h * (1 - level);
    const line = (dy: number) => {
      const points: number[] = [];
      for (let k = 0; k <= 8; k++) {
        const u = -1 + k / 4;
        points.push(cx + u * span, y + dy + 0.8 * Math.sin(3 * u + b.phase + level * 7));
      }
      return points;
    };
    g.poly(line(0), false).stroke({ color: dark, width: 0.9, alpha: 0.45 * alpha });
    g.poly(line(1.5), false).stroke({ color: light, width: 0.7, alpha: 0.5 * alpha });
  }
  for (const pit of b.pits) {
    const px = cx + pit.u * 0.5 * b.w * 0.8;
    const py = cy + pit.v * 0.5 * h * 0.8;
    g.circle(px, py, pit.r * b.w * 0.5).fill({ color: dark, alpha: 0.4 * alpha });
    const radius = pit.r * b.w * 0.5;
    g.moveTo(px + radius * Math.cos(0.2), py + 0.3 + radius * Math.sin(0.2))
      .arc(px, py + 0.3, radius, 0.2, Math.PI - 0.2)
      .stroke({ color: light, width: 0.7, alpha: 0.6 * alpha });
  }
  if (b.fossil) paintFossil(g, b, cx, cy, h, dark, light, alpha);
  if (b.drip && b.tier === 0) {
    g.moveTo(cx + b.drip.u * 0.5 * b.w, b.y - 0.6 * h)
      .lineTo(cx + b.drip.u * 0.5 * b.w, b.y)
      .stroke({ color: colours.stain, width: 3 + 3 * w, alpha: (0.07 + 0.12 * w) * alpha, cap: 'round' });
  }
}

/** An ammonite spiral, a ribbed shell or a branching frond, dark with a light line beside it. */
function paintFossil(g: Drawing, b: LimestoneBlock, cx: number, cy: number, h: number, dark: number, light: number, alpha: number): void {
  const f = b.fossil!;
  const size = f.size * b.w * 0.5;
  const fx = cx + f.u * 0.5 * b.w;
  const fy = cy + f.v * 0.5 * h;
  const trace = (dx: number) => {
    const points: number[] = [];
    if (f.kind === 0) {
      for (let k = 0; k <= 24; k++) {
        const a = f.turn + k * 0.5;
        const radius = size * (0.15 + (0.85 * k) / 24);
        points.push(fx + dx + radius * Math.cos(a), fy + dx + radius * Math.sin(a) * 0.8);
      }
    } else if (f.kind === 1) {
      for (let k = 0; k <= 10; k++) {
        const a = f.turn + Math.PI * (k / 10);
        points.push(fx + dx, fy + dx, fx + dx + size * Math.cos(a), fy + dx - size * Math.sin(a) * 0.8);
      }
    } else {
      for (let k = 0; k <= 6; k++) {
        const s = k / 6 - 0.5;
        points.push(
          fx + dx + s * 2 * size * Math.cos(f.turn),
          fy + dx + s * 2 * size * Math.sin(f.turn) + (k % 2 === 0 ? -0.2 : 0.2) * size,
        );
      }
    }
    return points;
  };
  g.poly(trace(0), false).stroke({ color: dark, width: 0.8, alpha: 0.55 * alpha });
  g.poly(trace(0.9), false).stroke({ color: light, width: 0.6, alpha: 0.5 * alpha });
}

/** The splash's rings: their look's axis ratio, line width and how wide each spreads. */
const splash = { ratio: 2.4 / 7, width: 0.8, radii: [0.6 * 7, 7], points: 32 };

/**
 * A splash ring about (x, y) spreading to `radius` as its strength falls to 0 (its line `splash.width`
 * wide throughout): its corners laid at no size, their offsets out along the ring.
 */
function layRing(mesh: MotionMesh, x: number, y: number, radius: number, look: MotionLook): void {
  const points: number[] = [];
  const scaled: number[] = [];
  const triangles: number[] = [];
  const half = splash.width / 2;
  for (let k = 0; k < splash.points; k++) {
    const a = (2 * Math.PI * k) / splash.points;
    const [ux, uy] = [Math.cos(a), splash.ratio * Math.sin(a)];
    const n = Math.hypot(splash.ratio * Math.cos(a), Math.sin(a));
    const [nx, ny] = [(splash.ratio * Math.cos(a)) / n, Math.sin(a) / n];
    points.push(x - half * nx, y - half * ny, x + half * nx, y + half * ny);
    scaled.push(ux, uy, ux, uy);
    const [i, o, j, p] = [2 * k, 2 * k + 1, (2 * k + 2) % (2 * splash.points), (2 * k + 3) % (2 * splash.points)];
    triangles.push(i, o, p, i, p, j);
  }
  mesh.addTriangles(points, triangles, colours.drop, 1, { ...look, sizeBase: radius, sizeGrowth: -radius }, undefined, scaled);
}

/**
 * Lays a dripping block's drip: once a period (shorter on wet ground) a drop swells under it, falls
 * and splashes in two spreading rings, each stage a drop motion whose share e runs 0..1 through it.
 */
function layDrip(mesh: MotionMesh, b: LimestoneBlock, w: number, reduced: boolean): void {
  if (!b.drip || b.tier !== 0 || reduced) return;
  const x = b.x + b.drip.u * 0.5 * b.w;
  const period = b.drip.period / (1 + w);
  const phase = b.drip.phase;
  const stage = (at: number, span: number, axes: readonly [number, number, number, number]) =>
    ({
      motion: 'drop',
      rate: (2 * Math.PI) / period,
      phase: (2 * Math.PI * (phase - at)) / period,
      power: period / span,
      from: 0,
      axes,
    }) as const;
  const swell = stage(0, drip.swell, [0, 1.5, 0, 0]);
  const swelling = { ...swell, ...steadyFade(0.85), sizeBase: 2.1, sizeGrowth: -1.5 };
  layDrawingAbout(mesh, discDrawing(x, b.y + 0.6, 0.6, colours.drop), swelling, [x, b.y + 0.6]);
  const shine = { ...stage(0, drip.swell, [0, 1.2, 0, 0]), ...steadyFade(0.8) };
  layDrawingAbout(mesh, discDrawing(x - 0.4, b.y + 0.2, 0.4, 0xffffff), shine);
  const fall = { ...stage(drip.swell, drip.fall, [0, 0, 0, drip.drop]), ...steadyFade(0.85) };
  layDrawingAbout(mesh, discDrawing(x, b.y + 2.1, 1.8, colours.drop), fall);
  const rings = { ...stage(drip.swell + drip.fall, drip.splash, [0, 0, 0, 0]), gain: 0.7, bias: 0 };
  for (const radius of splash.radii) layRing(mesh, x, b.y + 2 + drip.drop, radius, rings);
}

const rule: StoneRule<LimestoneBlock> = {
  arrival: timing.rise,
  model: limestoneModelOf,
  paint(g, b, arrival, w) {
    paintBlock(g, b, easeOutCubic(clamp(arrival)), w);
  },
  // Water swells under a dripping block, falls and splashes in the kit's program, laid once it rests.
  laidLife: { after: () => 0, lay: layDrip },
};

/** Pale rounded limestone blocks with bedding lines, pits and fossils; water drips from some. */
export class LimestoneView extends StoneView<LimestoneBlock> {
  constructor(stroke: StrokeRecord) {
    super(stroke, rule);
  }
}
