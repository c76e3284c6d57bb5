import { GraphicsContext } from 'pixi.js';
import {
  angleDifference,
  clamp,
  easeOutBack,
  easeOutCubic,
  pointAtDistance,
  seededRandom,
  smoothPasses,
  strokeLength,
} from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { BandPoints } from '../kit/bandPoints';
import { bandSampleInto, scratchBandSample, type BandSample } from '../kit/bandSamples';
import { starPoints } from '../kit/drawing';
import { layDrawing, layScaledShapes, shapesDrawnBy, type BuiltShape } from '../kit/drawnPieces';
import { ringShape } from '../kit/motionMesh';
import { steadyCarry, steadyFade, type MotionLook } from '../kit/motionProgram';
import { fillBand } from '../kit/outlineFill';
import { meanOf, reachedCount } from '../kit/timing';
import { pointNormals } from '../kit/geometry';
import { sampleAlong } from './bands';
import { WholeWaterView } from './wholeWater';

export const rivuletEmptyMessage = 'A rivulet needs at least one point';
const overshoot = 1.70158;
const poolModel = { fullPressure: 0.55, fullSlow: 0.5, radiusBase: 15, radiusFull: 15, radiusPressure: 4, squash: 0.78 };
const runModel = { from: 0.5, reachBase: 0.55, reachFull: 0.5, shortest: 10, outletAt: 2 };
const stoneModel = {
  base: 5,
  full: 3,
  jitter: 0.5,
  distanceBase: 1.02,
  distanceRandom: 0.14,
  least: 3.4,
  sizeBase: 0.2,
  sizeRandom: 0.15,
  squashBase: 0.6,
  squashRandom: 0.25,
  turn: 0.8,
  tones: [0xb4b8b2, 0xa8afb3, 0xbcb8aa, 0xaeb6aa],
  mossBase: 0.35,
  mossRandom: 0.65,
  tilt: 0.6,
  delayBase: 40,
  delayStep: 55,
  outletClear: 0.5,
};
const bubbleModel = { base: 4, full: 4, reach: 0.62, sizeBase: 1.3, sizeRandom: 1.5, cycleBase: 1100, cycleRandom: 1300 };
const rivuletModel = {
  least: 4,
  per: 150,
  widthBase: 3,
  widthFull: 3,
  taper: 0.55,
  pressureBase: 0.75,
  pressure: 0.5,
  slow: 0.25,
  endWidth: 0.6,
  leastWidth: 0.6,
  wobble: 0.08,
  wobbleLength: 17,
  bend: 0.45,
  leastTurn: 0.02,
  keep: 0.6,
  take: 0.4,
};
const sparkleModel = {
  per: 18,
  most: 26,
  from: 0.04,
  across: 0.5,
  sizeBase: 1.2,
  sizeRandom: 1.4,
  periodBase: 1.8,
  periodRandom: 2.5,
  phase: 5,
  delay: 120,
};
const growth = { pool: 450, stones: 320, rivuletLag: 30, rivulet: 260, settle: 330, dome: { from: 120, time: 650 } };
const poolLook = {
  halos: [
    { scale: 1.75, alpha: 0.11 },
    { scale: 1.4, alpha: 0.1 },
  ],
  halo: 0x9ed8de,
  fills: [
    { scale: 1.05, below: 2, colour: 0x4f98b0, alpha: 0.16 },
    { scale: 1, below: 0, colour: 0xcff1f2, alpha: 0.42 },
    { scale: 0.88, below: 0.5, colour: 0x7ccbdc, alpha: 0.78 },
    { scale: 0.56, below: 3, colour: 0x5fb5cd, alpha: 0.28 },
  ],
  fullAlpha: 0.22,
};
const dome = {
  pulse: 0.06,
  rate: 1.8,
  outer: 0.46,
  inner: 0.24,
  outerColour: 0xcff1f2,
  innerColour: 0xf2fffb,
  outerAlpha: 0.5,
  innerAlpha: 0.55,
};
const rings = { count: 3, period: 2.4, colour: 0xf2fffb, width: 1, fade: 1.3, alpha: 0.6, withRivulet: 0.65 };
const bubbleLook = { rise: 0.45, share: 0.84, burst: 2, colour: 0xf2fffb, alpha: 0.75, width: 0.7 };
const glint = { period: 3.4, share: 0.16, x: -0.36, y: -0.3, size: 4, colour: 0xffffff, alpha: 0.9 };
const stoneLook = {
  points: 12,
  egg: 0.12,
  shadow: { x: 0.8, y: 1.3, colour: 0x4c6a66, alpha: 0.3 },
  rim: { grow: 0.9, colour: 0xfff9ea, alpha: 0.8 },
  shade: { colour: 0x5c6660, share: 0.18, alpha: 0.35 },
  moss: { colour: 0x93bd80, patch: 0xb7d9a0, alpha: 0.9 },
  highlight: { colour: 0xffffff, alpha: 0.55 },
};
const ribbons = [
  { fraction: 1, margin: 2.4, colour: 0x9ed8de, alpha: 0.16 },
  { fraction: 1, margin: 0.9, colour: 0xcff1f2, alpha: 0.42 },
  { fraction: 1, margin: 0, colour: 0x7ccbdc, alpha: 0.66 },
  { fraction: 0.42, margin: 0, colour: 0xcff1f2, alpha: 0.34 },
];
const trickle = {
  per: 22,
  fewest: 2,
  most: 20,
  paceBase: 22,
  paceFull: 18,
  fadeIn: 0.1,
  fadeOut: 0.25,
  length: 6,
  colour: 0xf2fffb,
  width: 0.9,
  alpha: 0.6,
};
const sparkleLook = { share: 0.2, colour: 0xffffff, alpha: 0.85, steady: 0.55 };
const drop = {
  after: 500,
  period: 2600,
  fall: 7,
  fallShare: 0.3,
  splashShare: 0.2,
  splashWidth: 0.8,
  splashSquash: 0.45,
  radius: 1.1,
  colour: 0xe8fbfb,
  alpha: 0.8,
};
/** Shapes are drawn at this radius and scaled to their size, so that they stay round. */
const shapeRadius = 8;
const ringPoints = 40;
const bubblePoints = 20;
type SpringShape = 'outerDome' | 'innerDome' | 'glint' | 'sparkle' | 'dot' | 'drop';
const springShapes: Record<SpringShape, (context: GraphicsContext) => void> = {
  outerDome: (context) => {
    context.ellipse(0, 0, shapeRadius, poolModel.squash * shapeRadius).fill({ color: dome.outerColour, alpha: dome.outerAlpha });
  },
  innerDome: (context) => {
    context.ellipse(0, 0, shapeRadius, poolModel.squash * shapeRadius).fill({ color: dome.innerColour, alpha: dome.innerAlpha });
  },
  glint: (context) => {
    context.poly(starPoints(0, 0, shapeRadius)).fill({ color: glint.colour, alpha: glint.alpha });
  },
  sparkle: (context) => {
    context.poly(starPoints(0, 0, shapeRadius)).fill(sparkleLook.colour);
  },
  dot: (context) => {
    context.circle(0, 0, shapeRadius).fill(sparkleLook.colour);
  },
  drop: (context) => {
    context.circle(0, 0, drop.radius).fill({ color: drop.colour, alpha: drop.alpha });
  },
};

