import { Container, Graphics } from 'pixi.js';
import { clamp, easeOutCubic, resampleStroke, seededRandom, smoothstep, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { BandMesh } from '../kit/bandMesh';
import { bandSampleInto, scratchBandSample, type BandSample, type ScratchBandSample } from '../kit/bandSamples';
import { ageClock, LivingView } from '../kit/livingView';
import { KeyGate } from '../kit/redrawGates';
import { meanOf } from '../kit/timing';
import { reachBeyond } from './windMeshes';

export const galeEmptyMessage = 'A gale needs at least one point';

const caps = { streaks: 26, whips: 4, flecks: 36, cycles: 12, tapLength: 12 };
const timing = { behind: 35, widen: 220, bodyFrozen: 300, tapPerPx: 2.2 };
const golden = 0.6180339887;
const plastic = 0.7548776662;
const looks = {
  body: [
    { factor: 1.08, alpha: 0.07 },
    { factor: 0.8, alpha: 0.09 },
  ],
  bodyColour: 0xc3dce4,
  edge: 0xeaf4f7,
  parts: [
    { width: 0.55, colour: 0xaecbd5, alpha: 0.38 },
    { width: 0.85, colour: 0x8fb9c7, alpha: 0.58 },
    { width: 1.1, colour: 0x79adbe, alpha: 0.78 },
  ],
  whip: { colour: 0xc3dce4, alpha: 0.4 },
  fleck: { bright: 0xf6fcfd, dim: 0x8fbac6 },
};

interface Item {
  readonly lane: number;
  readonly rate: number;
  readonly length: number;
  readonly reach: number;
  readonly phase: number;
}

export interface GaleStreak extends Item {
  readonly slot: number;
  readonly bow: number;
  readonly heavy: boolean;
}

export interface GaleWhip extends Item {
  readonly width: number;
  readonly sway: number;
  readonly wave: number;
}

export interface GaleFleck extends Item {
  readonly bright: boolean;
}

export interface GaleModel {
  readonly path: readonly BandSample[];
  readonly streaks: readonly GaleStreak[];
  readonly whips: readonly GaleWhip[];
  readonly flecks: readonly GaleFleck[];
  readonly period: number;
  readonly flow: number;
  readonly lean: number;
  readonly gate: number;
  readonly phase: number;
}

type PathPoint = { x: number; y: number; time: number; half: number };

/** The band's samples with normals from neighbours two samples away and distances along it. */
function bandOf(points: readonly PathPoint[]): BandSample[] {
  let distance = 0;
  return points.map((p, i) => {
    if (i > 0) distance += Math.hypot(p.x - points[i - 1].x, p.y - points[i - 1].y);
    const a = points[Math.max(0, i - 2)];
    const b = points[Math.min(points.length - 1, i + 2)];
    const length = Math.hypot(b.x - a.x, b.y - a.y);
    const [nx, ny] = length > 1e-9 ? [-(b.y - a.y) / length, (b.x - a.x) / length] : [0, 1];
    return { x: p.x, y: p.y, nx, ny, radius: p.half, distance, time: p.time };
  });
}

/** A broad band of air along the stroke, with scrolling streaks, whips and flecks. */
export function galeModelOf(stroke: StrokeRecord): GaleModel {
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const length = strokeLength(stroke);
  const { points } = stroke;
  const tap = length < caps.tapLength;
  let path: PathPoint[] = [];
  if (points.length > 0 && tap) {
    // A tap blows a straight, slightly bending gale in a random direction.
    const p = points[0];
    const reach = 92 + 34 * r();
    let a = 2 * Math.PI * r();
    const bend = (r() - 0.5) * 0.02;
    const half = 6.5 + 3.5 * p.pressure;
    let x = p.x;
    let y = p.y;
    for (let d = 0; d <= reach; d += 6) {
      path.push({ x, y, time: p.time + timing.tapPerPx * d, half: half * (1 - 0.4 * (d / reach)) });
      a += bend * 6;
      x += 6 * Math.cos(a);
      y += 6 * Math.sin(a);
    }
  } else if (points.length > 0) {
    const samples = resampleStroke(stroke, () => Math.max(6, length / 300));
    const last = points[points.length - 1];
    const end = samples[samples.length - 1];
    if (Math.hypot(last.x - end.x, last.y - end.y) > 1.5) samples.push({ ...last, angle: end.angle });
    let w = 0;
    path = samples.map((s, i) => {
      const half = 5 + 10 * (1 - s.speed) + 7 * s.pressure;
      w = i === 0 ? half : 0.8 * w + 0.2 * half;
      return { x: s.x, y: s.y, time: s.time, half: w };
    });
  }
  const band = bandOf(path);
  const total = band.length ? band[band.length - 1].distance : 0;
  const lean = (r() < 0.5 ? -1 : 1) * (0.7 + 0.3 * r());
  const lanes = Array.from({ length: caps.streaks }, (_, n) => ((n + 0.7 * r()) / caps.streaks) * 2 - 1);
  for (let i = lanes.length - 1; i > 0; i--) {
    const j = Math.floor(r() * (i + 1));
    [lanes[i], lanes[j]] = [lanes[j], lanes[i]];
  }
  const streaks = lanes.map((lane, slot): GaleStreak => ({
    slot,
    lane,
    rate: 0.85 + 0.4 * r(),
    length: 46 + 74 * r(),
    bow: 2 * r() - 1,
    heavy: slot % 3 === 0,
    reach: r(),
    phase: r(),
  }));
  const whips = Array.from({ length: caps.whips }, (_, n): GaleWhip => ({
    lane: (n / caps.whips + 0.2 * r()) * 2 - 0.9,
    rate: 0.7 + 0.25 * r(),
    length: 110 + 60 * r(),
    width: 1.8 + 1.4 * r(),
    sway: 0.45 + 0.4 * r(),
    wave: 5 + 3 * r(),
    reach: r(),
    phase: r(),
  }));
  const flecks = Array.from({ length: caps.flecks }, (): GaleFleck => ({
    lane: 2 * r() - 1,
    rate: 1.6 + r(),
    length: 5 + 6 * r(),
    bright: r() < 2 / 3,
    reach: r(),
    phase: r(),
  }));
  return {
    path: band,
    streaks,
    whips,
    flecks,
    period: tap ? Math.max(100, total + 40) : Math.max(230, total / 10),
    flow: 250 + 260 * meanOf(points, 'speed'),
    lean,
    gate: tap ? 0.8 : 1,
    phase,
  };
}

/** A lane wrapped into -0.94..0.94. */
const wrapLane = (lane: number) => ((((lane + 0.94) % 1.88) + 1.88) % 1.88) - 0.94;

/** How many cycles of the items a model shows along its path. */
function cyclesOf({ path, period }: GaleModel): number {
  const total = path.length ? path[path.length - 1].distance : 0;
  return Math.min(caps.cycles, Math.floor((total + 30) / period) + 1);
}

/** The meshes of one shown item in one cycle, in paint order within their layers. */
type ItemKind = 'streak' | 'whip' | 'fleck';

interface Slot {
  readonly halo: BandMesh | null;
  readonly lines: readonly BandMesh[];
}

/**
 * A broad band of air with scrolling streaks, whips and flecks. The band's body is drawn as the
 * pen lays it and frozen 300 ms after the last point; the air moving through it is meshes whose
 * vertices move, one slot of meshes for every item in every cycle, hidden while not shown.
 */
export class GaleView extends LivingView {
  private readonly body = new Graphics();
  private readonly halo = new Container();
  private readonly whipsLayer = new Container();
  private readonly streaksLayer = new Container();
  private readonly flecksLayer = new Container();
  private model: GaleModel = galeModelOf({ ...this.stroke, points: [] });
  private readonly stillGate = new KeyGate();
  private bodyDrawnAt = -1;
  private cycles = 0;
  private streakSlots: Slot[] = [];
  private whipSlots: Slot[] = [];
  private fleckSlots: Slot[] = [];
  private readonly sample = scratchBandSample();
  /** Points laid along an item, flat x, y pairs, and their half widths. */
  private readonly xy = new Float64Array(30);
  private readonly halves = new Float64Array(15);
  private readonly part = new Float64Array(14);
  private readonly across = new Float64Array(15);
  private t = 0;
  private total = 0;
  private passed = 0;

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.body, this.halo, this.whipsLayer, this.streaksLayer, this.flecksLayer);
  }

  protected rebuild(): void {
    this.model = galeModelOf(this.stroke);
    this.bodyDrawnAt = -1;
    const cycles = cyclesOf(this.model);
    if (cycles === this.cycles) return;
    this.cycles = cycles;
    for (const layer of [this.halo, this.whipsLayer, this.streaksLayer, this.flecksLayer])
      for (const child of layer.removeChildren()) child.destroy();
    const slots = <T>(items: readonly T[], make: (item: T) => Slot) =>
      items.flatMap((item) => Array.from({ length: cycles }, () => make(item)));
    const mesh = (layer: Container, points: number, colour: number) => layer.addChild(new BandMesh(points, colour));
    this.streakSlots = slots(this.model.streaks, (streak) => ({
      halo: streak.heavy ? mesh(this.halo, 7, looks.edge) : null,
      lines: looks.parts.map((part) => mesh(this.streaksLayer, 3, part.colour)),
    }));
    this.whipSlots = slots(this.model.whips, () => ({ halo: null, lines: [mesh(this.whipsLayer, 15, looks.whip.colour)] }));
    this.fleckSlots = slots(this.model.flecks, (fleck) => ({
      halo: null,
      lines: [mesh(this.flecksLayer, 2, fleck.bright ? looks.fleck.bright : looks.fleck.dim)],
    }));
  }

  /** The band at a distance, into the scratch sample: its point, normal and half width (`radius`) as the pen has widened it. */
  private at(d: number): ScratchBandSample {
    const s = bandSampleInto(this.model.path, d, galeEmptyMessage, this.sample);
    s.radius *= this.reducedMotion ? 1 : easeOutCubic(clamp((this.age - s.time - timing.behind) / timing.widen));
    return s;
  }

  /** Point `k` of the laid points: at distance `d`, across the band at `lane` with its wave; returns the half width there. */
  private point(k: number, d: number, lane: number, itemPhase: number): number {
    const s = this.at(clamp(d, 0, this.total));
    const wave = 0.07 * Math.sin(d / 58 - 3 * this.t + this.model.phase + itemPhase / 2);
    const across = (lane + wave) * s.radius;
    this.xy[2 * k] = s.x + across * s.nx;
    this.xy[2 * k + 1] = s.y + across * s.ny;
    return s.radius;
  }

  protected draw(): void {
    const { path } = this.model;
    if (path.length === 0) return;
    if (this.reducedMotion && !this.stillGate.changed(this.stroke.points.length) && !this.motionChanged) return;
    // The body is frozen once drawn 300 ms after the last point, when the pen has widened all of it.
    if (this.bodyDrawnAt < path[path.length - 1].time + timing.bodyFrozen || this.reducedMotion) this.drawBody();
    this.t = this.reducedMotion ? 0 : this.age / 1000;
    this.total = path[path.length - 1].distance;
    // The pen's reach along the band: nothing shows ahead of it.
    this.passed = this.total;
    if (!this.reducedMotion)
      for (const s of path)
        if (s.time + timing.behind > this.age) {
          this.passed = s.distance;
          break;
        }
    const { streaks, whips, flecks, gate } = this.model;
    for (let i = 0; i < streaks.length; i++) this.place(streaks[i], 'streak', this.streakSlots, i, 0.2 * gate, 0.85 * gate);
    for (let i = 0; i < whips.length; i++) this.place(whips[i], 'whip', this.whipSlots, i, 0.3, 0.8);
    for (let i = 0; i < flecks.length; i++) this.place(flecks[i], 'fleck', this.fleckSlots, i, 0.15 * gate, 0.85 * gate);
  }

  /**
   * Each item scrolls along the band and repeats every period, fading in and out with its cycle;
   * it shows in a cycle where its reach stays under the density `least + more x w` of the band there.
   */
  private place(item: Item, kind: ItemKind, slots: readonly Slot[], index: number, least: number, more: number): void {
    const { period, flow } = this.model;
    const total = this.total;
    const c = cycleOf((flow * item.rate * this.t) / period + item.phase);
    const inCycle = smoothstep(Math.min(1, c / 0.2, (1 - c) / 0.2));
    for (let n = 0; n < this.cycles; n++) {
      const slot = slots[index * this.cycles + n];
      const d = (n + c) * period;
      let shown = 0;
      if (n * period <= total + 30 && d - item.length <= this.passed) {
        const w = clamp((this.at(Math.min(d, total)).radius - 4) / 14);
        if ((item.reach + n * plastic) % 1 < least + more * w) {
          const ends = Math.min(clamp(d / (0.6 * item.length)), clamp((total - (d - item.length)) / (0.6 * item.length)));
          shown = inCycle * ends;
        }
      }
      if (shown > 0.01) this.lay(item, kind, slot, Math.min(d, this.passed), wrapLane(item.lane + n * golden), shown);
      else {
        if (slot.halo) slot.halo.visible = false;
        for (const line of slot.lines) line.visible = false;
      }
    }
  }

  /** Lays an item's slot with its head at distance `head` and shows it at `shown`. */
  private lay(item: Item, kind: ItemKind, slot: Slot, head: number, lane: number, shown: number): void {
    const { xy, halves } = this;
    if (kind === 'streak') {
      const streak = item as GaleStreak;
      let half = 0;
      for (let k = 0; k < 7; k++)
        half = this.point(
          k,
          head - streak.length + (streak.length * k) / 6,
          lane + 0.08 * streak.bow * Math.sin((Math.PI * k) / 6),
          streak.phase * 6,
        );
      const S = clamp((half - 5) / 14);
      const base = streak.heavy ? 1.7 + 1.1 * S : 0.9 + 0.5 * S;
      if (slot.halo) this.layLine(slot.halo, 0, 7, 1.6 * base, 0.12 * shown);
      for (let k = 0; k < 3; k++) this.layLine(slot.lines[k], 2 * k, 3, (looks.parts[k].width * base) / 2, looks.parts[k].alpha * shown);
    } else if (kind === 'whip') {
      const whip = item as GaleWhip;
      for (let k = 0; k < 15; k++) {
        const a = k / 14;
        const lash = 0.12 * whip.sway * Math.sin(a * whip.wave - 9 * this.t * whip.rate + whip.phase * 6) * this.model.lean;
        this.point(k, head - whip.length + whip.length * a, lane + lash, whip.phase * 6);
        halves[k] = 0.5 * whip.width * Math.sin(Math.PI * a);
      }
      const ribbon = slot.lines[0];
      ribbon.visible = true;
      ribbon.alpha = looks.whip.alpha * shown;
      ribbon.lay(xy, halves);
    } else {
      this.point(0, head - item.length, lane, item.phase * 6);
      this.point(1, head, lane, item.phase * 6);
      this.layLine(slot.lines[0], 0, 2, 0.6, 0.8 * shown);
    }
  }

  /** Shows `line` through `count` laid points from point `from`, `half` wide, its ends reaching `half` beyond them as round caps do. */
  private layLine(line: BandMesh, from: number, count: number, half: number, alpha: number): void {
    const { part, xy, across } = this;
    for (let i = 0; i < 2 * count; i++) part[i] = xy[2 * from + i];
    reachBeyond(part, 0, 1, half);
    reachBeyond(part, count - 1, count - 2, half);
    across.fill(half, 0, count);
    line.visible = true;
    line.alpha = alpha;
    line.lay(part, across);
  }

  /** The band's body: two translucent outlines with light edges, as wide as the pen has made it. */
  private drawBody(): void {
    const { path } = this.model;
    this.bodyDrawnAt = this.reducedMotion ? -1 : this.age;
    const g = this.body.clear();
    const reached = this.reducedMotion ? path : path.filter((s) => s.time + timing.behind <= this.age);
    if (reached.length < 2) return;
    for (const look of looks.body) {
      const side = (sign: number) =>
        reached.map((r) => {
          const s = this.at(r.distance);
          return [s.x + sign * look.factor * s.radius * s.nx, s.y + sign * look.factor * s.radius * s.ny];
        });
      const top = side(1);
      const bottom = side(-1).reverse();
      g.poly([...top, ...bottom].flat()).fill({ color: looks.bodyColour, alpha: look.alpha });
      g.moveTo(top[0][0], top[0][1]);
      for (const [x, y] of top.slice(1)) g.lineTo(x, y);
      g.stroke({ color: looks.edge, width: 0.8, alpha: 0.5 });
    }
  }
}

const cycleOf = (value: number) => ((value % 1) + 1) % 1;
