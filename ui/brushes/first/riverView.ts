import { AlphaFilter, Container, Graphics, GraphicsContext } from 'pixi.js';
import { seededRandom, strokeSize } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { BandPoints } from '../kit/bandPoints';
import { bandSampleAt, bandSampleInto, scratchBandSample, type BandSample } from '../kit/bandSamples';
import { LineMesh } from '../kit/lineMesh';
import { ageClock, LivingView } from '../kit/livingView';
import { fillBand } from '../kit/outlineFill';
import { SettleGate } from '../kit/redrawGates';
import { PieceObjects } from '../kit/pieceObjects';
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

/** A streak's look, dark on every third streak. */
const streakLook = (dark: boolean) => ({
  colour: dark ? streak.darkColour : streak.lightColour,
  width: dark ? streak.darkWidth : streak.lightWidth,
  ends: 'square' as const,
});

/** A flowing river ribbon with streaks and spray; it applies the brush size itself. */
export class RiverView extends LivingView {
  private readonly body = new Graphics();
  private readonly coverage: { graphic: Graphics; filter: AlphaFilter }[] = [];
  private readonly bodyGate = new SettleGate();
  private readonly size: number;
  private model: RiverModel = { phase: 0, samples: [], drops: [] };
  private visible: readonly BandSample[] = [];
  private readonly band = new BandPoints();
  private flowSpeed = flow.base;
  /** The moving surface: tap ripples, then streaks (each third with its bubble), then spray. */
  private readonly surface = new Container();
  private readonly rippleLayer = this.surface.addChild(new Container());
  private readonly streakLayer = this.surface.addChild(new Container());
  /** Streak j's line, and its bubble when j is a multiple of three. */
  private readonly streakLines: LineMesh[] = [];
  private readonly bubbles: (Graphics | null)[] = [];
  private readonly bubbleShape = new GraphicsContext()
    .circle(0, 0, streak.bubbleRadius)
    .fill({ color: streak.bubbleColour, alpha: streak.bubbleAlpha });
  private readonly dropShape = new GraphicsContext().circle(0, 0, spray.largest).fill({ color: spray.colour });
  /** One piece a drop of the model. */
  private readonly drops = new PieceObjects(this.surface.addChild(new Container()), () => new Graphics(this.dropShape));
  private readonly head = scratchBandSample();
  private readonly at = scratchBandSample();
  private readonly line = new Float64Array(8);

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.size = strokeSize(stroke);
    this.container.addChild(this.body);
    this.stillLayers.add(this.body);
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
    // A tap's ripples, one a point of its spiral.
    for (let j = Math.max(1, Math.ceil(this.size ** 2)); j > 0; j--)
      this.rippleLayer.addChild(new LineMesh(1, ripple.points, { width: ripple.width, colour: ripple.colour, ends: 'closed' })).visible =
        false;
  }

  protected rebuild(): void {
    this.model = riverModel(this.stroke);
    this.flowSpeed = flow.base + flow.speed * meanOf(this.stroke.points, 'speed');
    this.bodyGate.unsettle();
    this.drops.grow(this.model.drops.length);
    for (const drop of this.drops.all) drop.visible = false;
  }

  protected draw(): void {
    // Under reduced motion the grown picture stands still.
    if (this.standsStill(this.lastPointTime + grownAfter)) return;
    const { samples } = this.model;
    if (this.bodyGate.open) {
      const reached = reachedCount(samples, this.age, growth.lag);
      if (reached !== this.visible.length || (reached > 0 && this.visible[0] !== samples[0])) this.visible = samples.slice(0, reached);
      this.drawBody();
      if (samples.length > 0 && this.age > samples[samples.length - 1].time + growth.settle) this.bodyGate.settle();
    }
    this.drawSurface();
  }

  private grown(sample: BandSample): number {
    return sample.radius * easedGrowth(this.age, sample.time, growth.time, growth.lag);
  }

  private drawBody(): void {
    this.body.clear();
    for (const { graphic } of this.coverage) graphic.clear();
    if (this.visible.length === 0) return;
    if (this.size === 1) {
      const visible = this.visible;
      const disc = visible.length === 1 ? singleDisc : 1;
      for (const ribbon of ribbons) {
        const band = this.band.take(visible.length);
        for (let i = 0; i < visible.length; i++)
          this.band.set(i, visible[i], disc * this.grown(visible[i]) * ribbon.fraction + ribbon.margin);
        fillBand(this.body, band, { color: ribbon.colour, alpha: ribbon.alpha });
      }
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

  private drawSurface(): void {
    const visible = this.visible;
    let count = 0;
    let tap = false;
    if (visible.length > 0) {
      const { phase } = this.model;
      const t = this.reducedMotion ? 0 : this.age / 1000;
      const length = visible[visible.length - 1].distance - visible[0].distance;
      tap = length < ripple.below;
      if (tap) this.drawRipples(visible[0], t, phase);
      else {
        const n = Math.min(streak.most, Math.max(streak.fewest, Math.floor(length / streak.perPx)));
        count = Math.min(streak.cap, Math.round(n * Math.max(1, this.size)));
        this.drawStreaks(count, length, t, phase);
        if (!this.reducedMotion) this.drawSpray();
      }
    }
    for (let j = count; j < this.streakLines.length; j++) {
      this.streakLines[j].visible = false;
      const bubble = this.bubbles[j];
      if (bubble) bubble.visible = false;
    }
    if (!tap) for (const line of this.rippleLayer.children) line.visible = false;
    if (this.reducedMotion || count === 0) for (const drop of this.drops.all) drop.visible = false;
  }

  /** Streak j's line and bubble, made on first need in paint order. */
  private streakLine(j: number): LineMesh {
    while (this.streakLines.length <= j) {
      const k = this.streakLines.length;
      const dark = k % 3 === 0;
      this.streakLines.push(this.streakLayer.addChild(new LineMesh(1, 4, streakLook(dark))));
      this.bubbles.push(dark ? this.streakLayer.addChild(new Graphics(this.bubbleShape)) : null);
    }
    return this.streakLines[j];
  }

  private drawStreaks(count: number, length: number, t: number, phase: number): void {
    const visible = this.visible;
    const start = visible[0].distance;
    const head = this.head;
    const at = this.at;
    const xy = this.line;
    for (let j = 0; j < count; j++) {
      const p = cycle((j / count + phase) * length + t * this.flowSpeed, length);
      const c = streak.lateral * Math.sin(streak.lateralStep * j + streak.lateralPhase * phase);
      const span = Math.min(streak.lengthBase + streak.lengthStep * (j % 4), length - p);
      bandSampleInto(visible, start + p, riverEmptyMessage, head);
      const offset = this.grown(head) * (c + streak.wobble * Math.sin(p / streak.wobbleRate - t));
      for (let k = 0; k <= 3; k++) {
        bandSampleInto(visible, start + p + (span * k) / 3, riverEmptyMessage, at);
        xy[2 * k] = at.x + head.nx * offset;
        xy[2 * k + 1] = at.y + head.ny * offset;
      }
      const line = this.streakLine(j);
      line.lay(0, xy);
      line.visible = true;
      line.alpha = streak.alphaBase + streak.alphaWave * Math.sin(streak.alphaRate * t + j);
      const bubble = this.bubbles[j];
      if (bubble) {
        bubble.visible = true;
        bubble.position.set(head.x + head.nx * c * head.radius, head.y + head.ny * c * head.radius);
      }
    }
  }

  private drawRipples(first: BandSample, t: number, phase: number): void {
    const k = Math.max(1, Math.ceil(this.size ** 2));
    const reach = ripple.reach * this.grown(first);
    const radius = Math.min(reach, reach / this.size);
    const q = cycle(ripple.rate * t + phase, 1);
    for (let j = 0; j < k; j++) {
      const angle = ripple.spiral * j + phase;
      const distance = Math.sqrt(j / k) * Math.max(0, reach - radius);
      const line = this.rippleLayer.children[j] as LineMesh;
      line.visible = true;
      line.alpha = ripple.alpha * (1 - q);
      line.layEllipse(
        0,
        first.x + distance * Math.cos(angle),
        first.y + distance * Math.sin(angle),
        Math.max(ripple.least, radius * q),
        Math.max(ripple.least, ripple.squash * radius * q),
      );
    }
  }

  private drawSpray(): void {
    const { drops } = this.model;
    for (let i = 0; i < drops.length; i++) {
      const drop = drops[i];
      const piece = this.drops.all[i];
      const q = (this.age - drop.time) / spray.life;
      piece.visible = q >= 0 && q <= 1;
      if (!piece.visible) continue;
      const travel = 1 - (1 - q) ** 2;
      piece.position.set(drop.x + drop.vx * travel, drop.y + drop.vy * travel + spray.fall * q * q);
      piece.scale.set((drop.size * (1 - spray.shrink * q)) / spray.largest);
      piece.alpha = spray.alpha * (1 - q);
    }
  }

  protected override release(): void {
    for (const { filter } of this.coverage) filter.destroy();
    this.bubbleShape.destroy();
    this.dropShape.destroy();
  }
}
