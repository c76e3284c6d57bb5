import { Container, Graphics } from 'pixi.js';
import { clamp, mixColour, seededRandom } from '../../document/brushHelpers';
import { DiscInstances } from '../../brushes/kit/discInstances';
import type { BehaviourOptions, BehaviourSize, SceneBehaviour, SceneTarget } from '../sceneTypes';
import { type BehaviourTable, movedWhole, positiveMod, readOptions, tau } from './behaviourKit';
import { onePart } from '../eraseTargets';
import { hasPoints, isPlantingStroke, lastStrokes, nearestSample, strokeSamples } from './strokeInputs';

// The orchard at dawn: fourteen trees that blossom and fruit where strokes are painted near them,
// and their petals falling in the wind.

/** The orchard: side (-1 left, 1 right), depth toward the viewer, scale; one old tree. */
const orchard: readonly (readonly [side: number, depth: number, scale: number, old?: true])[] = [
  [-1, 0.07, 1],
  [1, 0.085, 1],
  [-1, 0.11, 0.9],
  [1, 0.13, 0.95],
  [-1, 0.17, 1.05],
  [1, 0.17, 1],
  [1, 0.21, 1],
  [-1, 0.23, 1],
  [1, 0.3, 1.05],
  [-1, 0.31, 0.95],
  [1, 0.38, 0.9],
  [-1, 0.47, 1],
  [1, 0.5, 1.55, true],
  [1, 0.8, 1],
];

/** Colours near the viewer and far off in the haze. */
const tones = {
  shadow: [0x6e9a62, 0x6e9a62],
  trunk: [0x8b6a4d, 0xc5b9a6],
  trunkShade: [0x6f523b, 0xb3a894],
  blobShadow: [0x5f8f5c, 0xb6cdb0],
  blob: [0x7aab6c, 0xc5d9b8],
  blobLight: [0x9dc57d, 0xd6e5c0],
  blobHighlight: [0xc6de97, 0xe2eccc],
} as const;

interface Bud {
  readonly x: number;
  readonly y: number;
  readonly rank: number;
  readonly gold: boolean;
}

interface Tree {
  readonly node: Container;
  readonly buds: Graphics;
  readonly old: boolean;
  readonly i: number;
  readonly canopyX: number;
  readonly canopyY: number;
  readonly footY: number;
  readonly budList: readonly Bud[];
  readonly phase: number;
  readonly base: number;
  readonly sway: number;
  readonly budSize: number;
  readonly slots: number;
  petals: { phase: number; rate: number; across: number; size: number; blush: boolean; spin: number }[];
  bloom: number;
  drawnBloom: number;
  blooming: boolean;
}

