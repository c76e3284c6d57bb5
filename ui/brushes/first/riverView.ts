import { AlphaFilter, Graphics, GraphicsContext } from 'pixi.js';
import { seededRandom, strokeSize } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { BandPoints } from '../kit/bandPoints';
import { bandSampleAt, bandSampleInto, scratchBandSample, type BandSample } from '../kit/bandSamples';
import { layDrawing, stillLook } from '../kit/drawnPieces';
import { lineVertices } from '../kit/lineMesh';
import { ageClock, LivingView } from '../kit/livingView';
import { discShape, ringShape } from '../kit/motionMesh';
import type { MotionLook } from '../kit/motionProgram';
import { stripIndices } from '../kit/movingMesh';
import { fillBand } from '../kit/outlineFill';
import { SettleGate } from '../kit/redrawGates';
import { shimmerFade } from '../kit/shimmer';
import { cycle, easedGrowth, meanOf, reachedCount } from '../kit/timing';

/** Milliseconds after the last point by which everything has grown: the body settles 350 ms after the last sample. */
const grownAfter = 350;
const direction = { shortest: 0.001 };
const radiusModel = {
  base: 6,
  slow: 16,
  pressure: 5,
  randomBase: 0.95,
  random: 0.1,
  keep: 0.65,
  take: 0.35,
};
const sprayModel = {
  fastFrom: 0.65,
  first: 20,
  every: 23,
  speedBase: 12,
  speedRandom: 18,
  along: 0.4,
  delay: 80,
  sizeBase: 0.8,
  sizeRandom: 1.2,
};
const flow = { base: 18, speed: 30 };
const growth = { lag: 35, time: 250, settle: 350 };
/** Ribbons of the body: fraction of the grown radius, margin in px, colour, alpha. */
const ribbons = [
  { fraction: 1, margin: 2, colour: 0x8dbfc6, alpha: 0.14 },
  { fraction: 1, margin: 0, colour: 0x81b8c3, alpha: 0.68 },
  { fraction: 0.58, margin: 0, colour: 0x68a9bb, alpha: 0.28 },
];
const singleDisc = 0.75;
const ripple = {
  below: 8,
  reach: 0.75,
  spiral: 2.4,
  rate: 0.4,
  squash: 0.7,
  least: 0.1,
  colour: 0xe5f5ee,
  width: 0.8,
  alpha: 0.55,
  points: 32,
};
const streak = {
  perPx: 28,
  fewest: 2,
  most: 36,
  cap: 256,
  lateral: 0.55,
  lateralStep: 2.39,
  lateralPhase: 8,
  lengthBase: 10,
  lengthStep: 3,
  wobble: 0.06,
  wobbleRate: 40,
  darkColour: 0x438ca4,
  darkWidth: 0.7,
  lightColour: 0xe6f7f2,
  lightWidth: 1.1,
  alphaBase: 0.36,
  alphaWave: 0.08,
  alphaRate: 1.4,
  bubbleRadius: 1.1,
  bubbleColour: 0xf0faf1,
  bubbleAlpha: 0.65,
};
const spray = {
  /** Drops are drawn once at the largest size a drop starts at and scaled down. */
  largest: sprayModel.sizeBase + sprayModel.sizeRandom,
  life: 650,
  fall: 8,
  shrink: 0.5,
  colour: 0x76b0c4,
  alpha: 0.65,
};

export const riverEmptyMessage = 'A river needs at least one sample';

export interface RiverDrop {
  readonly x: number;
  readonly y: number;
  readonly vx: number;
  readonly vy: number;
  readonly time: number;
  readonly size: number;
}

export interface RiverModel {
  readonly phase: number;
  readonly samples: readonly BandSample[];
  readonly drops: readonly RiverDrop[];
}

