import { clamp, easeOutBack, mixColour } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { discShape } from '../kit/motionMesh';
import type { Drawing } from '../kit/drawnPieces';
import { paintTaperedTrunk } from './crownParts';
import { TreeView, type Tree, type TreeRule } from './treeView';

/** Per tone: light, dark, highlight. */
const tones = [
  [0x5f9a8a, 0x3e7468, 0x8bc0ae],
  [0x66a08c, 0x447a6c, 0x92c6b0],
  [0x5a948c, 0x3a6c66, 0x84bab0],
];
const colours = { bark: 0x7a5e48, darkBark: 0x4a3a2e, underside: 0x1c3a38, pollen: 0xf2d870 };
const layerGrowth = { from: 0.15, spread: 0.6, over: 0.25, rise: 8 };
/** A puff of pollen lasts this many seconds; a mote is a small disc. */
const pollen = { time: 3 };
const moteShape = discShape(12);

export interface CedarLayer {
  readonly width: number;
  readonly thick: number;
  readonly shift: number;
  readonly tilt: number;
  readonly scallops: number;
  readonly shade: number;
  readonly phase: number;
  /** Seconds between pollen puffs; 0 for a layer that puffs none. */
  readonly puff: number;
}

export interface Cedar extends Tree {
  readonly layers: readonly CedarLayer[];
}

function cedarOf(r: () => number, x: number, y: number, h: number, bornAt: number, distance: number): Cedar {
  const n = clamp(Math.round(3 + h / 20), 4, 7);
  const layers = Array.from({ length: n }, (_, k) => {
    const f = k / (n - 1);
    const width = (1 - 0.72 * f) * (0.82 + 0.3 * r());
    const thick = 0.1 + 0.04 * r();
    const shift = (k % 2 === 0 ? -1 : 1) * (0.05 + 0.12 * r()) * (1 - 0.5 * f);
    const tilt = 0.3 + 0.5 * r();
    const scallops = 5 + Math.floor(3 * r());
    const shade = r();
    const phase = 2 * Math.PI * r();
    const puff = r() < 0.45 ? 7 + 9 * r() : 0;
    return { width, thick, shift, tilt, scallops, shade, phase, puff };
  });
  return {
    x,
    y,
    h,
    w: h,
    layers,
    trunk: 0.2 * h,
    girth: 3 + 0.035 * h,
    tone: Math.floor(3 * r()),
    lean: (r() - 0.5) * 0.04,
    sway: 0.8 + 0.5 * r(),
    phase: 2 * Math.PI * r(),
    bornAt,
    distance,
  };
}

/** Where layer k sits above the crown's origin, and how wide and deep it is. */
function layerPlace(cedar: Cedar, k: number): { y: number; x: number; half: number; depth: number } {
  const layer = cedar.layers[k];
  const c = cedar.h - cedar.trunk;
  const f = k / (cedar.layers.length - 1);
  return {
    y: -c * (0.88 * f + 0.05),
    x: layer.shift * cedar.w,
    half: (layer.width * cedar.w) / 2,
    depth: Math.max(8, cedar.h * layer.thick),
  };
}

/** How far layer k has popped out, 0..1, at a tree's growth: one by one, the lowest first. */
function layerProgress(cedar: Cedar, k: number, growth: number): number {
  return clamp((growth - layerGrowth.from - (layerGrowth.spread * k) / cedar.layers.length) / layerGrowth.over);
}

/** The layer's spread as it pops out: it overshoots a little and settles. */
const popped = (progress: number) => Math.max(0.05, easeOutBack(progress, 0.9));

/** The limb from the trunk out under layer k, about its foot on the trunk. */
function paintLimb(g: Drawing, cedar: Cedar, k: number): void {
  const { x, half } = layerPlace(cedar, k);
  g.moveTo(0, 0)
    .lineTo(x + Math.sign(x || 1) * 0.6 * half, -2)
    .stroke({ color: colours.darkBark, width: 1.6, cap: 'round' });
}

function paintLayer(g: Drawing, cedar: Cedar, k: number): void {
  const layer = cedar.layers[k];
  const { half, depth } = layerPlace(cedar, k);
  const [light, dark, highlight] = tones[cedar.tone];
  const colour = mixColour(dark, light, 0.5 * layer.shade + 0.2);
  const curl = layer.tilt * depth * 0.6;
  const top: number[] = [];
  for (let j = 0; j <= 8; j++) {
    const s = -1 + j / 4;
    top.push(s * half, -0.5 * depth * (1 - 0.3 * s * s) - curl * s * s);
  }
  const bottom: number[] = [];
  const segments = 2 * layer.scallops;
  for (let j = segments; j >= 0; j--) {
    const s = -1 + (2 * j) / segments;
    bottom.push(s * half, (j % 2 === 0 ? 0.7 : 1.05) * 0.5 * depth - curl * s * s);
  }
  g.poly([...top, ...bottom]).fill({ color: colour });
  // The lit top: a band under the upper edge.
  const lit: number[] = [];
  for (let j = top.length - 2; j >= 0; j -= 2) lit.push(top[j], top[j + 1] + 0.35 * depth);
  g.poly([...top, ...lit]).fill({ color: highlight, alpha: 0.38 });
  g.ellipse(0, 0.3 * depth, 0.8 * half, 0.2 * depth).fill({ color: colours.underside, alpha: 0.22 });
  for (let j = 0; j < layer.scallops; j++) {
    const s = -1 + (2 * j + 1) / layer.scallops;
    g.moveTo(s * half, 0.45 * depth - curl * s * s).lineTo(s * half + 1, 0.62 * depth - curl * s * s);
  }
  g.stroke({ color: dark, width: 0.6, alpha: 0.6 });
}

