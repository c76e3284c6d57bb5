import { Container, Graphics } from 'pixi.js';
import { angleDifference, clamp, pointAtDistance, seededRandom, smoothstep, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord, StrokeSample } from '../../document/types';
import { LineMesh } from '../kit/lineMesh';
import { meanOf } from '../kit/timing';
import { AnimalView, FrameRecords, keptRig, rigFor, type CreatureFrame, lastGrownAt } from './animalView';
import {
  courseDistanceAt,
  coursePoint,
  coursePointInto,
  courseTimeAt,
  memberCourse,
  type CoursePoint,
  type RacetrackCourse,
} from './racetrackCourse';
import { oval } from './rig';
import { printsAlong, TraceLayer } from './traces';

const flock = { most: 7, base: 1, per: 95, slotBase: 24, slotStep: 95, slotRandom: 30 };
const courseRule = { radiusBase: 16, radiusLength: 0.05, radiusMost: 44, speedBase: 70, speedDrawn: 70 };
const birdModel = {
  sizeBase: 8,
  sizeRandom: 4,
  pressureBase: 0.8,
  pressureScale: 0.5,
  coats: 4,
  flapBase: 7,
  flapRandom: 3,
  soarBase: 0.25,
  soarRandom: 0.4,
  bornDelay: 60,
  lagBase: 0.35,
  lagRandom: 0.3,
  appear: 450,
};
const takeOff = { after: 140, step: 70, blend: 0.8, hover: 6, flutter: 13, spread: 0.8 };
const trail = { gap: 14, from: -20, offset: 0, ahead: 6, radius: 1.1, colour: 0xdbe9f2, alpha: 0.5 };
const streak = { segments: 6, step: 0.07, width: 1.6, narrowing: 0.18 };
const colours = { eye: 0x2d2a28 };
const coats = [
  { body: 0x6f93b8, belly: 0xe8eef2, wing: 0x58789c, beak: 0xe8a94f },
  { body: 0xc9774c, belly: 0xf3d9b5, wing: 0x9a5a3a, beak: 0xe0b445 },
  { body: 0x8f8cb8, belly: 0xeee8f3, wing: 0x706d9c, beak: 0xe9b45a },
  { body: 0xe2b64d, belly: 0xfaf0c8, wing: 0x6b5d4a, beak: 0xd9894a },
];

export interface Bird {
  readonly slot: number;
  readonly mate: boolean;
  readonly size: number;
  readonly coat: number;
  readonly flapRate: number;
  readonly phase: number;
  readonly soar: number;
  readonly bornAt: number;
  readonly lag: number;
  /** Its course time at take-off: a mate flies its lag behind the bird before it. */
  readonly courseTime: number;
}

export interface BirdFlock {
  readonly birds: readonly Bird[];
  readonly course: RacetrackCourse;
  /** The time of the stroke's last point: the flock waits until the pen lifts. */
  readonly endsAt: number;
}

/** A flock over the stroke and the loop round it they fly in pairs; null without points. */
export function birdFlock(stroke: StrokeRecord): BirdFlock | null {
  if (stroke.points.length === 0) return null;
  const L = strokeLength(stroke);
  const course = memberCourse(stroke, courseRule);
  const p = meanOf(stroke.points, 'pressure');
  const r = seededRandom(stroke.seed);
  const count = Math.min(flock.most, flock.base + Math.floor(L / flock.per));
  const m = birdModel;
  const birds: Bird[] = [];
  for (let k = 0; k < count; k++) {
    const slot = count === 1 ? L / 2 : Math.min(L, flock.slotBase + flock.slotStep * k + flock.slotRandom * r());
    const [l, u, d, f, q, n] = Array.from({ length: 6 }, r);
    const mate = k % 2 === 1;
    const lag = m.lagBase + m.lagRandom * n;
    birds.push({
      slot,
      mate,
      size: (m.sizeBase + m.sizeRandom * l) * (m.pressureBase + m.pressureScale * p),
      coat: Math.floor(m.coats * u),
      flapRate: m.flapBase + m.flapRandom * d,
      phase: 2 * Math.PI * f,
      soar: m.soarBase + m.soarRandom * q,
      bornAt: pointAtDistance(stroke, slot).time + m.bornDelay,
      lag,
      courseTime: mate ? birds[k - 1].courseTime - lag : courseTimeAt(course, slot),
    });
  }
  return { birds, course, endsAt: stroke.points[stroke.points.length - 1].time };
}

