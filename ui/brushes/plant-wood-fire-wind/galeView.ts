import { Container, Graphics } from 'pixi.js';
import { clamp, easeOutCubic, resampleStroke, seededRandom, smoothstep, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { BandMesh } from '../kit/bandMesh';
import { bandSampleInto, scratchBandSample, type BandSample } from '../kit/bandSamples';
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

/** A streak's bow and a whip's thickness along their points. */
const bowTable = Array.from({ length: 7 }, (_, k) => Math.sin((Math.PI * k) / 6));
const whipTable = Array.from({ length: 15 }, (_, k) => Math.sin((Math.PI * k) / 14));

/** How many cycles of the items a model shows along its path. */
function cyclesOf({ path, period }: GaleModel): number {
  const total = path.length ? path[path.length - 1].distance : 0;
  return Math.min(caps.cycles, Math.floor((total + 30) / period) + 1);
}

const kinds = { streak: 0, whip: 1, fleck: 2 };

/** The meshes of one shown item in one cycle, in paint order within their layers. */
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
  /** Distances along the band and lanes across it of the points laid along an item. */
  private readonly ds = new Float64Array(15);
  private readonly lanes = new Float64Array(15);
  /** The frame's time, band length and pen's reach, and the item being placed: its density, head, lane and showing. */
  private t = 0;
  private total = 0;
  private passed = 0;
  private least = 0;
  private more = 0;
  private head = 0;
  private lane = 0;
  private shown = 0;
  private alphaNow = 0;
  private lastHalf = 0;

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

  /** The band's half width at distance `d` as the pen has widened it. */
  private radiusAt(d: number): number {
    const s = bandSampleInto(this.model.path, d, galeEmptyMessage, this.sample);
    return this.reducedMotion ? s.radius : s.radius * easeOutCubic(clamp((this.age - s.time - timing.behind) / timing.widen));
  }

  /**
   * Lays points 0..count - 1 at the distances `ds` across the band at the lanes `lanes`, with the
   * air's wave of an item's phase; keeps the band's half width at the last point in `lastHalf`.
   */
  private layPoints(count: number, itemPhase: number): void {
    const { ds, lanes, xy, total } = this;
    const wavePhase = this.model.phase + itemPhase / 2 - 3 * this.t;
    for (let k = 0; k < count; k++) {
      const d = Math.min(total, Math.max(0, ds[k]));
      const s = bandSampleInto(this.model.path, d, galeEmptyMessage, this.sample);
      const radius = this.reducedMotion ? s.radius : s.radius * easeOutCubic(clamp((this.age - s.time - timing.behind) / timing.widen));
      const across = (lanes[k] + 0.07 * Math.sin(d / 58 + wavePhase)) * radius;
      xy[2 * k] = s.x + across * s.nx;
      xy[2 * k + 1] = s.y + across * s.ny;
      this.lastHalf = radius;
    }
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
    this.least = 0.2 * gate;
    this.more = 0.85 * gate;
    for (let i = 0; i < streaks.length; i++) this.place(streaks[i], this.streakSlots, i, kinds.streak);
    this.least = 0.3;
    this.more = 0.8;
    for (let i = 0; i < whips.length; i++) this.place(whips[i], this.whipSlots, i, kinds.whip);
    this.least = 0.15 * gate;
    this.more = 0.85 * gate;
    for (let i = 0; i < flecks.length; i++) this.place(flecks[i], this.fleckSlots, i, kinds.fleck);
  }

  /**
   * Each item scrolls along the band and repeats every period, fading in and out with its cycle;
   * it shows in a cycle where its reach stays under the density `least + more x w` of the band there.
   */
  private place(item: Item, slots: readonly Slot[], index: number, kind: number): void {
    const { period, flow } = this.model;
    const total = this.total;
    const c = cycleOf((flow * item.rate * this.t) / period + item.phase);
    const inCycle = smoothstep(Math.min(1, c / 0.2, (1 - c) / 0.2));
    for (let n = 0; n < this.cycles; n++) {
      const slot = slots[index * this.cycles + n];
      const d = (n + c) * period;
      let shown = 0;
      if (n * period <= total + 30 && d - item.length <= this.passed) {
        const w = clamp((this.radiusAt(Math.min(d, total)) - 4) / 14);
        if ((item.reach + n * plastic) % 1 < this.least + this.more * w) {
          const ends = Math.min(clamp(d / (0.6 * item.length)), clamp((total - (d - item.length)) / (0.6 * item.length)));
          shown = inCycle * ends;
        }
      }
      if (shown > 0.01) {
        this.head = Math.min(d, this.passed);
        // The lane wrapped into -0.94..0.94.
        this.lane = ((((item.lane + n * golden + 0.94) % 1.88) + 1.88) % 1.88) - 0.94;
        this.shown = shown;
        if (kind === kinds.streak) this.layStreak(item as GaleStreak, slot);
        else if (kind === kinds.whip) this.layWhip(item as GaleWhip, slot);
        else this.layFleck(item, slot);
      } else {
        if (slot.halo) slot.halo.visible = false;
        for (let k = 0; k < slot.lines.length; k++) slot.lines[k].visible = false;
      }
    }
  }

  /** A streak's slot with its head at `head` and lane `lane`, shown at `shown`: a bowed line of three parts under a halo when heavy. */
  private layStreak(streak: GaleStreak, slot: Slot): void {
    const { ds, lanes } = this;
    for (let k = 0; k < 7; k++) {
      ds[k] = this.head - streak.length + (streak.length * k) / 6;
      lanes[k] = this.lane + 0.08 * streak.bow * bowTable[k];
    }
    this.layPoints(7, streak.phase * 6);
    const S = clamp((this.lastHalf - 5) / 14);
    const base = streak.heavy ? 1.7 + 1.1 * S : 0.9 + 0.5 * S;
    if (slot.halo) {
      this.alphaNow = 0.12 * this.shown;
      this.layLine(slot.halo, 0, 7, 1.6 * base);
    }
    for (let k = 0; k < 3; k++) {
      this.alphaNow = looks.parts[k].alpha * this.shown;
      this.layLine(slot.lines[k], 2 * k, 3, (looks.parts[k].width * base) / 2);
    }
  }

  /** A whip's slot: a lashing ribbon, thickest at its middle. */
  private layWhip(whip: GaleWhip, slot: Slot): void {
    const { ds, lanes, halves } = this;
    const lashPhase = whip.phase * 6 - 9 * this.t * whip.rate;
    const lash = 0.12 * whip.sway * this.model.lean;
    for (let k = 0; k < 15; k++) {
      const a = k / 14;
      ds[k] = this.head - whip.length + whip.length * a;
      lanes[k] = this.lane + lash * Math.sin(a * whip.wave + lashPhase);
      halves[k] = 0.5 * whip.width * whipTable[k];
    }
    this.layPoints(15, whip.phase * 6);
    const ribbon = slot.lines[0];
    ribbon.visible = true;
    ribbon.alpha = looks.whip.alpha * this.shown;
    ribbon.lay(this.xy, halves);
  }

  /** A fleck's slot: a short dash. */
  private layFleck(fleck: Item, slot: Slot): void {
    this.ds[0] = this.head - fleck.length;
    this.ds[1] = this.head;
    this.lanes[0] = this.lanes[1] = this.lane;
    this.layPoints(2, fleck.phase * 6);
    this.alphaNow = 0.8 * this.shown;
    this.layLine(slot.lines[0], 0, 2, 0.6);
  }

  /** Shows `line` at `alphaNow` through `count` laid points from point `from`, `half` wide, its ends reaching `half` beyond them as round caps do. */
  private layLine(line: BandMesh, from: number, count: number, half: number): void {
    const { part, xy, across } = this;
    for (let i = 0; i < 2 * count; i++) part[i] = xy[2 * from + i];
    reachBeyond(part, 0, 1, half);
    reachBeyond(part, count - 1, count - 2, half);
    across.fill(half, 0, count);
    line.visible = true;
    line.alpha = this.alphaNow;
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
          const radius = this.radiusAt(r.distance);
          const s = this.sample;
          return [s.x + sign * look.factor * radius * s.nx, s.y + sign * look.factor * radius * s.ny];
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
