import type { Graphics } from 'pixi.js';
import { clamp, easeOutBack, mixColour, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokePoint, StrokeRecord } from '../../document/types';
import { acrossPath, StoneView, type StonePiece, type StoneRule } from './stoneView';
import { layDrawn, type Drawing } from '../kit/drawnPieces';

const most = 119;
const dustPuffs = 5;
/** The radius of a puff of dust when it has spread. */
const largestPuff = 4.5;
const timing = { rise: 460, after: 20, behind: 150, tapApart: 70, dust: 600 };
/** Per tone: top, left and right faces. */
const tones = [
  [0x7b8290, 0x5d636f, 0x4a4f5a],
  [0x838589, 0x646670, 0x4e5058],
  [0x767d8a, 0x585f6c, 0x464b57],
];
const colours = {
  wetTop: 0x44505e,
  wetLeft: 0x33404f,
  wetRight: 0x2a3440,
  highlight: 0xdfe6f2,
  seam: 0xff9a4a,
  dust: 0xe6e0d8,
  shadow: 0x3a3a48,
};
const honeycomb = [
  [0, 0, 1],
  [-1.732, 0, 0.55],
  [1.732, 0, 0.6],
  [-0.866, -0.75, 0.75],
  [0.866, -0.75, 0.7],
  [-0.866, 0.75, 0.5],
  [0.866, 0.75, 0.45],
];

export interface Column extends StonePiece {
  readonly r: number;
  readonly h: number;
  readonly tone: number;
  readonly crack: number;
  /** Milliseconds it takes to cool after landing. */
  readonly warm: number;
  readonly row: number;
  readonly phase: number;
}

function columnOf(r: () => number, x: number, y: number, radius: number, h: number, bornAt: number, row: number): Column {
  return {
    x,
    y,
    r: radius,
    h,
    bornAt,
    row,
    tone: Math.floor(3 * r()),
    crack: Math.PI * r(),
    warm: 2600 + 2400 * r(),
    phase: 2 * Math.PI * r(),
  };
}

/** Hexagonal basalt columns rising along the stroke, taller ones behind where it was pressed; a tap raises a honeycomb. */
export function basaltModelOf(stroke: { readonly seed: number; readonly points: readonly StrokePoint[] }): {
  pieces: Column[];
  phase: number;
} {
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const samples = resampleStroke(stroke, (s) => (9 + 5 * s.pressure) * 1.75);
  const pieces: Column[] = [];
  if (samples.length === 1) {
    const p = samples[0];
    const s = 9 + 4 * p.pressure;
    honeycomb.forEach(([dx, dy, tall], k) => {
      const h = (20 + 12 * p.pressure) * tall * (0.8 + 0.4 * r());
      pieces.push(columnOf(r, p.x + dx * s, p.y + dy * s, s, h, p.time + timing.tapApart * k, dy < 0 ? 1 : 0));
    });
  } else {
    for (const s of samples) {
      if (pieces.length >= most) break;
      const n = Array.from({ length: 6 }, () => r());
      const speed = clamp(s.speed);
      const radius = 9 + 5 * s.pressure + 1.2 * n[0];
      const h = (9 + 20 * s.pressure + 12 * (1 - speed)) * (0.55 + 0.9 * n[1]);
      const at = acrossPath(s, n[2] * 2);
      pieces.push(columnOf(r, at.x, at.y, radius, h, s.time + timing.after, 0));
      if (1.1 * s.pressure + 0.6 * (1 - speed) > 0.8 && n[3] < 0.85 && pieces.length < most) {
        const x = at.x + 0.87 * radius * Math.cos(s.angle) - 0.75 * radius * Math.sin(s.angle);
        pieces.push(columnOf(r, x, at.y - 0.75 * radius, radius * (0.95 + 0.1 * n[4]), h * (1.05 + 0.4 * n[5]), s.time + timing.behind, 1));
      }
    }
  }
  pieces.sort((a, b) => a.y - b.y || a.x - b.x);
  return { pieces, phase };
}

/** The corners of a column's top at height h: a hexagon from straight up, squashed by half. */
function topCorners(c: Column, h: number, share = 1): [number, number][] {
  return Array.from({ length: 6 }, (_, k) => {
    const a = -Math.PI / 2 + (k * Math.PI) / 3;
    return [c.x + Math.cos(a) * c.r * share, c.y - h + 0.5 * Math.sin(a) * c.r * share] as [number, number];
  });
}

