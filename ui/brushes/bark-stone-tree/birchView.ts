import { clamp, mixColour } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { cycle } from '../kit/timing';
import { ellipseRim, MeshPlan, Palette, PaletteMesh } from './paletteMesh';
import { TreeView, type LiveFrame, type Tree, type TreeRule } from './treeView';

const leafTones = [0xb4d36e, 0x9cc95e, 0xcfe68a, 0xa6cf72];
const colours = { bark: 0xf0ece2, grey: 0xc4beb0, mark: 0x3d3836, branch: 0x8a7f70, fall: 0xe3d36a };
const palette = new Palette();
const leafTexels = leafTones.map((tone) => palette.texel(tone));
const glintTexel = palette.texel(0xffffff, 0.7);
const glintRim = ellipseRim(0.5, 0.5);
/** A leaf's outline about its centre, in units of its length: tip, side, tip, side. */
const leafRim = [0, -0.5, 0.35, 0, 0, 0.5, -0.35, 0];

export interface BirchLeaf {
  readonly x: number;
  readonly y: number;
  readonly size: number;
  readonly tone: number;
  readonly phase: number;
  readonly quiver: number;
  readonly turn: number;
}

export interface Birch extends Tree {
  readonly bow: number;
  readonly marks: readonly { readonly f: number; readonly length: number; readonly side: number }[];
  readonly branches: readonly { readonly f: number; readonly end: readonly [number, number]; readonly droop: number }[];
  readonly leaves: readonly BirchLeaf[];
}

function birchOf(r: () => number, x: number, y: number, h: number, bornAt: number, distance: number): Birch {
  const trunk = h * (0.34 + 0.08 * r());
  const c = h - trunk;
  const bow = (r() - 0.5) * 0.22;
  const markCount = Math.round(h / 9);
  const marks = Array.from({ length: markCount }, (_, k) => ({
    f: (k + 0.3 + 0.6 * r()) / markCount,
    length: 2 + 3 * r(),
    side: Math.floor(3 * r()) - 1,
  }));
  const branchCount = 4 + Math.floor(3 * r());
  const branches = Array.from({ length: branchCount }, (_, k) => {
    const f = 0.12 + ((k + 0.5 * r()) / branchCount) * 0.8;
    const angle = (k % 2 === 0 ? -1 : 1) * (0.35 + 0.5 * r());
    const length = c * (0.28 + 0.16 * r()) * (1 - 0.35 * f);
    const droop = 0.3 + 0.5 * r();
    return {
      f,
      droop,
      end: [Math.sin(angle) * length + bow * c * f * f, -c * f - 0.75 * Math.cos(angle) * length + 0.2 * length] as const,
    };
  });
  const leaf = (ax: number, ay: number, jitter: number): BirchLeaf => ({
    x: ax + (r() - 0.5) * jitter,
    y: ay + (r() - 0.3) * 0.9 * jitter,
    size: 2.4 + 1.6 * r(),
    tone: Math.floor(4 * r()),
    phase: 2 * Math.PI * r(),
    quiver: 3 + 4 * r(),
    turn: Math.PI * r(),
  });
  const leaves: BirchLeaf[] = [];
  for (const branch of branches) {
    for (let j = 0; j < 6; j++) {
      const s = 0.35 + 0.13 * j;
      leaves.push(leaf(branch.end[0] * s, -c * branch.f + (branch.end[1] + c * branch.f) * s + 4 + j, 9 + 1.5 * j));
    }
  }
  for (let j = 0; j < 8; j++) {
    const top = -c * (0.85 + 0.15 * r());
    leaves.push(leaf(bow * c, top, 14));
  }
  return {
    x,
    y,
    h,
    w: 0.5 * h,
    trunk,
    bow,
    marks,
    branches,
    leaves,
    girth: 1.9 + 0.022 * h,
    tone: 0,
    sway: 1.3 + 0.8 * r(),
    phase: 2 * Math.PI * r(),
    lean: 0,
    bornAt,
    distance,
  };
}

/** A birch's quivering leaves: per leaf a four-point leaf and the glint it shows when face-on. */
class LeafMesh extends PaletteMesh {
  private readonly rim = new Float64Array(8);
  /** Per leaf: 1 while its glint is laid, 0 once collapsed (new vertices start collapsed). */
  private readonly glinting: Uint8Array;

  constructor(tree: Birch) {
    const plan = new MeshPlan();
    for (const leaf of tree.leaves) {
      plan.fan(4, leafTexels[leaf.tone]);
      plan.fan(glintRim.length / 2, glintTexel);
    }
    super(palette, plan);
    this.glinting = new Uint8Array(tree.leaves.length);
  }

