import { Container, Graphics } from 'pixi.js';
import { clamp, mixColour, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { cycle, meanOf } from '../kit/timing';
import { AnimalView, FrameRecords, keptRig, rigFor, type CreatureFrame, lastGrownAt } from './animalView';
import { BandMesh } from '../kit/bandMesh';
import { courseDistanceAt, coursePoint, coursePointInto, courseTimeAt, memberCourse, type RacetrackCourse } from './racetrackCourse';
import { oval } from './rig';

const flight = { radiusBase: 34, radiusLength: 0.08, radiusMost: 78, speedBase: 42, speedDrawn: 40, second: 360 };
const dragonModel = {
  slot: 20,
  young: 0.6,
  sizeBase: 9.5,
  sizeRandom: 2.5,
  pressureBase: 0.85,
  pressureScale: 0.4,
  beatBase: 2.6,
  beatRandom: 0.8,
  waveBase: 1.4,
  waveRandom: 0.6,
  breathEveryBase: 9,
  breathEveryRandom: 5,
  breathForBase: 1.8,
  breathForRandom: 0.6,
  fireBase: 0.6,
  firePressure: 0.5,
  fireRandom: 0.2,
  lag: 2.4,
  bornDelay: 160,
  bornStep: 200,
  appear: 900,
};
const spine = {
  points: 14,
  spacing: 1.05,
  swim: 2.2,
  step: 0.55,
  swayBase: 0.1,
  swayTail: 0.6,
  halves: [0.42, 0.55, 0.72, 0.9, 0.98, 0.94, 0.86, 0.76, 0.66, 0.56, 0.46, 0.36, 0.26, 0.14],
};
const flame = { discs: 17, ahead: 1.75, reach: 8, alpha: 0.55, damp: 0.35, sparks: 9 };
const ramp = [0xfff2b0, 0xffd45c, 0xff9a36, 0xe8552c, 0xb83a2a];
const colours = { shadow: 0x3a3a3a, eye: 0xffc23a, pupil: 0x2a1a12, mouth: 0xffb04a, smoke: 0xb9b4ae };

interface Coat {
  readonly body: number;
  readonly dark: number;
  readonly belly: number;
  readonly wing: number;
  readonly bone: number;
}
const coats: readonly Coat[] = [
  { body: 0x4fa874, dark: 0x2f7a52, belly: 0xe8c76a, wing: 0xe6b06a, bone: 0x8a5a2a },
  { body: 0xd2503f, dark: 0x9a3328, belly: 0xf0cf7a, wing: 0xefb86a, bone: 0x7a3a22 },
  { body: 0x4f86c8, dark: 0x2f5e96, belly: 0xdfe6ee, wing: 0xb4cde8, bone: 0x4a6a94 },
];

export interface Dragon {
  readonly slot: number;
  readonly size: number;
  readonly coat: number;
  readonly beat: number;
  readonly wave: number;
  readonly phase: number;
  readonly breathEvery: number;
  readonly breathFor: number;
  readonly fire: number;
  readonly lag: number;
  readonly bornAt: number;
}

export interface DragonFlight {
  readonly dragons: readonly Dragon[];
  readonly course: RacetrackCourse;
}

/** The dragon (and over long strokes its young one) and the racetrack round the stroke they fly; null without points. */
export function dragonFlight(stroke: StrokeRecord): DragonFlight | null {
  if (stroke.points.length === 0) return null;
  const L = strokeLength(stroke);
  const f = flight;
  const course = memberCourse(stroke, f);
  const p = meanOf(stroke.points, 'pressure');
  const r = seededRandom(stroke.seed);
  const m = dragonModel;
  const first = stroke.points[0].time;
  const dragons = Array.from({ length: L > f.second ? 2 : 1 }, (_, k): Dragon => {
    const [o, s, c, l, u, d, q] = [r(), r(), r(), r(), r(), r(), r()];
    return {
      slot: Math.min(L, m.slot),
      size: (k === 1 ? m.young : 1) * (m.sizeBase + m.sizeRandom * o) * (m.pressureBase + m.pressureScale * p),
      // The young one is never green.
      coat: k === 0 ? Math.floor(3 * s) : (Math.floor(2 * s) + 1) % 3,
      beat: m.beatBase + m.beatRandom * c,
      wave: m.waveBase + m.waveRandom * l,
      phase: 2 * Math.PI * u,
      breathEvery: m.breathEveryBase + m.breathEveryRandom * d,
      breathFor: m.breathForBase + m.breathForRandom * q,
      fire: m.fireBase + m.firePressure * p + m.fireRandom * q,
      lag: m.lag * k,
      bornAt: first + m.bornDelay + m.bornStep * k,
    };
  });
  return { dragons, course };
}

/** How strong the fire breath is at course time d: rising over its first 15 %, falling over its last 30 %. */
export function breathAt(dragon: Dragon, d: number): number {
  const n = cycle(d + 2 * dragon.phase, dragon.breathEvery);
  if (n > dragon.breathFor) return 0;
  const r = n / dragon.breathFor;
  return clamp(Math.min(r / 0.15, 1, (1 - r) / 0.3));
}

/** A membrane wing in its own frame: x along the body, y outward; its opening scales it across. */
function wing(coat: Coat): Graphics {
  const tips = [
    [0.5, 1.7],
    [-0.5, 3],
    [-1.5, 2.6],
    [-2.3, 1.7],
  ];
  const g = new Graphics().poly([0.4, 0, ...tips.flat(), -2.6, 0]).fill(coat.wing);
  for (const [x, y] of tips.slice(1)) g.moveTo(0.5, 1.7).lineTo(x, y);
  return g.moveTo(0.4, 0).lineTo(0.5, 1.7).stroke({ color: coat.bone, width: 0.14, cap: 'round' });
}

/** A dragon drawn once: body bands that bend along its spine, wings, legs, spikes, tail spade, head, and its fire. */
class DragonShape extends Container {
  readonly shadow: BandMesh;
  readonly body: BandMesh;
  readonly belly: BandMesh;
  readonly wings: Graphics[];
  readonly legs: Graphics[];
  readonly spikes: Graphics[];
  readonly spade: Graphics;
  readonly head = new Container();
  readonly jaw: Graphics;
  readonly glow: Graphics;
  readonly fire = new Container();
  readonly flames: Graphics[];
  readonly sparks: Graphics[];
  /** The spine's points (and the belly's and shadow's), half-widths and the way it runs at each point, laid each frame. */
  readonly centre = new Float64Array(2 * spine.points);
  readonly bellyLine = new Float64Array(2 * spine.points);
  readonly shadowLine = new Float64Array(2 * spine.points);
  readonly halves = new Float64Array(spine.points);
  readonly along = new Float64Array(spine.points);
  readonly point = coursePoint();

  constructor(coat: Coat) {
    super();
    this.shadow = this.addChild(new BandMesh(spine.points, colours.shadow, 0.1));
    const far = this.addChild(wing(coat));
    far.alpha = 0.75;
    this.legs = [0, 1, 2, 3].map(() =>
      this.addChild(new Graphics().roundRect(-0.15, 0, 0.3, 0.9, 0.12).fill(coat.dark).circle(0.1, 0.95, 0.16).fill(coat.bone)),
    );
    this.body = this.addChild(new BandMesh(spine.points, coat.body));
    this.belly = this.addChild(new BandMesh(spine.points, mixColour(coat.body, coat.belly, 0.25)));
    this.spikes = [2, 4, 6, 8, 10, 12].map(() => this.addChild(new Graphics().poly([-0.25, 0, 0.25, 0, -0.1, -0.5]).fill(coat.dark)));
    this.spade = this.addChild(new Graphics().poly([0, 0, -0.5, -0.45, -1.1, 0, -0.5, 0.45]).fill(coat.dark));
    this.addChild(this.head);
    this.glow = this.head.addChild(oval(0.35, 0.2, colours.mouth));
    this.glow.position.set(0.6, 0.1);
    this.jaw = this.head.addChild(new Graphics().poly([0, 0.05, 1.1, 0.1, 1.0, 0.3, 0.05, 0.35]).fill(coat.belly));
    this.head.addChild(
      new Graphics()
        .poly([-0.3, -0.25, -0.9, -0.85, -0.05, -0.4])
        .poly([0, -0.3, -0.5, -0.95, 0.2, -0.35])
        .fill(coat.bone)
        .ellipse(0, 0, 0.6, 0.45)
        .fill(coat.body)
        .poly([0.2, -0.3, 1.25, -0.05, 1.2, 0.12, 0.2, 0.15])
        .fill(coat.body)
        .circle(0.15, -0.15, 0.15)
        .fill(colours.eye)
        .circle(0.18, -0.15, 0.07)
        .fill(colours.pupil),
    );
    this.wings = [far, this.addChild(wing(coat))];
    this.addChild(this.fire);
    this.flames = Array.from({ length: flame.discs }, (_, j) => oval(1, 1, ramp[Math.min(4, Math.floor((5 * j) / (flame.discs - 1)))]));
    // The far, wide discs first: the hot core by the mouth lies on top.
    for (const disc of [...this.flames].reverse()) this.fire.addChild(disc);
    this.sparks = Array.from({ length: flame.sparks }, () => this.fire.addChild(oval(0.12, 0.12, ramp[1])));
  }
}

/** A winged dragon circling the stroke, with a young one over long strokes, breathing fire now and then. */
export class DragonView extends AnimalView {
  private readonly smoke = new Container();
  private readonly puffs: Graphics[] = [];
  private readonly flock = new Container();
  private readonly frames = new FrameRecords<DragonShape>(this.flock);
  private model: DragonFlight | null = null;

  constructor(stroke: StrokeRecord) {
    super(stroke);
    this.container.addChild(this.smoke, this.flock);
  }

  protected rebuild(): void {
    this.model = dragonFlight(this.stroke);
    const count = this.model?.dragons.length ?? 0;
    this.frames.grow(count);
    while (this.puffs.length < count) this.puffs.push(this.smoke.addChild(oval(1, 1, colours.smoke)));
  }

  protected draw(): void {
    if (this.standsPosed(lastGrownAt(this.model?.dragons, dragonModel.appear))) return;
    const model = this.model;
    const dragons = model?.dragons.length ?? 0;
    for (let k = 0; k < this.puffs.length; k++) {
      // A puff shows only while its dragon is drawn and not breathing fire (set as it is drawn).
      if (k >= dragons || this.grownOf(model!.dragons[k].bornAt, dragonModel.appear) <= 0) this.puffs[k].visible = false;
    }
    if (!model) return;
    for (let k = 0; k < dragons; k++) this.drawDragon(model, model.dragons[k], this.frames.all[k], this.puffs[k]);
  }

  private drawDragon(model: DragonFlight, dragon: Dragon, frame: CreatureFrame<DragonShape>, puff: Graphics): void {
    const c = this.grownOf(dragon.bornAt, dragonModel.appear);
    frame.shape.visible = c > 0;
    if (c <= 0) return;
    const rig = keptRig(frame, dragon.coat) ?? rigFor(frame, dragon.coat, () => new DragonShape(coats[dragon.coat]));
    frame.shape.alpha = c;
    const leader = model.dragons[0];
    const d = this.lifeOf(leader.bornAt) - dragon.lag;
    const { course } = model;
    const D = courseDistanceAt(course, courseTimeAt(course, leader.slot) + d);
    const t = dragon.size * (0.6 + 0.4 * c);
    const { centre, bellyLine, shadowLine, halves, along, point } = rig;
    const last = spine.points - 1;
    for (let j = 0; j < spine.points; j++) {
      const at = coursePointInto(course, D - spine.spacing * t * j, point);
      const push = this.reducedMotion
        ? 0
        : Math.sin(d * dragon.wave * spine.swim - spine.step * j + dragon.phase) *
          dragon.size *
          (spine.swayBase + (spine.swayTail * j) / (spine.points - 1));
      const x = at.x - push * at.sin;
      const y = at.y + push * at.cos;
      centre[2 * j] = x;
      centre[2 * j + 1] = y;
      bellyLine[2 * j] = x;
      bellyLine[2 * j + 1] = y + 0.25 * t;
      shadowLine[2 * j] = x + 6;
      shadowLine[2 * j + 1] = y + 10;
      halves[j] = spine.halves[j] * t;
    }
    for (let j = 0; j < spine.points; j++) {
      const a = 2 * Math.max(0, j - 1);
      const b = 2 * Math.min(last, j + 1);
      along[j] = Math.atan2(centre[a + 1] - centre[b + 1], centre[a] - centre[b]);
    }
    rig.body.lay(centre, halves);
    rig.belly.lay(bellyLine, halves, 0, 0.42);
    rig.shadow.lay(shadowLine, halves);
    const heading = along[0];
    // Upright whichever way it flies: mirrored across its way when heading left.
    const up = Math.cos(heading) < 0 ? -1 : 1;
    const speed = coursePointInto(course, D, point).speed;
    frame.phase += this.dt * dragon.beat * (0.8 + 0.5 * speed) * Math.PI;
    const open = this.reducedMotion ? 1.2 : 0.3 + 0.7 * Math.abs(Math.sin(frame.phase));
    placeOn(rig.wings[0], rig, 5, t, up, -0.9 * open);
    placeOn(rig.wings[1], rig, 5, t, up, open);
    for (let i = 0; i < rig.legs.length; i++) placeOn(rig.legs[i], rig, i < 2 ? 4 : 9, t, up, i % 2 === 0 ? 1 : -1);
    for (let i = 0; i < rig.spikes.length; i++) {
      const spike = rig.spikes[i];
      const j = 2 + 2 * i;
      // On the back: the body's upper edge.
      const a = along[j];
      spike.position.set(centre[2 * j] + Math.sin(a) * halves[j] * up, centre[2 * j + 1] - Math.cos(a) * halves[j] * up);
      spike.rotation = a;
      spike.scale.set(t, t * up);
    }
    placeOn(rig.spade, rig, last, t, up);
    placeOn(rig.head, rig, 0, t, up);
    const breath = this.reducedMotion ? 0 : breathAt(dragon, d);
    rig.jaw.rotation = 0.5 * breath;
    rig.glow.visible = breath > 0.02;
    rig.fire.visible = breath > 0.02;
    if (breath > 0.02) this.breatheFire(rig, dragon, centre[0], centre[1], heading, breath, c);
    puff.visible = breath <= 0.02 && !this.reducedMotion;
    if (puff.visible) {
      const rise = cycle(d * 0.7 + dragon.phase, 1);
      puff.position.set(centre[0] + Math.cos(heading) * t, centre[1] - 0.6 * t - 10 * rise);
      puff.scale.set(t * (0.2 + 0.35 * rise));
      puff.alpha = 0.35 * (1 - rise) * c;
    }
  }

  /** Seventeen discs of fire from the mouth along the head's way, wobbling, with sparks flying along it. */
  private breatheFire(rig: DragonShape, dragon: Dragon, x: number, y: number, heading: number, breath: number, c: number): void {
    const size = dragon.size;
    const ux = Math.cos(heading);
    const uy = Math.sin(heading);
    const mouthX = x + ux * flame.ahead * size;
    const mouthY = y + uy * flame.ahead * size;
    const reach = flame.reach * size * dragon.fire * breath;
    const damp = 1 - flame.damp * this.wetAt(mouthX, mouthY);
    const world = this.worldSeconds;
    for (let j = 0; j < rig.flames.length; j++) {
      const disc = rig.flames[j];
      const n = j / (flame.discs - 1);
      const distance = reach * n;
      const wobble = (Math.sin(11 * world + 1.3 * j) * 0.1 + Math.sin(7 * world + 0.6 * j) * 0.06) * distance;
      disc.position.set(mouthX + ux * distance - uy * wobble, mouthY + uy * distance + ux * wobble);
      disc.scale.set(size * (0.3 + 1.1 * n) * (0.8 + 0.25 * Math.sin(14 * world + j)));
      disc.alpha = (1 - 0.85 * n) * flame.alpha * c * damp;
    }
    for (let i = 0; i < rig.sparks.length; i++) {
      const spark = rig.sparks[i];
      const s = cycle(world * 1.3 + i / flame.sparks, 1);
      const side = Math.sin(5 * i + 9 * world) * 0.3 * reach * s;
      spark.position.set(mouthX + ux * reach * 1.1 * s - uy * side, mouthY + uy * reach * 1.1 * s + ux * side);
      spark.scale.set(size * 0.6);
      spark.alpha = (1 - s) * c;
    }
  }
}

/** Places a piece at spine point `j` of a laid dragon, along the spine there, at size `t`, upright by `up` and stretched across by `scaleY`. */
function placeOn(piece: Container, rig: DragonShape, j: number, t: number, up: number, scaleY = 1): void {
  piece.position.set(rig.centre[2 * j], rig.centre[2 * j + 1]);
  piece.rotation = rig.along[j];
  piece.scale.set(t, t * up * scaleY);
}