/** A bird drawn once in its own units: wings that fold and beat, tail, body, belly, head, beak and eye. */
class BirdShape extends Container {
  readonly wings: Graphics[];

  constructor(coat: (typeof coats)[number]) {
    super();
    const wing = () => new Graphics().poly([0, -0.15, 1.5, -0.05, 1.3, 0.25, 0, 0.2]).fill(coat.wing);
    const far = this.addChild(wing());
    far.alpha = 0.8;
    this.addChild(new Graphics().poly([-0.9, -0.1, -1.8, -0.35, -1.75, 0.3, -0.9, 0.15]).fill(coat.wing));
    this.addChild(
      new Graphics()
        .ellipse(0, 0, 1.15, 0.52)
        .fill(coat.body)
        .ellipse(0.15, 0.2, 0.8, 0.28)
        .fill(coat.belly)
        .circle(1.0, -0.25, 0.42)
        .fill(coat.body)
        .poly([1.35, -0.35, 1.8, -0.22, 1.35, -0.1])
        .fill(coat.beak),
    );
    this.addChild(oval(0.08, 0.08, colours.eye)).position.set(1.15, -0.33);
    this.wings = [far, this.addChild(wing())];
    for (const w of this.wings) w.position.set(0.1, -0.15);
  }
}

/** Wet-ground ripples: a ring under each bird, laid round this many points. */
const ripple = { points: 24, width: 0.8, colour: 0xffffff, alpha: 0.5 };

/** A flock that hovers over the stroke while it is drawn, then takes off bird by bird and flies round it in pairs. */
export class BirdView extends AnimalView {
  private readonly trailLayer = this.motionMesh();
  private readonly rings = new Container();
  private readonly streaks = new Container();
  private readonly birds = new Container();
  private readonly frames = new FrameRecords<BirdShape, { heading: number }>(this.birds, () => ({ heading: 0 }));
  private readonly dots = new TraceLayer(this.trailLayer, (g, revealed) => {
    const dots = printsAlong(this.stroke, revealed, trail);
    for (const at of dots) g.circle(at.x, at.y, trail.radius);
    if (dots.length > 0) g.fill({ color: trail.colour, alpha: trail.alpha });
  });
  /** One mesh per streak segment, a line in it per bird: each segment has its own width. */
  private readonly streakLines: LineMesh[];
  /** A ring per bird, made when first needed. */
  private readonly ripples: LineMesh[] = [];
  private model: BirdFlock | null = null;
  /** Where each bird hovers: its slot on the stroke. */
  private homes: StrokeSample[] = [];
  private readonly on = coursePoint();
  private readonly streakPoints = new Float64Array(2 * (streak.segments + 1));

  constructor(stroke: StrokeRecord) {
    super(stroke);
    this.container.addChild(this.trailLayer, this.rings, this.streaks, this.birds);
    // A bird streaks only long after it has grown in, so its streak is at full alpha.
    this.streakLines = Array.from({ length: streak.segments }, (_, j) =>
      this.streaks.addChild(
        new LineMesh(flock.most, 2, { width: streak.width - streak.narrowing * j, colour: trail.colour, alpha: 0.8, ends: 'square' }),
      ),
    );
  }

  protected rebuild(): void {
    this.model = birdFlock(this.stroke);
    this.homes = this.model?.birds.map((bird) => pointAtDistance(this.stroke, bird.slot)) ?? [];
    this.frames.grow(this.model?.birds.length ?? 0);
  }

  protected draw(): void {
    if (this.standsPosed(lastGrownAt(this.model?.birds, birdModel.appear))) return;
    this.dots.draw(this.stroke, this.age, this.environments);
    const model = this.model;
    const count = model?.birds.length ?? 0;
    for (let k = 0; k < flock.most; k++) {
      const streaking = model !== null && k < count && this.drawBird(model, model.birds[k], k, this.frames.all[k]);
      if (!streaking) for (const line of this.streakLines) line.hide(k);
    }
    for (let k = count; k < this.ripples.length; k++) this.ripples[k].visible = false;
  }

