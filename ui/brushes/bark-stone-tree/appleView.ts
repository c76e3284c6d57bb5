import { clamp, easeOutCubic, mixColour } from '../../document/brushHelpers';
import { GraphicsContext } from 'pixi.js';
import type { StrokeRecord } from '../../document/types';
import { layDrawing, stillLook } from '../kit/drawnPieces';
import type { MotionMesh } from '../kit/motionMesh';
import type { MotionLook } from '../kit/motionProgram';
import { cycle } from '../kit/timing';
import { goldenLobes, limbsOf, paintLimbs, paintTaperedTrunk, type CrownLobe, type SimpleLimb } from './crownParts';
import { paintLobe, TreeView, type Tree, type TreeRule } from './treeView';

const tones = { light: 0x6aa850, dark: 0x44783f, highlight: 0x96cc70 };
const ripening = [0x9fcf6a, 0xe6d65a, 0xd8453a, 0xb83030];
const colours = {
  bark: 0x806448,
  darkBark: 0x50402e,
  shadow: 0x2a2a20,
  lobe: 0x3a1a18,
  stem: 0x5a4030,
  leaf: 0x96cc70,
  underside: 0x1f3a28,
};
const apple = { grow: 1.5, fall: 0.9, roll: 1.5, fade: 0.6, left: 4 };

export interface Apple {
  readonly u: number;
  readonly v: number;
  readonly r: number;
  readonly period: number;
  readonly phase: number;
  readonly ripen: number;
  readonly roll: number;
}

export interface AppleTree extends Tree {
  readonly limbs: readonly SimpleLimb[];
  readonly lobes: readonly (CrownLobe & { readonly shade: number })[];
  readonly apples: readonly Apple[];
}

function appleTreeOf(r: () => number, x: number, y: number, h: number, count: number, bornAt: number, distance: number): AppleTree {
  const limbs = limbsOf(r, 3, 0.65, [0.28, 0.1]);
  const lobes = goldenLobes(r, 13, 2, 0.3, [0.4, 0.55], (q, a) => {
    const v = clamp(0.52 + 0.5 * q * Math.sin(a));
    return { u: 0.85 * q * Math.cos(a), v, r: (0.17 + 0.1 * r()) * (1 - 0.2 * q), shade: clamp(1.1 * v + (r() - 0.5) * 0.3) };
  });
  const apples = Array.from({ length: count }, () => {
    const a = 2 * Math.PI * r();
    const radius = 0.35 + 0.55 * Math.sqrt(r());
    return {
      u: 0.86 * Math.cos(a) * radius,
      v: clamp(0.5 + 0.45 * Math.sin(a) * radius, 0.18, 0.9),
      r: 2.4 + 0.016 * h + 0.6 * r(),
      period: 24 + 14 * r(),
      phase: 14 * r(),
      ripen: 9 + 6 * r(),
      roll: (r() - 0.5) * 22,
    };
  });
  return {
    x,
    y,
    h,
    w: 0.98 * h,
    limbs,
    lobes,
    apples,
    trunk: 0.32 * h,
    girth: 4 + 0.06 * h,
    sway: 0.8 + 0.5 * r(),
    phase: 2 * Math.PI * r(),
    tone: 0,
    bornAt,
    distance,
    lean: 0,
  };
}

/**
 * An apple is laid once at its full radius about its centre: its shadow in a mesh of its own (it
 * falls to the ground apart from the apple), then its side lobes, body, shade, highlight, stem
 * and leaf. The lobes, body and highlight ripen on the GPU: each is laid in every colour of the
 * ramp, each colour over the one before and fading in over its share of the ripening.
 */
const stem = { x: 0.2, y: -0.6 };

/** The apple's ripening colours, each as it shows on a part: the lobes a little darker, the highlight paler. */
const partColour = {
  lobes: (colour: number) => mixColour(colour, colours.lobe, 0.12),
  body: (colour: number) => colour,
  highlight: (colour: number) => mixColour(colour, 0xffffff, 0.6),
};

