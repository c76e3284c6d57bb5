import type { Graphics } from 'pixi.js';
import { clamp, easeOutBack, mixColour, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokePoint, StrokeRecord } from '../../document/types';
import { frameAt } from '../kit/drawing';
import { clipInto } from '../kit/fanPool';
import { acrossPath, StoneView, type StonePiece, type StoneRule } from './stoneView';
import type { Drawing } from '../kit/drawnPieces';

const most = 109;
const timing = { rise: 380, after: 25, back: 120, tapApart: 60 };
const tones = [0x6b7588, 0x7a8294, 0x7d7690, 0x6f8079];
const colours = { wet: 0x2c3444, dark: 0x1c2230, light: 0xdde6f4, shadow: 0x3a3a48, sheen: 0xdfeaff };
const sheen = { period: 6.5, perPx: 0.0026, share: 0.26, still: 0.35 };

export interface Plate extends StonePiece {
  readonly w: number;
  readonly h: number;
  readonly lean: number;
  readonly cleave: readonly number[];
  /** Corner chips: which corner (0 top left, 1 top right) and their size as a share of the width. */
  readonly chips: readonly { readonly corner: number; readonly size: number }[];
  readonly thick: number;
  readonly tone: number;
  readonly phase: number;
  readonly back: boolean;
  readonly distance: number;
}

function plateOf(
  r: () => number,
  x: number,
  y: number,
  w: number,
  h: number,
  lean: number,
  bornAt: number,
  back: boolean,
  distance: number,
): Plate {
  const cleave = Array.from({ length: 3 + Math.floor(3 * r()) }, () => 0.12 + 0.76 * r()).sort((a, b) => a - b);
  const chips: { corner: number; size: number }[] = [];
  if (r() < 0.55) chips.push({ size: 0.12 + 0.2 * r(), corner: r() < 0.5 ? 0 : 1 });
  if (r() < 0.2) chips.push({ size: 0.08 + 0.12 * r(), corner: r() < 0.5 ? 0 : 1 });
  return {
    x,
    y,
    w,
    h,
    lean,
    bornAt,
    back,
    distance,
    cleave,
    chips,
    thick: 2.6 + 1.6 * r(),
    tone: Math.floor(4 * r()),
    phase: 2 * Math.PI * r(),
  };
}

/** Upright slate plates leaning the way the stroke runs, back plates behind where it was pressed. */
export function slateModelOf(stroke: { readonly seed: number; readonly points: readonly StrokePoint[] }): {
  pieces: Plate[];
  phase: number;
} {
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const samples = resampleStroke(stroke, (s) => 10 + 7 * s.pressure + 3 * (1 - clamp(s.speed)));
  const pieces: Plate[] = [];
  if (samples.length === 1) {
    const p = samples[0];
    for (let k = -2; k <= 2; k++) {
      const w = 12 + 4 * r();
      const h = (30 + 20 * p.pressure) * (1 - 0.12 * Math.abs(k));
      const lean = 0.17 * k + (r() - 0.5) * 0.06;
      pieces.push(plateOf(r, p.x + 8 * k, p.y - 0.6 * Math.abs(k), w, h, lean, p.time + timing.tapApart * (k + 2), false, p.distance));
    }
  } else {
    for (const s of samples) {
      if (pieces.length >= most) break;
      const n = Array.from({ length: 6 }, () => r());
      const speed = clamp(s.speed);
      const w = 10 + 10 * s.pressure + 5 * n[0];
      const h = (18 + 28 * s.pressure + 14 * (1 - speed)) * (0.75 + 0.5 * n[1]);
      const at = acrossPath(s, (n[2] - 0.5) * 5);
      const lean = clamp(0.22 * Math.cos(s.angle) + (n[3] - 0.5) * 0.34, -0.5, 0.5);
      pieces.push(plateOf(r, at.x, at.y, w, h, lean, s.time + timing.after, false, s.distance));
      if (1.2 * s.pressure + 0.5 * (1 - speed) > 0.8 && n[4] < 0.7 && pieces.length < most) {
        const x = at.x - 7 + (n[5] - 0.5) * 6;
        pieces.push(plateOf(r, x, at.y - 5, 0.85 * w, 0.85 * h, 0.8 * lean - 0.05, s.time + timing.back, true, s.distance));
      }
    }
  }
  pieces.sort((a, b) => Number(b.back) - Number(a.back) || a.y - b.y);
  return { pieces, phase };
}