export interface SpringStone {
  readonly x: number;
  readonly y: number;
  readonly radius: number;
  readonly squash: number;
  readonly angle: number;
  readonly tone: number;
  readonly moss: number;
  readonly tilt: number;
  readonly behind: boolean;
  readonly bornAt: number;
}

export interface SpringBubble {
  readonly x: number;
  readonly y: number;
  readonly size: number;
  readonly cycle: number;
  readonly phase: number;
}

export interface RivuletSparkle {
  readonly distance: number;
  readonly across: number;
  readonly size: number;
  readonly period: number;
  readonly phase: number;
  readonly bornAt: number;
}

export interface SpringModel {
  readonly phase: number;
  readonly fullness: number;
  readonly x: number;
  readonly y: number;
  readonly radius: number;
  readonly bornAt: number;
  readonly stones: readonly SpringStone[];
  readonly bubbles: readonly SpringBubble[];
  readonly rivulet: readonly BandSample[];
  readonly sparkles: readonly RivuletSparkle[];
}

const emptySpring: SpringModel = {
  phase: 0,
  fullness: 0,
  x: 0,
  y: 0,
  radius: 0,
  bornAt: 0,
  stones: [],
  bubbles: [],
  rivulet: [],
  sparkles: [],
};

/** The rivulet at a distance along it. */
export function rivuletSampleAt(samples: readonly BandSample[], d: number): BandSample {
  return sampleAlong(samples, d, rivuletEmptyMessage);
}

