import type { Graphics } from 'pixi.js';
import { clamp, mixColour, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokePoint, StrokeRecord } from '../../document/types';
import { frameAt } from '../kit/drawing';
import { cycle } from '../kit/timing';
import { acrossPath, StoneView, type StonePiece, type StoneRule } from './stoneView';
import type { Drawing } from '../kit/drawnPieces';

const most = 90;
const timing = { tumble: 480, settle: 600, after: 20, stacked: 200 };
const tones = [0xc99a8c, 0x9ca0a6, 0xb27a6c, 0x80848c];
const colours = { wet: 0x4e5460, dark: 0x2a2c38, light: 0xfff6ea, shadow: 0x3f3a44, vein: 0xf1ece4 };
const fleckColours = { pale: 0xe3e7ec, pink: 0xe9c4b4, mica: 0x30323a, micaLight: 0xa4a8c8 };
const tap = { width: 22, widthPressure: 14, small: 0.45, right: 0.85, lower: 2, later: 140 };

export interface Fleck {
  readonly kind: 'pale' | 'pink' | 'mica';
  readonly u: number;
  readonly v: number;
  readonly r: number;
  /** Seconds between sparkles of a flashing mica fleck; 0 for one that does not flash. */
  readonly flash: number;
  readonly phase: number;
}

export interface Block extends StonePiece {
  readonly w: number;
  readonly h: number;
  readonly level: number;
  /** How high its foot stands above the ground. */
  readonly raised: number;
  readonly flecks: readonly Fleck[];
  readonly depth: number;
  readonly skew: number;
  readonly tilt: number;
  readonly tone: number;
  readonly corners: readonly number[];
  readonly chip: number;
  readonly veins: readonly [number, number];
  readonly drop: number;
  readonly phase: number;
}

function blockOf(
  r: () => number,
  x: number,
  y: number,
  w: number,
  bornAt: number,
  o: readonly number[],
  level: number,
  raised: number,
): Block {
  const h = w * (0.58 + 0.5 * o[0]);
  const flecks = Array.from({ length: Math.round(14 + 0.8 * w) }, (): Fleck => {
    const k = r();
    const kind = k < 0.38 ? 'pale' : k < 0.75 ? 'pink' : 'mica';
    const u = 2 * r() - 1;
    const v = r();
    const radius = kind === 'mica' ? 0.7 + 0.6 * r() : 0.6 + 1.1 * r();
    const flash = kind === 'mica' && r() < 0.5 ? 3 + 7 * r() : 0;
    return { kind, u, v, r: radius, flash, phase: 10 * r() };
  });
  return {
    x,
    y,
    bornAt,
    w,
    h,
    level,
    raised,
    flecks,
    depth: w * (0.18 + 0.12 * o[1]),
    skew: (o[2] - 0.3) * 0.3 * w,
    tilt: (o[3] - 0.5) * 0.3,
    tone: Math.floor(4 * o[4]),
    corners: Array.from({ length: 8 }, () => (r() - 0.5) * 0.1 * w),
    chip: o[5] < 0.5 ? w * (0.12 + 0.12 * o[6]) : 0,
    veins: [o[7], o[8]],
    drop: 24 + w,
    phase: 10 * o[9],
  };
}

/** Granite blocks tumbling into place along the stroke, some stacked; a tap lays a block and a small one. */
export function graniteModelOf(stroke: { readonly seed: number; readonly points: readonly StrokePoint[] }): {
  pieces: Block[];
  phase: number;
} {
  const r = seededRandom(stroke.seed);
  const draws = (n: number) => Array.from({ length: n }, () => r());
  const phase = 2 * Math.PI * r();
  const samples = resampleStroke(stroke, (s) => 16 + 14 * s.pressure + 8 * (1 - clamp(s.speed)));
  const pieces: Block[] = [];
  if (samples.length === 1) {
    const p = samples[0];
    const w = tap.width + tap.widthPressure * p.pressure;
    pieces.push(blockOf(r, p.x, p.y, w, p.time, draws(10), 0, 0));
    pieces.push(blockOf(r, p.x + tap.right * w, p.y + tap.lower, tap.small * w, p.time + tap.later, draws(10), 0, 0));
  } else {
    for (const s of samples) {
      if (pieces.length >= most) break;
      const o = draws(10);
      const i = draws(12);
      const speed = clamp(s.speed);
      const w = 11 + 15 * s.pressure + 6 * (1 - speed) + 4 * i[0];
      const at = acrossPath(s, (i[1] - 0.5) * 8);
      const base = blockOf(r, at.x, at.y, w, s.time + timing.after, o, 0, 0);
      pieces.push(base);
      if (1.1 * s.pressure + 0.5 * (1 - speed) > 0.85 && i[2] < 0.75 && pieces.length < most) {
        const raised = base.h + base.depth / 2;
        pieces.push(
          blockOf(
            r,
            at.x + (i[3] - 0.5) * 0.5 * w,
            at.y - raised,
            w * (0.55 + 0.25 * i[4]),
            s.time + timing.stacked,
            i.slice(2),
            1,
            raised,
          ),
        );
      }
    }
  }
  pieces.sort((a, b) => a.level - b.level || a.y - b.y);
  return { pieces, phase };
}

