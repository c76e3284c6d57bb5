import { Container, Graphics, GraphicsContext } from 'pixi.js';
import { clamp, polylinePointAt, resampleStroke, seededRandom, smoothPasses, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { destroyOwned } from '../kit/destroyOwned';
import { LineMesh } from '../kit/lineMesh';
import { ageClock, LivingView } from '../kit/livingView';
import { KeyGate } from '../kit/redrawGates';
import { steppedSeed } from '../kit/seeds';
import { SharedShapes } from '../kit/sharedShapes';
import { cycle } from '../kit/timing';
import { bracketAt, reachedCount, RowStrip, RunLine, segmentNormals, TrailLine } from './windMeshes';

const timing = { after: 40, grow: 1100, curlAfter: 30, curlGrow: 600, leanOver: 140, stillPose: 6 };
const steps = { curl: 2654435761, draw: 2246822507 };
const squash = 0.26;
/** The three nested shells, outer to inner: scale, colour, alpha; the helix streaks on each. */
const shells = [
  { scale: 1, colour: 0xa9c2d1, alpha: 0.3, streaks: 5, spin: 1.1, twist: 5.2 },
  { scale: 0.72, colour: 0x94b3c7, alpha: 0.27, streaks: 4, spin: 1.7, twist: 4.4 },
  { scale: 0.45, colour: 0x80a4bd, alpha: 0.25, streaks: 3, spin: 2.5, twist: 6.2 },
];
const colours = { mouth: 0x7595ad, rim: 0xe6f0f4, streak: 0x6f93ab, mote: 0xdbe8ee, fleck: 0x8c8a78, curl: 0x9bb3bf, wake: 0xa9c2d1 };
/** Rings up the funnel's outline. */
const outlinePoints = 16;

export interface TwisterPoint {
  readonly x: number;
  readonly y: number;
  readonly height: number;
  readonly width: number;
  readonly distance: number;
  readonly time: number;
  /** When the funnel stands here, in ms on the stroke's clock. */
  readonly arrival: number;
}

export interface TwisterCurl {
  readonly x: number;
  readonly y: number;
  readonly size: number;
  readonly turn: number;
  readonly distance: number;
  readonly time: number;
}

export interface TwisterModel {
  readonly points: readonly TwisterPoint[];
  readonly streaks: readonly { readonly shell: number; readonly angle: number; readonly spin: number; readonly from: number }[];
  readonly motes: readonly { readonly angle: number; readonly climb: number; readonly start: number }[];
  readonly flecks: readonly { readonly angle: number; readonly reach: number; readonly rate: number; readonly lift: number }[];
  readonly curls: readonly TwisterCurl[];
  readonly turn: number;
  readonly phase: number;
  readonly sway: number;
  readonly tap: boolean;
}

/** One funnel that travels along the stroke, lagging a fast pen, with a wake of ground curls. */
export function twisterModelOf(stroke: StrokeRecord): TwisterModel {
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const turn = r() < 0.5 ? -1 : 1;
  const sway = 1.2 + 0.8 * r();
  const { points: strokePoints } = stroke;
  const length = strokeLength(stroke);
  const tap = strokePoints.length === 0 || length - strokePoints[0].distance < 12;
  const samples = tap ? resampleStroke(stroke, () => Infinity).slice(0, 1) : resampleStroke(stroke, () => Math.max(8, length / 300));
  const heights = smoothPasses(
    samples.map((s) => (tap ? 52 + 36 * s.pressure : 62 + 52 * (1 - s.speed) + 58 * s.pressure)),
    3,
  );
  const widths = smoothPasses(
    samples.map((s, i) => (tap ? 0.3 * heights[i] : heights[i] * (0.26 + 0.07 * (1 - s.speed) + 0.07 * s.pressure))),
    3,
  );
  const xs = smoothPasses(
    samples.map((s) => s.x),
    2,
  );
  const ys = smoothPasses(
    samples.map((s) => s.y),
    2,
  );
  // Arrival: never before the pen (+ 40 ms) and never faster than 70 to 140 px/s.
  const arrivals: number[] = [];
  samples.forEach((s, i) => {
    const earliest = s.time + timing.after;
    if (i === 0) return arrivals.push(earliest);
    const step = Math.hypot(xs[i] - xs[i - 1], ys[i] - ys[i - 1]);
    const fastest = 140 - 70 * clamp((heights[i] - 60) / 120);
    arrivals.push(Math.max(earliest, arrivals[i - 1] + (1000 * step) / fastest));
  });
  const smoothed = smoothPasses(arrivals, 3);
  for (let i = 1; i < smoothed.length; i++) smoothed[i] = Math.max(smoothed[i], smoothed[i - 1]);
  let distance = 0;
  const points = samples.map((s, i): TwisterPoint => {
    if (i > 0) distance += Math.hypot(xs[i] - xs[i - 1], ys[i] - ys[i - 1]);
    return { x: xs[i], y: ys[i], height: heights[i], width: widths[i], distance, time: s.time, arrival: smoothed[i] };
  });
  const streaks = shells.flatMap((shell, k) =>
    Array.from({ length: shell.streaks }, () => ({
      shell: k,
      angle: 2 * Math.PI * r(),
      spin: shell.spin * (0.9 + 0.25 * r()),
      from: 0.1 + 0.25 * r(),
    })),
  );
  const motes = Array.from({ length: 9 + Math.floor(7 * r()) }, () => ({ angle: 2 * Math.PI * r(), climb: 0.15 + 0.2 * r(), start: r() }));
  const flecks = Array.from({ length: 14 + Math.floor(9 * r()) }, () => ({
    angle: 2 * Math.PI * r(),
    reach: 0.8 + 0.9 * r(),
    rate: 1.5 + 1.5 * r(),
    lift: 2 + 8 * r(),
  }));
  // Ground curls every max(38, length / 80) px on alternate sides, each from its own generator.
  const tall = Math.max(0, ...heights);
  const curls: TwisterCurl[] = [];
  const total = points.length ? points[points.length - 1].distance : 0;
  const every = Math.max(38, total / 80);
  for (let n = 0, d = every / 2; !tap && d < total; n++, d += every) {
    const [rs, rt] = [1, 2].map((k) => seededRandom(steppedSeed(steppedSeed(stroke.seed, n + 1, steps.curl), k + 1, steps.draw)));
    const at = polylinePointAt(points, 'distance', d);
    const next = polylinePointAt(points, 'distance', Math.min(total, d + 4));
    const before = polylinePointAt(points, 'distance', Math.max(0, d - 4));
    const angle = Math.atan2(next.y - before.y, next.x - before.x);
    const size = 3.5 + 3 * rs() + 3 * clamp((tall - 100) / 70);
    const side = n % 2 === 0 ? 1 : -1;
    const offset = (6 + 1.4 * size) * side;
    curls.push({
      x: at.x - Math.sin(angle) * offset,
      y: at.y + Math.cos(angle) * offset,
      size,
      turn: 2 * Math.PI * rt(),
      distance: d,
      time: at.time,
    });
  }
  return { points, streaks, motes, flecks, curls, turn, phase, sway, tap };
}

/** Points round a shell's rim. */
const rimPoints = 32;
/** Room for the wake's points: a path has at most about 301 samples. */
const wakePoints = 304;
/** Points along a streak's helix, and along a ground curl. */
const streakPoints = 21;
const curlPoints = 11;
const looks = {
  rim: { width: 1, colour: colours.rim, alpha: 0.6, ends: 'closed' },
  curl: { width: 1.1, colour: colours.curl, ends: 'square' },
  swirl: { width: 1.2, colour: colours.rim, alpha: 0.6 },
} as const;

/**
 * One funnel that travels along the path at most 70 to 140 px/s behind the pen, leaning against
 * its travel, with spinning shells and streaks, climbing motes and a wake of ground curls that
 * brighten as it passes. Every piece is a mesh whose vertices move or a dot drawn once and moved.
 */
export class TwisterView extends LivingView {
  private readonly wake = new Container();
  private readonly body = new Container();
  private readonly streaks = new Container();
  private readonly flecks = new Container();
  private model: TwisterModel = twisterModelOf({ ...this.stroke, points: [] });
  private readonly stillGate = new KeyGate();
  private readonly wakeLine = this.wake.addChild(new TrailLine(wakePoints, colours.wake, 0.45, 0.7));
  private curlLines: LineMesh[] = [];
  private readonly shellStrips = shells.map((shell) => {
    const strip = this.body.addChild(new RowStrip(outlinePoints + 1, shell.colour, shell.alpha));
    return { strip, rim: this.body.addChild(new LineMesh(1, rimPoints, looks.rim)) };
  });
  private readonly dots = new SharedShapes<number>((context, colour) =>
    context.circle(0, 0, colour === colours.mote ? 1.1 : 1).fill({ color: colour, alpha: colour === colours.mote ? 1 : 0.75 }),
  );
  private readonly mouth = this.body.addChild(
    new Graphics(new GraphicsContext().circle(0, 0, 1).fill({ color: colours.mouth, alpha: 0.35 })),
  );
  private streakLines: (readonly [RunLine, RunLine])[] = [];
  private motes: Graphics[] = [];
  private readonly swirls = this.flecks.addChild(new LineMesh(2, 9, looks.swirl));
  private debris: Graphics[] = [];
  private readonly xy = new Float64Array(2 * wakePoints);
  private readonly front = new Uint8Array(streakPoints - 1);
  private readonly back = new Uint8Array(streakPoints - 1);
  private readonly normals = new Float64Array(2 * (streakPoints - 1));
  private readonly here = { x: 0, y: 0, height: 0, width: 0, distance: 0 };
  private readonly before = { x: 0, y: 0, height: 0, width: 0, distance: 0 };
  private readonly point = { x: 0, y: 0 };
  /** The funnel this frame: its foot, height, width, lean and the sway's time. */
  private readonly pose = { x: 0, y: 0, h: 0, w: 0, lean: 0, t: 0 };

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.wake, this.body, this.streaks, this.flecks);
  }

  protected rebuild(): void {
    this.model = twisterModelOf(this.stroke);
    const { curls, streaks, motes, flecks } = this.model;
    this.curlLines = this.fit(this.curlLines, curls.length, () => this.wake.addChild(new LineMesh(1, curlPoints, looks.curl)));
    if (this.streakLines.length !== streaks.length) {
      for (const lines of this.streakLines) for (const line of lines) line.destroy();
      this.streakLines = streaks.map(() => {
        const back = this.streaks.addChild(new RunLine(streakPoints, colours.streak));
        back.alpha = 0.42 * 0.75;
        const front = this.streaks.addChild(new RunLine(streakPoints, colours.streak));
        front.alpha = 0.75;
        return [back, front] as const;
      });
    }
    // Motes come before the swirling arcs and the debris after them.
    this.motes = this.fit(this.motes, motes.length, () => this.flecks.addChildAt(new Graphics(this.dots.of(colours.mote)), 0));
    this.debris = this.fit(this.debris, flecks.length, () => this.flecks.addChild(new Graphics(this.dots.of(colours.fleck))));
  }

  /** Keeps `count` of the pieces, making more with `make` or dropping the last ones. */
  private fit<T extends Container>(pieces: T[], count: number, make: () => T): T[] {
    while (pieces.length > count) destroyOwned(pieces.pop()!);
    while (pieces.length < count) pieces.push(make());
    return pieces;
  }

  protected override release(): void {
    this.mouth.context.destroy();
    this.dots.destroy();
  }

  /** Where the funnel stands at a time, into `out`: interpolated between the samples by their arrival. */
  private standAt(ms: number, out: typeof this.here): typeof this.here {
    const { points } = this.model;
    const { i, j, u } = bracketAt(points, 'arrival', ms);
    const a = points[i];
    const b = points[j];
    out.x = a.x + (b.x - a.x) * u;
    out.y = a.y + (b.y - a.y) * u;
    out.height = a.height + (b.height - a.height) * u;
    out.width = a.width + (b.width - a.width) * u;
    out.distance = a.distance + (b.distance - a.distance) * u;
    return out;
  }

  /** The funnel's axis at height fraction `f`, into a reused point. */
  private axis(f: number): { x: number; y: number } {
    const { x, y, h, lean, t } = this.pose;
    const { sway, phase } = this.model;
    this.point.x = x - lean * h * 0.18 * f * f + 0.045 * h * Math.sin(sway * t + phase - 2.4 * f);
    this.point.y = y - h * f;
    return this.point;
  }

  /** The funnel's radius at height fraction `f`. */
  private radius(f: number): number {
    return this.pose.w * (0.06 + 0.94 * f ** 1.7);
  }

  protected draw(): void {
    const { points } = this.model;
    if (this.reducedMotion && !this.stillGate.changed(this.stroke.points.length) && !this.motionChanged) return;
    const still = this.reducedMotion;
    const last = points[points.length - 1];
    // Under reduced motion: at the end of its path, in the pose of 6 s.
    const now = still && last ? last.arrival : this.age;
    const shown = points.length > 0 && now >= points[0].arrival;
    for (const layer of this.container.children) layer.visible = shown;
    if (!shown) return;
    const t = still ? timing.stillPose : this.age / 1000;
    const here = this.standAt(now, this.here);
    const grow = still ? 1 : clamp((now - points[0].arrival) / timing.grow);
    const h = here.height * grow;
    const w = here.width * Math.sqrt(grow);
    const before = this.standAt(now - timing.leanOver, this.before);
    const pose = this.pose;
    pose.x = here.x;
    pose.y = here.y;
    pose.h = h;
    pose.w = w;
    pose.t = t;
    pose.lean = still ? 0 : clamp((here.x - before.x) / (timing.leanOver / 1000) / 160, -1, 1);
    this.drawWake(t);
    const { turn } = this.model;
    const top = this.axis(1);
    const topX = top.x;
    const topY = top.y;
    const topRadius = this.radius(1);
    for (let s = 0; s < shells.length; s++) {
      const shell = shells[s];
      const { strip, rim } = this.shellStrips[s];
      for (let k = 0; k <= outlinePoints; k++) {
        const f = k / outlinePoints;
        const c = this.axis(f);
        strip.row(k, c.x, c.y, shell.scale * this.radius(f));
      }
      rim.layEllipse(0, topX, topY, shell.scale * topRadius, squash * shell.scale * topRadius);
    }
    this.mouth.position.set(topX, topY);
    this.mouth.scale.set(0.8 * topRadius, 0.8 * squash * topRadius);
    // Helix streaks on the shells, the back runs fainter; spiral arms flare above the top.
    const { xy, front, back, normals } = this;
    const { streaks, motes, flecks } = this.model;
    for (let i = 0; i < streaks.length; i++) {
      const streak = streaks[i];
      const shell = shells[streak.shell];
      for (let k = 0; k < streakPoints; k++) {
        const f = streak.from + ((1.08 - streak.from) * k) / (streakPoints - 1);
        const theta = streak.angle + turn * streak.spin * t + shell.twist * f;
        const c = this.axis(Math.min(1, f));
        const R = shell.scale * this.radius(Math.min(1, f)) * (f > 1 ? 1 + 3 * (f - 1) : 1);
        xy[2 * k] = c.x + R * Math.cos(theta);
        xy[2 * k + 1] = c.y - (f > 1 ? (f - 1) * h : 0) + squash * R * Math.sin(theta);
        // A segment belongs to the run of the point it ends at.
        if (k > 0) {
          front[k - 1] = Math.sin(theta) > 0 ? 1 : 0;
          back[k - 1] = 1 - front[k - 1];
        }
      }
      segmentNormals(xy, streakPoints, normals);
      this.streakLines[i][0].layRuns(xy, normals, back, 0.55);
      this.streakLines[i][1].layRuns(xy, normals, front, 0.55);
    }
    for (let i = 0; i < motes.length; i++) {
      const mote = motes[i];
      const f = cycle(mote.start + mote.climb * t, 1);
      const c = this.axis(f);
      const theta = mote.angle + turn * 1.8 * t + 4 * f;
      const R = this.radius(f);
      const piece = this.motes[i];
      piece.position.set(c.x + R * Math.cos(theta), c.y + squash * R * Math.sin(theta));
      piece.alpha = 0.8 * Math.sin(Math.PI * f);
    }
    // Two swirling arcs and the debris circle the foot.
    for (let k = 0; k < 2; k++) {
      const a = turn * 2.2 * t + Math.PI * k;
      const rx = 0.45 * w + 6;
      for (let j = 0; j <= 8; j++) {
        const b = a + turn * (j / 8) * 1.6;
        xy[2 * j] = here.x + rx * Math.cos(b);
        xy[2 * j + 1] = here.y + squash * rx * Math.sin(b);
      }
      this.swirls.lay(k, xy);
    }
    for (let i = 0; i < flecks.length; i++) {
      const fleck = flecks[i];
      const a = fleck.angle + turn * fleck.rate * t;
      const R = fleck.reach * (0.45 * w + 4) * Math.sqrt(grow);
      this.debris[i].position.set(here.x + R * Math.cos(a), here.y - fleck.lift * (0.5 + 0.5 * Math.sin(a)) + squash * R * Math.sin(a));
    }
  }

  /** The wake line up to the pen, and the ground curls, brighter just behind the funnel. */
  private drawWake(t: number): void {
    const { points, curls, phase } = this.model;
    const { xy } = this;
    const reached = reachedCount(points, wakePoints, this.age, timing.curlAfter, this.reducedMotion);
    for (let i = 0; i < reached; i++) {
      const p = points[i];
      xy[2 * i] = p.x;
      xy[2 * i + 1] = p.y + 2.2 * Math.sin(p.distance / 19 + 1.1 * t + phase);
    }
    this.wakeLine.layReached(xy, reached);
    for (let n = 0; n < curls.length; n++) {
      const curl = curls[n];
      const line = this.curlLines[n];
      const g = this.reducedMotion ? 1 : clamp((this.age - curl.time - timing.curlAfter) / timing.curlGrow);
      line.visible = g > 0;
      if (g <= 0) continue;
      const behind = this.here.distance - curl.distance;
      line.alpha = behind < 0 ? 0.3 : 0.18 + 0.22 * Math.exp(-behind / 150);
      const size = curl.size * g;
      for (let j = 0; j < curlPoints; j++) {
        const a = curl.turn + (j / (curlPoints - 1)) * 1.7 * Math.PI;
        const rr = size * (1 - 0.6 * (j / (curlPoints - 1)));
        xy[2 * j] = curl.x + rr * Math.cos(a);
        xy[2 * j + 1] = curl.y + 0.5 * rr * Math.sin(a);
      }
      line.lay(0, xy);
    }
  }
}
