import { clamp, easeOutCubic, mixColour } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { goldenLobes, paintTaperedTrunk } from './crownParts';
import type { MotionLook } from '../kit/motionProgram';
import { ellipseRim } from './paletteMesh';
import { addFan, addStrip } from './swayingStrips';
import { paintLobe, TreeView, type PartFrame, type Tree, type TreeRule, type TriangleSink } from './treeView';

const dome = [0x9cc45e, 0x6f9a48, 0xc2de80];
const strandTones = [0xa8c862, 0x8fb856, 0xc4dc7c];
const colours = { bark: 0x7d6c58, darkBark: 0x4f4236, shadow: 0x3d5a24 };
const strandGrowth = { from: 0.35, over: 0.65 };
const strandPoints = 7;
const leafRimPoints = 12;

/** Each strand tone's shadow line, line and, by leaf count, its leaves' colours. */
const strandColours = strandTones.map((tone) => ({
  shadow: mixColour(tone, colours.shadow, 0.35),
  line: tone,
  leaves: new Map([5, 6, 7].map((count) => [count, Array.from({ length: count }, (_, j) => leafColour(tone, j, count))])),
}));

/** Along a strand, at each of its points, the weights of the swing's wave and of its drift and bow. */
const waveWeights = Float64Array.from({ length: strandPoints }, (_, k) => (k / (strandPoints - 1)) ** 1.6);
const bowWeights = Float64Array.from({ length: strandPoints }, (_, k) => (k / (strandPoints - 1)) ** 2);

/** By leaf count, where each leaf hangs on its strand: the segment it lies on, how far along it, and its side. */
const leafSpots = new Map(
  [5, 6, 7].map((count) => {
    const spots = new Float64Array(3 * count);
    for (let j = 0; j < count; j++) {
      const n = (j + 1) / (count + 1);
      const k = Math.min(5, Math.floor(n * 6));
      spots[3 * j] = k;
      spots[3 * j + 1] = n * 6 - k;
      spots[3 * j + 2] = j % 2 === 0 ? -1.2 : 1.2;
    }
    return [count, spots];
  }),
);

function leafColour(tone: number, j: number, count: number): number {
  return mixColour(tone, 0xffffff, (0.25 * (j + 1)) / (count + 1));
}

function leafSize(j: number, count: number): number {
  return 2.6 * (1 - (0.35 * (j + 1)) / (count + 1));
}

/** By leaf count, each leaf's rim about its centre: a leaf is under three pixels long, and twelve rim points draw it as round as more would. */
const leafRims = new Map(
  [5, 6, 7].map((count) => [
    count,
    Array.from({ length: count }, (_, j) => ellipseRim(0.45 * leafSize(j, count), leafSize(j, count), leafRimPoints)),
  ]),
);

const strandAt = new Float64Array(2 * strandPoints);

/**
 * Lays a willow's strands at a growth, each its shadow line, its line and its leaves where they
 * hang at rest, swinging in the kit's program: the swing's wave and the slow drift weigh in
 * alike down the strand, by the wave's weights.
 */
function layStrands(mesh: TriangleSink, tree: Willow, { growth, lush }: PartFrame): void {
  const grown = clamp((growth - strandGrowth.from) / strandGrowth.over);
  if (grown <= 0) return;
  const c = tree.h - tree.trunk;
  const half = tree.w / 2;
  for (const strand of tree.strands) {
    const own = easeOutCubic(clamp((grown - strand.delay) / (1 - strand.delay)));
    if (own <= 0) continue;
    const x0 = 0.86 * strand.u * half;
    const y0 = -c * (0.34 - 0.08 * Math.abs(strand.u)) + 0.14 * c * strand.u * strand.u;
    const length = strand.length * tree.h * (1 + 0.06 * lush) * own;
    const bow = 6 * Math.sin(1.4 * strand.u);
    for (let k = 0; k < strandPoints; k++) {
      strandAt[2 * k] = x0 + bow * bowWeights[k];
      strandAt[2 * k + 1] = y0 + (length * k) / (strandPoints - 1);
    }
    const look: MotionLook = {
      motion: 'sway',
      rate: strand.wave,
      phase: strand.phase - 0.02 * tree.x - 1.6 * strand.u,
      move: [6, 0],
      swing: [0.5, strand.phase, 0.5],
      still: 1,
    };
    const paints = strandColours[strand.tone];
    addStrip(mesh, strandAt, strandPoints, 0.85, paints.shadow, 0.5, look, waveWeights);
    addStrip(mesh, strandAt, strandPoints, 0.5, paints.line, 1, look, waveWeights);
    const spots = leafSpots.get(strand.leaves)!;
    const rims = leafRims.get(strand.leaves)!;
    const leafColours = paints.leaves.get(strand.leaves)!;
    for (let j = 0; j < strand.leaves; j++) {
      const k = spots[3 * j];
      const f = spots[3 * j + 1];
      const x = strandAt[2 * k] + (strandAt[2 * k + 2] - strandAt[2 * k]) * f + spots[3 * j + 2];
      const y = strandAt[2 * k + 1] + (strandAt[2 * k + 3] - strandAt[2 * k + 1]) * f;
      addFan(mesh, x, y, rims[j], 1, leafColours[j], 1, look, waveWeights[k] + (waveWeights[k + 1] - waveWeights[k]) * f);
    }
  }
}

