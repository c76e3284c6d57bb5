import { clamp, mixColour } from '../../document/brushHelpers';
import { GraphicsContext } from 'pixi.js';
import type { StrokeRecord } from '../../document/types';
import { builtShapes, layDrawing, layDrawingAbout, layShapes } from '../kit/drawnPieces';
import type { MotionLook } from '../kit/motionProgram';
import { fibresOf, paintFibrousTrunk, type Fibre } from './barkedTrunks';
import { TreeView, type Tree, type TreeRule } from './treeView';

/** Per tone: bark, dark bark, light bark. */
const tones: readonly (readonly [number, number, number])[] = [
  [0xa59a86, 0x6a5f50, 0xcbbfa8],
  [0xb09a76, 0x70593c, 0xd4c19a],
  [0xa89288, 0x6c564e, 0xcfbab0],
];
const foliage = { body: 0x7fb056, dark: 0x56863f, light: 0xa6d078 };
const colours = { pod: 0x8a7a4e, podEdge: 0x55492c, petal: 0xfffaf0, centre: 0xf2c968 };

export interface BaobabLimb {
  /** The limb's points about the crown's origin, from the trunk's top out. */
  readonly points: readonly (readonly [number, number])[];
  readonly width: number;
  /** Radius of its foliage tuft; 0 for a bare limb. */
  readonly tuft: number;
  readonly shade: number;
}

export interface Baobab extends Tree {
  readonly ratio: number;
  readonly limbs: readonly BaobabLimb[];
  readonly pods: readonly {
    readonly limb: number;
    readonly string: number;
    readonly size: number;
    readonly period: number;
    readonly phase: number;
  }[];
  readonly flowers: readonly { readonly limb: number; readonly size: number; readonly period: number; readonly phase: number }[];
  readonly folds: readonly Fibre[];
  readonly cracks: readonly number[];
  readonly neck: number;
}

function baobabOf(r: () => number, x: number, y: number, h: number, ratio: number, bornAt: number, distance: number): Baobab {
  const w = h * ratio;
  const n = 5 + Math.floor(3 * r());
  const limbs = Array.from({ length: n }, (_, k) => {
    const offset = k - (n - 1) / 2;
    let angle = -Math.PI / 2 + (offset * 1.9) / (n - 1) + (r() - 0.5) * 0.25;
    const segment = (h * (0.2 + 0.12 * r())) / 3;
    const points: [number, number][] = [[offset * 0.05 * w, 0]];
    for (let j = 0; j < 3; j++) {
      const [px, py] = points[points.length - 1];
      points.push([px + Math.cos(angle) * segment, py + Math.sin(angle) * segment]);
      angle += (r() - 0.5) * 0.8;
    }
    const tuft = r() < 0.75 ? 6 + 6 * r() : 0;
    return { points, width: 3 + 0.07 * w, tuft, shade: r() };
  });
  const pods = Array.from({ length: 4 }, () => ({
    limb: Math.floor(n * r()),
    string: 7 + 5 * r(),
    size: 3 + 1.4 * r(),
    period: 3 + 2.5 * r(),
    phase: 2 * Math.PI * r(),
  }));
  const flowers = Array.from({ length: 3 }, () => ({
    limb: Math.floor(n * r()),
    size: 3 + 1.5 * r(),
    period: 14 + 8 * r(),
    phase: 20 * r(),
  }));
  const folds = fibresOf(r, 9, { across: 0.85, from: 0.3, to: [0.5, 0.45], wave: [0.5, 1.2], deep: [0.5, 0.5] });
  const cracks = Array.from({ length: 8 }, () => r());
  const neck = 0.62 + 0.08 * r();
  return {
    x,
    y,
    h,
    w,
    ratio,
    limbs,
    pods,
    flowers,
    folds,
    cracks,
    neck,
    trunk: 0.9 * h,
    girth: w / 2,
    tone: Math.floor(3 * r()),
    sway: 0.5 + 0.4 * r(),
    phase: 2 * Math.PI * r(),
    lean: 0,
    bornAt,
    distance,
  };
}

/** The bottle-shaped trunk's half-width at fraction f up. */
function halfAt(tree: Baobab, f: number): number {
  return (
    (tree.w / 2) * (0.78 + 0.22 * Math.sin(Math.PI * (0.85 * f + 0.08))) * (1 - (1 - tree.neck) * f ** 2.4) * (1 + 0.18 * (1 - f) ** 6) +
    0.012 * tree.w * Math.sin(9 * f + tree.phase)
  );
}

/** Where a limb ends (and its second-last point), in canvas coordinates. */
function limbEnd(tree: Baobab, limb: BaobabLimb, back = 0): [number, number] {
  const [x, y] = limb.points[limb.points.length - 1 - back];
  return [tree.x + x, tree.y - tree.trunk + y];
}

/** A pod swings by this many radians each way. */
const podSwing = 0.22;
/** A flower shows once open past 0.15, whole (its opening its size), and stands at 0.8 open under reduced motion. */
const flowerShows = { from: 0.15, gain: 1e3, still: 0.8 } as const;

