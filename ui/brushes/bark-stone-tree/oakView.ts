import { clamp, mixColour } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { layDrawn } from '../kit/drawnPieces';
import type { MotionLook } from '../kit/motionProgram';
import { barkLight, paintLobe, TreeView, type Tree, type TreeRule } from './treeView';

/** Per tone: light, dark, highlight. */
const tones = [
  [0x6fa05a, 0x486f40, 0x9bc678],
  [0x7aa85a, 0x517a42, 0xa8cf80],
  [0x5f9460, 0x3f6e4b, 0x8cbf82],
];
const colours = { bark: 0x7e6247, darkBark: 0x4f3b2c, dapple: 0xfff6c0, nut: 0xa0773e, cap: 0x6e5030, underside: 0x1f3a28 };
const acornFall = 1.4;

export interface Limb {
  readonly angle: number;
  readonly reach: number;
  readonly bend: number;
  readonly fork: number;
  readonly forkAngle: number;
}

export interface Lobe {
  readonly u: number;
  readonly v: number;
  readonly r: number;
  readonly shade: number;
}

export interface Oak extends Tree {
  readonly limbs: readonly Limb[];
  readonly lobes: readonly Lobe[];
  readonly acorns: readonly { readonly u: number; readonly v: number; readonly period: number; readonly phase: number }[];
  readonly bumps: readonly number[];
}

function oakOf(r: () => number, x: number, y: number, h: number, spread: number, bornAt: number, distance: number): Oak {
  const w = h * (1.15 - 0.3 * spread);
  const limbs = Array.from({ length: 4 }, (_, k) => ({
    angle: (k - 1.5) * 0.62 + (r() - 0.5) * 0.3,
    reach: 0.34 + 0.18 * r(),
    bend: (r() - 0.5) * 0.5,
    fork: 0.45 + 0.25 * r(),
    forkAngle: (r() < 0.5 ? -1 : 1) * (0.5 + 0.4 * r()),
  }));
  const lobes = Array.from({ length: 15 }, (_, k) => {
    const q = k < 3 ? 0.3 * r() : 0.45 + 0.5 * r();
    const a = 2.399 * k + 0.6 * r();
    const v = clamp(0.5 + 0.52 * q * Math.sin(a));
    return { u: 0.86 * q * Math.cos(a), v, r: (0.17 + 0.1 * r()) * (1 - 0.2 * q), shade: clamp(1.1 * v + (r() - 0.5) * 0.3) };
  });
  const acorns = Array.from({ length: 3 }, () => ({ u: 1.3 * r() - 0.65, v: 0.14 + 0.1 * r(), period: 8 + 7 * r(), phase: 16 * r() }));
  const trunk = h * (0.4 - 0.06 * spread);
  const girth = 5.5 + 0.075 * h;
  const lean = (r() - 0.5) * 0.08;
  const bumps = Array.from({ length: 6 }, () => 2 * r() - 1);
  return {
    x,
    y,
    h,
    w,
    limbs,
    lobes,
    acorns,
    trunk,
    girth,
    lean,
    bumps,
    tone: Math.floor(3 * r()),
    sway: 0.7 + 0.5 * r(),
    phase: 2 * Math.PI * r(),
    bornAt,
    distance,
  };
}