function buildTree(
  [side, depth, scale, old]: (typeof orchard)[number],
  o: { horizon: number; vanishX: number; reachLeft: number; reachRight: number },
  { width, height }: BehaviourSize,
  random: () => number,
): Tree {
  const isOld = old === true;
  const vanish = o.vanishX * width;
  const sideX = (side < 0 ? o.reachLeft : o.reachRight) * width;
  const x = vanish + (sideX - vanish) * depth + 0.05 * width * (random() - 0.5);
  const y = o.horizon * height + (height - o.horizon * height) * depth * (isOld ? 0.98 : 1) + 0.012 * height * (random() - 0.5);
  const i = 0.17 * height * depth * scale * (isOld ? 0.9 : 1);
  const c = 1 - clamp(1.6 * depth);
  const tone = (name: keyof typeof tones) => mixColour(tones[name][0], tones[name][1], c);
  const m = i * (isOld ? 1.15 : 0.8);
  const h = 0.3 * i * (random() - 0.5);
  const [cx, cy] = [h, -(m + 0.5 * i)];
  const tree = new Graphics();
  tree.ellipse(0.1 * i, 2, 1.05 * i, Math.max(2, 0.17 * i)).fill({ color: tone('shadow'), alpha: 0.26 });
  const w = Math.max(1.6, 0.075 * i);
  const topY = -m - 0.2 * i;
  tree
    .moveTo(-w, 0)
    .quadraticCurveTo(-0.6 * w + 0.5 * h, -0.6 * m, -0.5 * w + h, topY)
    .lineTo(0.5 * w + h, topY)
    .quadraticCurveTo(0.6 * w + 0.5 * h, -0.6 * m, w, 0)
    .closePath()
    .fill(tone('trunk'));
  tree
    .moveTo(0, 0)
    .quadraticCurveTo(0.5 * h, -0.6 * m, h, topY)
    .lineTo(0.5 * w + h, topY)
    .quadraticCurveTo(0.6 * w + 0.5 * h, -0.6 * m, w, 0)
    .closePath()
    .fill({ color: tone('trunkShade'), alpha: 0.5 });
  for (const e of [-1, 1]) {
    tree
      .moveTo(0.6 * h, -0.7 * m)
      .lineTo(h + e * 0.42 * i, cy + 0.1 * i)
      .stroke({ width: Math.max(1.2, 0.8 * w), color: tone('trunk') });
  }
  const blobs = Array.from({ length: isOld ? 11 : 7 }, () => {
    const angle = tau * random();
    const distance = Math.sqrt(random()) * 0.62 * i;
    return { x: cx + Math.cos(angle) * distance * 1.1, y: cy + Math.sin(angle) * distance * 0.85, r: i * (0.36 + 0.22 * random()) };
  });
  for (const blob of blobs) tree.circle(blob.x + 0.12 * blob.r, blob.y + 0.16 * blob.r, blob.r).fill(tone('blobShadow'));
  for (const blob of blobs) tree.circle(blob.x, blob.y, 0.92 * blob.r).fill(tone('blob'));
  for (const blob of blobs)
    tree.circle(blob.x - 0.22 * blob.r, blob.y - 0.26 * blob.r, 0.6 * blob.r).fill({ color: tone('blobLight'), alpha: 0.95 });
  for (const blob of blobs.slice(0, Math.ceil(blobs.length / 2))) {
    tree.circle(blob.x - 0.34 * blob.r, blob.y - 0.4 * blob.r, 0.24 * blob.r).fill({ color: tone('blobHighlight'), alpha: 0.85 });
  }
  const budList = Array.from({ length: isOld ? 46 : Math.max(8, Math.round(i / 5)) }, () => {
    const angle = tau * random();
    const distance = Math.sqrt(random()) * 0.78 * i;
    return { x: cx + Math.cos(angle) * distance * 1.08, y: cy + Math.sin(angle) * distance * 0.9, rank: random(), gold: random() < 0.22 };
  });
  const buds = new Graphics();
  const node = movedWhole(new Container({ children: [tree, buds] }));
  node.position.set(x, y);
  return {
    node,
    buds,
    old: isOld,
    i,
    canopyX: x + cx,
    canopyY: y + cy,
    footY: y,
    budList,
    phase: tau * random(),
    base: isOld ? 0.4 : 0.1,
    sway: isOld ? 0.004 : 0.007 + 0.004 * (1 - c),
    budSize: Math.max(1.5, 0.03 * i),
    slots: isOld ? 22 : Math.max(2, Math.round(i / 14)),
    petals: [],
    bloom: -1,
    drawnBloom: -1,
    blooming: false,
  };
}

function drawBuds(tree: Tree): void {
  const { buds, budSize: q, bloom } = tree;
  buds.clear();
  for (const bud of tree.budList) {
    if (bud.rank < bloom - 1) {
      buds.circle(bud.x, bud.y, 1.7 * q).fill(bud.gold ? 0xe8b64a : 0xd9534f);
      buds.circle(bud.x - 0.5 * q, bud.y - 0.6 * q, 0.55 * q).fill({ color: 0xffe3d4, alpha: 0.8 });
      if (q > 2.2) {
        buds
          .moveTo(bud.x, bud.y - 1.6 * q)
          .lineTo(bud.x + 0.4 * q, bud.y - 2.3 * q)
          .stroke({ width: 1, color: 0x6f5a3e });
      }
    } else if (bud.rank < bloom) {
      buds.circle(bud.x, bud.y, 1.35 * q).fill(0xfff1ef);
      buds.circle(bud.x + 0.3 * q, bud.y + 0.3 * q, 0.85 * q).fill({ color: 0xffc9d0, alpha: 0.8 });
      buds.circle(bud.x, bud.y, 0.4 * q).fill(0xf2cf6a);
    }
  }
}

