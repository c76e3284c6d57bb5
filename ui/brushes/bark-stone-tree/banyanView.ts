import { clamp, easeOutCubic, mixColour } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { limbsOf, paintLimbs, type SimpleLimb } from './crownParts';
import type { MotionMesh } from '../kit/motionMesh';
import type { MotionLook } from '../kit/motionProgram';
import { ellipseRim } from './paletteMesh';
import { addFan, addStrip } from './swayingStrips';
import { paintLobe, TreeView, type LifeFrame, type Tree, type TreeRule } from './treeView';

/** Per tone: light, dark, highlight. */
const tones = [
  [0x56905a, 0x356a42, 0x82bc78],
  [0x5e9858, 0x3a7040, 0x8cc47a],
  [0x4c8a60, 0x2f6246, 0x78b88a],
];
const colours = { bark: 0x8a7664, darkBark: 0x54463a, lightBark: 0xb8a690, tip: 0xcdd8a0, shadow: 0x3f3a30 };
const grow = 1400;
const rootPoints = 9;

/** Down a root, at each of its points: the weight of its kink, and of its swing once rooted and while reaching. */
const along = (f: (s: number) => number) => Float64Array.from({ length: rootPoints }, (_, k) => f(k / (rootPoints - 1)));
const kinkWeights = along((s) => Math.sin(Math.PI * s));
const rootedSwing = along((s) => Math.sin(Math.PI * s) ** 1.2);
const reachingSwing = along((s) => Math.sin(Math.PI * s * 0.5) ** 1.2);

const paints = {
  edge: colours.darkBark,
  body: mixColour(colours.bark, colours.lightBark, 0.2),
};

/** Per root: the rims its discs are laid with, at its rooted widths. */
interface RootRims {
  /** Cap rims at the rooted half widths of the edge and the body, the tip's at its rooted radius. */
  readonly edge: Float64Array;
  readonly body: Float64Array;
  readonly tip: Float64Array;
  readonly shadow: Float64Array;
  readonly foot: Float64Array;
}

const rimsOf = new WeakMap<Banyan, RootRims[]>();

function rootRims(tree: Banyan): RootRims[] {
  let rims = rimsOf.get(tree);
  if (!rims) {
    rims = tree.roots.map(({ thick: w }) => ({
      edge: ellipseRim((w + 1.6) / 2, (w + 1.6) / 2),
      body: ellipseRim(w / 2, w / 2),
      tip: ellipseRim(0.6 * w, 0.6 * w),
      shadow: ellipseRim(2 * w, 1.2),
      foot: Float64Array.of(-w, 0, w, 0, 0.4 * w, -2.5, -0.4 * w, -2.5),
    }));
    rimsOf.set(tree, rims);
  }
  return rims;
}

const points = new Float64Array(2 * rootPoints);
const lit = new Float64Array(2 * rootPoints);

/** The stroke's seconds by which every root of a tree has reached the ground. */
const rootedBy = (tree: Banyan) => (tree.bornAt + grow) / 1000 + Math.max(0, ...tree.roots.map((root) => root.delay + root.reach));

/**
 * Lays a banyan's aerial roots in canvas coordinates as far as they have reached, swinging in the
 * kit's program: per root a dark edge line and its lighter body line with round ends, a light line
 * down the left of thick roots, and where it has reached the ground its shadow and foot, or else
 * its pale tip. A rooted root's ends stand; a reaching one swings wider from its top.
 */
