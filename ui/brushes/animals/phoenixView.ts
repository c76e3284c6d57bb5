import { Container, Graphics, type GraphicsContext } from 'pixi.js';
import { clamp, seededRandom, smoothstep, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { cycle, meanOf } from '../kit/timing';
import { AnimalView, FrameRecords, keptRig, rigFor, type CreatureFrame } from './animalView';
import { LineMesh } from '../kit/lineMesh';
import { ShapePool } from '../kit/shapePool';
import { BandMesh } from '../kit/bandMesh';
import { RigMesh } from '../kit/rigMesh';
import { courseDistanceAt, coursePoint, coursePointInto, courseTimeAt, memberCourse, type RacetrackCourse } from './racetrackCourse';
import { tintTo } from '../kit/tint';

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
const effectRule = { sparks: 12, burst: 22, flakes: 14, heapBelow: 24, wetHeap: 0.3, steam: 4 };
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
  return phoenixStageInto(phoenix, life, { stage: 'fly', u: 0, flown: 0 });
}

/** `phoenixStage` written into `out`, for a bird staged every frame. */
function phoenixStageInto(phoenix: Phoenix, life: number, out: PhoenixStage): PhoenixStage {
  const t = life + phoenix.offset;
  const length = phoenix.fly + afterFlight;
  const n = Math.floor(t / length);
  const a = t - n * length;
  out.flown = n * phoenix.fly + Math.min(a, phoenix.fly);
  if (a < phoenix.fly) return stageAs(out, 'fly', a / phoenix.fly);
  let r = a - phoenix.fly;
  for (let i = 0; i < stages.length; i++) {
    const seconds = stages[i][1];
    if (r < seconds) return stageAs(out, stages[i][0], r / seconds);
    r -= seconds;
  }
  return stageAs(out, 'rise', 1);
}

interface PhoenixStage {
  stage: string;
  u: number;
  flown: number;
}