/** The rivulet's samples from the pool's edge to where the run ends, its widths tapering and held in at bends. */
function rivuletOf(stroke: StrokeRecord, from: number, to: number, fullness: number, phase: number): BandSample[] {
  const m = rivuletModel;
  const run = to - from;
  const every = Math.max(m.least, run / m.per);
  const raw: ReturnType<typeof pointAtDistance>[] = [];
  for (let d = from; d <= to + 1e-9; d += every) raw.push(pointAtDistance(stroke, d));
  const xs = smoothPasses(
    raw.map((s) => s.x),
    2,
  );
  const ys = smoothPasses(
    raw.map((s) => s.y),
    2,
  );
  const points = xs.map((x, i) => ({ x, y: ys[i] }));
  const normals = pointNormals(points);
  const n = points.length;
  const at = (i: number) => Math.min(n - 1, Math.max(0, i));
  const direction = (i: number) => Math.atan2(ys[at(i + 1)] - ys[at(i - 1)], xs[at(i + 1)] - xs[at(i - 1)]);
  const k = m.widthBase + m.widthFull * fullness;
  let previous = 0;
  return raw.map((s, i) => {
    const d = s.distance - from;
    const q = run > 0 ? clamp(d / run) : 0;
    const width =
      (k * (1 - q) ** m.taper * (m.pressureBase + m.pressure * s.pressure) * (1 + m.slow * (1 - s.speed)) +
        m.endWidth * (1 - q) +
        m.endWidth) *
      (1 + m.wobble * Math.sin(d / m.wobbleLength + phase));
    const span = Math.hypot(xs[at(i + 1)] - xs[at(i - 1)], ys[at(i + 1)] - ys[at(i - 1)]);
    const turn = Math.abs(angleDifference(direction(i - 1), direction(i + 1)));
    const limited = Math.min(width, Math.max(m.leastWidth, (m.bend * span) / Math.max(turn, m.leastTurn)));
    previous = i === 0 ? limited : m.keep * previous + m.take * limited;
    return { x: xs[i], y: ys[i], nx: normals[i].x, ny: normals[i].y, radius: previous, distance: d, time: s.time };
  });
}

