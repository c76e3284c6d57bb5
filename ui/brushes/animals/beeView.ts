import { Container, Graphics } from 'pixi.js';
import { clamp, pointAtDistance, seededRandom, smoothstep, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { RigLayer, RigMesh } from '../kit/rigMesh';
import { cycle, meanOf } from '../kit/timing';
import { AnimalView, FrameRecords, keptRig, rigFor, type CreatureFrame, lastGrownAt } from './animalView';
import { pingPongRoute } from './pingPongRoute';
import { oval } from './rig';
import { printsAlong, TraceLayer } from './traces';
import { StrokeCursor } from './strokeCursor';

const foray = { short: 40, first: 22, gap: 70, danceDwell: 2.8, legLeast: 0.4, legBase: 52, legSpeed: 70, loopOver: 50, loopHalf: 15 };
const stopModel = {
  dwellBase: 1.6,
  dwellRandom: 1.6,
  hues: 3,
  sizeBase: 5.5,
  sizeRandom: 2.5,
  petalsBase: 7,
  petalsRandom: 4,
  bornDelay: 60,
};
const beeModel = { most: 3, per: 220, sizeBase: 6.5, sizeRandom: 2, pressureBase: 0.85, pressureScale: 0.4, humBase: 38, humRandom: 10 };
const timing = { flowerAppear: 700, beeDelay: 120, beeAppear: 500 };
const flight = { hover: 6, bob: 2, loop: 11, turnOver: 0.15, tilt: 0.02, tiltMost: 0.4, puffFor: 0.3, puffs: 5, shake: 1.2 };
const flower = { stem: 3.4, perchDrop: 2, wet: 0.35 };
const line = { gap: 11, from: -20, offset: 0, ahead: 4, colour: 0xb59a6a, alpha: 0.4 };
const petals = [0xfbfaf4, 0xf8e9a0, 0xdccdf2];
const colours = {
  centre: 0xeeb83a,
  stem: 0x74a56a,
  pollen: 0xf6d24a,
  abdomen: 0xf2c23c,
  thorax: 0xd9a32e,
  dark: 0x4a3a2a,
  wing: 0xdceaf6,
};

export interface BeeStop {
  readonly d: number;
  readonly dwell: number;
  readonly hue: number;
  readonly size: number;
  readonly petals: number;
  readonly bornAt: number;
  /** The stop at the stroke's end where a bee dances; it has no flower. */
  readonly dance: boolean;
}

export interface Bee {
  readonly start: number;
  readonly size: number;
  readonly phase: number;
  readonly hum: number;
  readonly bornAt: number;
}

export interface BeeForay {
  readonly stops: readonly BeeStop[];
  readonly bees: readonly Bee[];
  /** Seconds of flight from stop i to stop i + 1. */
  readonly legs: readonly number[];
  /** Distances along the stroke where a bee loops the loop (the middles of long legs). */
  readonly loops: readonly number[];
}

/** Daisies along the stroke, a dance stop at its end, the flights between them and the bees; null without points. */
export function beeForay(stroke: StrokeRecord): BeeForay | null {
  if (stroke.points.length === 0) return null;
  const L = strokeLength(stroke);
  const r = seededRandom(stroke.seed);
  const m = stopModel;
  const places =
    L < foray.short
      ? [L / 2]
      : Array.from({ length: 1 + Math.floor((L - foray.short) / foray.gap) }, (_, j) => foray.first + foray.gap * j);
  const stops: BeeStop[] = places.map((d) => {
    const [i, o, s, c] = [r(), r(), r(), r()];
    return {
      d,
      dwell: m.dwellBase + m.dwellRandom * i,
      hue: Math.floor(m.hues * o),
      size: m.sizeBase + m.sizeRandom * s,
      petals: m.petalsBase + Math.floor(m.petalsRandom * c),
      bornAt: pointAtDistance(stroke, d).time + m.bornDelay,
      dance: false,
    };
  });
  if (L >= foray.short) {
    const at = pointAtDistance(stroke, L);
    stops.push({ d: L, dwell: foray.danceDwell, hue: 0, size: 0, petals: 0, bornAt: at.time + m.bornDelay, dance: true });
  }
  const speed = meanOf(stroke.points, 'speed');
  const legs = stops
    .slice(1)
    .map((stop, i) => Math.max(foray.legLeast, Math.abs(stop.d - stops[i].d) / (foray.legBase + foray.legSpeed * speed)));
  const loops = stops.slice(1).flatMap((stop, i) => (Math.abs(stop.d - stops[i].d) > foray.loopOver ? [(stop.d + stops[i].d) / 2] : []));
  const p = meanOf(stroke.points, 'pressure');
  const b = beeModel;
  const bees = Array.from({ length: Math.min(b.most, 1 + Math.floor(L / b.per)) }, (_, k): Bee => {
    const [i, a, o, c] = [r(), r(), r(), r()];
    return {
      start: Math.floor(i * Math.max(1, 2 * stops.length - 2)) % pingPongRoute(stops.length).length,
      size: (b.sizeBase + b.sizeRandom * a) * (b.pressureBase + b.pressureScale * p),
      phase: 2 * Math.PI * o,
      hum: b.humBase + b.humRandom * c,
      bornAt: stops[Math.min(k, stops.length - 1)].bornAt + timing.beeDelay,
    };
  });
  return { stops, bees, legs, loops };
}

/** Where a bee is on its route: waiting at a stop or flying a leg (progress u), and the pollen it carries (0..1). */
export interface BeePlace {
  from: number;
  to: number;
  u: number | null;
  load: number;
}

/** Where a bee is on its route at life t: waiting at a stop or flying a leg (progress u), and the pollen it carries (0..1). */
export function beePlace(model: BeeForay, start: number, t: number): BeePlace {
  return new BeeRoute(model).placeInto(start, t, { from: 0, to: 0, u: null, load: 0 });
}

/** A foray's ping-pong route laid out once, with its flowers counted and the seconds of one round. */
class BeeRoute {
  private readonly route: number[];
  private readonly flowers: number;
  private readonly round: number;

  constructor(private readonly model: BeeForay) {
    const { stops } = model;
    const route = pingPongRoute(stops.length);
    this.route = route;
    this.flowers = stops.filter((stop) => !stop.dance).length;
    this.round = route.reduce((sum, stop, i) => sum + stops[stop].dwell + this.legOf(stop, route[(i + 1) % route.length]), 0);
  }

  private legOf(a: number, b: number): number {
    return a === b ? 0 : this.model.legs[Math.min(a, b)];
  }

  private loadOf(gathered: number): number {
    return clamp(this.flowers > 0 ? gathered / this.flowers : 0);
  }

  /** `beePlace` written into `out`. */
  placeInto(start: number, t: number, out: BeePlace): BeePlace {
    const { route } = this;
    const { stops } = this.model;
    let left = cycle(t, this.round);
    let gathered = 0;
    for (let n = 0; n < route.length; n++) {
      const i = (start + n) % route.length;
      const here = route[i];
      const next = route[(i + 1) % route.length];
      out.from = here;
      out.to = next;
      if (left < stops[here].dwell) {
        out.u = null;
        out.load = this.loadOf(gathered);
        return out;
      }
      left -= stops[here].dwell;
      gathered = stops[here].dance ? 0 : gathered + 1;
      const leg = this.legOf(here, next);
      if (left < leg) {
        out.u = left / leg;
        out.load = this.loadOf(gathered);
        return out;
      }
      left -= leg;
    }
    out.from = route[start];
    out.to = route[start];
    out.u = null;
    out.load = this.loadOf(gathered);
    return out;
  }
}

/** A daisy drawn once in flower sizes: a stem with a leaf, and a head of petals round a centre that grows. */
class Daisy extends Container {
  readonly stem: Graphics;
  readonly head = new Container();
  readonly petalRing: Graphics;

  constructor(stop: BeeStop) {
    super();
    this.stem = this.addChild(
      new Graphics()
        .moveTo(0, 0)
        .quadraticCurveTo(0.25, -0.5 * flower.stem, 0, -flower.stem)
        .stroke({ color: colours.stem, width: 0.22 })
        .ellipse(0.45, -1.2, 0.45, 0.18)
        .fill(colours.stem),
    );
    this.addChild(this.head);
    this.petalRing = this.head.addChild(new Graphics());
    for (let j = 0; j < stop.petals; j++) {
      const a = (2 * Math.PI * j) / stop.petals;
      const [c, s] = [Math.cos(a), Math.sin(a)];
      const ring: number[] = [];
      for (let q = 0; q < 10; q++) {
        const u = (2 * Math.PI * q) / 10;
        const [ex, ey] = [0.62 + 0.62 * Math.cos(u), 0.26 * Math.sin(u)];
        ring.push(ex * c - ey * s, ex * s + ey * c);
      }
      this.petalRing.poly(ring).fill(petals[stop.hue]);
    }
    this.head.addChild(oval(0.52, 0.52, colours.centre));
  }
}

/** A bee drawn once in its sizes, facing +x: wings, abdomen with stripes, thorax, head, legs, stinger and a pollen ball. */
class BeeShape extends Container {
  readonly wings: Graphics[];
  readonly pollen = oval(1, 1, colours.pollen);

  constructor() {
    super();
    this.addChild(
      new Graphics()
        .moveTo(-0.1, 0.25)
        .lineTo(-0.2, 0.6)
        .moveTo(0.15, 0.25)
        .lineTo(0.15, 0.6)
        .moveTo(0.35, 0.2)
        .lineTo(0.5, 0.55)
        .stroke({ color: colours.dark, width: 0.08 })
        .poly([-1.15, 0.02, -1.45, 0.1, -1.12, 0.18])
        .fill(colours.dark)
        .ellipse(-0.6, 0.05, 0.6, 0.42)
        .fill(colours.abdomen)
        .rect(-0.75, -0.33, 0.16, 0.75)
        .rect(-0.4, -0.36, 0.16, 0.8)
        .fill(colours.dark)
        .circle(0.15, 0, 0.32)
        .fill(colours.thorax)
        .circle(0.52, 0.02, 0.22)
        .fill(colours.dark),
    );
    this.pollen.position.set(0.15, 0.5);
    this.addChild(this.pollen);
    this.wings = [0.85, 1].map((length) => {
      const wing = this.addChild(new Graphics().ellipse(length / 2, 0, length / 2, 0.22).fill({ color: colours.wing, alpha: 0.75 }));
      wing.position.set(0.1, -0.25);
      return wing;
    });
  }
}

interface BeeFrame {
  facing: 1 | -1;
  /** Whether the bee was placed before, and where. */
  placed: boolean;
  lastX: number;
  lastY: number;
  readonly place: BeePlace;
  /** Finds its place along the stroke in flight. */
  readonly cursor: StrokeCursor;
}

/** Daisies along the stroke visited by bees flying flower to flower, looping the loop over long flights and dancing at the end. */
export class BeeView extends AnimalView {
  /** The daisies, posed off the stage and drawn by rig meshes in this layer. */
  private readonly flowers = new Container();
  private readonly flowerRigs = new RigLayer(this.flowers);
  /** The line and the dust over it, posed off the stage and drawn as one rig mesh. */
  private readonly ground = new Container();
  private readonly lineLayer = this.ground.addChild(new Graphics());
  /** Pollen grains puffing from bees leaving flowers: pieces drawn once, placed each frame. */
  private readonly dust = this.ground.addChild(new Container());
  private readonly grains: Graphics[] = [];
  private readonly bees = new Container({ label: 'creatures' });
  private readonly frames = new FrameRecords<BeeShape, BeeFrame>(this.bees, () => ({
    facing: 1,
    placed: false,
    lastX: 0,
    lastY: 0,
    place: { from: 0, to: 0, u: null, load: 0 },
    cursor: new StrokeCursor(),
  }));
  private readonly line = new TraceLayer(this.lineLayer, (g, revealed) => {
    const dots = printsAlong(this.stroke, revealed, line);
    for (const at of dots) g.circle(at.x, at.y, 1);
    if (dots.length > 0) g.fill({ color: line.colour, alpha: line.alpha });
  });
  private readonly daisies: Daisy[] = [];
  private daisyKey = '';
  /** The stops the daisies and stop points were last laid for. */
  private laidStops: readonly BeeStop[] | null = null;
  /** Each stop's point on the stroke. */
  private stopX: number[] = [];
  private stopY: number[] = [];
  /** Whether a grown bee waits at each stop this frame. */
  private readonly visited: boolean[] = [];
  private grainsUsed = 0;
  private model: BeeForay | null = null;
  private route: BeeRoute | null = null;

  constructor(stroke: StrokeRecord) {
    super(stroke);
    this.container.addChild(this.flowers, new RigMesh(this.ground), this.bees);
  }

  protected rebuild(): void {
    this.model = beeForay(this.stroke);
    this.route = this.model && new BeeRoute(this.model);
    this.frames.grow(this.model?.bees.length ?? 0);
  }

  protected draw(): void {
    if (this.standsPosed(Math.max(lastGrownAt(this.model?.bees, timing.beeAppear), lastGrownAt(this.model?.stops, timing.flowerAppear))))
      return;
    this.line.draw(this.stroke, this.age, this.environments);
    this.grainsUsed = 0;
    const model = this.model;
    const route = this.route;
    if (model && route) {
      this.layStops(model.stops);
      const { visited } = this;
      for (let i = 0; i < model.stops.length; i++) visited[i] = false;
      const frames = this.frames.all;
      for (let k = 0; k < model.bees.length; k++) {
        const bee = model.bees[k];
        const place = route.placeInto(bee.start, this.lifeOf(bee.bornAt), frames[k].place);
        if (place.u === null && this.grownOf(bee.bornAt, timing.beeAppear) > 0) visited[place.from] = true;
      }
      this.placeFlowers(model.stops);
      for (let k = 0; k < model.bees.length; k++) this.drawBee(model, model.bees[k], frames[k]);
    }
    for (let i = this.grainsUsed; i < this.grains.length; i++) this.grains[i].visible = false;
  }

  /** The flowers' pieces and the stops' points, made again when the stops change. */
  private layStops(stops: readonly BeeStop[]): void {
    if (stops === this.laidStops) return;
    this.laidStops = stops;
    this.stopX = stops.map((stop) => pointAtDistance(this.stroke, stop.d).x);
    this.stopY = stops.map((stop) => pointAtDistance(this.stroke, stop.d).y);
    const key = stops.map((stop) => `${stop.d}|${stop.hue}|${stop.petals}`).join(' ');
    if (key === this.daisyKey) return;
    this.daisyKey = key;
    this.daisies.length = 0;
    this.flowerRigs.clear();
    for (const stop of stops) this.daisies.push(this.flowerRigs.add(new Daisy(stop)));
  }

  /** The flowers grown and shaken each frame. */
  private placeFlowers(stops: readonly BeeStop[]): void {
    for (let i = 0; i < stops.length; i++) {
      const stop = stops[i];
      const daisy = this.daisies[i];
      const g = this.reducedMotion ? 1 : smoothstep(this.grownOf(stop.bornAt, timing.flowerAppear));
      daisy.visible = !stop.dance && this.age >= stop.bornAt;
      if (!daisy.visible) continue;
      const a = this.flowerScale(stop, g, i);
      daisy.position.set(this.stopX[i], this.stopY[i]);
      daisy.stem.scale.set(a);
      const shake = this.visited[i] && !this.reducedMotion ? Math.sin(40 * this.worldSeconds) * flight.shake : 0;
      daisy.head.position.set(shake, -flower.stem * a);
      daisy.head.scale.set(a);
      daisy.petalRing.scale.set(0.5 + 0.5 * g);
    }
  }

  /** A stop's flower size at growth g, larger on wet ground. */
  private flowerScale(stop: BeeStop, g: number, i: number): number {
    return stop.size * (0.4 + 0.6 * g) * (1 + flower.wet * this.wetAt(this.stopX[i], this.stopY[i]));
  }

  /** How high over the path a bee waits at a stop: on the flower's head, or hovering at the dance stop. */
  private perchHeight(stops: readonly BeeStop[], i: number): number {
    const stop = stops[i];
    if (stop.dance) return flight.hover;
    const g = this.reducedMotion ? 1 : smoothstep(this.grownOf(stop.bornAt, timing.flowerAppear));
    return flower.stem * this.flowerScale(stop, g, i) - flower.perchDrop;
  }

  private drawBee(model: BeeForay, bee: Bee, frame: CreatureFrame<BeeShape> & BeeFrame): void {
    const c = this.grownOf(bee.bornAt, timing.beeAppear);
    frame.shape.visible = c > 0;
    if (c <= 0) return;
    const rig = keptRig(frame, 0) ?? rigFor(frame, 0, () => new BeeShape());
    const l = this.lifeOf(bee.bornAt);
    const { place } = frame;
    const { stops } = model;
    const from = stops[place.from];
    const to = stops[place.to];
    let x: number;
    let y: number;
    let tilt = 0;
    if (place.u === null) {
      x = this.stopX[place.from];
      y = this.stopY[place.from] - this.perchHeight(stops, place.from);
      if (from.dance && !this.reducedMotion) {
        x += 8 * Math.sin(10 * l);
        y += 5 * Math.sin(5 * l);
        tilt = 0.35 * Math.sin(30 * l);
      }
    } else {
      const s = smoothstep(place.u);
      const d = from.d + (to.d - from.d) * s;
      const at = frame.cursor.at(this.stroke, d);
      // Off the flowers' heads toward hovering height, and onto the next.
      const ends = this.perchHeight(stops, place.from) * (1 - s) + this.perchHeight(stops, place.to) * s;
      const lift = flight.hover + (ends - flight.hover) * (1 - Math.sin(Math.PI * place.u));
      x = at.x;
      y = at.y - lift + flight.bob * Math.sin(7 * l + bee.phase);
      const loop = loopNear(model.loops, d);
      if (loop !== undefined) {
        const w = 2 * Math.PI * ((d - loop) / (2 * foray.loopHalf) + 0.5);
        const back = -flight.loop * Math.sin(w);
        x += back * Math.cos(at.angle);
        y += back * Math.sin(at.angle) - flight.loop * (1 - Math.cos(w));
      }
      if (place.u < flight.puffFor && !from.dance && !this.reducedMotion) this.puff(x, y, place.u, bee);
    }
    if (this.reducedMotion) {
      // Standing still it faces the next stop, wherever it came from.
      const dx = this.stopX[place.to] - this.stopX[place.from];
      frame.facing = dx < 0 ? -1 : 1;
    } else if (frame.placed) {
      const dx = x - frame.lastX;
      if (Math.abs(dx) > flight.turnOver) frame.facing = dx > 0 ? 1 : -1;
      if (place.u !== null) tilt = clamp((y - frame.lastY) * frame.facing * flight.tilt, -flight.tiltMost, flight.tiltMost);
    }
    frame.placed = true;
    frame.lastX = x;
    frame.lastY = y;
    if (!this.reducedMotion) frame.phase += this.dt * bee.hum;
    const z = bee.size * (0.6 + 0.4 * c) * 0.6;
    frame.shape.position.set(x, y);
    frame.shape.scale.set(frame.facing * z, z);
    frame.shape.rotation = frame.facing * tilt;
    frame.shape.alpha = c;
    const open = -0.95 + (this.reducedMotion ? 0 : 0.55 * Math.sin(frame.phase));
    rig.wings[0].rotation = open - 0.25;
    rig.wings[1].rotation = open;
    rig.pollen.scale.set(0.1 + 0.3 * place.load);
  }

  /** Five grains of pollen puffing out from a bee leaving a flower. */
  private puff(x: number, y: number, u: number, bee: Bee): void {
    const spread = u / flight.puffFor;
    for (let j = 0; j < flight.puffs; j++) {
      const a = bee.phase + (2 * Math.PI * j) / flight.puffs;
      if (this.grainsUsed === this.grains.length) this.grains.push(this.dust.addChild(oval(0.9, 0.9, colours.pollen)));
      const grain = this.grains[this.grainsUsed++];
      grain.visible = true;
      grain.position.set(x + 6 * spread * Math.cos(a), y + 4 + 6 * spread * Math.sin(a));
      grain.alpha = 0.8 * (1 - spread);
    }
  }
}

/** The middle of the loop a flight at distance d is in, if any. */
function loopNear(loops: readonly number[], d: number): number | undefined {
  for (const middle of loops) if (Math.abs(d - middle) <= foray.loopHalf) return middle;
  return undefined;
}
