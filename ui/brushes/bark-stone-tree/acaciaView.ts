import { clamp, mixColour } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { cycle } from '../kit/timing';
import type { Drawing } from '../kit/drawnPieces';
import { paintTaperedTrunk } from './crownParts';
import { TreeView, type Tree, type TreeRule } from './treeView';

/** Per tone: light, dark, highlight. */
const tones = [
  [0x9fb85a, 0x6f8a42, 0xc6dc82],
  [0xa8bd62, 0x74904a, 0xcee08a],
  [0x93b05a, 0x66823f, 0xbad67c],
];
const colours = {
  bark: 0x77604a,
  darkBark: 0x4a3a2e,
  thorn: 0xcdbc9c,
  body: 0xe0b83c,
  head: 0x3a2a1a,
  wing: 0x6a5a2a,
  underside: 0x2a3a1c,
};
const hop = { time: 3.2 };

export interface Canopy {
  readonly width: number;
  readonly x: number;
  readonly y: number;
  readonly thick: number;
  readonly tilt: number;
}

export interface Acacia extends Tree {
  readonly canopies: readonly Canopy[];
  readonly bird: { readonly period: number; readonly phase: number; readonly reach: number; readonly side: number } | null;
}

function acaciaOf(r: () => number, x: number, y: number, h: number, n: number, lean: number, bornAt: number, distance: number): Acacia {
  const w = 1.55 * h;
  const canopies = Array.from({ length: n }, (_, k) => {
    const f = k / Math.max(1, n - 1);
    return {
      width: w * (0.92 - 0.28 * f) * (0.9 + 0.2 * r()),
      x: (r() - 0.5) * 0.14 * w * (1 + f),
      y: -0.2 * h * k - 0.02 * h,
      thick: h * (0.13 + 0.03 * r()),
      tilt: (r() - 0.5) * 0.08,
    };
  });
  const bird = r() < 0.5 ? { period: 16 + 10 * r(), phase: 26 * r(), reach: 26 + 24 * r(), side: r() < 0.5 ? -1 : 1 } : null;
  const trunk = h * (0.7 - 0.06 * n);
  const girth = 2 + 0.03 * h;
  r(); // a draw that only advances the stream
  const thorns = Array.from({ length: 6 }, () => r());
  return {
    x,
    y,
    h,
    w,
    canopies,
    bird,
    trunk,
    girth,
    lean,
    tone: Math.floor(3 * thorns[0]),
    sway: 0.6 + 0.5 * r(),
    phase: 2 * Math.PI * r(),
    bornAt,
    distance,
  };
}

/** A canopy: a flat lens, lobes clustered along its top and a shaded underside. */
function paintCanopy(g: Drawing, canopy: Canopy, light: number, dark: number, highlight: number): void {
  const cos = Math.cos(canopy.tilt);
  const sin = Math.sin(canopy.tilt);
  const at = (u: number, v: number): [number, number] => [canopy.x + u * cos - v * sin, canopy.y + u * sin + v * cos];
  const half = canopy.width / 2;
  const upper: number[] = [];
  const lower: number[] = [];
  for (let k = 0; k <= 12; k++) {
    const s = -1 + k / 6;
    upper.push(...at(s * half, -0.28 * canopy.thick * (1 - 0.6 * s * s)));
    const back = 1 - k / 6;
    lower.push(...at(back * half, 0.5 * canopy.thick * (1 - back * back)));
  }
  g.poly([...upper, ...lower]).fill({ color: dark });
  for (let k = 0; k < 8; k++) {
    const s = -0.85 + (1.7 * k) / 7;
    const [lx, ly] = at(s * half, -0.22 * canopy.thick * (1 - 0.6 * s * s));
    const radius = 0.22 * canopy.thick + 0.05 * half * (1 - Math.abs(s));
    g.circle(lx, ly, radius).fill({ color: mixColour(dark, light, 0.6 + 0.1 * (k % 3)) });
    g.circle(lx - 0.3 * radius, ly - 0.35 * radius, 0.5 * radius).fill({ color: highlight, alpha: 0.4 });
  }
  g.ellipse(...at(0, 0.25 * canopy.thick), 0.8 * half, 0.18 * canopy.thick).fill({ color: colours.underside, alpha: 0.22 });
}