  /** Places bird k; true when it trails a streak. */
  private drawBird(model: BirdFlock, bird: Bird, k: number, frame: CreatureFrame<BirdShape> & { heading: number }): boolean {
    const c = this.grownOf(bird.bornAt, birdModel.appear);
    frame.shape.visible = c > 0;
    if (c <= 0 || this.reducedMotion) this.ripple(k, false);
    if (c <= 0) return false;
    const rig = keptRig(frame, bird.coat) ?? rigFor(frame, bird.coat, () => new BirdShape(coats[bird.coat]));
    const { course } = model;
    const on = this.on;
    let x: number;
    let y: number;
    let heading: number;
    let gliding = 0;
    let flap = 0;
    let streaking = false;
    if (this.reducedMotion) {
      this.placeAt(course, bird, 0);
      x = on.x;
      y = on.y;
      heading = on.heading;
    } else {
      const t = (this.age - (model.endsAt + takeOff.after + takeOff.step * k)) / 1000;
      const home = this.homes[k];
      const hoverX = home.x + 2 * Math.sin(this.age / 400 + bird.phase);
      const hoverY = home.y - takeOff.hover + 2 * Math.cos(this.age / 330 + bird.phase);
      if (t < 0) {
        x = hoverX;
        y = hoverY;
        heading = home.angle;
        gliding = takeOff.spread;
        frame.phase += takeOff.flutter * this.dt;
      } else {
        this.placeAt(course, bird, t);
        const blend = smoothstep(clamp(t / takeOff.blend));
        x = hoverX + (on.x - hoverX) * blend;
        y = hoverY + (on.y - hoverY) * blend;
        heading = home.angle + angleDifference(home.angle, on.heading) * blend;
        gliding = clamp(0.55 + 1.3 * Math.sin(t * bird.soar + bird.phase));
        frame.phase += this.dt * bird.flapRate * (0.75 + 0.6 * on.speed) * (0.4 + 0.6 * gliding);
        streaking = blend >= 1;
        if (streaking) this.streak(course, bird, k, t);
      }
      flap = Math.sin(frame.phase);
      // Shown or hidden once a frame: a piece hidden and shown again in one frame rebuilds the draw list.
      const wet = this.wetAt(x, y) > 0.3;
      const ring = this.ripple(k, wet);
      if (wet) {
        const r = (this.age / 1000 + bird.phase) % 1;
        ring.layEllipse(0, x, y + 1.5 * bird.size, 3 + 6 * r, 1.2 + 2.4 * r);
        ring.alpha = ripple.alpha * (1 - r) * c;
      }
    }
    const t = bird.size * (0.6 + 0.4 * c);
    frame.shape.position.set(x, y);
    frame.shape.rotation = heading;
    frame.shape.scale.set(t, Math.cos(heading) < 0 ? -t : t);
    frame.shape.alpha = c;
    const raised = -1.95 + ((flap + 1) / 2) * 2.5;
    const angle = -1.15 + (raised + 1.15) * gliding;
    const span = (1.5 + 0.35 * gliding * Math.abs(flap)) / 1.5;
    rig.wings[0].rotation = angle - 0.25;
    rig.wings[1].rotation = angle;
    for (const w of rig.wings) w.scale.x = span;
    return streaking;
  }

  /** The bird's place on the course at its time t, into `on`. */
  private placeAt(course: RacetrackCourse, bird: Bird, t: number): CoursePoint {
    return coursePointInto(course, courseDistanceAt(course, bird.courseTime + t), this.on);
  }

  /** Bird k's ring, shown or hidden; made when first shown. */
  private ripple(k: number, shown: boolean): LineMesh {
    while (shown && this.ripples.length <= k)
      this.ripples.push(
        this.rings.addChild(new LineMesh(1, ripple.points, { width: ripple.width, colour: ripple.colour, ends: 'closed' })),
      );
    const ring = this.ripples[k];
    if (ring) ring.visible = shown;
    return ring;
  }

  /** Six streak segments trailing bird k on the course, narrowing back. */
  private streak(course: RacetrackCourse, bird: Bird, k: number, t: number): void {
    const xy = this.streakPoints;
    for (let j = 0; j <= streak.segments; j++) {
      const p = this.placeAt(course, bird, t - streak.step * (j + 1));
      xy[2 * j] = p.x;
      xy[2 * j + 1] = p.y;
    }
    for (let j = 0; j < streak.segments; j++) this.streakLines[j].lay(k, xy, j);
  }
}
