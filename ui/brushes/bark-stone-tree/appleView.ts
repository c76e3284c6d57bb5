import { clamp, easeOutCubic, mixColour } from '../../document/brushHelpers';
import type { Graphics } from 'pixi.js';
import type { StrokeRecord } from '../../document/types';
import { tintTo } from '../kit/tint';
import { cycle } from '../kit/timing';
import { goldenLobes, limbsOf, paintLimbs, paintTaperedTrunk, rampColour, type CrownLobe, type SimpleLimb } from './crownParts';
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
 * An apple is seven pieces painted once at its full radius about its centre, in paint order:
 * shadow, side lobes, body, shade, highlight, stem and leaf. The lobes, body and highlight are
 * painted white and tinted with the ripening colour; the stem is a unit line laid along its own
 * length, so that scaling it keeps its width.
 */
const appleParts = 7;
const stem = { angle: Math.atan2(-0.6, 0.2), length: Math.hypot(0.2, 0.6) };

function paintApplePart(g: Graphics, part: number, radius: number): void {
  const r = radius;
  if (part === 0) g.circle(0, 0, 0.9 * r).fill({ color: colours.shadow, alpha: 0.14 });
  else if (part === 1) {
    g.circle(-0.28 * r, -0.1 * r, 0.75 * r).fill({ color: 0xffffff });
    g.circle(0.28 * r, -0.1 * r, 0.75 * r).fill({ color: 0xffffff });
  } else if (part === 2) g.circle(0, 0, r).fill({ color: 0xffffff });
  else if (part === 3) g.circle(0.25 * r, 0.25 * r, 0.55 * r).fill({ color: colours.lobe, alpha: 0.15 });
  else if (part === 4) g.circle(-0.35 * r, -0.35 * r, 0.28 * r).fill({ color: 0xffffff });
  else if (part === 5) g.moveTo(0, 0).lineTo(1, 0).stroke({ color: colours.stem, width: 0.7 });
  else g.ellipse(0.55 * r, -1.25 * r, 0.45 * r, 0.2 * r).fill({ color: colours.leaf });
}

/** Where an apple is this frame: its centre, radius, colour, alpha and the height of its shadow. */
const pose = { x: 0, y: 0, size: 0, colour: 0, alpha: 1, shadowY: 0 };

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
  if (still) {
    pose.colour = ripening[3];
    return;
  }
  const d = cycle(t - (tree.bornAt + 1100) / 1000 + a.phase, a.period);
  const falls = a.period - apple.left;
  if (d < apple.grow) {
    const e = easeOutCubic(d / apple.grow);
    pose.size = size * e;
    pose.colour = ripening[0];
    pose.alpha = e;
    return;
  }
  if (d < falls) {
    pose.colour = rampColour(ripening, clamp((d - apple.grow) / a.ripen));
    return;
  }
  pose.colour = rampColour(ripening, clamp((falls - apple.grow) / a.ripen));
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

/** The tint of each apple part from the apple's colour (white: the part keeps its own colour). */
const tinted = [1, 2, 4] as const;

function partTint(part: number, colour: number): number {
  if (part === 1) return mixColour(colour, colours.lobe, 0.12);
  if (part === 2) return colour;
  if (part === 4) return mixColour(colour, 0xffffff, 0.6);
  return 0xffffff;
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
  // Each apple is a group of its parts moved, scaled and faded as one: its shadow and stem are placed within it.
  lifeGroups: {
    count: (tree) => tree.apples.length,
    size: appleParts,
    paint(g, tree, k, part) {
      const r = tree.apples[k].r;
      paintApplePart(g, part, r);
      if (part === 0) g.position.set(0.2 * r, 0.8 * r);
      else if (part === 5) {
        g.position.set(0, -0.8 * r);
        g.rotation = stem.angle;
      }
    },
    place(group, tree, k, { t, crown, reduced }) {
      const a = tree.apples[k];
      poseApple(tree, a, t, crown, reduced);
      const scale = pose.size / a.r;
      group.position.set(pose.x, pose.y);
      group.scale.set(scale);
      group.alpha = pose.alpha;
      const parts = group.children;
      // The parts that keep their own colour keep the white tint they were made with.
      const body = parts[2];
      const shown = body.localColor;
      tintTo(body, pose.colour);
      if (body.localColor !== shown) for (let j = 0; j < tinted.length; j++) tintTo(parts[tinted[j]], partTint(tinted[j], pose.colour));
      // The shadow lies under the apple, or on the ground once it falls; the stem keeps its width.
      const within = 1 / Math.max(scale, 1e-6);
      parts[0].position.set(0.2 * a.r, (pose.shadowY - pose.y) * within);
      parts[5].scale.set(stem.length * a.r, within);
    },
  },
};

/** Apple trees whose apples grow, ripen from green to deep red, fall, bounce and roll away. */
export class AppleView extends TreeView<AppleTree> {
  constructor(stroke: StrokeRecord) {
    super(stroke, rule);
  }
}
