import { Container, Graphics, GraphicsContext } from 'pixi.js';
import { clamp, polylinePointAt, resampleStroke, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { destroyOwned } from '../kit/destroyOwned';
import { LineMesh } from '../kit/lineMesh';
import { ageClock, LivingView } from '../kit/livingView';
import { KeyGate } from '../kit/redrawGates';
import { cycle } from '../kit/timing';
import { reachedCount, RunLine, segmentNormals, TrailLine } from './windMeshes';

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

/** Points round a ring or the foot's ellipse. */
const ellipsePoints = 32;
/** Points along a loop's arc. */
const arcPoints = 12;
/** Room for the trail's points: a path has at most about 262 samples. */
const trailPoints = 264;
const looks = {
  trail: [
    { half: 0.7, alpha: 0.5 },
    { half: 0.5, alpha: 0.8 },
  ],
  foot: { width: 1, colour: colours.foot, alpha: 0.45, ends: 'closed' },
  arcs: { width: 1.1, colour: colours.foot, alpha: 0.5 },
  ring: { width: 1, colour: colours.funnel, ends: 'closed' },
  loop: { width: 1, colour: colours.glow },
} as const;

/** One whirl's moving pieces: its foot and turning arcs, funnel rings, streaks (back run, front glow and front line each), debris flecks and loops. */
interface WhirlPieces {
  readonly ground: Container;
  readonly foot: LineMesh;
  readonly arcs: LineMesh;
  readonly air: Container;
  readonly rings: readonly LineMesh[];
  readonly sparks: Container;
  readonly streaks: readonly (readonly [RunLine, RunLine, RunLine])[];
  readonly flecks: readonly Graphics[];
  readonly loops: readonly LineMesh[];
}

/**
 * A row of spinning funnels with climbing streaks and debris, over a waving trail. The picture
 * moves every frame for the two seconds it shows, as meshes whose vertices move; under reduced
 * motion it stands risen and still.
 */
export class WhirlwindView extends LivingView {
  private readonly ground = new Container();
  private readonly air = new Container();
  private readonly sparks = new Container();
  private model: WhirlwindModel = { path: [], whirls: [], spin: 1, phase: 0 };
  private readonly stillGate = new KeyGate();
  private readonly trail = looks.trail.map((look, k) =>
    this.ground.addChild(new TrailLine(trailPoints, colours.trail[k], look.alpha, look.half)),
  );
  private readonly pieces: WhirlPieces[] = [];
  private readonly fleckShape = new GraphicsContext().circle(0, 0, 1.2).fill({ color: colours.fleck, alpha: 0.8 });
  private readonly trailXY = new Float64Array(2 * trailPoints);
  private readonly xy = new Float64Array(2 * (helixPoints + 1));
  private readonly front = new Uint8Array(helixPoints);
  private readonly back = new Uint8Array(helixPoints);
  private readonly normals = new Float64Array(2 * helixPoints);
  private readonly point = { x: 0, y: 0 };
  /** The whirl being drawn, as risen, breathing and swaying this frame. */
  private readonly pose = { whirl: null as Whirl | null, h: 0, rise: 0, breathe: 1, sway: 0 };
  /** The funnel's axis at height fraction `f`, into a reused point. */
  private readonly axisAt = (f: number) => {
    const { whirl, h, sway } = this.pose;
    this.point.x = whirl!.x + whirl!.lean * h * f ** 1.4 + sway * f * f;
    this.point.y = whirl!.y - h * f;
    return this.point;
  };
  /** The funnel's radius at height fraction `f`. */
  private readonly radiusAt = (f: number) => {
    const { whirl, rise, breathe } = this.pose;
    return (whirl!.base + (whirl!.top - whirl!.base) * f ** 0.8) * Math.sqrt(rise) * breathe;
  };

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.ground, this.air, this.sparks);
  }

  protected rebuild(): void {
    this.model = whirlwindModelOf(this.stroke);
    const { whirls } = this.model;
    while (this.pieces.length > whirls.length) {
      const gone = this.pieces.pop()!;
      destroyOwned(gone.ground);
      destroyOwned(gone.air);
      destroyOwned(gone.sparks);
    }
    while (this.pieces.length < whirls.length) this.pieces.push(this.makePieces());
    whirls.forEach((whirl, w) =>
      this.pieces[w].streaks.forEach((lines, i) => {
        const tone = colours.tones[whirl.streaks[i]?.tone ?? 0];
        lines[0].tint = tone;
        lines[2].tint = tone;
      }),
    );
  }

  private makePieces(): WhirlPieces {
    const ground = this.ground.addChild(new Container());
    const air = this.air.addChild(new Container());
    const sparks = this.sparks.addChild(new Container());
    const line = (colour: number, alpha: number) => {
      const run = air.addChild(new RunLine(helixPoints + 1, colour));
      run.alpha = alpha;
      return run;
    };
    return {
      ground,
      foot: ground.addChild(new LineMesh(1, ellipsePoints, looks.foot)),
      arcs: ground.addChild(new LineMesh(3, 7, looks.arcs)),
      air,
      rings: Array.from({ length: rings }, (_, k) =>
        air.addChild(new LineMesh(1, ellipsePoints, { ...looks.ring, alpha: 0.18 + (0.12 * (k + 0.5)) / rings })),
      ),
      sparks,
      streaks: Array.from(
        { length: caps.streaks },
        () => [line(colours.tones[0], 0.34), line(colours.glow, 0.25), line(colours.tones[0], 0.78)] as const,
      ),
      flecks: Array.from({ length: caps.flecks }, () => sparks.addChild(new Graphics(this.fleckShape))),
      loops: Array.from({ length: caps.loops }, () => sparks.addChild(new LineMesh(1, arcPoints, looks.loop))),
    };
  }

  protected override release(): void {
    this.fleckShape.destroy();
  }

  protected draw(): void {
    if (this.reducedMotion && !this.stillGate.changed(this.stroke.points.length) && !this.motionChanged) return;
    const t = this.reducedMotion ? 0 : this.age / 1000;
    this.drawTrail(t);
    const { whirls } = this.model;
    for (let w = 0; w < whirls.length; w++) this.drawWhirl(this.pieces[w], whirls[w], t);
  }

  /** Two waving lines along the path as far as the pen has passed. */
  private drawTrail(t: number): void {
    const { path, phase, spin } = this.model;
    const reached = reachedCount(path, trailPoints, this.age, timing.behind, this.reducedMotion);
    const xy = this.trailXY;
    for (let k = 0; k < this.trail.length; k++) {
      const line = this.trail[k];
      for (let i = 0; i < reached; i++) {
        const p = path[i];
        const a = path[Math.max(0, i - 2)];
        const b = path[Math.min(reached - 1, i + 2)];
        const angle = Math.atan2(b.y - a.y, b.x - a.x);
        const wave = (k === 0 ? 2.5 : -2) * Math.sin(0.085 * p.distance + phase - 3 * spin * t + k);
        xy[2 * i] = p.x - Math.sin(angle) * wave;
        xy[2 * i + 1] = p.y + Math.cos(angle) * wave;
      }
      line.layReached(xy, reached);
    }
  }

  private drawWhirl(pieces: WhirlPieces, whirl: Whirl, t: number): void {
    const still = this.reducedMotion;
    const age = this.age - whirl.bornAt;
    const born = still || age > 0;
    const rise = still ? 1 : clamp(age / timing.rise);
    const h = whirl.height * rise;
    const shown = born && h >= 2;
    pieces.ground.visible = born;
    pieces.air.visible = shown;
    pieces.sparks.visible = shown;
    if (!born) return;
    const pose = this.pose;
    pose.whirl = whirl;
    pose.h = h;
    pose.rise = rise;
    pose.breathe = still ? 1 : 1 + 0.05 * Math.sin(2.1 * t + whirl.phase);
    pose.sway = still ? 0 : 0.06 * whirl.height * Math.sin(1.3 * t + whirl.phase);
    const axisAt = this.axisAt;
    const radius = this.radiusAt;
    const turn = whirl.spin * t;
    const { xy } = this;
    // The foot: an ellipse with three turning arcs.
    pieces.foot.layEllipse(0, whirl.x, whirl.y, 2.2 * whirl.base + 4, 0.6 * whirl.base + 1.5);
    for (let k = 0; k < 3; k++) {
      const a = turn + (2 * Math.PI * k) / 3;
      const rx = 2.6 * whirl.base + 6;
      const ry = 0.3 * rx;
      for (let j = 0; j <= 6; j++) {
        const b = a + (j / 6) * 1.1;
        xy[2 * j] = whirl.x + rx * Math.cos(b);
        xy[2 * j + 1] = whirl.y + ry * Math.sin(b);
      }
      pieces.arcs.lay(k, xy);
    }
    if (!shown) return;
    // The funnel: a column of squashed ellipses.
    for (let k = 0; k < rings; k++) {
      const f = (k + 0.5) / rings;
      const c = axisAt(f);
      const R = radius(f);
      pieces.rings[k].layEllipse(0, c.x, c.y, R, 0.3 * R);
    }
    // Streaks: helices climbing the funnel, their front runs glowing, their back runs faint.
    const { front, back, normals } = this;
    for (let i = 0; i < caps.streaks; i++) {
      const lines = pieces.streaks[i];
      const streak = whirl.streaks[i];
      for (const line of lines) line.visible = streak !== undefined;
      if (!streak) continue;
      const from = cycle(streak.start + streak.climb * t, 1) * (1 - streak.span);
      for (let j = 0; j <= helixPoints; j++) {
        const f = from + streak.span * (j / helixPoints);
        const theta = streak.angle + turn + whirl.twist * f;
        const c = axisAt(f);
        const R = radius(f);
        xy[2 * j] = c.x + R * Math.cos(theta);
        xy[2 * j + 1] = c.y + 0.3 * R * Math.sin(theta);
        // A segment belongs to the run of the point it ends at.
        if (j > 0) {
          front[j - 1] = Math.sin(theta) > 0 ? 1 : 0;
          back[j - 1] = 1 - front[j - 1];
        }
      }
      segmentNormals(xy, helixPoints + 1, normals);
      lines[0].layRuns(xy, normals, back, 0.4 * streak.width);
      lines[1].layRuns(xy, normals, front, 1.6 * streak.width);
      lines[2].layRuns(xy, normals, front, 0.5 * streak.width);
    }
    // Debris flecks orbit; loops curl up and out.
    for (let i = 0; i < whirl.flecks.length; i++) {
      const fleck = whirl.flecks[i];
      const c = axisAt(fleck.height);
      const a = fleck.angle + fleck.rate * turn;
      const R = fleck.spread * radius(fleck.height);
      pieces.flecks[i].position.set(c.x + R * Math.cos(a), c.y + 0.3 * R * Math.sin(a));
    }
    for (let i = 0; i < whirl.loops.length; i++) {
      const loop = whirl.loops[i];
      const u = still ? 0.5 : cycle(t / loop.cycle + loop.angle, 1);
      const c = axisAt(loop.height);
      const out = radius(loop.height) * (1 + loop.reach * u);
      const a = loop.angle + turn;
      const x = c.x + out * Math.cos(a);
      const y = c.y - loop.size * 2 * u + 0.3 * out * Math.sin(a);
      const size = loop.size * (0.6 + 0.4 * u);
      for (let j = 0; j < arcPoints; j++) {
        const b = a + (4.2 * j) / (arcPoints - 1);
        xy[2 * j] = x + size * Math.cos(b);
        xy[2 * j + 1] = y + size * Math.sin(b);
      }
      const line = pieces.loops[i];
      line.alpha = 0.6 * Math.sin(Math.PI * u);
      line.lay(0, xy);
    }
  }
}
