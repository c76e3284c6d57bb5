import { Container, Graphics, GraphicsContext } from 'pixi.js';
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
import { destroyOwned } from '../kit/destroyOwned';
import { starPoints } from '../kit/drawing';
import { fillBand } from '../kit/outlineFill';
import { PieceObjects } from '../kit/pieceObjects';
import { RingMesh } from '../kit/ringMesh';
import { SettleGate } from '../kit/redrawGates';
import { SharedShapes } from '../kit/sharedShapes';
import { cycle, meanOf, reachedCount } from '../kit/timing';
import { pointNormals, vectorLength } from '../kit/geometry';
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
type SpringShape = 'outerDome' | 'innerDome' | 'glint' | 'streak' | 'sparkle' | 'dot' | 'drop';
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
  // A unit line along x, stretched to a streak's length.
  streak: (context) => {
    context.moveTo(0, 0).lineTo(1, 0).stroke({ color: trickle.colour, width: trickle.width });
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

/** The pool's life: its dome, rings and bubbles, and the glint on it. */
interface LifePieces {
  readonly outer: Graphics;
  readonly inner: Graphics;
  readonly rings: readonly RingMesh[];
  readonly bubbles: readonly RingMesh[];
  readonly glint: Graphics;
}

/** What runs down the rivulet: streaks, sparkles (a star, or a dot under reduced motion) and the drop at its end with its splash. */
interface TricklePieces {
  readonly streaks: readonly Graphics[];
  readonly sparkles: readonly { readonly star: Graphics; readonly dot: Graphics }[];
  readonly drop: Graphics;
  readonly splash: RingMesh;
}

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

function stonePiece(stone: SpringStone): Graphics {
  const l = stoneLook;
  const rx = stone.radius;
  const ry = stone.radius * stone.squash;
  const g = new Graphics();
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
  return g.ellipse(-0.35 * rx, -0.35 * ry, 0.22 * rx, 0.12 * ry).fill({ color: l.highlight.colour, alpha: l.highlight.alpha });
}

function poolPiece(model: SpringModel): Graphics {
  const g = new Graphics();
  const { radius } = model;
  const ry = poolModel.squash * radius;
  for (const halo of poolLook.halos)
    g.ellipse(0, 0, halo.scale * radius, halo.scale * ry).fill({ color: poolLook.halo, alpha: halo.alpha });
  poolLook.fills.forEach((fill, k) => {
    const alpha = k === 2 ? fill.alpha + poolLook.fullAlpha * model.fullness : fill.alpha;
    g.ellipse(0, fill.below, fill.scale * radius, fill.scale * ry).fill({ color: fill.colour, alpha });
  });
  return g;
}

function placeStones(stones: readonly SpringStone[], pieces: readonly Graphics[], age: number): void {
  for (let i = 0; i < stones.length; i++) {
    const stone = stones[i];
    const piece = pieces[i];
    const s = clamp((age - stone.bornAt) / growth.stones);
    piece.visible = s > 0;
    piece.position.set(stone.x, stone.y);
    piece.scale.set(Math.max(0.001, easeOutBack(s, overshoot)));
  }
}

/** A round welling spring ringed by mossy stones, with a rivulet running off along the path. */
export class SpringView extends WholeWaterView {
  private readonly body = new Graphics();
  private readonly trickle = new Container();
  private readonly pool = new Container();
  private readonly life = new Container();
  private model: SpringModel = emptySpring;
  private readonly behind = new Container();
  private readonly front = new Container();
  private readonly basin = new PieceObjects(this.pool, () => this.keptPiece(poolPiece(this.model), overshoot));
  private behindStones: SpringStone[] = [];
  private frontStones: SpringStone[] = [];
  private readonly backStones = new PieceObjects(this.behind, (i) => this.keptPiece(stonePiece(this.behindStones[i]), overshoot));
  private readonly frontPieces = new PieceObjects(this.front, (i) => this.keptPiece(stonePiece(this.frontStones[i]), overshoot));
  private readonly bodyGate = new SettleGate();
  private settleAt = 0;
  private readonly shapes = new SharedShapes<SpringShape>((context, key) => springShapes[key](context));
  private lifePieces: LifePieces | null = null;
  private tricklePieces: TricklePieces | null = null;
  private readonly scratch = [scratchBandSample(), scratchBandSample()];
  private readonly band = new BandPoints();
  /** The rivulet's samples reached, made anew only when their count changes. */
  private reached: readonly BandSample[] = [];

  constructor(stroke: StrokeRecord) {
    super(stroke);
    this.container.addChild(this.body, this.trickle, this.pool);
    this.stillLayers.add(this.body);
  }

  protected rebuild(): void {
    this.model = springModelOf(this.stroke);
    this.behindStones = this.model.stones.filter((s) => s.behind);
    this.frontStones = this.model.stones.filter((s) => !s.behind);
    for (const pieces of [this.basin, this.backStones, this.frontPieces]) pieces.reset();
    this.pool.removeChildren();
    this.pool.addChild(this.behind);
    this.basin.grow(1);
    this.pool.addChild(this.life, this.front);
    this.backStones.grow(this.behindStones.length);
    this.frontPieces.grow(this.frontStones.length);
    this.makePieces();
    const last = this.model.rivulet[this.model.rivulet.length - 1];
    this.settleAt = (last ? last.time + growth.rivuletLag + growth.rivulet : this.model.bornAt) + growth.settle;
    this.bodyGate.unsettle();
  }

  protected drawAt(age: number, t: number): void {
    if (this.motionChanged) this.bodyGate.unsettle();
    if (this.bodyGate.open) {
      this.drawRivulet(age);
      if (age >= this.settleAt) this.bodyGate.settle();
    }
    this.placePool(age);
    this.placeLife(age, t);
    this.placeTrickle(age, t);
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

  private drawRivulet(age: number): void {
    this.body.clear();
    const { rivulet } = this.model;
    const reached = this.reachedOf(reachedCount(rivulet, age, growth.rivuletLag));
    if (reached.length === 0) return;
    for (const ribbon of ribbons) {
      const band = this.band.take(reached.length);
      for (let i = 0; i < reached.length; i++) {
        const s = reached[i];
        const grown = this.rivuletGrowth(s, age);
        this.band.set(i, s, s.radius * grown * ribbon.fraction + ribbon.margin * grown);
      }
      fillBand(this.body, band, { color: ribbon.colour, alpha: ribbon.alpha });
    }
  }

  private placePool(age: number): void {
    const { model } = this;
    const g = clamp((age - model.bornAt) / growth.pool);
    const basin = this.basin.all[0];
    basin.visible = g > 0;
    basin.position.set(model.x, model.y);
    basin.scale.set(Math.max(0.001, easeOutBack(g, overshoot)));
    basin.alpha = easeOutCubic(g);
    placeStones(this.behindStones, this.backStones.all, age);
    placeStones(this.frontStones, this.frontPieces.all, age);
  }

  private makePieces(): void {
    this.dropPieces();
    const { model } = this;
    const shape = (layer: Container, key: SpringShape) => {
      const piece = layer.addChild(new Graphics(this.shapes.of(key)));
      piece.visible = false;
      return piece;
    };
    const ring = (layer: Container, points: number, squash: number, width: number, colour: number) =>
      layer.addChild(new RingMesh(1, points, squash, { width, colour }));
    this.lifePieces = {
      outer: shape(this.life, 'outerDome'),
      inner: shape(this.life, 'innerDome'),
      rings: Array.from({ length: rings.count }, () => ring(this.life, ringPoints, poolModel.squash, rings.width, rings.colour)),
      bubbles: model.bubbles.map(() => ring(this.life, bubblePoints, 1, bubbleLook.width, bubbleLook.colour)),
      glint: shape(this.life, 'glint'),
    };
    const run = model.rivulet[model.rivulet.length - 1]?.distance ?? 0;
    const streaks = model.rivulet.length === 0 ? 0 : Math.min(trickle.most, Math.max(trickle.fewest, Math.floor(run / trickle.per)));
    this.tricklePieces = {
      streaks: Array.from({ length: streaks }, () => shape(this.trickle, 'streak')),
      sparkles: model.sparkles.map(() => ({ star: shape(this.trickle, 'sparkle'), dot: shape(this.trickle, 'dot') })),
      drop: shape(this.trickle, 'drop'),
      splash: ring(this.trickle, bubblePoints, drop.splashSquash, drop.splashWidth, drop.colour),
    };
    this.tricklePieces.splash.visible = false;
  }

  /** The welling dome, the widening rings, rising bubbles and the glint. */
  private placeLife(age: number, t: number): void {
    const { model } = this;
    const pieces = this.lifePieces!;
    const grown = clamp((age - model.bornAt) / growth.pool);
    this.life.visible = grown > 0;
    if (grown <= 0) return;
    const radius = model.radius * easeOutBack(grown, overshoot);
    const ry = poolModel.squash * radius;
    const { x, y } = model;
    const swell =
      easeOutCubic(clamp((age - model.bornAt - growth.dome.from) / growth.dome.time)) * (1 + dome.pulse * Math.sin(dome.rate * t));
    pieces.outer.visible = pieces.inner.visible = swell > 0;
    if (swell > 0) {
      pieces.outer.position.set(x, y);
      pieces.outer.scale.set((dome.outer * radius * swell) / shapeRadius);
      pieces.inner.position.set(x - 0.08 * radius, y - 0.06 * ry);
      pieces.inner.scale.set((dome.inner * radius * swell) / shapeRadius);
    }
    const ringShare = model.rivulet.length > 0 ? rings.withRivulet : 1;
    for (let i = 0; i < rings.count; i++) {
      const n = cycle(t / rings.period + i / rings.count, 1);
      const ring = pieces.rings[i];
      ring.layRing(0, x, y, radius * n);
      ring.alpha = (1 - n) ** rings.fade * rings.alpha * ringShare;
    }
    for (let i = 0; i < model.bubbles.length; i++) {
      const bubble = model.bubbles[i];
      const piece = pieces.bubbles[i];
      const c = cycle((1000 * t) / bubble.cycle + bubble.phase, 1);
      const bx = x + (bubble.x - x) * (radius / model.radius);
      const by = y + (bubble.y - y) * (radius / model.radius);
      if (c < bubbleLook.share) {
        const rise = (c / bubbleLook.share) * bubbleLook.rise * ry;
        piece.layRing(0, bx, by - rise, bubble.size * 0.5);
        piece.alpha = bubbleLook.alpha;
      } else {
        const v = (c - bubbleLook.share) / (1 - bubbleLook.share);
        const r = bubble.size * (0.5 + bubbleLook.burst * v);
        piece.layRing(0, bx, by - bubbleLook.rise * ry, r);
        piece.alpha = bubbleLook.alpha * (1 - v);
      }
    }
    const fraction = cycle(t / glint.period, 1);
    pieces.glint.visible = !this.reducedMotion && fraction < glint.share;
    if (!pieces.glint.visible) return;
    const e = Math.sin((Math.PI * fraction) / glint.share);
    pieces.glint.position.set(x + glint.x * radius, y + glint.y * ry);
    pieces.glint.scale.set((glint.size * e) / shapeRadius);
    pieces.glint.alpha = e;
  }

  /** Streaks flowing down the rivulet, its sparkles and the drop that falls from its end. */
  private placeTrickle(age: number, t: number): void {
    const pieces = this.tricklePieces!;
    const { rivulet, sparkles, fullness } = this.model;
    const count = rivulet.length === 0 ? 0 : reachedCount(rivulet, age, growth.rivuletLag);
    this.trickle.visible = count > 0;
    if (count === 0) return;
    const reached = this.reachedOf(count);
    const run = rivulet[rivulet.length - 1].distance;
    const end = reached[reached.length - 1].distance;
    const streaks = pieces.streaks.length;
    const pace = trickle.paceBase + trickle.paceFull * fullness;
    for (let j = 0; j < streaks; j++) {
      const piece = pieces.streaks[j];
      const d = cycle((j / streaks) * run + t * pace, run);
      const q = d / Math.max(1, run);
      const fade = Math.min(clamp(q / trickle.fadeIn), clamp((1 - q) / trickle.fadeOut));
      piece.visible = d + trickle.length <= end && fade > 0;
      if (!piece.visible) continue;
      const a = bandSampleInto(reached, d, rivuletEmptyMessage, this.scratch[0]);
      const b = bandSampleInto(reached, d + trickle.length, rivuletEmptyMessage, this.scratch[1]);
      piece.position.set(a.x, a.y);
      piece.rotation = Math.atan2(b.y - a.y, b.x - a.x);
      piece.scale.set(vectorLength(b.x - a.x, b.y - a.y), 1);
      piece.alpha = trickle.alpha * fade;
    }
    for (let i = 0; i < sparkles.length; i++) {
      const sparkle = sparkles[i];
      const { star, dot } = pieces.sparkles[i];
      const f = cycle(t / sparkle.period + sparkle.phase, 1);
      const e = this.reducedMotion ? sparkleLook.steady : f < sparkleLook.share ? Math.sin((Math.PI * f) / sparkleLook.share) : 0;
      const shown = sparkle.distance <= end && age >= sparkle.bornAt && e > 0;
      star.visible = shown && !this.reducedMotion;
      dot.visible = shown && this.reducedMotion;
      if (!shown) continue;
      const s = bandSampleInto(reached, sparkle.distance, rivuletEmptyMessage, this.scratch[0]);
      const piece = this.reducedMotion ? dot : star;
      piece.position.set(s.x + s.nx * sparkle.across, s.y + s.ny * sparkle.across);
      piece.scale.set(((this.reducedMotion ? 0.5 : 1.6 * e) * sparkle.size) / shapeRadius);
      piece.alpha = sparkleLook.alpha * e;
    }
    const last = rivulet[rivulet.length - 1];
    const since = age - (last.time + growth.rivuletLag + growth.rivulet) - drop.after;
    const u = cycle(since, drop.period) / drop.period;
    const dripping = !this.reducedMotion && since >= 0 && end >= run;
    pieces.drop.visible = dripping && u < drop.fallShare;
    pieces.splash.visible = dripping && !pieces.drop.visible && u < drop.fallShare + drop.splashShare;
    if (pieces.drop.visible) pieces.drop.position.set(last.x, last.y - drop.fall * (1 - (u / drop.fallShare) ** 2));
    if (pieces.splash.visible) {
      const v = (u - drop.fallShare) / drop.splashShare;
      pieces.splash.layRing(0, last.x, last.y, 1 + 4 * v);
      pieces.splash.alpha = drop.alpha * (1 - v);
    }
  }

  private dropPieces(): void {
    for (const layer of [this.life, this.trickle]) for (const child of [...layer.children]) destroyOwned(child);
  }

  protected override release(): void {
    this.dropPieces();
    this.shapes.destroy();
  }
}
