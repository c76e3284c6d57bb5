import { clamp, mixColour } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { cycle } from '../kit/timing';
import { layDrawn, type Drawing } from '../kit/drawnPieces';
import type { MotionLook } from '../kit/motionProgram';
import { ellipseRim, MeshPlan, Palette, PaletteMesh } from './paletteMesh';
import { paintLobe, TreeView, type Tree, type TreeRule } from './treeView';

/** Per tone: light, dark, highlight. */
const tones = [
  [0x78b45c, 0x4f8a48, 0xa6d47e],
  [0x5f9f58, 0x3f7a4c, 0x8cc67c],
  [0x8cc063, 0x5f9a4c, 0xb9dc84],
  [0x4f8f62, 0x336f52, 0x7cba88],
  [0x9bc86e, 0x6aa056, 0xc6e28e],
];
const colours = { bark: 0x8a6a48, darkBark: 0x5e4630, bird: 0x4a5560, shade: 0x1c3a28 };
/** Per kind (round, conical, slender, spreading): height and width factors, lobe count and trunk share. */
const kinds = [
  { height: 1, width: 0.82, lobes: 11, trunk: 0.36 },
  { height: 1, width: 0.5, lobes: 0, trunk: 0.16 },
  { height: 1.2, width: 0.36, lobes: 8, trunk: 0.12 },
  { height: 0.72, width: 0.95, lobes: 7, trunk: 0.3 },
];
const kindWeights = [0.42, 0.7, 0.84, 1];

interface Wing {
  readonly period: number;
  readonly phase: number;
  readonly height: number;
}

export interface GroveTree extends Tree {
  readonly kind: number;
  readonly lobes: readonly { readonly u: number; readonly v: number; readonly r: number; readonly shade: number }[];
  readonly bow: number;
  readonly tiers: number;
  readonly wing: Wing;
}

function groveTreeOf(
  r: () => number,
  x: number,
  y: number,
  size: number,
  kind: number,
  bornAt: number,
  distance: number,
  wing: Wing,
): GroveTree {
  const shape = kinds[kind];
  const h = size * shape.height;
  const lobes = Array.from({ length: shape.lobes }, (_, k) => {
    const q = k === 0 ? 0 : 0.35 + 0.55 * r();
    const a = 2.399 * k + 0.8 * r();
    return { u: 0.78 * q * Math.cos(a), v: clamp(0.5 + 0.5 * q * Math.sin(a)), r: (0.2 + 0.12 * r()) * (1 - 0.25 * q), shade: r() };
  });
  const tone = Math.floor(5 * r());
  const bow = (r() - 0.5) * 0.3;
  return {
    x,
    y,
    h,
    w: h * shape.width,
    kind,
    lobes,
    tone,
    bow,
    trunk: h * shape.trunk,
    tiers: 4 + Math.floor(3 * r()),
    sway: 1.2 + 1.2 * r(),
    phase: 2 * Math.PI * r(),
    girth: 3.4,
    bornAt,
    distance,
    lean: 0,
    wing,
  };
}

function paintConical(g: Drawing, tree: GroveTree, c: number): void {
  const [light, dark] = tones[tree.tone];
  for (let e = 0; e < tree.tiers; e++) {
    const a = e / tree.tiers;
    const half = (tree.w * (1 - 0.8 * a)) / 2;
    const base = -0.92 * a * c;
    const apex = base - (1.7 * c) / tree.tiers;
    const edge: number[] = [];
    for (let k = 0; k < 7; k++) edge.push(half - (2 * half * k) / 6, base + (k % 2 === 0 ? 2.6 : 4.2));
    const colour = mixColour(dark, light, 0.5 * a + 0.15);
    g.poly([0, apex, ...edge]).fill({ color: colour });
    g.poly([0, apex, -half, base + 2.6, -0.2 * half, base + 3.4]).fill({ color: 0xffffff, alpha: 0.38 * 0.35 });
    g.poly([0, apex, 0.3 * half, base + 3.4, half, base + 2.6]).fill({ color: colours.shade, alpha: 0.18 });
  }
}

