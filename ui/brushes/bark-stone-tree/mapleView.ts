import { clamp, mixColour } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { tumbles } from '../kit/motionProgram';
import { layScaledShapes, layShapes, shapesDrawnBy } from '../kit/drawnPieces';
import type { MotionMesh } from '../kit/motionMesh';
import { goldenLobes, limbsOf, mapleLeaf, paintLimbs, paintTaperedTrunk, rampColour, type CrownLobe, type SimpleLimb } from './crownParts';
import { paintLobe, TreeView, type Tree, type TreeRule } from './treeView';
import { tumbleLook } from './tumblingPieces';

const ramp = [0xe8b84a, 0xe08a3c, 0xc74a3a, 0xa23c44];
const colours = { bark: 0x7f6e5e, darkBark: 0x4f4236, shade: 0x5a2a28, warm: 0xfff3c0, leafLight: 0xfff0c0 };
const falling = { share: tumbles.leaf.share };

interface Leafy {
  readonly u: number;
  readonly v: number;
  readonly size: number;
  readonly angle: number;
  readonly tone: number;
}

export interface Maple extends Tree {
  readonly limbs: readonly SimpleLimb[];
  readonly lobes: readonly (CrownLobe & { readonly heat: number })[];
  readonly leaves: readonly Leafy[];
  readonly litter: readonly {
    readonly x: number;
    readonly y: number;
    readonly size: number;
    readonly angle: number;
    readonly tone: number;
  }[];
  readonly fallers: readonly {
    readonly u: number;
    readonly v: number;
    readonly period: number;
    readonly phase: number;
    readonly drift: number;
    readonly spin: number;
    readonly tone: number;
  }[];
}

function mapleOf(r: () => number, x: number, y: number, h: number, e: number, bornAt: number, distance: number): Maple {
  const w = 0.92 * h;
  const limbs = limbsOf(r, 3, 0.7, [0.3, 0.12]);
  const lobes = goldenLobes(r, 13, 2, 0.3, [0.4, 0.55], (q, a) => {
    const v = clamp(0.52 + 0.5 * q * Math.sin(a));
    const radius = (0.17 + 0.1 * r()) * (1 - 0.2 * q);
    return {
      u: 0.84 * q * Math.cos(a),
      v,
      r: radius,
      heat: clamp(e + (v - 0.5) * 0.5 + (Math.abs(Math.cos(a)) * q - 0.3) * 0.3 + (r() - 0.5) * 0.3),
    };
  });
  const leaves = Array.from({ length: 36 }, () => {
    const a = 2 * Math.PI * r();
    const radius = Math.sqrt(r()) * 0.9;
    return {
      u: 0.88 * Math.cos(a) * radius,
      v: clamp(0.52 + 0.52 * Math.sin(a) * radius),
      size: 2.6 + 1.8 * r(),
      angle: 2 * Math.PI * r(),
      tone: clamp(e + (r() - 0.5) * 0.6),
    };
  });
  const litter = Array.from({ length: 14 }, () => {
    const a = 2 * Math.PI * r();
    const radius = 0.25 + 0.75 * r();
    return {
      x: Math.cos(a) * radius * (w / 2),
      y: Math.sin(a) * radius * 5,
      size: 2.4 + 1.4 * r(),
      angle: 2 * Math.PI * r(),
      tone: clamp(e + (r() - 0.5) * 0.7),
    };
  });
  const fallers = Array.from({ length: 5 }, () => ({
    u: 1.5 * r() - 0.75,
    v: 0.15 + 0.4 * r(),
    period: 4.5 + 3.5 * r(),
    phase: 9 * r(),
    drift: 10 + 16 * r(),
    spin: 2 + 3 * r(),
    tone: clamp(e + (r() - 0.5) * 0.6),
  }));
  return {
    x,
    y,
    h,
    w,
    limbs,
    lobes,
    leaves,
    litter,
    fallers,
    trunk: 0.36 * h,
    girth: 4.2 + 0.055 * h,
    sway: 0.8 + 0.5 * r(),
    phase: 2 * Math.PI * r(),
    tone: 0,
    bornAt,
    distance,
    lean: 0,
  };
}

/** Where a falling leaf lands, at the tree's foot. */
function landingX(maple: Maple, f: Maple['fallers'][number]): number {
  return maple.x + (f.u * maple.w) / 2 + 0.4 * f.drift + 0.6 * f.drift * 0.5 * Math.sin(2.4 * Math.PI + f.phase);
}

