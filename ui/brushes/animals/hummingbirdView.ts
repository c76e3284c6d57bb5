import { Container, Graphics } from 'pixi.js';
import { resampleStroke, seededRandom, smoothstep, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { cycle, meanOf } from '../kit/timing';
import { AnimalView, FrameRecords, placeCreature, keptRig, rigFor, type CreatureFrame, lastGrownAt } from './animalView';
import { pingPongRoute, PingPongWalk, type RouteStepRecord } from './pingPongRoute';
import { oval } from './rig';
import { RigLayer, RigMesh } from '../kit/rigMesh';

const garden = { zone: 80, most: 12, spacing: 10, birdsMost: 3, birdsPer: 260 };
const stopModel = { hoverBase: 0.9, hoverSlow: 1.8, hoverRandom: 0.7, hues: 3, sizeBase: 5.5, sizeRandom: 2.5, bornDelay: 80, appear: 700 };
const birdModel = { sizeBase: 7, sizeRandom: 2.2, pressureBase: 0.85, pressureScale: 0.4, coats: 3, bornDelay: 120, appear: 500 };
const feeding = { back: 3, bill: -0.55, lift: 2, shakeAfter: 0.25, pollenFall: 14, dartBase: 0.2, dartPer: 1500, arc: 6, keepFacing: 0.3 };
const petals = [0xe58aa6, 0xf0a45e, 0xa98ad6];
const colours = { stem: 0x74a56a, centre: 0xf6d98a, ghost: 0xbfd8dc, far: 0xb4d0d6, near: 0xd2e6ea, bill: 0x3b3835, eye: 0x26231f };
const coats = [
  { back: 0x4fae7c, belly: 0xe9efe0, throat: 0xe0507a },
  { back: 0x3fa6a0, belly: 0xe6f0ea, throat: 0xf08a3c },
  { back: 0x6f9c6a, belly: 0xefecdc, throat: 0x8a5ad0 },
];

export interface FlowerStop {
  readonly x: number;
  readonly y: number;
  readonly hover: number;
  readonly hue: number;
  readonly size: number;
  readonly bornAt: number;
}

export interface Hummingbird {
  /** Its first index into the ping-pong route of the stops, within the route. */
  readonly start: number;
  readonly side: 1 | -1;
  readonly size: number;
  readonly coat: number;
  readonly phase: number;
  readonly bornAt: number;
}

export interface HummingbirdGarden {
  readonly stops: readonly FlowerStop[];
  readonly birds: readonly Hummingbird[];
}

/** Flowers where the pen moved slowest in each 80 px zone, and the hummingbirds that visit them; null without points. */
export function hummingbirdGarden(stroke: StrokeRecord): HummingbirdGarden | null {
  if (stroke.points.length === 0) return null;
  const L = strokeLength(stroke);
  const r = seededRandom(stroke.seed);
  const samples = resampleStroke(stroke, () => garden.spacing);
  const zones = Math.min(garden.most, Math.max(1, Math.ceil(L / garden.zone)));
  const lastZone = Math.max(1, Math.ceil(L / garden.zone)) - 1;
  const stops: FlowerStop[] = [];
  for (let z = 0; z < zones; z++) {
    const [n, o, s] = [r(), r(), r()];
    const from = z * garden.zone;
    let inZone = samples.filter((sample) => sample.distance >= from && (z === lastZone || sample.distance < from + garden.zone));
    if (inZone.length > 1) inZone = inZone.filter((sample) => sample !== samples[0]);
    if (inZone.length === 0) continue;
    const slowest = inZone.reduce((a, b) => (b.speed < a.speed ? b : a));
    const m = stopModel;
    stops.push({
      x: slowest.x,
      y: slowest.y,
      hover: m.hoverBase + m.hoverSlow * (1 - slowest.speed) + m.hoverRandom * n,
      hue: Math.floor(m.hues * o),
      size: m.sizeBase + m.sizeRandom * s,
      bornAt: slowest.time + m.bornDelay,
    });
  }
  if (stops.length === 0) {
    const first = stroke.points[0];
    stops.push({ x: first.x, y: first.y, hover: 2, hue: 0, size: 7, bornAt: first.time + stopModel.bornDelay });
  }
  const routeLength = pingPongRoute(stops.length).length;
  const p = meanOf(stroke.points, 'pressure');
  const m = birdModel;
  const birds = Array.from({ length: Math.min(garden.birdsMost, 1 + Math.floor(L / garden.birdsPer)) }, (_, k): Hummingbird => {
    const [q, a, s, c, l] = [r(), r(), r(), r(), r()];
    return {
      // Read literally the start may run past the route's end: it wraps round the route.
      start: Math.floor(2 * q * stops.length) % routeLength,
      side: a < 0.5 ? -1 : 1,
      size: (m.sizeBase + m.sizeRandom * s) * (m.pressureBase + m.pressureScale * p),
      coat: Math.floor(m.coats * c),
      phase: 2 * Math.PI * l,
      bornAt: stops[Math.min(k, stops.length - 1)].bornAt + m.bornDelay,
    };
  });
  return { stops, birds };
}

/** Where a bird on the route is at life t: feeding at a stop (its index and seconds there) or darting between two. */
export function routePlace(
  stops: readonly FlowerStop[],
  start: number,
  t: number,
): { from: number; to: number; u: number; feeding: number | null } {
  const step = flowerRoute(stops).stepInto(start, t, { from: 0, to: 0, before: 0, waited: 0, u: null });
  return { from: step.from, to: step.to, u: step.u ?? 0, feeding: step.u === null ? step.waited : null };
}

/** The ping-pong route over the flowers: a bird feeds at each for its hover, then darts to the next. */
function flowerRoute(stops: readonly FlowerStop[]): PingPongWalk {
  return new PingPongWalk(
    stops.length,
    (stop) => stops[stop].hover,
    (from, to) => feeding.dartBase + Math.hypot(stops[to].x - stops[from].x, stops[to].y - stops[from].y) / feeding.dartPer,
  );
}

/** A flower drawn once: stem, leaf, five petals fanned upward (they open with its growth) and a centre. */
class FlowerPiece extends Container {
  readonly petals: Graphics[];
  readonly head = new Container();

  constructor(stop: FlowerStop) {
    super();
    this.addChild(
      new Graphics()
        .moveTo(0, 2.8)
        .lineTo(0, 0)
        .stroke({ color: colours.stem, width: 0.25 })
        .ellipse(0.45, 1.7, 0.45, 0.18)
        .fill(colours.stem),
    );
    this.addChild(this.head);
    this.petals = Array.from({ length: 5 }, () => {
      const petal = this.head.addChild(new Graphics().ellipse(0, -0.55, 0.28, 0.55).fill(petals[stop.hue]));
      return petal;
    });
    this.head.addChild(oval(0.32, 0.32, colours.centre));
    this.position.set(stop.x, stop.y);
  }
}

/** A hummingbird drawn once: blurred ghost wings, far and near wings that beat, tail, body, throat, bill and eye. */
class HummingbirdShape extends Container {
  readonly wings: Graphics[];
  readonly throat: Graphics;
  readonly bill: Graphics;

  constructor(coat: (typeof coats)[number]) {
    super();
    const wingShape = (colour: number, alpha: number) => new Graphics().ellipse(0.9, 0, 0.9, 0.22).fill({ color: colour, alpha });
    for (const a of [-1.9, -1.45, -1, -0.55]) this.addChild(wingShape(colours.ghost, 0.16)).rotation = a;
    const far = this.addChild(wingShape(colours.far, 1));
    this.addChild(new Graphics().poly([-0.9, 0, -2, -0.25, -1.9, 0.3]).fill(coat.back));
    this.addChild(
      new Graphics()
        .ellipse(0, 0, 1.15, 0.52)
        .fill(coat.back)
        .ellipse(0.1, 0.2, 0.8, 0.3)
        .fill(coat.belly)
        .circle(1.05, -0.2, 0.45)
        .fill(coat.back),
    );
    this.throat = this.addChild(oval(0.3, 0.22, coat.throat));
    this.throat.position.set(1.05, 0.15);
    this.bill = this.addChild(new Graphics().rect(0, -0.05, 1.62, 0.1).fill(colours.bill));
    this.bill.position.set(1.38, -0.2);
    this.addChild(oval(0.09, 0.09, colours.eye)).position.set(1.2, -0.3);
    this.wings = [far, this.addChild(wingShape(colours.near, 1))];
    for (const wing of this.wings) wing.position.set(0.1, -0.3);
  }
}

/** Flowers where the pen slowed, and hummingbirds hovering at them and darting between them. */
export class HummingbirdView extends AnimalView {
  /** The flowers, posed off the stage and drawn by rig meshes in this layer. */
  private readonly flowers = new Container();
  private readonly flowerRigs = new RigLayer(this.flowers);
  private flowerPieces: FlowerPiece[] = [];
  /** Pollen grains: drawn once, placed and faded while a flower is fed; posed off the stage and drawn as one rig mesh. */
  private readonly dust = new Container();
  private grains = 0;
  private readonly birdLayer = new Container();
  private readonly frames = new FrameRecords<HummingbirdShape, { facing: number; readonly step: RouteStepRecord }>(this.birdLayer, () => ({
    facing: 1,
    step: { from: 0, to: 0, before: 0, waited: 0, u: null },
  }));
  private route: PingPongWalk | null = null;
  private model: HummingbirdGarden | null = null;
  private wingPhase = 0;
  /** Moisture under each flower, read when the stroke or the environment changes. */
  private wet: number[] = [];
  private wetFor: readonly FlowerStop[] | null = null;

  constructor(stroke: StrokeRecord) {
    super(stroke);
    this.container.addChild(this.flowers, new RigMesh(this.dust), this.birdLayer);
  }

  protected rebuild(): void {
    this.model = hummingbirdGarden(this.stroke);
    this.route = this.model && flowerRoute(this.model.stops);
    this.flowerRigs.clear();
    this.flowerPieces = (this.model?.stops ?? []).map((stop) => this.flowerRigs.add(new FlowerPiece(stop)));
    this.frames.grow(this.model?.birds.length ?? 0);
  }

  protected draw(): void {
    if (this.standsPosed(Math.max(lastGrownAt(this.model?.stops, stopModel.appear), lastGrownAt(this.model?.birds, birdModel.appear))))
      return;
    this.grains = 0;
    const model = this.model;
    if (model) {
      this.wingPhase += 46 * this.dt;
      if (this.environmentChanged || this.wetFor !== model.stops) {
        this.wetFor = model.stops;
        this.wet = model.stops.map((stop) => this.wetAt(stop.x, stop.y));
      }
      for (let i = 0; i < model.stops.length; i++) {
        const stop = model.stops[i];
        const piece = this.flowerPieces[i];
        const growth = this.reducedMotion ? 1 : smoothstep(this.grownOf(stop.bornAt, stopModel.appear));
        piece.visible = growth > 0;
        piece.scale.set(stop.size * (1 + 0.35 * this.wet[i]) * (0.35 + 0.65 * growth));
        for (let j = 0; j < piece.petals.length; j++) piece.petals[j].rotation = (j - 2) * 0.55 * growth;
        piece.head.x = 0;
      }
      for (let k = 0; k < model.birds.length; k++) this.drawBird(model, model.birds[k], this.frames.all[k]);
    }
    const grains = this.dust.children;
    for (let i = 0; i < grains.length; i++) grains[i].visible = i < this.grains;
  }

  private drawBird(
    model: HummingbirdGarden,
    bird: Hummingbird,
    frame: CreatureFrame<HummingbirdShape> & { facing: number; readonly step: RouteStepRecord },
  ): void {
    const c = this.grownOf(bird.bornAt, birdModel.appear);
    frame.shape.visible = c > 0;
    if (c <= 0 || !this.route) return;
    const rig = keptRig(frame, bird.coat) ?? rigFor(frame, bird.coat, () => new HummingbirdShape(coats[bird.coat]));
    const l = this.lifeOf(bird.bornAt);
    const { stops } = model;
    const place = this.route.stepInto(bird.start, l, frame.step);
    let x: number;
    let y: number;
    let bill = feeding.bill;
    if (place.u === null) {
      frame.facing = facingAt(stops, bird, place.from, place.to);
      x = feedX(stops[place.from], bird, frame.facing);
      y = feedY(stops[place.from], bird);
      if (place.waited > feeding.shakeAfter && !this.reducedMotion)
        this.feed(this.flowerPieces[place.from], stops[place.from], place.waited);
    } else {
      const arriving = facingAt(stops, bird, place.to, (place.to + 1) % stops.length);
      const ax = feedX(stops[place.from], bird, frame.facing);
      const ay = feedY(stops[place.from], bird);
      const bx = feedX(stops[place.to], bird, arriving);
      const by = feedY(stops[place.to], bird);
      const v = smoothstep(place.u);
      x = ax + (bx - ax) * v;
      y = ay + (by - ay) * v - feeding.arc * Math.sin(Math.PI * place.u);
      if (place.u > feeding.keepFacing) frame.facing = facingAt(stops, bird, place.from, place.to);
      bill = feeding.bill + 0.4 * Math.sin(Math.PI * place.u);
    }
    if (!this.reducedMotion) {
      x += 1.6 * Math.sin(2.3 * l + bird.phase);
      y += 1.2 * Math.sin(4.6 * l + bird.phase);
    }
    placeCreature(frame.shape, x, y, frame.facing, bird.size * (0.6 + 0.4 * c), 0, c);
    rig.bill.rotation = bill;
    const flap = this.reducedMotion ? 0.2 : Math.sin(this.wingPhase + bird.phase);
    rig.wings[0].rotation = -1.2 - 0.7 * flap;
    rig.wings[1].rotation = -1.2 + 0.7 * flap;
    const shine = this.reducedMotion ? 0.6 : 0.5 + 0.5 * Math.sin(3.1 * l + bird.phase + 0.02 * x);
    rig.throat.alpha = 0.55 + 0.45 * shine;
  }

  /** A flower being fed at shakes and drops three grains of pollen. */
  private feed(piece: FlowerPiece, stop: FlowerStop, seconds: number): void {
    piece.head.x = (Math.sin(38 * this.worldSeconds) * 1.1) / piece.scale.x;
    for (let j = 0; j < 3; j++) {
      const fall = cycle(seconds * 0.8 + j / 3, 1);
      const grain =
        this.grains < this.dust.children.length
          ? this.dust.children[this.grains]
          : this.dust.addChild(new Graphics().circle(0, 0, 0.9).fill(colours.centre));
      this.grains += 1;
      grain.position.set(stop.x + 2 * (j - 1), stop.y + feeding.pollenFall * fall);
      grain.alpha = 1 - fall;
    }
  }
}

/** Which way a bird faces going from one stop to another: toward it, or its own side when they stand level. */
function facingAt(stops: readonly FlowerStop[], bird: Hummingbird, from: number, to: number): number {
  return stops[to].x !== stops[from].x ? Math.sign(stops[to].x - stops[from].x) : bird.side;
}

/** Where a bird feeding at a stop hovers, its bill in the flower: x facing `facing`, and y. */
function feedX(stop: FlowerStop, bird: Hummingbird, facing: number): number {
  return stop.x - feeding.back * bird.size * Math.cos(feeding.bill) * facing;
}

function feedY(stop: FlowerStop, bird: Hummingbird): number {
  return stop.y - feeding.back * bird.size * Math.sin(feeding.bill) - feeding.lift;
}
