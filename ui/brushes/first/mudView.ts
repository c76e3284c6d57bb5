import { Container, Graphics } from 'pixi.js';
import { clamp, resampleStroke, seededRandom, smoothstep, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { offsetPoints, traceOffsetLine } from '../kit/geometry';
import { ageClock, LivingView } from '../kit/livingView';
import { LineMesh } from '../kit/lineMesh';
import { RingMesh } from '../kit/ringMesh';
import { fillOutline } from '../kit/outlineFill';
import { PieceObjects } from '../kit/pieceObjects';
import { SettleGate, ValuesGate } from '../kit/redrawGates';
import { allDoneAt, cycle, easedGrowth, reachedCount, steppedTime } from '../kit/timing';

const spacingModel = { least: 5, perLength: 240 };
const wobbleModel = {
  keep: 0.85,
  push: 0.28,
  pull: 0.06,
  least: 0.6,
  most: 1.4,
};
const widthModel = { base: 5, slow: 11, pressure: 9 };
const lobeCount = 9;
const blobLobes = 0.5;
const puddleModel = {
  spacingLeast: 70,
  spacingShare: 8,
  slowShare: 0.6,
  widthFrom: 5,
  widthOver: 40,
  above: 0.6,
  chance: 0.8,
  sizeBase: 0.6,
  sizeRandom: 0.35,
  singleSize: 1.1,
  singlePlus: 4,
  place: 0.6,
  alongBase: 1.05,
  alongRandom: 0.3,
  acrossBase: 0.65,
  acrossRandom: 0.25,
  lobes: 0.3,
  singleLobes: 0.55,
  periodBase: 3600,
  periodRandom: 2200,
  delay: 220,
};
const dropModel = {
  singleBase: 5,
  singleRandom: 3,
  fastBase: 2,
  fastRandom: 2,
  fastFrom: 0.5,
  reachBase: 1.35,
  reachRandom: 0.9,
  squash: 0.8,
  radiusBase: 0.9,
  radiusRandom: 1.6,
  delayBase: 160,
  delayRandom: 140,
  flight: 320,
  arc: 6,
  colour: 0x9a7050,
  alpha: 0.9,
};
const bubbleModel = {
  chanceBase: 0.06,
  chanceSlow: 0.22,
  perCount: 150,
  most: 36,
  fewest: 4,
  across: 1.3,
  radiusBase: 1.4,
  radiusRandom: 1.8,
  radiusWidth: 0.08,
  periodBase: 3200,
  periodRandom: 3600,
  offset: 6000,
  delay: 500,
};
const wetModel = {
  every: 12,
  boost: 1.4,
  ease: 0.05,
  narrows: 0.2,
};
const gloss = {
  base: 0.45,
  span: 0.55,
  fadeOver: 15000,
  still: 0.7,
  wet: 0.8,
};
const bankLook = {
  lag: 40,
  growTime: 700,
  swellFrom: 700,
  swellTime: 2500,
  swell: 0.1,
  still: 1.1,
  capPoints: 5,
  wobbleShare: 0.08,
  wobbleMost: 3,
  leftRate: 0.08,
  leftDrift: 0.22,
  rightRate: 0.07,
  rightDrift: 0.19,
  /** Seconds the wobble is held between redraws of a grown bank: its edges move at most 0.17 px in that time. */
  wobbleHeld: 0.25,
  /** A grown bank is drawn for its wetness in steps of this much (its width changes by 0.1 % of a step). */
  wetStep: 0.005,
  /** Outlines: scale, colour, alpha, alpha lost when wet. */
  outlines: [
    { scale: 1.32, colour: 0xd3ac86, alpha: 0.22, wetLoss: 0 },
    { scale: 1, colour: 0xa47a55, alpha: 0.78, wetLoss: 0.14 },
    { scale: 0.58, colour: 0xc49c6e, alpha: 0.55, wetLoss: 0 },
  ],
  grooves: { at: [-0.5, 0.45], colour: 0x7d5a40, width: 0.9, alpha: 0.32 },
  leftEdge: { colour: 0xf3e3cb, width: 1.1, alpha: 0.3, wet: 0.2 },
  rightEdge: { colour: 0x6f4f38, width: 2, alpha: 0.22 },
};
const shineLook = {
  at: -0.32,
  rate: 0.045,
  drift: 0.9,
  leastWidth: 2,
  leastRun: 4,
  strokes: [
    { colour: 0xdcecf8, share: 0.75, least: 3, alpha: 0.2 },
    { colour: 0xe8f2fa, share: 0.36, least: 2, alpha: 0.32 },
    { colour: 0xffffff, share: 0, least: 1.2, alpha: 0.6 },
  ],
};
const blobLook = {
  points: 28,
  sizes: [1.32, 1, 0.58],
  colours: [0xd3ac86, 0x9a7050, 0xb98d62],
  highlight: 0xf3e3cb,
};
const puddleLook = {
  growTime: 600,
  deep: 0x7a5640,
  deepAlpha: 0.4,
  pool: 0xa8805c,
  poolAlpha: 0.5,
  poolScale: 0.8,
  rim: 0xf3e3cb,
  rimWidth: 1,
  rimAlpha: 0.5,
  shine: 0xe3eff8,
  shineAlpha: 0.5,
  rippleStill: 0.4,
  ripple: 0xf6efe2,
  rippleAlpha: 0.6,
  points: 28,
};
const bubbleLook = {
  swellUntil: 0.66,
  popUntil: 0.8,
  rise: 3,
  still: 0.45,
  fill: 0xe6c9a3,
  outline: 0xf8ecd9,
  rankBase: 0.5,
  rankWet: 0.5,
};

export interface MudSample {
  readonly x: number;
  readonly y: number;
  readonly nx: number;
  readonly ny: number;
  readonly width: number;
  readonly left: number;
  readonly right: number;
  readonly slow: number;
  readonly distance: number;
  readonly time: number;
}
export interface MudPuddle {
  readonly x: number;
  readonly y: number;
  readonly angle: number;
  readonly along: number;
  readonly across: number;
  readonly lobes: readonly number[];
  readonly phase: number;
  readonly period: number;
  readonly bornAt: number;
}
export interface MudDrop {
  readonly x: number;
  readonly y: number;
  readonly dx: number;
  readonly dy: number;
  readonly radius: number;
  readonly bornAt: number;
}
export interface MudBubble {
  readonly x: number;
  readonly y: number;
  readonly radius: number;
  readonly rank: number;
  readonly period: number;
  readonly offset: number;
  readonly bornAt: number;
}
export interface MudModel {
  readonly samples: readonly MudSample[];
  readonly phase: number;
  readonly lobes: readonly number[];
  readonly puddles: readonly MudPuddle[];
  readonly drops: readonly MudDrop[];
  readonly bubbles: readonly MudBubble[];
  readonly meanSlow: number;
}

/** The radius factor of a lobed outline at an angle, smoothstepped between its lobes. */
function lobedAt(lobes: readonly number[], angle: number): number {
  const u = cycle(angle / (2 * Math.PI), 1) * lobes.length;
  const k = Math.floor(u) % lobes.length;
  return lobes[k] + (lobes[(k + 1) % lobes.length] - lobes[k]) * smoothstep(u - Math.floor(u));
}

function lobedOutline(x: number, y: number, rx: number, ry: number, angle: number, lobes: readonly number[], count: number): number[] {
  const points: number[] = [];
  const cos = Math.cos(angle);
  const sin = Math.sin(angle);
  for (let k = 0; k < count; k++) {
    const a = (2 * Math.PI * k) / count;
    const f = lobedAt(lobes, a);
    const u = rx * f * Math.cos(a);
    const v = ry * f * Math.sin(a);
    points.push(x + u * cos - v * sin, y + u * sin + v * cos);
  }
  return points;
}

/** A mud bank: wobbling edges, puddles, bubbles and drops thrown off a fast end. */
export function mudModel(stroke: StrokeRecord): MudModel {
  const r = seededRandom(stroke.seed);
  const length = strokeLength(stroke);
  const resampled = resampleStroke(stroke, () => Math.max(spacingModel.least, length / spacingModel.perLength));
  const wobble = () => {
    let v = 1;
    let i = 0;
    return resampled.map(() => {
      i = wobbleModel.keep * i + wobbleModel.push * (r() - 0.5);
      v = clamp(v + i + wobbleModel.pull * (1 - v), wobbleModel.least, wobbleModel.most);
      return v;
    });
  };
  const left = wobble();
  const right = wobble();
  const samples: MudSample[] = resampled.map((s, k) => ({
    x: s.x,
    y: s.y,
    nx: -Math.sin(s.angle),
    ny: Math.cos(s.angle),
    width: widthModel.base + widthModel.slow * (1 - s.speed) + widthModel.pressure * s.pressure,
    left: left[k],
    right: right[k],
    slow: 1 - s.speed,
    distance: s.distance,
    time: s.time,
  }));
  const phase = 2 * Math.PI * r();
  const lobes = Array.from({ length: lobeCount }, () => 1 + blobLobes * (r() - 0.5));
  const single = samples.length === 1;
  const puddles: MudPuddle[] = [];
  const p = puddleModel;
  const spacing = Math.max(p.spacingLeast, length / p.spacingShare);
  let previous = -Infinity;
  for (const s of samples) {
    const eligible =
      single ||
      (s.slow * p.slowShare + (s.width - p.widthFrom) / p.widthOver > p.above &&
        s.distance > spacing / 2 &&
        s.distance - previous >= spacing);
    if (!eligible || (!single && r() >= p.chance)) continue;
    previous = s.distance;
    const n = single ? p.singleSize * s.width + p.singlePlus : s.width * (p.sizeBase + p.sizeRandom * r());
    const shift = (r() - 0.5) * p.place * s.width;
    const along = n * (p.alongBase + p.alongRandom * r());
    const across = n * (p.acrossBase + p.acrossRandom * r());
    const share = single ? p.singleLobes : p.lobes;
    const puddleLobes = Array.from({ length: lobeCount }, () => 1 + share * (r() - 0.5));
    puddles.push({
      x: s.x + s.nx * shift,
      y: s.y + s.ny * shift,
      angle: Math.atan2(-s.nx, s.ny),
      along,
      across,
      lobes: puddleLobes,
      phase: 2 * Math.PI * r(),
      period: p.periodBase + p.periodRandom * r(),
      bornAt: s.time + p.delay,
    });
  }
  const last = samples[samples.length - 1];
  const d = dropModel;
  const dropCount = single
    ? d.singleBase + Math.floor(d.singleRandom * r())
    : last.slow < 1 - d.fastFrom
      ? d.fastBase + Math.floor(d.fastRandom * r())
      : 0;
  const drops: MudDrop[] = Array.from({ length: dropCount }, () => {
    const angle = 2 * Math.PI * r();
    const reach = last.width * (d.reachBase + d.reachRandom * r());
    return {
      x: last.x,
      y: last.y,
      dx: Math.cos(angle) * reach,
      dy: Math.sin(angle) * reach * d.squash,
      radius: d.radiusBase + d.radiusRandom * r(),
      bornAt: last.time + d.delayBase + d.delayRandom * r(),
    };
  });
  const b = bubbleModel;
  const bubbles: MudBubble[] = [];
  const bubbleAt = (s: MudSample): MudBubble => {
    const across = (r() - 0.5) * b.across * s.width;
    return {
      x: s.x + s.nx * across,
      y: s.y + s.ny * across,
      radius: b.radiusBase + b.radiusRandom * r() + b.radiusWidth * s.width,
      rank: r(),
      period: b.periodBase + b.periodRandom * r(),
      offset: b.offset * r(),
      bornAt: s.time + b.delay,
    };
  };
  const thinning = Math.min(1, b.perCount / samples.length);
  for (const s of samples) {
    if (bubbles.length >= b.most) break;
    if (r() < (b.chanceBase + b.chanceSlow * s.slow) * thinning) bubbles.push(bubbleAt(s));
  }
  while (bubbles.length < b.fewest) bubbles.push(bubbleAt(samples[Math.min(samples.length - 1, Math.floor(r() * samples.length))]));
  const meanSlow = samples.reduce((sum, s) => sum + s.slow, 0) / samples.length;
  return { samples, phase, lobes, puddles, drops, bubbles, meanSlow };
}

/** Points round a ripple or a bubble's outline. */
const ringPoints = 32;

/**
 * A mud bubble: its disc and highlight drawn once at full size and scaled as it swells, and its
 * outline a ring of moving vertices, which also shows its pop.
 */
class BubblePiece extends Container {
  readonly disc = new Graphics();
  readonly ring = new RingMesh(1, ringPoints, 1, { width: 0.6, colour: bubbleLook.outline });
  readonly highlight = new Graphics();

  constructor(radius: number) {
    super();
    this.disc.circle(0, 0, Math.max(0.1, radius)).fill({ color: bubbleLook.fill });
    this.highlight.circle(0, 0, Math.max(0.1, 0.25 * radius)).fill({ color: 0xffffff, alpha: 0.8 });
    this.addChild(this.disc, this.ring, this.highlight);
  }
}

/** A glossy mud bank with puddles, bubbles and thrown drops. */
export class MudView extends LivingView {
  private readonly bank = new Graphics();
  private readonly puddleLayer = new Graphics();
  private readonly shine = new Graphics();
  /** Ripples, bubbles and drops, bottom first: pieces moved, scaled and faded, and rings of moving vertices. */
  private readonly bubbleLayer = new Container();
  private readonly ripples = new PieceObjects(
    this.bubbleLayer,
    () => new LineMesh(1, ringPoints, { width: 0.8, colour: puddleLook.ripple, ends: 'closed' }),
  );
  private readonly bubblePieces = new PieceObjects(this.bubbleLayer, (i) => new BubblePiece(this.model!.bubbles[i].radius));
  private readonly dropPieces = new PieceObjects(this.bubbleLayer, (i) =>
    new Graphics().circle(0, 0, this.model!.drops[i].radius).fill({ color: dropModel.colour, alpha: dropModel.alpha }),
  );
  /** The puddles' pools stand still once grown. */
  private readonly poolGate = new SettleGate();
  /** What the grown bank and its shine were last drawn for. */
  private readonly bankDrawn = new ValuesGate();
  private readonly shineDrawn = new ValuesGate();
  private readonly widths: number[] = [];
  private widthsWet = Number.NaN;
  private widthsReduced = false;
  private readonly lit: boolean[] = [];
  /** A redrawn bank's widths and edges across, per sample. */
  private bankWidths = new Float64Array(0);
  private edgeLefts = new Float64Array(0);
  private edgeRights = new Float64Array(0);
  private model: MudModel | null = null;
  private target = 0;
  /** The age by which every puddle's pool has grown. */
  private poolsGrownAt = -Infinity;
  private wet = 0;

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.bank, this.puddleLayer, this.shine, this.bubbleLayer);
    this.stillLayers.add(this.puddleLayer);
    this.stillLayers.addStepped(this.bank);
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
  }

  protected rebuild(): void {
    // A stroke without points draws nothing.
    this.model = this.stroke.points.length > 0 ? mudModel(this.stroke) : null;
    this.poolGate.unsettle();
    // Pieces are made anew for each model, in drawing order.
    this.dropPieces.reset();
    this.bubblePieces.reset();
    this.ripples.reset();
    if (!this.model) return;
    this.ripples.grow(this.model.puddles.length);
    this.bubblePieces.grow(this.model.bubbles.length);
    this.dropPieces.grow(this.model.drops.length);
    this.poolsGrownAt = allDoneAt(this.model.puddles, (puddle) => puddle.bornAt + puddleLook.growTime);
    this.measure();
  }

  /** The wetness the mud moves toward: read on a new model or a new environment. */
  private measure(): void {
    const { samples, puddles } = this.model!;
    const spots = [...samples.filter((_, i) => i % wetModel.every === 0), ...puddles];
    const mean = spots.reduce((sum, s) => sum + this.moistureAt(s.x, s.y), 0) / spots.length;
    this.target = clamp(mean * wetModel.boost);
  }

  protected draw(): void {
    if (!this.model) return;
    const model = this.model!;
    const lastTime = this.stroke.points[this.stroke.points.length - 1].time;
    // Under reduced motion everything stands once the last bubble may show.
    if (this.standsStill(lastTime + Math.max(bankLook.lag, bubbleModel.delay))) return;
    if (this.environmentChanged) this.measure();
    this.wet = this.reducedMotion ? this.target : this.wet + (this.target - this.wet) * wetModel.ease;
    const l = this.reducedMotion ? gloss.still : gloss.base + gloss.span * clamp(1 - (this.age - lastTime) / gloss.fadeOver);
    const count = this.age >= lastTime + bankLook.lag ? model.samples.length : reachedCount(model.samples, this.age, bankLook.lag);
    const reached = count === model.samples.length ? model.samples : model.samples.slice(0, count);
    // A grown bank changes only with its slow wobble and its wetness, both held in steps.
    const b = bankLook;
    const grown = count === model.samples.length && this.age >= lastTime + Math.max(b.lag + b.growTime, b.swellFrom + b.swellTime);
    const bankWet = grown ? Math.round(this.wet / b.wetStep) * b.wetStep : this.wet;
    const bankTime = grown ? steppedTime(this.ambient, b.wobbleHeld) : this.ambient;
    // A grown bank's shine follows the same steps of wetness.
    const f = (1 + gloss.wet * bankWet) * l;
    const redraw = grown ? this.bankDrawn.changed(this.reducedMotion, count, bankTime, bankWet) : this.bankDrawn.always();
    if (redraw) this.bank.clear();
    // A grown picture's shine changes only with the wetness step, the gloss and which samples are lit.
    const widths = grown ? this.grownWidths(reached, bankWet) : reached.map((sample) => this.shownWidth(sample, this.wet));
    const litChanged = this.litSamples(model, reached, widths);
    const shine = (grown ? this.shineDrawn.changed(this.reducedMotion, f, bankWet) : this.shineDrawn.always()) || litChanged;
    if (shine) this.shine.clear();
    if (reached.length === 1 && model.samples.length === 1) {
      if (redraw) this.drawBlob(model, reached[0], bankWet);
    } else if (reached.length >= 2) {
      if (redraw) this.drawBank(model, reached, bankTime, bankWet);
      if (shine) this.drawShine(reached, widths, f);
    }
    this.drawPuddles(model, f, l, shine);
    this.drawBubbles(model);
    this.drawDrops(model);
  }

  /** The shown widths of a grown bank, which change only with the wetness. */
  private grownWidths(reached: readonly MudSample[], wet: number): readonly number[] {
    if (this.widthsWet !== wet || this.widths.length !== reached.length || this.widthsReduced !== this.reducedMotion) {
      this.widths.length = reached.length;
      for (let i = 0; i < reached.length; i++) this.widths[i] = this.shownWidth(reached[i], wet);
      this.widthsWet = wet;
      this.widthsReduced = this.reducedMotion;
    }
    return this.widths;
  }

  /** Marks the samples where the travelling wave is up and the bank is wide enough; true when that changed. */
  private litSamples(model: MudModel, reached: readonly MudSample[], widths: readonly number[]): boolean {
    const l = shineLook;
    let changed = this.lit.length !== reached.length;
    this.lit.length = reached.length;
    for (let i = 0; i < reached.length; i++) {
      const up =
        0.5 + 0.5 * Math.sin(l.rate * reached[i].distance - l.drift * this.ambient + model.phase) > 0.5 && widths[i] > l.leastWidth;
      if (this.lit[i] !== up) changed = true;
      this.lit[i] = up;
    }
    return changed;
  }

  private shownWidth(s: MudSample, wet: number): number {
    const factor = 1 - wetModel.narrows * wet;
    if (this.reducedMotion) return bankLook.still * s.width * factor;
    const grown = easedGrowth(this.age, s.time, bankLook.growTime, bankLook.lag);
    const swell = 1 + bankLook.swell * easedGrowth(this.age, s.time, bankLook.swellTime, bankLook.swellFrom);
    return s.width * factor * grown * swell;
  }

  private drawBank(model: MudModel, reached: readonly MudSample[], s: number, wet: number): void {
    const g = this.bank;
    const b = bankLook;
    const n = reached.length;
    if (this.edgeLefts.length < n) {
      this.edgeLefts = new Float64Array(n);
      this.edgeRights = new Float64Array(n);
      this.bankWidths = new Float64Array(n);
    }
    const widths = this.bankWidths;
    const lefts = this.edgeLefts;
    const rights = this.edgeRights;
    for (let i = 0; i < n; i++) {
      const sample = reached[i];
      const w = this.shownWidth(sample, wet);
      const wave = Math.min(b.wobbleShare * w, b.wobbleMost);
      widths[i] = w;
      lefts[i] = w * sample.left + wave * Math.sin(b.leftRate * sample.distance + model.phase + b.leftDrift * s);
      rights[i] = w * sample.right + wave * Math.sin(b.rightRate * sample.distance + 2 * model.phase + b.rightDrift * s);
    }
    const outline = (scale: number) => {
      const points: number[] = [];
      const last = n - 1;
      for (let i = 0; i <= last; i++) {
        const across = -lefts[i] * scale;
        points.push(reached[i].x + reached[i].nx * across, reached[i].y + reached[i].ny * across);
      }
      const cap = (i: number, from: number, to: number, direction: number) => {
        const sample = reached[i];
        const radius = ((lefts[i] + rights[i]) / 2) * scale;
        const centre = ((rights[i] - lefts[i]) * scale) / 2;
        for (let k = 1; k <= b.capPoints; k++) {
          const a = from + ((to - from) * k) / (b.capPoints + 1);
          const along = Math.sin(a) * radius * direction;
          const across = centre - Math.cos(a) * radius;
          points.push(sample.x + sample.ny * along + sample.nx * across, sample.y - sample.nx * along + sample.ny * across);
        }
      };
      cap(last, 0, Math.PI, 1);
      for (let i = last; i >= 0; i--) {
        const across = rights[i] * scale;
        points.push(reached[i].x + reached[i].nx * across, reached[i].y + reached[i].ny * across);
      }
      cap(0, Math.PI, 0, -1);
      return points;
    };
    for (const o of b.outlines) fillOutline(g, outline(o.scale), { color: o.colour, alpha: o.alpha - o.wetLoss * wet });
    const line = (across: (i: number) => number) => traceOffsetLine(g, offsetPoints(reached, across));
    for (const k of b.grooves.at) {
      line((i) => k * widths[i]);
      g.stroke({ color: b.grooves.colour, width: b.grooves.width, alpha: b.grooves.alpha * (1 - model.meanSlow), cap: 'round' });
    }
    line((i) => -lefts[i]);
    g.stroke({
      color: b.leftEdge.colour,
      width: b.leftEdge.width,
      alpha: clamp(b.leftEdge.alpha + b.leftEdge.wet * wet),
      cap: 'round',
    });
    line((i) => rights[i]);
    g.stroke({ color: b.rightEdge.colour, width: b.rightEdge.width, alpha: b.rightEdge.alpha, cap: 'round' });
  }

  /** Shine streaks along the lit samples, in runs of four or more. */
  private drawShine(reached: readonly MudSample[], widths: readonly number[], f: number): void {
    const l = shineLook;
    let start = 0;
    for (let i = 0; i <= reached.length; i++) {
      if (i < reached.length && this.lit[i]) continue;
      if (i - start >= l.leastRun) {
        const run = reached.slice(start, i);
        const runWidth = widths.slice(start, i).reduce((a, b) => a + b, 0) / run.length;
        for (const look of l.strokes) {
          traceOffsetLine(
            this.shine,
            offsetPoints(run, (k) => l.at * widths[start + k]),
          );
          this.shine.stroke({
            color: look.colour,
            width: Math.max(look.least, look.share * runWidth),
            alpha: look.alpha * f,
            cap: 'round',
            join: 'round',
          });
        }
      }
      start = i + 1;
    }
  }

  private drawBlob(model: MudModel, s: MudSample, wet: number): void {
    const w = this.shownWidth(s, wet);
    blobLook.sizes.forEach((size, k) => {
      this.bank
        .poly(lobedOutline(s.x, s.y, w * size, w * size, model.phase, model.lobes, blobLook.points))
        .fill({ color: blobLook.colours[k] });
    });
    this.bank.ellipse(s.x - 0.3 * w, s.y - 0.3 * w, 0.25 * w, 0.15 * w).fill({ color: blobLook.highlight, alpha: 0.6 });
  }

  /** Pools and their shine when those are drawn anew; ripples, which spread every frame, under the bubbles. */
  private drawPuddles(model: MudModel, f: number, l: number, shine: boolean): void {
    const p = puddleLook;
    if (this.motionChanged) this.poolGate.unsettle();
    const pools = this.poolGate.open ? this.puddleLayer.clear() : null;
    for (let i = 0; i < model.puddles.length; i++) {
      const puddle = model.puddles[i];
      const ripple = this.ripples.all[i];
      const grown = easedGrowth(this.age, puddle.bornAt, p.growTime);
      ripple.visible = this.reducedMotion || grown > 0;
      if (!ripple.visible) continue;
      const g = this.reducedMotion ? 1 : grown;
      const rx = puddle.along * g;
      const ry = puddle.across * g;
      if (pools) {
        pools
          .poly(lobedOutline(puddle.x, puddle.y, rx, ry, puddle.angle, puddle.lobes, p.points))
          .fill({ color: p.deep, alpha: p.deepAlpha });
        pools
          .poly(lobedOutline(puddle.x, puddle.y, rx * p.poolScale, ry * p.poolScale, puddle.angle, puddle.lobes, p.points))
          .fill({ color: p.pool, alpha: p.poolAlpha });
        pools
          .poly(lobedOutline(puddle.x, puddle.y, rx, ry, puddle.angle, puddle.lobes, p.points))
          .stroke({ color: p.rim, width: p.rimWidth, alpha: p.rimAlpha });
      }
      if (shine) {
        this.shine
          .ellipse(puddle.x - 0.25 * rx, puddle.y - 0.3 * ry, 0.35 * rx, 0.18 * ry)
          .fill({ color: p.shine, alpha: p.shineAlpha * f });
        this.shine
          .circle(puddle.x - 0.35 * rx, puddle.y - 0.35 * ry, Math.max(0.5, 0.06 * rx))
          .fill({ color: 0xffffff, alpha: Math.min(1, f) });
      }
      const q = this.reducedMotion
        ? p.rippleStill
        : cycle(this.age - puddle.bornAt + (puddle.phase / (2 * Math.PI)) * puddle.period, puddle.period) / puddle.period;
      ripple.layEllipse(0, puddle.x, puddle.y, Math.max(0.1, rx * q * p.poolScale), Math.max(0.1, ry * q * p.poolScale));
      ripple.alpha = p.rippleAlpha * (1 - q) * l;
    }
    if (this.reducedMotion || this.age >= this.poolsGrownAt) this.poolGate.settle();
  }

  private drawBubbles(model: MudModel): void {
    const b = bubbleLook;
    for (let i = 0; i < model.bubbles.length; i++) {
      const bubble = model.bubbles[i];
      const piece = this.bubblePieces.all[i];
      const q =
        bubble.rank > b.rankBase + b.rankWet * this.wet || this.age < bubble.bornAt
          ? 1
          : this.reducedMotion
            ? b.still
            : cycle(this.age - bubble.bornAt + bubble.offset, bubble.period) / bubble.period;
      piece.visible = q < b.popUntil;
      if (!piece.visible) continue;
      const swelling = q < b.swellUntil;
      piece.disc.visible = swelling;
      piece.highlight.visible = swelling;
      if (swelling) {
        const radius = bubble.radius * (q / b.swellUntil);
        const y = bubble.y - b.rise * q;
        const shown = Math.max(0.1, radius);
        piece.disc.position.set(bubble.x, y);
        piece.disc.scale.set(shown / Math.max(0.1, bubble.radius));
        piece.ring.layRing(0, bubble.x, y, shown);
        piece.ring.alpha = 1;
        piece.highlight.position.set(bubble.x - 0.35 * radius, y - 0.35 * radius);
        piece.highlight.scale.set(Math.max(0.1, 0.25 * radius) / Math.max(0.1, 0.25 * bubble.radius));
      } else {
        const pop = (q - b.swellUntil) / (b.popUntil - b.swellUntil);
        const radius = bubble.radius * (1 + pop);
        piece.ring.layRing(0, bubble.x, bubble.y - b.rise * b.swellUntil, radius);
        piece.ring.alpha = 1 - pop;
      }
    }
  }

  private drawDrops(model: MudModel): void {
    const d = dropModel;
    for (let i = 0; i < model.drops.length; i++) {
      const drop = model.drops[i];
      const piece = this.dropPieces.all[i];
      const q = this.reducedMotion ? 1 : clamp((this.age - drop.bornAt) / d.flight);
      piece.visible = q > 0;
      if (q > 0) piece.position.set(drop.x + drop.dx * q, drop.y + drop.dy * q - d.arc * Math.sin(Math.PI * q));
    }
  }
}