/** The river's samples (one per point, radius smoothed, normal never undefined) and its spray. */
export function riverModel(stroke: StrokeRecord): RiverModel {
  const { points } = stroke;
  const size = strokeSize(stroke);
  const r = seededRandom(stroke.seed);
  const phase = r();
  const samples: BandSample[] = [];
  const drops: RiverDrop[] = [];
  let smoothed = 0;
  let nextSpray = sprayModel.first;
  let normal = { x: 0, y: 1 };
  points.forEach((p, i) => {
    const before = points[Math.max(0, i - 1)];
    const after = points[Math.min(points.length - 1, i + 1)];
    const candidates = [
      [after.x - before.x, after.y - before.y],
      [p.x - before.x, p.y - before.y],
      [after.x - p.x, after.y - p.y],
    ];
    const found = candidates.find(([dx, dy]) => Math.hypot(dx, dy) >= direction.shortest);
    // Over three or more coincident points the river keeps the direction it had.
    if (found) {
      const length = Math.hypot(found[0], found[1]);
      normal = { x: -found[1] / length, y: found[0] / length };
    }
    const m = radiusModel;
    const radius = (m.base + m.slow * (1 - p.speed) + m.pressure * p.pressure) * (m.randomBase + m.random * r()) * size;
    smoothed = i === 0 ? radius : m.keep * smoothed + m.take * radius;
    samples.push({ x: p.x, y: p.y, nx: normal.x, ny: normal.y, radius: smoothed, distance: p.distance, time: p.time });
    if (p.speed > sprayModel.fastFrom && p.distance >= nextSpray) {
      nextSpray = p.distance + sprayModel.every;
      const tx = normal.y;
      const ty = -normal.x;
      for (const s of [-1, 1]) {
        const v = sprayModel.speedBase + sprayModel.speedRandom * r();
        const start = size === 1 ? 0 : ((size - 1) * smoothed) / size;
        drops.push({
          x: p.x + normal.x * start * s,
          y: p.y + normal.y * start * s,
          vx: (sprayModel.along * tx + s * normal.x) * v,
          vy: (sprayModel.along * ty + s * normal.y) * v,
          time: p.time + sprayModel.delay,
          size: sprayModel.sizeBase + sprayModel.sizeRandom * r(),
        });
      }
    }
  });
  return { phase, samples, drops };
}

/** The river at a distance along it. */
export function riverSampleAt(samples: readonly BandSample[], d: number): BandSample {
  return bandSampleAt(samples, d, riverEmptyMessage);
}

const turn = 2 * Math.PI;
/** Strengths a motion's gain turns into full alpha wherever it is above nothing. */
const sharp = 99;
/** A streak runs the river a step of about 8 px at a time, at most this many steps a lap. */
const streakStep = { px: 8, most: 64 };
const rippleRing = ringShape(ripple.points, ripple.squash);
const dropDisc = discShape(16);
const bubbleDisc = discShape(16);
const streakTriangles = stripIndices(4);
/** A streak's alpha 0.36 + 0.08 sin(1.4 T + j), faded from the carried pulse's strength. */
const shimmer = shimmerFade(streak.alphaBase, streak.alphaWave);

/**
 * A flowing river ribbon with streaks and spray; it applies the brush size itself. Its body and
 * surface are laid into motion meshes while it grows and then once: ripples spread as wakes and
 * streaks run down the river a step at a time, shimmering, in the kit's program.
 */
