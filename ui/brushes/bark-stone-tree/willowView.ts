import { clamp, easeOutCubic, mixColour } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { goldenLobes, paintTaperedTrunk } from './crownParts';
import { paintLobe, TreeView, type Tree, type TreeRule } from './treeView';

const dome = [0x9cc45e, 0x6f9a48, 0xc2de80];
const strandTones = [0xa8c862, 0x8fb856, 0xc4dc7c];
const colours = { bark: 0x7d6c58, darkBark: 0x4f4236, shadow: 0x3d5a24 };
const strandGrowth = { from: 0.35, over: 0.65 };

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
  drawFrame(g, tree, { growth, t, lush, reduced }) {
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
      const points: number[] = [];
      for (let k = 0; k <= 6; k++) {
        const n = k / 6;
        const swing = reduced
          ? 0
          : Math.sin(t * strand.wave - 0.02 * tree.x - 1.6 * strand.u + strand.phase) * 6 * n ** 1.6 +
            3 * Math.sin(0.5 * t + strand.phase) * n * n;
        points.push(x0 + swing + 6 * Math.sin(1.4 * strand.u) * n * n, y0 + length * n);
      }
      const tone = strandTones[strand.tone];
      g.poly(points, false).stroke({ color: mixColour(tone, colours.shadow, 0.35), width: 1.7, alpha: 0.5 });
      g.poly(points, false).stroke({ color: tone, width: 1 });
      for (let j = 0; j < strand.leaves; j++) {
        const n = (j + 1) / (strand.leaves + 1);
        const k = Math.min(5, Math.floor(n * 6));
        const f = n * 6 - k;
        const x = points[2 * k] + (points[2 * k + 2] - points[2 * k]) * f + (j % 2 === 0 ? -1.2 : 1.2);
        const y = points[2 * k + 1] + (points[2 * k + 3] - points[2 * k + 1]) * f;
        const size = 2.6 * (1 - 0.35 * n);
        g.ellipse(x, y, 0.45 * size, size).fill({ color: mixColour(tone, 0xffffff, 0.25 * n) });
      }
    }
  },
};

/** Weeping willows whose long strands hang and swing. */
export class WillowView extends TreeView<Willow> {
  constructor(stroke: StrokeRecord) {
    super(stroke, rule);
  }
}
