import { clamp, easeOutCubic, mixColour, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokePoint, StrokeRecord } from '../../document/types';
import { acrossPath, arcAxes, StoneView, type StonePiece, type StoneRule } from './stoneView';
import type { MotionMesh } from '../kit/motionMesh';
import { layDrawn, type Drawing } from '../kit/drawnPieces';

const most = 36;
const timing = { rise: 620, after: 30, tapSmall: 180 };
const bandTones = [0xe3c699, 0xd9a273, 0xc9805c, 0xb86a4f, 0xe0b48a, 0xcf9a78, 0xc07856];
const colours = {
  wet: 0x6b3f30,
  apron: 0xe3c699,
  apronLight: 0xfff2d8,
  side: 0x4a2a2e,
  rim: 0xfff1d8,
  alcove: 0x5a3a30,
  sand: 0xf2dcae,
  shadow: 0x4a3a30,
};
const rows = 10;

export interface Butte extends StonePiece {
  readonly w: number;
  readonly h: number;
  readonly bands: readonly { readonly tone: number; readonly from: number; readonly wave: number; readonly phase: number }[];
  readonly alcove: { readonly at: number; readonly size: number; readonly side: number } | null;
  readonly trickle: { readonly pace: number; readonly phase: number; readonly grains: number } | null;
  readonly shoulder: number;
  readonly ripples: readonly number[];
  readonly phase: number;
}

function butteOf(r: () => number, x: number, y: number, w: number, h: number, bornAt: number): Butte {
  const count = 5 + Math.floor(3 * r());
  let c = Math.floor(7 * r());
  const bands = Array.from({ length: count }, (_, k) => {
    c = (c + 1 + Math.floor(3 * r())) % 7;
    const from = k === 0 ? 0 : (k + (r() - 0.5) * 0.5) / count;
    return { tone: c, from, wave: 0.01 + 0.025 * r(), phase: 2 * Math.PI * r() };
  });
  const alcove = r() < 0.6 ? { at: 0.3 + 0.35 * r(), size: 0.1 + 0.08 * r(), side: r() < 0.5 ? -1 : 1 } : null;
  const trickle = r() < 0.7 ? { pace: 0.18 + 0.16 * r(), phase: 5 * r(), grains: 5 + Math.floor(4 * r()) } : null;
  const shoulder = 0.25 + 0.12 * r();
  const ripples = [r(), r(), r()];
  return { x, y, w, h, bornAt, bands, alcove, trickle: alcove ? trickle : null, shoulder, ripples, phase: 2 * Math.PI * r() };
}

/** Banded sandstone buttes rising along the stroke; a tap raises a butte and a small one. */
export function sandstoneModelOf(stroke: { readonly seed: number; readonly points: readonly StrokePoint[] }): {
  pieces: Butte[];
  phase: number;
} {
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const samples = resampleStroke(stroke, (s) => 34 + 20 * s.pressure + 10 * (1 - clamp(s.speed)));
  const pieces: Butte[] = [];
  if (samples.length === 1) {
    const p = samples[0];
    const w = 52 + 22 * p.pressure;
    pieces.push(butteOf(r, p.x, p.y, w, (0.7 + 0.25 * r()) * w, p.time));
    pieces.push(butteOf(r, p.x + 0.75 * w, p.y, 0.5 * w, 0.32 * w, p.time + timing.tapSmall));
  } else {
    for (const s of samples) {
      if (pieces.length >= most) break;
      const n = Array.from({ length: 4 }, () => r());
      const speed = clamp(s.speed);
      const w = 34 + 30 * s.pressure + 12 * (1 - speed) + 10 * n[0];
      const h = (20 + 38 * s.pressure + 20 * (1 - speed)) * (0.8 + 0.4 * n[1]);
      const at = acrossPath(s, (n[2] - 0.5) * 8);
      pieces.push(butteOf(r, at.x, at.y, w, h, s.time + timing.after));
    }
  }
  pieces.sort((a, b) => a.y - b.y);
  return { pieces, phase };
}

/** The butte's half-width at fraction f down from its top. */
function halfWidth(b: Butte, f: number): number {
  const shoulder = Math.sqrt(1 - (1 - Math.min(1, f / b.shoulder)) ** 2);
  return (b.w / 2) * (0.5 + 0.5 * f ** 0.8) * (0.38 + 0.62 * shoulder) + 0.012 * b.w * Math.sin(9 * f + b.phase);
}

/** The butte's outline at a height, left edge down and right edge up. */
function outline(b: Butte, h: number, from = 0, to = 1): number[] {
  const left: number[] = [];
  const right: number[] = [];
  for (let k = 0; k <= rows; k++) {
    const f = from + ((to - from) * k) / rows;
    const y = b.y - h * (1 - f);
    left.push(b.x - halfWidth(b, f), y);
    right.unshift(b.x + halfWidth(b, f), y);
  }
  return [...left, ...right];
}