const rule: TreeRule<GroveTree> = {
  laidWhole: true,
  most: 40,
  spacing: [26, 14, 6],
  grow: { time: 1000, trunk: 0.55, crownFrom: 0.3, crownOver: 0.7, lush: 0.08 },
  sway: { a1: 0.022, f1: 0.8, a2: 0.006, f2: 2.1, wind: 0.12 },
  strokeDraws: (r): Wing => ({ period: 13 + 8 * r(), phase: 20 * r(), height: 14 + 14 * r() }),
  tap(r, p, wing) {
    r(); // the kind draw of a tapped tree always gives a round one
    return groveTreeOf(r, p.x, p.y, 70 + 30 * p.pressure, 0, p.time, p.distance, wing as Wing);
  },
  plant(r, s, foot, { sigma }, wing) {
    const kappa = r();
    const kind = kindWeights.findIndex((bound) => kappa < bound);
    const speed = clamp(s.speed);
    const size = (32 + 30 * s.pressure + 18 * (1 - speed)) * (0.8 + 0.4 * sigma);
    return groveTreeOf(r, foot.x, foot.y, size, kind === -1 ? 3 : kind, s.time + 20, s.distance, wing as Wing);
  },
  key: (tree) => `${tree.x} ${tree.h} ${tree.kind} ${tree.tone}`,
  paintTrunk(g, tree) {
    const base = tree.kind === 2 ? 2.2 : 3.4;
    const top = 0.62 * base;
    const bend = tree.bow * tree.trunk;
    const height = tree.trunk + 3;
    g.poly([-base, 0, -top + bend, -height, top + bend, -height, base, 0])
      .fill({ color: colours.bark })
      .stroke({ color: colours.darkBark, width: 1, alpha: 0.55 });
    g.poly([0.25 * base, 0, 0.25 * top + bend, -height, top + bend, -height, base, 0]).fill({ color: colours.darkBark, alpha: 0.3 });
  },
  paintCrown(g, tree) {
    const c = tree.h - tree.trunk;
    const [light, dark, highlight] = tones[tree.tone];
    if (tree.kind === 1) return paintConical(g, tree, c);
    const half = tree.w / 2;
    g.ellipse(0, -0.5 * c, 0.86 * half, 0.52 * c).fill({ color: dark });
    for (const lobe of [...tree.lobes].sort((a, b) => b.v - a.v)) {
      const body = mixColour(dark, light, lobe.shade);
      paintLobe(
        g,
        lobe.u * half,
        -(0.95 * lobe.v * c - 0.06 * c),
        lobe.r * tree.w * (tree.kind === 2 ? 1.5 : 1.15),
        {
          ring: mixColour(dark, body, 0.5),
          body,
          highlight,
          highlightAlpha: 0.5,
          glint: mixColour(highlight, 0xffffff, 0.3),
          glintAlpha: 0.35,
        },
        { count: 5, turn: 0.4 + 0.3 * lobe.shade, reach: [0.55], size: 0.55 },
      );
    }
  },
  // The falling leaf of a broadleaf, drifting aside and wavering as it falls, fading in and out.
  lifeMotion: {
    shape: null,
    lay(mesh, tree) {
      if (tree.kind === 1) return;
      const [, dark, highlight] = tones[tree.tone];
      const period = 7 + 5 * cycle(tree.phase, 1);
      const rate = (2 * Math.PI) / period;
      const fromY = tree.y - 0.6 * tree.h;
      const look: MotionLook = {
        motion: 'arc',
        rate,
        phase: rate * 4 * tree.phase,
        power: period / leafFall,
        axes: [10, tree.y + 2 - fromY, 0, 0],
        bob: [7 / leafFall, tree.phase, 7, 0],
        gain: 1.4,
      };
      const x = tree.x + (tree.phase - 3) * 0.1 * tree.w;
      layDrawn(mesh, look, (g) => g.ellipse(x, fromY, 2.2, 0.85 * 2).fill({ color: mixColour(dark, highlight, 0.5) }));
    },
  },
};