const rule: TreeRule<Acacia> = {
  laidWhole: true,
  most: 16,
  spacing: [62, 24, 10],
  grow: { time: 1300, trunk: 0.5, crownFrom: 0.35, crownOver: 0.65, lush: 0.06 },
  sway: { a1: 0.012, f1: 0.8, a2: 0, f2: 0, wind: 0.065 },
  tap(r, p) {
    const lean = (r() - 0.5) * 0.3;
    return acaciaOf(r, p.x, p.y, 74 + 24 * p.pressure, 3, lean, p.time, p.distance);
  },
  plant(r, s, foot, { sigma, omega }) {
    const speed = clamp(s.speed);
    const lean = clamp(0.16 * Math.cos(s.angle) + (omega - 0.5) * 0.12, -0.25, 0.25);
    const n = 1 + (s.pressure > 0.35 ? 1 : 0) + (s.pressure > 0.6 || s.speed < 0.25 ? 1 : 0);
    const h = (40 + 34 * s.pressure + 18 * (1 - speed)) * (0.85 + 0.3 * sigma);
    return acaciaOf(r, foot.x, foot.y, h, n, lean, s.time + 25, s.distance);
  },
  key: (tree) => `${tree.x} ${tree.h} ${tree.canopies.length} ${tree.lean}`,
  paintTrunk(g, tree) {
    paintTaperedTrunk(g, tree.trunk + 2, tree.girth, 1.2, 0.8, colours.bark, colours.darkBark);
    for (let k = 0; k < 6; k++) {
      const side = k % 2 === 0 ? -1 : 1;
      const y = -tree.trunk * (0.2 + 0.12 * k);
      g.moveTo(side * tree.girth, y).lineTo(side * (tree.girth + 3), y - 1.5);
    }
    g.stroke({ color: colours.thorn, width: 0.7 });
  },
  paintCrown(g, tree) {
    const [light, dark, highlight] = tones[tree.tone];
    for (const canopy of tree.canopies) {
      g.moveTo(0, 2)
        .quadraticCurveTo(0.3 * canopy.x, 0.5 * canopy.y, 0.8 * canopy.x, canopy.y + 0.4 * canopy.thick)
        .stroke({ color: colours.darkBark, width: 2 + 0.018 * tree.h, cap: 'round' });
    }
    for (const canopy of tree.canopies) paintCanopy(g, canopy, light, dark, highlight);
  },
  lifeGlints(glints, tree, t) {
    if (!tree.bird) return;
    const u = cycle(t + tree.bird.phase, tree.bird.period);
    if (u >= hop.time) return;
    const q = u / hop.time;
    const top = tree.canopies[tree.canopies.length - 1];
    const crownX = tree.x + Math.sin(tree.lean) * tree.trunk;
    const crownY = tree.y - Math.cos(tree.lean) * tree.trunk;
    const edgeX = crownX + top.x + tree.bird.side * 0.5 * top.width;
    const x = edgeX + tree.bird.side * tree.bird.reach * Math.sin(Math.PI * q);
    const y = crownY + top.y - 0.3 * top.thick - 12 * Math.sin(Math.PI * q) - 4 * Math.sin(2 * Math.PI * q);
    const facing = q < 0.5 ? tree.bird.side : -tree.bird.side;
    glints.disc(x, y, 2.6, colours.body, 1, 1.7);
    glints.disc(x + facing * 2.2, y - 1.2, 1.1, colours.head, 1);
    glints.line(x - facing * 0.5, y - 0.5, x - facing * 2, y - 0.5 - 2.4 * Math.sin(26 * t), 1, colours.wing, 1);
  },
};

/** Flat-topped acacias of one to three tilted canopies, a small bird hopping in and out. */
export class AcaciaView extends TreeView<Acacia> {
  constructor(stroke: StrokeRecord) {
    super(stroke, rule);
  }
}