function paintPlate(g: Drawing, p: Plate, grown: number, w: number): void {
  const h = p.h * grown;
  if (h < 0.5) return;
  const c = mixColour(tones[p.tone], colours.wet, 0.3 * w + (p.back ? 0.12 : 0));
  const dark = mixColour(c, colours.dark, 0.5);
  const light = mixColour(c, colours.light, 0.4);
  const at = frameAt(p.x, p.y, p.lean);
  const half = p.w / 2;
  const top = (u: number) => at(u, -h);
  g.poly([
    ...at(-half, 0),
    ...at(half, 0),
    ...at(half + 0.5 * h, 0).map((v, i) => (i === 1 ? p.y + 3 : v)),
    p.x - half + 0.5 * h,
    p.y + 3,
  ]).fill({
    color: colours.shadow,
    alpha: 0.16,
  });
  // The top edge face and the right side face, `thick` deep.
  const depth = (q: [number, number]): [number, number] => [q[0] + 0.6 * p.thick, q[1] - p.thick];
  g.poly([...top(-half), ...top(half), ...depth(top(half)), ...depth(top(-half))]).fill({ color: light });
  g.poly([...top(half), ...at(half, 0), ...depth(at(half, 0)), ...depth(top(half))]).fill({ color: dark });
  const chipOf = (corner: number) => p.chips.find((chip) => chip.corner === corner)?.size ?? 0;
  const [left, right] = [chipOf(0) * p.w, chipOf(1) * p.w];
  const front = [
    ...at(-half, 0),
    ...at(half, 0),
    ...at(half, -h + right),
    ...at(half - right, -h),
    ...at(-half + left, -h),
    ...at(-half, -h + left),
  ];
  g.poly(front).fill({ color: c }).stroke({ color: dark, width: 0.8, alpha: 0.6 });
  p.cleave.forEach((level, j) => {
    const y = -h * level;
    const wobble = 1.2 * Math.sin(p.phase + j);
    g.moveTo(...at(-half, y)).lineTo(...at(half, y + wobble));
    g.stroke({ color: dark, width: 0.8, alpha: 0.55 });
    g.moveTo(...at(-half, y - 1.1)).lineTo(...at(half, y + wobble - 1.1));
    g.stroke({ color: light, width: 0.6, alpha: 0.45 });
  });
  g.poly([...at(-half, 0), ...at(-half + 0.22 * p.w, 0), ...at(-half + 0.22 * p.w, -h + left), ...at(-half, -h + left)]).fill({
    color: light,
    alpha: 0.12 + 0.08 * w,
  });
  g.poly([...at(-half, 0), ...at(half, 0), ...at(half, -0.15 * h), ...at(-half, -0.15 * h)]).fill({ color: dark, alpha: 0.25 });
}

/** The plate's upper half in its own units, its sheen bands (half width, alpha), and a band cut from it: once to one side, then to the other. */
const upper = Float64Array.of(-1, -1, 1, -1, 1, 0, -1, 0);
const sheenBands = [0.45, 0.12, 0.18, 0.3];
const cut = new Float64Array(12);
const band = new Float64Array(12);

const rule: StoneRule<Plate> = {
  arrival: timing.rise,
  model: slateModelOf,
  paint(g, p, arrival, w) {
    paintPlate(g, p, Math.max(0, easeOutBack(clamp(arrival), 0.9)), w);
  },
  lifeWhenStill: true,
  bands: 2,
  life(_g, p, w, { t, reduced, phase }, _i, { bands }) {
    const o = (((t / sheen.period - sheen.perPx * p.distance + 0.03 * phase) % 1) + 1) % 1;
    if (!reduced && o >= sheen.share) return;
    const place = reduced ? 0 : -1.6 + (3.2 * o) / sheen.share;
    const strength = (reduced ? sheen.still : Math.sin((Math.PI * o) / sheen.share)) * (1 + 1.2 * w);
    const cos = Math.cos(p.lean);
    const sin = Math.sin(p.lean);
    for (let k = 0; k < sheenBands.length; k += 2) {
      const half = sheenBands[k];
      const count = clipInto(cut, clipInto(upper, 4, 1, -0.8, place + half, cut), -1, 0.8, -(place - half), band);
      if (count < 3) continue;
      for (let j = 0; j < count; j++) {
        const u = band[2 * j] * (p.w / 2);
        const v = band[2 * j + 1] * p.h;
        band[2 * j] = p.x + u * cos - v * sin;
        band[2 * j + 1] = p.y + u * sin + v * cos;
      }
      bands.polygon(band, count, colours.sheen, Math.min(1, sheenBands[k + 1] * strength));
    }
  },
};

/** Upright leaning slate plates, cleaved and chipped, a sheen crossing them now and then. */
export class SlateView extends StoneView<Plate> {
  constructor(stroke: StrokeRecord) {
    super(stroke, rule);
  }
}
