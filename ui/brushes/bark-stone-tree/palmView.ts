import { clamp, easeOutBack, easeOutCubic, mixColour } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { layDrawn, type Drawing } from '../kit/drawnPieces';
import type { MotionLook } from '../kit/motionProgram';
import { TreeView, type Tree, type TreeRule } from './treeView';

/** Per tone: light, dark, highlight. */
const tones = [
  [0x5fa05a, 0x3f7f4c, 0x8cc47a],
  [0x6aa85a, 0x468552, 0x98cf7e],
  [0x54986a, 0x37744f, 0x82bf8c],
];
const colours = { bark: 0xa68a68, darkBark: 0x6e5640, coconut: 0x7a5a3a, coconutLight: 0xc8a070 };
const frondGrowth = { from: 0.4, over: 0.4 };
const drop = { time: 1.6, land: 0.72, fade: 0.9 };

export interface Frond {
  readonly angle: number;
  readonly length: number;
  readonly arch: number;
  readonly droop: number;
  readonly pairs: number;
  readonly tone: number;
  readonly delay: number;
  readonly phase: number;
  readonly sway: number;
}

export interface Palm extends Tree {
  readonly bend: number;
  readonly rings: number;
  readonly fronds: readonly Frond[];
  readonly coconuts: readonly { readonly u: number; readonly v: number; readonly period: number; readonly phase: number }[];
  /** How far the trunk leans over: the crown's place follows it. */
  readonly tilt: number;
}

function palmOf(r: () => number, x: number, y: number, h: number, tilt: number, bornAt: number, distance: number): Palm {
  const n = clamp(Math.round(7 + h / 18), 7, 11);
  const fronds = Array.from({ length: n }, (_, k) => {
    const f = k / (n - 1);
    const angle = -Math.PI * (0.98 - 0.96 * f) + (r() - 0.5) * 0.22;
    const o = Math.abs(Math.sin(angle));
    return {
      angle,
      length: h * (0.34 + 0.12 * r()) * (1 - 0.22 * o),
      arch: 0.12 + 0.1 * r() + 0.12 * o,
      droop: 0.22 + 0.22 * r() - 0.1 * o,
      pairs: 12 + Math.floor(4 * r()),
      tone: Math.floor(3 * r()),
      delay: 0.25 * r(),
      phase: 2 * Math.PI * r(),
      sway: 0.8 + 0.6 * r(),
    };
  });
  const coconuts =
    h > 60
      ? Array.from({ length: 3 + Math.floor(3 * r()) }, (_, j) => ({
          u: (j - 1.5) * 2.6 + (r() - 0.5) * 1.6,
          v: 2 + 3 * r(),
          period: 14 + 12 * r(),
          phase: 26 * r(),
        }))
      : [];
  const bend = (r() - 0.5) * 0.4;
  const girth = 2.8 + 0.028 * h;
  const rings = 12 + Math.floor(6 * r());
  return {
    x,
    y,
    h,
    w: 0.7 * h,
    fronds,
    coconuts,
    bend,
    girth,
    rings,
    tilt,
    trunk: h * (0.9 - 0.12 * Math.abs(tilt)),
    tone: Math.floor(3 * r()),
    phase: 2 * Math.PI * r(),
    sway: 1,
    lean: 0,
    bornAt,
    distance,
  };
}

/** The top of the trunk, where the crown sits, about the foot. */
function crownOf(palm: Palm): [number, number] {
  return [Math.sin(palm.tilt) * 0.5 * palm.h, -palm.trunk];
}

/** A point up the curved trunk at fraction e. */
function trunkAt(palm: Palm, e: number): [number, number] {
  const [tx, ty] = crownOf(palm);
  return [tx * e * e + 10 * palm.bend * e * (1 - e), ty * e];
}

function paintFrond(g: Drawing, palm: Palm, k: number): void {
  const frond = palm.fronds[k];
  const [light, dark, highlight] = tones[(palm.tone + frond.tone) % 3];
  const length = frond.length;
  const rachis = (e: number): [number, number] => [
    length * e,
    -length * frond.arch * Math.sin(0.62 * Math.PI * e) + length * frond.droop * e * e,
  ];
  const colour = mixColour(dark, light, 0.45);
  for (let i = 1; i <= frond.pairs; i++) {
    const fi = (i / (frond.pairs + 1)) * 0.96 + 0.02;
    const leaflet = 0.27 * length * Math.sin(Math.PI * Math.min(1, 1.05 * fi)) ** 0.7 * (1 - 0.25 * fi);
    const [bx, by] = rachis(fi);
    const [nx, ny] = rachis(Math.min(1, fi + 0.02));
    const along = Math.atan2(ny - by, nx - bx);
    for (const side of [-1, 1]) {
      const a = along + side * (0.95 - 0.25 * fi);
      const ex = bx + Math.cos(a) * leaflet;
      const ey = by + Math.sin(a) * leaflet + 0.35 * leaflet;
      g.moveTo(bx, by).quadraticCurveTo(bx + Math.cos(a) * 0.6 * leaflet, by + Math.sin(a) * 0.6 * leaflet, ex, ey);
    }
  }
  g.stroke({ color: colour, width: 1.7, cap: 'round' });
  const spine: number[] = [];
  for (let j = 0; j <= 10; j++) spine.push(...rachis(j / 10));
  g.poly(spine, false).stroke({ color: dark, width: 1.2, cap: 'round' });
  g.poly(spine.slice(0, 12), false).stroke({ color: highlight, width: 0.6, alpha: 0.7 });
}