export interface Strand {
  readonly u: number;
  readonly length: number;
  readonly wave: number;
  readonly phase: number;
  readonly tone: number;
  readonly leaves: number;
  readonly delay: number;
}

export interface Willow extends Tree {
  readonly strands: readonly Strand[];
  readonly lobes: readonly { readonly u: number; readonly v: number; readonly r: number; readonly shade: number }[];
}

function willowOf(r: () => number, x: number, y: number, h: number, lean: number, bornAt: number, distance: number): Willow {
  const n = clamp(Math.round(18 + 0.18 * h), 20, 38);
  const strands = Array.from({ length: n }, (_, k) => {
    const u = -1 + (2 * (k + 0.8 * r())) / n;
    return {
      u,
      length: 0.24 + 0.11 * Math.abs(u) + 0.03 * r(),
      wave: 1.2 + 1.2 * r(),
      phase: 2 * Math.PI * r(),
      tone: Math.floor(3 * r()),
      leaves: 5 + Math.floor(3 * r()),
      delay: 0.3 * r(),
    };
  });
  const lobes = Array.from({ length: 8 }, (_, k) => {
    const a = 2.399 * k + 0.6 * r();
    const q = k < 2 ? 0.3 * r() : 0.4 + 0.55 * r();
    return { u: 0.85 * q * Math.cos(a), v: clamp(0.55 + 0.4 * q * Math.sin(a), 0.15, 1), r: 0.17 + 0.08 * r(), shade: r() };
  });
  return {
    x,
    y,
    h,
    w: 1.05 * h,
    strands,
    lobes,
    lean,
    trunk: 0.3 * h,
    girth: 4 + 0.05 * h,
    tone: 0,
    sway: 0.8 + 0.5 * r(),
    phase: 2 * Math.PI * r(),
    bornAt,
    distance,
  };
}

const rule: TreeRule<Willow> = {
  laidWhole: true,
  most: 10,
  spacing: [52, 24, 8],
  offset: [6, 3],
  grow: { time: 1500, trunk: 0.35, crownFrom: 0.2, crownOver: 0.4, lush: 0.05 },
  sway: { a1: 0.012, f1: 0.6, a2: 0, f2: 0, wind: 0.14 },
  tap(r, p) {
    const lean = (r() - 0.5) * 0.3;
    return willowOf(r, p.x, p.y, 92 + 28 * p.pressure, lean, p.time, p.distance);
  },
  plant(r, s, foot, { sigma, omega }) {
    const lean = clamp(0.22 * Math.cos(s.angle) + (omega - 0.5) * 0.1, -0.3, 0.3);
    const h = (50 + 38 * s.pressure + 20 * (1 - clamp(s.speed))) * (0.85 + 0.3 * sigma);
    return willowOf(r, foot.x, foot.y, h, lean, s.time + 25, s.distance);
  },
  key: (tree) => `${tree.x} ${tree.h} ${tree.lean}`,
  paintTrunk(g, tree) {
    paintTaperedTrunk(g, tree.trunk + 2, tree.girth, 1.35, 0.7, colours.bark, colours.darkBark);
  },
  paintCrown(g, tree) {
    const c = tree.h - tree.trunk;
    for (const side of [-1, 1]) {
      g.moveTo(0, 2)
        .quadraticCurveTo(side * 0.1 * tree.w, -0.2 * tree.h, side * 0.32 * tree.w, -0.28 * tree.h)
        .stroke({ color: colours.darkBark, width: 0.6 * tree.girth, cap: 'round' });
    }
    const half = tree.w / 2;
    for (const lobe of [...tree.lobes].sort((a, b) => b.v - a.v)) {
      const body = mixColour(dome[1], dome[0], lobe.shade);
      paintLobe(
        g,
        lobe.u * half,
        -(0.8 * lobe.v * c),
        lobe.r * tree.w * 0.7,
        { ring: mixColour(dome[1], body, 0.5), body, highlight: dome[2], highlightAlpha: 0.4 },
        { count: 5, turn: 0.4, reach: [0.55], size: 0.55 },
      );
    }
  },
  crownMotion: layStrands,
};

/** Weeping willows whose long strands hang and swing. */
export class WillowView extends TreeView<Willow> {
  constructor(stroke: StrokeRecord) {
    super(stroke, rule);
  }
}