function layApplePart(mesh: MotionMesh, paint: (g: GraphicsContext) => void, look: MotionLook = stillLook): void {
  const drawing = new GraphicsContext();
  paint(drawing);
  layDrawing(mesh, drawing, look);
  drawing.destroy();
}

/**
 * The look of ripening colour s (1..3) of an apple: over each cycle of the apple's time d it fades
 * in as clamp(3 (d - grow) / ripen - (s - 1)), so that the colours mix along the ramp; held ripe
 * while time stands still.
 */
function ripeningLook(tree: AppleTree, a: Apple, s: number): MotionLook {
  const turn = 2 * Math.PI;
  return {
    motion: 'ramp',
    rate: turn / a.period,
    phase: (turn * (a.phase - (tree.bornAt + 1100) / 1000)) / a.period,
    gain: (3 * a.period) / a.ripen,
    bias: (apple.grow + ((s - 1) * a.ripen) / 3) / a.period,
    still: 1,
  };
}

/** Lays an apple part in each ripening colour, the first standing and the later ones fading in over it. */
function layRipening(mesh: MotionMesh, tree: AppleTree, a: Apple, paint: (g: GraphicsContext, colour: number) => void): void {
  ripening.forEach((colour, s) => layApplePart(mesh, (g) => paint(g, colour), s === 0 ? stillLook : ripeningLook(tree, a, s)));
}

function layApple(mesh: MotionMesh, tree: AppleTree, a: Apple): void {
  const r = a.r;
  layRipening(mesh, tree, a, (g, colour) => {
    g.circle(-0.28 * r, -0.1 * r, 0.75 * r).fill({ color: partColour.lobes(colour) });
    g.circle(0.28 * r, -0.1 * r, 0.75 * r).fill({ color: partColour.lobes(colour) });
  });
  layRipening(mesh, tree, a, (g, colour) => g.circle(0, 0, r).fill({ color: partColour.body(colour) }));
  layApplePart(mesh, (g) => g.circle(0.25 * r, 0.25 * r, 0.55 * r).fill({ color: colours.lobe, alpha: 0.15 }));
  layRipening(mesh, tree, a, (g, colour) => g.circle(-0.35 * r, -0.35 * r, 0.28 * r).fill({ color: partColour.highlight(colour) }));
  layApplePart(mesh, (g) =>
    g
      .moveTo(0, -0.8 * r)
      .lineTo(stem.x * r, (stem.y - 0.8) * r)
      .stroke({ color: colours.stem, width: 0.7 }),
  );
  layApplePart(mesh, (g) => g.ellipse(0.55 * r, -1.25 * r, 0.45 * r, 0.2 * r).fill({ color: colours.leaf }));
}

/** Where an apple is this frame: its centre, radius, alpha and the height of its shadow. */
const pose = { x: 0, y: 0, size: 0, alpha: 1, shadowY: 0 };

function poseApple(tree: AppleTree, a: Apple, t: number, crown: number, still: boolean): void {
  const c = tree.h - tree.trunk;
  const half = tree.w / 2;
  const hx = tree.x + a.u * half * crown;
  const hy = tree.y - tree.trunk - a.v * c * crown;
  const size = a.r * crown;
  pose.x = hx;
  pose.y = hy;
  pose.size = size;
  pose.alpha = 1;
  pose.shadowY = hy + 0.8 * size;
  if (still) return;
  const d = cycle(t - (tree.bornAt + 1100) / 1000 + a.phase, a.period);
  const falls = a.period - apple.left;
  if (d < apple.grow) {
    const e = easeOutCubic(d / apple.grow);
    pose.size = size * e;
    pose.alpha = e;
    return;
  }
  if (d < falls) return;
  pose.shadowY = tree.y;
  if (d < falls + apple.fall) {
    const q = (d - falls) / apple.fall;
    const bounce = q > 0.75 ? 4 * Math.sin(((q - 0.75) / 0.25) * Math.PI) : 0;
    pose.x = hx + 0.3 * a.roll * q;
    pose.y = hy + (tree.y - size - hy) * Math.min(1, (q / 0.75) ** 2) - bounce;
    return;
  }
  const q = clamp((d - falls - apple.fall) / apple.roll);
  const left = a.period - d;
  pose.x = hx + 0.3 * a.roll + 0.7 * a.roll * easeOutCubic(q);
  pose.y = tree.y - size;
  pose.alpha = left < apple.fade ? left / apple.fade : 1;
}