/** Paints a block lifted by `lift`, turned by `turn` about its foot and scaled `sy` in height. */
function paintBlock(g: Drawing, b: Block, lift: number, turn: number, sy: number, w: number): void {
  const c = mixColour(tones[b.tone], colours.wet, 0.3 * w);
  const dark = mixColour(c, colours.dark, 0.5);
  const light = mixColour(c, colours.light, 0.4);
  const height = b.raised + lift;
  g.ellipse(b.x + 0.1 * b.w, b.y + b.raised + 1, 0.62 * b.w, 0.16 * b.w).fill({
    color: colours.shadow,
    alpha: 0.2 * (1 - 0.6 * clamp(height / 60)),
  });
  const at = frameAt(b.x, b.y - lift, b.tilt + turn);
  const half = b.w / 2;
  const h = b.h * sy;
  const j = b.corners;
  const corner = (u: number, v: number, k: number) => at(u + j[2 * k], v + j[2 * k + 1]);
  const bl = corner(-half, 0, 0);
  const br = corner(half, 0, 1);
  const tr = corner(half, -h, 2);
  const tl = corner(-half, -h, 3);
  const back = (p: [number, number]): [number, number] => {
    const [dx, dy] = [
      b.skew * Math.cos(b.tilt + turn) + b.depth * Math.sin(b.tilt + turn),
      b.skew * Math.sin(b.tilt + turn) - b.depth * Math.cos(b.tilt + turn),
    ];
    return [p[0] + dx, p[1] + dy];
  };
  const front = b.chip > 0 ? [...bl, ...br, ...tr, ...at(-half + b.chip, -h), ...at(-half, -h + b.chip)] : [...bl, ...br, ...tr, ...tl];
  g.poly([...tl, ...tr, ...back(tr), ...back(tl)])
    .fill({ color: light })
    .stroke({ color: 0xffffff, width: 1.6, alpha: 0.18 });
  g.poly([...tr, ...br, ...back(br), ...back(tr)]).fill({ color: mixColour(c, dark, 0.55) });
  g.poly(front).fill({ color: c }).stroke({ color: dark, width: 1, alpha: 0.55 });
  g.poly([...at(-half, -0.25 * h), ...at(half, -0.25 * h), ...br, ...bl]).fill({ color: dark, alpha: 0.18 });
  g.poly([...at(-half, -h + b.chip), ...at(-half + 0.2 * b.w, -h + b.chip), ...at(-half + 0.2 * b.w, 0), ...bl]).fill({
    color: light,
    alpha: 0.2,
  });
  const [v0, v1] = b.veins;
  g.moveTo(...at(-half, -h * (0.15 + 0.7 * v0)))
    .lineTo(...at(half, -h * (0.15 + 0.7 * v1)))
    .stroke({ color: colours.vein, width: 1.2, alpha: 0.6 });
  for (const f of b.flecks) {
    const [fx, fy] = at(f.u * 0.42 * b.w, -(0.1 + 0.8 * f.v) * h);
    if (f.kind === 'mica') {
      g.circle(fx, fy, f.r).fill({ color: fleckColours.mica });
      g.circle(fx - 0.3 * f.r, fy - 0.3 * f.r, 0.4 * f.r).fill({ color: fleckColours.micaLight });
    } else {
      g.circle(fx + 0.3, fy + 0.4, 0.8 * f.r).fill({ color: dark, alpha: 0.3 });
      g.circle(fx, fy, 0.8 * f.r).fill({ color: fleckColours[f.kind] });
    }
  }
  if (w > 0.1)
    g.moveTo(...tl)
      .lineTo(...tr)
      .stroke({ color: 0xffffff, width: 1.2, alpha: 0.4 * w });
}

const rule: StoneRule<Block> = {
  arrival: timing.tumble + timing.settle,
  model: graniteModelOf,
  paint(g, b, arrival, w) {
    const ms = arrival * (timing.tumble + timing.settle);
    if (arrival >= 1) return paintBlock(g, b, 0, 0, 1, w);
    if (ms < timing.tumble) {
      const i = ms / timing.tumble;
      const direction = cycle(b.phase, 2) < 1 ? 1 : -1;
      return paintBlock(g, b, (1 - i * i) * b.drop, direction * (1 - i) * 0.7, 1, w);
    }
    const q = (ms - timing.tumble) / timing.settle;
    paintBlock(g, b, 0, 0.1 * Math.sin(4 * Math.PI * q) * (1 - q) ** 2, 1 + 0.03 * Math.sin(3 * Math.PI * q) * (1 - q), w);
  },
  sparkles(b) {
    const at = frameAt(b.x, b.y, b.tilt);
    return b.flecks.flatMap((f) => {
      if (f.flash === 0) return [];
      const [x, y] = at(f.u * 0.42 * b.w, -(0.1 + 0.8 * f.v) * b.h);
      return [{ x, y, period: f.flash, phase: f.phase, share: 0.06, reach: 1.5, growth: 3.2, alpha: 1 }];
    });
  },
};

/** Speckled granite blocks that tumble into place, some stacked, with sparkling mica. */
export class GraniteView extends StoneView<Block> {
  constructor(stroke: StrokeRecord) {
    super(stroke, rule);
  }
}