/** A welling pool at the stroke's start ringed by mossy stones, with a rivulet running off along the path. */
export function springModelOf(stroke: StrokeRecord): SpringModel {
  const first = stroke.points[0];
  if (!first) return emptySpring;
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const fullness = clamp(
    poolModel.fullPressure * meanOf(stroke.points, 'pressure') + poolModel.fullSlow * (1 - meanOf(stroke.points, 'speed')),
  );
  const radius = poolModel.radiusBase + poolModel.radiusFull * fullness + poolModel.radiusPressure * first.pressure;
  const length = strokeLength(stroke) - first.distance;
  const from = runModel.from * radius;
  const to = length * clamp(runModel.reachBase + runModel.reachFull * fullness);
  const runs = to - from >= runModel.shortest;
  const outletPoint = pointAtDistance(stroke, first.distance + runModel.outletAt * radius);
  const outlet = Math.atan2(outletPoint.y - first.y, outletPoint.x - first.x);

  const s = stoneModel;
  const count = s.base + Math.floor(s.full * fullness + r());
  const stones: SpringStone[] = [];
  for (let j = 0; j < count; j++) {
    const at = phase + (2 * Math.PI * (j + s.jitter * (r() - 0.5))) / count;
    const reach = s.distanceBase + s.distanceRandom * r();
    const stone = {
      x: first.x + reach * radius * Math.cos(at),
      y: first.y + reach * radius * poolModel.squash * Math.sin(at),
      radius: Math.max(s.least, radius * (s.sizeBase + s.sizeRandom * r())),
      squash: s.squashBase + s.squashRandom * r(),
      angle: s.turn * (r() - 0.5),
      tone: Math.floor(s.tones.length * r()),
      moss: s.mossBase + s.mossRandom * r(),
      tilt: s.tilt * (r() - 0.5),
      behind: Math.sin(at) < 0,
      bornAt: first.time + s.delayBase + s.delayStep * j,
    };
    // The outlet stays free of stones so that the water can run.
    if (!(runs && Math.abs(angleDifference(at, outlet)) < s.outletClear)) stones.push(stone);
  }
  stones.sort((a, b) => a.y - b.y);

  const b = bubbleModel;
  const bubbles = Array.from({ length: b.base + Math.floor(b.full * fullness) }, () => {
    const at = 2 * Math.PI * r();
    const reach = b.reach * Math.sqrt(r()) * radius;
    return {
      x: first.x + reach * Math.cos(at),
      y: first.y + reach * poolModel.squash * Math.sin(at),
      size: b.sizeBase + b.sizeRandom * r() + fullness,
      cycle: b.cycleBase + b.cycleRandom * r(),
      phase: r(),
    };
  });

  const rivulet = runs ? rivuletOf(stroke, first.distance + from, first.distance + to, fullness, phase) : [];
  const p = sparkleModel;
  const sparkles = Array.from({ length: rivulet.length > 0 ? Math.min(p.most, Math.floor((to - from) / p.per)) : 0 }, () => {
    const at = rivulet[Math.min(rivulet.length - 1, Math.floor((p.from + (1 - p.from) * r()) * rivulet.length))];
    return {
      distance: at.distance,
      across: (2 * r() - 1) * p.across * at.radius,
      size: p.sizeBase + p.sizeRandom * r(),
      period: p.periodBase + p.periodRandom * r(),
      phase: p.phase * r(),
      bornAt: at.time + p.delay,
    };
  });
  return { phase, fullness, x: first.x, y: first.y, radius, bornAt: first.time, stones, bubbles, rivulet, sparkles };
}

/** An egg-shaped twelve-point outline about the origin, fuller at its lower end. */
function eggPoints(rx: number, ry: number, angle: number, grow = 0): number[] {
  const points: number[] = [];
  const cos = Math.cos(angle);
  const sin = Math.sin(angle);
  for (let k = 0; k < stoneLook.points; k++) {
    const a = (2 * Math.PI * k) / stoneLook.points;
    const u = (rx + grow) * Math.cos(a);
    const v = (ry + grow) * Math.sin(a) * (1 + stoneLook.egg * Math.sin(a));
    points.push(u * cos - v * sin, u * sin + v * cos);
  }
  return points;
}

