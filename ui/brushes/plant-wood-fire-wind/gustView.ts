import { Container, Graphics, GraphicsContext } from 'pixi.js';
import { clamp, polylinePointAt, resampleStroke, seededRandom, smoothPasses, smoothstep, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { BandMesh } from '../kit/bandMesh';
import { vectorLength } from '../kit/geometry';
import { LineMesh } from '../kit/lineMesh';
import { ageClock, LivingView } from '../kit/livingView';
import { KeyGate } from '../kit/redrawGates';
import { reachBeyond, TrailLine } from './windMeshes';

const caps = { streaks: 18, flecks: 12, tapLength: 14, remainAtLeast: 12, spacing: 6 };
const looks = {
  halo: { factor: 2.4, colour: 0xcfe6ee, alpha: 0.2 },
  body: { factor: 1, colour: 0x6aa3b8, alpha: 0.5 },
  edge: 0xf1f8fa,
  fleck: [0xffffff, 0xdbe8ee],
  spiral: 0xc4dde4,
};
/** Streaks linger this long after they are done, the puff after the pen stops, in ms. */
const linger = 350;
/** The picture runs this far behind the stroke clock, in ms. */
const behind = 30;

/** A point of a streak's spine (or curl) with its stroke time and its length along the streak. */
export interface SpinePoint {
  readonly x: number;
  readonly y: number;
  readonly time: number;
  readonly arc: number;
}

export interface GustStreak {
  readonly spine: readonly SpinePoint[];
  readonly length: number;
  readonly half: number;
  readonly rush: number;
  readonly fade: number;
  readonly phase: number;
  readonly bornAt: number;
  readonly wisp: number;
  readonly doneAt: number;
}

export interface GustFleck {
  readonly angle: number;
  readonly radius: number;
  readonly omega: number;
  readonly size: number;
  readonly keep: boolean;
}

export interface GustModel {
  readonly path: readonly SpinePoint[];
  readonly streaks: readonly GustStreak[];
  readonly flecks: readonly GustFleck[];
  readonly radius: number;
  readonly swirl: number;
  readonly phase: number;
}

type Point = { x: number; y: number; time: number };

/** Gives each point its length along the line. */
function withArc(points: readonly Point[]): SpinePoint[] {
  let arc = 0;
  return points.map((point, i) => {
    if (i > 0) arc += Math.hypot(point.x - points[i - 1].x, point.y - points[i - 1].y);
    // One shape for every spine point, whatever it was made from: per-frame reads stay monomorphic.
    return { x: point.x, y: point.y, time: point.time, arc };
  });
}

/** Eight points curling on from a spine's end toward `side`, each turn tighter than the last. */
function curlFrom(spine: readonly Point[], side: number, curlLength: number, tightness: number): Point[] {
  const last = spine[spine.length - 1];
  const before = spine[spine.length - 2] ?? last;
  let angle = Math.atan2(last.y - before.y, last.x - before.x);
  const step = curlLength / 8;
  const curl: Point[] = [];
  let { x, y } = last;
  for (let i = 0; i < 8; i++) {
    angle += side * (tightness / (2.5 * curlLength)) * (1 + (3 * (i + 0.5)) / 8) * step;
    x += step * Math.cos(angle);
    y += step * Math.sin(angle);
    curl.push({ x, y, time: last.time + 160 + 1.5 * step * (i + 1) });
  }
  return curl;
}

function streakOf(points: Point[], rush: number, half: number, fade: number, phase: number, wisp: number): GustStreak {
  const spine = withArc(points);
  const length = spine[spine.length - 1].arc;
  const bornAt = spine[0].time;
  return {
    spine,
    length,
    half,
    rush,
    fade,
    phase,
    bornAt,
    wisp: Math.min(length, wisp),
    doneAt: Math.max(bornAt + (1000 * length) / rush, Math.max(...points.map((p) => p.time))),
  };
}

/** A tap bursts: 8 to 10 short curled streaks leave the point in every direction. */
function burst(stroke: StrokeRecord, r: () => number, swirl: number): GustStreak[] {
  const { x, y, time, pressure: p } = stroke.points[0];
  const count = 8 + Math.floor(3 * r());
  return Array.from({ length: count }, (_, e) => {
    const start = 4 + 3 * r();
    const length = 18 + 10 * p + 10 * r();
    let angle = (2 * Math.PI * e) / count + 0.5 * (r() - 0.5);
    const step = length / 6;
    let px = x + start * Math.cos(angle);
    let py = y + start * Math.sin(angle);
    const points: Point[] = [{ x: px, y: py, time: time + 40 + 8 * e }];
    for (let k = 1; k <= 6; k++) {
      angle += 0.12 * swirl;
      px += step * Math.cos(angle);
      py += step * Math.sin(angle);
      points.push({ x: px, y: py, time: time + 40 + 8 * e + 7 * k });
    }
    const curlLength = 5 + 3 * r();
    const half = 1.7 + 1.1 * r();
    const rush = 190 + 90 * r();
    const fade = 600 + 500 * r();
    return streakOf([...points, ...curlFrom(points, swirl, curlLength, 1.3)], rush, half, fade, 2 * Math.PI * r(), curlLength + 30);
  });
}

/** The streaks, puff and flecks of a gust stroke. */
export function gustModelOf(stroke: StrokeRecord): GustModel {
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const swirl = r() < 0.5 ? -1 : 1;
  const samples = resampleStroke(stroke, () => caps.spacing);
  const last = samples[samples.length - 1] ?? { speed: 0, pressure: 0.5 };
  const s = last.speed;
  let radius = 8 + 10 * (1 - s) + 5 * last.pressure;
  const flecks = Array.from({ length: caps.flecks }, (_, i): GustFleck => {
    const n = r();
    const angle = 2 * Math.PI * r();
    const omega = (2.2 + 1.8 * r()) * (1.15 - 0.5 * n);
    return { angle, radius: 0.25 + 0.75 * n, omega, size: 0.8 + 0.9 * r(), keep: i < 3 };
  }).slice(0, Math.min(caps.flecks, 8 + Math.round(4 * (1 - s))));
  const d = r();
  if (samples.length === 0) return { path: [], streaks: [], flecks, radius, swirl, phase };
  const length = strokeLength(stroke) - stroke.points[0].distance;
  if (length < caps.tapLength || samples.length < 2) {
    radius = 14 + 6 * stroke.points[0].pressure;
    return { path: withArc([stroke.points[0]]), streaks: burst(stroke, r, swirl), flecks, radius, swirl, phase };
  }
  const xs = smoothPasses(
    samples.map((p) => p.x),
    2,
  );
  const ys = smoothPasses(
    samples.map((p) => p.y),
    2,
  );
  const path = withArc(samples.map((p, i) => ({ x: xs[i], y: ys[i], time: p.time })));
  const total = path[path.length - 1].arc;
  const streaks: GustStreak[] = [];
  for (let b = 0, e = 0; e < caps.streaks && total - b >= caps.remainAtLeast; e++) {
    const [r1, r2, r3, r4, r5, r6, r7, r8] = Array.from({ length: 8 }, r);
    const at = samples[Math.min(samples.length - 1, Math.round(b / caps.spacing))];
    const m = at.speed;
    const h = 1 - m;
    const p = at.pressure;
    const g = Math.min(55 + 150 * m + 80 * r1, total - b);
    const A = 4 + 10 * h + 5 * p;
    const v = (((0.618 * e + d) % 1) * 2 - 1) * 0.9 + 0.25 * (r2 - 0.5);
    const flare = 0.5 + 0.7 * r3;
    const bow = 2.4 * (r4 - 0.5);
    const C = Math.max(3, Math.min(30, Math.ceil(g / 7)));
    const spine: Point[] = [];
    for (let k = 0; k <= C; k++) {
      const t = k / C;
      const here = polylinePointAt(path, 'arc', b + (g * k) / C);
      const ahead = polylinePointAt(path, 'arc', Math.min(total, b + (g * k) / C + 2 * caps.spacing));
      const behindPoint = polylinePointAt(path, 'arc', Math.max(0, b + (g * k) / C - 2 * caps.spacing));
      const angle = Math.atan2(ahead.y - behindPoint.y, ahead.x - behindPoint.x);
      const across = v * A * (0.35 + 0.65 * t + flare * t * t) + 0.25 * bow * A * Math.sin(Math.PI * t);
      spine.push({ x: here.x - across * Math.sin(angle), y: here.y + across * Math.cos(angle), time: here.time });
    }
    const curlLength = (9 + 16 * h + 6 * p) * (0.75 + 0.5 * r6);
    const tightness = (1.7 + 1.8 * h + 0.6 * r7) * (r5 < 0.22 ? 0.35 : 1);
    const half = (2 + 3 * h + 1.8 * p) * (0.8 + 0.4 * r8);
    const rush = 700 + 900 * m + 200 * r1;
    const side = v < 0 ? -1 : 1;
    const streak = streakOf(
      [...spine, ...curlFrom(spine, side, curlLength, tightness)],
      rush,
      half,
      700 + 500 * r6,
      2 * Math.PI * r4,
      curlLength + 30,
    );
    streaks.push({ ...streak, doneAt: Math.max(streak.bornAt + (1000 * streak.length) / rush, spine[spine.length - 1].time) });
    b += (24 + 30 * r2) * (0.65 + 0.9 * m) * (1 + 0.04 * e);
  }
  return { path, streaks, flecks, radius, swirl, phase };
}

/** How far along its spine the pen has passed a streak by time T. */
function reachedArc(spine: readonly SpinePoint[], T: number): number {
  let arc = 0;
  for (let i = 0; i < spine.length; i++) {
    if (spine[i].time > T) {
      if (i === 0) return 0;
      const a = spine[i - 1];
      const u = clamp((T - a.time) / Math.max(0.001, spine[i].time - a.time));
      return a.arc + (spine[i].arc - a.arc) * u;
    }
    arc = spine[i].arc;
  }
  return arc;
}

/**
 * Lays `out`'s `points` points along the spine from length `from`, `step` apart, the points past
 * `segments` sitting on the last one: each interpolated between the spine's points, clamped to its
 * ends, found by walking on from the previous one.
 */
function spineAlong(spine: readonly SpinePoint[], from: number, step: number, segments: number, out: Float64Array, points: number): void {
  const last = spine.length - 1;
  let i = 0;
  for (let k = 0; k < points; k++) {
    const arc = from + step * Math.min(k, segments);
    if (!(arc > spine[0].arc)) {
      out[2 * k] = spine[0].x;
      out[2 * k + 1] = spine[0].y;
    } else if (arc >= spine[last].arc) {
      out[2 * k] = spine[last].x;
      out[2 * k + 1] = spine[last].y;
    } else {
      while (spine[i + 1].arc <= arc) i++;
      const a = spine[i];
      const b = spine[i + 1];
      const u = (arc - a.arc) / Math.max(0.001, b.arc - a.arc);
      out[2 * k] = a.x + (b.x - a.x) * u;
      out[2 * k + 1] = a.y + (b.y - a.y) * u;
    }
  }
}

/** Most points along a shown streak. */
const streakPoints = 31;

/** One streak's meshes: its halo and body ribbons, its centre line and two edges, and its head's dot. */
interface StreakPieces {
  readonly halo: BandMesh;
  readonly body: BandMesh;
  readonly lines: readonly [TrailLine, TrailLine, TrailLine];
  readonly dot: Graphics;
}

/**
 * Rushing streaks that end in curls, and a spinning puff at the pen; ribbons and lines are
 * meshes whose vertices move, their unused points sitting at the streak's head.
 */
export class GustView extends LivingView {
  private readonly halo = new Container();
  private readonly body = new Container();
  private readonly light = new Container();
  private model: GustModel = { path: [], streaks: [], flecks: [], radius: 0, swirl: 1, phase: 0 };
  private readonly stillGate = new KeyGate();
  private pieces: StreakPieces[] = [];
  private readonly dotShape = new GraphicsContext().circle(0, 0, 1).fill(0xffffff);
  private readonly puff = new Container();
  private flecks: BandMesh[] = [];
  private readonly spiral = new LineMesh(1, 23, { width: 1, colour: looks.spiral });
  private readonly centre = new Float64Array(2 * streakPoints);
  private readonly normals = new Float64Array(2 * streakPoints);
  private readonly widths = new Float64Array(streakPoints);
  private readonly halves = new Float64Array(streakPoints);
  private readonly xy = new Float64Array(2 * streakPoints);
  /** The streak being laid: its widest half width and its strength. */
  private half = 0;
  private strength = 0;
  private life = 0;
  /** The frame's pen time (ms, less the lag) and ambient seconds. */
  private T = 0;
  private t = 0;

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.halo, this.body, this.light);
  }

  protected rebuild(): void {
    this.model = gustModelOf(this.stroke);
    const { streaks, flecks } = this.model;
    while (this.pieces.length > streaks.length) {
      const gone = this.pieces.pop()!;
      for (const piece of [gone.halo, gone.body, ...gone.lines, gone.dot]) piece.destroy();
    }
    while (this.pieces.length < streaks.length) {
      const line = (colour: number, half: number) => this.light.addChild(new TrailLine(streakPoints, colour, 1, half));
      this.pieces.push({
        halo: this.halo.addChild(new BandMesh(streakPoints, looks.halo.colour)),
        body: this.body.addChild(new BandMesh(streakPoints, looks.body.colour)),
        lines: [line(0xffffff, 0.45), line(looks.edge, 0.35), line(looks.edge, 0.35)],
        dot: this.light.addChild(new Graphics(this.dotShape)),
      });
    }
    // The puff is drawn above every streak.
    this.light.addChild(this.puff);
    while (this.flecks.length > flecks.length) this.flecks.pop()!.destroy();
    while (this.flecks.length < flecks.length) this.flecks.push(this.puff.addChild(new BandMesh(2, looks.fleck[this.flecks.length % 2])));
    this.puff.addChild(this.spiral);
  }

  protected override release(): void {
    this.dotShape.destroy();
  }

  protected draw(): void {
    if (this.reducedMotion && !this.stillGate.changed(this.stroke.points.length) && !this.motionChanged) return;
    const T = this.age - behind;
    const t = this.reducedMotion ? 0 : this.age / 1000;
    const { streaks } = this.model;
    this.T = T;
    this.t = t;
    for (let i = 0; i < streaks.length; i++) this.drawStreak(streaks[i], this.pieces[i]);
    this.drawPuff(T, t);
  }

  private drawStreak(streak: GustStreak, pieces: StreakPieces): void {
    const { T, t } = this;
    const still = this.reducedMotion;
    const head = still ? streak.length : Math.min(streak.length, reachedArc(streak.spine, T), (streak.rush * (T - streak.bornAt)) / 1000);
    const shown = head >= 2;
    pieces.halo.visible = shown;
    pieces.body.visible = shown;
    if (!shown) {
      pieces.dot.visible = false;
      for (const line of pieces.lines) line.visible = false;
      return;
    }
    const l = still ? 0.5 : T < streak.doneAt + linger ? 1 : Math.exp(-(T - streak.doneAt - linger) / streak.fade);
    const u = still ? 0 : Math.sin(0.9 * t + streak.phase);
    const visible = Math.min(head, streak.wisp * (1 + 0.25 * u * (1 - l)) + (streak.length - streak.wisp) * l);
    const m = (0.5 + 0.5 * l) * (1 + 0.3 * u * (1 - l));
    const half = (0.55 + 0.45 * l) * streak.half;
    const segments = clamp(Math.round(visible / 6), 3, 30);
    spineAlong(streak.spine, head - visible, visible / segments, segments, this.centre, streakPoints);
    this.half = half;
    this.layWidths(segments);
    this.strength = m;
    this.layRibbon(pieces.halo, looks.halo);
    this.layRibbon(pieces.body, looks.body);
    this.layLines(pieces.lines, segments);
    this.life = l;
    this.placeDot(pieces.dot, segments);
  }

  /** The head's dot on the centre's last laid point, sized by the streak's width and faded with its life. */
  private placeDot(dot: Graphics, segments: number): void {
    const { centre, life } = this;
    dot.visible = life > 0.4;
    dot.position.set(centre[2 * segments], centre[2 * segments + 1]);
    dot.scale.set(1.2 + 0.25 * this.half);
    dot.alpha = 0.55 * life;
  }

  /** The centre's normals and the streak's widths (`half` at most) through its first `segments` + 1 points; none past them. */
  private layWidths(segments: number): void {
    const { centre, normals, widths, half } = this;
    for (let j = 0; j <= segments; j++) {
      const a = Math.max(0, j - 1);
      const b = Math.min(segments, j + 1);
      const dx = centre[2 * b] - centre[2 * a];
      const dy = centre[2 * b + 1] - centre[2 * a + 1];
      const length = vectorLength(dx, dy);
      normals[2 * j] = length > 0 ? -dy / length : -0;
      normals[2 * j + 1] = length > 0 ? dx / length : 1;
      const f = j / segments;
      const grow = Math.min(1, Math.max(0, f / 0.7));
      const thin = Math.min(1, Math.max(0, (f - 0.85) / 0.15));
      widths[j] = half * grow * grow * (3 - 2 * grow) * (1 - 0.5 * thin * thin * (3 - 2 * thin));
    }
    // Past the head the points sit on it, with no width.
    widths.fill(0, segments + 1);
  }

  /** The light lines from a quarter of the way up to the head: the centre and both body edges. */
  private layLines(lines: StreakPieces['lines'], segments: number): void {
    const { centre, normals, widths, xy } = this;
    const from = Math.floor(segments / 4);
    for (let k = 0; k < 3; k++) {
      const side = k === 0 ? 0 : k === 1 ? 1 : -1;
      for (let j = from; j <= segments; j++) {
        xy[2 * (j - from)] = centre[2 * j] + side * widths[j] * normals[2 * j];
        xy[2 * (j - from) + 1] = centre[2 * j + 1] + side * widths[j] * normals[2 * j + 1];
      }
      const line = lines[k];
      line.alpha = (k === 0 ? 0.7 : 0.28) * this.strength;
      line.layReached(xy, segments - from + 1);
    }
  }

  /** Lays a ribbon round the streak's centre, `factor` times its widths, at the streak's strength. */
  private layRibbon(ribbon: BandMesh, look: { readonly factor: number; readonly alpha: number }): void {
    for (let j = 0; j < streakPoints; j++) this.halves[j] = look.factor * this.widths[j];
    ribbon.alpha = look.alpha * this.strength;
    ribbon.lay(this.centre, this.halves);
  }

  private drawPuff(T: number, t: number): void {
    const { path, radius: full, swirl, phase, flecks } = this.model;
    this.puff.visible = false;
    if (path.length === 0) return;
    const still = this.reducedMotion;
    let passed = path.length;
    for (let i = 0; i < path.length; i++)
      if (path[i].time > T) {
        passed = i;
        break;
      }
    const at = path[Math.max(0, passed - 1)];
    const g = still ? 1 : clamp((T - path[0].time) / 350);
    const radius = full * (1 - (1 - g) ** 3);
    const stop = this.lastPointTime;
    const life = still ? 0.5 : T < stop + linger ? 1 : Math.exp(-(T - stop - linger) / 1100);
    if (radius <= 0) return;
    this.puff.visible = true;
    const { xy, halves } = this;
    for (let i = 0; i < flecks.length; i++) {
      const fleck = flecks[i];
      const dashLine = this.flecks[i];
      const alpha = (fleck.keep ? 0.5 + 0.5 * life : 0.8 * life) * (1 + 0.2 * Math.sin(1.1 * t + phase));
      dashLine.visible = alpha >= 0.04;
      if (!dashLine.visible) continue;
      const angle = fleck.angle + swirl * fleck.omega * t;
      const orbit = fleck.radius * radius * (1 + 0.1 * Math.sin(1.7 * t + i));
      const dash = (1.8 * fleck.size) / Math.max(1, orbit);
      xy[0] = at.x + orbit * Math.cos(angle - dash / 2);
      xy[1] = at.y + orbit * Math.sin(angle - dash / 2);
      xy[2] = at.x + orbit * Math.cos(angle + dash / 2);
      xy[3] = at.y + orbit * Math.sin(angle + dash / 2);
      reachBeyond(xy, 0, 1, fleck.size / 2);
      reachBeyond(xy, 1, 0, fleck.size / 2);
      halves[0] = halves[1] = fleck.size / 2;
      dashLine.alpha = Math.min(1, alpha);
      dashLine.lay(xy, halves);
    }
    this.spiral.visible = life >= 0.08;
    if (!this.spiral.visible) return;
    const turn = swirl * 1.4 * t;
    for (let k = 0; k < 23; k++) {
      const f = k / 22;
      const angle = turn + swirl * 1.6 * 2 * Math.PI * f;
      const reach = radius * (0.15 + 0.85 * f);
      xy[2 * k] = at.x + reach * Math.cos(angle);
      xy[2 * k + 1] = at.y + reach * Math.sin(angle);
    }
    this.spiral.alpha = 0.4 * life;
    this.spiral.lay(0, xy);
  }
}
