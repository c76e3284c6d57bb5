import { Container, Graphics } from 'pixi.js';
import { LinePool } from '../kit/linePool';
import { clamp, pointAtDistance, seededRandom, smoothstep, strokeLength, mixColour } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { cycle, meanOf } from '../kit/timing';
import { AnimalView, FrameRecords, keptRig, rigFor, type CreatureFrame, lastGrownAt } from './animalView';
import { BandMesh } from '../kit/bandMesh';
import { courseDistanceAt, coursePoint, coursePointInto, courseTimeAt, memberCourse, type RacetrackCourse } from './racetrackCourse';
import { LayerPieces } from './layerPieces';
import { oval } from './rig';
import { lineThrough, TraceLayer } from './traces';
import { tintTo } from '../kit/tint';

/** Points round a ripple ring, laid as a line of moving vertices. */
const ringPoints = 32;
const pod = { most: 3, pairAfter: 480, calfAfter: 200 };
const courseRule = { radiusBase: 30, radiusLength: 0.07, radiusMost: 70, speedBase: 24, speedDrawn: 26 };
const whaleModel = {
  firstSlot: 24,
  calfShare: 0.5,
  sizeBase: 6,
  sizePer: 14,
  sizeLeast: 8,
  sizeMost: 15,
  pressureBase: 0.85,
  pressureScale: 0.3,
  waveBase: 1.1,
  waveRandom: 0.4,
  cycleBase: 22,
  cycleRandom: 8,
  bornDelay: 160,
  bornStep: 120,
  appear: 900,
};
const calfPlace = { lag: 0.8, behind: 3.6, aside: 1.7 };
const spine = {
  points: 12,
  spacing: 0.95,
  step: 0.5,
  swayBase: 0.04,
  swayTail: 0.5,
  halves: [0.3, 0.58, 0.82, 0.98, 1.05, 1.05, 0.98, 0.85, 0.7, 0.54, 0.4, 0.3],
};
/** Dive phases of the cycle: at the surface, going down, under, coming up. */
const dive = { down: 0.6, downFor: 0.12, under: 0.72, up: 0.9, upFor: 0.1, fade: 0.62 };
const blows = { at: [0.14, 0.3, 0.46, 0.58], strengths: [0.7, 0.7, 0.7, 1], lasts: 2.4, ringLasts: 1.4, drops: 7 };
const wake = { ellipses: 8, band: 52, bandAlpha: 0.09 };
const colours = {
  back: 0x6c88a0,
  band: 0x8ba6ba,
  deep: 0x3d607a,
  pale: 0xdfe9ef,
  fluke: 0x5f7b94,
  spray: 0xf2f9fc,
  eye: 0x3a4a58,
  shadow: 0x2f5870,
};

export interface Whale {
  readonly calf: boolean;
  readonly slot: number;
  readonly size: number;
  readonly wave: number;
  readonly phase: number;
  /** Seconds of one dive cycle. */
  readonly cycle: number;
  readonly bornAt: number;
}

export interface WhalePod {
  readonly whales: readonly Whale[];
  readonly course: RacetrackCourse;
}

/** How many whales a stroke of `length` px calls: adults, and a calf over longer strokes. */
export function podSize(length: number): { adults: number; whales: number } {
  const adults = length > pod.pairAfter ? 2 : 1;
  return { adults, whales: Math.min(pod.most, adults + (length > pod.calfAfter ? 1 : 0)) };
}

/** One or two whales with a calf over longer strokes, and the loop they swim; null without points. */
export function whalePod(stroke: StrokeRecord): WhalePod | null {
  if (stroke.points.length === 0) return null;
  const L = strokeLength(stroke);
  const course = memberCourse(stroke, courseRule);
  const p = meanOf(stroke.points, 'pressure');
  const r = seededRandom(stroke.seed);
  const m = whaleModel;
  const { adults, whales: count } = podSize(L);
  const whales = Array.from({ length: count }, (_, k): Whale => {
    const [s, c, l, u] = [r(), r(), r(), r()];
    const calf = k >= adults;
    const slot = k === 0 ? Math.min(L, m.firstSlot) : L / 2;
    return {
      calf,
      slot,
      size:
        (calf ? m.calfShare : 1) *
        clamp(m.sizeBase + L / m.sizePer, m.sizeLeast, m.sizeMost) *
        (0.85 + 0.15 * s) *
        (m.pressureBase + m.pressureScale * p),
      wave: m.waveBase + m.waveRandom * c,
      phase: 2 * Math.PI * l,
      cycle: m.cycleBase + m.cycleRandom * u,
      bornAt: pointAtDistance(stroke, slot).time + m.bornDelay + m.bornStep * k,
    };
  });
  return { whales, course };
}