function drawStone(g: GraphicsContext, stone: SpringStone): void {
  const l = stoneLook;
  const rx = stone.radius;
  const ry = stone.radius * stone.squash;
  g.poly(eggPoints(rx, ry, stone.angle).map((v, i) => v + (i % 2 === 0 ? l.shadow.x : l.shadow.y))).fill({
    color: l.shadow.colour,
    alpha: l.shadow.alpha,
  });
  g.poly(eggPoints(rx, ry, stone.angle, l.rim.grow)).fill({ color: l.rim.colour, alpha: l.rim.alpha });
  g.poly(eggPoints(rx, ry, stone.angle)).fill(stoneModel.tones[stone.tone]);
  g.ellipse(0, l.shade.share * ry, 0.8 * rx, 0.5 * ry).fill({ color: l.shade.colour, alpha: l.shade.alpha });
  const mx = stone.tilt * rx;
  g.ellipse(mx, -0.45 * ry, 0.7 * rx, 0.42 * ry).fill({ color: l.moss.colour, alpha: l.moss.alpha * stone.moss });
  g.ellipse(mx - 0.15 * rx, -0.55 * ry, 0.35 * rx, 0.2 * ry).fill({ color: l.moss.patch, alpha: l.moss.alpha * stone.moss });
  g.circle(mx + 0.45 * rx, -0.2 * ry, 0.12 * rx).circle(mx - 0.5 * rx, -0.15 * ry, 0.09 * rx);
  g.fill({ color: l.moss.colour, alpha: l.moss.alpha * stone.moss });
  g.ellipse(-0.35 * rx, -0.35 * ry, 0.22 * rx, 0.12 * ry).fill({ color: l.highlight.colour, alpha: l.highlight.alpha });
}

function drawPool(g: GraphicsContext, model: SpringModel): void {
  const { radius } = model;
  const ry = poolModel.squash * radius;
  for (const halo of poolLook.halos)
    g.ellipse(0, 0, halo.scale * radius, halo.scale * ry).fill({ color: poolLook.halo, alpha: halo.alpha });
  poolLook.fills.forEach((fill, k) => {
    const alpha = k === 2 ? fill.alpha + poolLook.fullAlpha * model.fullness : fill.alpha;
    g.ellipse(0, fill.below, fill.scale * radius, fill.scale * ry).fill({ color: fill.colour, alpha });
  });
}

const turn = 2 * Math.PI;
/** Steps of a streak's lap, each carried straight between its ends. */
const streakSteps = { length: 6, most: 32 };

/** A piece that stands still at `size`. */
const standing = (size: number): MotionLook => ({ motion: 'still', sizeBase: size });

/** A streak's quad from a to b, `width` across. */
function streakQuad(a: BandSample, b: BandSample): number[] {
  const dx = b.x - a.x;
  const dy = b.y - a.y;
  const l = Math.max(1e-6, Math.hypot(dx, dy));
  const [nx, ny] = [(-dy / l) * 0.5 * trickle.width, (dx / l) * 0.5 * trickle.width];
  return [a.x + nx, a.y + ny, b.x + nx, b.y + ny, b.x - nx, b.y - ny, a.x - nx, a.y - ny];
}
const quadTriangles = [0, 1, 2, 0, 2, 3];

/** A streak's share of its alpha at a share q of the run: fading in at the top and out before the end. */
const streakFade = (q: number) => Math.min(clamp(q / trickle.fadeIn), clamp((1 - q) / trickle.fadeOut));

/**
 * A round welling spring ringed by mossy stones, with a rivulet running off along the path: all
 * laid into one motion mesh while it grows and then once. The dome breathes as a pulse, rings
 * spread as wakes, bubbles are carried up and burst as drops, the glint and sparkles flash as
 * sweeps, streaks are carried down the rivulet a step of their lap at a time and the drop falls
 * and splashes as drops.
 */
export class SpringView extends WholeWaterView {
  private readonly mesh = this.motionMesh();
  private readonly drawing = new GraphicsContext();
  private model: SpringModel = emptySpring;
  private stoneShapes: BuiltShape[][] = [];
  private basinShapes: BuiltShape[] = [];
  private readonly drawn = Object.fromEntries(
    (Object.keys(springShapes) as SpringShape[]).map((key) => [key, shapesDrawnBy(springShapes[key])]),
  ) as Record<SpringShape, BuiltShape[]>;
  private readonly ringShapes = {
    pool: ringShape(ringPoints, poolModel.squash),
    bubble: ringShape(bubblePoints, 1),
    splash: ringShape(bubblePoints, drop.splashSquash),
  };
  /** The age laid at, held at `grownAt` once all has grown (NaN: lay again). */
  private laidAge = Number.NaN;
  private grownAt = 0;
  private dropAt = Infinity;
  private readonly scratch = [scratchBandSample(), scratchBandSample(), scratchBandSample()];
  private readonly band = new BandPoints();
  /** The rivulet's samples reached, made anew only when their count changes. */
  private reached: readonly BandSample[] = [];

