import { Graphics } from 'pixi.js';
import { clamp, polylinePointAt, resampleStroke, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { ageClock, LivingView } from '../kit/livingView';
import { KeyGate } from '../kit/redrawGates';
import { cycle } from '../kit/timing';

const caps = { whirls: 10, streaks: 10, tapStreaks: 7, flecks: 3, loops: 2, tapLength: 4 };
const timing = { after: 40, rise: 900, behind: 35 };
const colours = {
  tones: [0x8fb4c0, 0x86bdbb, 0xa5bccb, 0xb4c8cf],
  glow: 0xeaf6f8,
  trail: [0x9bbfc9, 0xdcecf0],
  funnel: 0xc8dde3,
  foot: 0x9bbfc9,
  fleck: 0x8a9a8c,
};
/** Rings of the funnel, from its foot to its top. */
const rings = 9;
/** Points along a streak's helix. */
const helixPoints = 18;

export interface Whirl {
  readonly x: number;
  readonly y: number;
  readonly height: number;
  readonly top: number;
  readonly base: number;
  readonly lean: number;
  readonly spin: number;
  readonly twist: number;
  readonly streaks: readonly {
    readonly angle: number;
    readonly start: number;
    readonly climb: number;
    readonly span: number;
    readonly tone: number;
    readonly width: number;
  }[];
  readonly flecks: readonly { readonly height: number; readonly spread: number; readonly rate: number; readonly angle: number }[];
  readonly loops: readonly {
    readonly height: number;
    readonly cycle: number;
    readonly reach: number;
    readonly size: number;
    readonly angle: number;
  }[];
  readonly phase: number;
  readonly bornAt: number;
}

export interface WhirlwindModel {
  readonly path: readonly { readonly x: number; readonly y: number; readonly time: number; readonly distance: number }[];
  readonly whirls: readonly Whirl[];
  readonly spin: number;
  readonly phase: number;
}

/** A row of spinning funnels along the stroke, at most ten. */
export function whirlwindModelOf(stroke: StrokeRecord): WhirlwindModel {
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const spin = r() < 0.5 ? -1 : 1;
  const { points } = stroke;
  if (points.length === 0) return { path: [], whirls: [], spin, phase };
  const length = strokeLength(stroke);
  const samples = resampleStroke(stroke, () => Math.max(6, length / 260));
  const last = points[points.length - 1];
  const end = samples[samples.length - 1];
  if (Math.hypot(last.x - end.x, last.y - end.y) > 1.5) samples.push({ ...last, angle: end.angle });
  const path = samples.map((s) => ({
    x: s.x,
    y: s.y,
    time: s.time,
    distance: s.distance,
    angle: s.angle,
    speed: s.speed,
    pressure: s.pressure,
  }));
  const tap = length - points[0].distance < caps.tapLength;
  const start = points[0].distance;
  const whirls: Whirl[] = [];
  for (let d = tap ? 0 : Math.min(22, length - start); whirls.length < caps.whirls && d <= length - start;) {
    const at = (back: number) => polylinePointAt(path, 'distance', start + Math.max(0, d - back));
    const here = at(0);
    const [s, p] = (['speed', 'pressure'] as const).map((field) => (at(0)[field] + at(25)[field] + at(50)[field]) / 3);
    const height = (34 + 40 * (1 - s) + 34 * p + 8 * r()) * (tap ? 0.66 : 1);
    const whirl: Whirl = {
      x: here.x,
      y: here.y,
      height,
      top: height * (0.22 + 0.05 * r()),
      base: 3 + 0.06 * height,
      lean: clamp(Math.cos(here.angle) * (0.2 + 0.3 * s) + 0.12 * (r() - 0.5), -0.5, 0.5),
      spin: spin * (1.5 + 1.6 * (1 - s) + 0.9 * p) * (0.92 + 0.16 * r()),
      twist: (r() < 0.5 ? -1 : 1) * 2 * Math.PI * (0.9 + 0.5 * r()),
      streaks: Array.from({ length: tap ? caps.tapStreaks : caps.streaks }, () => ({
        angle: 2 * Math.PI * r(),
        start: r(),
        climb: 0.1 + 0.1 * r(),
        span: 0.55 + 0.35 * r(),
        tone: Math.floor(4 * r()),
        width: 1.5 + 0.9 * r(),
      })),
      flecks: Array.from({ length: caps.flecks }, () => ({
        height: r(),
        spread: 1.1 + 0.4 * r(),
        rate: 0.7 + 0.7 * r(),
        angle: 2 * Math.PI * r(),
      })),
      loops: Array.from({ length: caps.loops }, () => ({
        height: 0.3 + 0.5 * r(),
        cycle: 2.6 + 1.6 * r(),
        reach: 0.5 + 0.4 * r(),
        size: 3.2 + 3 * r(),
        angle: 2 * Math.PI * r(),
      })),
      phase: 2 * Math.PI * r(),
      bornAt: here.time + timing.after,
    };
    whirls.push(whirl);
    d += 100 + 0.6 * height + 40 * r();
  }
  return { path, whirls, spin, phase };
}

/**
 * A row of spinning funnels with climbing streaks and debris, over a waving trail. The picture
 * moves every frame for the two seconds it shows; under reduced motion it stands risen and still.
 */
export class WhirlwindView extends LivingView {
  private readonly ground = new Graphics();
  private readonly air = new Graphics();
  private readonly sparks = new Graphics();
  private model: WhirlwindModel = { path: [], whirls: [], spin: 1, phase: 0 };
  private readonly stillGate = new KeyGate();

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.ground, this.air, this.sparks);
  }

  protected rebuild(): void {
    this.model = whirlwindModelOf(this.stroke);
  }

  protected draw(): void {
    if (this.reducedMotion && !this.stillGate.changed(this.stroke.points.length) && !this.motionChanged) return;
    for (const layer of [this.ground, this.air, this.sparks]) layer.clear();
    const t = this.reducedMotion ? 0 : this.age / 1000;
    this.drawTrail(t);
    for (const whirl of this.model.whirls) this.drawWhirl(whirl, t);
  }

  /** Two waving lines along the path as far as the pen has passed. */
  private drawTrail(t: number): void {
    const { path, phase, spin } = this.model;
    const reached = this.reducedMotion ? path : path.filter((p) => p.time + timing.behind <= this.age);
    if (reached.length < 2) return;
    colours.trail.forEach((colour, k) => {
      reached.forEach((p, i) => {
        const a = reached[Math.max(0, i - 2)];
        const b = reached[Math.min(reached.length - 1, i + 2)];
        const angle = Math.atan2(b.y - a.y, b.x - a.x);
        const wave = (k === 0 ? 2.5 : -2) * Math.sin(0.085 * p.distance + phase - 3 * spin * t + k);
        const x = p.x - Math.sin(angle) * wave;
        const y = p.y + Math.cos(angle) * wave;
        if (i === 0) this.ground.moveTo(x, y);
        else this.ground.lineTo(x, y);
      });
      this.ground.stroke({ color: colour, width: k === 0 ? 1.4 : 1, alpha: k === 0 ? 0.5 : 0.8, cap: 'round', join: 'round' });
    });
  }

  private drawWhirl(whirl: Whirl, t: number): void {
    const still = this.reducedMotion;
    const age = this.age - whirl.bornAt;
    if (!still && age <= 0) return;
    const rise = still ? 1 : clamp(age / timing.rise);
    const h = whirl.height * rise;
    const breathe = still ? 1 : 1 + 0.05 * Math.sin(2.1 * t + whirl.phase);
    const sway = still ? 0 : 0.06 * whirl.height * Math.sin(1.3 * t + whirl.phase);
    const axis = (f: number) => ({ x: whirl.x + whirl.lean * h * f ** 1.4 + sway * f * f, y: whirl.y - h * f });
    const radius = (f: number) => (whirl.base + (whirl.top - whirl.base) * f ** 0.8) * Math.sqrt(rise) * breathe;
    const turn = whirl.spin * t;
    // The foot: an ellipse with three turning arcs.
    this.ground
      .ellipse(whirl.x, whirl.y, 2.2 * whirl.base + 4, 0.6 * whirl.base + 1.5)
      .stroke({ color: colours.foot, width: 1, alpha: 0.45 });
    for (let k = 0; k < 3; k++) {
      const a = turn + (2 * Math.PI * k) / 3;
      const rx = 2.6 * whirl.base + 6;
      const ry = 0.3 * rx;
      for (let j = 0; j <= 6; j++) {
        const b = a + (j / 6) * 1.1;
        const x = whirl.x + rx * Math.cos(b);
        const y = whirl.y + ry * Math.sin(b);
        if (j === 0) this.ground.moveTo(x, y);
        else this.ground.lineTo(x, y);
      }
      this.ground.stroke({ color: colours.foot, width: 1.1, alpha: 0.5 });
    }
    if (h < 2) return;
    // The funnel: a column of squashed ellipses.
    for (let k = 0; k < rings; k++) {
      const f = (k + 0.5) / rings;
      const c = axis(f);
      const R = radius(f);
      this.air.ellipse(c.x, c.y, R, 0.3 * R).stroke({ color: colours.funnel, width: 1, alpha: 0.18 + 0.12 * f });
    }
    // Streaks: helices climbing the funnel, in front and behind.
    for (const streak of whirl.streaks) {
      const from = cycle(streak.start + streak.climb * t, 1) * (1 - streak.span);
      let run: { x: number; y: number }[] = [];
      let front = true;
      const colour = colours.tones[streak.tone];
      const flush = () => {
        if (run.length > 1) {
          const draw = (width: number, colourOf: number, alpha: number) => {
            this.air.moveTo(run[0].x, run[0].y);
            for (const p of run.slice(1)) this.air.lineTo(p.x, p.y);
            this.air.stroke({ color: colourOf, width, alpha, cap: 'round', join: 'round' });
          };
          if (front) {
            draw(3.2 * streak.width, colours.glow, 0.25);
            draw(streak.width, colour, 0.78);
          } else draw(0.8 * streak.width, colour, 0.34);
        }
        run = run.slice(-1);
      };
      for (let j = 0; j <= helixPoints; j++) {
        const u = j / helixPoints;
        const f = from + streak.span * u;
        const theta = streak.angle + turn + whirl.twist * f;
        const c = axis(f);
        const R = radius(f);
        const isFront = Math.sin(theta) > 0;
        if (j > 0 && isFront !== front) flush();
        front = isFront;
        run.push({ x: c.x + R * Math.cos(theta), y: c.y + 0.3 * R * Math.sin(theta) });
      }
      flush();
    }
    // Debris flecks orbit; loops curl up and out.
    for (const fleck of whirl.flecks) {
      const f = fleck.height;
      const c = axis(f);
      const a = fleck.angle + fleck.rate * turn;
      const R = fleck.spread * radius(f);
      this.sparks.circle(c.x + R * Math.cos(a), c.y + 0.3 * R * Math.sin(a), 1.2).fill({ color: colours.fleck, alpha: 0.8 });
    }
    for (const loop of whirl.loops) {
      const u = still ? 0.5 : cycle(t / loop.cycle + loop.angle, 1);
      const f = loop.height;
      const c = axis(f);
      const out = radius(f) * (1 + loop.reach * u);
      const a = loop.angle + turn;
      const x = c.x + out * Math.cos(a);
      const y = c.y - loop.size * 2 * u + 0.3 * out * Math.sin(a);
      const size = loop.size * (0.6 + 0.4 * u);
      this.sparks
        .moveTo(x + size * Math.cos(a), y + size * Math.sin(a))
        .arc(x, y, size, a, a + 4.2)
        .stroke({ color: colours.glow, width: 1, alpha: 0.6 * Math.sin(Math.PI * u) });
    }
  }
}