/** How far under a whale is (0 at the surface, 1 under) at course time t of its cycle. */
export function diveDepth(t: number, phase: number, period: number): number {
  const n = cycle(t + 3 * phase, period) / period;
  if (n < dive.down) return 0;
  if (n < dive.under) return smoothstep((n - dive.down) / dive.downFor);
  if (n < dive.up) return 1;
  return 1 - smoothstep((n - dive.up) / dive.upFor);
}

/** The blows active at course time t: seconds since each began and its strength. */
export function activeBlows(t: number, phase: number, period: number): { age: number; strength: number }[] {
  const n = cycle(t + 3 * phase, period);
  return blows.at
    .map((at, i) => ({ age: n - at * period, strength: blows.strengths[i] }))
    .filter((blow) => blow.age >= 0 && blow.age < blows.lasts);
}

/**
 * A whale drawn once, all in white and tinted each frame (its colours darken toward deep water
 * as it dives): bands along its spine for the shadow, body, back band and ridge, and pieces
 * placed on it (fluke, fins, dots, blowhole, eyes).
 */
class WhaleShape extends Container {
  readonly shadow = new BandMesh(spine.points, colours.shadow, 0.12);
  readonly fluke: Graphics;
  readonly fins: Graphics[];
  readonly body = new BandMesh(spine.points, colours.back);
  readonly band = new BandMesh(9, colours.band);
  readonly ridge = new BandMesh(8, colours.back);
  readonly dots: Graphics[];
  readonly blowhole = oval(0.12, 0.07, 0xffffff);
  readonly eyes: Graphics;
  /** The spine's points and half-widths, its shadow's points and the way it runs at each point, laid each frame. */
  readonly centre = new Float64Array(2 * spine.points);
  readonly shadowCentre = new Float64Array(2 * spine.points);
  readonly halves = new Float64Array(spine.points);
  readonly along = new Float64Array(spine.points);
  readonly point = coursePoint();
  /** How far under the whale was when its colours were last tinted. */
  shade = Number.NaN;
  /** Wake ellipses trailing behind and spray drops over the blowhole: unit shapes in the view's layers, placed each frame. */
  readonly wake: LayerPieces;
  readonly drops: LayerPieces;

  constructor(wakeLayer: Container, sprayLayer: Container) {
    super();
    this.addChild(this.shadow);
    this.fluke = this.addChild(
      new Graphics().poly([0.2, 0, -0.4, 0.5, -0.7, 1, -0.5, 0.25, -0.25, 0, -0.5, -0.25, -0.7, -1, -0.4, -0.5]).fill(0xffffff),
    );
    this.fins = [1, -1].map((side) =>
      this.addChild(new Graphics().poly([0, 0, -0.4, side * 1.1, -0.9, side * 0.9, -0.6, 0]).fill(0xffffff)),
    );
    this.addChild(this.body, this.band, this.ridge);
    this.dots = Array.from({ length: 5 }, () => this.addChild(oval(0.1, 0.1, 0xffffff)));
    this.addChild(this.blowhole);
    this.eyes = this.addChild(new Graphics().circle(0, 0.55, 0.09).circle(0, -0.55, 0.09).fill(0xffffff));
    this.wake = new LayerPieces(wakeLayer, wake.ellipses, () => oval(1, 1, 0xffffff));
    this.drops = new LayerPieces(sprayLayer, blows.at.length * blows.drops, () => oval(1, 1, colours.spray));
  }

  /** Hides the pieces that lie outside the whale's own container. */
  hideAround(): void {
    this.wake.hide();
    this.drops.hide();
  }

  override destroy(options?: Parameters<Container['destroy']>[0]): void {
    this.wake.destroy();
    this.drops.destroy();
    super.destroy(options);
  }
}

/** Tints the whale's pieces toward deep water by how far under it is. */
function tintWhale(rig: WhaleShape, under: number): void {
  rig.shade = under;
  tintTo(rig.body, mixColour(colours.back, colours.deep, under));
  tintTo(rig.band, mixColour(colours.band, colours.deep, under));
  const fluke = mixColour(colours.fluke, colours.deep, under);
  tintTo(rig.ridge, fluke);
  tintTo(rig.fluke, fluke);
  const pale = mixColour(colours.pale, colours.deep, under);
  for (const fin of rig.fins) tintTo(fin, pale);
  for (const dot of rig.dots) tintTo(dot, pale);
  const eye = mixColour(colours.eye, colours.deep, under);
  tintTo(rig.blowhole, eye);
  tintTo(rig.eyes, eye);
}