function fruitTrees(options: BehaviourOptions, size: BehaviourSize): SceneBehaviour {
  const o = readOptions(options, { seed: 1492, horizon: 0.5, vanishX: 0.37, reachLeft: -0.3, reachRight: 1.3 });
  const { width, height } = size;
  const random = seededRandom(o.seed);
  const sorted = orchard.map((row, index) => ({ row, index })).sort((a, b) => a.row[1] - b.row[1] || a.index - b.index);
  const trees = sorted.map(({ row }) => buildTree(row, o, size, random));
  for (const tree of trees) {
    tree.petals = Array.from({ length: tree.slots }, () => ({
      phase: random(),
      rate: 0.018 + 0.014 * random(),
      across: 2 * (random() - 0.5),
      size: 0.9 + 0.8 * random(),
      blush: random() < 0.5,
      spin: Math.PI * random(),
    }));
  }
  const targets: SceneTarget[] = trees.map((tree, n) => ({ id: tree.old ? 'old-tree' : `tree-${n}`, node: tree.node }));
  // Every petal a rhombus a frame places, turns, sizes and fades as it falls.
  const petals = new DiscInstances(
    trees.reduce((sum, tree) => sum + tree.petals.length, 0),
    [1.6, 0, 0, 0.8, -1.6, 0, 0, -0.8],
  );
  return {
    node: new Container({
      label: 'fruit-trees',
      children: [new Container({ label: 'trees', children: trees.map((tree) => tree.node) }), onePart(petals)],
    }),
    targets: () => targets,
    answers: () => trees.filter((tree) => tree.blooming).length,
    update(t, frozen, strokes) {
      const recent = lastStrokes(strokes, 24, hasPoints);
      const o47 = (positiveMod(t, 47) - 30) / 8;
      const gust = !frozen && o47 > 0 && o47 < 1 ? Math.sin(Math.PI * o47) : 0;
      const painted = Math.min(0.3, 0.025 * recent.length);
      let petal = 0;
      for (const tree of trees) {
        let sum = 0;
        for (const stroke of recent) {
          const { distance } = nearestSample(strokeSamples(stroke).samples, tree.canopyX, tree.canopyY);
          sum += clamp(1 - distance / (3 * tree.i + 0.09 * width)) ** 1.4 * (isPlantingStroke(stroke) ? 1.05 : 0.8);
        }
        tree.bloom = clamp(tree.base + painted + sum, 0, 2);
        if (tree.bloom >= 0.8) tree.blooming = true;
        else if (tree.bloom < 0.74) tree.blooming = false;
        if (tree.drawnBloom < 0 || Math.abs(tree.bloom - tree.drawnBloom) > 0.015) {
          tree.drawnBloom = tree.bloom;
          drawBuds(tree);
        }
        tree.node.rotation = frozen ? 0 : tree.sway * Math.sin(0.42 * t + tree.phase) + 0.012 * gust * Math.sin(2.1 * t + tree.phase);
        for (const [k, own] of tree.petals.entries()) {
          const amount = clamp(1.5 + tree.bloom * (tree.old ? 9 : 3.2) - k) + 0.7 * gust * (k % 3 === 0 ? 1 : 0.4);
          if (amount <= 0) {
            petals.place(petal++, 0, 0, 0, 0, 0);
            continue;
          }
          const f = frozen ? 0.8 * own.phase + 0.1 : positiveMod(own.rate * t + own.phase, 1);
          const from = tree.canopyY + 0.25 * tree.i;
          const to = tree.footY + 10 + 6 * own.across;
          const x =
            tree.canopyX +
            0.8 * own.across * tree.i +
            16 * (0.4 + tree.i / (0.12 * height)) * Math.sin(8 * f + 6 * own.phase) +
            gust * (40 + 30 * own.phase) * f;
          const y = from + (to - from) * f;
          const g = own.size * (1 + (0.8 * tree.i) / (0.1 * height));
          const alpha = 0.9 * Math.sin(Math.PI * f) ** 0.5 * Math.min(1, amount);
          petals.place(petal++, x, y, g, own.blush ? 0xffc9d0 : 0xfff1ef, alpha, own.spin + 9 * f);
        }
      }
    },
  };
}

export const orchardBehaviours: BehaviourTable = { 'fruit-trees': fruitTrees };
