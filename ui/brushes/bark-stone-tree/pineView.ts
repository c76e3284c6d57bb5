import { clamp, easeOutBack, easeOutCubic, mixColour } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { cycle } from '../kit/timing';
import type { Drawing } from '../kit/drawnPieces';
import type { MotionLook } from '../kit/motionProgram';
import { TreeView, type Tree, type TreeRule } from './treeView';

/** Per tone: light, dark, highlight. */
const tones = [
  [0x4f8f6c, 0x2f6a52, 0x7fb894],
  [0x5a9a6a, 0x376f55, 0x86c196],
  [0x467f66, 0x2c5f4c, 0x74ae8c],
];
const colours = { trunk: 0x7a5a42, darkTrunk: 0x4e3a2c, cone: 0x9a6e44, outline: 0x1a3a2a, shade: 0x1c3a28, needle: 0x4f8f6c };
const tierGrowth = { from: 0.18, spread: 0.62, over: 0.2 };

export interface Tier {
  readonly width: number;
  readonly droop: number;
  readonly lean: number;
  readonly points: number;
  readonly shade: number;
  readonly phase: number;
}

export interface Pine extends Tree {
  readonly tiers: readonly Tier[];
  readonly cones: readonly { readonly tier: number; readonly side: number; readonly size: number; readonly phase: number }[];
}

function pineOf(r: () => number, x: number, y: number, h: number, bornAt: number, distance: number): Pine {
  const n = clamp(Math.round(h / 11), 5, 11);
  const tiers = Array.from({ length: n }, (_, k) => ({
    width: (1 - (0.86 * k) / (n - 1)) * (0.88 + 0.24 * r()),
    droop: 0.5 + 0.5 * r(),
    lean: (r() - 0.5) * 0.22,
    points: 4 + Math.floor(3 * r()),
    shade: r(),
    phase: 2 * Math.PI * r(),
  }));
  const cones =
    h > 70
      ? Array.from({ length: 2 + Math.floor(3 * r()) }, () => ({
          tier: Math.floor(r() * Math.min(n - 2, 5)),
          side: r() < 0.5 ? -1 : 1,
          size: 3 + 2 * r(),
          phase: 2 * Math.PI * r(),
        }))
      : [];
  return {
    x,
    y,
    h,
    w: 0.44 * h,
    tiers,
    cones,
    trunk: 0.14 * h,
    girth: 2 + 0.02 * h,
    tone: Math.floor(3 * r()),
    lean: (r() - 0.5) * 0.05,
    sway: 0.9 + 0.5 * r(),
    phase: 2 * Math.PI * r(),
    bornAt,
    distance,
  };
}

/** A tier's height, and how high its skirt sits above the crown's origin (the trunk's top). */
/** The height of tier k. */
function tierHeight(pine: Pine, k: number): number {
  return ((pine.h - pine.trunk) / pine.tiers.length) * (2.1 + 0.5 * pine.tiers[k].droop);
}

/** How far up the crown tier k's skirt hangs. */
function tierSkirt(pine: Pine, k: number): number {
  const n = pine.tiers.length;
  return ((pine.h - pine.trunk - tierHeight(pine, n - 1)) * k) / (n - 1);
}

function paintTier(g: Drawing, pine: Pine, k: number): void {
  const tier = pine.tiers[k];
  const n = pine.tiers.length;
  const [light, dark] = tones[pine.tone];
  const height = tierHeight(pine, k);
  const half = (tier.width * pine.w) / 2;
  const apexX = 0.4 * tier.lean * height;
  const count = 2 * tier.points + 1;
  const skirt: number[] = [];
  for (let j = 0; j < count; j++) {
    const s = j / (count - 1);
    const hang = j % 2 === 0 ? 1 + 3.2 * tier.droop : 0;
    skirt.push(-half + 2 * half * s, hang - Math.abs(s - 0.5) * 0.25 * height);
  }
  const colour = mixColour(dark, light, 0.5 * tier.shade + 0.15 * (1 - k / (n - 1)));
  g.poly([apexX, -height, ...skirt])
    .fill({ color: colour })
    .stroke({ color: mixColour(dark, colours.outline, 0.45), width: 0.7, alpha: 0.7 });
  g.poly([apexX, -height, -half, skirt[1], -0.1 * half, skirt[1] + 2]).fill({ color: 0xffffff, alpha: 0.34 * 0.4 });
  g.poly([apexX, -height, 0.2 * half, skirt[1] + 2, half, skirt[skirt.length - 1]]).fill({ color: colours.shade, alpha: 0.2 });
  for (let j = 0; j < 5; j++) {
    const u = -0.6 + 0.3 * j;
    g.moveTo(apexX + u * 0.2 * half, -0.7 * height).lineTo(u * half, -0.05 * height);
  }
  g.stroke({ color: mixColour(colour, 0xffffff, 0.2), width: 0.5, alpha: 0.3 });
  for (const cone of pine.cones) {
    if (cone.tier !== k) continue;
    g.ellipse(cone.side * 0.38 * tier.width * pine.w, -0.22 * height, 0.45 * cone.size, cone.size).fill({ color: colours.cone });
  }
}