/** One or two whales, with a calf over longer strokes, swimming round the stroke, diving and blowing. */
export class WhaleView extends AnimalView {
  private readonly wakeLayer = new Container();
  private readonly band = this.motionMesh();
  private readonly whales = new Container({ label: 'creatures' });
  private readonly sprayLayer = new Container();
  private readonly rings = new Container();
  private readonly ringLines = new LinePool(this.rings, ringPoints, { width: 1, colour: colours.spray, ends: 'closed' });
  private readonly frames = new FrameRecords<WhaleShape>(this.whales);
  private readonly wakeBand = new TraceLayer(this.band, (g, revealed) =>
    lineThrough(g, this.stroke.points.slice(0, revealed), { color: colours.deep, width: wake.band, alpha: wake.bandAlpha }),
  );
  private model: WhalePod | null = null;

  constructor(stroke: StrokeRecord) {
    super(stroke);
    this.wakeLayer.addChild(this.band);
    this.sprayLayer.addChild(this.rings);
    this.container.addChild(this.wakeLayer, this.whales, this.sprayLayer);
  }

  protected rebuild(): void {
    this.model = whalePod(this.stroke);
    const count = this.model?.whales.length ?? 0;
    this.frames.grow(count);
    this.frames.all.slice(count).forEach((frame) => frame.rig?.hideAround());
  }

  protected draw(): void {
    if (this.standsPosed(lastGrownAt(this.model?.whales, whaleModel.appear))) return;
    this.wakeBand.draw(this.stroke, this.age, this.environments);
    this.ringLines.begin();
    const model = this.model;
    if (model) for (let k = 0; k < model.whales.length; k++) this.drawWhale(model, model.whales[k], this.frames.all[k]);
    this.ringLines.end();
  }

  private drawWhale(model: WhalePod, whale: Whale, frame: CreatureFrame<WhaleShape>): void {
    const g = this.grownOf(whale.bornAt, whaleModel.appear);
    frame.shape.visible = g > 0;
    const rig = keptRig(frame, 0) ?? rigFor(frame, 0, () => new WhaleShape(this.wakeLayer, this.sprayLayer));
    if (g <= 0) {
      rig.hideAround();
      return;
    }
    const { course } = model;
    const first = model.whales[0];
    // A calf keeps beside the first whale on its clock and its dive cycle.
    const lead = whale.calf ? first : whale;
    const l = whale.calf ? this.lifeOf(first.bornAt) - (this.reducedMotion ? 0 : calfPlace.lag) : this.lifeOf(whale.bornAt);
    const D = courseDistanceAt(course, courseTimeAt(course, lead.slot) + l) - (whale.calf ? calfPlace.behind * first.size : 0);
    const aside = whale.calf ? calfPlace.aside * first.size : 0;
    // Dives and blows follow the lead's own course time, so a calf goes down and up with it.
    const t = courseTimeAt(course, lead.slot) + this.lifeOf(lead.bornAt);
    const under = this.reducedMotion ? 0 : diveDepth(t, lead.phase, lead.cycle);
    const z = whale.size * (0.55 + 0.45 * g);
    const { centre, shadowCentre, halves, along, point } = rig;
    const last = spine.points - 1;
    for (let j = 0; j < spine.points; j++) {
      const at = coursePointInto(course, D - spine.spacing * z * j, point);
      const sway = (j / last) ** 2;
      const push =
        aside +
        (this.reducedMotion ? 0 : Math.sin(l * whale.wave - spine.step * j + whale.phase) * z * (spine.swayBase + spine.swayTail * sway));
      centre[2 * j] = at.x - push * at.sin;
      centre[2 * j + 1] = at.y + push * at.cos;
      shadowCentre[2 * j] = centre[2 * j] + 4;
      shadowCentre[2 * j + 1] = centre[2 * j + 1] + 7;
      halves[j] = spine.halves[j] * z;
    }
    for (let j = 0; j < spine.points; j++) {
      const a = 2 * Math.max(0, j - 1);
      const b = 2 * Math.min(last, j + 1);
      along[j] = Math.atan2(centre[a + 1] - centre[b + 1], centre[a] - centre[b]);
    }
    frame.shape.alpha = g * (1 - dive.fade * under);
    rig.body.lay(centre, halves);
    rig.shadow.lay(shadowCentre, halves);
    rig.band.lay(centre, halves, 1, 0.62);
    rig.ridge.lay(centre, halves, 1, 0.28);
    const span = 1.6 * z * (0.8 + 0.2 * Math.cos(1.1 * l * whale.wave - 5.5 + whale.phase));
    rig.fluke.position.set(centre[2 * last], centre[2 * last + 1]);
    rig.fluke.rotation = along[last];
    rig.fluke.scale.set(1.1 * z, span / 2);
    for (let i = 0; i < rig.fins.length; i++) {
      const fin = rig.fins[i];
      const side = i === 0 ? 1 : -1;
      const a = along[3];
      const edge = 0.9 * halves[3] * side;
      fin.position.set(centre[6] - edge * Math.sin(a), centre[7] + edge * Math.cos(a));
      fin.rotation = a;
      const o = 0.75 + 0.25 * Math.sin(0.9 * l + whale.phase + (i === 0 ? 0 : 1.7));
      fin.scale.set(z, z * o);
    }
    for (let i = 0; i < rig.dots.length; i++) {
      const dot = rig.dots[i];
      const j = 3 + i;
      const a = along[j];
      const off = (i % 2 === 0 ? 0.45 : -0.45) * halves[j];
      dot.position.set(centre[2 * j] - off * Math.sin(a), centre[2 * j + 1] + off * Math.cos(a));
      dot.scale.set(z);
    }
    rig.blowhole.position.set(centre[4], centre[5]);
    rig.blowhole.rotation = along[2];
    rig.blowhole.scale.set(z);
    rig.eyes.position.set(centre[2], centre[3]);
    rig.eyes.rotation = along[1];
    rig.eyes.scale.set(z);
    if (under !== rig.shade) tintWhale(rig, under);
    if (this.reducedMotion) {
      rig.hideAround();
      return;
    }
    this.placeWake(rig, course, D - spine.spacing * z * last, whale.size, under, g);
    this.placeBlows(rig, t, lead, centre[4], centre[5], whale, g);
  }