/** The bird's wings: two curves of `birdSteps` segments each, meeting at its body. */
/** Seconds a leaf takes to fall. */
const leafFall = 3;
const birdPalette = new Palette();
const birdTexel = birdPalette.texel(colours.bird);
const birdSteps = 6;
const birdPoints = 2 * birdSteps + 1;
/** The round caps of its 1.3 px wings. */
const birdCap = ellipseRim(0.65, 0.65);

/** The bird crossing over a grove: its wings a strip with round ends whose vertices move as they beat. */
class BirdMesh extends PaletteMesh {
  private readonly points = new Float64Array(2 * birdPoints);
  private readonly caps: readonly [number, number];
  private readonly count: number;
  shown = true;

  constructor() {
    const plan = new MeshPlan();
    plan.strip(birdPoints, birdTexel);
    const caps = [plan.fan(birdCap.length / 2, birdTexel), plan.fan(birdCap.length / 2, birdTexel)] as const;
    super(birdPalette, plan);
    this.caps = caps;
    this.count = plan.vertexCount;
    this.hide();
  }

  /** Lays the bird with its body at (x, y), its wing tips `flap` above it. */
  lay(x: number, y: number, flap: number): void {
    const points = this.points;
    for (let side = -1; side <= 1; side += 2) {
      // A quadratic curve from the body out through (±2, -1.5) to the wing tip.
      for (let k = 0; k <= birdSteps; k++) {
        const s = k / birdSteps;
        const at = 2 * (birdSteps + side * k);
        points[at] = x + 2 * (1 - s) * s * 2 * side + s * s * 5 * side;
        points[at + 1] = (1 - s) * (1 - s) * y + 2 * (1 - s) * s * (y - 1.5) + s * s * (y - flap);
      }
    }
    this.layStrip(0, points, birdPoints, 0.65);
    this.layFan(this.caps[0], x - 5, y - flap, birdCap);
    this.layFan(this.caps[1], x + 5, y - flap, birdCap);
    this.shown = true;
  }

  hide(): void {
    if (!this.shown) return;
    this.collapse(0, this.count);
    this.shown = false;
  }
}

/** A mixed grove of round, conical, slender and spreading trees, a bird crossing over larger groves. */
export class TreesView extends TreeView<GroveTree> {
  private readonly bird = new BirdMesh();

  constructor(stroke: StrokeRecord) {
    super(stroke, rule);
    this.container.addChildAt(this.bird, this.container.getChildIndex(this.life) + 1);
  }

  protected override draw(): void {
    super.draw();
    this.layBird();
  }

  /** Over a grove of three grown trees or more, now and then, the bird crosses above them, its wings beating. */
  private layBird(): void {
    let first: GroveTree | null = null;
    let grown = 0;
    let left = Infinity;
    let right = -Infinity;
    let top = Infinity;
    if (!this.reducedMotion) {
      for (let i = 0; i < this.trees.length; i++) {
        const tree = this.trees[i];
        if (this.growthOf(tree) < 1) continue;
        first ??= tree;
        grown++;
        left = Math.min(left, tree.x - 40);
        right = Math.max(right, tree.x + 40);
        top = Math.min(top, tree.y - tree.h);
      }
    }
    const t = this.age / 1000;
    const u = first ? cycle(t + first.wing.phase, first.wing.period) : 5;
    if (!first || grown < 3 || u >= 5) {
      this.bird.hide();
      return;
    }
    const q = u / 5;
    const x = left + (right - left) * q;
    const y = top - first.wing.height - 10 * Math.sin(Math.PI * q);
    this.bird.lay(x, y, 3 * Math.sin(14 * t));
  }
}
