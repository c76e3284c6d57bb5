import { Container, Graphics } from 'pixi.js';
import { clamp, easeOutBack, mixColour, resampleStroke, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { BandPoints } from '../kit/bandPoints';
import { bandSampleAt, bandSampleInto, scratchBandSample, type BandSample } from '../kit/bandSamples';
import { destroyOwned } from '../kit/destroyOwned';
import { ovalPoints } from '../kit/drawing';
import { offsetPoints, traceOffsetLine, unitNormal } from '../kit/geometry';
import { CrossMesh } from '../kit/crossMesh';
import { LineMesh } from '../kit/lineMesh';
import { fillBand } from '../kit/outlineFill';
import { ageClock, LivingView } from '../kit/livingView';
import { PieceObjects } from '../kit/pieceObjects';
import { SettleGate, ValuesGate } from '../kit/redrawGates';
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
function drawRiffleShape(g: Graphics, item: CarriedItem): void {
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
function drawBubbleShape(g: Graphics, item: CarriedItem): void {
  const b = bubbleLook;
  g.circle(0, 0, item.size)
    .fill({ color: b.fill })
    .stroke({ color: b.outline, width: b.outlineWidth })
    .circle(-b.highlight * item.size, -b.highlight * item.size, b.highlight * item.size)
    .fill({ color: b.outline });
}

/**
 * One stone of a brook, bottom first: its two swelling wakes (lines of moving vertices) with a
 * foam dot running down each, moved and faded, then its trail dots and eddy and the rock itself,
 * drawn once they stand.
 */
class StonePiece extends Container {
  readonly wakes = new LineMesh(2, 2, { width: stoneLook.wakeWidth, colour: stoneLook.wakeColour, ends: 'square' });
  readonly foam = [foamDot(), foamDot()];
  readonly eddy = new Graphics();
  readonly body = new Graphics();
  readonly drawn = new ValuesGate();
  /** The two wakes' ends, flat x, y pairs, laid each frame. */
  readonly ends = new Float64Array(4);

  constructor() {
    super();
    this.addChild(this.wakes, ...this.foam, this.eddy, this.body);
  }
}

function foamDot(): Graphics {
  return new Graphics().circle(0, 0, stoneLook.foamRadius).fill({ color: stoneLook.wakeColour });
}

/** A brook with stones, riffles, bubbles and glints. */
export class StreamView extends LivingView {
  private readonly body = new Graphics();
  /** Riffles and bubbles, one drawn piece per lap and item, moved, turned and faded. */
  private readonly flow = new Container();
  private carriedPieces: Graphics[] = [];
  private readonly scratch = scratchBandSample();
  private readonly rocks = new Container();
  private readonly stonePieces = new PieceObjects(this.rocks, () => {
    const piece = new StonePiece();
    this.stillLayers.add(piece.eddy);
    this.stillLayers.add(piece.body);
    return piece;
  });
  /** Glints (a cross of two lines each lap and glint), then a spring's rings and bubbles, then the splash. */
  private readonly sparkle = new Container();
  private readonly glintLayer = this.sparkle.addChild(new Container());
  private readonly springLayer = this.sparkle.addChild(new Container());
  private readonly splashLayer = this.sparkle.addChild(new Container());
  private readonly bodyGate = new SettleGate();
  private model: StreamModel | null = null;
  private reached: readonly BandSample[] = [];
  private readonly band = new BandPoints();

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.body, this.flow, this.rocks, this.sparkle);
    this.stillLayers.add(this.body);
    for (let k = 0; k < splash.drops; k++)
      this.splashLayer.addChild(new Graphics().circle(0, 0, splash.radius).fill({ color: splash.colour, alpha: splash.alpha })).visible =
        false;
  }

  protected rebuild(): void {
    // A stroke without points draws nothing.
    this.model = this.stroke.points.length > 0 ? streamModel(this.stroke) : null;
    this.stonePieces.reset();
    if (!this.model) {
      for (const piece of this.carriedPieces) destroyOwned(piece);
      this.carriedPieces = [];
      this.glintLayer.removeChildren().forEach(destroyOwned);
      return;
    }
    this.stonePieces.grow(this.model.stones.length);
    this.makeCarried(this.model);
    this.makeSpring(this.model);
    this.bodyGate.unsettle();
  }

  protected draw(): void {
    // Under reduced motion the whole brook shows at once and stands still.
    if (this.standsStill(-Infinity)) return;
    if (!this.model) return;
    const model = this.model!;
    if (this.motionChanged) this.bodyGate.unsettle();
    const settledAt = model.samples[model.samples.length - 1].time + growth.settle;
    if (this.bodyGate.open) {
      const count = this.reducedMotion ? model.samples.length : reachedCount(model.samples, this.age, growth.lag);
      if (count !== this.reached.length || (count > 0 && this.reached[0] !== model.samples[0]))
        this.reached = count === model.samples.length ? model.samples : model.samples.slice(0, count);
      this.drawBody(model);
      if (this.reducedMotion || this.age > settledAt) this.bodyGate.settle();
    }
    const t = this.reducedMotion ? 0 : this.age / 1000;
    const splashing = this.reached.length > 0 && !this.reducedMotion && this.age <= settledAt && this.drawSplash();
    if (!splashing) for (const drop of this.splashLayer.children) drop.visible = false;
    this.sparkle.visible = this.reached.length > 0;
    if (this.reached.length === 0) {
      for (const piece of this.carriedPieces) piece.visible = false;
      return;
    }
    this.drawCarried(model, t);
    this.drawStones(model, t);
    if (model.spring) this.drawSpring(model.spring, t);
  }

  private half(s: BandSample): number {
    if (this.reducedMotion) return s.radius;
    return s.radius * easedGrowth(this.age, s.time, growth.time, growth.lag);
  }

  private drawBody(model: StreamModel): void {
    const g = this.body;
    g.clear();
    if (this.reached.length === 0) return;
    for (const ribbon of ribbons) {
      const band = this.band.take(this.reached.length);
      for (let i = 0; i < this.reached.length; i++)
        this.band.set(i, this.reached[i], this.half(this.reached[i]) * ribbon.fraction + ribbon.margin);
      fillBand(g, band, {
        color: mixColour(ribbon.colour, ribbon.thinColour, ribbon.thinShare * model.thin),
        alpha: ribbon.alpha + ribbon.fullAlpha * (1 - model.thin),
      });
    }
    if (this.reached.length < 2) return;
    for (const side of [-1, 1]) {
      traceOffsetLine(
        g,
        offsetPoints(this.reached, (i) => side * bank.at * this.half(this.reached[i])),
      );
      g.stroke({ color: bank.colour, width: bank.width, alpha: bank.alpha, cap: 'round' });
    }
  }

  /** Laps the carried items can reach on the whole brook. */
  private lapsOf(model: StreamModel): number {
    const length = model.samples[model.samples.length - 1].distance;
    let laps = 0;
    while (laps * carried.period < length && laps < carried.laps) laps++;
    return laps;
  }

  /** One piece per lap for each riffle and bubble, in drawing order: lap by lap, riffles before bubbles. */
  private makeCarried(model: StreamModel): void {
    const perLap = model.riffles.length + model.bubbles.length;
    const total = this.lapsOf(model) * perLap;
    while (this.carriedPieces.length > total) destroyOwned(this.carriedPieces.pop()!);
    while (this.carriedPieces.length < total) this.carriedPieces.push(this.flow.addChild(new Graphics()));
    // Shapes are drawn again only when the model is rebuilt: the items change with it.
    this.carriedPieces.forEach((piece, j) => {
      const i = j % perLap;
      piece.clear();
      if (i < model.riffles.length) drawRiffleShape(piece, model.riffles[i]);
      else drawBubbleShape(piece, model.bubbles[i - model.riffles.length]);
    });
    const glints = this.lapsOf(model) * model.glints.length;
    const layer = this.glintLayer;
    while (layer.children.length > glints) destroyOwned(layer.children[layer.children.length - 1]);
    while (layer.children.length < glints)
      layer.addChild(new CrossMesh({ width: glintLook.width, colour: glintLook.colour, ends: 'square' }));
  }

  /** A tap's spring: its rings, lines round circles, then its bubbles, pieces drawn once; none for a line. */
  private makeSpring(model: StreamModel): void {
    const layer = this.springLayer;
    const made = layer.children.length > 0;
    if (made === (model.spring !== null)) return;
    if (made) {
      layer.removeChildren().forEach(destroyOwned);
      return;
    }
    const p = pool;
    for (let k = 0; k < p.rings; k++)
      layer.addChild(new LineMesh(1, p.ringPoints, { width: p.ringWidth, colour: p.ringColour, ends: 'closed' }));
    for (let k = 0; k < p.bubbles; k++)
      layer.addChild(
        new Graphics()
          .circle(0, 0, p.bubbleRadius)
          .fill({ color: bubbleLook.fill })
          .stroke({ color: bubbleLook.outline, width: bubbleLook.outlineWidth }),
      );
  }

  private drawCarried(model: StreamModel, t: number): void {
    const head = this.reached[this.reached.length - 1].distance;
    const c = carried;
    const perLap = model.riffles.length + model.bubbles.length;
    const laps = this.carriedPieces.length / perLap;
    for (let l = 0; l < laps; l++) {
      const reaches = l * c.period < head;
      for (let i = 0; i < perLap; i++) {
        const piece = this.carriedPieces[l * perLap + i];
        const riffle = i < model.riffles.length;
        const item = riffle ? model.riffles[i] : model.bubbles[i - model.riffles.length];
        const s = reaches ? this.carriedAt(model, item, riffle ? itemRates.riffle : itemRates.bubble, l, head, t) : null;
        piece.visible = s !== null;
        if (!s) continue;
        piece.position.set(this.carriedX, this.carriedY);
        // A riffle's own x runs along the band's tangent (ny, -nx), its y along the normal.
        if (riffle) piece.rotation = Math.atan2(-s.nx, s.ny);
        piece.alpha = this.carriedFade;
      }
      for (let i = 0; i < model.glints.length; i++) {
        const cross = this.glintLayer.children[l * model.glints.length + i] as CrossMesh;
        const item = model.glints[i];
        cross.visible = reaches && this.carriedAt(model, item, itemRates.glint, l, head, t) !== null && this.layGlint(cross, item, t);
      }
    }
  }

  private carriedX = 0;
  private carriedY = 0;
  private carriedFade = 0;

  /** Where a carried item of a lap is now (in carriedX, carriedY, carriedFade): its band sample, or null when it does not show. */
  private carriedAt(model: StreamModel, item: CarriedItem, k: number, l: number, head: number, t: number): BandSample | null {
    const c = carried;
    const e = cycle(item.slot + (t * model.flow * item.rate * k) / c.period, 1);
    const along = (l + e) * c.period;
    if (along > head - c.headGap) return null;
    const s = bandSampleInto(this.reached, along, brookEmptyMessage, this.scratch);
    const half = this.half(s);
    if (cycle(item.reach + c.reachStep * l, 1) > c.reachBase + c.reachFull * fullness(half)) return null;
    const across = (cycle(item.lane + c.laneStep * l, 1) * 1.6 - 0.8) * half;
    const fade = Math.min(1, e / c.fadeEnds, (1 - e) / c.fadeEnds, (head - along) / c.fadeHead);
    if (fade <= 0) return null;
    this.carriedX = s.x + s.nx * across;
    this.carriedY = s.y + s.ny * across;
    this.carriedFade = fade;
    return s;
  }

  /** Lays a glint's cross at the carried place; false when it does not flash now. */
  private layGlint(cross: CrossMesh, item: CarriedItem, t: number): boolean {
    const g = glintLook;
    const strength = this.reducedMotion
      ? g.still
      : Math.max(0, Math.sin(t * (g.rateBase + g.rateScale * item.rate) + item.phase)) ** g.power;
    if (strength <= 0) return false;
    const reach = g.reach * item.size * strength;
    cross.layCross(this.carriedX, this.carriedY, reach);
    cross.alpha = this.carriedFade * strength;
    return true;
  }

  private drawStones(model: StreamModel, t: number): void {
    const look = stoneLook;
    for (let i = 0; i < model.stones.length; i++) {
      const stone = model.stones[i];
      const piece = this.stonePieces.all[i];
      const grown = clamp((this.age - stone.bornAt) / look.popTime);
      piece.visible = (this.reducedMotion || grown > 0) && stone.distance <= this.reached[this.reached.length - 1].distance;
      if (!piece.visible) continue;
      const pop = this.reducedMotion ? 1 : easeOutBack(grown, look.overshoot);
      const s = bandSampleInto(this.reached, stone.distance, brookEmptyMessage, this.scratch);
      const half = this.half(s);
      const x = s.x + s.nx * stone.across * half;
      const y = s.y + s.ny * stone.across * half;
      const tx = s.ny;
      const ty = -s.nx;
      const angle = Math.atan2(ty, tx);
      const size = stone.size * pop;
      // Wakes trail downstream on each side, a foam dot running down each.
      const wakeLength = look.wakeBase + look.wakeSize * stone.size;
      const swell = 1 + look.wakeWave * Math.sin(look.wakeRate * t + stone.phase);
      const foam = cycle(0.8 * t + stone.phase / (2 * Math.PI), 1);
      const behind = look.wakeBehind * stone.size;
      for (let k = 0; k < 2; k++) {
        const side = 2 * k - 1;
        const spread = side * look.spreadBase * stone.size;
        const widen = side * (look.spreadSize * stone.size + look.spreadPlus) * swell;
        // A wake runs straight from its start to its end; its foam dot is at its place along it.
        for (let end = 0; end < 2; end++) {
          piece.ends[2 * end] = x + tx * (behind + wakeLength * end) + s.nx * (spread + widen * end);
          piece.ends[2 * end + 1] = y + ty * (behind + wakeLength * end) + s.ny * (spread + widen * end);
        }
        piece.wakes.lay(k, piece.ends);
        const dot = piece.foam[k];
        dot.position.set(
          x + tx * (behind + wakeLength * foam) + s.nx * (spread + widen * foam),
          y + ty * (behind + wakeLength * foam) + s.ny * (spread + widen * foam),
        );
        dot.alpha = look.foamAlpha * (1 - foam) * pop;
      }
      piece.wakes.alpha = look.wakeAlpha * pop;
      // The trail dots, the eddy and the rock stand still once popped in and once the water round it has grown.
      if (!piece.drawn.changed(pop, x, y, angle)) continue;
      const eddy = piece.eddy.clear();
      for (let k = 1; k <= look.trailDots; k++) {
        const along = look.wakeBehind * stone.size + 4 * k;
        eddy
          .circle(x + tx * along, y + ty * along, look.foamRadius * (1 - 0.2 * k))
          .fill({ color: look.wakeColour, alpha: look.foamAlpha * pop });
      }
      const ahead = look.eddyAhead * stone.size;
      const ex = x - tx * ahead;
      const ey = y - ty * ahead;
      eddy.moveTo(ex + stone.size * Math.cos(angle + Math.PI / 2), ey + stone.size * Math.sin(angle + Math.PI / 2));
      eddy.arc(ex, ey, stone.size, angle + Math.PI / 2, angle + (3 * Math.PI) / 2);
      eddy.stroke({ color: look.wakeColour, width: look.wakeWidth, alpha: look.eddyAlpha * pop });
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
      const body = piece.body.clear();
      body.poly(rock(look.halo)).fill({ color: 0xffffff, alpha: look.haloAlpha * Math.min(1, pop) });
      body.poly(rock(1)).fill({ color: stone.tone });
      body.poly(rock(0.7, 0.2 * size, 0.25 * size)).fill({ color: mixColour(stone.tone, look.shadeToward, look.shadeShare), alpha: 0.6 });
      body
        .ellipse(x - 0.3 * size, y - 0.3 * size * stone.squash, 0.35 * size, 0.2 * size)
        .fill({ color: 0xffffff, alpha: look.highlightAlpha });
    }
  }

  private drawSpring(spring: NonNullable<StreamModel['spring']>, t: number): void {
    const p = pool;
    const pieces = this.springLayer.children;
    for (let k = 0; k < p.rings; k++) {
      const q = this.reducedMotion ? 0.5 : cycle(p.ringRate * t + k / p.rings, 1);
      const ring = pieces[k] as LineMesh;
      const radius = Math.max(0.1, spring.radius * q);
      ring.layEllipse(0, spring.x, spring.y, radius, radius);
      ring.alpha = p.ringAlpha * (1 - q);
    }
    for (let k = 0; k < p.bubbles; k++) {
      const q = this.reducedMotion ? 0.4 : cycle(p.bubbleRate * t + k / p.bubbles, 1);
      const bubble = pieces[p.rings + k];
      bubble.position.set(
        spring.x + spring.radius * 0.4 * Math.cos(2.1 * k),
        spring.y + spring.radius * 0.3 - p.bubbleRise * spring.radius * q,
      );
      bubble.alpha = 1 - q;
    }
  }

  /** The splash at the head, its drops moved, shrunk and faded; false when none is thrown now. */
  private drawSplash(): boolean {
    const newest = this.reached[this.reached.length - 1];
    const q = (this.age - newest.time) / splash.time;
    if (q < 0 || q > 1) return false;
    const tx = newest.ny;
    const ty = -newest.nx;
    for (let k = 0; k < splash.drops; k++) {
      const out = (k - 1) * splash.spread * q;
      const drop = this.splashLayer.children[k];
      drop.visible = true;
      drop.position.set(
        newest.x + tx * splash.reach * q + newest.nx * out,
        newest.y + ty * splash.reach * q + newest.ny * out - splash.hop * Math.sin(Math.PI * q),
      );
      drop.scale.set(1 - q / 2);
      drop.alpha = 1 - q;
    }
    return true;
  }
}
