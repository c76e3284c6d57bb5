import type { Drawing } from '../kit/drawnPieces';
import { clamp, mixColour, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokePoint, StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { ageClock, LivingView } from '../kit/livingView';
import { cycle } from '../kit/timing';
import {
  LaidFalls,
  placedOutline,
  type PieceFrame,
  type PiecePainter,
  type PieceStir,
  windStir,
  type WindLift,
  type Pose,
} from './fallingPieces';
import { dropAlong, offsetAcross, type Wind } from './plantParts';

const most = 320;
/** The tones each season draws from, summer to late autumn. */
const seasons = [
  [0, 0, 1],
  [0, 1, 1, 0],
  [1, 2, 3, 2, 5],
  [2, 3, 4, 4, 3, 5],
];
const tones = [0x7fb36a, 0xa9c45a, 0xe2b24a, 0xdb8a42, 0xc65a42, 0x9a6f4c];
const colours = { wet: 0x5b4a30, vein: 0x40301e, shadow: 0x3f3a30 };
const look = { wetTint: 0.22, veinMix: 0.45, body: 0.96, lightening: 0.08, highlight: 0.22, highlightWet: 0.2 };
const tap = {
  base: 6,
  random: 4,
  spread: 2.4,
  reach: 6,
  reachRandom: 20,
  size: 6,
  sizePressure: 4,
  sizeRandom: 3,
  apart: 90,
  apartRandom: 60,
};
const tapFall = { base: 34, random: 26 };
const line = {
  spacing: 9,
  spacingSpeed: 18,
  count: 0.8,
  countPressure: 1.7,
  countSlow: 0.7,
  scatter: 6,
  scatterSpeed: 26,
  scatterPressure: 4,
  along: 12,
  vertical: 0.6,
  size: 4.5,
  sizePressure: 4.5,
  sizeSlow: 2,
  sizeRandom: 2.5,
  delay: 140,
  fall: 26,
  fallRandom: 36,
};
const fall = { drift: 14, spin: 9, sway: 8, swayRandom: 16, time: 700, timePerPx: 9, timeRandom: 500, gusty: 0.35, gust: 6, gustRandom: 9 };

export interface Leaf {
  readonly fromX: number;
  readonly fromY: number;
  readonly x: number;
  readonly y: number;
  readonly angle: number;
  readonly kind: number;
  readonly size: number;
  readonly tone: number;
  readonly spin: number;
  readonly sway: number;
  readonly flips: number;
  readonly bornAt: number;
  readonly fallMs: number;
  /** Seconds between the leaf's own gusts; 0 for a leaf without one. */
  readonly gust: number;
  readonly phase: number;
}

export interface LeavesModel {
  readonly leaves: readonly Leaf[];
  readonly season: number;
  readonly phase: number;
}

/** A leaf from its point, its offset, size, start and fall height, and its ten draws. */
function leafOf(
  x: number,
  y: number,
  dx: number,
  dy: number,
  size: number,
  bornAt: number,
  height: number,
  l: number[],
  season: number,
): Leaf {
  const list = seasons[season];
  return {
    fromX: x + (l[0] - 0.5) * fall.drift,
    fromY: y - height,
    x: x + dx,
    y: y + dy,
    angle: 2 * Math.PI * l[1],
    kind: Math.floor(4 * l[2]),
    size,
    tone: tones[list[Math.floor(l[3] * list.length)]],
    spin: (l[4] - 0.5) * fall.spin,
    sway: fall.sway + fall.swayRandom * l[5],
    flips: 1 + Math.floor(3 * l[6]),
    bornAt,
    fallMs: fall.time + fall.timePerPx * height + fall.timeRandom * l[7],
    gust: l[8] < fall.gusty ? fall.gust + fall.gustRandom * l[9] : 0,
    phase: 2 * Math.PI * l[9],
  };
}

/** Leaves of one season dropped along the stroke; a tap drops a small cluster. */
export function leavesModelOf(stroke: { readonly seed: number; readonly points: readonly StrokePoint[] }): LeavesModel {
  const r = seededRandom(stroke.seed);
  const draws = (n: number) => Array.from({ length: n }, () => r());
  const phase = 2 * Math.PI * r();
  const season = Math.floor(4 * r());
  const leaves: Leaf[] = [];
  const samples = resampleStroke(stroke, (s) => line.spacing + line.spacingSpeed * s.speed);
  if (samples.length === 0) return { leaves, season, phase };
  if (samples.length < 2) {
    const p = samples[0];
    const count = tap.base + Math.floor(tap.random * r());
    for (let j = 0; j < count; j++) {
      const l = draws(10);
      const angle = phase + tap.spread * j;
      const reach = tap.reach + tap.reachRandom * l[0];
      const size = tap.size + tap.sizePressure * p.pressure + tap.sizeRandom * l[1];
      const bornAt = p.time + tap.apart * j + tap.apartRandom * l[2];
      const height = tapFall.base + tapFall.random * l[3];
      leaves.push(leafOf(p.x, p.y, reach * Math.cos(angle), 0.5 * reach * Math.sin(angle), size, bornAt, height, l, season));
    }
  } else {
    leaves.push(
      ...dropAlong(samples, r, {
        most,
        sampleDraws: 4,
        pieceDraws: 10,
        count: ({ sample: s, n }) =>
          Math.floor(line.count + line.countPressure * s.pressure + line.countSlow * (1 - clamp(s.speed)) + n[0]),
        piece: ({ sample: s, n }, l) => {
          const p = s.pressure;
          const scatter = line.scatter + line.scatterSpeed * s.speed + line.scatterPressure * p;
          const [dx, dy] = offsetAcross(s.angle, (l[0] + n[1] - 1) * scatter, (l[1] - 0.5) * line.along, line.vertical);
          const size = line.size + line.sizePressure * p + line.sizeSlow * (1 - clamp(s.speed)) + line.sizeRandom * l[2];
          return leafOf(s.x, s.y, dx, dy, size, s.time + line.delay * l[3], line.fall + line.fallRandom * l[4], l, season);
        },
      }),
    );
  }
  leaves.sort((a, b) => a.y - b.y);
  return { leaves, season, phase };
}

/** A leaf's outline in its own coordinates, stalk at -0.5 and tip at 0.5. */
const shapes: readonly (readonly [number, number])[][] = [0, 1, 2, 3].map((kind) => {
  if (kind === 2) {
    return Array.from({ length: 30 }, (_, k) => {
      const a = (2 * Math.PI * k) / 30;
      const radius = 0.5 * (0.42 + 0.58 * Math.abs(Math.cos(2.5 * a)) ** 0.85);
      return [radius * Math.cos(a), radius * Math.sin(a)] as [number, number];
    });
  }
  const [w, e] = kind === 0 ? [0.3, 0.8] : kind === 1 ? [0.17, 1.2] : [0.44, 0.6];
  const half = (s: number) => Math.sin(Math.PI * s) ** e * w * (kind === 3 ? 1 : 1 - 0.3 * s);
  const side = Array.from({ length: 9 }, (_, k) => k / 8);
  return [
    ...side.map((s) => [s - 0.5, -half(s)] as [number, number]),
    ...side
      .slice(1, -1)
      .reverse()
      .map((s) => [s - 0.5, half(s)] as [number, number]),
  ];
});

function leafPainter(wet: () => number): PiecePainter<Leaf> {
  return {
    size: (leaf) => leaf.size,
    keyOf: (leaf) => `${leaf.x} ${leaf.y} ${leaf.size} ${leaf.kind} ${leaf.tone} ${leaf.angle}`,
    liftGrowth: 0.12,
    shadowAt(lift, out) {
      out.dx = 0.14 + 0.5 * lift;
      out.dy = 0.18 + 0.8 * lift;
      out.alpha = 0.12 - 0.05 * lift;
    },
    shadow(g, leaf, frame, alpha) {
      g.poly(placedOutline(frame, shapes[leaf.kind])).fill({ color: colours.shadow, alpha });
    },
    body(g, leaf, frame) {
      const w = wet();
      const colour = mixColour(
        mixColour(leaf.tone, colours.wet, look.wetTint * w),
        0xffffff,
        (0.5 + 0.5 * Math.sin(5 * leaf.phase)) * look.lightening,
      );
      const vein = mixColour(colour, colours.vein, look.veinMix);
      const width = Math.max(0.4, 0.06 * frame.scale);
      g.poly(placedOutline(frame, shapes[leaf.kind])).fill({ color: colour, alpha: look.body }).stroke({ color: vein, width, alpha: 0.8 });
      veins(g, leaf.kind, frame);
      g.stroke({ color: vein, width: 0.8 * width, alpha: 0.75 });
      const [hx, hy] = frame.place(-0.08, -0.08);
      g.circle(hx, hy, 0.07 * frame.scale).fill({ color: 0xffffff, alpha: look.highlight + look.highlightWet * w });
    },
  };
}

/** A five-lobed leaf's stalk, or another leaf's midrib and four side veins. */
function veins(g: Drawing, kind: number, frame: PieceFrame): void {
  const line = (u0: number, v0: number, u1: number, v1: number) => {
    const [x0, y0] = frame.place(u0, v0);
    const [x1, y1] = frame.place(u1, v1);
    g.moveTo(x0, y0).lineTo(x1, y1);
  };
  if (kind === 2) {
    line(-0.62, 0, -0.1, 0);
    return;
  }
  line(-0.5, 0, 0.44, 0);
  for (const [u, side] of [
    [-0.18, -1],
    [-0.18, 1],
    [0.1, -1],
    [0.1, 1],
  ] as const)
    line(u, 0, u + 0.16, side * 0.12);
}

/** Fills `pose` with where a leaf is this frame; false while it has not fallen yet. */
export function leafPose(pose: Pose, leaf: Leaf, age: number, world: number, wind: Wind): boolean {
  if (age < leaf.bornAt) return false;
  const windSize = Math.sqrt(wind.x * wind.x + wind.y * wind.y);
  if (age < leaf.bornAt + leaf.fallMs) {
    const a = clamp((age - leaf.bornAt) / leaf.fallMs);
    const sway = Math.sin(a * Math.PI * (1.6 + 0.7 * leaf.flips) + leaf.phase) * leaf.sway * (1 - a) ** 1.3;
    pose.x = leaf.fromX + (leaf.x - leaf.fromX) * a + sway + 55 * wind.x * a;
    pose.y = leaf.fromY + (leaf.y - leaf.fromY) * a ** 1.35 + 40 * wind.y * a;
    pose.angle = leaf.angle + leaf.spin * (1 - a) + 0.03 * sway + windSize * Math.sin(3 * world + leaf.phase);
    pose.flip = Math.max(0.18, Math.abs(Math.cos(1.7 * a * Math.PI * leaf.flips + leaf.phase)));
    pose.lift = 1 - a;
    pose.alpha = clamp(6 * a);
    return true;
  }
  const g = leaf.gust > 0 ? cycle(age / 1000 + 3 * leaf.phase, leaf.gust) : 0;
  const q = leaf.gust > 0 && g < gustLift ? g / gustLift : 0;
  const o = Math.sin(Math.PI * q) + windSize * (0.65 + 0.35 * Math.sin(2.4 * world + leaf.phase));
  pose.x = leaf.x + 3.5 * o + 50 * wind.x;
  pose.y = leaf.y - o * (2.5 + 12 * windSize) + 35 * wind.y;
  pose.angle = leaf.angle + 0.5 * Math.sin(1.4 * Math.PI * q) + windSize * Math.sin(3 * world + leaf.phase);
  pose.flip = 1 - 0.25 * Math.min(1, o);
  pose.lift = Math.min(1, 0.5 * o + 0.6 * windSize);
  pose.alpha = 1;
  return true;
}

/** Pixels a landed leaf is pushed by a unit of wind, along x and y. */
const windPush = [50, 35] as const;
/** A gust lifts a leaf for this many seconds of its own period. */
const gustLift = 1.5;

/** How high the wind holds a landed leaf: steadily, and on a wave of this rate (radians a world second). */
const windLift: WindLift = { steady: 0.65, wave: 0.35, rate: 2.4, rock: 3 };

/** Where the wind's lift moves a landed leaf, a unit of it: aside and up. */
const windLiftMove = (windSize: number): [number, number] => [3.5, -(2.5 + 12 * windSize)];

/** Fills `pose` with how a landed leaf lies between its gusts, in the wind (before its push) held up by the wind's steady lift. */
export function leafRest(pose: Pose, leaf: Leaf, field: Wind): void {
  const windSize = Math.hypot(field.x, field.y);
  const o = windLift.steady * windSize;
  const [dx, dy] = windLiftMove(windSize);
  pose.x = leaf.x + dx * o;
  pose.y = leaf.y + dy * o;
  pose.angle = leaf.angle;
  pose.flip = 1 - 0.25 * Math.min(1, o);
  pose.lift = Math.min(1, 0.5 * o + 0.6 * windSize);
  pose.alpha = 1;
}

/**
 * How a landed leaf stirs in the kit's program: lifted by its own gust once its period, aside
 * and up, rocking as it rises and settles (the gust of `leafPose`); pushed by the wind at its place.
 */
export function leafStir(leaf: Leaf, field: Wind, worldAhead: number): PieceStir | null {
  const windy = field.x !== 0 || field.y !== 0;
  const windSize = Math.hypot(field.x, field.y);
  if (leaf.gust === 0 && !windy) return null;
  const rate = (2 * Math.PI) / leaf.gust;
  return {
    lift:
      leaf.gust > 0
        ? {
            rate,
            phase: rate * 3 * leaf.phase,
            power: leaf.gust / gustLift,
            lift: 0.5,
            loop: [0, 0, 0],
            rise: [3.5, -2.5],
            spin: 0,
            turn: { by: 0.5, rate: 1.4 * Math.PI, phase: 0 },
          }
        : undefined,
    wind: windy ? windStir(field, windPush, windLift, windLiftMove(windSize), leaf.phase, worldAhead) : undefined,
  };
}

/** Leaves of one season that flutter down along the stroke, settle, and are lifted again by gusts and wind. */
export class LeavesView extends LivingView {
  private model: LeavesModel = { leaves: [], season: 0, phase: 0 };
  private wet = 0;
  private readonly layers = new LaidFalls(
    leafPainter(() => this.wet),
    {
      falling: (leaf) => !this.reducedMotion && this.age < leaf.bornAt + leaf.fallMs,
      pose: (leaf, pose) => leafPose(pose, leaf, this.age, this.worldSeconds, this.windAt(leaf.x, leaf.y)),
      rest: (leaf, pose) => leafRest(pose, leaf, this.laidFieldAt(leaf.x, leaf.y)),
      stir: (leaf) => (this.reducedMotion ? null : leafStir(leaf, this.laidFieldAt(leaf.x, leaf.y), this.worldSeconds - this.age / 1000)),
    },
    this.motionMesh(),
  );
  /** Counts the changes the leaves are laid again for: a rebuild, an environment. */
  private changes = 0;

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.layers.mesh);
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
    this.changes++;
    this.measure();
  }

  protected rebuild(): void {
    this.model = leavesModelOf(this.stroke);
    this.changes++;
    this.measure();
  }

  /** Measures the wetness the leaves are drawn at; their drawings follow it. */
  private measure(): void {
    const middle = this.model.leaves[Math.floor(this.model.leaves.length / 2)];
    this.wet = middle ? clamp(this.moistureAt(middle.x, middle.y)) : 0;
    this.layers.setPieces(this.model.leaves, `${this.wet}`);
  }

  protected draw(): void {
    // Under reduced motion every piece lies at rest, calm and at its wetness: the picture stands.
    this.settled = this.reducedMotion;
    this.layers.show(this.changes, +this.reducedMotion, this.wet);
  }
}
