import { GraphicsContext, Matrix } from 'pixi.js';
import { clamp, easeOutBack, mixColour, resampleStroke, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { BandPoints } from '../kit/bandPoints';
import { bandSampleAt, bandSampleInto, scratchBandSample, type BandSample } from '../kit/bandSamples';
import { ovalPoints } from '../kit/drawing';
import { builtShapes, layDrawing, layShapes, shapesDrawnBy, stillLook, type BuiltShape, type Drawing } from '../kit/drawnPieces';
import { offsetPoints, traceOffsetLine, unitNormal } from '../kit/geometry';
import { ageClock, LivingView } from '../kit/livingView';
import { crossShape, discShape, ringShape } from '../kit/motionMesh';
import type { MotionLook } from '../kit/motionProgram';
import { fillBand } from '../kit/outlineFill';
import { SettleGate } from '../kit/redrawGates';
import { cycle, easedGrowth, meanOf, reachedCount } from '../kit/timing';

const tapModel = {
  below: 12,
  poolBase: 8,
  poolPressure: 5,
  halfBase: 2.4,
  halfPressure: 1.6,
  lengthBase: 44,
  lengthRandom: 22,
  turnFrom: 0.4,
  turnSpan: Math.PI - 0.8,
  bend: 0.014,
  step: 4,
  widenOver: 20,
  msPerPx: 5.5,
};
const lineModel = {
  leastSpacing: 5,
  perLength: 320,
  lastBeyond: 1.5,
  normalReach: 2,
  halfBase: 1.8,
  halfSlow: 6,
  halfPressure: 2.6,
  waveA: 0.09,
  waveARate: 29,
  waveB: 0.05,
  waveBRate: 11,
  keep: 0.8,
};
const fullnessModel = { from: 2.5, over: 7 };
const flowModel = { base: 60, speed: 70 };
const stoneModel = {
  most: 14,
  firstBase: 24,
  firstRandom: 20,
  firstShare: 0.62,
  gapBase: 16,
  gapRandom: 84,
  gapPower: 1.6,
  gapFull: 1.35,
  gapFullness: 0.7,
  sizeBase: 1.6,
  sizeRandom: 3.4,
  sizePower: 1.4,
  sizeHalf: 0.2,
  sizeLeast: 1.4,
  sizeMost: 0.72,
  acrossLeast: 0.1,
  acrossBase: 0.12,
  acrossRandom: 0.68,
  acrossEdge: 0.95,
  acrossSize: 0.8,
  squashBase: 0.7,
  squashRandom: 0.2,
  tones: [0xb0bec2, 0xbdb7aa, 0xa5b6c4, 0xbac3c1],
  delay: 185,
};
const carried = {
  riffles: 6,
  bubbles: 4,
  glints: 3,
  rateBase: 0.75,
  rateRandom: 0.6,
  period: 120,
  laps: 40,
  laneStep: 0.6180339887,
  reachStep: 0.7548776662,
  reachBase: 0.3,
  reachFull: 0.9,
  headGap: 3,
  fadeEnds: 0.15,
  fadeHead: 12,
};
const itemSizes = { riffle: [7, 9], bubble: [0.9, 1], glint: [1.6, 1.8] };
const itemRates = { riffle: 1, bubble: 0.85, glint: 0.35 };
const growth = { lag: 35, time: 220, settle: 300 };
/** Ribbons: fraction of the grown half-width, margin, colour (mixed toward its thin colour by thin x share), alpha. */
const ribbons = [
  { fraction: 1, margin: 2.5, colour: 0xa9dcea, thinColour: 0xcdeef5, thinShare: 0.5, alpha: 0.16, fullAlpha: 0 },
  { fraction: 1, margin: 0, colour: 0x86c9e0, thinColour: 0xb4e2ee, thinShare: 0.6, alpha: 0.62, fullAlpha: 0 },
  { fraction: 0.55, margin: 0, colour: 0x5fb4d4, thinColour: 0x5fb4d4, thinShare: 0, alpha: 0.08, fullAlpha: 0.2 },
];
const bank = {
  at: 0.92,
  colour: 0xf1fcff,
  width: 1,
  alpha: 0.5,
};
const riffleLook = {
  light: 0xf6fdff,
  lightAlpha: 0.62,
  dark: 0x6fbad6,
  darkAlpha: 0.3,
  darkFrom: 0.7,
  widthBase: 0.8,
  widthRate: 0.4,
  bow: 0.15,
};
const bubbleLook = {
  fill: 0xe8f9ff,
  outline: 0xffffff,
  outlineWidth: 0.5,
  highlight: 0.35,
};
const glintLook = {
  rateBase: 2.2,
  rateScale: 1.5,
  power: 6,
  still: 0.5,
  reach: 2,
  width: 0.8,
  colour: 0xffffff,
};
const stoneLook = {
  popTime: 260,
  overshoot: 1.70158,
  corners: 12,
  egg: 0.15,
  halo: 1.35,
  haloAlpha: 0.35,
  shadeToward: 0x6f8a98,
  shadeShare: 0.5,
  highlightAlpha: 0.55,
  wakeBehind: 1.1,
  wakeBase: 16,
  wakeSize: 5,
  spreadBase: 0.45,
  spreadSize: 0.9,
  spreadPlus: 4,
  wakeWave: 0.06,
  wakeRate: 2.6,
  wakeColour: 0xf3fbff,
  wakeWidth: 0.7,
  wakeAlpha: 0.55,
  foamRadius: 0.8,
  foamAlpha: 0.7,
  trailDots: 3,
  eddyAhead: 1.5,
  eddyAlpha: 0.4,
};
const pool = {
  ringRate: 0.5,
  rings: 2,
  ringPoints: 32,
  ringColour: 0xf1fcff,
  ringWidth: 0.8,
  ringAlpha: 0.55,
  bubbles: 3,
  bubbleRate: 0.6,
  bubbleRadius: 1.1,
  bubbleRise: 0.7,
};
const splash = {
  drops: 3,
  time: 450,
  reach: 10,
  spread: 3,
  hop: 4,
  radius: 1.2,
  colour: 0xe8f9ff,
  alpha: 0.7,
};

export const brookEmptyMessage = 'A brook needs at least one point';

export interface StreamStone {
  readonly distance: number;
  readonly size: number;
  readonly across: number;
  readonly squash: number;
  readonly tone: number;
  readonly bornAt: number;
  readonly phase: number;
}

export interface CarriedItem {
  readonly slot: number;
  readonly lane: number;
  readonly rate: number;
  readonly size: number;
  readonly reach: number;
  readonly phase: number;
}

export interface StreamModel {
  readonly phase: number;
  readonly samples: readonly BandSample[];
  /** The spring point of a tap, else null. */
  readonly spring: { readonly x: number; readonly y: number; readonly radius: number } | null;
  readonly thin: number;
  readonly flow: number;
  readonly stones: readonly StreamStone[];
  readonly riffles: readonly CarriedItem[];
  readonly bubbles: readonly CarriedItem[];
  readonly glints: readonly CarriedItem[];
}

const fullness = (half: number) => clamp((half - fullnessModel.from) / fullnessModel.over);

function tapSamples(stroke: StrokeRecord, r: () => number): { samples: BandSample[]; spring: StreamModel['spring'] } {
  const p = stroke.points[0];
  const m = tapModel;
  const radius = m.poolBase + m.poolPressure * p.pressure;
  const half = m.halfBase + m.halfPressure * p.pressure;
  const length = m.lengthBase + m.lengthRandom * r();
  const heading = m.turnFrom + r() * m.turnSpan;
  const turn = (r() - 0.5) * m.bend;
  const samples: BandSample[] = [];
  let x = p.x;
  let y = p.y;
  for (let d = 0; d <= length; d += m.step) {
    const angle = heading + turn * d;
    const widen = Math.max(0, 1 - d / m.widenOver) ** 2;
    samples.push({
      x,
      y,
      nx: -Math.sin(angle),
      ny: Math.cos(angle),
      radius: half + (radius - half) * widen,
      distance: d,
      time: p.time + m.msPerPx * d,
    });
    x += m.step * Math.cos(angle);
    y += m.step * Math.sin(angle);
  }
  return { samples, spring: { x: p.x, y: p.y, radius } };
}

function lineSamples(stroke: StrokeRecord, phase: number): BandSample[] {
  const m = lineModel;
  const length = strokeLength(stroke);
  const every = Math.max(m.leastSpacing, length / m.perLength);
  const raw = resampleStroke(stroke, () => every);
  const last = stroke.points[stroke.points.length - 1];
  if (last.distance - raw[raw.length - 1].distance > m.lastBeyond) raw.push({ ...last, angle: raw[raw.length - 1].angle });
  let half = 0;
  return raw.map((s, i) => {
    const a = raw[Math.max(0, i - m.normalReach)];
    const b = raw[Math.min(raw.length - 1, i + m.normalReach)];
    const normal = unitNormal(b.x - a.x, b.y - a.y, { x: -Math.sin(s.angle), y: Math.cos(s.angle) });
    const d = s.distance;
    const target =
      (m.halfBase + m.halfSlow * (1 - s.speed) + m.halfPressure * s.pressure) *
      (1 + m.waveA * Math.sin(d / m.waveARate + phase) + m.waveB * Math.sin(d / m.waveBRate + 2 * phase));
    half = i === 0 ? target : m.keep * half + (1 - m.keep) * target;
    return { x: s.x, y: s.y, nx: normal.x, ny: normal.y, radius: half, distance: d, time: s.time };
  });
}

/** The brook's samples, stones and carried items. */
export function streamModel(stroke: StrokeRecord): StreamModel {
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const tap = strokeLength(stroke) < tapModel.below;
  const { samples, spring } = tap ? tapSamples(stroke, r) : { samples: lineSamples(stroke, phase), spring: null };
  const meanFullness = samples.reduce((sum, s) => sum + fullness(s.radius), 0) / samples.length;
  const pathLength = samples[samples.length - 1].distance;
  const stones: StreamStone[] = [];
  const s = stoneModel;
  let d = Math.min(s.firstBase + s.firstRandom * r(), s.firstShare * pathLength);
  while (stones.length < s.most && d < pathLength) {
    const at = bandSampleAt(samples, d, brookEmptyMessage);
    const h = at.radius;
    const size = clamp(s.sizeBase + s.sizeRandom * r() ** s.sizePower + s.sizeHalf * h, s.sizeLeast, s.sizeMost * h);
    const side = r() < 0.5 ? -1 : 1;
    const across = side * Math.max(s.acrossLeast, Math.min(s.acrossBase + s.acrossRandom * r(), s.acrossEdge - (s.acrossSize * size) / h));
    const squash = s.squashBase + s.squashRandom * r();
    const tone = s.tones[Math.min(3, Math.floor(4 * r()))];
    stones.push({ distance: d, size, across, squash, tone, bornAt: at.time + s.delay, phase: 2 * Math.PI * r() });
    d += (s.gapBase + s.gapRandom * r() ** s.gapPower) * (s.gapFull - s.gapFullness * fullness(h));
  }
  const items = (count: number, [base, random]: number[]) =>
    Array.from({ length: count }, () => ({
      slot: r(),
      lane: r(),
      rate: carried.rateBase + carried.rateRandom * r(),
      size: base + random * r(),
      reach: r(),
      phase: 2 * Math.PI * r(),
    }));
  const riffles = items(carried.riffles, itemSizes.riffle);
  const bubbles = items(carried.bubbles, itemSizes.bubble);
  const glints = items(carried.glints, itemSizes.glint);
  return {
    phase,
    samples,
    spring,
    stones,
    riffles,
    bubbles,
    glints,
    thin: 1 - meanFullness,
    flow: flowModel.base + flowModel.speed * meanOf(stroke.points, 'speed'),
  };
}

/** A riffle's chevron in its own frame: x along the flow, y across it, bowed downstream. */
function drawRiffleShape(g: Drawing, item: CarriedItem): void {
  const h = item.size / 2;
  const light = item.reach < riffleLook.darkFrom;
  g.moveTo(-h, 0)
    .lineTo(0, riffleLook.bow * item.size)
    .lineTo(h, 0)
    .stroke({
      color: light ? riffleLook.light : riffleLook.dark,
      alpha: light ? riffleLook.lightAlpha : riffleLook.darkAlpha,
      width: riffleLook.widthBase + riffleLook.widthRate * item.rate,
      cap: 'round',
    });
}

/** A carried bubble with its highlight, centred on its origin. */
function drawBubbleShape(g: Drawing, item: CarriedItem): void {
  const b = bubbleLook;
  g.circle(0, 0, item.size)
    .fill({ color: b.fill })
    .stroke({ color: b.outline, width: b.outlineWidth })
    .circle(-b.highlight * item.size, -b.highlight * item.size, b.highlight * item.size)
    .fill({ color: b.outline });
}

const turn = 2 * Math.PI;
/** Strengths a motion's gain turns into full alpha wherever it is above nothing. */
const sharp = 99;
/**
 * Steps of a carried item's lap: over each it travels straight, its place, turn and fade taken
 * where the step starts (about 8 px of the brook a step).
 */
const lapSteps = 15;
const glintCross = crossShape([0, Math.PI / 2], glintLook.width, glintLook.width / 2);
const foamDisc = discShape(12);
const splashDisc = discShape(16);
const springRing = ringShape(pool.ringPoints, 1);

/** Where a carried item is at a fraction of its lap: its place and the band's tangent there; null where it does not show. */
interface CarriedPlace {
  readonly x: number;
  readonly y: number;
  readonly angle: number;
  readonly fade: number;
}

/**
 * A brook with stones, riffles, bubbles and glints, laid into two meshes (the body, and its
 * surface) while it grows and then once: items are carried along the brook, stones' wakes
 * swell and their foam runs, glints flash and a spring's rings spread in the kit's program.
 */
export class StreamView extends LivingView {
  private readonly body = this.motionMesh();
  /** Riffles and bubbles carried along, the stones, then glints, a spring's rings and bubbles, and the splash. */
  private readonly surface = this.motionMesh();
  /** Shapes drawn to be laid into the meshes, never rendered. */
  private readonly drawing = new GraphicsContext();
  private readonly scratch = scratchBandSample();
  private readonly placement = new Matrix();
  private readonly laidGate = new SettleGate();
  private model: StreamModel | null = null;
  /** Each riffle's and bubble's shape about its origin, built once a model. */
  private riffleShapes: BuiltShape[][] = [];
  private bubbleShapes: BuiltShape[][] = [];
  private springBubble: BuiltShape[] = [];
  private reached: readonly BandSample[] = [];
  private readonly band = new BandPoints();
  /** The age by which the body has settled, every stone popped in and the splash landed. */
  private grownAt = 0;

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.body, this.surface);
    // Zoomed in past what its curves were built for, the brook is laid again.
    this.body.relay = () => this.lay();
  }

  protected rebuild(): void {
    // A stroke without points draws nothing.
    const model = (this.model = this.stroke.points.length > 0 ? streamModel(this.stroke) : null);
    this.laidGate.unsettle();
    if (!model) return;
    this.riffleShapes = model.riffles.map((item) => shapesDrawnBy((g) => drawRiffleShape(g, item)));
    this.bubbleShapes = model.bubbles.map((item) => shapesDrawnBy((g) => drawBubbleShape(g, item)));
    this.springBubble = shapesDrawnBy((g) =>
      g
        .circle(0, 0, pool.bubbleRadius)
        .fill({ color: bubbleLook.fill })
        .stroke({ color: bubbleLook.outline, width: bubbleLook.outlineWidth }),
    );
    const last = model.samples[model.samples.length - 1].time;
    this.grownAt = Math.max(last + Math.max(growth.settle, splash.time), ...model.stones.map((stone) => stone.bornAt + stoneLook.popTime));
  }

  protected draw(): void {
    // Under reduced motion the whole brook shows at once and stands still.
    if (this.standsStill(-Infinity)) return;
    if (!this.model) return;
    if (this.motionChanged) this.laidGate.unsettle();
    if (!this.laidGate.open) return;
    this.lay();
    if (this.age > this.grownAt) this.laidGate.settle();
  }

  /** Lays the brook as it stands at this age; its motion runs after on the view's clock. */
  private lay(): void {
    const model = this.model;
    const meshes = [this.body, this.surface];
    for (const mesh of meshes) mesh.begin();
    if (model) {
      const count = this.reducedMotion ? model.samples.length : reachedCount(model.samples, this.age, growth.lag);
      this.reached = count === model.samples.length ? model.samples : model.samples.slice(0, count);
      if (this.reached.length > 0) {
        this.layBody(model);
        this.layCarried(model, false);
        this.layStones(model);
        this.layCarried(model, true);
        if (model.spring) this.laySpring(model.spring);
        if (!this.reducedMotion && this.age <= model.samples[model.samples.length - 1].time + growth.settle) this.laySplash();
      }
    }
    for (const mesh of meshes) mesh.end();
  }

  private half(s: BandSample): number {
    if (this.reducedMotion) return s.radius;
    return s.radius * easedGrowth(this.age, s.time, growth.time, growth.lag);
  }

  private layBody(model: StreamModel): void {
    const g = this.drawing.clear();
    for (const ribbon of ribbons) {
      const band = this.band.take(this.reached.length);
      for (let i = 0; i < this.reached.length; i++)
        this.band.set(i, this.reached[i], this.half(this.reached[i]) * ribbon.fraction + ribbon.margin);
      fillBand(g, band, {
        color: mixColour(ribbon.colour, ribbon.thinColour, ribbon.thinShare * model.thin),
        alpha: ribbon.alpha + ribbon.fullAlpha * (1 - model.thin),
      });
    }
    if (this.reached.length >= 2) {
      for (const side of [-1, 1]) {
        if (
          traceOffsetLine(
            g,
            offsetPoints(this.reached, (i) => side * bank.at * this.half(this.reached[i])),
          )
        )
          g.stroke({ color: bank.colour, width: bank.width, alpha: bank.alpha, cap: 'round' });
      }
    }
    layDrawing(this.body, g);
  }

  /** Laps the carried items can reach on the whole brook. */
  private lapsOf(model: StreamModel): number {
    const length = model.samples[model.samples.length - 1].distance;
    let laps = 0;
    while (laps * carried.period < length && laps < carried.laps) laps++;
    return laps;
  }

  /** Where an item of lap `l` is at fraction `e` of it; null where it does not show. */
  private carriedPlace(item: CarriedItem, l: number, e: number, head: number): CarriedPlace | null {
    const c = carried;
    const along = (l + e) * c.period;
    if (along > head - c.headGap) return null;
    const s = bandSampleInto(this.reached, along, brookEmptyMessage, this.scratch);
    const half = this.half(s);
    if (cycle(item.reach + c.reachStep * l, 1) > c.reachBase + c.reachFull * fullness(half)) return null;
    const across = (cycle(item.lane + c.laneStep * l, 1) * 1.6 - 0.8) * half;
    const fade = Math.min(1, e / c.fadeEnds, (1 - e) / c.fadeEnds, (head - along) / c.fadeHead);
    if (fade <= 0) return null;
    // The item's own x runs along the band's tangent (ny, -nx), its y along the normal.
    return { x: s.x + s.nx * across, y: s.y + s.ny * across, angle: Math.atan2(-s.nx, s.ny), fade };
  }

  /**
   * Riffles and bubbles lap by lap (riffles first), or the glints: each item is laid once a
   * step of its lap, travelling straight over its step while its turn comes round; under reduced
   * motion each stands where its lap starts it.
   */
  private layCarried(model: StreamModel, glints: boolean): void {
    const head = this.reached[this.reached.length - 1].distance;
    const laps = this.lapsOf(model);
    for (let l = 0; l < laps && l * carried.period < head; l++) {
      if (glints) for (const item of model.glints) this.layGlint(model, item, l, head);
      else {
        model.riffles.forEach((item, i) => this.layItem(model, item, itemRates.riffle, l, head, this.riffleShapes[i], true));
        model.bubbles.forEach((item, i) => this.layItem(model, item, itemRates.bubble, l, head, this.bubbleShapes[i], false));
      }
    }
  }

  /** Turns of an item's lap a second. */
  private lapRate(model: StreamModel, item: CarriedItem, k: number): number {
    return (model.flow * item.rate * k) / carried.period;
  }

  private layItem(model: StreamModel, item: CarriedItem, k: number, l: number, head: number, shapes: BuiltShape[], turned: boolean): void {
    const m = this.placement;
    const place = (at: CarriedPlace) =>
      m
        .identity()
        .rotate(turned ? at.angle : 0)
        .translate(at.x, at.y);
    if (this.reducedMotion) {
      const at = this.carriedPlace(item, l, item.slot, head);
      if (at) layShapes(this.surface, shapes, stillLook, place(at), at.fade);
      return;
    }
    const rate = turn * this.lapRate(model, item, k);
    for (let j = 0; j < lapSteps; j++) {
      const at = this.carriedPlace(item, l, j / lapSteps, head);
      const to = this.carriedPlace(item, l, (j + 1) / lapSteps, head);
      if (!at) continue;
      const move: [number, number] = to ? [to.x - at.x, to.y - at.y] : [0, 0];
      // Step j shows while the lap's fraction runs through it: a flow over a fifteenth of its turn.
      const look: MotionLook = { motion: 'flow', rate, phase: turn * (item.slot - j / lapSteps), power: lapSteps, gain: sharp, move };
      layShapes(this.surface, shapes, look, place(at), at.fade);
    }
  }

  /** A glint's cross carried as the other items are, flashing on its own clock. */
  private layGlint(model: StreamModel, item: CarriedItem, l: number, head: number): void {
    const g = glintLook;
    const reach = g.reach * item.size;
    if (this.reducedMotion) {
      const at = this.carriedPlace(item, l, item.slot, head);
      if (at)
        this.surface.addShaped(glintCross, at.x, at.y, g.colour, at.fade, {
          motion: 'still',
          sizeBase: reach * g.still,
          still: g.still,
          gain: 1,
        });
      return;
    }
    const rate = turn * this.lapRate(model, item, itemRates.glint);
    for (let j = 0; j < lapSteps; j++) {
      const at = this.carriedPlace(item, l, j / lapSteps, head);
      const to = this.carriedPlace(item, l, (j + 1) / lapSteps, head);
      if (!at) continue;
      const look: MotionLook = {
        motion: 'carry',
        rate,
        phase: turn * (item.slot - j / lapSteps),
        power: lapSteps,
        swing: [g.rateBase + g.rateScale * item.rate, item.phase, g.power],
        move: to ? [to.x - at.x, to.y - at.y] : [0, 0],
        sizeBase: 0,
        sizeGrowth: reach,
      };
      this.surface.addShaped(glintCross, at.x, at.y, g.colour, at.fade, look);
    }
  }

  private layStones(model: StreamModel): void {
    const look = stoneLook;
    const head = this.reached[this.reached.length - 1].distance;
    for (const stone of model.stones) {
      const grown = clamp((this.age - stone.bornAt) / look.popTime);
      if (!((this.reducedMotion || grown > 0) && stone.distance <= head)) continue;
      const pop = this.reducedMotion ? 1 : easeOutBack(grown, look.overshoot);
      const s = bandSampleInto(this.reached, stone.distance, brookEmptyMessage, this.scratch);
      const half = this.half(s);
      const x = s.x + s.nx * stone.across * half;
      const y = s.y + s.ny * stone.across * half;
      const tx = s.ny;
      const ty = -s.nx;
      const angle = Math.atan2(ty, tx);
      const size = stone.size * pop;
      // Wakes trail downstream on each side, swelling at their far ends, a foam dot running down each.
      const wakeLength = look.wakeBase + look.wakeSize * stone.size;
      const behind = look.wakeBehind * stone.size;
      const still = this.reducedMotion;
      const swell = still ? 1 + look.wakeWave * Math.sin(stone.phase) : 1;
      const foam = still ? cycle(stone.phase / (2 * Math.PI), 1) : 0;
      for (let k = 0; k < 2; k++) {
        const side = 2 * k - 1;
        const spread = side * look.spreadBase * stone.size;
        const widen = side * (look.spreadSize * stone.size + look.spreadPlus);
        const x0 = x + tx * behind + s.nx * spread;
        const y0 = y + ty * behind + s.ny * spread;
        const x1 = x + tx * (behind + wakeLength) + s.nx * (spread + widen * swell);
        const y1 = y + ty * (behind + wakeLength) + s.ny * (spread + widen * swell);
        const g = this.drawing.clear();
        g.moveTo(x0, y0)
          .lineTo(x1, y1)
          .stroke({ color: look.wakeColour, width: look.wakeWidth, alpha: look.wakeAlpha * pop, cap: 'square' });
        const sway: MotionLook = still
          ? stillLook
          : { motion: 'sway', rate: look.wakeRate, phase: stone.phase, move: [s.nx * widen * look.wakeWave, s.ny * widen * look.wakeWave] };
        // The far end swells: the push weighs each vertex by how far down the wake it lies.
        const length2 = (x1 - x0) ** 2 + (y1 - y0) ** 2;
        layShapes(this.surface, builtShapes(g), sway, undefined, 1, (px, py) =>
          clamp(((px - x0) * (x1 - x0) + (py - y0) * (y1 - y0)) / Math.max(1e-9, length2)),
        );
        const foamLook: MotionLook = still
          ? stillLook
          : { motion: 'ramp', rate: 0.8 * turn, phase: stone.phase, gain: -1, bias: 1, move: [x1 - x0, y1 - y0] };
        this.surface.addShaped(
          foamDisc,
          x0 + (x1 - x0) * foam,
          y0 + (y1 - y0) * foam,
          look.wakeColour,
          look.foamAlpha * pop * (still ? 1 - foam : 1),
          foamLook,
          look.foamRadius,
        );
      }
      // The trail dots, the eddy and the rock.
      const g = this.drawing.clear();
      for (let k = 1; k <= look.trailDots; k++) {
        const along = look.wakeBehind * stone.size + 4 * k;
        g.circle(x + tx * along, y + ty * along, look.foamRadius * (1 - 0.2 * k)).fill({
          color: look.wakeColour,
          alpha: look.foamAlpha * pop,
        });
      }
      const ahead = look.eddyAhead * stone.size;
      const ex = x - tx * ahead;
      const ey = y - ty * ahead;
      g.moveTo(ex + stone.size * Math.cos(angle + Math.PI / 2), ey + stone.size * Math.sin(angle + Math.PI / 2));
      g.arc(ex, ey, stone.size, angle + Math.PI / 2, angle + (3 * Math.PI) / 2);
      g.stroke({ color: look.wakeColour, width: look.wakeWidth, alpha: look.eddyAlpha * pop });
      const rock = (scale: number, dx = 0, dy = 0) => {
        const outline = ovalPoints(0, 0, size * scale, size * scale * stone.squash, 0, look.corners);
        const points: number[] = [];
        for (let k = 0; k < outline.length; k += 2) {
          const egg = 1 + look.egg * Math.cos((2 * Math.PI * k) / outline.length);
          const u = outline[k] * egg;
          const v = outline[k + 1];
          points.push(x + dx + u * Math.cos(angle) - v * Math.sin(angle), y + dy + u * Math.sin(angle) + v * Math.cos(angle));
        }
        return points;
      };
      g.poly(rock(look.halo)).fill({ color: 0xffffff, alpha: look.haloAlpha * Math.min(1, pop) });
      g.poly(rock(1)).fill({ color: stone.tone });
      g.poly(rock(0.7, 0.2 * size, 0.25 * size)).fill({ color: mixColour(stone.tone, look.shadeToward, look.shadeShare), alpha: 0.6 });
      g.ellipse(x - 0.3 * size, y - 0.3 * size * stone.squash, 0.35 * size, 0.2 * size).fill({
        color: 0xffffff,
        alpha: look.highlightAlpha,
      });
      layDrawing(this.surface, g);
    }
  }

  /** A tap's spring: two rings spreading as wakes, then three bubbles rising and fading. */
  private laySpring(spring: NonNullable<StreamModel['spring']>): void {
    const p = pool;
    const still = this.reducedMotion;
    for (let k = 0; k < p.rings; k++) {
      const look: MotionLook = still
        ? { motion: 'still', sizeBase: Math.max(0.1, spring.radius * 0.5) }
        : { motion: 'wake', rate: turn * p.ringRate, phase: (turn * k) / p.rings, sizeBase: 0, sizeGrowth: spring.radius };
      this.surface.addShaped(springRing, spring.x, spring.y, p.ringColour, p.ringAlpha * (still ? 0.5 : 1), look, p.ringWidth / 2);
    }
    for (let k = 0; k < p.bubbles; k++) {
      const rise = p.bubbleRise * spring.radius;
      const q = still ? 0.4 : 0;
      const look: MotionLook = still
        ? stillLook
        : { motion: 'ramp', rate: turn * p.bubbleRate, phase: (turn * k) / p.bubbles, gain: -1, bias: 1, move: [0, -rise] };
      const m = this.placement
        .identity()
        .translate(spring.x + spring.radius * 0.4 * Math.cos(2.1 * k), spring.y + spring.radius * 0.3 - rise * q);
      layShapes(this.surface, this.springBubble, look, m, still ? 1 - q : 1);
    }
  }

  /** The splash at the head, its drops moved, shrunk and faded, while the brook is drawn. */
  private laySplash(): void {
    const newest = this.reached[this.reached.length - 1];
    const q = (this.age - newest.time) / splash.time;
    if (q < 0 || q > 1) return;
    const tx = newest.ny;
    const ty = -newest.nx;
    for (let k = 0; k < splash.drops; k++) {
      const out = (k - 1) * splash.spread * q;
      this.surface.addShaped(
        splashDisc,
        newest.x + tx * splash.reach * q + newest.nx * out,
        newest.y + ty * splash.reach * q + newest.ny * out - splash.hop * Math.sin(Math.PI * q),
        splash.colour,
        splash.alpha * (1 - q),
        stillLook,
        splash.radius * (1 - q / 2),
      );
    }
  }

  protected override release(): void {
    this.drawing.destroy();
  }
}