const rule: TreeRule<Palm> = {
  laidWhole: true,
  most: 20,
  spacing: [44, 20, 8],
  offset: [6, 3],
  grow: { time: 1300, trunk: 0.5, crownFrom: 0, crownOver: 1, lush: 0.06 },
  sway: { a1: 0, f1: 0, a2: 0, f2: 0, wind: 0 },
  tap(r, p) {
    const tilt = (r() - 0.5) * 0.5;
    return palmOf(r, p.x, p.y, 84 + 26 * p.pressure, tilt, p.time, p.distance);
  },
  plant(r, s, foot, { sigma, omega }) {
    const tilt = clamp(0.38 * Math.cos(s.angle) + (omega - 0.5) * 0.24, -0.55, 0.55);
    const h = (44 + 38 * s.pressure + 22 * (1 - clamp(s.speed))) * (0.85 + 0.3 * sigma);
    return palmOf(r, foot.x, foot.y, h, tilt, s.time + 25, s.distance);
  },
  crownAt: crownOf,
  key: (palm) => `${palm.x} ${palm.h} ${palm.tilt} ${palm.fronds[0].length}`,
  paintTrunk(g, palm) {
    const left: number[] = [];
    const right: number[] = [];
    for (let k = 0; k <= 10; k++) {
      const e = k / 10;
      const [x, y] = trunkAt(palm, e);
      const half = palm.girth * (1 - 0.35 * e) * (1 + 0.5 * (1 - e) ** 4);
      left.push(x - half, y);
      right.unshift(x + half, y);
    }
    g.poly([...left, ...right])
      .fill({ color: colours.bark })
      .stroke({ color: colours.darkBark, width: 0.8, alpha: 0.55 });
    for (let k = 1; k < palm.rings; k++) {
      const e = k / palm.rings;
      const [x, y] = trunkAt(palm, e);
      const half = palm.girth * (1 - 0.35 * e) * (1 + 0.5 * (1 - e) ** 4);
      g.moveTo(x - half, y).quadraticCurveTo(x, y + 1.2, x + half, y);
    }
    g.stroke({ color: colours.darkBark, width: 0.6, alpha: 0.5 });
  },
  paintCrown(g, palm) {
    for (const nut of palm.coconuts) {
      g.circle(nut.u, nut.v, 2.4).fill({ color: colours.coconut });
      g.circle(nut.u - 0.7, nut.v - 0.7, 0.8).fill({ color: colours.coconutLight });
    }
  },
  parts: {
    count: (palm) => palm.fronds.length,
    paint: paintFrond,
    pose(g, palm, k, { growth, lush }) {
      const frond = palm.fronds[k];
      const progress = clamp((growth - frondGrowth.from - frond.delay) / frondGrowth.over);
      g.visible = progress > 0;
      if (!g.visible) return;
      const angle = -Math.PI / 2 + (frond.angle + Math.PI / 2) * easeOutCubic(progress);
      const swell = Math.max(0.01, easeOutBack(progress, 1.1)) * (1 + 0.06 * lush);
      const left = angle < -Math.PI / 2;
      g.scale.set(left ? -swell : swell, swell);
      g.rotation = left ? angle + Math.PI : angle;
    },
    sway: (palm, k) => ({ amplitude: 0.045, rate: palm.fronds[k].sway, phase: palm.fronds[k].phase }),
    // The crown's fronds sway together too, the palms of a row one after another.
    turn: (palm) => ({ by: 0.035, rate: 0.6, phase: palm.phase - 0.01 * palm.x, wind: 0.22 }),
  },
  // Now and then a coconut drops from the crown, drifting aside, and bounces once where it lands.
  lifeMotion: {
    shape: null,
    lay(mesh, palm) {
      const [cx, cy] = crownOf(palm);
      for (const nut of palm.coconuts) {
        const x = palm.x + cx + nut.u;
        const fromY = palm.y + cy + nut.v;
        const rate = (2 * Math.PI) / nut.period;
        const look: MotionLook = {
          motion: 'fall',
          rate,
          phase: rate * nut.phase,
          power: nut.period / drop.time,
          swing: [drop.land, 1, 1],
          axes: [6, palm.y - 2 - fromY, 0, -7],
          from: -0.5,
          gain: 1 / (1 - drop.fade),
        };
        layDrawn(mesh, look, (g) => g.circle(x, fromY, 2.4).fill({ color: colours.coconut }));
      }
    },
  },
};

/** Leaning palms with fronds that unfold one by one, dropping coconuts now and then. */
export class PalmView extends TreeView<Palm> {
  constructor(stroke: StrokeRecord) {
    super(stroke, rule);
  }
}