const rule: TreeRule<AppleTree> = {
  most: 22,
  spacing: [40, 14, 8],
  grow: { time: 1100, trunk: 0.5, crownFrom: 0.3, crownOver: 0.7, lush: 0.06 },
  sway: { a1: 0.016, f1: 0.8, a2: 0.005, f2: 2, wind: 0.1 },
  tap: (r, p) => appleTreeOf(r, p.x, p.y, 76 + 22 * p.pressure, 11, p.time, p.distance),
  plant(r, s, foot, { sigma }) {
    const speed = clamp(s.speed);
    const count = Math.round(4 + 5 * s.pressure + 3 * (1 - speed));
    const h = (42 + 32 * s.pressure + 18 * (1 - speed)) * (0.85 + 0.3 * sigma);
    return appleTreeOf(r, foot.x, foot.y, h, count, s.time + 25, s.distance);
  },
  key: (tree) => `${tree.x} ${tree.h} ${tree.lobes[0].u}`,
  paintTrunk(g, tree) {
    paintTaperedTrunk(g, tree.trunk + 2, tree.girth, 1.2, 0.75, colours.bark, colours.darkBark);
  },
  paintCrown(g, tree) {
    const c = tree.h - tree.trunk;
    const half = tree.w / 2;
    paintLimbs(g, tree.limbs, tree.h, tree.girth, colours.bark, colours.darkBark);
    g.ellipse(0, -0.5 * c, 0.9 * half, 0.5 * c).fill({ color: tones.dark });
    for (const lobe of [...tree.lobes].sort((a, b) => b.v - a.v)) {
      const body = mixColour(tones.dark, tones.light, clamp(1.2 * lobe.shade));
      paintLobe(
        g,
        lobe.u * half,
        -(0.95 * lobe.v * c - 0.06 * c),
        lobe.r * tree.w,
        { ring: mixColour(tones.dark, body, 0.55), body, highlight: tones.highlight, highlightAlpha: 0.22 + 0.4 * lobe.shade },
        { count: 6, turn: 3 * lobe.u, reach: [0.55, 0.42], size: 0.55 },
      );
    }
    g.ellipse(0, -0.08 * c, 0.78 * half, 0.13 * c).fill({ color: colours.underside, alpha: 0.2 });
  },
  // The apples hang in the crown once it has grown past 0.6, ripe and still under reduced motion.
  lifeFrom: 0.6,
  lifeWhenStill: true,
  // Each apple is its shadow and its body moved, scaled and faded as one: the shadow is placed within it.
  lifeGroups: {
    count: (tree) => tree.apples.length,
    size: 2,
    lay(mesh, tree, k, j) {
      const a = tree.apples[k];
      if (j === 0) layApplePart(mesh, (g) => g.circle(0, 0, 0.9 * a.r).fill({ color: colours.shadow, alpha: 0.14 }));
      else layApple(mesh, tree, a);
    },
    place(group, tree, k, { t, crown, reduced }) {
      const a = tree.apples[k];
      poseApple(tree, a, t, crown, reduced);
      const scale = pose.size / a.r;
      group.position.set(pose.x, pose.y);
      group.scale.set(scale);
      group.alpha = pose.alpha;
      // The shadow lies under the apple, or on the ground once it falls.
      group.children[0].position.set(0.2 * a.r, (pose.shadowY - pose.y) / Math.max(scale, 1e-6));
    },
  },
};

/** Apple trees whose apples grow, ripen from green to deep red, fall, bounce and roll away. */
export class AppleView extends TreeView<AppleTree> {
  constructor(stroke: StrokeRecord) {
    super(stroke, rule);
  }
}
