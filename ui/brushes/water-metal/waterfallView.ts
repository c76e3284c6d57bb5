import { GraphicsContext } from 'pixi.js';
import { clamp, easeOutCubic, resampleStroke, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { layDrawing, stillLook } from '../kit/drawnPieces';
import { lineVertices } from '../kit/lineMesh';
import { ageClock, LivingView } from '../kit/livingView';
import { discShape, ringShape } from '../kit/motionMesh';
import { stripIndices } from '../kit/movingMesh';
import { steadyCarry, type MotionLook } from '../kit/motionProgram';
import { SettleGate } from '../kit/redrawGates';
import { cycle, reachedCount } from '../kit/timing';

const tapBelow = 12;
const lipModel = {
  spacing: 5,
  tapDrop: 36,
  tapDropPressure: 20,
  dropBase: 44,
  dropPressure: 84,
  dropSlow: 74,
  dropRandomBase: 0.95,
  dropRandom: 0.1,
  tapFlow: 0.5,
  flowBase: 0.12,
  flowPressure: 0.5,
  flowSlow: 0.4,
  keep: 0.7,
  take: 0.3,
  tapHalf: 3,
  halfBase: 1.6,
  halfFlow: 5.6,
};
const columnModel = {
  narrowest: 3,
  perSpan: 220,
  mergeGap: 2,
  ribBase: 0.4,
  ribShare: 0.6,
  ribRate: 0.7,
  ribPhase: 3,
  ribRandomBase: 0.7,
  ribRandom: 0.3,
  startDelay: 30,
  fallBase: 130,
  fallPerPx: 2.4,
};
const streakModel = {
  most: 150,
  fewest: 4,
  perColumn: 0.8,
  pace: 170,
  paceBase: 0.7,
  paceRandom: 0.6,
  slowest: 0.55,
  fastest: 1.6,
  lengthBase: 24,
  lengthRandom: 50,
  whiteChance: 0.6,
};
const poolModel = {
  spacingPx: 26,
  most: 14,
  radiusBase: 10,
  radiusFlow: 14,
  radiusSpacing: 0.35,
  puffs: 3,
  splashes: 3,
};
const bowModel = { leastFlow: 0.6, leastDrop: 110, radiusBase: 22, radiusDrop: 0.3, aside: 0.45, below: 4, after: 400 };
const fallPower = 1.6;
/** A sheet band: the share of the shown height it reaches down to, its darkness and its lightness. */
const sheetBands = [
  { to: 0.3, dark: 0, light: 0 },
  { to: 0.6, dark: 0.2, light: 0.35 },
  { to: 0.85, dark: 0.45, light: 0.7 },
  { to: 1, dark: 0.75, light: 1 },
];
const sheetLook = {
  edge: 0.55,
  darkening: 0.75,
  flowLight: 0.6,
  water: 0xa9d8f0,
  waterAlpha: 0.78,
  shade: 0x5ea6d0,
  shadeAlpha: 0.3,
  shine: 0xffffff,
  shineAlpha: 0.3,
  settle: 60,
  pulse: 0.35,
  pulseRate: 0.8,
};
const foot = { radius: 0.9, flow: 1.5, colour: 0xffffff, alphaBase: 0.12, alphaFlow: 0.1 };
const lipLook = {
  lag: 20,
  lines: [
    { color: 0xf1fbff, width: 9, alpha: 0.22 },
    { color: 0xffffff, width: 3, alpha: 0.8 },
  ],
  one: { rx: 2.5, ry: 1.2 },
};
const streakLook = {
  shortest: 3,
  wobble: 1.4,
  wobbleRate: 0.04,
  dark: { colour: 0x5ea6d0, widths: [0.9, 1.3, 1.7], alphas: [0.16, 0.3, 0.5] },
  white: { colour: 0xffffff, widths: [1.1, 1.7, 2.3], alphas: [0.3, 0.6, 0.9] },
};
const poolLook = {
  growTime: 500,
  basin: [
    { rx: 1.15, ry: 0.42, colour: 0xa9d8f0, alpha: 0.2 },
    { rx: 0.8, ry: 0.28, colour: 0xf1fbff, alpha: 0.24 },
  ],
  ringRate: 0.45,
  ringStill: [0.35, 0.75],
  ringSquash: 0.36,
  ringLines: [
    { colour: 0x5ea6d0, width: 1.6, alpha: 0.22 },
    { colour: 0xffffff, width: 1, alpha: 0.6 },
  ],
  puffRate: 0.18,
  puffStill: 0.4,
  puffAlpha: 0.12,
  puffFlow: 0.1,
  puffColour: 0xf1fbff,
  puffCore: 0xffffff,
  splashRate: 0.9,
  splashColour: 0xffffff,
  splashAlpha: 0.8,
};
const bowLook = {
  growTime: 800,
  shimmer: 0.15,
  rate: 1.1,
  from: 1.1 * Math.PI,
  to: 1.9 * Math.PI,
  step: 2.2,
  width: 2.4,
  alphaBase: 0.13,
  alphaFlow: 0.15,
  colours: [0xf4a8b6, 0xf6cb9c, 0xf3ecaa, 0xa9e5c4, 0xa8ccf4, 0xc8b6f0],
};

export interface LipSample {
  readonly x: number;
  readonly y: number;
  readonly drop: number;
  readonly flow: number;
  readonly half: number;
  readonly time: number;
}

export interface FallingColumn {
  /** The column's index across the lip, counted in column widths. */
  readonly index: number;
  readonly x: number;
  readonly top: number;
  readonly bottom: number;
  readonly flow: number;
  readonly rib: number;
  readonly start: number;
  readonly arrival: number;
  readonly edge: boolean;
}

export interface FallStreak {
  readonly column: number;
  readonly x: number;
  readonly speed: number;
  readonly length: number;
  readonly phase: number;
  readonly wobble: number;
  readonly white: boolean;
}

export interface FallPool {
  readonly x: number;
  readonly y: number;
  readonly radius: number;
  readonly flow: number;
  readonly drop: number;
  readonly arrival: number;
  readonly ring: number;
  readonly puffs: readonly { readonly dx: number; readonly size: number; readonly rise: number; readonly phase: number }[];
  readonly splashes: readonly {
    readonly dx: number;
    readonly height: number;
    readonly spread: number;
    readonly size: number;
    readonly phase: number;
  }[];
}

export interface FallBow {
  readonly x: number;
  readonly y: number;
  readonly radius: number;
  readonly flow: number;
  readonly appearsAt: number;
}

export interface WaterfallModel {
  readonly phase: number;
  readonly lip: readonly LipSample[];
  readonly width: number;
  readonly columns: readonly FallingColumn[];
  readonly streaks: readonly FallStreak[];
  readonly pools: readonly FallPool[];
  readonly bow: FallBow | null;
  readonly meanFlow: number;
  /** When the last column lands. */
  readonly landed: number;
}

const emptyWaterfall: WaterfallModel = {
  phase: 0,
  lip: [],
  width: columnModel.narrowest,
  columns: [],
  streaks: [],
  pools: [],
  bow: null,
  meanFlow: 0,
  landed: 0,
};

function lipOf(stroke: StrokeRecord, r: () => number): LipSample[] {
  const m = lipModel;
  const tap = strokeLength(stroke) - stroke.points[0].distance < tapBelow;
  const samples = resampleStroke(stroke, () => m.spacing);
  if (tap) samples.length = Math.min(1, samples.length);
  let drop = 0;
  let flow = 0;
  return samples.map((s, i) => {
    const ownDrop = tap
      ? m.tapDrop + m.tapDropPressure * s.pressure
      : (m.dropBase + m.dropPressure * s.pressure + m.dropSlow * (1 - s.speed)) * (m.dropRandomBase + m.dropRandom * r());
    const ownFlow = tap ? m.tapFlow : clamp(m.flowBase + m.flowPressure * s.pressure + m.flowSlow * (1 - s.speed));
    drop = i === 0 ? ownDrop : m.keep * drop + m.take * ownDrop;
    flow = i === 0 ? ownFlow : m.keep * flow + m.take * ownFlow;
    return { x: s.x, y: s.y, drop, flow, half: tap ? m.tapHalf : m.halfBase + m.halfFlow * flow, time: s.time };
  });
}

interface Span {
  top: number;
  bottom: number;
  flow: number;
  time: number;
}

/** The lip's water in columns of one width: each column's falling spans, merged where they meet. */
function columnsOf(lip: readonly LipSample[], phase: number, r: () => number): { width: number; columns: FallingColumn[] } {
  const c = columnModel;
  const least = Math.min(...lip.map((s) => s.x - s.half));
  const most = Math.max(...lip.map((s) => s.x + s.half));
  const width = Math.max(c.narrowest, (most - least) / c.perSpan);
  const spans = new Map<number, Span[]>();
  for (const s of lip) {
    for (let k = Math.floor((s.x - s.half) / width); k <= Math.floor((s.x + s.half) / width); k++) {
      const list = spans.get(k) ?? [];
      list.push({ top: s.y, bottom: s.y + s.drop, flow: s.flow, time: s.time });
      spans.set(k, list);
    }
  }
  const merged: { index: number; span: Span }[] = [];
  for (const index of [...spans.keys()].sort((a, b) => a - b)) {
    const list = spans.get(index)!.sort((a, b) => a.top - b.top);
    let current: Span | null = null;
    for (const span of list) {
      if (current && span.top <= current.bottom + c.mergeGap) {
        current.bottom = Math.max(current.bottom, span.bottom);
        current.flow = Math.max(current.flow, span.flow);
        current.time = Math.min(current.time, span.time);
        continue;
      }
      current = { ...span };
      merged.push({ index, span: current });
    }
  }
  const overlaps = (index: number, span: Span) =>
    merged.some((other) => other.index === index && other.span.top < span.bottom && span.top < other.span.bottom);
  const columns = merged.map(({ index, span }) => {
    const rib =
      c.ribBase + c.ribShare * (0.5 + 0.5 * Math.sin(c.ribRate * index + c.ribPhase * phase)) * (c.ribRandomBase + c.ribRandom * r());
    const start = span.time + c.startDelay;
    return {
      index,
      x: (index + 0.5) * width,
      top: span.top,
      bottom: span.bottom,
      flow: span.flow,
      rib,
      start,
      arrival: start + c.fallBase + c.fallPerPx * (span.bottom - span.top),
      edge: !overlaps(index - 1, span) || !overlaps(index + 1, span),
    };
  });
  return { width, columns };
}

/** A curtain of water falling straight down from the drawn lip, with its streaks, pools and rainbow. */
export function waterfallModelOf(stroke: StrokeRecord): WaterfallModel {
  if (stroke.points.length === 0) return emptyWaterfall;
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const lip = lipOf(stroke, r);
  const { width, columns } = columnsOf(lip, phase, r);
  const n = columns.length;
  const s = streakModel;
  const streaks = Array.from({ length: Math.min(s.most, Math.max(s.fewest, Math.round(s.perColumn * n))) }, () => {
    const column = Math.min(n - 1, Math.floor(r() * n));
    const { x, top, bottom, flow } = columns[column];
    const height = Math.max(1, bottom - top);
    return {
      column,
      x: x + (r() - 0.5) * width,
      speed: clamp((s.pace * (s.paceBase + s.paceRandom * r())) / height, s.slowest, s.fastest),
      length: (s.lengthBase + s.lengthRandom * r()) * (0.5 + 0.5 * flow) * Math.min(1, height / 100),
      phase: r(),
      wobble: 2 * Math.PI * r(),
      white: r() < s.whiteChance,
    };
  });
  const p = poolModel;
  const every = Math.max(Math.round(p.spacingPx / width), Math.ceil(n / p.most));
  const at = columns.map((_, i) => i).filter((i) => i % every === Math.floor((every - 1) / 2));
  const poolColumns = at.length > 0 ? at : [Math.floor(n / 2)];
  const pools = poolColumns.map((i) => {
    const column = columns[i];
    const radius = p.radiusBase + p.radiusFlow * column.flow + p.radiusSpacing * every * width;
    return {
      x: column.x,
      y: column.bottom,
      radius,
      flow: column.flow,
      drop: column.bottom - column.top,
      arrival: column.arrival,
      ring: r(),
      puffs: Array.from({ length: p.puffs }, () => ({
        dx: (r() - 0.5) * 1.2 * radius,
        size: 9 + 9 * r(),
        rise: 16 + 22 * r(),
        phase: r(),
      })),
      splashes: Array.from({ length: p.splashes }, () => ({
        dx: (r() - 0.5) * 0.9 * radius,
        height: 8 + 14 * r() * column.flow,
        spread: 16 * (r() - 0.5),
        size: 0.8 + 1.1 * r(),
        phase: r(),
      })),
    };
  });
  const b = bowModel;
  const main = pools.reduce((best, pool) => (pool.flow * pool.drop > best.flow * best.drop ? pool : best), pools[0]);
  const side = r() < 0.5 ? -1 : 1;
  const bowRadius = b.radiusBase + b.radiusDrop * main.drop;
  const bow =
    main.flow >= b.leastFlow && main.drop >= b.leastDrop
      ? {
          x: main.x + side * b.aside * bowRadius,
          y: main.y + b.below,
          radius: bowRadius,
          flow: main.flow,
          appearsAt: main.arrival + b.after,
        }
      : null;
  const meanFlow = lip.reduce((sum, l) => sum + l.flow, 0) / lip.length;
  const landed = Math.max(...columns.map((column) => column.arrival));
  return { phase, lip, width, columns, streaks, pools, bow, meanFlow, landed };
}

/** How far down its height a column's water has fallen, 0..1: it falls faster as it goes. */
function fallen(column: FallingColumn, age: number): number {
  return clamp((age - column.start) / (column.arrival - column.start)) ** fallPower;
}

/** The rainbow's arcs about (x, y), faded by `alpha`. */
function drawBow(g: GraphicsContext, x: number, y: number, radius: number, alpha: number): void {
  bowLook.colours.forEach((colour, k) => {
    g.beginPath()
      .arc(x, y, Math.max(0, radius - bowLook.step * k), bowLook.from, bowLook.to)
      .stroke({ color: colour, width: bowLook.width, alpha });
  });
}

/** A streak part's slot: a line of three points, two vertices each, laid where the streak runs. */
/** Steps of a streak's lap, each carried straight between where it starts and ends. */
const streakLapSteps = 32;
const streakTriangles = stripIndices(3);
/** Points round a pool ring. */
const ringPoints = 40;
const turn = 2 * Math.PI;
/** A pool ring's line: its radius the motion's size, half its width the placement's scale. */
const ringLine = ringShape(ringPoints, poolLook.ringSquash);
/** A puff, its core or a splash: a disc of the motion's size. */
const sprayDisc = discShape(24, true);

/**
 * The sheet's pulse, 1 - depth x (½ + ½ sin(rate t + phase)), as a pulse half a turn on whose
 * strength v fades it by depth x (v - 1 + 1 / depth); an even sheet stands still.
 */
function sheetPulse(model: WaterfallModel): MotionLook {
  const depth = (1 - model.meanFlow) * sheetLook.pulse;
  if (!(depth > 1e-6)) return stillLook;
  const phase = model.phase + Math.PI;
  return { motion: 'pulse', rate: sheetLook.pulseRate, phase, gain: depth, bias: 1 - 1 / depth, still: 0.5 + 0.5 * Math.sin(phase) };
}

/** The rainbow's shimmer, 1 - shimmer + shimmer x sin(rate t + phase): a pulse faded by 2 shimmer x (v - 1 + 1 / 2 shimmer). */
export function bowShimmer(phase: number): MotionLook {
  const depth = 2 * bowLook.shimmer;
  return { motion: 'pulse', rate: bowLook.rate, phase, gain: depth, bias: 1 - 1 / depth, still: 1 };
}

/** A curtain of water falling from the drawn lip, with streaks, pools, mist puffs, splashes and sometimes a rainbow. */
export class WaterfallView extends LivingView {
  /**
   * Basins and their widening rings in pool order; the sheet; streaks, dark below white and each
   * in three parts, carried down their columns a step of each lap at a time; the rainbow; and puffs
   * rising and splashes leaping from the pools.
   */
  private readonly mesh = this.motionMesh();
  /** Shapes drawn to be laid into the meshes, never rendered. */
  private readonly drawing = new GraphicsContext();
  private model: WaterfallModel = emptyWaterfall;
  private grownAt = 0;
  /** The meshes are laid every frame while the fall grows, then once, and again when the model or the motion setting changes. */
  private readonly laidGate = new SettleGate();
  private readonly streakPoints = new Float64Array(14);
  private readonly streakVertices = new Float32Array(12);

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.mesh);
    // Zoomed in past what its curves were built for, the fall is laid again.
    this.mesh.relay = () => this.lay();
  }

  protected rebuild(): void {
    const model = (this.model = waterfallModelOf(this.stroke));
    this.laidGate.unsettle();
    this.grownAt = Math.max(
      model.landed + sheetLook.settle,
      model.bow ? model.bow.appearsAt + bowLook.growTime : 0,
      ...model.pools.map((p) => p.arrival + poolLook.growTime),
    );
  }

  protected draw(): void {
    if (this.standsStill(this.grownAt)) return;
    if (this.motionChanged) this.laidGate.unsettle();
    if (this.laidGate.open) {
      this.lay();
      if (this.age >= this.grownAt) this.laidGate.settle();
    }
  }

  /** Lays the sheet, pools, spray and rainbow as they stand at this age; their motion runs after on the view's clock. */
  private lay(): void {
    const { age, model } = this;
    const g = this.drawing;
    const mesh = this.mesh;
    mesh.begin();
    for (const pool of model.pools) this.layPool(pool, age);
    this.drawSheet(g.clear(), age);
    layDrawing(mesh, g, sheetPulse(model));
    this.layStreaks(age);
    const { bow } = model;
    const grown = bow ? easeOutCubic(clamp((age - bow.appearsAt) / bowLook.growTime)) : 0;
    if (bow && grown > 0) {
      drawBow(g.clear(), bow.x, bow.y, bow.radius, (bowLook.alphaBase + bowLook.alphaFlow * bow.flow) * grown);
      layDrawing(mesh, g, bowShimmer(model.phase));
    }
    for (const pool of model.pools) this.laySpray(pool, age);
    mesh.end();
  }

  private drawSheet(g: GraphicsContext, age: number): void {
    const { columns, width, lip } = this.model;
    const l = sheetLook;
    for (const column of columns) {
      const f = fallen(column, age);
      if (f <= 0) continue;
      const shown = (column.bottom - column.top) * f;
      let from = column.top;
      for (const band of sheetBands) {
        const to = column.top + band.to * shown;
        const strength = (column.edge ? l.edge : 1) * (1 - (l.darkening - l.flowLight * column.flow) * band.dark);
        const left = column.x - width / 2;
        const height = Math.max(0, to - from);
        g.rect(left, from, width, height).fill({ color: l.water, alpha: l.waterAlpha * strength });
        g.rect(left, from, width, height).fill({
          color: l.shade,
          alpha: l.shadeAlpha * (1 - column.rib) * strength * (1 - 0.6 * band.light),
        });
        g.rect(left, from, width, height).fill({ color: l.shine, alpha: l.shineAlpha * column.rib * strength * (0.4 + band.light) });
        from = to;
      }
      if (f >= 1) {
        g.circle(column.x, column.bottom, foot.radius * width + foot.flow * column.flow).fill({
          color: foot.colour,
          alpha: foot.alphaBase + foot.alphaFlow * column.flow,
        });
      }
    }
    const reached = reachedCount(lip, age, lipLook.lag);
    if (reached === 1) g.ellipse(lip[0].x, lip[0].y, lipLook.one.rx, lipLook.one.ry).fill(0xffffff);
    if (reached < 2) return;
    for (const line of lipLook.lines) {
      g.moveTo(lip[0].x, lip[0].y);
      for (let i = 1; i < reached; i++) g.lineTo(lip[i].x, lip[i].y);
      g.stroke({ ...line, cap: 'round', join: 'round' });
    }
  }

  /**
   * Streaks running down their columns in cycles, thicker and brighter toward the head: dark below
   * white, each in three parts. Each lap is laid in steps, a piece a step carried straight from
   * where the streak stands as the step starts to where it stands as the step ends; under reduced
   * motion each streak stands where it is at the still time.
   */
  private layStreaks(age: number): void {
    const { columns, streaks } = this.model;
    const mesh = this.mesh;
    const still = this.reducedMotion;
    const steps = still ? 1 : streakLapSteps;
    for (const white of [false, true]) {
      const look = white ? streakLook.white : streakLook.dark;
      for (let part = 0; part < 3; part++) {
        const half = look.widths[part] / 2;
        for (const streak of streaks) {
          if (streak.white !== white) continue;
          const column = columns[streak.column];
          const height = column.bottom - column.top;
          const shown = height * fallen(column, age);
          for (let k = 0; k < steps; k++) {
            const from = still ? cycle(this.ambient * streak.speed + streak.phase, 1) : k / steps;
            if (!this.streakAt(streak, column.top, height, shown, from)) continue;
            lineVertices(this.streakVertices, 0, this.streakPoints, 4 * part, 3, 3, false, half, half);
            if (still) {
              mesh.addTriangles(this.streakVertices, streakTriangles, look.colour, look.alphas[part], stillLook);
              continue;
            }
            const [x, y] = [this.streakPoints[12], this.streakPoints[13]];
            const to = this.streakAt(streak, column.top, height, shown, (k + 1) / steps)
              ? [this.streakPoints[12] - x, this.streakPoints[13] - y]
              : [0, 0];
            mesh.addTriangles(this.streakVertices, streakTriangles, look.colour, look.alphas[part], {
              motion: 'carry',
              rate: turn * streak.speed,
              phase: turn * (streak.phase - from),
              power: steps,
              swing: steadyCarry,
              move: [to[0], to[1]],
            });
          }
        }
      }
    }
  }

  /** Lays the seven points of a streak at the fraction c of its lap into `streakPoints`; false where it is hidden. */
  private streakAt(streak: FallStreak, top: number, height: number, shown: number, c: number): boolean {
    const head = Math.min(shown, height * c ** fallPower);
    const tail = Math.max(0, head - streak.length);
    if (head - tail < streakLook.shortest) return false;
    // Part p runs through points 2 p .. 2 p + 2 of seven evenly down the streak.
    const xy = this.streakPoints;
    for (let k = 0; k < 7; k++) {
      const y = top + tail + ((head - tail) * k) / 6;
      xy[2 * k] = streak.x + streakLook.wobble * Math.sin(streakLook.wobbleRate * y + streak.wobble);
      xy[2 * k + 1] = y;
    }
    return true;
  }

  /** A pool where the water lands: its basin and widening rings, with mist puffs and splashes above. */
  private layPool(pool: FallPool, age: number): void {
    const l = poolLook;
    const grown = easeOutCubic(clamp((age - pool.arrival) / l.growTime));
    if (grown <= 0) return;
    const still = this.reducedMotion;
    const g = this.drawing.clear();
    for (const basin of l.basin) {
      g.ellipse(pool.x, pool.y, basin.rx * pool.radius, basin.ry * pool.radius).fill({ color: basin.colour, alpha: basin.alpha * grown });
    }
    layDrawing(this.mesh, g);
    for (let k = 0; k < 2; k++) {
      // A wake: the ring widens from a quarter of the pool's radius and fades as it goes.
      const look: MotionLook = still
        ? { motion: 'still', sizeBase: (0.25 + 0.85 * l.ringStill[k]) * pool.radius }
        : {
            motion: 'wake',
            rate: turn * l.ringRate,
            phase: turn * (pool.ring + 0.5 * k),
            sizeBase: 0.25 * pool.radius,
            sizeGrowth: 0.85 * pool.radius,
          };
      const fade = still ? 1 - l.ringStill[k] : 1;
      for (const line of l.ringLines)
        this.mesh.addShaped(ringLine, pool.x, pool.y, line.colour, line.alpha * fade * grown, look, line.width / 2);
    }
  }

  /** The mist puffs rising and splashes leaping from a pool. */
  private laySpray(pool: FallPool, age: number): void {
    const l = poolLook;
    const grown = easeOutCubic(clamp((age - pool.arrival) / l.growTime));
    if (grown <= 0) return;
    const still = this.reducedMotion;
    const puffAlpha = (l.puffAlpha + l.puffFlow * pool.flow) * grown;
    for (const puff of pool.puffs) {
      // Rising, swelling to 1 of its size from 0.7, fading in and out once a turn.
      const rise = still ? 0 : -puff.rise;
      const y = pool.y - (still ? puff.rise * l.puffStill : 0);
      const alpha = still ? puffAlpha * Math.sin(Math.PI * l.puffStill) : puffAlpha;
      for (const [colour, share] of [
        [l.puffColour, 1],
        [l.puffCore, 0.45],
      ]) {
        const base = 0.7 * puff.size * share;
        const growth = 0.3 * puff.size * share;
        const look: MotionLook = still
          ? { motion: 'still', sizeBase: base + growth * l.puffStill }
          : { motion: 'flow', rate: turn * l.puffRate, phase: turn * puff.phase, move: [0, rise], sizeBase: base, sizeGrowth: growth };
        this.mesh.addShaped(sprayDisc, pool.x + puff.dx, y, colour, alpha, look);
      }
    }
    if (still) return;
    for (const splash of pool.splashes) {
      const look: MotionLook = {
        motion: 'leap',
        rate: turn * l.splashRate,
        phase: turn * splash.phase,
        move: [splash.spread, -splash.height],
        sizeBase: splash.size,
      };
      this.mesh.addShaped(sprayDisc, pool.x + splash.dx, pool.y, l.splashColour, l.splashAlpha * grown, look);
    }
  }

  protected override release(): void {
    this.drawing.destroy();
  }
}