/** The heights, of the tree's, the two falling needles start from. */
const needleHeights = [0.28, 0.48];
/** Seconds a needle takes to fall. */
const needleFall = 2.6;
const needleTriangles = [0, 1, 2, 0, 2, 3];

const rule: TreeRule<Pine> = {
  laidWhole: true,
  most: 30,
  spacing: [28, 12, 6],
  grow: { time: 1100, trunk: 0.3, crownFrom: 0, crownOver: 1, lush: 0.06 },
  sway: { a1: 0, f1: 0, a2: 0, f2: 0, wind: 0 },
  tap: (r, p) => pineOf(r, p.x, p.y, 92 + 34 * p.pressure, p.time, p.distance),
  plant(r, s, foot, { sigma }) {
    const h = (46 + 44 * s.pressure + 24 * (1 - clamp(s.speed))) * (0.85 + 0.3 * sigma);
    return pineOf(r, foot.x, foot.y, h, s.time + 25, s.distance);
  },
  key: (pine) => `${pine.x} ${pine.h} ${pine.tone} ${pine.tiers.length}`,
  paintTrunk(g, pine) {
    const top = 0.9 * pine.h;
    g.poly([-pine.girth, 0, -0.3 * pine.girth, -top, 0.3 * pine.girth, -top, pine.girth, 0])
      .fill({ color: colours.trunk })
      .stroke({ color: colours.darkTrunk, width: 0.8, alpha: 0.55 });
    g.poly([0.25 * pine.girth, 0, 0.1 * pine.girth, -top, 0.3 * pine.girth, -top, pine.girth, 0]).fill({
      color: colours.darkTrunk,
      alpha: 0.3,
    });
  },
  paintCrown() {},
  parts: {
    count: (pine) => pine.tiers.length + 1,
    paint(g, pine, k) {
      if (k < pine.tiers.length) return paintTier(g, pine, k);
      const [light, dark] = tones[pine.tone];
      g.poly([0, -7, -1.6, 0, 1.6, 0]).fill({ color: mixColour(dark, light, 0.5) });
    },
    pose(g, pine, k, { growth, lush }) {
      const n = pine.tiers.length;
      const progress = clamp((growth - tierGrowth.from - (tierGrowth.spread * k) / (n + 1)) / tierGrowth.over);
      g.visible = progress > 0;
      if (!g.visible) return;
      const spike = k === n;
      const c = pine.h - pine.trunk;
      const y = spike ? -c : -tierSkirt(pine, k);
      const scale = (spike ? easeOutCubic(progress) : Math.max(0.01, easeOutBack(progress, 1))) * (1 + 0.06 * lush);
      g.position.set(0, y);
      g.scale.set(scale);
      g.alpha = clamp(3 * progress);
    },
    // Each tier rocks on its own, the lower ones more; the spike with the top tier.
    sway(pine, k) {
      const n = pine.tiers.length;
      const tier = pine.tiers[Math.min(k, n - 1)];
      const f = Math.min(k, n - 1) / (n - 1);
      return { amplitude: 0.01 + 0.016 * (1 - f), rate: 1.1 * pine.sway, phase: tier.phase };
    },
    turn: (pine) => ({ by: 0.004, rate: 0.37, phase: pine.phase, wind: 0.12 }),
  },
  // Two needles drifting down, each rocking, wavering aside and fading in and out as it falls.
  lifeMotion: {
    shape: null,
    lay(mesh, pine) {
      const spread = 0.18 + 0.12 * cycle(pine.phase, 1);
      needleHeights.forEach((from, j) => {
        const period = 5 + 2.5 * j + 3 * cycle(pine.phase, 1);
        const rate = (2 * Math.PI) / period;
        const x = pine.x + (j === 0 ? -1 : 1) * pine.w * spread;
        const y = pine.y - from * pine.h;
        const look: MotionLook = {
          motion: 'arc',
          rate,
          phase: rate * pine.phase,
          power: period / needleFall,
          axes: [0, from * pine.h, 0, 0],
          bob: [5 / needleFall, j, 4, 0],
          turn: { by: 0.6, rate: 7 / needleFall, phase: j },
        };
        // A needle 2.4 px long and 0.8 px wide at its turn halfway down, turned about its middle.
        const angle = 3.5 + j;
        const [dx, dy, nx, ny] = [1.2 * Math.cos(angle), 1.2 * Math.sin(angle), -0.4 * Math.sin(angle), 0.4 * Math.cos(angle)];
        const offsets = [-dx + nx, -dy + ny, dx + nx, dy + ny, dx - nx, dy - ny, -dx - nx, -dy - ny];
        const points = offsets.map((o, k) => o + (k % 2 === 0 ? x : y));
        mesh.addTriangles(points, needleTriangles, colours.needle, 1, look, undefined, offsets);
      });
    },
  },
};

/** Conifers of stacked drooping tiers that pop out one by one, with cones and falling needles. */
export class PineView extends TreeView<Pine> {
  constructor(stroke: StrokeRecord) {
    super(stroke, rule);
  }
}
