import { Container, Graphics } from 'pixi.js';
import { angleDifference, clamp, pointAtDistance, seededRandom, smoothstep, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { meanOf } from '../kit/timing';
import { AnimalView, FrameRecords, rigFor, type CreatureFrame, lastGrownAt } from './animalView';
import { courseDistanceAt, coursePointAt, courseTimeAt, memberCourse, type RacetrackCourse } from './racetrackCourse';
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

/** A flock that hovers over the stroke while it is drawn, then takes off bird by bird and flies round it in pairs. */
export class BirdView extends AnimalView {
  private readonly trailLayer = new Graphics();
  private readonly rings = new Graphics();
  private readonly streaks = new Graphics();
  private readonly birds = new Container();
  private readonly frames = new FrameRecords<BirdShape, { heading: number }>(this.birds, () => ({ heading: 0 }));
  private readonly dots = new TraceLayer(this.trailLayer, (g, revealed) => {
    const dots = printsAlong(this.stroke, revealed, trail);
    for (const at of dots) g.circle(at.x, at.y, trail.radius);
    if (dots.length > 0) g.fill({ color: trail.colour, alpha: trail.alpha });
  });
  private model: BirdFlock | null = null;
  private effects = false;

  constructor(stroke: StrokeRecord) {
    super(stroke);
    this.container.addChild(this.trailLayer, this.rings, this.streaks, this.birds);
    this.stillLayers.add(this.trailLayer);
  }

  protected rebuild(): void {
    this.model = birdFlock(this.stroke);
    this.frames.grow(this.model?.birds.length ?? 0);
  }

  protected draw(): void {
    if (this.standsPosed(lastGrownAt(this.model?.birds, birdModel.appear))) return;
    this.dots.draw(this.stroke, this.age, this.environments);
    if (this.effects) {
      this.rings.clear();
      this.streaks.clear();
    }
    this.effects = false;
    const model = this.model;
    model?.birds.forEach((bird, k) => this.drawBird(model, bird, k, this.frames.all[k]));
  }

  private drawBird(model: BirdFlock, bird: Bird, k: number, frame: CreatureFrame<BirdShape> & { heading: number }): void {
    const c = this.grownOf(bird.bornAt, birdModel.appear);
    frame.shape.visible = c > 0;
    if (c <= 0) return;
    const rig = rigFor(frame, bird.coat, () => new BirdShape(coats[bird.coat]));
    const { course } = model;
    const placeAt = (t: number) => coursePointAt(course, courseDistanceAt(course, bird.courseTime + t));
    let x: number;
    let y: number;
    let heading: number;
    let gliding: number;
    let flap: number;
    if (this.reducedMotion) {
      ({ x, y, heading } = placeAt(0));
      [gliding, flap] = [0, 0];
    } else {
      const t = (this.age - (model.endsAt + takeOff.after + takeOff.step * k)) / 1000;
      const home = pointAtDistance(this.stroke, bird.slot);
      const hoverX = home.x + 2 * Math.sin(this.age / 400 + bird.phase);
      const hoverY = home.y - takeOff.hover + 2 * Math.cos(this.age / 330 + bird.phase);
      if (t < 0) {
        [x, y, heading, gliding] = [hoverX, hoverY, home.angle, takeOff.spread];
        frame.phase += takeOff.flutter * this.dt;
      } else {
        const on = placeAt(t);
        const blend = smoothstep(clamp(t / takeOff.blend));
        [x, y] = [hoverX + (on.x - hoverX) * blend, hoverY + (on.y - hoverY) * blend];
        heading = home.angle + angleDifference(home.angle, on.heading) * blend;
        gliding = clamp(0.55 + 1.3 * Math.sin(t * bird.soar + bird.phase));
        frame.phase += this.dt * bird.flapRate * (0.75 + 0.6 * on.speed) * (0.4 + 0.6 * gliding);
        if (blend >= 1) this.streak(placeAt, t, bird, c);
      }
      flap = Math.sin(frame.phase);
      if (this.wetAt(x, y) > 0.3) {
        const ripple = (this.age / 1000 + bird.phase) % 1;
        this.rings
          .ellipse(x, y + 1.5 * bird.size, 3 + 6 * ripple, 1.2 + 2.4 * ripple)
          .stroke({ color: 0xffffff, width: 0.8, alpha: 0.5 * (1 - ripple) * c });
        this.effects = true;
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
  }

  /** Six streak segments trailing a bird on the course. */
  private streak(placeAt: (t: number) => { x: number; y: number }, t: number, bird: Bird, c: number): void {
    for (let j = 0; j < streak.segments; j++) {
      const a = placeAt(t - streak.step * (j + 1));
      const b = placeAt(t - streak.step * (j + 2));
      this.streaks
        .moveTo(a.x, a.y)
        .lineTo(b.x, b.y)
        .stroke({ color: trail.colour, width: streak.width - streak.narrowing * j, alpha: 0.8 * c, cap: 'round' });
    }
    this.effects = true;
  }
}