  constructor(stroke: StrokeRecord) {
    super(stroke);
    this.container.addChild(this.mesh);
    this.mesh.relay = () => this.lay(this.laidAge);
  }

  protected rebuild(): void {
    const model = (this.model = springModelOf(this.stroke));
    this.stoneShapes = model.stones.map((stone) => shapesDrawnBy((g) => drawStone(g, stone)));
    this.basinShapes = shapesDrawnBy((g) => drawPool(g, model));
    const last = model.rivulet[model.rivulet.length - 1];
    const runDone = last ? last.time + growth.rivuletLag + growth.rivulet : model.bornAt;
    this.dropAt = last ? runDone + drop.after : Infinity;
    this.grownAt = Math.max(
      runDone + growth.settle,
      model.bornAt + growth.dome.from + growth.dome.time,
      last ? this.dropAt : 0,
      ...model.stones.map((stone) => stone.bornAt + growth.stones),
      ...model.sparkles.map((sparkle) => sparkle.bornAt),
    );
    this.laidAge = Number.NaN;
  }

  protected drawAt(age: number): void {
    if (this.motionChanged) this.laidAge = Number.NaN;
    const at = Math.min(age, this.grownAt);
    if (at !== this.laidAge) this.lay(at);
  }

  /** The first `count` samples of the rivulet, made anew only when the count changes. */
  private reachedOf(count: number): readonly BandSample[] {
    const { rivulet } = this.model;
    if (count !== this.reached.length || (count > 0 && this.reached[0] !== rivulet[0]))
      this.reached = count === rivulet.length ? rivulet : rivulet.slice(0, count);
    return this.reached;
  }

  private rivuletGrowth(s: BandSample, age: number): number {
    return easeOutCubic(clamp((age - s.time - growth.rivuletLag) / growth.rivulet));
  }

  /** Lays the rivulet, what runs down it, then the stones behind, the basin, its life and the stones in front. */
  private lay(age: number): void {
    this.laidAge = age;
    const { rivulet } = this.model;
    const mesh = this.mesh;
    mesh.begin();
    const reached = this.reachedOf(rivulet.length === 0 ? 0 : reachedCount(rivulet, age, growth.rivuletLag));
    if (reached.length > 0) {
      this.traceRivulet(this.drawing.clear(), reached, age);
      layDrawing(mesh, this.drawing);
      this.layTrickle(reached, age);
    }
    this.layPool(age);
    mesh.end();
  }

  private traceRivulet(g: GraphicsContext, reached: readonly BandSample[], age: number): void {
    for (const ribbon of ribbons) {
      const band = this.band.take(reached.length);
      for (let i = 0; i < reached.length; i++) {
        const s = reached[i];
        const grown = this.rivuletGrowth(s, age);
        this.band.set(i, s, s.radius * grown * ribbon.fraction + ribbon.margin * grown);
      }
      fillBand(g, band, { color: ribbon.colour, alpha: ribbon.alpha });
    }
  }

  private sampleAt(reached: readonly BandSample[], d: number, k: number): BandSample {
    return bandSampleInto(reached, d, rivuletEmptyMessage, this.scratch[k]);
  }