function layRoots(mesh: MotionMesh, tree: Banyan, { t, reduced }: LifeFrame): void {
  const c = tree.h - tree.trunk;
  const half = tree.w / 2;
  const grownFor = reduced ? Infinity : t - (tree.bornAt + grow) / 1000;
  const rims = rootRims(tree);
  tree.roots.forEach((root, i) => {
    const progress = reduced ? 1 : easeOutCubic(clamp((grownFor - root.delay) / root.reach));
    if (progress <= 0) return;
    const rooted = progress >= 1;
    const x0 = tree.x + 0.8 * root.u * half;
    const y0 = tree.y - tree.trunk - 0.1 * c + 0.1 * c * root.u * root.u;
    const length = (tree.y - y0) * progress;
    const weights = rooted ? rootedSwing : reachingSwing;
    const look: MotionLook = {
      motion: 'sway',
      rate: 1.4 * root.wave,
      phase: root.phase - 0.01 * x0,
      move: [rooted ? 1.2 : 5, 0],
      still: 1,
    };
    for (let k = 0; k < rootPoints; k++) {
      points[2 * k] = x0 + root.kink * kinkWeights[k];
      points[2 * k + 1] = y0 + (length * k) / (rootPoints - 1);
    }
    const width = root.thick * (rooted ? 1 : 0.35 + 0.25 * progress);
    const [sx, sy] = [points[0], points[1]];
    const [ex, ey] = [points[2 * rootPoints - 2], points[2 * rootPoints - 1]];
    const [from, to] = [weights[0], weights[rootPoints - 1]];
    const edgeScale = (width + 1.6) / (root.thick + 1.6);
    const bodyScale = width / root.thick;
    const rim = rims[i];
    for (const [side, colour, cap, scale] of [
      [(width + 1.6) / 2, paints.edge, rim.edge, edgeScale],
      [width / 2, paints.body, rim.body, bodyScale],
    ] as const) {
      addStrip(mesh, points, rootPoints, side, colour, 1, look, weights);
      addFan(mesh, sx, sy, cap, scale, colour, 1, look, from);
      addFan(mesh, ex, ey, cap, scale, colour, 1, look, to);
    }
    if (width > 2) {
      for (let k = 0; k < rootPoints; k++) {
        lit[2 * k] = points[2 * k] - 0.25 * width;
        lit[2 * k + 1] = points[2 * k + 1];
      }
      addStrip(mesh, lit, rootPoints, 0.3, colours.lightBark, 0.6, look, weights);
    }
    if (rooted) {
      addFan(mesh, ex + 1, ey + 0.5, rim.shadow, 1, colours.shadow, 0.15, look, to);
      addFan(mesh, ex, ey, rim.foot, 1, paints.body, 1, look, to);
    } else addFan(mesh, ex, ey, rim.tip, bodyScale, colours.tip, 1, look, to);
  });
}

export interface AerialRoot {
  readonly u: number;
  readonly delay: number;
  readonly reach: number;
  readonly thick: number;
  readonly wave: number;
  readonly phase: number;
  readonly kink: number;
}

export interface Banyan extends Tree {
  readonly limbs: readonly SimpleLimb[];
  readonly lobes: readonly { readonly u: number; readonly v: number; readonly r: number; readonly shade: number }[];
  readonly roots: readonly AerialRoot[];
  readonly lumps: readonly number[];
}

function banyanOf(r: () => number, x: number, y: number, h: number, rootCount: number, bornAt: number, distance: number): Banyan {
  const limbs = limbsOf(r, 4, 0.78, [0.24, 0.12]);
  const lobes = Array.from({ length: 17 }, (_, k) => {
    const u = (-1 + (2 * (k + 0.8 * r())) / 17) * 0.95;
    return { u, v: 0.35 + 0.6 * r() - 0.2 * Math.abs(u), r: (0.07 + 0.05 * r()) * (1 - 0.3 * Math.abs(u)), shade: r() };
  });
  const roots = Array.from({ length: rootCount }, (_, k) => ({
    u: -0.85 + (1.7 * (k + 0.8 * r())) / rootCount,
    delay: 8 * r(),
    reach: 5 + 8 * r(),
    thick: 1.4 + 2.4 * r(),
    wave: 0.5 + 0.7 * r(),
    phase: 2 * Math.PI * r(),
    kink: (r() - 0.5) * 8,
  }));
  const lumps = Array.from({ length: 5 }, () => r());
  return {
    x,
    y,
    h,
    w: 1.75 * h,
    limbs,
    lobes,
    roots,
    lumps,
    trunk: 0.36 * h,
    girth: 7 + 0.09 * h,
    tone: Math.floor(3 * r()),
    sway: 0.5 + 0.4 * r(),
    phase: 2 * Math.PI * r(),
    lean: 0,
    bornAt,
    distance,
  };
}