function stageAs(out: PhoenixStage, stage: string, u: number): PhoenixStage {
  out.stage = stage;
  out.u = u;
  return out;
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

/** Shapes of the effect pieces: a disc drawn large enough for a round outline, and a flame tongue leaning by its index -1, 0 or 1. */
const piece = { disc: 0, tongue: 2, drawnRadius: 16, ringPoints: 64, ringWidth: 1.5 };

/** A piece's key: its shape in the bits above its 24-bit colour. */
function pieceKey(shape: number, colour: number): number {
  return shape * 0x1000000 + colour;
}

function drawPiece(context: GraphicsContext, key: number): void {
  const shape = Math.floor(key / 0x1000000);
  const color = key % 0x1000000;
  if (shape === piece.disc) context.circle(0, 0, piece.drawnRadius).fill({ color });
  // Tongue j: its base from -1 to 1, its tip 0.5 j across and 1 up.
  else context.poly([-1, 0, 0.5 * (shape - piece.tongue), -1, 1, 0]).fill({ color });
}

/** One phoenix's effects: pieces on the ground layer, and on the sparks layer pieces under a ring. */
class PhoenixEffects {
  readonly ground: ShapePool<number>;
  readonly sparks: ShapePool<number>;
  readonly ring: LineMesh;

  constructor(groundLayer: Container, sparksLayer: Container) {
    this.ground = new ShapePool(groundLayer.addChild(new Container()), drawPiece);
    const sparks = sparksLayer.addChild(new Container());
    this.sparks = new ShapePool(sparks.addChild(new Container()), drawPiece);
    this.ring = sparks.addChild(new LineMesh(1, piece.ringPoints, { width: piece.ringWidth, colour: 0xffffff, ends: 'closed' }));
    this.ring.visible = false;
  }

  /** Whether this frame shows the ring. */
  private ringShown = false;

  begin(): void {
    this.ground.begin();
    this.sparks.begin();
    this.ringShown = false;
  }

  end(): void {
    this.ground.end();
    this.sparks.end();
    this.ring.visible = this.ringShown;
  }

  disc(pool: ShapePool<number>, x: number, y: number, radius: number, colour: number, alpha: number, radiusY = radius): void {
    pool.place(pieceKey(piece.disc, colour), x, y, radius / piece.drawnRadius, radiusY / piece.drawnRadius, alpha);
  }

  showRing(x: number, y: number, radius: number, colour: number, alpha: number): void {
    this.ring.layEllipse(0, x, y, radius, radius);
    tintTo(this.ring, colour);
    this.ring.alpha = alpha;
    this.ringShown = true;
  }

  destroy(): void {
    this.ground.destroy();
    this.sparks.destroy();
  }
}

/** A fire bird circling the stroke that bursts into flame, falls to ash and rises again. */
export class PhoenixView extends AnimalView {
  /** The effects of every bird, posed off the stage and each layer drawn as one rig mesh. */
  private readonly ground = new Container();
  private readonly sparks = new Container();
  private readonly flock = new Container();
  private readonly frames = new FrameRecords<PhoenixShape>(this.flock);
  private readonly effects: PhoenixEffects[] = [];
  private model: PhoenixRebirth | null = null;
  /** Course points and ribbon lines reused each frame. */
  private readonly at = coursePoint();
  private readonly on = coursePoint();
  private readonly centre = new Array<number>(2 * ribbon.segments).fill(0);
  private readonly halves = new Array<number>(ribbon.segments).fill(0);
  /** The course points the ribbons trail through this frame and the way across there, shared by the three. */
  private readonly trailX = new Float64Array(ribbon.segments);
  private readonly trailY = new Float64Array(ribbon.segments);
  private readonly trailSin = new Float64Array(ribbon.segments);
  private readonly trailCos = new Float64Array(ribbon.segments);
  private readonly stage: PhoenixStage = { stage: 'fly', u: 0, flown: 0 };

  constructor(stroke: StrokeRecord) {
    super(stroke);
    this.container.addChild(new RigMesh(this.ground), new RigMesh(this.sparks), this.flock);
  }

  protected rebuild(): void {
    this.model = phoenixRebirth(this.stroke);
    const count = this.model?.phoenixes.length ?? 0;
    this.frames.grow(count);
    while (this.effects.length < count) this.effects.push(new PhoenixEffects(this.ground, this.sparks));
  }

  protected override release(): void {
    for (const effects of this.effects) effects.destroy();
  }

  protected draw(): void {
    for (const effects of this.effects) effects.begin();
    const model = this.model;
    if (model)
      for (let k = 0; k < model.phoenixes.length; k++)
        this.drawPhoenix(model.course, model.phoenixes[k], this.frames.all[k], this.effects[k]);
    for (const effects of this.effects) effects.end();
  }

  private drawPhoenix(course: RacetrackCourse, phoenix: Phoenix, frame: CreatureFrame<PhoenixShape>, effects: PhoenixEffects): void {
    const c = this.grownOf(phoenix.bornAt, phoenixModel.appear);
    frame.shape.visible = c > 0;
    if (c <= 0) return;
    const rig = keptRig(frame, phoenix.coat) ?? rigFor(frame, phoenix.coat, () => new PhoenixShape(coats[phoenix.coat]));
    const coat = coats[phoenix.coat];
    frame.shape.alpha = c;
    const l = this.lifeOf(phoenix.bornAt);
    const { stage, u, flown } = phoenixStageInto(phoenix, l, this.stage);
    const start = courseTimeAt(course, phoenix.slot);
    const at = coursePointInto(course, courseDistanceAt(course, start + flown), this.at);
    const flying = stage === 'fly' || this.reducedMotion;
    // Wings stand still under reduced motion.
    if (!this.reducedMotion) frame.phase += this.dt * phoenix.beat * (0.8 + 0.5 * at.speed) * (flying ? 1 : 0.3);
    let shown = 1;
    let glow = 0;
    let scale = 1;
    let lift = 0;
    if (!this.reducedMotion && stage === 'blaze') {
      shown = 1 - smoothstep(u);
      glow = smoothstep(Math.min(1, 2 * u));
      scale = 1 + 0.6 * u;
    }
    if (!this.reducedMotion && stage === 'rise') {
      shown = smoothstep(clamp((u - 0.45) / 0.55));
      glow = 1 - shown;
      scale = 0.4 + 0.6 * shown;
      lift = (1 - shown) * 14;
    }
    if (!this.reducedMotion && (stage === 'ash' || stage === 'ember')) shown = 0;
    const t = phoenix.size * (0.6 + 0.4 * c) * scale;
    const bird = rig.bird;
    bird.visible = shown > 0;
    bird.alpha = shown;
    bird.position.set(at.x, at.y - lift);
    bird.rotation = at.heading;
    bird.scale.set(t, at.cos < 0 ? -t : t);
    rig.halo.alpha = 0.07 + 0.05 * glow;
    for (const white of rig.white) white.alpha = 0.6 * glow;
    const flap = -1.95 + ((Math.sin(frame.phase) + 1) / 2) * 2.5;
    for (const wing of rig.wings) {
      wing.position.set(0.1, -0.2);
      wing.rotation = flap;
    }
    for (let i = 0; i < rig.tail.length; i++)
      rig.tail[i].rotation = (i - 1) * 0.25 + 0.15 * Math.sin(6 * this.worldSeconds + phoenix.phase + i);
    rig.plume.visible = flying && !this.reducedMotion;
    if (rig.plume.visible) this.trail(rig, course, start + flown, t, coat);
    if (this.reducedMotion) return;
    this.drawEffects(effects, course, phoenix, stage, u, start + flown, at.x, at.y, t, coat, c);
  }

  /** Three flame ribbons trailing the bird back along the course. */
  private trail(rig: PhoenixShape, course: RacetrackCourse, time: number, t: number, coat: Coat): void {
    const { centre, halves, trailX, trailY, trailSin, trailCos } = this;
    for (let j = 0; j < ribbon.segments; j++) {
      const p = coursePointInto(course, courseDistanceAt(course, time - ribbon.step * j), this.on);
      trailX[j] = p.x;
      trailY[j] = p.y;
      trailSin[j] = p.sin;
      trailCos[j] = p.cos;
      halves[j] = Math.max(0.4, (t * (0.34 - 0.018 * j)) / 2) * (1 - j / (ribbon.segments + 1));
    }
    for (let k = 0; k < rig.ribbons.length; k++) {
      const band = rig.ribbons[k];
      const side = k - 1;
      for (let j = 0; j < ribbon.segments; j++) {
        const swing = side * t * (0.25 + 0.07 * j) * Math.sin(3 * this.worldSeconds + 0.5 * j + side);
        centre[2 * j] = trailX[j] - swing * trailSin[j];
        centre[2 * j + 1] = trailY[j] + swing * trailCos[j] + 0.4 * j;
      }
      band.lay(centre, halves);
      tintTo(band, coat.feathers[k + 1]);
    }
  }

  private drawEffects(
    effects: PhoenixEffects,
    course: RacetrackCourse,
    phoenix: Phoenix,
    stage: string,
    u: number,
    time: number,
    atX: number,
    atY: number,
    t: number,
    coat: Coat,
    c: number,
  ): void {
    const s = effects.sparks;
    const g = effects.ground;
    const world = this.worldSeconds;
    if (stage === 'fly') {
      for (let j = 0; j < effectRule.sparks; j++) {
        const a = cycle(world * 0.9 + j / effectRule.sparks, 1);
        const p = coursePointInto(course, courseDistanceAt(course, time - 0.6 * a), this.on);
        effects.disc(s, p.x + 4 * Math.sin(7 * j), p.y + 18 * a * a, 0.12 * t * (1 - a) + 0.3, coat.feathers[j % 3], (1 - a) * c);
      }
      return;
    }
    if (stage === 'blaze') {
      for (let j = 0; j < effectRule.burst; j++) {
        const a = (2 * Math.PI * j) / effectRule.burst + phoenix.phase;
        const reach = t * (1 + u * (3.5 + (j % 3)));
        effects.disc(s, atX + reach * Math.cos(a), atY + reach * Math.sin(a), 0.1 * t, coat.feathers[j % 4], (1 - u) * c);
      }
      effects.showRing(atX, atY, t * (1.5 + 5 * u), coat.glow, (1 - u) * 0.7 * c);
      return;
    }
    const heapX = atX;
    const heapY = atY + effectRule.heapBelow;
    const wet = this.wetAt(heapX, heapY) > effectRule.wetHeap;
    const heap = stage === 'ash' ? smoothstep(u) : stage === 'rise' ? 1 - smoothstep(clamp(u / 0.4)) : 1;
    if (heap > 0) effects.disc(g, heapX, heapY, 1.8 * t * heap, wet ? colours.wetAsh : colours.ash, 0.85 * c, 0.5 * t * heap);
    if (stage === 'ash') {
      for (let j = 0; j < effectRule.flakes; j++) {
        const a = cycle(u * 1.6 + j / effectRule.flakes, 1);
        effects.disc(g, heapX + 1.6 * t * Math.sin(3.1 * j), heapY - 20 + 20 * a, 0.8, colours.ash, (1 - a) * c);
      }
    } else {
      const pulse = 0.75 + 0.25 * Math.sin(4 * world + phoenix.phase);
      const grow = stage === 'rise' ? 1 + 1.5 * u : 1;
      const emberY = heapY - (stage === 'rise' ? 24 * u : 0);
      for (let j = 0; j < 3; j++) effects.disc(g, heapX, emberY, 0.3 * t * grow * (1 + j) * pulse, coat.glow, 0.15 * c);
      for (let j = -1; j <= 1; j++) {
        const h = 0.9 * t * grow * pulse * (1 - 0.25 * Math.abs(j));
        g.place(pieceKey(piece.tongue + j, coat.feathers[1 + Math.abs(j)]), heapX + 0.25 * t * j, emberY, 0.2 * t, h, 0.8 * c);
      }
      effects.disc(g, heapX, emberY, 0.25 * t * grow * pulse, colours.core, c);
      if (stage === 'rise' && u > 0.4) {
        const e = (u - 0.4) / 0.6;
        effects.showRing(atX, atY, t * (1 + 4 * e), coat.glow, (1 - e) * 0.7 * c);
      }
    }
    if (wet && stage !== 'rise') {
      for (let j = 0; j < effectRule.steam; j++) {
        const a = cycle(0.4 * world + j / effectRule.steam, 1);
        effects.disc(g, heapX + (j - 1.5) * 0.6 * t, heapY - 6 - 26 * a, 2 + 4 * a, colours.steam, 0.45 * (1 - a) * c);
      }
    }
  }
}
