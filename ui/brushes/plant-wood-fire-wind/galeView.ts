import { Graphics } from 'pixi.js';
import { clamp, easeOutCubic, resampleStroke, seededRandom, smoothstep, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { bandSampleAt, type BandSample } from '../kit/bandSamples';
import { ageClock, LivingView } from '../kit/livingView';
import { KeyGate } from '../kit/redrawGates';
import { meanOf } from '../kit/timing';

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

/**
 * A broad band of air with scrolling streaks, whips and flecks. The band's body is drawn as the
 * pen lays it and frozen 300 ms after the last point; the air moving through it is drawn each frame.
 */
export class GaleView extends LivingView {
  private readonly body = new Graphics();
  private readonly halo = new Graphics();
  private readonly whipsLayer = new Graphics();
  private readonly streaksLayer = new Graphics();
  private readonly flecksLayer = new Graphics();
  private model: GaleModel = galeModelOf({ ...this.stroke, points: [] });
  private readonly stillGate = new KeyGate();
  private bodyDrawnAt = -1;

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.body, this.halo, this.whipsLayer, this.streaksLayer, this.flecksLayer);
  }

  protected rebuild(): void {
    this.model = galeModelOf(this.stroke);
    this.bodyDrawnAt = -1;
  }

  /** The band at a distance: its point, normal and half width as the pen has widened it. */
  private at(d: number): BandSample & { half: number } {
    const s = bandSampleAt(this.model.path, d, galeEmptyMessage);
    const widen = this.reducedMotion ? 1 : easeOutCubic(clamp((this.age - s.time - timing.behind) / timing.widen));
    return { ...s, half: s.radius * widen };
  }

  protected draw(): void {
    const { path } = this.model;
    if (path.length === 0) return;
    if (this.reducedMotion && !this.stillGate.changed(this.stroke.points.length) && !this.motionChanged) return;
    // The body is frozen once drawn 300 ms after the last point, when the pen has widened all of it.
    if (this.bodyDrawnAt < path[path.length - 1].time + timing.bodyFrozen || this.reducedMotion) this.drawBody();
    for (const layer of [this.halo, this.whipsLayer, this.streaksLayer, this.flecksLayer]) layer.clear();
    const t = this.reducedMotion ? 0 : this.age / 1000;
    const total = path[path.length - 1].distance;
    // The pen's reach along the band: nothing shows ahead of it.
    const passed = this.reducedMotion ? total : (path.find((s) => s.time + timing.behind > this.age)?.distance ?? total);
    const { period, flow, gate } = this.model;
    const placements = (item: Item, density: (w: number) => number, draw: (head: number, lane: number, shown: number) => void) => {
      // Each item scrolls along the band and repeats every period, fading in and out with its cycle.
      const c = cycleOf((flow * item.rate * t) / period + item.phase);
      const inCycle = smoothstep(Math.min(1, c / 0.2, (1 - c) / 0.2));
      for (let n = 0; n < caps.cycles && n * period <= total + 30; n++) {
        const d = (n + c) * period;
        if (d - item.length > passed) continue;
        const w = clamp((this.at(Math.min(d, total)).half - 4) / 14);
        if ((item.reach + n * plastic) % 1 >= density(w)) continue;
        const ends = Math.min(clamp(d / (0.6 * item.length)), clamp((total - (d - item.length)) / (0.6 * item.length)));
        const shown = inCycle * ends;
        if (shown > 0.01) draw(Math.min(d, passed), wrapLane(item.lane + n * golden), shown);
      }
    };
    const point = (d: number, lane: number, itemPhase: number) => {
      const s = this.at(clamp(d, 0, total));
      const wave = 0.07 * Math.sin(d / 58 - 3 * t + this.model.phase + itemPhase / 2);
      const across = (lane + wave) * s.half;
      return { x: s.x + across * s.nx, y: s.y + across * s.ny, half: s.half };
    };
    for (const streak of this.model.streaks)
      placements(
        streak,
        (w) => (0.2 + 0.85 * w) * gate,
        (head, lane, shown) => {
          const pts = Array.from({ length: 7 }, (_, k) => {
            const d = head - streak.length + (streak.length * k) / 6;
            const p = point(d, lane + 0.08 * streak.bow * Math.sin((Math.PI * k) / 6), streak.phase * 6);
            return p;
          });
          const S = clamp((pts[6].half - 5) / 14);
          const base = streak.heavy ? 1.7 + 1.1 * S : 0.9 + 0.5 * S;
          if (streak.heavy) {
            this.halo.moveTo(pts[0].x, pts[0].y);
            for (const p of pts.slice(1)) this.halo.lineTo(p.x, p.y);
            this.halo.stroke({ color: looks.edge, width: 3.2 * base, alpha: 0.12 * shown, cap: 'round', join: 'round' });
          }
          looks.parts.forEach((part, k) => {
            this.streaksLayer.moveTo(pts[2 * k].x, pts[2 * k].y);
            for (const p of pts.slice(2 * k + 1, 2 * k + 3)) this.streaksLayer.lineTo(p.x, p.y);
            if (k === 2) this.streaksLayer.lineTo(pts[6].x, pts[6].y);
            this.streaksLayer.stroke({
              color: part.colour,
              width: part.width * base,
              alpha: part.alpha * shown,
              cap: 'round',
              join: 'round',
            });
          });
        },
      );
    for (const whip of this.model.whips)
      placements(
        whip,
        (w) => 0.3 + 0.8 * w,
        (head, lane, shown) => {
          const top: { x: number; y: number }[] = [];
          const bottom: { x: number; y: number }[] = [];
          for (let k = 0; k < 15; k++) {
            const a = k / 14;
            const lash = 0.12 * whip.sway * Math.sin(a * whip.wave - 9 * t * whip.rate + whip.phase * 6) * this.model.lean;
            const p = point(head - whip.length + whip.length * a, lane + lash, whip.phase * 6);
            const s = this.at(clamp(head - whip.length + whip.length * a, 0, total));
            const half = 0.5 * whip.width * Math.sin(Math.PI * a);
            top.push({ x: p.x + half * s.nx, y: p.y + half * s.ny });
            bottom.unshift({ x: p.x - half * s.nx, y: p.y - half * s.ny });
          }
          this.whipsLayer
            .poly([...top, ...bottom].flatMap((p) => [p.x, p.y]))
            .fill({ color: looks.whip.colour, alpha: looks.whip.alpha * shown });
        },
      );
    for (const fleck of this.model.flecks)
      placements(
        fleck,
        (w) => (0.15 + 0.85 * w) * gate,
        (head, lane, shown) => {
          const a = point(head - fleck.length, lane, fleck.phase * 6);
          const b = point(head, lane, fleck.phase * 6);
          this.flecksLayer
            .moveTo(a.x, a.y)
            .lineTo(b.x, b.y)
            .stroke({ color: fleck.bright ? looks.fleck.bright : looks.fleck.dim, width: 1.2, alpha: 0.8 * shown, cap: 'round' });
        },
      );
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
        reached
          .map((s) => this.at(s.distance))
          .map((s) => [s.x + sign * look.factor * s.half * s.nx, s.y + sign * look.factor * s.half * s.ny]);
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