const rule: TreeRule<Banyan> = {
  laidWhole: true,
  most: 10,
  spacing: [84, 30, 10],
  grow: { time: grow, trunk: 0.5, crownFrom: 0.3, crownOver: 0.7, lush: 0.05 },
  sway: { a1: 0.008, f1: 0.8, a2: 0, f2: 0, wind: 0.04 },
  tap: (r, p) => banyanOf(r, p.x, p.y, 66 + 20 * p.pressure, 14, p.time, p.distance),
  plant(r, s, foot, { sigma }) {
    const speed = clamp(s.speed);
    const count = Math.round(6 + 7 * s.pressure + 3 * (1 - speed));
    const h = (38 + 30 * s.pressure + 16 * (1 - speed)) * (0.85 + 0.3 * sigma);
    return banyanOf(r, foot.x, foot.y, h, count, s.time + 25, s.distance);
  },
  key: (tree) => `${tree.x} ${tree.h} ${tree.tone} ${tree.roots.length}`,
  paintTrunk(g, tree) {
    const height = tree.trunk + 2;
    const levels: [number, number][] = [
      [0, 2.4],
      [0.35, 1.1],
      [1, 0.9],
    ];
    const left = levels.flatMap(([f, k]) => [-k * tree.girth, -height * f]);
    const right = levels
      .slice()
      .reverse()
      .flatMap(([f, k]) => [k * tree.girth, -height * f]);
    g.poly([...left, ...right])
      .fill({ color: colours.bark })
      .stroke({ color: colours.darkBark, width: 1, alpha: 0.55 });
    g.poly([0.25 * 2.4 * tree.girth, 0, 0.25 * tree.girth, -0.35 * height, 0.9 * 0.25 * tree.girth, -height, ...right]).fill({
      color: colours.darkBark,
      alpha: 0.3,
    });
    for (let k = 0; k < 4; k++) {
      const u = -0.6 + 0.4 * k;
      g.moveTo(u * 2.2 * tree.girth, 0).quadraticCurveTo(u * 1.1 * tree.girth, -0.35 * height, u * 0.8 * tree.girth, -height);
    }
    g.stroke({ color: colours.darkBark, width: 1, alpha: 0.4 });
    tree.lumps.forEach((d, k) =>
      g.circle((d - 0.5) * 1.4 * tree.girth, -height * (0.15 + 0.15 * k), 1.2 + d).fill({ color: colours.lightBark, alpha: 0.35 }),
    );
  },
  paintCrown(g, tree) {
    const [light, dark, highlight] = tones[tree.tone];
    const c = tree.h - tree.trunk;
    const half = tree.w / 2;
    paintLimbs(g, tree.limbs, tree.h, tree.girth * 0.6, colours.bark, colours.darkBark, 0.55);
    g.ellipse(0, -0.45 * c, 0.9 * half, 0.4 * c).fill({ color: dark });
    for (const lobe of [...tree.lobes].sort((a, b) => b.v - a.v)) {
      const body = mixColour(dark, light, clamp(0.6 * lobe.shade + 0.3 * lobe.v));
      paintLobe(
        g,
        lobe.u * half,
        -(0.95 * lobe.v * c - 0.06 * c),
        lobe.r * tree.w,
        { ring: mixColour(dark, body, 0.55), body, highlight, highlightAlpha: 0.35 },
        { count: 6, turn: 3 * lobe.u, reach: [0.55, 0.42], size: 0.55 },
      );
    }
  },
  lifeWhenStill: true,
  lifeMotion: { shape: null, lay: layRoots, grows: rootedBy, shared: true },
};

/** Wide banyans whose aerial roots reach down to the ground once they have grown. */
export class BanyanView extends TreeView<Banyan> {
  constructor(stroke: StrokeRecord) {
    super(stroke, rule);
  }
}