const rule: TreeRule<Oak> = {
  laidWhole: true,
  most: 24,
  spacing: [62, 30, 10],
  grow: { time: 1300, trunk: 0.5, crownFrom: 0.35, crownOver: 0.65, lush: 0.06 },
  sway: { a1: 0.014, f1: 0.7, a2: 0.004, f2: 1.9, wind: 0.055 },
  tap: (r, p) => oakOf(r, p.x, p.y, 88 + 30 * p.pressure, 0, p.time, p.distance),
  plant(r, s, foot, { sigma }) {
    const speed = clamp(s.speed);
    const spread = clamp(1.1 * speed - 0.4 * s.pressure);
    const h = (50 + 38 * s.pressure + 22 * (1 - speed)) * (0.85 + 0.3 * sigma) * (1 - 0.25 * spread);
    return oakOf(r, foot.x, foot.y, h, spread, s.time + 25, s.distance);
  },
  key: (oak) => `${oak.x} ${oak.h} ${oak.tone} ${oak.limbs[0].angle}`,
  paintTrunk(g, oak) {
    const left: number[] = [];
    const right: number[] = [];
    const shade: number[] = [];
    for (let j = 0; j <= 7; j++) {
      const f = j / 7;
      const half = oak.girth * (1 - 0.3 * f) * (1 + 0.55 * (1 - f) ** 3) + oak.bumps[j % 6] * 0.08 * oak.girth;
      const x = 1.2 * Math.sin(3 * f + oak.phase);
      const y = -oak.trunk * f - (j === 7 ? 2 : 0);
      left.push(x - half, y);
      right.unshift(x + half, y);
      shade.push(x + 0.22 * half, y);
    }
    g.poly([...left, ...right])
      .fill({ color: colours.bark })
      .stroke({ color: colours.darkBark, width: 1, alpha: 0.55 });
    g.poly([...shade, ...right]).fill({ color: colours.darkBark, alpha: 0.32 });
    for (const k of [-0.4, 0.1, 0.5]) {
      g.moveTo(k * oak.girth, -0.05 * oak.trunk).quadraticCurveTo(
        (k + 0.15) * oak.girth,
        -0.5 * oak.trunk,
        k * 0.7 * oak.girth,
        -0.92 * oak.trunk,
      );
    }
    g.stroke({ color: colours.darkBark, width: 1, alpha: 0.35 });
    g.moveTo(-0.7 * oak.girth, -0.1 * oak.trunk)
      .lineTo(-0.55 * oak.girth, -0.9 * oak.trunk)
      .stroke({ color: barkLight(colours.bark), width: 1, alpha: 0.5 });
  },
  paintCrown(g, oak) {
    const [light, dark, highlight] = tones[oak.tone];
    const c = oak.h - oak.trunk;
    const half = oak.w / 2;
    for (const limb of oak.limbs) {
      const length = limb.reach * oak.h;
      const tipX = Math.sin(limb.angle) * length + limb.bend * 0.4 * length * Math.cos(limb.angle);
      const tipY = 2 - Math.cos(limb.angle) * length + limb.bend * 0.4 * length * Math.sin(limb.angle);
      const cx = tipX * limb.fork + limb.bend * 5;
      const cy = 2 + (tipY - 2) * limb.fork;
      for (const [color, width] of [
        [colours.darkBark, 0.75 * oak.girth],
        [colours.bark, 0.55 * oak.girth],
      ])
        g.moveTo(0, 2).quadraticCurveTo(cx, cy, tipX, tipY).stroke({ color, width, cap: 'round' });
      const twig = 0.45 * length;
      g.moveTo(cx, cy)
        .lineTo(cx + Math.sin(limb.angle + limb.forkAngle) * twig, cy - Math.cos(limb.angle + limb.forkAngle) * twig)
        .stroke({ color: colours.darkBark, width: 0.4 * oak.girth, cap: 'round' });
    }
    g.ellipse(0, -0.5 * c, 0.9 * half, 0.5 * c).fill({ color: dark });
    for (const lobe of [...oak.lobes].sort((a, b) => b.v - a.v)) {
      const body = mixColour(dark, light, clamp(1.2 * lobe.shade));
      paintLobe(
        g,
        lobe.u * half,
        -(0.95 * lobe.v * c - 0.06 * c),
        lobe.r * oak.w,
        {
          ring: mixColour(dark, body, 0.55),
          body,
          highlight,
          highlightAlpha: 0.22 + 0.4 * lobe.shade,
          glint: mixColour(highlight, 0xffffff, 0.3),
          glintAlpha: 0.3 + 0.2 * lobe.shade,
        },
        { count: 6, turn: 3 * lobe.u, reach: [0.55, 0.42], size: 0.55 },
      );
    }
    g.ellipse(0, -0.08 * c, 0.78 * half, 0.13 * c).fill({ color: colours.underside, alpha: 0.2 });
  },
  // Three drifting dapples of light, then each acorn hanging and, once a while, falling and bouncing where it lands.
  lifeMotion: {
    shape: null,
    lay(mesh, oak) {
      const c = oak.h - oak.trunk;
      const half = oak.w / 2;
      const crownFoot = oak.y - oak.trunk;
      for (let k = 0; k < 3; k++) {
        const look: MotionLook = {
          motion: 'pair',
          rate: 0.19,
          phase: oak.phase + 2.1 * k,
          swing: [0.23, 2 * oak.phase + 1.7 * k + Math.PI / 2, 0],
          axes: [0.55 * half, 0, 0, -0.22 * c],
        };
        layDrawn(mesh, look, (g) => g.ellipse(oak.x, crownFoot - 0.5 * c, 5 + 1.5 * k, 3 + k).fill({ color: colours.dapple, alpha: 0.2 }));
      }
      for (const acorn of oak.acorns) {
        const x = oak.x + acorn.u * half;
        const hanging = crownFoot - acorn.v * c + 4;
        // Each turn of its period starts as it lets go; it lands at 1/1.6 of its fall and bounces 3 px.
        const rate = (2 * Math.PI) / acorn.period;
        const fall: MotionLook = {
          motion: 'fall',
          rate,
          phase: rate * (acorn.phase + acornFall - acorn.period),
          power: acorn.period / acornFall,
          swing: [1 / 1.6, 0, 2],
          axes: [0, oak.y - hanging, 0, -3],
          from: -0.5,
          gain: 0.6,
          bias: -2 / 3,
        };
        for (const look of [{ ...fall, axes: undefined, from: -2, gain: -1, bias: 0 }, fall])
          layDrawn(mesh, look, (g) => {
            g.ellipse(x, hanging, 1.5, 2).fill({ color: colours.nut });
            g.ellipse(x, hanging - 1.6, 1.9, 1.3).fill({ color: colours.cap });
          });
      }
    },
  },
};

/** Broad oaks with flared, knobbly trunks, forked limbs and clustered crowns; acorns drop and hang again. */
export class OakView extends TreeView<Oak> {
  constructor(stroke: StrokeRecord) {
    super(stroke, rule);
  }
}