export class RiverView extends LivingView {
  private readonly body = this.motionMesh();
  private readonly coverage: { graphic: Graphics; filter: AlphaFilter }[] = [];
  private readonly size: number;
  private model: RiverModel = { phase: 0, samples: [], drops: [] };
  private visible: readonly BandSample[] = [];
  private readonly band = new BandPoints();
  private flowSpeed = flow.base;
  /** The moving surface: tap ripples, then streaks (each third with its bubble), then spray. */
  private readonly surface = this.motionMesh();
  /** Shapes drawn to be laid into the body, never rendered. */
  private readonly drawing = new GraphicsContext();
  private readonly laidGate = new SettleGate();
  /** The age by which the body has settled and the last drop has fallen. */
  private grownAt = 0;
  private readonly head = scratchBandSample();
  private readonly at = scratchBandSample();
  private readonly line = new Float64Array(8);
  private readonly strip = new Float32Array(16);

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.size = strokeSize(stroke);
    this.container.addChild(this.body);
    if (this.size !== 1) {
      for (const ribbon of ribbons) {
        const filter = new AlphaFilter({ alpha: ribbon.alpha, resolution: 'inherit', antialias: 'on' });
        const graphic = new Graphics();
        graphic.filters = [filter];
        this.coverage.push({ graphic, filter });
        this.container.addChild(graphic);
      }
    }
    this.container.addChild(this.surface);
    // Zoomed in past what its curves were built for, the river is laid again.
    this.body.relay = () => this.lay();
  }

  protected rebuild(): void {
    const model = (this.model = riverModel(this.stroke));
    this.flowSpeed = flow.base + flow.speed * meanOf(this.stroke.points, 'speed');
    const last = model.samples[model.samples.length - 1];
    this.grownAt = Math.max(last ? last.time + growth.settle : 0, ...model.drops.map((drop) => drop.time + spray.life));
    this.laidGate.unsettle();
  }

  protected draw(): void {
    // Under reduced motion the grown picture stands still.
    if (this.standsStill(this.lastPointTime + grownAfter)) return;
    if (this.motionChanged) this.laidGate.unsettle();
    if (!this.laidGate.open) return;
    this.lay();
    if (this.age > this.grownAt) this.laidGate.settle();
  }

  private grown(sample: BandSample): number {
    return sample.radius * easedGrowth(this.age, sample.time, growth.time, growth.lag);
  }

  /** Lays the body and the surface as they stand at this age; the surface moves after on the view's clock. */
  private lay(): void {
    const { samples } = this.model;
    const reached = reachedCount(samples, this.age, growth.lag);
    if (reached !== this.visible.length || (reached > 0 && this.visible[0] !== samples[0])) this.visible = samples.slice(0, reached);
    this.body.begin();
    this.drawBody();
    this.body.end();
    this.surface.begin();
    this.laySurface();
    this.surface.end();
  }

  private drawBody(): void {
    for (const { graphic } of this.coverage) graphic.clear();
    if (this.visible.length === 0) return;
    if (this.size === 1) {
      const visible = this.visible;
      const disc = visible.length === 1 ? singleDisc : 1;
      const g = this.drawing.clear();
      for (const ribbon of ribbons) {
        const band = this.band.take(visible.length);
        for (let i = 0; i < visible.length; i++)
          this.band.set(i, visible[i], disc * this.grown(visible[i]) * ribbon.fraction + ribbon.margin);
        fillBand(g, band, { color: ribbon.colour, alpha: ribbon.alpha });
      }
      layDrawing(this.body, g);
      return;
    }
    ribbons.forEach((ribbon, k) => this.drawCoverage(this.coverage[k].graphic, ribbon));
  }

  /** One tone drawn opaque as discs and joining quadrilaterals; its filter gives the alpha. */
  private drawCoverage(graphic: Graphics, ribbon: (typeof ribbons)[number]): void {
    let previous: { s: BandSample; w: number } | null = null;
    let drawn = false;
    for (const s of this.visible) {
      const w = this.grown(s) * ribbon.fraction + ribbon.margin;
      if (w <= 0) continue;
      graphic.circle(s.x, s.y, w);
      if (previous) {
        const dx = s.x - previous.s.x;
        const dy = s.y - previous.s.y;
        const length = Math.hypot(dx, dy);
        if (length > 0) {
          const nx = -dy / length;
          const ny = dx / length;
          const a = previous.w;
          graphic.poly([
            previous.s.x + nx * a,
            previous.s.y + ny * a,
            s.x + nx * w,
            s.y + ny * w,
            s.x - nx * w,
            s.y - ny * w,
            previous.s.x - nx * a,
            previous.s.y - ny * a,
          ]);
        }
      }
      previous = { s, w };
      drawn = true;
    }
    if (drawn) graphic.fill({ color: ribbon.colour });
  }

  private laySurface(): void {
    const visible = this.visible;
    if (visible.length === 0) return;
    const { phase } = this.model;
    const length = visible[visible.length - 1].distance - visible[0].distance;
    if (length < ripple.below) return this.layRipples(visible[0], phase);
    const n = Math.min(streak.most, Math.max(streak.fewest, Math.floor(length / streak.perPx)));
    const count = Math.min(streak.cap, Math.round(n * Math.max(1, this.size)));
    this.layStreaks(count, length, phase);
    if (!this.reducedMotion) this.laySpray();
  }

  /**
   * Streak j runs down the river from ((j / count + phase) L + T flow) mod L: laid once a step
   * of the river, it travels straight over its step while its turn comes round, shimmering
   * (a step over the river's end runs on to the end); under reduced motion it stands at T = 0.
   */
  private layStreaks(count: number, length: number, phase: number): void {
    const still = this.reducedMotion;
    const steps = still ? 1 : Math.min(streakStep.most, Math.max(1, Math.ceil(length / streakStep.px)));
    const rate = (turn * this.flowSpeed) / length;
    for (let j = 0; j < count; j++) {
      const start = cycle((j / count + phase) * length, length);
      const dark = j % 3 === 0;
      const colour = dark ? streak.darkColour : streak.lightColour;
      const half = (dark ? streak.darkWidth : streak.lightWidth) / 2;
      const c = streak.lateral * Math.sin(streak.lateralStep * j + streak.lateralPhase * phase);
      for (let k = 0; k < steps; k++) {
        // Step k of the lap starts at its k-th share of the river past the streak's start.
        const p = cycle(start + (k * length) / steps, length);
        const next = cycle(start + ((k + 1) * length) / steps, length);
        const to = next < p ? length : next;
        // The wobble is taken as on the streak's first lap.
        const t = (at: number) => (still ? 0 : cycle(at - start, length) / this.flowSpeed);
        const target = this.streakAt(j, c, to, t(to), length);
        const [tx, ty, bx1, by1] = [this.line[0], this.line[1], target.x, target.y];
        const head = this.streakAt(j, c, p, t(p), length);
        const look: MotionLook = still
          ? stillLook
          : {
              motion: 'carry',
              rate,
              phase: (-turn * k) / steps,
              power: steps,
              swing: [streak.alphaRate, j, 0],
              move: [tx - this.line[0], ty - this.line[1]],
              ...shimmer,
            };
        lineVertices(this.strip, 0, this.line, 0, 4, 4, false, half, half);
        const alpha = still ? streak.alphaBase + streak.alphaWave * Math.sin(j) : 1;
        this.surface.addTriangles(this.strip, streakTriangles, colour, alpha, look);
        if (!dark) continue;
        const bubble: MotionLook = still
          ? stillLook
          : { motion: 'flow', rate, phase: look.phase, power: steps, gain: sharp, move: [bx1 - head.x, by1 - head.y] };
        this.surface.addShaped(bubbleDisc, head.x, head.y, streak.bubbleColour, streak.bubbleAlpha, bubble, streak.bubbleRadius);
      }
    }
  }

  /**
   * Streak j's four points with its head at p at T = t, in `line`: each looked up along the
   * river and shifted across by its offset along the head's normal; returns where its bubble sits.
   */
  private streakAt(j: number, c: number, p: number, t: number, length: number): { x: number; y: number } {
    const visible = this.visible;
    const start = visible[0].distance;
    const head = this.head;
    const at = this.at;
    const xy = this.line;
    const span = Math.max(0, Math.min(streak.lengthBase + streak.lengthStep * (j % 4), length - p));
    bandSampleInto(visible, start + p, riverEmptyMessage, head);
    const offset = this.grown(head) * (c + streak.wobble * Math.sin(p / streak.wobbleRate - t));
    for (let k = 0; k <= 3; k++) {
      bandSampleInto(visible, start + p + (span * k) / 3, riverEmptyMessage, at);
      xy[2 * k] = at.x + head.nx * offset;
      xy[2 * k + 1] = at.y + head.ny * offset;
    }
    return { x: head.x + head.nx * c * head.radius, y: head.y + head.ny * c * head.radius };
  }

  /** A tap's ripples on a sunflower spiral, each spreading as a wake. */
  private layRipples(first: BandSample, phase: number): void {
    const k = Math.max(1, Math.ceil(this.size ** 2));
    const reach = ripple.reach * this.grown(first);
    const radius = Math.min(reach, reach / this.size);
    const still = this.reducedMotion;
    const q = cycle(phase, 1);
    for (let j = 0; j < k; j++) {
      const angle = ripple.spiral * j + phase;
      const distance = Math.sqrt(j / k) * Math.max(0, reach - radius);
      const look: MotionLook = still
        ? { motion: 'still', sizeBase: Math.max(ripple.least, radius * q) }
        : { motion: 'wake', rate: turn * ripple.rate, phase: turn * phase, sizeBase: 0, sizeGrowth: radius };
      this.surface.addShaped(
        rippleRing,
        first.x + distance * Math.cos(angle),
        first.y + distance * Math.sin(angle),
        ripple.colour,
        ripple.alpha * (still ? 1 - q : 1),
        look,
        ripple.width / 2,
      );
    }
  }

  /** The spray's drops as they fly at this age: they are gone once the river has settled. */
  private laySpray(): void {
    for (const drop of this.model.drops) {
      const q = (this.age - drop.time) / spray.life;
      if (q < 0 || q > 1) continue;
      const travel = 1 - (1 - q) ** 2;
      this.surface.addShaped(
        dropDisc,
        drop.x + drop.vx * travel,
        drop.y + drop.vy * travel + spray.fall * q * q,
        spray.colour,
        spray.alpha * (1 - q),
        stillLook,
        drop.size * (1 - spray.shrink * q),
      );
    }
  }

  protected override release(): void {
    for (const { filter } of this.coverage) filter.destroy();
    this.drawing.destroy();
  }
}
