import { Container, Graphics } from 'pixi.js';
import { clamp, pointAtDistance, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { cycle, meanOf } from '../kit/timing';
import { AnimalView, FrameRecords, keptRig, rigFor, type CreatureFrame, lastGrownAt } from './animalView';
import { BandMesh } from '../kit/bandMesh';
import { LayerPieces } from './layerPieces';
import { courseDistanceAt, coursePoint, coursePointInto, courseTimeAt, memberCourse, type RacetrackCourse } from './racetrackCourse';
import { oval } from './rig';
import { poolThrough, TraceLayer } from './traces';

const family = { pairAfter: 260, most: 6, cygnetPer: 90 };
const courseRule = { radiusBase: 22, radiusLength: 0.06, radiusMost: 58, speedBase: 24, speedDrawn: 26 };
const swanModel = {
  firstSlot: 18,
  secondShare: 0.55,
  cygnetSize: 8,
  sizeBase: 17,
  sizeRandom: 4,
  pressureBase: 0.8,
  pressureScale: 0.45,
  lagBase: 1.3,
  lagStep: 0.95,
  lagRandom: 0.3,
  dipBase: 8,
  dipRandom: 6,
  swayBase: 0.6,
  swayRandom: 0.4,
  bornDelay: 120,
  bornStep: 80,
  appear: 600,
};
const swimming = { turnAbove: 0.3, tiltMost: 0.18, bob: 0.6, dipShare: 0.16 };
/** The neck from its base to the head, in sizes: eight segments bowing back, outlined 1.8 px wider. */
const neck = { segments: 8, base: [0.85, -0.7], half: 0.1, outline: 1.8 };
const wake = { adult: 9, cygnet: 5, apart: 0.55, grow: 0.5225, flat: 0.22 };
const pool = { colour: 0xa9d3e6, widthBase: 30, widthPressure: 10, alpha: 0.2, wetFade: 0.75 };
const colours = { outline: 0xaaa49a, beak: 0xe98a4c, eye: 0x3d3a37, reflection: 0xa9d3e6 };
const looks = { adult: { body: 0xf8f4ec, wing: 0xd6cfc4 }, cygnet: { body: 0xb9b4aa, wing: 0x9b968c } };

export interface Swan {
  readonly cygnet: boolean;
  readonly slot: number;
  readonly size: number;
  /** Seconds a cygnet keeps behind the first adult; 0 for adults. */
  readonly lag: number;
  readonly dipEvery: number;
  readonly phase: number;
  readonly sway: number;
  readonly bornAt: number;
}

export interface SwanFamily {
  readonly swans: readonly Swan[];
  readonly course: RacetrackCourse;
}

/** One or two swans with a line of cygnets, and the loop they swim round the stroke; null without points. */
export function swanFamily(stroke: StrokeRecord): SwanFamily | null {
  if (stroke.points.length === 0) return null;
  const L = strokeLength(stroke);
  const course = memberCourse(stroke, courseRule);
  const p = meanOf(stroke.points, 'pressure');
  const r = seededRandom(stroke.seed);
  const m = swanModel;
  const adults = L > family.pairAfter ? 2 : 1;
  const cygnets = Math.min(family.most - adults, Math.floor(L / family.cygnetPer));
  const swans = Array.from({ length: adults + cygnets }, (_, k): Swan => {
    const [c, l, u, d, f] = [r(), r(), r(), r(), r()];
    const cygnet = k >= adults;
    const slot = cygnet ? 0 : k === 0 ? Math.min(L, m.firstSlot) : m.secondShare * L;
    return {
      cygnet,
      slot,
      size: (cygnet ? m.cygnetSize : m.sizeBase + m.sizeRandom * c) * (m.pressureBase + m.pressureScale * p),
      lag: cygnet ? m.lagBase + m.lagStep * (k - adults) + m.lagRandom * f : 0,
      dipEvery: m.dipBase + m.dipRandom * l,
      phase: 2 * Math.PI * u,
      sway: m.swayBase + m.swayRandom * d,
      bornAt: pointAtDistance(stroke, slot).time + m.bornDelay + m.bornStep * k,
    };
  });
  return { swans, course };
}

/** How far a swan has its head down (0..1) at life l: once every `dipEvery` seconds, for 16 % of it. */
export function dipOf(l: number, phase: number, every: number): number {
  const n = cycle(l + 3 * phase, every) / every;
  return n < swimming.dipShare ? Math.sin((Math.PI * n) / swimming.dipShare) : 0;
}

/** The facing a swan keeps: it turns only once its heading points clearly left or right. */
export function swanFacing(previous: 1 | -1, heading: number): 1 | -1 {
  const c = Math.cos(heading);
  return Math.abs(c) > swimming.turnAbove ? (c > 0 ? 1 : -1) : previous;
}

/** A swan drawn once in sizes facing right: reflection, body, back and wings; a neck laid each frame and a head placed on it. */
class SwanShape extends Container {
  readonly outline: BandMesh;
  readonly neck: BandMesh;
  readonly head = new Container();
  readonly beak: Graphics;
  readonly wake: LayerPieces;
  readonly outlineHalf: number;
  /** The outline's half-widths, and the neck line laid each frame. */
  readonly outlineHalves: Float64Array;
  readonly line = new Float64Array(2 * (neck.segments + 1));
  readonly point = coursePoint();

  constructor(look: { body: number; wing: number }, size: number, wakeCount: number, wakeLayer: Container) {
    super();
    this.addChild(oval(1.35, 0.26, colours.reflection, 0.35)).position.set(0, 0.32);
    this.addChild(
      new Graphics()
        .poly([-1.4, -0.85, -0.95, -0.45, 0.2, -0.62, 0.95, -0.48, 1.18, -0.12, 0.88, 0.2, -0.9, 0.2, -1.22, -0.12])
        .fill(look.body)
        .ellipse(-0.1, -0.48, 0.85, 0.28)
        .fill(look.body)
        .moveTo(-0.95, -0.5)
        .quadraticCurveTo(-0.1, -0.9, 0.75, -0.35)
        .moveTo(-0.85, -0.25)
        .quadraticCurveTo(-0.15, -0.6, 0.55, -0.15)
        .stroke({ color: look.wing, width: 0.07 }),
    );
    this.outline = this.addChild(new BandMesh(neck.segments + 1, colours.outline));
    this.neck = this.addChild(new BandMesh(neck.segments + 1, look.body));
    this.addChild(this.head);
    this.beak = this.head.addChild(new Graphics().poly([0.15, -0.08, 0.62, 0.02, 0.15, 0.1]).fill(colours.beak));
    this.head.addChild(oval(0.27, 0.27, look.body));
    this.head.addChild(oval(0.05, 0.05, colours.eye)).position.set(0.08, -0.05);
    this.wake = new LayerPieces(wakeLayer, wakeCount, () => oval(1, 1, 0xffffff));
    // The neck's outline is 1.8 px wider than the neck at the swan's full size.
    this.outlineHalf = neck.half + neck.outline / 2 / size;
    this.outlineHalves = neckHalves.map((h) => h + this.outlineHalf - neck.half);
  }

  override destroy(options?: Parameters<Container['destroy']>[0]): void {
    this.wake.destroy();
    super.destroy(options);
  }
}

/** The neck's centre line in sizes from its base to the head, bowing back (sin(pi s)) less as the head dips. */
export function neckLine(dip: number, sway: number): number[] {
  return neckLineInto(dip, sway, new Array<number>(2 * (neck.segments + 1)));
}

/** `neckLine` written into `line`, for a neck laid every frame. */
function neckLineInto<L extends { [i: number]: number }>(dip: number, sway: number, line: L): L {
  const bx = neck.base[0];
  const by = neck.base[1];
  const hx = 1.15 + 0.85 * dip + 0.12 * sway;
  const hy = -(2.65 - 2.25 * dip);
  const length = Math.hypot(hx - bx, hy - by) || 1;
  // Across the line, toward the back.
  const ax = (hy - by) / length;
  const ay = -(hx - bx) / length;
  for (let j = 0; j <= neck.segments; j++) {
    const s = j / neck.segments;
    const bow = Math.sin(Math.PI * s) * (0.38 - 0.2 * dip);
    line[2 * j] = bx + (hx - bx) * s + ax * bow;
    line[2 * j + 1] = by + (hy - by) * s + ay * bow;
  }
  return line;
}

/** The neck's half-widths from base to head, in sizes. */
const neckHalves = Float64Array.from({ length: neck.segments + 1 }, (_, j) => neck.half * (1.25 - (0.5 * j) / neck.segments));

/** One or two swans with a line of cygnets gliding round a pool, now and then dipping their heads. */
export class SwanView extends AnimalView {
  private readonly poolLayer = this.motionMesh();
  private readonly wakeLayer = new Container();
  private readonly swans = new Container({ label: 'creatures' });
  private readonly frames = new FrameRecords<SwanShape, { facing: 1 | -1 }>(this.swans, () => ({ facing: 1 }));
  private readonly pool = new TraceLayer(this.poolLayer, (g, revealed) =>
    poolThrough(g, this.stroke.points.slice(0, revealed), pool, (x, y) => this.wetAt(x, y)),
  );
  private model: SwanFamily | null = null;

  constructor(stroke: StrokeRecord) {
    super(stroke);
    this.container.addChild(this.poolLayer, this.wakeLayer, this.swans);
  }

  protected rebuild(): void {
    this.model = swanFamily(this.stroke);
    const count = this.model?.swans.length ?? 0;
    this.frames.grow(count);
    this.frames.all.slice(count).forEach((frame) => frame.rig?.wake.hide());
  }

  protected draw(): void {
    if (this.standsPosed(lastGrownAt(this.model?.swans, swanModel.appear))) return;
    this.pool.draw(this.stroke, this.age, this.environments);
    const model = this.model;
    if (model) for (let k = 0; k < model.swans.length; k++) this.drawSwan(model, model.swans[k], k, this.frames.all[k]);
  }

  private drawSwan(model: SwanFamily, swan: Swan, k: number, frame: CreatureFrame<SwanShape> & { facing: 1 | -1 }): void {
    const g = this.grownOf(swan.bornAt, swanModel.appear);
    frame.shape.visible = g > 0;
    const key = (swan.cygnet ? 1 : 0) + 2 * Math.round(swan.size * 1000);
    const rig =
      keptRig(frame, key) ??
      rigFor(frame, key, () => {
        const look = swan.cygnet ? looks.cygnet : looks.adult;
        return new SwanShape(look, swan.size, swan.cygnet ? wake.cygnet : wake.adult, this.wakeLayer);
      });
    if (g <= 0 || this.reducedMotion) rig.wake.hide();
    if (g <= 0) return;
    const { course } = model;
    const first = model.swans[0];
    const l = this.lifeOf(swan.bornAt);
    // Cygnets follow the first adult, each its lag behind.
    const t = swan.cygnet ? courseTimeAt(course, first.slot) + this.lifeOf(first.bornAt) - swan.lag : courseTimeAt(course, swan.slot) + l;
    const at = coursePointInto(course, courseDistanceAt(course, t), rig.point);
    frame.facing = swanFacing(frame.facing, at.heading);
    const seen = frame.facing === 1 ? at.heading : at.heading - Math.PI;
    const tilt = clamp(Math.atan2(Math.sin(seen), Math.cos(seen)), -swimming.tiltMost, swimming.tiltMost);
    const z = swan.size * (0.55 + 0.45 * g);
    frame.shape.position.set(at.x, at.y + Math.sin(1.1 * l + swan.phase) * swimming.bob);
    frame.shape.scale.set(frame.facing * z, z);
    frame.shape.rotation = frame.facing * tilt;
    frame.shape.alpha = g;
    const dip = this.reducedMotion ? 0 : dipOf(l, swan.phase, swan.dipEvery);
    const line = neckLineInto(dip, Math.sin(0.9 * swan.sway * l + swan.phase), rig.line);
    rig.neck.lay(line, neckHalves);
    rig.outline.lay(line, rig.outlineHalves);
    rig.head.position.set(line[2 * neck.segments], line[2 * neck.segments + 1]);
    rig.beak.rotation = 0.9 * dip;
    if (!this.reducedMotion) this.placeWake(rig, course, t, swan.size, g);
  }

  /** Wake ellipses trailing along the course, 0.55 s apart, fading. */
  private placeWake(rig: SwanShape, course: RacetrackCourse, t: number, size: number, g: number): void {
    const count = rig.wake.all.length;
    for (let j = 0; j < count; j++) {
      const ellipse = rig.wake.all[j];
      const at = coursePointInto(course, courseDistanceAt(course, t - wake.apart * (j + 1)), rig.point);
      const r = size * (0.9 + wake.grow * j);
      ellipse.visible = true;
      ellipse.position.set(at.x, at.y + 0.3 * size);
      ellipse.rotation = at.heading;
      ellipse.scale.set(r, wake.flat * r);
      ellipse.alpha = 0.16 * (1 - j / count) * g;
    }
  }
}
