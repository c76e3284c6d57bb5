import { clamp, mixColour } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { layScaledShapes, shapesDrawnBy } from '../kit/drawnPieces';
import type { MotionMesh } from '../kit/motionMesh';
import { goldenLobes, paintTaperedTrunk, rampColour, type CrownLobe } from './crownParts';
import { paintLobe, TreeView, type Tree, type TreeRule } from './treeView';
import { tumbleLook } from './tumblingPieces';

const ramp = [0xfbe6ec, 0xf7c7d6, 0xf0a8be, 0xe58aa8];
const colours = { bark: 0x5b4a48, darkBark: 0x362a2c, barkLines: 0xc8b0ae, deep: 0xc2688a, centre: 0xf2c968 };

interface Blossom {
  readonly u: number;
  readonly v: number;
  readonly size: number;
  readonly tone: number;
  readonly angle: number;
}

export interface Cherry extends Tree {
  readonly branches: readonly (readonly number[])[];
  readonly clouds: readonly (CrownLobe & { readonly tone: number })[];
  readonly flowers: readonly Blossom[];
  readonly carpet: readonly {
    readonly x: number;
    readonly y: number;
    readonly size: number;
    readonly tone: number;
    readonly angle: number;
  }[];
  readonly drifters: readonly {
    readonly u: number;
    readonly v: number;
    readonly period: number;
    readonly phase: number;
    readonly drift: number;
    readonly spin: number;
    readonly tone: number;
  }[];
}

function cherryOf(r: () => number, x: number, y: number, h: number, e: number, bornAt: number, distance: number): Cherry {
  const w = 1.15 * h;
  const trunk = 0.3 * h;
  const c = h - trunk;
  const branches = Array.from({ length: 5 }, (_, k) => {
    let angle = -Math.PI / 2 + (k - 2) * 0.55 + (r() - 0.5) * 0.3;
    const points = [0, 2];
    for (let j = 0; j < 4; j++) {
      const length = c * (0.14 + 0.08 * r());
      points.push(points[points.length - 2] + Math.cos(angle) * length, points[points.length - 1] + Math.sin(angle) * length);
      angle += (r() - 0.5) * 0.9;
    }
    return points;
  });
  const clouds = goldenLobes(r, 14, 2, 0.3, [0.4, 0.55], (q, a) => ({
    u: 0.88 * q * Math.cos(a),
    v: clamp(0.55 + 0.45 * q * Math.sin(a)),
    r: (0.17 + 0.1 * r()) * (1 - 0.15 * q),
    tone: clamp(e + (r() - 0.5) * 0.4),
  }));
  const flowers = Array.from({ length: 46 }, () => {
    const a = 2 * Math.PI * r();
    const radius = Math.sqrt(r()) * 0.95;
    return {
      u: 0.9 * Math.cos(a) * radius,
      v: clamp(0.55 + 0.48 * Math.sin(a) * radius),
      size: 1.7 + 1.1 * r(),
      tone: clamp(e + (r() - 0.5) * 0.5),
      angle: 2 * Math.PI * r(),
    };
  });
  const carpet = Array.from({ length: 18 }, () => {
    const a = 2 * Math.PI * r();
    const radius = 0.2 + 0.8 * r();
    return {
      x: 0.55 * Math.cos(a) * radius * w,
      y: 5 * Math.sin(a) * radius + 1,
      size: 1.4 + 1.1 * r(),
      tone: clamp(e + (r() - 0.5) * 0.5),
      angle: Math.PI * r(),
    };
  });
  const drifters = Array.from({ length: 8 }, () => ({
    u: 1.6 * r() - 0.8,
    v: 0.2 + 0.55 * r(),
    period: 5 + 4 * r(),
    phase: 10 * r(),
    drift: 8 + 18 * r(),
    spin: 2 + 3 * r(),
    tone: clamp(e + (r() - 0.5) * 0.5),
  }));
  return {
    x,
    y,
    h,
    w,
    trunk,
    branches,
    clouds,
    flowers,
    carpet,
    drifters,
    girth: 4 + 0.05 * h,
    sway: 0.7 + 0.5 * r(),
    phase: 2 * Math.PI * r(),
    tone: 0,
    bornAt,
    distance,
    lean: 0,
  };
}

/** A drifting petal's glint about the petal's centre: a dot up and left, its height squashed with the petal. */
const glint = shapesDrawnBy((g) => g.circle(0, 0, 0.5).fill({ color: 0xffffff, alpha: 0.7 }))[0];
const glintAt = { x: -0.7, y: -0.3 };
const glintPoints: number[] = [];
const glintScaled: number[] = [];

