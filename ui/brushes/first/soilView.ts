import { GraphicsContext, type FillInput } from 'pixi.js';
import { clamp, mixColour, resampleStroke, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { layDrawing, stillLook } from '../kit/drawnPieces';
import { lineVertices } from '../kit/lineMesh';
import { ageClock, LivingView } from '../kit/livingView';
import { discShape } from '../kit/motionMesh';
import type { MotionLook } from '../kit/motionProgram';
import { stripIndices } from '../kit/movingMesh';
import { fillOutline } from '../kit/outlineFill';
import { SettleGate } from '../kit/redrawGates';
import { shimmerLook } from '../kit/shimmer';
import { xorSeed } from '../kit/seeds';
import { cycle, easedGrowth, meanOf, reachedCount } from '../kit/timing';

const spacingModel = { base: 4, doublingPast: 720 };
const weightModel = {
  slow: 0.55,
  pressure: 0.55,
  less: 0.1,
  reach: 3,
};
const tapModel = {
  below: 6,
  samples: 5,
  widen: 1.3,
  weight: 0.65,
};
const profile = {
  taperBase: 0.3,
  taperSpan: 0.7,
  taperPower: 0.7,
  taperMost: 14,
  rippleA: 0.045,
  rippleB: 0.113,
  ripplePhase: 2.3,
  halfBase: 2.6,
  halfWeight: 11.5,
  halfRipple: 0.14,
  riseBase: 1.2,
  riseWeight: 11,
  riseRipple: 0.3,
  liftBase: 0.12,
  liftCrown: 0.7,
};
const caps = {
  clods: 200,
  crumbs: 240,
  grit: 40,
  threads: 8,
  tumblers: 16,
  trickles: 6,
};
const pieceSeeds = { first: 2654435761, second: 2246822507 };
const settleAfter = {
  point: 800,
  clod: 400,
  crumb: 400,
  tumbler: 100,
};
/** Colours in pairs, dry then wet. */
const colours = {
  halo: [0xeadbc8, 0xcdb08c],
  foot: [0x7c5d44, 0x5f432e],
  body: [0x9d7b5a, 0x70503a],
  crown: [0xb89472, 0x8a6749],
  lit: [0xe9d6b6, 0xc29b72],
  clod: [0x8f6c4c, 0x624630],
  gloss: [0xd4b994, 0xad8860],
  grit: [0xf1e8d2, 0xe4d6bb],
  thread: [0xc7ab7f, 0xa88660],
  groove: [0x6f5037, 0x4d3524],
};
const toneDark = 0x5a3c28;
const toneLight = 0xd8b88c;
const bankLook = {
  lag: 40,
  widthDelay: 40,
  widthTime: 450,
  riseDelay: 120,
  riseTime: 700,
  halo: { size: 30, every: 29, spread: 1.35, up: 0.15, alpha: 0.26, wetAlpha: -0.12 },
  /** Foot, body and crown: spread, up, dry alpha, wet alpha. */
  layers: [
    { name: 'foot', spread: 1, up: 0, alpha: 0.95, wetAlpha: 0.97 },
    { name: 'body', spread: 0.88, up: 0.42, alpha: 0.96, wetAlpha: 0.97 },
    { name: 'crown', spread: 0.56, up: 0.82, alpha: 0.95, wetAlpha: 0.96 },
  ] as const,
  chunk: { size: 10, every: 8 },
  lit: { up: 0.95, widthBase: 0.9, widthWeight: 1.1, alpha: 0.6 },
  groove: { below: 0.5, from: 0.05, alpha: 0.5, width: 1.2 },
};
const bitLook = {
  clodTime: 350,
  scaleBase: 0.4,
  shadowAlpha: 0.35,
  glossAlpha: 0.45,
  glossWet: 0.25,
  bodyAlpha: 0.95,
  toneShare: 0.5,
  crumbTime: 300,
  crumbShare: 0.25,
  crumbAlpha: 0.9,
};
const liveLook = {
  trailLag: 0.3,
  trailWidth: 0.8,
  trailAlpha: 0.3,
  bounce: 0.12,
  gritTime: 400,
  gritBase: 0.55,
  gritWave: 0.25,
  gritRate: 1.1,
  gritStill: 0.6,
  threadTime: 500,
  threadWave: 0.35,
  threadRate: 0.8,
  threadWidth: 0.7,
  threadAlpha: 0.85,
  trickleDrip: 1.4,
  trickleFall: 6,
  trickleAlpha: 0.5,
};
/** Under reduced motion the bank counts as this old: everything grown at once. */
const stillAge = 10_000_000;

export interface SoilSample {
  readonly x: number;
  readonly y: number;
  readonly tx: number;
  readonly ty: number;
  readonly distance: number;
  readonly time: number;
  readonly weight: number;
  readonly half: number;
  readonly rise: number;
}
interface Lump {
  readonly x: number;
  readonly y: number;
  readonly rx: number;
  readonly ry: number;
  readonly tone: number;
  readonly bornAt: number;
}
interface Grit {
  readonly x: number;
  readonly y: number;
  readonly radius: number;
  readonly phase: number;
  readonly bornAt: number;
}
interface Thread {
  readonly x: number;
  readonly y: number;
  readonly heading: number;
  readonly turns: readonly number[];
  readonly lengths: readonly number[];
  readonly phase: number;
  readonly bornAt: number;
}
interface Tumbler {
  readonly x: number;
  readonly y: number;
  readonly dx: number;
  readonly dy: number;
  readonly radius: number;
  readonly tone: number;
  readonly bornAt: number;
  readonly fall: number;
}
interface Trickle {
  readonly x: number;
  readonly y: number;
  readonly radius: number;
  readonly period: number;
  readonly phase: number;
}

export interface SoilModel {
  readonly phase: number;
  readonly spacing: number;
  readonly samples: readonly SoilSample[];
  readonly clods: readonly Lump[];
  readonly crumbs: readonly Lump[];
  readonly grit: readonly Grit[];
  readonly threads: readonly Thread[];
  readonly tumblers: readonly Tumbler[];
  readonly trickles: readonly Trickle[];
  readonly settleAt: number;
}

const weightOf = (speed: number, pressure: number) =>
  clamp(weightModel.slow * (1 - speed) + weightModel.pressure * pressure - weightModel.less);

/** The generator of one sample's pieces. */
const pieceRandom = (seed: number, i: number, step: number) => seededRandom(xorSeed(seed, i + 1, step));

function soilSamples(stroke: StrokeRecord, phase: number): { samples: SoilSample[]; spacing: number } {
  const length = strokeLength(stroke);
  const spacing = spacingModel.base * 2 ** Math.max(0, Math.ceil(Math.log2(Math.max(1, length) / spacingModel.doublingPast)));
  const p = profile;
  const shaped = (
    raw: { x: number; y: number; tx: number; ty: number; distance: number; time: number; weight: number }[],
    total: number,
  ) => {
    const c = Math.max(1, Math.min(p.taperMost, total / 2));
    return raw.map((s) => {
      const d = s.distance;
      const taper = p.taperBase + p.taperSpan * clamp(Math.min(d, total - d) / c) ** p.taperPower;
      const q = 0.5 * Math.sin(p.rippleA * d + phase) + 0.5 * Math.sin(p.rippleB * d + p.ripplePhase * phase);
      return {
        ...s,
        half: (p.halfBase + p.halfWeight * s.weight) * taper * (1 + p.halfRipple * q),
        rise: (p.riseBase + p.riseWeight * s.weight) * taper * (1 + p.riseRipple * q),
      };
    });
  };
  const points = stroke.points;
  if (length < tapModel.below) {
    const point = points[0];
    const weight = tapModel.weight * weightOf(meanOf(points, 'speed'), meanOf(points, 'pressure'));
    const span = (p.halfBase + p.halfWeight * weight) * tapModel.widen;
    const raw = Array.from({ length: tapModel.samples }, (_, k) => {
      const distance = (span * k) / (tapModel.samples - 1);
      return { x: point.x - span / 2 + distance, y: point.y, tx: 1, ty: 0, distance, time: point.time, weight };
    });
    return { samples: shaped(raw, span), spacing };
  }
  const resampled = resampleStroke(stroke, () => spacing);
  const weights = resampled.map((s) => weightOf(s.speed, s.pressure));
  const raw = resampled.map((s, i) => {
    const near = weights.slice(Math.max(0, i - weightModel.reach), i + weightModel.reach + 1);
    return {
      x: s.x,
      y: s.y,
      tx: Math.cos(s.angle),
      ty: Math.sin(s.angle),
      distance: s.distance,
      time: s.time,
      weight: near.reduce((a, b) => a + b, 0) / near.length,
    };
  });
  return { samples: shaped(raw, length), spacing };
}

/** The heaped bank of a soil stroke and every piece on it, capped. */
export function soilModel(stroke: StrokeRecord): SoilModel {
  const phase = 2 * Math.PI * seededRandom(stroke.seed)();
  const { samples, spacing } = soilSamples(stroke, phase);
  const clods: Lump[] = [];
  const crumbs: Lump[] = [];
  const grit: Grit[] = [];
  const threads: Thread[] = [];
  const tumblers: Tumbler[] = [];
  const trickles: Trickle[] = [];
  samples.forEach((s, i) => {
    const first = pieceRandom(stroke.seed, i, pieceSeeds.first);
    const a = Array.from({ length: 32 }, () => first());
    const w = s.weight;
    const at = (e: number, f: number) => {
      const lift = Math.abs(e) <= 1 ? s.rise * (profile.liftBase + profile.liftCrown * (1 - e * e)) : 0;
      return { x: s.x - s.ty * e * s.half + s.tx * f, y: s.y + s.tx * e * s.half + s.ty * f - lift };
    };
    if (clods.length < caps.clods && a[0] < 0.3 + 0.6 * w) {
      const n = Math.max(1, Math.min(1.1 + 2.8 * a[4] ** 1.5 + 1.8 * w, 0.65 * s.half + 0.8));
      clods.push({
        ...at((2 * a[2] - 1) * 0.92, (a[3] - 0.5) * spacing),
        rx: n,
        ry: n * (0.55 + 0.4 * a[5]),
        tone: a[7],
        bornAt: s.time + 40 + 140 * a[8],
      });
    }
    if (clods.length < caps.clods && a[22] < 0.3 + 0.3 * w) {
      const n = Math.max(0.9, 1 + 1.4 * a[26] + 1.4 * w);
      const side = a[23] < 0.5 ? -1 : 1;
      clods.push({
        ...at(side * (0.88 + 0.3 * a[24]), (a[25] - 0.5) * spacing),
        rx: n,
        ry: n * (0.6 + 0.3 * a[27]),
        tone: a[28],
        bornAt: s.time + 60 + 160 * a[29],
      });
    }
    for (const b of [9, 13]) {
      if (crumbs.length < caps.crumbs && a[b] < 0.45 + 0.4 * (1 - w)) {
        const radius = 0.6 + 0.9 * a[b + 2] + 0.3 * w;
        crumbs.push({
          ...at((2 * a[b + 1] - 1) * (1.15 + 3 / Math.max(2, s.half)), (a[b + 3] - 0.5) * spacing),
          rx: radius,
          ry: radius,
          tone: a[b + 3],
          bornAt: s.time + 60 + 200 * a[b + 2],
        });
      }
    }
    if (grit.length < caps.grit && a[17] < 0.1) {
      grit.push({
        ...at((2 * a[18] - 1) * 0.85, (a[19] - 0.5) * spacing),
        radius: 0.5 + 0.5 * a[20],
        phase: 2 * Math.PI * a[21],
        bornAt: s.time + 120,
      });
    }
    const r = pieceRandom(stroke.seed, i, pieceSeeds.second);
    if (threads.length < caps.threads && w > 0.12 && r() < 0.045) {
      const heading = Math.atan2(s.ty, s.tx) + (r() >= 0.5 ? Math.PI : 0) + 1.2 * (r() - 0.5);
      const start = at(0.6 * (2 * r() - 1), 0);
      const segments = 3 + Math.floor(3 * r());
      const turns: number[] = [];
      const lengths: number[] = [];
      for (let k = 0; k < segments; k++) {
        turns.push(1.1 * (r() - 0.5));
        lengths.push(2.5 + 2 * r());
      }
      threads.push({ ...start, heading, turns, lengths, phase: 2 * Math.PI * r(), bornAt: s.time + 300 + 400 * r() });
    }
    if (tumblers.length < caps.tumblers && w > 0.2 && r() < 0.07) {
      const start = at(0.4 * (2 * r() - 1), 0);
      const dy = 5 + 8 * r() + 4 * w;
      const dx = 5 * (r() - 0.5);
      tumblers.push({
        ...start,
        dx,
        dy,
        radius: 0.8 + 0.8 * r() + 0.5 * w,
        tone: r(),
        bornAt: s.time + 300 + 600 * r(),
        fall: 450 + 350 * r(),
      });
    }
    if (trickles.length < caps.trickles && w > 0.35 && r() < 0.02) {
      trickles.push({ ...at(0.3 * (2 * r() - 1), 0), radius: 0.6 + 0.3 * r(), period: 7 + 7 * r(), phase: 14 * r() });
    }
  });
  clods.sort((p, q) => p.y - q.y);
  const lastTime = stroke.points[stroke.points.length - 1].time;
  const settleAt = Math.max(
    lastTime + settleAfter.point,
    ...clods.map((c) => c.bornAt + settleAfter.clod),
    ...crumbs.map((c) => c.bornAt + settleAfter.crumb),
    ...tumblers.map((t) => t.bornAt + t.fall + settleAfter.tumbler),
  );
  return { phase, spacing, samples, clods, crumbs, grit, threads, tumblers, trickles, settleAt };
}

const pair = (colour: readonly number[], wet: number) => mixColour(colour[0], colour[1], wet);
const toned = (colour: number, tone: number, share: number) => mixColour(colour, tone < 0.5 ? toneDark : toneLight, share);

const turn = 2 * Math.PI;
const dot = discShape(16);
/** A grit's alpha 0.55 + 0.25 sin(rate s + phase). */
const gritTwinkle = (phase: number) => shimmerLook(liveLook.gritBase, liveLook.gritWave, liveLook.gritRate, phase, liveLook.gritStill);

/**
 * A thread's points as it has grown (a turn not yet grown stays at the tip), waving by `wave`
 * x sin(rate s + phase + k) k / n at turn k; with `axes`, how each point moves with the wave to
 * first order, as the two axes of sin(rate s + phase) and its cosine.
 */
function threadPoints(thread: Thread, grown: number, wave: (k: number) => number, axes?: number[]): number[] {
  const n = thread.turns.length;
  const shown = grown * n;
  const points = [thread.x, thread.y];
  let x = thread.x;
  let y = thread.y;
  let heading = thread.heading;
  // The turn the wave has given so far, as shares of sin θ and cos θ; the pushes so far.
  let s = 0;
  let c = 0;
  let [sx, sy, cx, cy] = [0, 0, 0, 0];
  axes?.push(0, 0, 0, 0);
  for (let k = 0; k < n; k++) {
    if (k < shown) {
      const a = (liveLook.threadWave * k) / n;
      heading += thread.turns[k] + wave(k);
      s += a * Math.cos(k);
      c += a * Math.sin(k);
      const part = Math.min(1, shown - k) * thread.lengths[k];
      const px = -Math.sin(heading) * part;
      const py = Math.cos(heading) * part;
      x += part * Math.cos(heading);
      y += part * Math.sin(heading);
      [sx, sy, cx, cy] = [sx + px * s, sy + py * s, cx + px * c, cy + py * c];
    }
    points.push(x, y);
    axes?.push(sx, sy, cx, cy);
  }
  return points;
}

/**
 * A heaped soil bank with clods, crumbs, grit, living threads, falling clods and trickles,
 * laid into two meshes (the ground, and what lives on it) while it grows and then once: grit
 * twinkles, threads wave and trickles drip in the kit's program.
 */
export class SoilView extends LivingView {
  private readonly ground = this.motionMesh();
  private readonly live = this.motionMesh();
  /** Shapes drawn to be laid into the meshes, never rendered. */
  private readonly drawing = new GraphicsContext();
  private readonly laidGate = new SettleGate();
  private model: SoilModel | null = null;
  /** The age by which the bank has settled and every grit and thread has grown. */
  private grownAt = 0;
  private sampleWet: number[] = [];
  private wet: Record<'clods' | 'crumbs' | 'grit' | 'threads' | 'tumblers', number[]> = {
    clods: [],
    crumbs: [],
    grit: [],
    threads: [],
    tumblers: [],
  };

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.ground, this.live);
    // Zoomed in past what its curves were built for, the bank is laid again.
    this.ground.relay = () => this.lay();
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
  }

  protected rebuild(): void {
    // A stroke without points draws nothing.
    const model = (this.model = this.stroke.points.length > 0 ? soilModel(this.stroke) : null);
    this.laidGate.unsettle();
    if (!model) return;
    this.grownAt = Math.max(
      model.settleAt,
      ...model.grit.map((grit) => grit.bornAt + liveLook.gritTime),
      ...model.threads.map((thread) => thread.bornAt + liveLook.threadTime),
    );
    this.measure();
  }

  /** Moisture at the samples and clods: read only on a new model or a new environment. */
  private measure(): void {
    const model = this.model!;
    this.sampleWet = model.samples.map((s) => this.moistureAt(s.x, s.y));
    const at = (pieces: readonly { x: number; y: number }[]) => pieces.map((p) => this.moistureAt(p.x, p.y));
    this.wet = {
      clods: at(model.clods),
      crumbs: at(model.crumbs),
      grit: at(model.grit),
      threads: at(model.threads),
      tumblers: at(model.tumblers),
    };
  }

  protected draw(): void {
    if (!this.model) return;
    if (this.environmentChanged) {
      this.measure();
      this.laidGate.unsettle();
    }
    if (this.motionChanged) this.laidGate.unsettle();
    if (!this.laidGate.open) return;
    const age = this.reducedMotion ? stillAge : this.age;
    this.lay();
    // Trickles drip once the bank has settled: it is laid once more then.
    if (age > this.grownAt) this.laidGate.settle();
  }

  /** Lays the ground and what lives on it as they stand at this age. */
  private lay(): void {
    const model = this.model;
    this.ground.begin();
    this.live.begin();
    if (model) {
      const age = this.reducedMotion ? stillAge : this.age;
      const g = this.drawing.clear();
      this.drawBank(g, model, age);
      this.drawBits(g, model, age);
      layDrawing(this.ground, g);
      this.layLive(model, age);
    }
    this.ground.end();
    this.live.end();
  }

  private drawBank(g: GraphicsContext, model: SoilModel, age: number): void {
    const count = reachedCount(model.samples, age, bankLook.lag);
    if (count < 2) return;
    const samples = model.samples.slice(0, count);
    const widthGrowth = samples.map((s) => easedGrowth(age, s.time, bankLook.widthTime, bankLook.widthDelay));
    const riseGrowth = samples.map((s) => easedGrowth(age, s.time, bankLook.riseTime, bankLook.riseDelay));
    const side = (i: number, spread: number, up: number): [number, number] => {
      const s = samples[i];
      const e = spread * s.half * widthGrowth[i];
      return [s.x - s.ty * e, s.y + s.tx * e - up * s.rise * riseGrowth[i]];
    };
    const band = (from: number, to: number, spread: number, up: number, style: FillInput) => {
      const outline: number[] = [];
      for (let i = from; i < to; i++) outline.push(...side(i, spread, up));
      for (let i = to - 1; i >= from; i--) outline.push(...side(i, -spread, up));
      fillOutline(g, outline, style);
    };
    const chunks = (size: number, every: number) => {
      const list: [number, number][] = [];
      for (let from = 0; from < count - 1; from += every) list.push([from, Math.min(count, from + size)]);
      return list;
    };
    const wetOf = (from: number, to: number) => this.sampleWet.slice(from, to).reduce((a, b) => a + b, 0) / (to - from);
    const halo = bankLook.halo;
    for (const [from, to] of chunks(halo.size, halo.every)) {
      const wet = wetOf(from, to);
      band(from, to, halo.spread, halo.up, { color: pair(colours.halo, wet), alpha: halo.alpha + halo.wetAlpha * wet });
    }
    const small = chunks(bankLook.chunk.size, bankLook.chunk.every);
    for (const layer of bankLook.layers) {
      for (const [from, to] of small) {
        const wet = wetOf(from, to);
        band(from, to, layer.spread, layer.up, {
          color: pair(colours[layer.name], wet),
          alpha: layer.alpha + (layer.wetAlpha - layer.alpha) * wet,
        });
      }
    }
    for (const [from, to] of small) {
      const wet = wetOf(from, to);
      const weight = samples.slice(from, to).reduce((sum, s) => sum + s.weight, 0) / (to - from);
      for (let i = from; i < to; i++) {
        const [x, y] = side(i, 0, bankLook.lit.up);
        if (i === from) g.moveTo(x, y);
        else g.lineTo(x, y);
      }
      g.stroke({
        color: pair(colours.lit, wet),
        width: bankLook.lit.widthBase + bankLook.lit.widthWeight * weight,
        alpha: bankLook.lit.alpha,
        cap: 'round',
        join: 'round',
      });
      const u = 2 * clamp(bankLook.groove.below - weight);
      if (u > bankLook.groove.from) {
        for (let i = from; i < to; i++) {
          if (i === from) g.moveTo(samples[i].x, samples[i].y);
          else g.lineTo(samples[i].x, samples[i].y);
        }
        g.stroke({ color: pair(colours.groove, wet), width: bankLook.groove.width, alpha: bankLook.groove.alpha * u, cap: 'round' });
      }
    }
  }

  private drawBits(g: GraphicsContext, model: SoilModel, age: number): void {
    const b = bitLook;
    model.clods.forEach((clod, i) => {
      const grown = easedGrowth(age, clod.bornAt, b.clodTime);
      if (grown <= 0) return;
      const wet = this.wet.clods[i];
      const k = b.scaleBase + (1 - b.scaleBase) * grown;
      g.ellipse(clod.x + 0.1 * clod.rx, clod.y + 0.45 * clod.ry, 0.95 * clod.rx * k, 0.55 * clod.ry * k).fill({
        color: pair(colours.foot, wet),
        alpha: b.shadowAlpha * grown,
      });
      g.ellipse(clod.x, clod.y, clod.rx * k, clod.ry * k).fill({
        color: toned(pair(colours.clod, wet), clod.tone, Math.abs(clod.tone - 0.5) * b.toneShare),
        alpha: b.bodyAlpha * grown,
      });
      g.ellipse(clod.x - 0.22 * clod.rx, clod.y - 0.35 * clod.ry, 0.55 * clod.rx * k, 0.38 * clod.ry * k).fill({
        color: pair(colours.gloss, wet),
        alpha: (b.glossAlpha + b.glossWet * wet) * grown,
      });
    });
    model.crumbs.forEach((crumb, i) => {
      const grown = easedGrowth(age, crumb.bornAt, b.crumbTime);
      if (grown <= 0) return;
      g.circle(crumb.x, crumb.y, crumb.rx * (0.5 + 0.5 * grown)).fill({
        color: toned(pair(colours.clod, this.wet.crumbs[i]), crumb.tone, b.crumbShare),
        alpha: b.crumbAlpha * grown,
      });
    });
    model.tumblers.forEach((t, i) => {
      if (age < t.bornAt + t.fall) return;
      g.circle(t.x + t.dx, t.y + t.dy, t.radius).fill({
        color: toned(pair(colours.clod, this.wet.tumblers[i]), t.tone, b.crumbShare),
        alpha: b.crumbAlpha,
      });
    });
  }

  /**
   * Falling clods as they fall at this age; grit twinkling as pulses; threads as grown, waving
   * as pairs of waves a point; trickles, once the bank has settled, dripping as flows over their
   * share of each period.
   */
  private layLive(model: SoilModel, age: number): void {
    const l = liveLook;
    const mesh = this.live;
    const g = this.drawing.clear();
    model.tumblers.forEach((t, i) => {
      const q = clamp((age - t.bornAt) / t.fall);
      if (q <= 0 || q >= 1) return;
      const v = q * q * (1 - l.bounce * Math.sin(3 * Math.PI * q) * (1 - q));
      const x = t.x + t.dx * q;
      const y = t.y + t.dy * v;
      g.moveTo(t.x + t.dx * Math.max(0, q - l.trailLag), t.y + t.dy * Math.max(0, v - l.trailLag)).lineTo(x, y);
      const wet = this.wet.tumblers[i];
      g.stroke({ color: pair(colours.halo, wet), width: l.trailWidth * t.radius, alpha: l.trailAlpha * (1 - q), cap: 'round' });
      g.circle(x, y, t.radius).fill({ color: toned(pair(colours.clod, wet), t.tone, bitLook.crumbShare), alpha: bitLook.crumbAlpha });
    });
    layDrawing(mesh, g);
    const still = this.reducedMotion;
    model.grit.forEach((grit, i) => {
      const grown = clamp((age - grit.bornAt) / l.gritTime);
      if (grown > 0) mesh.addShaped(dot, grit.x, grit.y, pair(colours.grit, this.wet.grit[i]), grown, gritTwinkle(grit.phase), grit.radius);
    });
    model.threads.forEach((thread, i) => {
      const grown = clamp((age - thread.bornAt) / l.threadTime);
      if (grown <= 0) return;
      const axes: number[] = [];
      const wave = (k: number) => (still ? (l.threadWave * Math.sin(thread.phase + k) * k) / thread.turns.length : 0);
      const points = threadPoints(thread, grown, wave, still ? undefined : axes);
      const n = points.length / 2;
      const strip = new Float32Array(4 * n);
      lineVertices(strip, 0, points, 0, n, n, false, l.threadWidth / 2, l.threadWidth / 2);
      const colour = pair(colours.thread, this.wet.threads[i]);
      if (still) return mesh.addTriangles(strip, stripIndices(n), colour, l.threadAlpha, stillLook);
      const look: MotionLook = {
        motion: 'pair',
        rate: l.threadRate,
        phase: thread.phase,
        swing: [l.threadRate, thread.phase + Math.PI / 2, 0],
      };
      // Both vertices across a point move with it.
      const own = axes.flatMap((_, k) => (k % 4 === 0 ? [...axes.slice(k, k + 4), ...axes.slice(k, k + 4)] : []));
      mesh.addTriangles(strip, stripIndices(n), colour, l.threadAlpha, look, undefined, undefined, { axes: own });
    });
    if (still || age < model.settleAt) return;
    for (const trickle of model.trickles) {
      const look: MotionLook = {
        motion: 'flow',
        rate: turn / trickle.period,
        phase: (turn * trickle.phase) / trickle.period,
        power: trickle.period / l.trickleDrip,
        move: [0, l.trickleFall],
      };
      mesh.addShaped(dot, trickle.x, trickle.y, colours.clod[0], l.trickleAlpha, look, trickle.radius);
    }
  }
}