const rule: TreeRule<Baobab> = {
  laidWhole: true,
  most: 12,
  spacing: [76, 30, 10],
  grow: { time: 1500, trunk: 0.6, crownFrom: 0.45, crownOver: 0.55, lush: 0.08 },
  sway: { a1: 0.01, f1: 1, a2: 0, f2: 0, wind: 0.035 },
  tap: (r, p) => baobabOf(r, p.x, p.y, 74 + 24 * p.pressure, 0.46, p.time, p.distance),
  plant(r, s, foot, { sigma }) {
    const speed = clamp(s.speed);
    const ratio = 0.3 + 0.12 * s.pressure + 0.1 * (1 - speed);
    const h = (42 + 34 * s.pressure + 18 * (1 - speed)) * (0.85 + 0.3 * sigma);
    return baobabOf(r, foot.x, foot.y, h, ratio, s.time + 25, s.distance);
  },
  key: (tree) => `${tree.x} ${tree.h} ${tree.w} ${tree.neck}`,
  paintTrunk(g, tree) {
    const height = tree.trunk + 2;
    paintFibrousTrunk(g, height, (f) => halfAt(tree, f), tones[tree.tone], tree.folds, tree.phase);
    tree.cracks.forEach((d, k) => {
      const f = 0.1 + 0.75 * d;
      const x = (k % 2 === 0 ? -0.4 : 0.35) * halfAt(tree, f);
      g.moveTo(x, -height * f).lineTo(x + 1.5, -height * f - 3);
    });
    g.stroke({ color: tones[tree.tone][1], width: 0.7, alpha: 0.5 });
  },
  paintCrown(g, tree) {
    const [bark, dark, light] = tones[tree.tone];
    for (const limb of tree.limbs) {
      const points = limb.points.flat();
      g.poly(points, false).stroke({ color: dark, width: limb.width + 1, cap: 'round', join: 'round' });
      g.poly(points, false).stroke({ color: mixColour(bark, light, 0.3), width: limb.width, cap: 'round', join: 'round' });
      const [ex, ey] = limb.points[limb.points.length - 1];
      for (const turn of [-0.6, 0, 0.6]) g.moveTo(ex, ey).lineTo(ex + 5 * Math.sin(turn), ey - 5 * Math.cos(turn));
      g.stroke({ color: dark, width: 1 });
    }
    for (const limb of tree.limbs) {
      if (limb.tuft === 0) continue;
      const [ex, ey] = limb.points[limb.points.length - 1];
      const body = mixColour(foliage.dark, foliage.body, limb.shade);
      for (let k = 0; k < 5; k++) {
        const a = (2 * Math.PI * k) / 5;
        g.circle(ex + 0.6 * limb.tuft * Math.cos(a), ey - 2 + 0.4 * limb.tuft * Math.sin(a), 0.55 * limb.tuft);
      }
      g.fill({ color: body });
      g.circle(ex - 0.2 * limb.tuft, ey - 2 - 0.2 * limb.tuft, 0.4 * limb.tuft).fill({ color: foliage.light, alpha: 0.6 });
    }
  },
  lifeWhenStill: true,
  // Each pod hangs on its string from the limb's end, swinging to and fro; each flower's petals open
  // and close by their size about its centre, hidden while nearly closed.
  lifeMotion: {
    shape: null,
    lay(mesh, tree) {
      const drawing = new GraphicsContext();
      const lay = (look: MotionLook, weight?: (x: number, y: number) => number, about?: readonly [number, number]) => {
        if (weight) layShapes(mesh, builtShapes(drawing), look, undefined, 1, weight);
        else layDrawingAbout(mesh, drawing, look, about);
        drawing.clear();
      };
      for (const pod of tree.pods) {
        const [ex, ey] = limbEnd(tree, tree.limbs[pod.limb]);
        const swing: MotionLook = { motion: 'sway', rate: (2 * Math.PI) / pod.period, phase: pod.phase, move: [podSwing, 0], still: 1 };
        // A small swing moves each point of the string by how far down it hangs, and the pod with its end.
        drawing
          .moveTo(ex, ey)
          .lineTo(ex, ey + pod.string)
          .stroke({ color: colours.podEdge, width: 0.5 });
        lay(swing, (_x, y) => y - ey);
        drawing
          .ellipse(ex, ey + pod.string + 1.45 * pod.size * 0.5, 0.55 * pod.size, 1.45 * pod.size * 0.5)
          .fill({ color: colours.pod })
          .stroke({ color: colours.podEdge, width: 0.6 });
        lay(swing, () => pod.string);
      }
      for (const flower of tree.flowers) {
        const [fx, fy] = limbEnd(tree, tree.limbs[flower.limb], 1);
        const y = fy + 3;
        const open: MotionLook = { motion: 'pulse', rate: (2 * Math.PI) / flower.period, phase: flower.phase, ...flowerShows };
        for (let j = 0; j < 5; j++) {
          const a = -Math.PI / 2 + (2 * Math.PI * j) / 5;
          drawing.ellipse(fx + Math.cos(a) * 0.6 * flower.size, y + Math.sin(a) * 0.6 * flower.size, 0.45 * flower.size, 0.3 * flower.size);
        }
        drawing.fill({ color: colours.petal });
        lay({ ...open, sizeBase: 0, sizeGrowth: 1 }, undefined, [fx, y]);
        drawing.circle(fx, y, 0.3 * flower.size).fill({ color: colours.centre });
        lay(open);
      }
      drawing.destroy();
    },
  },
};

/** Bottle-trunked baobabs with swinging pods and white flowers that open and close. */
export class BaobabView extends TreeView<Baobab> {
  constructor(stroke: StrokeRecord) {
    super(stroke, rule);
  }
}