/** Lays a cherry's drifting petals, each falling from its place in the crown to the ground. */
function layDrifters(mesh: MotionMesh, cherry: Cherry): void {
  const c = cherry.h - cherry.trunk;
  const half = cherry.w / 2;
  for (const d of cherry.drifters) {
    const x = cherry.x + d.u * half;
    const y = cherry.y - cherry.trunk - d.v * c;
    const look = tumbleLook('petal', d, cherry.y - y);
    layScaledShapes(
      mesh,
      shapesDrawnBy((g) => g.ellipse(0, 0, 2.3, 1.4).fill({ color: rampColour(ramp, d.tone) })),
      x,
      y,
      1,
      look,
    );
    glintPoints.length = glintScaled.length = 0;
    for (let k = 0; k < glint.points.length; k += 2) {
      glintPoints.push(x + glintAt.x + glint.points[k], y + glintAt.y + glint.points[k + 1]);
      glintScaled.push(0, glintAt.y);
    }
    mesh.addTriangles(glintPoints, glint.triangles, glint.colour, glint.alpha, look, undefined, glintScaled);
  }
}

const rule: TreeRule<Cherry> = {
  laidWhole: true,
  most: 20,
  spacing: [48, 18, 8],
  grow: { time: 1200, trunk: 0.45, crownFrom: 0.3, crownOver: 0.7, lush: 0.06 },
  sway: { a1: 0.016, f1: 0.8, a2: 0.005, f2: 2, wind: 0.12 },
  tap: (r, p) => cherryOf(r, p.x, p.y, 80 + 26 * p.pressure, 0.6, p.time, p.distance),
  plant(r, s, foot, { sigma, omega }) {
    const speed = clamp(s.speed);
    const tone = clamp(0.2 + 0.45 * s.pressure + 0.25 * (1 - speed) + (omega - 0.5) * 0.2);
    const h = (44 + 34 * s.pressure + 18 * (1 - speed)) * (0.85 + 0.3 * sigma);
    return cherryOf(r, foot.x, foot.y, h, tone, s.time + 25, s.distance);
  },
  key: (cherry) => `${cherry.x} ${cherry.h} ${cherry.clouds[0].tone}`,
  paintGround(g, cherry) {
    for (const petal of cherry.carpet) {
      g.ellipse(petal.x, petal.y, 1.2 * petal.size, 0.55 * petal.size).fill({ color: rampColour(ramp, petal.tone) });
      g.ellipse(petal.x - 0.3 * petal.size, petal.y - 0.15 * petal.size, 0.5 * petal.size, 0.2 * petal.size).fill({
        color: 0xffffff,
        alpha: 0.5,
      });
    }
  },
  paintTrunk(g, cherry) {
    paintTaperedTrunk(g, cherry.trunk + 2, cherry.girth, 1.1, 0.7, colours.bark, colours.darkBark);
    for (let k = 0; k < 4; k++) {
      const y = -cherry.trunk * (0.2 + 0.2 * k);
      g.moveTo(-0.6 * cherry.girth, y).lineTo(0.5 * cherry.girth, y - 1);
    }
    g.stroke({ color: colours.barkLines, width: 0.6, alpha: 0.6 });
  },
  paintCrown(g, cherry) {
    const c = cherry.h - cherry.trunk;
    const half = cherry.w / 2;
    cherry.branches.forEach((points, k) => {
      g.poly([...points], false).stroke({ color: colours.darkBark, width: k % 2 === 1 ? 2.8 : 3.4, cap: 'round', join: 'round' });
    });
    g.ellipse(0, -0.55 * c, 0.85 * half, 0.45 * c).fill({ color: mixColour(rampColour(ramp, 0.7), colours.deep, 0.3), alpha: 0.96 });
    for (const cloud of [...cherry.clouds].sort((a, b) => b.v - a.v)) {
      const body = rampColour(ramp, cloud.tone);
      paintLobe(
        g,
        cloud.u * half,
        -(0.95 * cloud.v * c - 0.06 * c),
        cloud.r * cherry.w,
        { ring: mixColour(body, colours.deep, 0.3), body, highlight: mixColour(body, 0xffffff, 0.5), highlightAlpha: 0.55 },
        { count: 6, turn: 3 * cloud.u, reach: [0.55, 0.42], size: 0.55 },
      );
    }
    for (const flower of cherry.flowers) {
      const x = flower.u * half;
      const y = -(0.95 * flower.v * c - 0.06 * c);
      for (let k = 0; k < 5; k++) {
        const a = flower.angle + (2 * Math.PI * k) / 5;
        g.circle(x + Math.cos(a) * 0.62 * flower.size, y + Math.sin(a) * 0.62 * flower.size, 0.5 * flower.size);
      }
      g.fill({ color: mixColour(rampColour(ramp, flower.tone), 0xffffff, 0.35) });
      g.circle(x, y, 0.3 * flower.size).fill({ color: colours.centre });
    }
  },
  // Each drifting petal is two pieces: the petal and its glint, tumbling down in the kit's program.
  lifeMotion: { shape: null, lay: layDrifters, shared: true },
};

/** Cherry trees in blossom over a carpet of petals, petals drifting down from their crowns. */
export class CherryView extends TreeView<Cherry> {
  constructor(stroke: StrokeRecord) {
    super(stroke, rule);
  }
}
