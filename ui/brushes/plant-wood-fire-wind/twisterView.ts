import { Graphics } from 'pixi.js';
import { clamp, polylinePointAt, resampleStroke, seededRandom, smoothPasses, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { ageClock, LivingView } from '../kit/livingView';
import { KeyGate } from '../kit/redrawGates';
import { steppedSeed } from '../kit/seeds';
import { cycle } from '../kit/timing';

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

/**
 * One funnel that travels along the path at most 70 to 140 px/s behind the pen, leaning against
 * its travel, with spinning shells and streaks, climbing motes and a wake of ground curls that
 * brighten as it passes.
 */
export class TwisterView extends LivingView {
  private readonly wake = new Graphics();
  private readonly body = new Graphics();
  private readonly streaks = new Graphics();
  private readonly flecks = new Graphics();
  private model: TwisterModel = twisterModelOf({ ...this.stroke, points: [] });
  private readonly stillGate = new KeyGate();

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.wake, this.body, this.streaks, this.flecks);
  }

  protected rebuild(): void {
    this.model = twisterModelOf(this.stroke);
  }

  /** Where the funnel stands at a time: interpolated between the samples by their arrival. */
  private standAt(ms: number): TwisterPoint {
    return polylinePointAt(this.model.points, 'arrival', ms);
  }

  protected draw(): void {
    const { points } = this.model;
    if (this.reducedMotion && !this.stillGate.changed(this.stroke.points.length) && !this.motionChanged) return;
    for (const layer of [this.wake, this.body, this.streaks, this.flecks]) layer.clear();
    if (points.length === 0) return;
    const still = this.reducedMotion;
    const last = points[points.length - 1];
    // Under reduced motion: at the end of its path, in the pose of 6 s.
    const now = still ? last.arrival : this.age;
    const t = still ? timing.stillPose : this.age / 1000;
    if (now < points[0].arrival) return;
    const here = this.standAt(now);
    const grow = still ? 1 : clamp((now - points[0].arrival) / timing.grow);
    const h = here.height * grow;
    const w = here.width * Math.sqrt(grow);
    const before = this.standAt(now - timing.leanOver);
    const lean = still ? 0 : clamp((here.x - before.x) / (timing.leanOver / 1000) / 160, -1, 1);
    this.drawWake(here, t);
    const { phase, sway, turn } = this.model;
    const axis = (f: number) => ({
      x: here.x - lean * h * 0.18 * f * f + 0.045 * h * Math.sin(sway * t + phase - 2.4 * f),
      y: here.y - h * f,
    });
    const radius = (f: number) => w * (0.06 + 0.94 * f ** 1.7);
    shells.forEach((shell) => {
      const left: number[] = [];
      const right: number[] = [];
      for (let k = 0; k <= outlinePoints; k++) {
        const f = k / outlinePoints;
        const c = axis(f);
        const R = shell.scale * radius(f);
        left.push(c.x - R, c.y);
        right.unshift(c.x + R, c.y);
      }
      this.body.poly([...left, ...right]).fill({ color: shell.colour, alpha: shell.alpha });
      const top = axis(1);
      this.body
        .ellipse(top.x, top.y, shell.scale * radius(1), squash * shell.scale * radius(1))
        .stroke({ color: colours.rim, width: 1, alpha: 0.6 });
    });
    const top = axis(1);
    this.body.ellipse(top.x, top.y, 0.8 * radius(1), 0.8 * squash * radius(1)).fill({ color: colours.mouth, alpha: 0.35 });
    // Helix streaks on the shells, the back halves fainter; spiral arms flare above the top.
    for (const streak of this.model.streaks) {
      const shell = shells[streak.shell];
      // Runs in front and behind, each stroked once.
      let run: { x: number; y: number }[] = [];
      let front = true;
      const flush = () => {
        if (run.length > 1) {
          this.streaks.moveTo(run[0].x, run[0].y);
          for (const q of run.slice(1)) this.streaks.lineTo(q.x, q.y);
          this.streaks.stroke({ color: colours.streak, width: 1.1, alpha: front ? 0.75 : 0.42 * 0.75, cap: 'round', join: 'round' });
        }
        run = run.slice(-1);
      };
      for (let k = 0; k <= 20; k++) {
        const f = streak.from + ((1.08 - streak.from) * k) / 20;
        const theta = streak.angle + turn * streak.spin * t + shell.twist * f;
        const c = axis(Math.min(1, f));
        const R = shell.scale * radius(Math.min(1, f)) * (f > 1 ? 1 + 3 * (f - 1) : 1);
        const isFront = Math.sin(theta) > 0;
        if (k > 0 && isFront !== front) flush();
        front = isFront;
        run.push({ x: c.x + R * Math.cos(theta), y: c.y - (f > 1 ? (f - 1) * h : 0) + squash * R * Math.sin(theta) });
      }
      flush();
    }
    for (const mote of this.model.motes) {
      const f = cycle(mote.start + mote.climb * t, 1);
      const c = axis(f);
      const theta = mote.angle + turn * 1.8 * t + 4 * f;
      const R = radius(f);
      this.flecks
        .circle(c.x + R * Math.cos(theta), c.y + squash * R * Math.sin(theta), 1.1)
        .fill({ color: colours.mote, alpha: 0.8 * Math.sin(Math.PI * f) });
    }
    // Two swirling arcs and the debris circle the foot.
    for (let k = 0; k < 2; k++) {
      const a = turn * 2.2 * t + Math.PI * k;
      const rx = 0.45 * w + 6;
      this.flecks.moveTo(here.x + rx * Math.cos(a), here.y + squash * rx * Math.sin(a));
      for (let j = 1; j <= 8; j++) {
        const b = a + turn * (j / 8) * 1.6;
        this.flecks.lineTo(here.x + rx * Math.cos(b), here.y + squash * rx * Math.sin(b));
      }
      this.flecks.stroke({ color: colours.rim, width: 1.2, alpha: 0.6 });
    }
    for (const fleck of this.model.flecks) {
      const a = fleck.angle + turn * fleck.rate * t;
      const R = fleck.reach * (0.45 * w + 4) * Math.sqrt(grow);
      this.flecks
        .circle(here.x + R * Math.cos(a), here.y - fleck.lift * (0.5 + 0.5 * Math.sin(a)) + squash * R * Math.sin(a), 1)
        .fill({ color: colours.fleck, alpha: 0.75 });
    }
  }

  /** The wake line up to the pen, and the ground curls, brighter just behind the funnel. */
  private drawWake(here: TwisterPoint, t: number): void {
    const { points, curls, phase } = this.model;
    const reached = this.reducedMotion ? points : points.filter((p) => p.time + timing.curlAfter <= this.age);
    if (reached.length > 1) {
      reached.forEach((p, i) => {
        const wobble = 2.2 * Math.sin(p.distance / 19 + 1.1 * t + phase);
        if (i === 0) this.wake.moveTo(p.x, p.y + wobble);
        else this.wake.lineTo(p.x, p.y + wobble);
      });
      this.wake.stroke({ color: colours.wake, width: 1.4, alpha: 0.45, cap: 'round', join: 'round' });
    }
    for (const curl of curls) {
      const g = this.reducedMotion ? 1 : clamp((this.age - curl.time - timing.curlAfter) / timing.curlGrow);
      if (g <= 0) continue;
      const behind = here.distance - curl.distance;
      const alpha = behind < 0 ? 0.3 : 0.18 + 0.22 * Math.exp(-behind / 150);
      const size = curl.size * g;
      this.wake.moveTo(curl.x + size * Math.cos(curl.turn), curl.y + 0.5 * size * Math.sin(curl.turn));
      for (let j = 1; j <= 10; j++) {
        const a = curl.turn + (j / 10) * 1.7 * Math.PI;
        const rr = size * (1 - 0.6 * (j / 10));
        this.wake.lineTo(curl.x + rr * Math.cos(a), curl.y + 0.5 * rr * Math.sin(a));
      }
      this.wake.stroke({ color: colours.curl, width: 1.1, alpha, cap: 'round' });
    }
  }
}