  /** Streaks flowing down the rivulet, its sparkles and the drop that falls from its end with its splash. */
  private layTrickle(reached: readonly BandSample[], age: number): void {
    const { rivulet, fullness } = this.model;
    const mesh = this.mesh;
    const still = this.reducedMotion;
    const run = rivulet[rivulet.length - 1].distance;
    const end = reached[reached.length - 1].distance;
    const streaks = Math.min(trickle.most, Math.max(trickle.fewest, Math.floor(run / trickle.per)));
    const last = end - trickle.length;
    if (still) {
      for (let j = 0; j < streaks; j++) {
        const d = (j / streaks) * run;
        const fade = streakFade(d / Math.max(1, run));
        if (d > last || fade <= 0) continue;
        const quad = streakQuad(this.sampleAt(reached, d, 0), this.sampleAt(reached, d + trickle.length, 1));
        mesh.addTriangles(quad, quadTriangles, trickle.colour, trickle.alpha * fade, standing(1));
      }
    } else {
      const rate = (turn * (trickle.paceBase + trickle.paceFull * fullness)) / run;
      const steps = Math.max(1, Math.min(streakSteps.most, Math.ceil(run / streakSteps.length)));
      for (let k = 0; k < steps; k++) {
        const from = (k / steps) * run;
        const to = Math.min(((k + 1) / steps) * run, last);
        const fade = streakFade((from + to) / 2 / run);
        if (to <= from || fade <= 0) continue;
        const a = this.sampleAt(reached, from, 0);
        const quad = streakQuad(a, this.sampleAt(reached, from + trickle.length, 1));
        const b = this.sampleAt(reached, to, 2);
        for (let j = 0; j < streaks; j++) {
          const look: MotionLook = {
            motion: 'carry',
            rate,
            phase: turn * (j / streaks - from / run),
            power: run / (to - from),
            swing: steadyCarry,
            move: [b.x - a.x, b.y - a.y],
          };
          mesh.addTriangles(quad, quadTriangles, trickle.colour, trickle.alpha * fade, look);
        }
      }
    }
    for (const sparkle of this.model.sparkles) {
      if (sparkle.distance > end || age < sparkle.bornAt) continue;
      const s = this.sampleAt(reached, sparkle.distance, 0);
      const x = s.x + s.nx * sparkle.across;
      const y = s.y + s.ny * sparkle.across;
      if (still)
        layScaledShapes(mesh, this.drawn.dot, x, y, sparkleLook.alpha * sparkleLook.steady, standing((0.5 * sparkle.size) / shapeRadius));
      else layScaledShapes(mesh, this.drawn.sparkle, x, y, sparkleLook.alpha, sparkleFlash(sparkle));
    }
    if (still || age < this.dropAt || end < run) return;
    const tip = rivulet[rivulet.length - 1];
    const drip = { rate: turn / (drop.period / 1000), bornAt: this.dropAt / 1000, from: 0 };
    layScaledShapes(mesh, this.drawn.drop, tip.x, tip.y - drop.fall, 1, {
      motion: 'drop',
      ...drip,
      power: 1 / drop.fallShare,
      axes: [0, 0, 0, drop.fall],
      ...steadyFade(1),
    });
    const half = drop.splashWidth / 2;
    mesh.addShaped(
      this.ringShapes.splash,
      tip.x,
      tip.y,
      drop.colour,
      drop.alpha,
      {
        motion: 'drop',
        ...drip,
        phase: -turn * drop.fallShare,
        power: 1 / drop.splashShare,
        sizeBase: 5,
        sizeGrowth: -4,
      },
      half,
    );
  }

  /** The stones behind, the basin, the welling dome, the widening rings, rising bubbles, the glint and the stones in front. */
  private layPool(age: number): void {
    const { model, mesh } = this;
    const layStones = (behind: boolean) =>
      model.stones.forEach((stone, i) => {
        const s = clamp((age - stone.bornAt) / growth.stones);
        if (stone.behind === behind && s > 0)
          layScaledShapes(mesh, this.stoneShapes[i], stone.x, stone.y, 1, standing(Math.max(0.001, easeOutBack(s, overshoot))));
      });
    layStones(true);
    const grown = clamp((age - model.bornAt) / growth.pool);
    if (grown > 0) {
      const size = Math.max(0.001, easeOutBack(grown, overshoot));
      layScaledShapes(mesh, this.basinShapes, model.x, model.y, easeOutCubic(grown), standing(size));
      this.layLife(age, model.radius * easeOutBack(grown, overshoot));
    }
    layStones(false);
  }

