import { GraphicsContext } from 'pixi.js';
import { clamp, resampleStroke, seededRandom, smoothstep, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { layAnchored, type Anchors } from '../kit/anchoredShapes';
import { builtShapes, layDrawing, stillLook } from '../kit/drawnPieces';
import { offsetPoints, traceOffsetLine } from '../kit/geometry';
import { ageClock, LivingView } from '../kit/livingView';
import { discShape, ringShape, type MotionShape } from '../kit/motionMesh';
import type { MotionLook } from '../kit/motionProgram';
import { fillOutline } from '../kit/outlineFill';
import { ValuesGate } from '../kit/redrawGates';
import { cycle, easedGrowth, reachedCount } from '../kit/timing';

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
  /** A grown bank is laid for its wetness in steps of this much (its width changes by 0.1 % of a step). */
  wetStep: 0.005,
  /** A grown bank is laid for its fading gloss in steps of this much. */
  glossStep: 0.005,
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
const turn = 2 * Math.PI;
/** Strengths a motion's gain turns into full alpha wherever it is above nothing. */
const sharp = 50;
/** A drop, a bubble's disc: a unit disc its placement scales, or one its motion's size gives the radius of. */
const disc = discShape(24);
const sizedDisc = discShape(24, true);
/** A bubble's highlight: a quarter of its radius, a third of it up and to the left, scaled by the motion's size. */
const highlightShape: MotionShape = (() => {
  const { scaled, indices } = sizedDisc;
  return { fixed: scaled.map(() => 0), scaled: scaled.map((u) => -0.35 + 0.25 * u), indices };
})();
const bubbleRing = ringShape(ringPoints, 1);
/** Its two edges drift along their normals, each point on its own phase: the left at one rate, the right at another. */
const bankWobble: MotionLook = { motion: 'pair', rate: bankLook.leftDrift, swing: [bankLook.rightDrift, 0, 0] };
/** The shine shows wherever the travelling wave is up. */
const shineWave: MotionLook = { motion: 'twinkle', rate: -shineLook.drift, from: 0, gain: sharp };

/** A mud bank's edges as laid: across per sample, static and wobbling, and the phases of the wobble. */
interface BankEdges {
  readonly reached: readonly MudSample[];
  readonly widths: Float64Array;
  /** The left edge's distance across (outward), and the right's. */
  readonly lefts: Float64Array;
  readonly rights: Float64Array;
  /** How far each edge wobbles. */
  readonly waves: Float64Array;
  readonly leftPhases: Float64Array;
  readonly rightPhases: Float64Array;
}

/** The anchors of an outline or line: points, their phases (left, right) and their axes (left wobble, right wobble). */
class AnchorList implements Anchors {
  readonly points: number[] = [];
  readonly phases: number[] = [];
  readonly axes: number[] = [];

  push(x: number, y: number, left: number, right: number, lx: number, ly: number, rx: number, ry: number): void {
    this.points.push(x, y);
    this.phases.push(left, right);
    this.axes.push(lx, ly, rx, ry);
  }
}

/**
 * A bank outline at `scale`, closed round both ends with points on a half circle; with `wobble`
 * each point is moved by its edges' wobble (a still picture), else it stands unwobbled and its
 * anchor carries the wobble.
 */
function bankOutline(edges: BankEdges, scale: number, wobble: boolean): AnchorList {
  const { reached, lefts, rights, waves, leftPhases, rightPhases } = edges;
  const b = bankLook;
  const out = new AnchorList();
  const last = reached.length - 1;
  const left = (i: number) => lefts[i] + (wobble ? waves[i] * Math.sin(leftPhases[i]) : 0);
  const right = (i: number) => rights[i] + (wobble ? waves[i] * Math.sin(rightPhases[i]) : 0);
  const edge = (i: number, side: -1 | 1) => {
    const s = reached[i];
    const across = side * (side < 0 ? left(i) : right(i)) * scale;
    const w = waves[i] * scale * side;
    if (side < 0) out.push(s.x + s.nx * across, s.y + s.ny * across, leftPhases[i], 0, s.nx * w, s.ny * w, 0, 0);
    else out.push(s.x + s.nx * across, s.y + s.ny * across, 0, rightPhases[i], 0, 0, s.nx * w, s.ny * w);
  };
  const cap = (i: number, from: number, to: number, direction: number) => {
    const s = reached[i];
    const radius = ((left(i) + right(i)) / 2) * scale;
    const centre = ((right(i) - left(i)) * scale) / 2;
    const w = waves[i] * scale;
    for (let k = 1; k <= b.capPoints; k++) {
      const a = from + ((to - from) * k) / (b.capPoints + 1);
      const along = Math.sin(a) * radius * direction;
      const across = centre - Math.cos(a) * radius;
      // How the point moves with each edge's wobble: along by half of it, across by its share.
      const t = (Math.sin(a) * direction) / 2;
      const l = -(1 + Math.cos(a)) / 2;
      const r = (1 - Math.cos(a)) / 2;
      out.push(
        s.x + s.ny * along + s.nx * across,
        s.y - s.nx * along + s.ny * across,
        leftPhases[i],
        rightPhases[i],
        w * (s.ny * t + s.nx * l),
        w * (-s.nx * t + s.ny * l),
        w * (s.ny * t + s.nx * r),
        w * (-s.nx * t + s.ny * r),
      );
    }
  };
  for (let i = 0; i <= last; i++) edge(i, -1);
  cap(last, 0, Math.PI, 1);
  for (let i = last; i >= 0; i--) edge(i, 1);
  cap(0, Math.PI, 0, -1);
  return out;
}

/**
 * A glossy mud bank with puddles, bubbles and thrown drops, laid into one mesh while it grows,
 * glosses and takes its wetness, then once: its edges wobble, its shine travels, its puddles
 * ripple and its bubbles swell and pop in the kit's program.
 */
export class MudView extends LivingView {
  private readonly mesh = this.motionMesh();
  /** Shapes drawn to be laid into the mesh, never rendered. */
  private readonly drawing = new GraphicsContext();
  /** What a grown mud was last laid for: the motion setting, its wetness and gloss in steps. */
  private readonly laid = new ValuesGate();
  private model: MudModel | null = null;
  /** A ripple's line per puddle: its radius the motion's size, squashed as the puddle. */
  private rippleShapes: MotionShape[] = [];
  private target = 0;
  /** The age by which the bank has swollen, every puddle grown and every drop landed. */
  private grownAt = 0;
  private wet = 0;

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.mesh);
    // Zoomed in past what its curves were built for, the mud is laid again.
    this.mesh.relay = () => this.lay();
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
  }

  protected rebuild(): void {
    // A stroke without points draws nothing.
    const model = (this.model = this.stroke.points.length > 0 ? mudModel(this.stroke) : null);
    this.laid.always();
    if (!model) return;
    this.rippleShapes = model.puddles.map((puddle) => ringShape(ringPoints, puddle.across / Math.max(1e-6, puddle.along)));
    const b = bankLook;
    this.grownAt = Math.max(
      this.lastPointTime + Math.max(b.lag + b.growTime, b.swellFrom + b.swellTime),
      ...model.puddles.map((puddle) => puddle.bornAt + puddleLook.growTime),
      ...model.drops.map((drop) => drop.bornAt + dropModel.flight),
      ...model.bubbles.map((bubble) => bubble.bornAt),
    );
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
    const lastTime = this.lastPointTime;
    // Under reduced motion everything stands once the last bubble may show.
    if (this.standsStill(lastTime + Math.max(bankLook.lag, bubbleModel.delay))) return;
    if (this.environmentChanged) this.measure();
    const b = bankLook;
    const eased = this.wet + (this.target - this.wet) * wetModel.ease;
    // Within half a step of its target the shown wetness has arrived.
    this.wet = this.reducedMotion || Math.abs(this.target - eased) < b.wetStep / 2 ? this.target : eased;
    const l = this.gloss();
    const growing = this.age < this.grownAt;
    if (growing) this.laid.always();
    if (
      growing ||
      this.laid.changed(this.reducedMotion, Math.round(this.wet / b.wetStep), Math.round(l / b.glossStep), this.wet === this.target)
    )
      this.lay();
  }

  /** The gloss, fading over 15 s after the last point. */
  private gloss(): number {
    return this.reducedMotion ? gloss.still : gloss.base + gloss.span * clamp(1 - (this.age - this.lastPointTime) / gloss.fadeOver);
  }

  /** Lays everything as it stands at this age; the motion runs after on the view's clock. */
  private lay(): void {
    const model = this.model;
    const mesh = this.mesh;
    mesh.begin();
    if (model) {
      const wet = this.wet;
      const l = this.gloss();
      const f = (1 + gloss.wet * wet) * l;
      const count =
        this.age >= this.lastPointTime + bankLook.lag ? model.samples.length : reachedCount(model.samples, this.age, bankLook.lag);
      const reached = model.samples.slice(0, count);
      const single = model.samples.length === 1;
      const edges = !single && reached.length >= 2 ? this.edgesOf(model, reached, wet) : null;
      if (single && reached.length === 1) this.layBlob(model, reached[0], wet);
      if (edges) this.layBank(model, edges, wet);
      this.layPools(model);
      if (edges) this.layShine(model, edges, f);
      this.layPuddleShine(model, f);
      this.layRipples(model, l);
      this.layBubbles(model);
      this.layDrops(model);
    }
    mesh.end();
  }

  private shownWidth(s: MudSample, wet: number): number {
    const factor = 1 - wetModel.narrows * wet;
    if (this.reducedMotion) return bankLook.still * s.width * factor;
    const grown = easedGrowth(this.age, s.time, bankLook.growTime, bankLook.lag);
    const swell = 1 + bankLook.swell * easedGrowth(this.age, s.time, bankLook.swellTime, bankLook.swellFrom);
    return s.width * factor * grown * swell;
  }

  private edgesOf(model: MudModel, reached: readonly MudSample[], wet: number): BankEdges {
    const b = bankLook;
    const n = reached.length;
    const edges = {
      reached,
      widths: new Float64Array(n),
      lefts: new Float64Array(n),
      rights: new Float64Array(n),
      waves: new Float64Array(n),
      leftPhases: new Float64Array(n),
      rightPhases: new Float64Array(n),
    };
    for (let i = 0; i < n; i++) {
      const sample = reached[i];
      const w = this.shownWidth(sample, wet);
      edges.widths[i] = w;
      edges.lefts[i] = w * sample.left;
      edges.rights[i] = w * sample.right;
      edges.waves[i] = Math.min(b.wobbleShare * w, b.wobbleMost);
      edges.leftPhases[i] = b.leftRate * sample.distance + model.phase;
      edges.rightPhases[i] = b.rightRate * sample.distance + 2 * model.phase;
    }
    return edges;
  }

  /** Lays what `draw` draws: wobbling with `anchors`, or standing still under reduced motion. */
  private layWobbling(draw: (g: GraphicsContext) => void, anchors: Anchors): void {
    const g = this.drawing.clear();
    draw(g);
    if (this.reducedMotion) layDrawing(this.mesh, g);
    else layAnchored(this.mesh, builtShapes(g), bankWobble, anchors);
  }

  private layBank(model: MudModel, edges: BankEdges, wet: number): void {
    const b = bankLook;
    const still = this.reducedMotion;
    const { reached, widths, lefts, rights, waves } = edges;
    for (const o of b.outlines) {
      const outline = bankOutline(edges, o.scale, still);
      this.layWobbling((g) => fillOutline(g, outline.points, { color: o.colour, alpha: o.alpha - o.wetLoss * wet }), outline);
    }
    const g = this.drawing.clear();
    for (const k of b.grooves.at) {
      traceOffsetLine(
        g,
        offsetPoints(reached, (i) => k * widths[i]),
      );
      g.stroke({ color: b.grooves.colour, width: b.grooves.width, alpha: b.grooves.alpha * (1 - model.meanSlow), cap: 'round' });
    }
    layDrawing(this.mesh, g);
    // Each edge line wobbles with its edge.
    for (const side of [-1, 1] as const) {
      const line = new AnchorList();
      reached.forEach((s, i) => {
        const phase = side < 0 ? edges.leftPhases[i] : edges.rightPhases[i];
        const across = side * ((side < 0 ? lefts[i] : rights[i]) + (still ? waves[i] * Math.sin(phase) : 0));
        const w = side * waves[i];
        if (side < 0) line.push(s.x + s.nx * across, s.y + s.ny * across, phase, 0, s.nx * w, s.ny * w, 0, 0);
        else line.push(s.x + s.nx * across, s.y + s.ny * across, 0, phase, 0, 0, s.nx * w, s.ny * w);
      });
      const look =
        side < 0
          ? { color: b.leftEdge.colour, width: b.leftEdge.width, alpha: clamp(b.leftEdge.alpha + b.leftEdge.wet * wet) }
          : { color: b.rightEdge.colour, width: b.rightEdge.width, alpha: b.rightEdge.alpha };
      this.layWobbling((g) => {
        if (traceOffsetLine(g, line.points)) g.stroke({ ...look, cap: 'round' });
      }, line);
    }
  }

  /**
   * Shine streaks along the -0.32 line, in runs of four or more samples: under reduced motion
   * where the travelling wave stands up, else along every wide run, each point shown by the
   * wave running over it.
   */
  private layShine(model: MudModel, edges: BankEdges, f: number): void {
    const l = shineLook;
    const { reached, widths } = edges;
    const waveAt = (i: number) => l.rate * reached[i].distance + model.phase;
    const still = this.reducedMotion;
    let start = 0;
    for (let i = 0; i <= reached.length; i++) {
      if (i < reached.length && widths[i] > l.leastWidth && (!still || Math.sin(waveAt(i)) > 0)) continue;
      if (i - start >= l.leastRun) {
        const run = reached.slice(start, i);
        const runWidth = widths.slice(start, i).reduce((a, b) => a + b, 0) / run.length;
        const points = offsetPoints(run, (k) => l.at * widths[start + k]);
        const anchors = { points, phases: run.flatMap((_, k) => [waveAt(start + k), 0]), axes: run.flatMap(() => [0, 0, 0, 0]) };
        const g = this.drawing.clear();
        for (const look of l.strokes) {
          if (!traceOffsetLine(g, points)) continue;
          g.stroke({
            color: look.colour,
            width: Math.max(look.least, look.share * runWidth),
            alpha: look.alpha * f,
            cap: 'round',
            join: 'round',
          });
        }
        if (still) layDrawing(this.mesh, g);
        else layAnchored(this.mesh, builtShapes(g), shineWave, anchors);
      }
      start = i + 1;
    }
  }

  private layBlob(model: MudModel, s: MudSample, wet: number): void {
    const w = this.shownWidth(s, wet);
    const g = this.drawing.clear();
    blobLook.sizes.forEach((size, k) => {
      g.poly(lobedOutline(s.x, s.y, w * size, w * size, model.phase, model.lobes, blobLook.points)).fill({ color: blobLook.colours[k] });
    });
    g.ellipse(s.x - 0.3 * w, s.y - 0.3 * w, 0.25 * w, 0.15 * w).fill({ color: blobLook.highlight, alpha: 0.6 });
    layDrawing(this.mesh, g);
  }

  /** A puddle's radii as grown at this age; null before it shows. */
  private puddleRadii(puddle: MudPuddle): readonly [number, number] | null {
    const grown = easedGrowth(this.age, puddle.bornAt, puddleLook.growTime);
    if (!this.reducedMotion && grown <= 0) return null;
    const g = this.reducedMotion ? 1 : grown;
    return [puddle.along * g, puddle.across * g];
  }

  /** Lays what `draw` draws about each puddle shown, at its grown radii. */
  private layAboutPuddles(model: MudModel, draw: (g: GraphicsContext, puddle: MudPuddle, rx: number, ry: number) => void): void {
    const g = this.drawing.clear();
    for (const puddle of model.puddles) {
      const radii = this.puddleRadii(puddle);
      if (radii) draw(g, puddle, radii[0], radii[1]);
    }
    layDrawing(this.mesh, g);
  }

  private layPools(model: MudModel): void {
    const p = puddleLook;
    this.layAboutPuddles(model, (g, puddle, rx, ry) => {
      g.poly(lobedOutline(puddle.x, puddle.y, rx, ry, puddle.angle, puddle.lobes, p.points)).fill({ color: p.deep, alpha: p.deepAlpha });
      g.poly(lobedOutline(puddle.x, puddle.y, rx * p.poolScale, ry * p.poolScale, puddle.angle, puddle.lobes, p.points)).fill({
        color: p.pool,
        alpha: p.poolAlpha,
      });
      g.poly(lobedOutline(puddle.x, puddle.y, rx, ry, puddle.angle, puddle.lobes, p.points)).stroke({
        color: p.rim,
        width: p.rimWidth,
        alpha: p.rimAlpha,
      });
    });
  }

  private layPuddleShine(model: MudModel, f: number): void {
    const p = puddleLook;
    this.layAboutPuddles(model, (g, puddle, rx, ry) => {
      g.ellipse(puddle.x - 0.25 * rx, puddle.y - 0.3 * ry, 0.35 * rx, 0.18 * ry).fill({ color: p.shine, alpha: p.shineAlpha * f });
      g.circle(puddle.x - 0.35 * rx, puddle.y - 0.35 * ry, Math.max(0.5, 0.06 * rx)).fill({ color: 0xffffff, alpha: Math.min(1, f) });
    });
  }

  /** A ripple spreading over each puddle once its period and fading as it goes. */
  private layRipples(model: MudModel, l: number): void {
    const p = puddleLook;
    model.puddles.forEach((puddle, i) => {
      const radii = this.puddleRadii(puddle);
      if (!radii) return;
      const reach = radii[0] * p.poolScale;
      const look: MotionLook = this.reducedMotion
        ? { motion: 'still', sizeBase: Math.max(0.1, reach * p.rippleStill) }
        : {
            motion: 'wake',
            rate: (turn * 1000) / puddle.period,
            phase: puddle.phase,
            bornAt: puddle.bornAt / 1000,
            sizeBase: 0,
            sizeGrowth: reach,
          };
      const alpha = p.rippleAlpha * l * (this.reducedMotion ? 1 - p.rippleStill : 1);
      this.mesh.addShaped(this.rippleShapes[i], puddle.x, puddle.y, p.ripple, alpha, look, 0.4);
    });
  }

  /**
   * Bubbles swelling and rising over the first two thirds of their period (a flow over that
   * share of its turn), then popping as a widening, fading ring (a ramp faded over its share),
   * then resting; under reduced motion standing as they do partway through their swell.
   */
  private layBubbles(model: MudModel): void {
    const b = bubbleLook;
    const mesh = this.mesh;
    for (const bubble of model.bubbles) {
      if (bubble.rank > b.rankBase + b.rankWet * this.wet || this.age < bubble.bornAt) continue;
      const R = bubble.radius;
      if (this.reducedMotion) {
        const radius = Math.max(0.1, (R * b.still) / b.swellUntil);
        const y = bubble.y - b.rise * b.still;
        mesh.addShaped(sizedDisc, bubble.x, y, b.fill, 1, { motion: 'still', sizeBase: radius });
        mesh.addShaped(bubbleRing, bubble.x, y, b.outline, 1, { motion: 'still', sizeBase: radius }, 0.3);
        mesh.addShaped(highlightShape, bubble.x, y, 0xffffff, 0.8, { motion: 'still', sizeBase: radius });
        continue;
      }
      const rate = (turn * 1000) / bubble.period;
      const phase = (turn * bubble.offset) / bubble.period;
      const bornAt = bubble.bornAt / 1000;
      const swell: MotionLook = {
        motion: 'flow',
        rate,
        phase,
        bornAt,
        power: 1 / b.swellUntil,
        gain: sharp,
        move: [0, -b.rise * b.swellUntil],
        sizeBase: 0,
        sizeGrowth: R / b.swellUntil,
      };
      const pop = b.popUntil - b.swellUntil;
      const popping: MotionLook = {
        motion: 'ramp',
        rate,
        phase: phase - turn * b.swellUntil,
        bornAt,
        gain: -1 / pop,
        bias: pop,
        sizeBase: R,
        sizeGrowth: R / pop,
      };
      mesh.addShaped(sizedDisc, bubble.x, bubble.y, b.fill, 1, swell);
      mesh.addShaped(bubbleRing, bubble.x, bubble.y, b.outline, 1, swell, 0.3);
      mesh.addShaped(bubbleRing, bubble.x, bubble.y - b.rise * b.swellUntil, b.outline, 1, popping, 0.3);
      mesh.addShaped(highlightShape, bubble.x, bubble.y, 0xffffff, 0.8, swell);
    }
  }

  private layDrops(model: MudModel): void {
    const d = dropModel;
    for (const drop of model.drops) {
      const q = this.reducedMotion ? 1 : clamp((this.age - drop.bornAt) / d.flight);
      if (q <= 0) continue;
      const x = drop.x + drop.dx * q;
      const y = drop.y + drop.dy * q - d.arc * Math.sin(Math.PI * q);
      this.mesh.addShaped(disc, x, y, d.colour, d.alpha, stillLook, drop.radius);
    }
  }

  protected override release(): void {
    this.drawing.destroy();
  }
}