/** Lays a maple's falling leaves: each in the air from its place in the crown, then lying where it lands. */
function layFallers(mesh: MotionMesh, maple: Maple): void {
  const c = maple.h - maple.trunk;
  for (const f of maple.fallers) {
    const colour = rampColour(ramp, f.tone);
    const x = maple.x + (f.u * maple.w) / 2;
    const y = maple.y - maple.trunk - f.v * c;
    const air = shapesDrawnBy((g) => mapleLeaf(g, 0, 0, 4, 0, 1, colour, 1));
    layScaledShapes(mesh, air, x, y, 1, tumbleLook('leaf', f, maple.y - y, f.phase));
    const lying = shapesDrawnBy((g) => mapleLeaf(g, landingX(maple, f), maple.y, 4, 4 * f.spin + f.phase, 0.55, colour, 1));
    // It lies from the end of its fall to the end of its period, fading out.
    const { rate, phase } = tumbleLook('leaf', f, 0);
    const rest = { motion: 'ramp', rate, phase, from: falling.share, gain: -1 / (1 - falling.share), bias: 1 } as const;
    layShapes(mesh, lying, rest);
  }
}

const rule: TreeRule<Maple> = {
  laidWhole: true,
  most: 22,
  spacing: [42, 16, 8],
  grow: { time: 1200, trunk: 0.5, crownFrom: 0.3, crownOver: 0.7, lush: 0.06 },
  sway: { a1: 0.018, f1: 0.8, a2: 0.005, f2: 2, wind: 0.12 },
  strokeDraws: (r) => r(),
  tap: (r, p, autumn) => mapleOf(r, p.x, p.y, 86 + 28 * p.pressure, clamp((autumn as number) + 0.1), p.time, p.distance),
  plant(r, s, foot, { sigma, omega }, autumn) {
    const speed = clamp(s.speed);
    const heat = clamp(0.6 * (autumn as number) + 0.3 * s.pressure + 0.2 * (1 - speed) + (omega - 0.5) * 0.25);
    const h = (46 + 38 * s.pressure + 20 * (1 - speed)) * (0.85 + 0.3 * sigma);
    return mapleOf(r, foot.x, foot.y, h, heat, s.time + 25, s.distance);
  },
  key: (maple) => `${maple.x} ${maple.h} ${maple.lobes[0].heat}`,
  paintGround(g, maple) {
    for (const leaf of maple.litter) mapleLeaf(g, leaf.x, leaf.y, leaf.size, leaf.angle, 0.8, rampColour(ramp, leaf.tone), 0.92);
  },
  paintTrunk(g, maple) {
    paintTaperedTrunk(g, maple.trunk + 2, maple.girth, 1.25, 0.72, colours.bark, colours.darkBark);
  },
  paintCrown(g, maple) {
    const c = maple.h - maple.trunk;
    const half = maple.w / 2;
    paintLimbs(g, maple.limbs, maple.h, maple.girth, colours.bark, colours.darkBark);
    g.ellipse(0, -0.5 * c, 0.88 * half, 0.5 * c).fill({ color: mixColour(rampColour(ramp, 0.7), colours.shade, 0.4) });
    for (const lobe of [...maple.lobes].sort((a, b) => b.v - a.v)) {
      const body = rampColour(ramp, lobe.heat);
      paintLobe(
        g,
        lobe.u * half,
        -(0.95 * lobe.v * c - 0.06 * c),
        lobe.r * maple.w,
        { ring: mixColour(body, colours.shade, 0.22), body, highlight: mixColour(body, colours.warm, 0.4), highlightAlpha: 0.4 },
        { count: 6, turn: 3 * lobe.u, reach: [0.55, 0.42], size: 0.55 },
      );
    }
    for (const leaf of maple.leaves) {
      mapleLeaf(
        g,
        leaf.u * half,
        -(0.95 * leaf.v * c - 0.06 * c),
        leaf.size,
        leaf.angle,
        0.85,
        mixColour(rampColour(ramp, leaf.tone), colours.leafLight, 0.12),
        0.95,
      );
    }
  },
  // Each falling leaf is two pieces: the leaf in the air, tumbling down in the kit's program, and
  // the same leaf lying where it lands, fading.
  lifeMotion: { shape: null, lay: layFallers, shared: true },
};

/** Maples in autumn colours, warmer where the stroke was pressed and slow; leaves flutter down and lie. */
export class MapleView extends TreeView<Maple> {
  constructor(stroke: StrokeRecord) {
    super(stroke, rule);
  }
}