  private layLife(age: number, radius: number): void {
    const { model, mesh } = this;
    const still = this.reducedMotion;
    const ry = poolModel.squash * radius;
    const { x, y } = model;
    const swell = easeOutCubic(clamp((age - model.bornAt - growth.dome.from) / growth.dome.time));
    if (swell > 0) {
      const breathing = (size: number): MotionLook => ({
        motion: 'pulse',
        rate: dome.rate,
        still: 0.5,
        sizeBase: size * (1 - dome.pulse),
        sizeGrowth: size * 2 * dome.pulse,
        ...steadyFade(1),
      });
      layScaledShapes(mesh, this.drawn.outerDome, x, y, 1, breathing((dome.outer * radius * swell) / shapeRadius));
      layScaledShapes(
        mesh,
        this.drawn.innerDome,
        x - 0.08 * radius,
        y - 0.06 * ry,
        1,
        breathing((dome.inner * radius * swell) / shapeRadius),
      );
    }
    const ringShare = (model.rivulet.length > 0 ? rings.withRivulet : 1) * rings.alpha;
    const ringHalf = rings.width / 2;
    for (let i = 0; i < rings.count; i++) {
      const n = i / rings.count;
      const look: MotionLook = still
        ? standing(radius * n)
        : { motion: 'wake', rate: turn / rings.period, phase: turn * n, sizeBase: 0, sizeGrowth: radius };
      const alpha = still ? (1 - n) ** rings.fade * ringShare : ringShare;
      mesh.addShaped(this.ringShapes.pool, x, y, rings.colour, alpha, look, ringHalf);
    }
    const bubbleHalf = bubbleLook.width / 2;
    const top = bubbleLook.rise * ry;
    for (const bubble of model.bubbles) {
      const bx = x + (bubble.x - x) * (radius / model.radius);
      const by = y + (bubble.y - y) * (radius / model.radius);
      const ring = (at: number, alpha: number, look: MotionLook) =>
        mesh.addShaped(this.ringShapes.bubble, bx, at, bubbleLook.colour, alpha, look, bubbleHalf);
      const c = bubble.phase;
      if (still) {
        const v = (c - bubbleLook.share) / (1 - bubbleLook.share);
        if (c < bubbleLook.share) ring(by - (c / bubbleLook.share) * top, bubbleLook.alpha, standing(bubble.size * 0.5));
        else ring(by - top, bubbleLook.alpha * (1 - v), standing(bubble.size * (0.5 + bubbleLook.burst * v)));
        continue;
      }
      const rate = (turn * 1000) / bubble.cycle;
      ring(by, bubbleLook.alpha, {
        motion: 'carry',
        rate,
        phase: turn * c,
        power: 1 / bubbleLook.share,
        swing: steadyCarry,
        move: [0, -top],
        sizeBase: bubble.size * 0.5,
      });
      ring(by - top, bubbleLook.alpha, {
        motion: 'drop',
        rate,
        phase: turn * (c - bubbleLook.share),
        power: 1 / (1 - bubbleLook.share),
        from: 0,
        sizeBase: bubble.size * (0.5 + bubbleLook.burst),
        sizeGrowth: -bubble.size * bubbleLook.burst,
      });
    }
    if (still) return;
    layScaledShapes(mesh, this.drawn.glint, x + glint.x * radius, y + glint.y * ry, 1, {
      motion: 'sweep',
      rate: turn / glint.period,
      power: 1 / glint.share,
      sizeBase: 0,
      sizeGrowth: glint.size / shapeRadius,
    });
  }

  protected override release(): void {
    this.drawing.destroy();
  }
}

/** A sparkle's flash over the first fifth of its period, growing 1.6 e of its size (the shapes are drawn at `shapeRadius`). */
function sparkleFlash(sparkle: RivuletSparkle): MotionLook {
  return {
    motion: 'sweep',
    power: 1 / sparkleLook.share,
    rate: turn / sparkle.period,
    phase: turn * sparkle.phase,
    sizeBase: 0,
    sizeGrowth: (1.6 * sparkle.size) / shapeRadius,
  };
}
