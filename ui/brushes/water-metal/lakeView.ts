import { Container, GraphicsContext } from 'pixi.js';
import { angleDifference, clamp, easeOutCubic, mixColour, resampleStroke, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { destroyOwned } from '../kit/destroyOwned';
import { layDrawing } from '../kit/drawnPieces';
import { LineMesh, lineVertices } from '../kit/lineMesh';
import { crossShape } from '../kit/motionMesh';
import type { MotionLook } from '../kit/motionProgram';
import { stripIndices } from '../kit/movingMesh';
import { fillOutline } from '../kit/outlineFill';
import { placeAlong, placeAlongInto, type PlaceAlong } from '../kit/placeAlong';
import { KeyGate, SettleGate } from '../kit/redrawGates';
import { cycle, reachedCount, steppedTime } from '../kit/timing';
import { arcLengths, movingAverage, normalsAcross, sampleAlong, sidedOutline, type SidedSample } from './bands';
import { WholeWaterView } from './wholeWater';

export const lakeEmptyMessage = 'A lake needs at least one point';
const wobbleModel = { turn: 6.28, sizeBase: 0.1, sizeRandom: 0.1, long: 38, longShare: 0.65, short: 17, shortShare: 0.35 };
const widthModel = { base: 12, slow: 36, slowPower: 1.2, pressure: 26 };
const spacing = { least: 14, perLength: 220, endFrom: 10, beyond: 4 };
const tapModel = { below: 10, reach: 0.7, width: 0.75, tilt: 0.5, offsets: [-0.5, 0, 0.5] };
const smoothing = { positions: [3, 2], normalReach: 2, widths: [4, 3], bend: 0.7, leastCurvature: 0.0001, narrowest: 6, last: 1 };
const glintModel = {
  per: 7,
  fewest: 9,
  most: 56,
  lane: 0.5,
  spread: 0.32,
  widest: 0.85,
  lengthBase: 6,
  lengthRandom: 12,
  rateBase: 0.6,
  rateRandom: 1.4,
  strengthBase: 0.4,
  strengthRandom: 0.6,
  delay: 250,
};
const rippleModel = {
  per: 50,
  fewest: 4,
  most: 12,
  spanShare: 0.9,
  spanBase: 50,
  spanRandom: 90,
  rateBase: 14,
  rateRandom: 14,
  waveBase: 0.5,
  delay: 300,
};
const body = { lag: 35, growTime: 900, settle: 935, capPoints: 7, depth: 0.95 };
/** The body's fills: scale of the half-widths, margin in px, colour, alpha; nine more darken toward the middle. */
const fills = [
  { scale: 1, margin: 10, colour: 0xd8f2e8, alpha: 0.16 },
  { scale: 1, margin: 4, colour: 0xb6e6df, alpha: 0.2 },
  ...Array.from({ length: 9 }, (_, k) => ({ scale: 1 - 0.1 * k, margin: 0, colour: mixColour(0x8fd6d8, 0x3584b8, k / 8), alpha: 0.14 })),
];
const edge = { colour: 0xeaf8f2, width: 1.4, alpha: 0.5, breatheBase: 0.8, breathe: 0.2, period: 2200, still: 0.85 };
const rippleLook = {
  strength: 0.45,
  growTime: 900,
  points: 9,
  inner: 0.12,
  travel: 0.76,
  wobble: 1.6,
  wobbleLength: 24,
  runs: [
    [0, 3, 0.4],
    [3, 6, 1],
    [6, 8, 0.4],
  ],
  colour: 0xeaf8f4,
  width: 1.4,
};
/** Points round a wake ring. */
const wakePoints = 32;
const wake = { every: 5, life: 1300, base: 0.5, growth: 0.55, squash: 0.5, colour: 0xe8f7f2, width: 1, alpha: 0.4 };
const glintLook = {
  still: 0.6,
  strength: 0.9,
  growTime: 500,
  base: 0.55,
  grow: 0.45,
  colour: 0xfbfff8,
  width: 1.5,
  bob: 0.8,
  bobRate: 0.7,
  strongFrom: 0.85,
  brightFrom: 0.6,
  cross: 0.9,
  crossWidth: 0.8,
  crossAlpha: 0.8,
};

export interface LakeGlint {
  readonly distance: number;
  readonly across: number;
  readonly length: number;
  readonly rate: number;
  readonly phase: number;
  readonly strength: number;
  readonly bornAt: number;
}

export interface LakeRipple {
  readonly start: number;
  readonly span: number;
  readonly side: number;
  readonly rate: number;
  readonly phase: number;
  readonly wave: number;
  readonly bornAt: number;
}

export interface LakeModel {
  readonly phase: number;
  readonly samples: readonly SidedSample[];
  readonly meanHalf: number;
  readonly glints: readonly LakeGlint[];
  readonly ripples: readonly LakeRipple[];
}

const emptyLake: LakeModel = { phase: 0, samples: [], meanHalf: 0, glints: [], ripples: [] };

const halfWidth = (p: { pressure: number; speed: number }) =>
  widthModel.base + widthModel.slow * (1 - clamp(p.speed)) ** widthModel.slowPower + widthModel.pressure * clamp(p.pressure);

/** The lake at a distance along it. */
export function lakeSampleAt(samples: readonly SidedSample[], d: number): SidedSample {
  return sampleAlong(samples, d, lakeEmptyMessage);
}

/** A sided sample that per-frame work writes into again and again. */
type ScratchSided = { -readonly [K in keyof SidedSample]: SidedSample[K] };

/** `lakeSampleAt` over the first `count` samples (at least one), written into `out` by way of `place`; returns `out`. */
function lakeSampleInto(samples: readonly SidedSample[], count: number, d: number, place: PlaceAlong, out: ScratchSided): ScratchSided {
  placeAlongInto(samples, count, d, samples[0].nx, samples[0].ny, place);
  const a = samples[place.a];
  const b = samples[place.b];
  const u = place.u;
  out.x = place.x;
  out.y = place.y;
  out.nx = place.nx;
  out.ny = place.ny;
  out.left = a.left + (b.left - a.left) * u;
  out.right = a.right + (b.right - a.right) * u;
  out.distance = a.distance + (b.distance - a.distance) * u;
  out.time = a.time + (b.time - a.time) * u;
  return out;
}

/** A lake ribbon along the stroke: its sided samples, glints and ripples. */
export function lakeModelOf(stroke: StrokeRecord): LakeModel {
  const first = stroke.points[0];
  if (!first) return emptyLake;
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const wobbles = [0, 1].map(() => {
    const a = wobbleModel.turn * r();
    const b = wobbleModel.turn * r();
    const size = wobbleModel.sizeBase + wobbleModel.sizeRandom * r();
    return (d: number) =>
      size * (wobbleModel.longShare * Math.sin(d / wobbleModel.long + a) + wobbleModel.shortShare * Math.sin(d / wobbleModel.short + b));
  });
  const length = strokeLength(stroke);
  const every = Math.max(spacing.least, length / spacing.perLength);
  const raw = resampleStroke(stroke, () => every).map((s) => ({ x: s.x, y: s.y, time: s.time, distance: s.distance, half: halfWidth(s) }));
  const last = stroke.points[stroke.points.length - 1];
  if (length > spacing.endFrom && last.distance > raw[raw.length - 1].distance + spacing.beyond) {
    raw.push({ x: last.x, y: last.y, time: last.time, distance: last.distance, half: halfWidth(last) });
  }
  let picked = raw;
  if (length < tapModel.below || raw.length < 2) {
    const angle = tapModel.tilt * (r() - 0.5);
    const half = tapModel.width * halfWidth(first);
    const reach = tapModel.reach * half;
    picked = tapModel.offsets.map((f) => ({
      x: first.x + f * reach * Math.cos(angle),
      y: first.y + f * reach * Math.sin(angle),
      time: first.time,
      distance: first.distance,
      half: tapModel.width * half,
    }));
  }
  let xs = picked.map((s) => s.x);
  let ys = picked.map((s) => s.y);
  for (const reach of smoothing.positions) {
    xs = movingAverage(xs, reach);
    ys = movingAverage(ys, reach);
  }
  const along = arcLengths(xs, ys);
  const normals = normalsAcross(xs, ys, smoothing.normalReach);
  let halves = picked.map((s) => s.half);
  for (const reach of smoothing.widths) halves = movingAverage(halves, reach);
  const n = xs.length;
  halves = halves.map((h, i) => {
    if (i === 0 || i === n - 1) return Math.max(smoothing.narrowest, h);
    const turn = Math.abs(
      angleDifference(Math.atan2(ys[i] - ys[i - 1], xs[i] - xs[i - 1]), Math.atan2(ys[i + 1] - ys[i], xs[i + 1] - xs[i])),
    );
    const curvature = turn / Math.max(0.001, Math.hypot(xs[i + 1] - xs[i - 1], ys[i + 1] - ys[i - 1]) / 2);
    return Math.max(smoothing.narrowest, curvature > smoothing.leastCurvature ? Math.min(h, smoothing.bend / curvature) : h);
  });
  halves = movingAverage(halves, smoothing.last);
  const samples: SidedSample[] = picked.map((s, i) => ({
    x: xs[i],
    y: ys[i],
    nx: normals[i].x,
    ny: normals[i].y,
    left: halves[i] * (1 + wobbles[0](along[i])),
    right: halves[i] * (1 + wobbles[1](along[i])),
    distance: along[i],
    time: s.time,
  }));
  const bandLength = along[n - 1];
  const meanHalf = halves.reduce((sum, h) => sum + h, 0) / n;
  const timeAt = (d: number) => lakeSampleAt(samples, d).time;

  const glintCount = Math.round(clamp(bandLength / glintModel.per, glintModel.fewest, glintModel.most));
  const lane = glintModel.lane * (r() - 0.5);
  const glints = Array.from({ length: glintCount }, () => {
    const g = glintModel;
    const distance = r() * bandLength;
    const across = clamp(lane + g.spread * (r() + r() - 1), -g.widest, g.widest);
    return {
      distance,
      across,
      length: g.lengthBase + g.lengthRandom * r(),
      rate: g.rateBase + g.rateRandom * r(),
      phase: 2 * Math.PI * r(),
      strength: g.strengthBase + g.strengthRandom * r(),
      bornAt: timeAt(distance) + g.delay,
    };
  });
  const rippleCount = Math.round(clamp(bandLength / rippleModel.per, rippleModel.fewest, rippleModel.most));
  const ripples = Array.from({ length: rippleCount }, () => {
    const m = rippleModel;
    const span = Math.min(Math.max(m.spanShare * bandLength, meanHalf), m.spanBase + m.spanRandom * r());
    const start = r() * Math.max(0, bandLength - span);
    return {
      start,
      span,
      side: r() < 0.5 ? -1 : 1,
      rate: 1 / (m.rateBase + m.rateRandom * r()),
      phase: r(),
      wave: m.waveBase + r(),
      bornAt: timeAt(start) + m.delay,
    };
  });
  return { phase, samples, meanHalf, glints, ripples };
}

/** A ripple run's slot: a line of up to four points, two vertices each, laid where the ripple drifts. */
const runSlots = rippleLook.runs.map(([from, to]) => new Array<number>(4 * (to - from + 1)).fill(0));
const runTriangles = rippleLook.runs.map(([from, to]) => stripIndices(to - from + 1));
/** Vertices of one ripple's three runs. */
const rippleVertices = runSlots.reduce((sum, slot) => sum + slot.length / 2, 0);
/** Seconds between ripple steps: a ripple drifts less than a third of a pixel in one. */
const rippleStep = 0.1;

/** The edge's breath, 0.8 + 0.2 sin(T / 2.2 + phase): a pulse faded by 0.4 (v + 1.5). */
function edgeBreath(phase: number): MotionLook {
  const gain = 2 * edge.breathe;
  const bias = 1 - (edge.breatheBase + edge.breathe) / gain;
  return { motion: 'pulse', rate: 1000 / edge.period, phase, gain, bias, still: edge.still / gain + bias };
}

/**
 * A glint's light, l = max(0, sin(T rate + phase))², bobbing as it shines: its line reaching
 * length (0.55 + 0.45 l) / 2 each way (a cross `reach` of that), shown above `from`.
 */
function glintShine(glint: LakeGlint, reach: number, from: number, still: boolean): MotionLook {
  const l = glintLook;
  const half = (reach * glint.length) / 2;
  return {
    motion: 'glint',
    power: 2,
    rate: glint.rate,
    phase: glint.phase,
    from,
    still: l.still,
    sizeBase: l.base * half,
    sizeGrowth: l.grow * half,
    bob: still ? undefined : [l.bobRate, glint.phase, 0, l.bob],
  };
}

/** A broad lake ribbon deepening toward its middle, with glints and slow ripples. */
export class LakeView extends WholeWaterView {
  /** The body's fills, still, and the edge breathing over them. */
  private readonly water = this.motionMesh();
  private readonly wakes = new Container();
  /** Every ripple's three runs, laid once a model; their vertices move a step at a time. */
  private readonly ripples = this.motionMesh();
  /** Glints, then the crosses of the strong ones. */
  private readonly glints = this.motionMesh();
  private readonly drawing = new GraphicsContext();
  private model: LakeModel = emptyLake;
  private readonly bodyGate = new SettleGate();
  /** The glints and ripples are laid every frame while the lake grows, then once. */
  private readonly lightGate = new SettleGate();
  private readonly rippleGate = new KeyGate<number>();
  /** Per every fifth sample its wake ring. */
  private wakeRings: LineMesh[] = [];
  private readonly path = new Float64Array(2 * rippleLook.points);
  private readonly place = placeAlong();
  private readonly at: ScratchSided = { x: 0, y: 0, nx: 0, ny: 1, left: 0, right: 0, distance: 0, time: 0 };
  /** The samples reached, made anew only when their count changes. */
  private reached: readonly SidedSample[] = [];
  /** Age by which every sample has grown whole. */
  private grownAt = 0;
  /** Age by which every glint and ripple has grown in too. */
  private litAt = 0;
  /** Once the lake has grown whole, per ripple point its x, y, normal, signed shore half-width and wobble phase. */
  private grownRipples: Float64Array | null = null;

  constructor(stroke: StrokeRecord) {
    super(stroke);
    this.container.addChild(this.water, this.wakes, this.ripples, this.glints);
    // Zoomed in past what its curves were built for, the body is laid again.
    this.water.relay = () => this.layBody(this.reached, this.bodyAge);
  }

  protected rebuild(): void {
    this.model = lakeModelOf(this.stroke);
    this.dropPieces();
    this.wakeRings = this.model.samples
      .filter((_, i) => i % wake.every === 0)
      .map(() => this.wakes.addChild(new LineMesh(1, wakePoints, { width: wake.width, colour: wake.colour, ends: 'closed' })));
    this.bodyGate.unsettle();
    this.lightGate.unsettle();
    this.grownAt = Math.max(0, ...this.model.samples.map((s) => s.time)) + body.lag + body.growTime;
    this.litAt = Math.max(
      this.grownAt,
      ...this.model.glints.map((g) => g.bornAt + glintLook.growTime),
      ...this.model.ripples.map((r) => r.bornAt + rippleLook.growTime),
    );
    this.grownRipples = null;
  }

  protected drawAt(age: number, t: number): void {
    if (this.motionChanged) {
      this.bodyGate.unsettle();
      this.lightGate.unsettle();
    }
    const { samples } = this.model;
    const count = reachedCount(samples, age, body.lag);
    if (this.reached.length !== count || this.reached[0] !== samples[0])
      this.reached = count === samples.length ? samples : samples.slice(0, count);
    const reached = this.reached;
    if (this.bodyGate.open) {
      this.layBody(reached, age);
      if (samples.length > 0 && age >= samples[samples.length - 1].time + body.settle) this.bodyGate.settle();
    }
    this.drawWakes(reached, age);
    const grown = reached.length > 0 && count === samples.length && age >= this.grownAt;
    const rippleTime = this.reducedMotion ? 0 : steppedTime(t, rippleStep);
    if (this.lightGate.open) {
      this.layGlints(reached, age);
      this.layRipples(reached, age);
      this.moveRipples(reached, age, rippleTime, null);
      if (grown && age >= this.litAt) this.lightGate.settle();
    } else if (this.rippleGate.changed(rippleTime)) {
      this.moveRipples(reached, age, rippleTime, (this.grownRipples ??= this.ripplePlaces()));
    }
  }

  private grownOf(s: SidedSample, age: number): number {
    return easeOutCubic(clamp((age - s.time - body.lag) / body.growTime));
  }

  /** The age the body was last laid at. */
  private bodyAge = 0;

  private layBody(reached: readonly SidedSample[], age: number): void {
    this.bodyAge = age;
    const mesh = this.water;
    mesh.begin();
    if (reached.length > 0) {
      const grown = reached.map((s) => this.grownOf(s, age));
      const g = this.drawing.clear();
      for (const fill of fills) {
        const outline = sidedOutline(
          reached,
          (s, i) => ({ left: s.left * grown[i] * fill.scale + fill.margin, right: s.right * grown[i] * fill.scale + fill.margin }),
          body.capPoints,
          body.depth,
        );
        fillOutline(g, outline, { color: fill.colour, alpha: fill.alpha });
      }
      layDrawing(mesh, g);
      const outline = sidedOutline(reached, (s, i) => ({ left: s.left * grown[i], right: s.right * grown[i] }), body.capPoints, body.depth);
      g.clear().poly(outline, true).stroke({ color: edge.colour, width: edge.width, alpha: edge.alpha });
      layDrawing(mesh, g, edgeBreath(this.model.phase));
    }
    mesh.end();
  }

  /** Where each ripple point lies on the grown lake: x, y, normal x, y, the shore side's half-width signed by side, the wobble's phase. */
  private ripplePlaces(): Float64Array {
    const l = rippleLook;
    const { samples, ripples } = this.model;
    const end = samples[samples.length - 1].distance;
    const places = new Float64Array(6 * l.points * ripples.length);
    for (let r = 0; r < ripples.length; r++) {
      const ripple = ripples[r];
      for (let k = 0; k < l.points; k++) {
        const d = Math.min(end, ripple.start + (ripple.span * k) / (l.points - 1));
        const s = lakeSampleAt(samples, d);
        const o = 6 * (r * l.points + k);
        places[o] = s.x;
        places[o + 1] = s.y;
        places[o + 2] = s.nx;
        places[o + 3] = s.ny;
        places[o + 4] = ripple.side * (ripple.side > 0 ? s.left : s.right);
        places[o + 5] = d / l.wobbleLength;
      }
    }
    return places;
  }

  /**
   * Every ripple's runs, in ripple order: each fades in and out over its cycle on the kit's
   * program (strength sin(π c) as a flow's), in runs of 0.4, 1 and 0.4 of it; a ripple not yet
   * reached is laid unseen.
   */
  private layRipples(reached: readonly SidedSample[], age: number): void {
    const l = rippleLook;
    const mesh = this.ripples;
    const end = reached.length > 0 ? reached[reached.length - 1].distance : -1;
    mesh.begin();
    for (const ripple of this.model.ripples) {
      const strength = l.strength * clamp((age - ripple.bornAt) / l.growTime) * (ripple.start <= end ? 1 : 0);
      const look: MotionLook = {
        motion: 'flow',
        rate: 2 * Math.PI * ripple.rate,
        phase: 2 * Math.PI * ripple.phase,
        still: Math.sin(Math.PI * ripple.phase),
      };
      l.runs.forEach(([, , share], n) => mesh.addTriangles(runSlots[n], runTriangles[n], l.colour, strength * share, look));
    }
    mesh.end();
  }

  /** Moves every ripple to where it has drifted at ambient time `t`: from the middle toward the shore; `places` once the lake has grown whole. */
  private moveRipples(reached: readonly SidedSample[], age: number, t: number, places: Float64Array | null): void {
    const l = rippleLook;
    const path = this.path;
    const { ripples } = this.model;
    if (ripples.length === 0 || reached.length === 0) return;
    const end = reached[reached.length - 1].distance;
    const positions = this.ripples.positions;
    const half = l.width / 2;
    for (let r = 0; r < ripples.length; r++) {
      const ripple = ripples[r];
      const c = this.reducedMotion ? ripple.phase : cycle(t * ripple.rate + ripple.phase, 1);
      for (let k = 0; k < l.points; k++) {
        if (places) {
          const o = 6 * (r * l.points + k);
          const across = places[o + 4] * (l.inner + l.travel * c) + l.wobble * Math.sin(places[o + 5] + 0.5 * t * ripple.wave);
          path[2 * k] = places[o] + places[o + 2] * across;
          path[2 * k + 1] = places[o + 1] + places[o + 3] * across;
          continue;
        }
        const d = Math.min(end, ripple.start + (ripple.span * k) / (l.points - 1));
        const s = lakeSampleInto(reached, reached.length, d, this.place, this.at);
        const g = this.grownOf(s, age);
        const side = ripple.side > 0 ? s.left : s.right;
        const across =
          ripple.side * (l.inner + l.travel * c) * side * g + l.wobble * Math.sin(d / l.wobbleLength + 0.5 * t * ripple.wave) * g;
        path[2 * k] = s.x + s.nx * across;
        path[2 * k + 1] = s.y + s.ny * across;
      }
      let first = 2 * r * rippleVertices;
      for (const [from, to] of l.runs) {
        lineVertices(positions, first, path, 2 * from, to - from + 1, to - from + 1, false, half, 0);
        first += 4 * (to - from + 1);
      }
    }
    this.ripples.moved();
  }

  /** Wake rings spreading behind the pen while the lake is drawn. */
  private drawWakes(reached: readonly SidedSample[], age: number): void {
    for (let w = 0; w < this.wakeRings.length; w++) {
      const ring = this.wakeRings[w];
      const s = reached[w * wake.every];
      const q = s ? (age - s.time) / wake.life : -1;
      const shown = !this.reducedMotion && q >= 0 && q < 1;
      if (ring.visible !== shown) ring.visible = shown;
      if (!shown) continue;
      const radius = this.model.meanHalf * (wake.base + wake.growth * easeOutCubic(q));
      ring.layEllipse(0, s.x, s.y, radius, wake.squash * radius);
      ring.alpha = wake.alpha * (1 - q);
    }
  }

  /** The reached glints where they lie, fading in as they are born, then the crosses of the strong ones. */
  private layGlints(reached: readonly SidedSample[], age: number): void {
    const l = glintLook;
    const mesh = this.glints;
    mesh.begin();
    if (reached.length > 0) {
      const end = reached[reached.length - 1].distance;
      const still = this.reducedMotion;
      const lit: [LakeGlint, number, number, number][] = [];
      for (const glint of this.model.glints) {
        const grown = clamp((age - glint.bornAt) / l.growTime);
        if (grown <= 0 || glint.distance > end) continue;
        const s = lakeSampleInto(reached, reached.length, glint.distance, this.place, this.at);
        const half = (glint.across > 0 ? s.left : s.right) * this.grownOf(s, age);
        // Under reduced motion the glint stands where its bob holds it at time 0.
        const x = s.x + s.nx * glint.across * half;
        const y = s.y + s.ny * glint.across * half + (still ? l.bob * Math.sin(glint.phase) : 0);
        const u = l.strength * glint.strength * grown;
        mesh.addShaped(crossShape([0], l.width + glint.strength), x, y, l.colour, u, glintShine(glint, 1, -1, still));
        if (glint.strength > l.strongFrom) lit.push([glint, x, y, u]);
      }
      for (const [glint, x, y, u] of lit)
        mesh.addShaped(
          crossShape([Math.PI / 2], l.crossWidth),
          x,
          y,
          l.colour,
          l.crossAlpha * u,
          glintShine(glint, l.cross, l.brightFrom, still),
        );
    }
    mesh.end();
  }

  private dropPieces(): void {
    for (const child of [...this.wakes.children]) destroyOwned(child);
  }

  protected override release(): void {
    this.dropPieces();
    this.drawing.destroy();
  }
}