function paintButte(g: Drawing, b: Butte, grown: number, w: number): void {
  const h = b.h * grown;
  if (h < 0.5) return;
  g.ellipse(b.x + 0.1 * b.w, b.y + 1, 0.62 * b.w, 5).fill({ color: colours.shadow, alpha: 0.16 });
  g.ellipse(b.x, b.y + 0.5, 0.58 * b.w, 4.2).fill({ color: mixColour(colours.apron, colours.apronLight, 0.3) });
  b.ripples.forEach((d, k) => {
    const y = b.y + 1.5 + k * 1.1;
    g.moveTo(b.x - (0.25 + 0.2 * d) * b.w, y).quadraticCurveTo(b.x, y - 1, b.x + (0.2 + 0.25 * d) * b.w, y);
  });
  g.stroke({ color: colours.apron, width: 0.6, alpha: 0.7 });
  g.poly(outline(b, h)).stroke({ color: 0xffffff, width: 2, alpha: 0.2 });
  g.poly(outline(b, h)).fill({ color: mixColour(bandTones[b.bands[0].tone], colours.wet, 0.25 * w) });
  b.bands.forEach((band, k) => {
    const next = b.bands[k + 1]?.from ?? 1;
    if (next <= band.from) return;
    g.poly(outline(b, h, band.from, next)).fill({ color: mixColour(bandTones[band.tone], colours.wet, 0.25 * w) });
    if (k === 0) return;
    const f = band.from;
    const y = b.y - h * (1 - f);
    const half = halfWidth(b, f);
    const line: number[] = [];
    for (let j = 0; j <= 8; j++) {
      const x = b.x - half + (2 * half * j) / 8;
      line.push(x, y + Math.sin(0.09 * x + band.phase) * band.wave * h);
    }
    g.poly(line, false).stroke({ color: mixColour(bandTones[band.tone], colours.side, 0.4), width: 0.6, alpha: 0.5 });
  });
  const right: number[] = [];
  for (let k = 0; k <= rows; k++) {
    const f = k / rows;
    right.push(b.x + 0.45 * halfWidth(b, f), b.y - h * (1 - f));
  }
  for (let k = rows; k >= 0; k--) {
    const f = k / rows;
    right.push(b.x + halfWidth(b, f), b.y - h * (1 - f));
  }
  g.poly(right).fill({ color: colours.side, alpha: 0.2 });
  const rim: number[] = [];
  for (let k = 0; k <= rows; k++) rim.push(b.x - halfWidth(b, k / rows) + 0.8, b.y - h * (1 - k / rows));
  g.poly(rim, false).stroke({ color: colours.rim, width: 1.6, alpha: 0.6 });
  if (b.alcove) {
    const [ax, ay, size] = alcoveAt(b, h);
    g.ellipse(ax, ay, size, 0.8 * size).fill({ color: colours.alcove, alpha: 0.85 });
    g.ellipse(ax, ay + 0.7 * size, size, 0.25 * size).fill({ color: colours.sand });
  }
}

/** Where a butte's alcove opens at a height, and its size. */
function alcoveAt(b: Butte, h: number): [number, number, number] {
  const a = b.alcove!;
  const size = a.size * b.w * 0.5;
  return [b.x + a.side * 0.4 * halfWidth(b, a.at), b.y - h * (1 - a.at), size];
}

/** Where a grain falling from the sill of a butte's alcove is at share i of its fall, from where it starts. */
export function fallAt(b: Butte, i: number): [number, number] {
  const [ax, ay, size] = alcoveAt(b, b.h);
  const sill = ay + 0.7 * size;
  const y = sill + (b.y - sill) * i ** 1.4;
  const f = 1 - (b.y - y) / b.h;
  return [b.alcove!.side * (0.7 * halfWidth(b, f) - Math.abs(ax - b.x)) * i, y - sill];
}

/** The grains trickling from a butte's alcove: each falls once a turn of its trickle, brightest halfway. */
function layTrickle(mesh: MotionMesh, b: Butte): void {
  const { trickle, alcove } = b;
  if (!trickle || !alcove) return;
  const [ax, ay, size] = alcoveAt(b, b.h);
  const sill = ay + 0.7 * size;
  const axes = arcAxes((i) => fallAt(b, i));
  for (let k = 0; k < trickle.grains; k++) {
    const look = {
      motion: 'arc',
      rate: 2 * Math.PI * trickle.pace,
      phase: 2 * Math.PI * (k / trickle.grains + trickle.phase),
      power: 1,
      axes,
      gain: 1,
      bias: 0,
    } as const;
    layDrawn(mesh, look, (g) => g.circle(ax, sill, 0.9).fill({ color: colours.sand, alpha: 0.9 }));
  }
}

const rule: StoneRule<Butte> = {
  arrival: timing.rise,
  model: sandstoneModelOf,
  paint(g, b, arrival, w) {
    paintButte(g, b, easeOutCubic(clamp(arrival)), w);
  },
  // The grains trickling from an alcove's sill, each carried and faded along its fall in the kit's program.
  laidLife: { after: () => 0, lay: layTrickle },
};

/** Banded sandstone buttes that rise out of the ground, sand trickling from their alcoves. */
export class SandstoneView extends StoneView<Butte> {
  constructor(stroke: StrokeRecord) {
    super(stroke, rule);
  }
}