  /** Eight wake ellipses behind the tail along the course. */
  private placeWake(rig: WhaleShape, course: RacetrackCourse, tail: number, size: number, under: number, g: number): void {
    const all = rig.wake.all;
    for (let j = 0; j < all.length; j++) {
      const ellipse = all[j];
      const r = size * (0.8 + 0.45 * j);
      const at = coursePointInto(course, tail - 0.9 * size * (j + 1), rig.point);
      ellipse.visible = true;
      ellipse.position.set(at.x, at.y);
      ellipse.rotation = at.heading;
      ellipse.scale.set(r, 0.55 * r);
      ellipse.alpha = (1 - j / 9) * 0.35 * (1 - 0.85 * under) * g;
    }
  }

  /** Each active blow: seven drops rising from the blowhole, and a ring spreading round it at first; drops of blows not active are hidden. */
  private placeBlows(rig: WhaleShape, t: number, lead: Whale, bx: number, by: number, whale: Whale, g: number): void {
    const height = (14 + 1.7 * whale.size) * (1 + 0.4 * this.wetAt(bx, by));
    const n = cycle(t + 3 * lead.phase, lead.cycle);
    let b = 0;
    for (let k = 0; k < blows.at.length; k++) {
      const age = n - blows.at[k] * lead.cycle;
      if (!(age >= 0 && age < blows.lasts)) continue;
      const strength = blows.strengths[k];
      for (let j = 0; j < blows.drops; j++) {
        const drop = rig.drops.all[b * blows.drops + j];
        const rise = Math.min(1, 1.5 * age) * ((j + 1) / blows.drops) * height * strength;
        drop.visible = true;
        drop.position.set(bx + Math.sin(2.1 * j + whale.phase) * 5 * age, by - rise);
        drop.scale.set((1.6 + 0.5 * j) * (1 + 0.5 * age) * (whale.calf ? 0.6 : 1));
        drop.alpha = (1 - age / blows.lasts) * (1 - j / 9) * 0.55 * g;
      }
      b += 1;
      if (age >= blows.ringLasts) continue;
      const radius = 3 + 1.2 * age * whale.size;
      this.ringLines.ellipse(bx, by, radius, radius, colours.spray, (1 - age / blows.ringLasts) * 0.5 * g);
    }
    rig.drops.hide(b * blows.drops);
  }
}
