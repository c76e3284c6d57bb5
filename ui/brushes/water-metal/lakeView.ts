import { Container, Graphics } from 'pixi.js';
import { angleDifference, clamp, easeOutCubic, mixColour, resampleStroke, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { destroyOwned } from '../kit/destroyOwned';
import { LineMesh } from '../kit/lineMesh';
import { fillOutline } from '../kit/outlineFill';
import { PieceObjects } from '../kit/pieceObjects';
import { placeAlong, placeAlongInto, type PlaceAlong } from '../kit/placeAlong';
import { SettleGate } from '../kit/redrawGates';
import { cycle, reachedCount } from '../kit/timing';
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

function glintPiece(glint: LakeGlint): Graphics {
  // A unit line stretched to the glint's shown length.
  return new Graphics()
    .moveTo(-0.5, 0)
    .lineTo(0.5, 0)
    .stroke({ color: glintLook.colour, width: glintLook.width + glint.strength });
}

/** A broad lake ribbon deepening toward its middle, with glints and slow ripples. */
export class LakeView extends WholeWaterView {
  private readonly body = new Graphics();
  private readonly edge = new Graphics();
  private readonly light = new Container();
  private readonly ripples = new Container();
  private readonly crosses = new Container();
  private model: LakeModel = emptyLake;
  private readonly glints = new PieceObjects(this.light, (i) =>
    this.keptPiece(glintPiece(this.model.glints[i]), glintModel.lengthBase + glintModel.lengthRandom),
  );
  private readonly bodyGate = new SettleGate();
  /** Per ripple its three runs; per every fifth sample its wake ring; per glint its cross. */
  private rippleRuns: LineMesh[][] = [];
  private wakeRings: LineMesh[] = [];
  private crossPieces: Graphics[] = [];
  private readonly path = new Float64Array(2 * rippleLook.points);
  private readonly place = placeAlong();
  private readonly at: ScratchSided = { x: 0, y: 0, nx: 0, ny: 1, left: 0, right: 0, distance: 0, time: 0 };
  /** The samples reached, made anew only when their count changes. */
  private reached: readonly SidedSample[] = [];
  /** Age by which every sample has grown whole. */
  private grownAt = 0;
  /** Once the lake has grown whole, per ripple point its x, y, normal, signed shore half-width and wobble phase; per glint its x, y. */
  private grownRipples: Float64Array | null = null;
  private grownGlints: Float64Array | null = null;

  constructor(stroke: StrokeRecord) {
    super(stroke);
    this.light.addChild(this.ripples, this.crosses);
    this.container.addChild(this.body, this.edge, this.light);
    this.stillLayers.add(this.body);
    this.stillLayers.add(this.edge);
  }

  protected rebuild(): void {
    this.model = lakeModelOf(this.stroke);
    this.glints.reset();
    this.glints.grow(this.model.glints.length);
    this.light.addChild(this.crosses);
    this.dropPieces();
    const l = rippleLook;
    this.rippleRuns = this.model.ripples.map(() =>
      l.runs.map(([from, to]) => this.ripples.addChild(new LineMesh(1, to - from + 1, { width: l.width, colour: l.colour }))),
    );
    this.wakeRings = this.model.samples
      .filter((_, i) => i % wake.every === 0)
      .map(() => this.ripples.addChild(new LineMesh(1, wakePoints, { width: wake.width, colour: wake.colour, ends: 'closed' })));
    this.crossPieces = this.model.glints.map(() => {
      const piece = this.crosses.addChild(
        new Graphics().moveTo(0, -1).lineTo(0, 1).stroke({ color: glintLook.colour, width: glintLook.crossWidth }),
      );
      piece.visible = false;
      return piece;
    });
    this.bodyGate.unsettle();
    this.grownAt = Math.max(0, ...this.model.samples.map((s) => s.time)) + body.lag + body.growTime;
    this.grownRipples = null;
    this.grownGlints = null;
  }

  protected drawAt(age: number, t: number): void {
    if (this.motionChanged) this.bodyGate.unsettle();
    const { samples, phase } = this.model;
    const count = reachedCount(samples, age, body.lag);
    if (this.reached.length !== count || this.reached[0] !== samples[0])
      this.reached = count === samples.length ? samples : samples.slice(0, count);
    const reached = this.reached;
    if (this.bodyGate.open) {
      this.drawBody(reached, age);
      if (samples.length > 0 && age >= samples[samples.length - 1].time + body.settle) this.bodyGate.settle();
    }
    this.edge.alpha = this.reducedMotion ? edge.still : edge.breatheBase + edge.breathe * Math.sin(age / edge.period + phase);
    if (reached.length === 0) return;
    const grown = count === samples.length && age >= this.grownAt;
    this.drawRipples(reached, age, t, grown ? (this.grownRipples ??= this.ripplePlaces()) : null);
    this.placeGlints(reached, age, t, grown ? (this.grownGlints ??= this.glintPlaces()) : null);
  }

  private grownOf(s: SidedSample, age: number): number {
    return easeOutCubic(clamp((age - s.time - body.lag) / body.growTime));
  }

  private drawBody(reached: readonly SidedSample[], age: number): void {
    this.body.clear();
    this.edge.clear();
    if (reached.length === 0) return;
    const grown = reached.map((s) => this.grownOf(s, age));
    for (const fill of fills) {
      const outline = sidedOutline(
        reached,
        (s, i) => ({ left: s.left * grown[i] * fill.scale + fill.margin, right: s.right * grown[i] * fill.scale + fill.margin }),
        body.capPoints,
        body.depth,
      );
      fillOutline(this.body, outline, { color: fill.colour, alpha: fill.alpha });
    }
    const outline = sidedOutline(reached, (s, i) => ({ left: s.left * grown[i], right: s.right * grown[i] }), body.capPoints, body.depth);
    this.edge.poly(outline, true).stroke({ color: edge.colour, width: edge.width, alpha: edge.alpha });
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

  /** Where each glint lies on the grown lake, before its bob: x, y. */
  private glintPlaces(): Float64Array {
    const { samples, glints } = this.model;
    const places = new Float64Array(2 * glints.length);
    for (let i = 0; i < glints.length; i++) {
      const glint = glints[i];
      const s = lakeSampleAt(samples, glint.distance);
      const half = glint.across > 0 ? s.left : s.right;
      places[2 * i] = s.x + s.nx * glint.across * half;
      places[2 * i + 1] = s.y + s.ny * glint.across * half;
    }
    return places;
  }

  /** Ripples drifting from the middle toward the shore, and the wake rings of a stroke being drawn; `places` once the lake has grown whole. */
  private drawRipples(reached: readonly SidedSample[], age: number, t: number, places: Float64Array | null): void {
    const l = rippleLook;
    const path = this.path;
    const end = reached[reached.length - 1].distance;
    const { ripples } = this.model;
    for (let r = 0; r < ripples.length; r++) {
      const ripple = ripples[r];
      const runs = this.rippleRuns[r];
      const c = this.reducedMotion ? ripple.phase : cycle(t * ripple.rate + ripple.phase, 1);
      const strength = Math.sin(Math.PI * c) * l.strength * clamp((age - ripple.bornAt) / l.growTime);
      const shown = ripple.start <= end && strength > 0;
      for (const run of runs) run.visible = shown;
      if (!shown) continue;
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
        const half = ripple.side > 0 ? s.left : s.right;
        const across =
          ripple.side * (l.inner + l.travel * c) * half * g + l.wobble * Math.sin(d / l.wobbleLength + 0.5 * t * ripple.wave) * g;
        path[2 * k] = s.x + s.nx * across;
        path[2 * k + 1] = s.y + s.ny * across;
      }
      for (let n = 0; n < l.runs.length; n++) {
        const [from, , share] = l.runs[n];
        runs[n].lay(0, path, from);
        runs[n].alpha = strength * share;
      }
    }
    for (let w = 0; w < this.wakeRings.length; w++) {
      const ring = this.wakeRings[w];
      const s = reached[w * wake.every];
      const q = s ? (age - s.time) / wake.life : -1;
      ring.visible = !this.reducedMotion && q >= 0 && q < 1;
      if (!ring.visible) continue;
      const radius = this.model.meanHalf * (wake.base + wake.growth * easeOutCubic(q));
      ring.layEllipse(0, s.x, s.y, radius, wake.squash * radius);
      ring.alpha = wake.alpha * (1 - q);
    }
  }

  private placeGlints(reached: readonly SidedSample[], age: number, t: number, places: Float64Array | null): void {
    const l = glintLook;
    const end = reached[reached.length - 1].distance;
    const { glints } = this.model;
    for (let i = 0; i < glints.length; i++) {
      const glint = glints[i];
      const piece = this.glints.all[i];
      const cross = this.crossPieces[i];
      const bright = this.reducedMotion ? l.still : Math.max(0, Math.sin(t * glint.rate + glint.phase)) ** 2;
      const u = l.strength * bright * glint.strength * clamp((age - glint.bornAt) / l.growTime);
      piece.visible = u > 0 && glint.distance <= end;
      cross.visible = piece.visible && glint.strength > l.strongFrom && bright > l.brightFrom;
      if (!piece.visible) continue;
      let x: number;
      let y: number;
      if (places) {
        x = places[2 * i];
        y = places[2 * i + 1];
      } else {
        const s = lakeSampleInto(reached, reached.length, glint.distance, this.place, this.at);
        const half = (glint.across > 0 ? s.left : s.right) * this.grownOf(s, age);
        x = s.x + s.nx * glint.across * half;
        y = s.y + s.ny * glint.across * half;
      }
      y += l.bob * Math.sin(l.bobRate * t + glint.phase);
      const shown = glint.length * (l.base + l.grow * bright);
      piece.position.set(x, y);
      piece.scale.set(shown, 1);
      piece.alpha = u;
      if (!cross.visible) continue;
      cross.position.set(x, y);
      cross.scale.set(1, (l.cross * shown) / 2);
      cross.alpha = l.crossAlpha * u;
    }
  }

  private dropPieces(): void {
    for (const layer of [this.ripples, this.crosses]) for (const child of [...layer.children]) destroyOwned(child);
  }

  protected override release(): void {
    this.dropPieces();
  }
}
