import type { GraphicsContext } from 'pixi.js';
import { clamp, mixColour } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { layScaledShapes, shapesDrawnBy, type BuiltShape } from '../kit/drawnPieces';
import type { MotionMesh } from '../kit/motionMesh';
import { steadyFade, windfalls, type MotionLook } from '../kit/motionProgram';
import { goldenLobes, limbsOf, paintLimbs, paintTaperedTrunk, type CrownLobe, type SimpleLimb } from './crownParts';
import { paintLobe, TreeView, type LifeFrame, type Tree, type TreeRule } from './treeView';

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

/** The apple's ripening colours, each as it shows on a part: the lobes a little darker, the highlight paler. */
const partColour = {
  lobes: (colour: number) => mixColour(colour, colours.lobe, 0.12),
  body: (colour: number) => colour,
  highlight: (colour: number) => mixColour(colour, 0xffffff, 0.6),
};
const stem = { x: 0.2, y: -0.6 };
const year = windfalls.apple;

/** A part of an apple built once about its centre at its full radius: its shapes and its ripening colour (0 stands, 1..3 fade in). */
interface ApplePart {
  readonly shapes: BuiltShape[];
  readonly ripening: number;
}

/**
 * An apple's parts in drawing order: its shadow (laid apart, it falls to the ground apart from the
 * apple), then its side lobes, body, shade, highlight, stem and leaf. The lobes, body and highlight
 * are drawn in every colour of the ramp, each colour over the one before and fading in over its
 * share of the ripening.
 */
function applePartsOf(a: Apple): { readonly shadow: BuiltShape[]; readonly parts: ApplePart[] } {
  const r = a.r;
  const parts: ApplePart[] = [];
  const part = (paint: (g: GraphicsContext) => void, ripening = 0) => parts.push({ shapes: shapesDrawnBy(paint), ripening });
  const ripen = (paint: (g: GraphicsContext, colour: number) => void) => ripening.forEach((colour, s) => part((g) => paint(g, colour), s));
  ripen((g, colour) => {
    g.circle(-0.28 * r, -0.1 * r, 0.75 * r).fill({ color: partColour.lobes(colour) });
    g.circle(0.28 * r, -0.1 * r, 0.75 * r).fill({ color: partColour.lobes(colour) });
  });
  ripen((g, colour) => g.circle(0, 0, r).fill({ color: partColour.body(colour) }));
  part((g) => g.circle(0.25 * r, 0.25 * r, 0.55 * r).fill({ color: colours.lobe, alpha: 0.15 }));
  ripen((g, colour) => g.circle(-0.35 * r, -0.35 * r, 0.28 * r).fill({ color: partColour.highlight(colour) }));
  part((g) =>
    g
      .moveTo(0, -0.8 * r)
      .lineTo(stem.x * r, (stem.y - 0.8) * r)
      .stroke({ color: colours.stem, width: 0.7 }),
  );
  part((g) => g.ellipse(0.55 * r, -1.25 * r, 0.45 * r, 0.2 * r).fill({ color: colours.leaf }));
  // The shadow lies under the apple, a little right of it, its centre 0.8 of the apple's full radius below.
  const shadow = shapesDrawnBy((g) => g.circle(0.2 * r, 0, 0.9 * r).fill({ color: colours.shadow, alpha: 0.14 }));
  return { shadow, parts };
}

/** Each tree's apples' parts, built on first need. */
const builtApples = new WeakMap<AppleTree, ReturnType<typeof applePartsOf>[]>();

/**
 * The look of an apple's year at ripening colour s (0..3): over each cycle of the apple's time d
 * it grows in, and colour s fades in as clamp(3 (d - grow) / ripen - (s - 1)), so that the colours
 * mix along the ramp, held ripe while time stands still; then it falls `drop` px, bouncing 4 px, and
 * rolls `roll` px over the ground, fading out.
 */
function appleLook(a: Apple, bornAt: number, s: number, drop: number): MotionLook {
  const turn = 2 * Math.PI;
  const shows = s === 0 ? steadyFade(1) : { gain: (3 * a.period) / a.ripen, bias: (year.grow + ((s - 1) * a.ripen) / 3) / a.period };
  return {
    motion: 'windfall',
    windfall: 'apple',
    rate: turn / a.period,
    phase: (turn * (a.phase - (bornAt + 1100) / 1000)) / a.period,
    still: 1,
    sizeBase: 0,
    sizeGrowth: 1,
    move: [a.roll, drop],
    swing: [4 / (drop || 1e-6), 0, 0],
    ...shows,
  };
}

/** Lays a tree's apples, placed in its crown at its growth, into one mesh in canvas coordinates: per apple its shadow, then the apple. */
function layApples(mesh: MotionMesh, tree: AppleTree, { crown }: LifeFrame): void {
  let built = builtApples.get(tree);
  if (!built) builtApples.set(tree, (built = tree.apples.map(applePartsOf)));
  const c = tree.h - tree.trunk;
  const half = tree.w / 2;
  tree.apples.forEach((a, k) => {
    const hx = tree.x + a.u * half * crown;
    const hy = tree.y - tree.trunk - a.v * c * crown;
    const size = a.r * crown;
    const looks = [0, 1, 2, 3].map((s) => appleLook(a, tree.bornAt, s, tree.y - size - hy));
    const shadowY = hy + 0.8 * size;
    const shadow = { ...looks[0], move: [a.roll, tree.y - shadowY], swing: [0, 1, 0] } as const;
    layScaledShapes(mesh, built[k].shadow, hx, shadowY, 1, shadow, crown);
    for (const part of built[k].parts) layScaledShapes(mesh, part.shapes, hx, hy, 1, looks[part.ripening], crown);
  });
}

const rule: TreeRule<AppleTree> = {
  laidWhole: true,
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
  // The apples are laid as the crown grows, then stand as laid: the kit's program grows, ripens, drops and rolls them.
  lifeMotion: { shape: null, lay: layApples, grows: (tree) => (tree.bornAt + 1100) / 1000, shared: true },
};

/** Apple trees whose apples grow, ripen from green to deep red, fall, bounce and roll away. */
export class AppleView extends TreeView<AppleTree> {
  constructor(stroke: StrokeRecord) {
    super(stroke, rule);
  }
}