function paintColumn(g: Drawing, c: Column, grown: number, w: number): void {
  const h = Math.max(0, c.h * grown);
  const [topTone, leftTone, rightTone] = tones[c.tone];
  const top = mixColour(topTone, colours.wetTop, 0.3 * w);
  const left = mixColour(leftTone, colours.wetLeft, 0.3 * w);
  const right = mixColour(rightTone, colours.wetRight, 0.3 * w);
  const corners = topCorners(c, h);
  const down = ([x, y]: [number, number]): [number, number] => [x, y + h];
  g.ellipse(c.x + 0.25 * c.r, c.y + 0.55 * c.r, 1.05 * c.r, 0.35 * c.r).fill({ color: colours.shadow, alpha: 0.16 });
  g.poly([...corners[4], ...corners[3], ...down(corners[3]), ...down(corners[4])]).fill({ color: left });
  g.poly([...corners[3], ...corners[2], ...down(corners[2]), ...down(corners[3])]).fill({ color: right });
  const band = Math.min(h, 0.3 * h + 2);
  g.poly([
    ...down(corners[4]),
    ...down(corners[3]),
    ...down(corners[2]),
    corners[2][0],
    corners[2][1] + h - band,
    corners[4][0],
    corners[4][1] + h - band,
  ]).fill({
    color: 0x1c2230,
    alpha: 0.2,
  });
  g.moveTo(...corners[3])
    .lineTo(...down(corners[3]))
    .stroke({ color: colours.highlight, width: 1, alpha: 0.35 + 0.25 * w });
  g.poly(corners.flat())
    .fill({ color: top })
    .stroke({ color: mixColour(top, 0x1c2230, 0.5), width: 0.8, alpha: 0.6 });
  g.poly(topCorners(c, h, 0.62).flat()).fill({ color: mixColour(top, 0xffffff, 0.18), alpha: 0.6 });
  const cx = c.x;
  const cy = c.y - h;
  g.moveTo(cx - 0.6 * c.r * Math.cos(c.crack), cy - 0.3 * c.r * Math.sin(c.crack))
    .lineTo(cx + 0.6 * c.r * Math.cos(c.crack), cy + 0.3 * c.r * Math.sin(c.crack))
    .stroke({ color: mixColour(top, 0x1c2230, 0.55), width: 0.7, alpha: 0.6 });
  g.moveTo(...corners[4])
    .lineTo(...corners[5])
    .lineTo(...corners[0])
    .lineTo(...corners[1])
    .stroke({ color: colours.highlight, width: 0.8, alpha: 0.3 });
}

/** The glowing seams of a column: its three front edges and the rim of its top. */
function paintSeams(g: Drawing, c: Column): void {
  const corners = topCorners(c, c.h);
  for (const j of [4, 3, 2]) g.moveTo(...corners[j]).lineTo(corners[j][0], corners[j][1] + c.h);
  g.stroke({ color: colours.seam, width: 1.2, alpha: 0.8 });
  g.poly(corners.flat()).stroke({ color: colours.seam, width: 1, alpha: 0.6 });
}

/** A cooled column's seams glow at 0.07 + 0.05 sin(0.7 t + phase), at 0.08 while time stands still. */
const seamLook = (c: Column) => ({ motion: 'pulse', rate: 0.7, phase: c.phase, gain: 0.1, bias: -0.2, still: 0.6 }) as const;

const rule: StoneRule<Column> = {
  arrival: timing.rise,
  model: basaltModelOf,
  paint(g, c, arrival, w) {
    paintColumn(g, c, easeOutBack(clamp(arrival), 1), w);
  },
  lifeWhenStill: true,
  // Once cool (the dust long settled), only the seams' faint glow is left, laid once.
  laidLife: {
    after: (c) => c.warm,
    lay: (mesh, c) => layDrawn(mesh, seamLook(c), (g) => paintSeams(g, c)),
  },
  // The glowing seams, the heat on the top, then five puffs of dust: pieces faded and moved each frame.
  lifePieces: {
    count: () => 2 + dustPuffs,
    paint(g, c, k) {
      if (k === 0) paintSeams(g, c);
      else if (k === 1) g.poly(topCorners(c, c.h, 0.7).flat()).fill({ color: colours.seam, alpha: 0.35 });
      else g.circle(0, 0, largestPuff).fill({ color: colours.dust, alpha: 0.4 });
    },
    place(g, c, k, _w, { age, t, reduced }) {
      const since = age - c.bornAt - timing.rise;
      const heat = reduced ? 0 : 0.75 * (1 - clamp(since / c.warm)) ** 2;
      if (k === 0) g.alpha = reduced ? 0.08 : heat + 0.07 + 0.05 * Math.sin(0.7 * t + c.phase);
      else if (k === 1) {
        g.visible = heat > 0.15;
        g.alpha = heat;
      } else {
        g.visible = !reduced && since < timing.dust;
        if (!g.visible) return;
        const e = clamp(since / timing.dust);
        const a = (2 * Math.PI * (k - 2)) / dustPuffs + c.phase;
        g.position.set(c.x + Math.cos(a) * c.r * (0.8 + 0.8 * e), c.y + 0.3 * Math.sin(a) * c.r * (0.8 + 0.8 * e));
        g.scale.set((1.5 + 3 * e) / largestPuff);
        g.alpha = 1 - e;
      }
    },
  },
};

/** Hexagonal basalt columns that rise hot, their seams glowing as they cool. */
export class BasaltView extends StoneView<Column> {
  constructor(stroke: StrokeRecord) {
    super(stroke, rule);
  }
}
