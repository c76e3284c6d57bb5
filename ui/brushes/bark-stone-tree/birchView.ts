import { clamp, mixColour } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { cycle } from '../kit/timing';
import { steadyFade } from '../kit/motionProgram';
import { ellipseRim } from './paletteMesh';
import { addFan } from './swayingStrips';
import { TreeView, type Tree, type TreeRule, type TriangleSink } from './treeView';

const leafTones = [0xb4d36e, 0x9cc95e, 0xcfe68a, 0xa6cf72];
const colours = { bark: 0xf0ece2, grey: 0xc4beb0, mark: 0x3d3836, branch: 0x8a7f70, fall: 0xe3d36a };
const glintRim = ellipseRim(0.5, 0.5);
/** A leaf's outline about its centre, in units of its length: tip, side, tip, side. */
const leafRim = [0, -0.5, 0.35, 0, 0, 0.5, -0.35, 0];
const leafTriangles = [0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1];
const leafPoints = new Float64Array(10);
const leafScaled = new Float64Array(10);
const leafAxes = new Float64Array(20);
const shown = steadyFade(1);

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

/**
 * Lays a birch's quivering leaves: per leaf a four-point leaf and the glint it shows when face-on,
 * fluttering in the kit's program. A leaf quivers aside and bobs, turns with its quiver and
 * foreshortens along its length as it turns from face-on: its tips lie along its length and scale
 * with the flutter, its sides stand across it and turn with the quiver as a push across their arm.
 */
function layLeaves(mesh: TriangleSink, tree: Birch): void {
  for (const leaf of tree.leaves) {
    const flutter = {
      motion: 'flutter',
      rate: 0.6 * leaf.quiver,
      phase: leaf.phase,
      power: 0,
      swing: [leaf.quiver, leaf.phase, 0.8 * leaf.quiver, leaf.phase + Math.PI / 2],
      still: 1,
      ...shown,
    } as const;
    const cos = Math.cos(-leaf.turn);
    const sin = Math.sin(-leaf.turn);
    leafPoints[0] = leaf.x;
    leafPoints[1] = leaf.y;
    leafAxes.set([1.1, 0, 0, 0.6]);
    for (let i = 0; i < 4; i++) {
      const u = leafRim[2 * i] * leaf.size;
      const v = leafRim[2 * i + 1] * leaf.size;
      const rx = cos * u - sin * v;
      const ry = sin * u + cos * v;
      leafPoints[2 + 2 * i] = leaf.x + rx;
      leafPoints[3 + 2 * i] = leaf.y + ry;
      // The tips (along the leaf) scale; the sides turn with the quiver as a push across their arm.
      const tip = i % 2 === 0;
      leafScaled[2 + 2 * i] = tip ? rx : 0;
      leafScaled[3 + 2 * i] = tip ? ry : 0;
      leafAxes.set(tip ? [1.1, 0, 0, 0.6] : [1.1 + 0.55 * ry, -0.55 * rx, 0, 0.6], 4 + 4 * i);
    }
    mesh.addTriangles(
      leafPoints,
      leafTriangles,
      leafTones[leaf.tone],
      1,
      { ...flutter, from: -0.5, sizeBase: 0.55, sizeGrowth: 0.45, turn: { by: -0.55, rate: leaf.quiver, phase: leaf.phase } },
      undefined,
      leafScaled,
      { axes: leafAxes },
    );
    addFan(mesh, leaf.x - 0.3, leaf.y - 0.3, glintRim, 1, 0xffffff, 0.7, { ...flutter, from: 0.92, move: [1.1, 0.6] }, 1);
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
  crownMotion: (mesh, tree) => layLeaves(mesh, tree),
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
