import { Container, Graphics } from 'pixi.js';
import { clamp, seededRandom, smoothstep, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { cycle, meanOf } from '../kit/timing';
import { AnimalView, FrameRecords, rigFor, type CreatureFrame } from './animalView';
import { BandMesh } from './bandMesh';
import { courseDistanceAt, coursePointAt, courseTimeAt, memberCourse, type RacetrackCourse } from './racetrackCourse';

const rebirth = { radiusBase: 24, radiusLength: 0.06, radiusMost: 56, speedBase: 50, speedDrawn: 46, second: 420 };
const phoenixModel = {
  flyBase: 14,
  flyRandom: 4,
  slotBase: 20,
  slotShare: 0.4,
  second: 0.75,
  sizeBase: 11,
  sizeRandom: 3,
  pressureBase: 0.85,
  pressureScale: 0.4,
  beatBase: 5,
  beatRandom: 1.5,
  bornDelay: 160,
  bornStep: 300,
  appear: 900,
};
/** The stages after flying, in order, with their seconds. */
const stages = [
  ['blaze', 1.3],
  ['ash', 2.2],
  ['ember', 2.6],
  ['rise', 1.7],
] as const;
const afterFlight = stages.reduce((sum, [, seconds]) => sum + seconds, 0);
const ribbon = { count: 3, segments: 16, step: 0.11 };
const effects = { sparks: 12, burst: 22, flakes: 14, heapBelow: 24, wetHeap: 0.3, steam: 4 };
const colours = { beak: 0xf4c040, eye: 0xffffff, pupil: 0x3a1a10, ash: 0x9a948c, wetAsh: 0x6f6a64, core: 0xfff0b0, steam: 0xf4f8fa };

interface Coat {
  readonly feathers: readonly number[];
  readonly body: number;
  readonly chest: number;
  readonly glow: number;
}
const coats: readonly Coat[] = [
  { feathers: [0xffd860, 0xff9e3a, 0xe8552c, 0xc43a2c], body: 0xe0482f, chest: 0xffc94a, glow: 0xffb04a },
  { feathers: [0xfff4c8, 0xffe07a, 0xffb040, 0xf08a30], body: 0xf2a23a, chest: 0xfff0b0, glow: 0xffe28a },
];

export interface Phoenix {
  readonly fly: number;
  readonly slot: number;
  readonly size: number;
  readonly coat: number;
  readonly beat: number;
  readonly phase: number;
  readonly offset: number;
  readonly bornAt: number;
}

export interface PhoenixRebirth {
  readonly phoenixes: readonly Phoenix[];
  readonly course: RacetrackCourse;
}

/** One phoenix (two over long strokes) and the racetrack round the stroke; null without points. */
export function phoenixRebirth(stroke: StrokeRecord): PhoenixRebirth | null {
  if (stroke.points.length === 0) return null;
  const L = strokeLength(stroke);
  const f = rebirth;
  const course = memberCourse(stroke, f);
  const p = meanOf(stroke.points, 'pressure');
  const r = seededRandom(stroke.seed);
  const m = phoenixModel;
  const first = stroke.points[0].time;
  const phoenixes = Array.from({ length: L > f.second ? 2 : 1 }, (_, k): Phoenix => {
    const [o, s, c, l, u] = [r(), r(), r(), r(), r()];
    const fly = m.flyBase + m.flyRandom * u;
    return {
      fly,
      slot: Math.min(L, m.slotBase + m.slotShare * k * L),
      size: (k === 1 ? m.second : 1) * (m.sizeBase + m.sizeRandom * o) * (m.pressureBase + m.pressureScale * p),
      coat: Math.floor(2 * s),
      beat: m.beatBase + m.beatRandom * c,
      phase: 2 * Math.PI * l,
      // The second bird is half a cycle apart.
      offset: (k * (fly + afterFlight)) / 2,
      bornAt: first + m.bornDelay + m.bornStep * k,
    };
  });
  return { phoenixes, course };
}

/** Where a phoenix is in its cycle of flight, blaze, ash, ember and rise at life l, and the course time it has flown. */
export function phoenixStage(phoenix: Phoenix, life: number): { stage: string; u: number; flown: number } {
  const t = life + phoenix.offset;
  const length = phoenix.fly + afterFlight;
  const n = Math.floor(t / length);
  const a = t - n * length;
  const flown = n * phoenix.fly + Math.min(a, phoenix.fly);
  if (a < phoenix.fly) return { stage: 'fly', u: a / phoenix.fly, flown };
  let r = a - phoenix.fly;
  for (const [stage, seconds] of stages) {
    if (r < seconds) return { stage, u: r / seconds, flown };
    r -= seconds;
  }
  return { stage: 'rise', u: 1, flown };
}

/** A fan of six tapered feathers from the shoulder, in the coat's feather colours, with a white copy for the blaze. */
function featherFan(coat: Coat, colour: (j: number) => number, reach: number): Graphics {
  const g = new Graphics();
  for (let j = 0; j < 6; j++) {
    const a = 0.2 * j;
    const length = reach * (2 - 0.1 * j);
    const [ux, uy] = [Math.cos(a), Math.sin(a)];
    g.poly([-0.12 * uy, 0.12 * ux, length * ux, length * uy, 0.12 * uy, -0.12 * ux]).fill(colour(j));
  }
  return g;
}

/** A phoenix drawn once in its own units, with a white copy over it that shows as it blazes. */
class PhoenixShape extends Container {
  readonly bird = new Container();
  readonly halo: Graphics;
  readonly wings: Container[];
  readonly tail: Graphics[];
  readonly white: Graphics[] = [];
  readonly plume = new Container();
  readonly ribbons: BandMesh[];

  constructor(coat: Coat) {
    super();
    this.addChild(this.plume);
    this.ribbons = Array.from({ length: ribbon.count }, (_, k) =>
      this.plume.addChild(new BandMesh(ribbon.segments, coat.feathers[k + 1], 0.75)),
    );
    this.addChild(this.bird);
    this.halo = this.bird.addChild(new Graphics());
    for (let j = 0; j < 3; j++) this.halo.circle(0, 0, 1.3 + 0.9 * j);
    this.halo.fill({ color: coat.glow, alpha: 1 });
    const wingOf = (reach: number, alpha: number) => {
      const w = new Container();
      w.addChild(featherFan(coat, (j) => coat.feathers[Math.min(3, j >> 1)], reach));
      this.white.push(w.addChild(featherFan(coat, () => 0xffffff, reach)));
      w.alpha = alpha;
      return this.bird.addChild(w);
    };
    const far = wingOf(0.9, 0.75);
    this.tail = [-0.25, 0, 0.25].map((a) => {
      const feather = this.bird.addChild(new Graphics().poly([0, -0.12, -2.4, 0.05, 0, 0.12]).fill(coat.feathers[2]));
      feather.position.set(-0.7, 0.1);
      feather.rotation = a;
      return feather;
    });
    const body = (colour: number) =>
      new Graphics()
        .ellipse(0, 0, 1.0, 0.45)
        .fill(colour)
        .circle(0.95, -0.3, 0.35)
        .fill(colour)
        .poly([0.75, -0.55, 0.5, -1.15, 0.9, -0.62, 0.95, -1.2, 1.05, -0.6, 1.35, -1.0, 1.2, -0.5])
        .fill(coat.feathers[0]);
    this.bird.addChild(body(coat.body), new Graphics().ellipse(0.35, 0.12, 0.55, 0.25).fill(coat.chest));
    this.white.push(this.bird.addChild(body(0xffffff)));
    this.bird.addChild(
      new Graphics()
        .poly([1.25, -0.38, 1.65, -0.25, 1.25, -0.15])
        .fill(colours.beak)
        .circle(1.05, -0.35, 0.1)
        .fill(colours.eye)
        .circle(1.08, -0.35, 0.05)
        .fill(colours.pupil),
    );
    this.wings = [far, wingOf(1, 1)];
  }
}

/** A fire bird circling the stroke that bursts into flame, falls to ash and rises again. */
export class PhoenixView extends AnimalView {
  private readonly ground = new Graphics();
  private readonly sparks = new Graphics();
  private readonly flock = new Container();
  private readonly frames = new FrameRecords<PhoenixShape>(this.flock);
  private model: PhoenixRebirth | null = null;
  private drawnEffects = false;

  constructor(stroke: StrokeRecord) {
    super(stroke);
    this.container.addChild(this.ground, this.sparks, this.flock);
  }

  protected rebuild(): void {
    this.model = phoenixRebirth(this.stroke);
    this.frames.grow(this.model?.phoenixes.length ?? 0);
  }

  protected draw(): void {
    if (this.drawnEffects) {
      this.ground.clear();
      this.sparks.clear();
    }
    this.drawnEffects = false;
    const model = this.model;
    model?.phoenixes.forEach((phoenix, k) => this.drawPhoenix(model.course, phoenix, this.frames.all[k]));
  }

  private drawPhoenix(course: RacetrackCourse, phoenix: Phoenix, frame: CreatureFrame<PhoenixShape>): void {
    const c = this.grownOf(phoenix.bornAt, phoenixModel.appear);
    frame.shape.visible = c > 0;
    if (c <= 0) return;
    const rig = rigFor(frame, phoenix.coat, () => new PhoenixShape(coats[phoenix.coat]));
    const coat = coats[phoenix.coat];
    frame.shape.alpha = c;
    const l = this.lifeOf(phoenix.bornAt);
    const { stage, u, flown } = phoenixStage(phoenix, l);
    const start = courseTimeAt(course, phoenix.slot);
    const at = coursePointAt(course, courseDistanceAt(course, start + flown));
    const flying = stage === 'fly' || this.reducedMotion;
    // Wings stand still under reduced motion.
    if (!this.reducedMotion) frame.phase += this.dt * phoenix.beat * (0.8 + 0.5 * at.speed) * (flying ? 1 : 0.3);
    let [shown, glow, scale, lift] = [1, 0, 1, 0];
    if (!this.reducedMotion && stage === 'blaze') [shown, glow, scale] = [1 - smoothstep(u), smoothstep(Math.min(1, 2 * u)), 1 + 0.6 * u];
    if (!this.reducedMotion && stage === 'rise') {
      shown = smoothstep(clamp((u - 0.45) / 0.55));
      [glow, scale, lift] = [1 - shown, 0.4 + 0.6 * shown, (1 - shown) * 14];
    }
    if (!this.reducedMotion && (stage === 'ash' || stage === 'ember')) shown = 0;
    const t = phoenix.size * (0.6 + 0.4 * c) * scale;
    const bird = rig.bird;
    bird.visible = shown > 0;
    bird.alpha = shown;
    bird.position.set(at.x, at.y - lift);
    bird.rotation = at.heading;
    bird.scale.set(t, Math.cos(at.heading) < 0 ? -t : t);
    rig.halo.alpha = 0.07 + 0.05 * glow;
    for (const white of rig.white) white.alpha = 0.6 * glow;
    const flap = -1.95 + ((Math.sin(frame.phase) + 1) / 2) * 2.5;
    rig.wings.forEach((wing) => {
      wing.position.set(0.1, -0.2);
      wing.rotation = flap;
    });
    rig.tail.forEach((feather, i) => (feather.rotation = (i - 1) * 0.25 + 0.15 * Math.sin(6 * this.worldSeconds + phoenix.phase + i)));
    rig.plume.visible = flying && !this.reducedMotion;
    if (rig.plume.visible) this.trail(rig, course, start + flown, t, coat);
    if (this.reducedMotion) return;
    this.drawEffects(course, phoenix, stage, u, start + flown, at, t, coat, c);
  }

  /** Three flame ribbons trailing the bird back along the course. */
  private trail(rig: PhoenixShape, course: RacetrackCourse, time: number, t: number, coat: Coat): void {
    rig.ribbons.forEach((band, k) => {
      const centre: number[] = [];
      const halves: number[] = [];
      const side = k - 1;
      for (let j = 0; j < ribbon.segments; j++) {
        const p = coursePointAt(course, courseDistanceAt(course, time - ribbon.step * j));
        const swing = side * t * (0.25 + 0.07 * j) * Math.sin(3 * this.worldSeconds + 0.5 * j + side);
        centre.push(p.x - swing * Math.sin(p.heading), p.y + swing * Math.cos(p.heading) + 0.4 * j);
        halves.push(Math.max(0.4, (t * (0.34 - 0.018 * j)) / 2) * (1 - j / (ribbon.segments + 1)));
      }
      band.lay(centre, halves);
      band.tint = coat.feathers[k + 1];
    });
  }

  private drawEffects(
    course: RacetrackCourse,
    phoenix: Phoenix,
    stage: string,
    u: number,
    time: number,
    at: { x: number; y: number },
    t: number,
    coat: Coat,
    c: number,
  ): void {
    const s = this.sparks;
    const g = this.ground;
    const world = this.worldSeconds;
    this.drawnEffects = true;
    if (stage === 'fly') {
      for (let j = 0; j < effects.sparks; j++) {
        const a = cycle(world * 0.9 + j / effects.sparks, 1);
        const p = coursePointAt(course, courseDistanceAt(course, time - 0.6 * a));
        s.circle(p.x + 4 * Math.sin(7 * j), p.y + 18 * a * a, 0.12 * t * (1 - a) + 0.3).fill({
          color: coat.feathers[j % 3],
          alpha: (1 - a) * c,
        });
      }
      return;
    }
    if (stage === 'blaze') {
      for (let j = 0; j < effects.burst; j++) {
        const a = (2 * Math.PI * j) / effects.burst + phoenix.phase;
        const reach = t * (1 + u * (3.5 + (j % 3)));
        s.circle(at.x + reach * Math.cos(a), at.y + reach * Math.sin(a), 0.1 * t).fill({ color: coat.feathers[j % 4], alpha: (1 - u) * c });
      }
      s.circle(at.x, at.y, t * (1.5 + 5 * u)).stroke({ color: coat.glow, width: 1.5, alpha: (1 - u) * 0.7 * c });
      return;
    }
    const heapX = at.x;
    const heapY = at.y + effects.heapBelow;
    const wet = this.wetAt(heapX, heapY) > effects.wetHeap;
    const heap = stage === 'ash' ? smoothstep(u) : stage === 'rise' ? 1 - smoothstep(clamp(u / 0.4)) : 1;
    if (heap > 0)
      g.ellipse(heapX, heapY, 1.8 * t * heap, 0.5 * t * heap).fill({ color: wet ? colours.wetAsh : colours.ash, alpha: 0.85 * c });
    if (stage === 'ash') {
      for (let j = 0; j < effects.flakes; j++) {
        const a = cycle(u * 1.6 + j / effects.flakes, 1);
        g.circle(heapX + 1.6 * t * Math.sin(3.1 * j), heapY - 20 + 20 * a, 0.8).fill({ color: colours.ash, alpha: (1 - a) * c });
      }
    } else {
      const pulse = 0.75 + 0.25 * Math.sin(4 * world + phoenix.phase);
      const grow = stage === 'rise' ? 1 + 1.5 * u : 1;
      const emberY = heapY - (stage === 'rise' ? 24 * u : 0);
      for (let j = 0; j < 3; j++) g.circle(heapX, emberY, 0.3 * t * grow * (1 + j) * pulse).fill({ color: coat.glow, alpha: 0.15 * c });
      for (let j = -1; j <= 1; j++) {
        const h = 0.9 * t * grow * pulse * (1 - 0.25 * Math.abs(j));
        g.poly([heapX + 0.25 * t * j - 0.2 * t, emberY, heapX + 0.35 * t * j, emberY - h, heapX + 0.25 * t * j + 0.2 * t, emberY]).fill({
          color: coat.feathers[1 + Math.abs(j)],
          alpha: 0.8 * c,
        });
      }
      g.circle(heapX, emberY, 0.25 * t * grow * pulse).fill({ color: colours.core, alpha: c });
      if (stage === 'rise' && u > 0.4) {
        const e = (u - 0.4) / 0.6;
        s.circle(at.x, at.y, t * (1 + 4 * e)).stroke({ color: coat.glow, width: 1.5, alpha: (1 - e) * 0.7 * c });
      }
    }
    if (wet && stage !== 'rise') {
      for (let j = 0; j < effects.steam; j++) {
        const a = cycle(0.4 * world + j / effects.steam, 1);
        g.circle(heapX + (j - 1.5) * 0.6 * t, heapY - 6 - 26 * a, 2 + 4 * a).fill({ color: colours.steam, alpha: 0.45 * (1 - a) * c });
      }
    }
  }
}