const rule: TreeRule<Cedar> = {
  laidWhole: true,
  most: 20,
  spacing: [44, 20, 8],
  grow: { time: 1200, trunk: 0.4, crownFrom: 0, crownOver: 1, lush: 0.05 },
  sway: { a1: 0, f1: 0, a2: 0, f2: 0, wind: 0 },
  tap: (r, p) => cedarOf(r, p.x, p.y, 84 + 28 * p.pressure, p.time, p.distance),
  plant(r, s, foot, { sigma }) {
    const h = (44 + 36 * s.pressure + 20 * (1 - clamp(s.speed))) * (0.85 + 0.3 * sigma);
    return cedarOf(r, foot.x, foot.y, h, s.time + 25, s.distance);
  },
  key: (cedar) => `${cedar.x} ${cedar.h} ${cedar.tone} ${cedar.layers.length}`,
  // The trunk runs up to the top layer, so that every limb leaves it.
  paintTrunk(g, cedar) {
    paintTaperedTrunk(g, cedar.trunk - layerPlace(cedar, cedar.layers.length - 1).y, cedar.girth, 1.2, 0.5, colours.bark, colours.darkBark);
  },
  // The crown is its limbs and layers, each limb growing out with its layer.
  paintCrown() {},
  parts: {
    // The limbs first, under every layer, then the layers.
    count: (cedar) => 2 * cedar.layers.length,
    paint(g, cedar, k) {
      const n = cedar.layers.length;
      if (k < n) paintLimb(g, cedar, k);
      else paintLayer(g, cedar, k - n);
    },
    pose(g, cedar, part, { growth, lush }) {
      const n = cedar.layers.length;
      const k = part % n;
      const progress = layerProgress(cedar, k, growth);
      g.visible = progress > 0;
      if (!g.visible) return;
      const { x, y } = layerPlace(cedar, k);
      g.alpha = clamp(3 * progress);
      if (part < n) {
        g.position.set(0, y + 2);
        g.scale.set(popped(progress));
        return;
      }
      g.position.set(x, y + layerGrowth.rise * (1 - progress));
      g.scale.set(popped(progress) * (1 + 0.05 * lush));
    },
    // A layer rocks on its own; a limb stands.
    sway(cedar, part) {
      const n = cedar.layers.length;
      if (part < n) return null;
      const k = part - n;
      return { amplitude: 0.012 + 0.002 * k, rate: 1.1 * cedar.sway, phase: cedar.layers[k].phase };
    },
    turn: () => ({ by: 0, rate: 0, phase: 0, wind: 0.08 }),
  },
  // Each layer that puffs pollen: for 3 s of every puff, six motes drifting up and out from its
  // alternate end, fading in and out together.
  lifeMotion: {
    shape: moteShape,
    lay(mesh, cedar) {
      cedar.layers.forEach((layer, k) => {
        if (layer.puff === 0) return;
        const { x, y, half } = layerPlace(cedar, k);
        const end = k % 2 === 0 ? -1 : 1;
        const flow = { rate: (2 * Math.PI) / layer.puff, phase: (2 * Math.PI * layer.phase) / layer.puff, power: layer.puff / pollen.time };
        for (let j = 0; j < 6; j++) {
          // Each mote's slight curl lies along its path, from where it starts to where it ends.
          const curl = [2 * Math.sin(j), 2 * Math.sin(3 + j)];
          const move = [end * (4 + 3 * j) + curl[1] - curl[0], -(6 + 2 * j)] as const;
          mesh.add(
            cedar.x + x + end * half + curl[0],
            cedar.y - cedar.trunk + y,
            colours.pollen,
            0.8,
            { motion: 'flow', ...flow, move },
            j % 2 === 0 ? 0.9 : 1.4,
          );
        }
      });
    },
  },
};

/** Cedars of flat, spreading layers that pop out one by one, now and then puffing pollen. */
export class CedarView extends TreeView<Cedar> {
  constructor(stroke: StrokeRecord) {
    super(stroke, rule);
  }
}