  lay(tree: Birch, { t, reduced }: LiveFrame): void {
    const rim = this.rim;
    let at = 0;
    for (let j = 0; j < tree.leaves.length; j++) {
      const leaf = tree.leaves[j];
      const quiver = reduced ? 0 : 1.1 * Math.sin(t * leaf.quiver + leaf.phase);
      const bob = reduced ? 0 : 0.6 * Math.cos(0.8 * t * leaf.quiver + leaf.phase);
      const face = reduced ? 1 : Math.abs(Math.cos(0.6 * t * leaf.quiver + leaf.phase));
      const x = leaf.x + quiver;
      const y = leaf.y + bob;
      const turn = -(leaf.turn + 0.5 * quiver);
      const cos = Math.cos(turn);
      const sin = Math.sin(turn);
      const across = leaf.size;
      const along = (0.55 + 0.45 * face) * leaf.size;
      for (let i = 0; i < 4; i++) {
        const u = leafRim[2 * i] * across;
        const v = leafRim[2 * i + 1] * along;
        rim[2 * i] = cos * u - sin * v;
        rim[2 * i + 1] = sin * u + cos * v;
      }
      this.layFan(at, x, y, rim);
      at += 5;
      const glint = face > 0.92;
      if (glint) this.layFan(at, x - 0.3, y - 0.3, glintRim);
      else if (this.glinting[j]) this.collapse(at, 1 + glintRim.length / 2);
      this.glinting[j] = glint ? 1 : 0;
      at += 1 + glintRim.length / 2;
    }
  }
}

const rule: TreeRule<Birch> = {
  most: 20,
  spacing: [24, 12, 6],
  grow: { time: 1000, trunk: 0.55, crownFrom: 0.3, crownOver: 0.7, lush: 0.07 },
  sway: { a1: 0.03, f1: 0.9, a2: 0.008, f2: 2.3, wind: 0.16 },
  tap: (r, p) => [
    birchOf(r, p.x, p.y, 86 + 24 * p.pressure, p.time, p.distance),
    birchOf(r, p.x + 16, p.y + 1, 62 + 14 * p.pressure, p.time + 150, p.distance),
  ],
  plant(r, s, foot, { sigma }) {
    const h = (46 + 38 * s.pressure + 20 * (1 - clamp(s.speed))) * (0.85 + 0.3 * sigma);
    return birchOf(r, foot.x, foot.y, h, s.time + 25, s.distance);
  },
  key: (tree) => `${tree.x} ${tree.h} ${tree.bow}`,
  paintTrunk(g, tree) {
    const height = tree.trunk + 2;
    g.poly([-tree.girth, 0, -0.86 * tree.girth, -height, 0.86 * tree.girth, -height, tree.girth, 0]).fill({ color: colours.bark });
    g.poly([0.2 * tree.girth, 0, 0.2 * tree.girth, -height, 0.86 * tree.girth, -height, tree.girth, 0]).fill({
      color: colours.grey,
      alpha: 0.55,
    });
    for (const mark of tree.marks) {
      const y = -height * mark.f;
      const x = mark.side * 0.5 * tree.girth;
      g.moveTo(x - 0.5 * mark.length, y).quadraticCurveTo(x, y + 1, x + 0.5 * mark.length, y);
    }
    g.stroke({ color: colours.mark, width: 0.9, alpha: 0.8 });
  },
  paintCrown(g, tree) {
    const c = tree.h - tree.trunk;
    const points: number[] = [];
    for (let k = 0; k <= 6; k++) {
      const f = k / 6;
      points.push(tree.bow * c * f * f, -c * f);
    }
    g.poly(points, false).stroke({ color: colours.bark, width: 1.2 * tree.girth, cap: 'round' });
    g.poly(points, false).stroke({ color: colours.grey, width: 0.4 * tree.girth, alpha: 0.5 });
    for (const branch of tree.branches) {
      const [ex, ey] = branch.end;
      const sx = tree.bow * c * branch.f * branch.f;
      const sy = -c * branch.f;
      g.moveTo(sx, sy)
        .quadraticCurveTo((sx + ex) / 2, (sy + ey) / 2 - 3 * branch.droop, ex, ey)
        .stroke({ color: colours.branch, width: 1.2, cap: 'round' });
      g.moveTo(sx, sy - 0.4)
        .quadraticCurveTo((sx + ex) / 2, (sy + ey) / 2 - 3 * branch.droop - 0.4, ex, ey - 0.4)
        .stroke({ color: 0xffffff, width: 0.4, alpha: 0.5 });
    }
  },
  // Each leaf, turned and foreshortened as it quivers, and its glint, in one mesh of moving vertices.
  crownMesh: {
    make: (tree) => new LeafMesh(tree),
    lay(mesh, tree, frame) {
      (mesh as LeafMesh).lay(tree, frame);
    },
  },
  lifePieces: {
    count: () => 1,
    paint(g) {
      g.circle(0, 0, 1.8).fill({ color: mixColour(colours.fall, 0xffffff, 0.1) });
    },
    place(g, tree, _k, { t }) {
      const period = 6 + 6 * cycle(tree.phase, 1);
      const u = cycle(t + tree.phase, period);
      g.visible = u < 3.4;
      if (u >= 3.4) return;
      const q = u / 3.4;
      const fromY = tree.y - 0.7 * tree.h;
      g.position.set(tree.x + tree.bow * tree.h + 8 * Math.sin(4 * q + tree.phase) + 12 * q, fromY + (tree.y - fromY) * q);
      g.scale.set(1, (1 + 0.8 * Math.abs(Math.cos(8 * q))) / 1.8);
      g.alpha = Math.sin(Math.PI * q) ** 0.5;
    },
  },
};

/** Slender white birches whose small leaves quiver, a yellow leaf falling now and then. */
export class BirchView extends TreeView<Birch> {
  constructor(stroke: StrokeRecord) {
    super(stroke, rule);
  }
}
