import { Container, Graphics, GraphicsContext, Matrix } from 'pixi.js';
import { clamp, easeOutBack, easeOutCubic, pointAtDistance, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { destroyOwned } from '../kit/destroyOwned';
import { starPoints } from '../kit/drawing';
import { builtShapes, layScaledShapes, layShapes, shapesDrawnBy, stillLook } from '../kit/drawnPieces';
import { ageClock, LivingView } from '../kit/livingView';
import type { MotionLook } from '../kit/motionProgram';
import { ValuesGate } from '../kit/redrawGates';
import { SharedShapes } from '../kit/sharedShapes';
import { cycle } from '../kit/timing';
import { metalLight } from './metalLight';

const most = 64;
const sparkArches = 40;
const weightModel = { ahead: [4, 14, 24, 34], slow: 0.6, pressure: 0.55, less: 0.05, tapBase: 0.1, tapPressure: 0.25 };
const sizeModel = {
  widthBase: 26,
  widthWeight: 72,
  power: 1.2,
  thickness: 0.085,
  thinnest: 3,
  thickest: 8.5,
  legBase: 0.06,
  legWeight: 0.45,
  foot: 3.2,
  footShare: 0.95,
  footLeast: 3,
  footMost: 7.5,
};
const placing = { ahead: 34, tiltFrom: 0.5, tiltSpan: 0.6, tiltMost: 0.5, tapBelow: 12 };
const drawsModel = { petalsBase: 4, petals: 3, glintBase: 5200, glintRandom: 3200, wideSparks: 62 };
const sparkModel = {
  alongBase: 0.2,
  alongStep: 0.35,
  along: 0.3,
  drift: 0.5,
  riseBase: 14,
  riseHeight: 0.35,
  periodBase: 3000,
  periodRandom: 2200,
  sizeBase: 1.5,
  sizeWidth: 60,
};
const timing = {
  firstDelay: 30,
  start: 120,
  riseBase: 650,
  riseWidth: 4,
  scrollsAt: 0.7,
  tierStep: 90,
  scrollTime: 420,
  crownAt: 0.85,
  crownTime: 380,
  crownOvershoot: 0.7,
  feet: 260,
  after: 1600,
  doneShare: 0.7,
  doneTail: 620,
};
const tiersModel = { per: 26, most: 3, legTwo: 26, legOne: 14 };
const geometry = { step: 5, fewest: 8, most: 40 };
/** Body bands, bottom first: extra width (or share of the thickness), shift toward the light as a share of it, colour, alpha. */
const glowBands = [
  { extra: 15, colour: 0xffdf8a, alpha: 0.07 },
  { extra: 8, colour: 0xffdf8a, alpha: 0.1 },
];
const bodyBands = [
  { share: 1, shift: 0, colour: 0xb5822a, alpha: 1 },
  { share: 0.78, shift: 0.1, colour: 0xeec352, alpha: 1 },
  { share: 0.3, shift: 0.3, colour: 0xfff0b0, alpha: 0.95 },
];
const shadow = { colour: 0x6b5320, alpha: 0.16, depth: 0.18 };
const scrollLook = { turns: 1.3, shrink: 0.32, points: 14, radius: 0.09, dark: 0xb98428, light: 0xf6d673, width: 0.42, knob: 0.5 };
const crown = { pendantFrom: 34, pendant: 0.06, flower: 0.45, flowerPx: 1.5, colour: 0xeec352, heart: 0xfff0b0 };
const feet = { plate: 1.4, petal: 0.45, colour: 0xd9a93e, heart: 0xfff0b0 };
const springModel = { size: 0.06, decay: 5.5, rate: 14, squash: 0.4, sway: 0.03, swayRate: 10 };
const breathe = { base: 0.8, wave: 0.2, rate: 1.1 };
const shine = { share: 0.4, colour: 0xfff6d0, sizeBase: 1.6, sizeWidth: 45, stillSpark: 0.45 };

export interface ArchSpark {
  readonly along: number;
  readonly drift: number;
  readonly rise: number;
  readonly period: number;
  readonly offset: number;
  readonly size: number;
}

export interface GoldenArch {
  readonly x: number;
  readonly y: number;
  readonly tilt: number;
  readonly width: number;
  readonly thickness: number;
  readonly leg: number;
  readonly height: number;
  readonly span: number;
  readonly petals: number;
  readonly flip: boolean;
  readonly side: number;
  readonly glintPeriod: number;
  readonly glintOffset: number;
  readonly sparks: readonly ArchSpark[];
  readonly bornAt: number;
  readonly rise: number;
  readonly tiers: number;
  readonly legTiers: number;
}

interface Sized {
  readonly width: number;
  readonly thickness: number;
  readonly leg: number;
  readonly height: number;
  readonly footprint: number;
}

function sizeOf(w: number): Sized {
  const s = sizeModel;
  const width = s.widthBase + s.widthWeight * w ** s.power;
  const thickness = clamp(s.thickness * width, s.thinnest, s.thickest);
  const leg = width * (s.legBase + s.legWeight * w);
  return {
    width,
    thickness,
    leg,
    height: leg + width / 2 + 2 * thickness,
    footprint: width + thickness + s.foot * clamp(s.footShare * thickness, s.footLeast, s.footMost),
  };
}

/** A row of ornate golden arches standing foot to foot along the path. */
export function goldenArchesOf(stroke: StrokeRecord): GoldenArch[] {
  const first = stroke.points[0];
  if (!first) return [];
  const r = seededRandom(stroke.seed);
  const length = strokeLength(stroke);
  const tap = length - first.distance < placing.tapBelow;
  const arches: GoldenArch[] = [];
  let at = first.distance;
  let previousEnd = first.distance;
  while (arches.length < most) {
    const w = tap
      ? weightModel.tapBase + weightModel.tapPressure * first.pressure
      : (() => {
          const ahead = weightModel.ahead.map((d) => pointAtDistance(stroke, at + d));
          const p = ahead.reduce((sum, q) => sum + q.pressure, 0) / ahead.length;
          const s = ahead.reduce((sum, q) => sum + q.speed, 0) / ahead.length;
          return clamp(weightModel.slow * (1 - s) + weightModel.pressure * p - weightModel.less);
        })();
    const size = sizeOf(w);
    const here = pointAtDistance(stroke, at);
    const there = pointAtDistance(stroke, at + placing.ahead);
    let direction = Math.atan2(there.y - here.y, there.x - here.x);
    if (!(Math.hypot(there.x - here.x, there.y - here.y) > 0)) direction = 0;
    // Folded into (-pi/2, pi/2]: an arch stands upright whichever way the path runs.
    if (direction > Math.PI / 2) direction -= Math.PI;
    if (direction <= -Math.PI / 2) direction += Math.PI;
    const span = Math.abs(Math.cos(direction)) * size.footprint + Math.abs(Math.sin(direction)) * size.height;
    const centre = arches.length === 0 ? first.distance : previousEnd + span / 2;
    if (arches.length > 0 && (length - previousEnd < span || length - previousEnd < placing.ahead)) break;
    const reduce = Math.abs(direction) > placing.tiltFrom ? clamp(1 - (Math.abs(direction) - placing.tiltFrom) / placing.tiltSpan) : 1;
    const tilt = clamp(direction * reduce, -placing.tiltMost, placing.tiltMost);
    const index = arches.length;
    const petals = drawsModel.petalsBase + Math.floor(drawsModel.petals * r());
    const flip = r() < 0.5;
    const side = r() < 0.5 ? -1 : 1;
    const glintPeriod = drawsModel.glintBase + drawsModel.glintRandom * r();
    const glintOffset = r();
    // Every arch draws its two sparks' values, so later arches keep theirs.
    const sparkDraws = [0, 1].map(() => [r(), r(), r()]);
    const sparkCount = index >= sparkArches ? 0 : size.width >= drawsModel.wideSparks ? 2 : index % 2 === 0 ? 1 : 0;
    const sparks = sparkDraws.slice(0, sparkCount).map(([along, drift, period], k) => ({
      along: sparkModel.alongBase + sparkModel.alongStep * k + sparkModel.along * along,
      drift: (drift - 0.5) * sparkModel.drift * size.width,
      rise: sparkModel.riseBase + sparkModel.riseHeight * size.height,
      period: sparkModel.periodBase + sparkModel.periodRandom * period,
      offset: cycle(glintOffset + 0.37 * (k + 1), 1),
      size: sparkModel.sizeBase + size.width / sparkModel.sizeWidth,
    }));
    const place = pointAtDistance(stroke, centre);
    const farEnd = pointAtDistance(stroke, centre + span / 2);
    arches.push({
      x: place.x,
      y: place.y,
      tilt,
      ...size,
      span,
      petals,
      flip,
      side,
      glintPeriod,
      glintOffset,
      sparks,
      bornAt: index === 0 ? first.time + timing.firstDelay : farEnd.time,
      rise: timing.riseBase + timing.riseWidth * size.width,
      tiers: clamp(Math.floor(size.width / tiersModel.per), 1, tiersModel.most),
      legTiers: size.leg > tiersModel.legTwo ? 2 : size.leg > tiersModel.legOne ? 1 : 0,
    });
    previousEnd = centre + span / 2;
    at = previousEnd;
    if (tap) break;
  }
  return arches;
}

/** One half of an arch from its foot to the crown: the leg straight up and a quarter circle, in the arch's frame. */
export function archHalf(arch: GoldenArch, side: number): { x: number; y: number }[] {
  const radius = arch.width / 2;
  const quarter = (Math.PI / 2) * radius;
  const total = arch.leg + quarter;
  const count = clamp(Math.round(total / geometry.step), geometry.fewest, geometry.most);
  return Array.from({ length: count + 1 }, (_, k) => {
    const d = (total * k) / count;
    if (d <= arch.leg) return { x: side * radius, y: -d };
    const a = (d - arch.leg) / radius;
    return { x: side * radius * Math.cos(a), y: -arch.leg - radius * Math.sin(a) };
  });
}

/** The part of a polyline grown by g, the last segment in part. */
function grownPart(points: readonly { x: number; y: number }[], g: number): { x: number; y: number }[] {
  if (g <= 0 || points.length < 2) return [];
  const reach = g * (points.length - 1);
  const whole = Math.floor(reach);
  const shown = points.slice(0, whole + 1);
  const part = reach - whole;
  if (part > 0 && whole + 1 < points.length) {
    const [a, b] = [points[whole], points[whole + 1]];
    shown.push({ x: a.x + (b.x - a.x) * part, y: a.y + (b.y - a.y) * part });
  }
  return shown;
}

function scrollAt(cx: number, cy: number, radius: number, from: number, turn: number, shown: number): number[] {
  const points: number[] = [];
  const count = Math.max(2, Math.round(scrollLook.points * shown));
  for (let k = 0; k < count; k++) {
    const f = k / (scrollLook.points - 1);
    const a = from + turn * 2 * Math.PI * scrollLook.turns * f;
    const rr = radius * (1 - (1 - scrollLook.shrink) * f);
    points.push(cx + rr * Math.cos(a), cy + rr * Math.sin(a));
  }
  return points;
}

function strokeLine(g: Graphics, points: readonly number[], width: number, color: number, alpha = 1): void {
  if (points.length < 4) return;
  g.moveTo(points[0], points[1]);
  for (let k = 2; k + 1 < points.length; k += 2) g.lineTo(points[k], points[k + 1]);
  g.stroke({ color, width, alpha, cap: 'round', join: 'round' });
}

/** Paints an arch at an age since it was born: the glow and body bands, scrolls, crown, feet. */
function paintArch(glow: Graphics, body: Graphics, arch: GoldenArch, age: number): void {
  glow.clear();
  body.clear();
  const g = easeOutCubic(clamp((age - timing.start) / arch.rise));
  if (g <= 0) return;
  const fade = clamp((age - timing.start) / timing.feet);
  const halves = [-1, 1].map((side) => grownPart(archHalf(arch, side), g).flatMap((p) => [p.x, p.y]));
  body.ellipse(0, 0, arch.width / 2 + arch.thickness, shadow.depth * arch.width).fill({ color: shadow.colour, alpha: shadow.alpha * fade });
  for (const band of glowBands) for (const half of halves) strokeLine(glow, half, arch.thickness + band.extra, band.colour, band.alpha);
  for (const band of bodyBands) {
    const shift = band.shift * arch.thickness;
    for (const half of halves) {
      strokeLine(
        body,
        half.map((v, k) => v + (k % 2 === 0 ? metalLight.x : metalLight.y) * shift),
        band.share * arch.thickness,
        band.colour,
        band.alpha,
      );
    }
  }
  // Scrolls draw in from 70 % of the rise, 90 ms per tier; inside the arch they hang below the curve, on the legs they curl inward.
  const radius = arch.width / 2;
  const scrollRadius = scrollLook.radius * arch.width;
  for (let tier = 0; tier < arch.tiers + arch.legTiers; tier++) {
    const shown = easeOutCubic(clamp((age - timing.start - timing.scrollsAt * arch.rise - timing.tierStep * tier) / timing.scrollTime));
    if (shown <= 0) continue;
    const inside = tier < arch.tiers;
    for (const side of [-1, 1]) {
      const turn = (arch.flip ? -1 : 1) * side;
      const cx = inside ? side * radius * (0.3 + 0.14 * tier) : side * (radius - scrollRadius - arch.thickness / 2);
      const cy = inside ? -arch.leg - radius * (0.62 - 0.16 * tier) : -arch.leg * (0.35 + 0.35 * (tier - arch.tiers));
      const points = scrollAt(cx, cy, scrollRadius * (inside ? 1 : 0.8), inside ? -Math.PI / 2 : 0, turn, shown);
      strokeLine(body, points, scrollLook.width * arch.thickness + 1, scrollLook.dark);
      strokeLine(body, points, scrollLook.width * arch.thickness, scrollLook.light);
      const n = points.length;
      body.circle(points[n - 2], points[n - 1], scrollLook.knob * scrollLook.width * arch.thickness + 0.5).fill(scrollLook.light);
    }
  }
  const pop = easeOutBack(clamp((age - timing.start - timing.crownAt * arch.rise) / timing.crownTime), timing.crownOvershoot);
  if (pop > 0) {
    const top = -arch.leg - radius;
    if (arch.width > crown.pendantFrom)
      body.circle(0, top + arch.thickness + crown.pendant * arch.width, crown.pendant * arch.width * pop).fill(crown.colour);
    const lobe = (crown.flower * arch.thickness + crown.flowerPx) * pop;
    for (const a of [-Math.PI / 2, -Math.PI / 2 - 0.9, -Math.PI / 2 + 0.9])
      body.circle(lobe * Math.cos(a), top - arch.thickness / 2 + lobe * Math.sin(a), lobe * 0.8);
    body.fill(crown.colour);
    body.circle(0, top - arch.thickness / 2, lobe * 0.45).fill(crown.heart);
  }
  for (const side of [-1, 1]) {
    const x = side * radius;
    body.roundRect(x - feet.plate * arch.thickness, -1, 2 * feet.plate * arch.thickness, 2.5, 1).fill({ color: feet.colour, alpha: fade });
    const petal = feet.petal * arch.thickness;
    for (let k = 0; k < arch.petals; k++) {
      const a = (2 * Math.PI * k) / arch.petals;
      body.circle(x + 1.4 * petal * Math.cos(a), -arch.thickness - 1.4 * petal * Math.sin(a), petal);
    }
    body.fill({ color: feet.colour, alpha: fade });
    body.circle(x, -arch.thickness, 0.7 * petal).fill({ color: feet.heart, alpha: fade });
  }
}

/** When an arch stops repainting, after its birth. */
const doneAfter = (arch: GoldenArch) =>
  Math.max(
    timing.start + arch.rise + timing.after,
    timing.doneShare * (timing.start + arch.rise) + timing.tierStep * (arch.tiers + arch.legTiers) + timing.doneTail,
  );

class ArchObject extends Container {
  readonly glow = new Graphics();
  readonly body = new Graphics();
  paintedAt = Number.NaN;

  constructor() {
    super();
    this.addChild(this.glow, this.body);
  }
}

/** Lights are drawn at this radius and scaled to their size, so that their circles stay round. */
const lightRadius = 8;
type LightShape = 'star' | 'spark';
const lightShapes: Record<LightShape, (context: GraphicsContext) => void> = {
  // The star's disc is half its reach, at half its alpha.
  star: (context) => {
    context.circle(0, 0, lightRadius / 2).fill({ color: shine.colour, alpha: 0.5 });
    context.poly(starPoints(0, 0, lightRadius)).fill({ color: 0xffffff, alpha: 1 });
  },
  spark: (context) => {
    context.circle(0, 0, lightRadius).fill({ color: shine.colour, alpha: 1 });
  },
};

/** Shows a light at a point of its arch's frame, at a size and alpha. */
function placeLight(piece: Graphics, arch: GoldenArch, x: number, y: number, size: number, alpha: number): void {
  const cos = Math.cos(arch.tilt);
  const sin = Math.sin(arch.tilt);
  piece.visible = true;
  piece.position.set(arch.x + x * cos - y * sin, arch.y + x * sin + y * cos);
  piece.scale.set(size / lightRadius);
  piece.alpha = alpha;
}

/** An arch's lights, made once and then only moved, scaled and faded. */
interface ArchLights {
  /** The arch's path from foot to foot, in its own frame. */
  readonly path: readonly { x: number; y: number }[];
  readonly star: Graphics;
  readonly sparks: readonly Graphics[];
}

/** A row of ornate golden arches that rise from their feet, spring into their pose and shine. */
export class GoldenArchView extends LivingView {
  private arches: GoldenArch[] = [];
  private objects: ArchObject[] = [];
  private lights: ArchLights[] = [];
  private grownAt = 0;
  private readonly shine = new Container();
  private readonly shapes = new SharedShapes<LightShape>((context, key) => lightShapes[key](context));
  /** The risen row, laid once: glows and bodies, then their lights. */
  private readonly resting = this.motionMesh();
  private readonly restingLights = this.motionMesh();
  private readonly laid = new ValuesGate();
  /** The lights drawn to be moved were let go once the row was laid. */
  private lightsDropped = false;

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.shine);
  }

  protected rebuild(): void {
    this.arches = goldenArchesOf(this.stroke);
    for (const object of this.objects) destroyOwned(object);
    for (const child of [...this.shine.children]) destroyOwned(child);
    this.objects = this.arches.map((arch) => {
      const object = new ArchObject();
      object.position.set(arch.x, arch.y);
      object.rotation = arch.tilt;
      return object;
    });
    const light = (shape: LightShape) => {
      const piece = this.shine.addChild(new Graphics(this.shapes.of(shape)));
      piece.visible = false;
      return piece;
    };
    this.lights = this.arches.map((arch) => ({
      path: [...archHalf(arch, -1), ...archHalf(arch, 1).reverse()],
      star: light('star'),
      sparks: arch.sparks.map(() => light('spark')),
    }));
    this.grownAt = Math.max(0, ...this.arches.map((arch) => arch.bornAt + doneAfter(arch)));
    this.container.removeChildren();
    this.container.addChild(this.resting, ...this.objects, this.shine, this.restingLights);
    this.laid.always();
    this.lightsDropped = false;
  }

  protected draw(): void {
    if (this.standsStill(this.grownAt)) return;
    if (this.reducedMotion || this.age >= this.grownAt) {
      if (this.laid.changed(this.reducedMotion)) this.layArches();
      return;
    }
    // Rising again (motion back on before the row has risen): drawn anew.
    if (this.lightsDropped) this.rebuild();
    if (this.laid.changed(-1)) {
      for (const mesh of [this.resting, this.restingLights]) {
        mesh.begin();
        mesh.end();
      }
      for (const object of this.objects) object.visible = true;
    }
    const t = this.age / 1000;
    for (let i = 0; i < this.arches.length; i++) {
      const arch = this.arches[i];
      const object = this.objects[i];
      const age = this.reducedMotion ? Number.POSITIVE_INFINITY : this.age - arch.bornAt;
      const done = doneAfter(arch);
      object.visible = age > timing.start;
      const shining = object.visible && age >= timing.start + arch.rise;
      if (!shining) this.hideLights(this.lights[i]);
      if (!object.visible) continue;
      const paintAge = Math.min(age, done);
      if (paintAge !== object.paintedAt) {
        paintArch(object.glow, object.body, arch, paintAge);
        object.paintedAt = paintAge;
      }
      const since = (age - timing.start - arch.rise) / 1000;
      const s =
        this.reducedMotion || since <= 0 ? 0 : springModel.size * Math.exp(-springModel.decay * since) * Math.cos(springModel.rate * since);
      const swayed =
        this.reducedMotion || since <= 0
          ? 0
          : springModel.sway * Math.exp(-springModel.decay * since) * Math.sin(springModel.swayRate * since) * arch.side;
      object.scale.set(1 - springModel.squash * s, 1 + s);
      object.rotation = arch.tilt + swayed;
      object.glow.alpha = this.reducedMotion ? 1 : breathe.base + breathe.wave * Math.sin(breathe.rate * t + 6.28 * arch.glintOffset);
      if (shining) this.placeLights(arch, this.lights[i], t);
    }
  }

  /**
   * Lays the risen arches into motion meshes: each arch's glow, which the kit's program breathes,
   * under its body; the star as a light at each point of the arch's path, shown in turn as it
   * travels over it; the sparks rising and drifting from their places. The drawn arches are let go.
   */
  private layArches(): void {
    const still = this.reducedMotion;
    const mesh = this.resting;
    const lights = this.restingLights;
    mesh.begin();
    lights.begin();
    const star = shapesDrawnBy(lightShapes.star);
    const spark = shapesDrawnBy(lightShapes.spark);
    this.arches.forEach((arch, i) => {
      const object = this.objects[i];
      paintArch(object.glow, object.body, arch, doneAfter(arch));
      const frame = new Matrix().rotate(arch.tilt).translate(arch.x, arch.y);
      const breathing: MotionLook = {
        motion: 'pulse',
        rate: breathe.rate,
        phase: 6.28 * arch.glintOffset,
        gain: 2 * breathe.wave,
        bias: -(breathe.base - breathe.wave) / (2 * breathe.wave),
        still: 1,
      };
      layShapes(mesh, builtShapes(object.glow.context), breathing, frame);
      layShapes(mesh, builtShapes(object.body.context), stillLook, frame);
      object.glow.clear();
      object.body.clear();
      object.visible = false;
      const { path } = this.lights[i];
      const at = (share: number) => {
        const p = path[Math.min(path.length - 1, Math.round(share * (path.length - 1)))];
        return frame.apply(p);
      };
      const size = shine.sizeBase + arch.width / shine.sizeWidth;
      const turns = (1000 * 2 * Math.PI) / arch.glintPeriod;
      if (still) {
        const p = at(0.5);
        layScaledShapes(lights, star, p.x, p.y, 1, { ...stillLook, sizeBase: (2 * size) / lightRadius });
      } else
        path.forEach((_, j) => {
          // The star stands at path point j while its travel rounds to it.
          const p = frame.apply(path[j]);
          const from = (shine.share * (j - 0.5)) / (path.length - 1);
          layScaledShapes(lights, star, p.x, p.y, Math.sin((Math.PI * j) / (path.length - 1)), {
            motion: 'flow',
            rate: turns,
            phase: 2 * Math.PI * (arch.glintOffset - from),
            power: (path.length - 1) / shine.share,
            gain: 50,
            sizeBase: (2 * size) / lightRadius,
          });
        });
      arch.sparks.forEach((s) => {
        const base = path[Math.min(path.length - 1, Math.round(s.along * (path.length - 1)))];
        const c = shine.stillSpark;
        const p = still ? frame.apply({ x: base.x + s.drift * c, y: base.y - s.rise * c }) : frame.apply(base);
        const rise = frame.apply({ x: base.x + s.drift, y: base.y - s.rise });
        const sized = s.size / lightRadius;
        const look: MotionLook = still
          ? { ...stillLook, sizeBase: sized * (1 - 0.5 * c) }
          : {
              motion: 'flow',
              rate: (1000 * 2 * Math.PI) / s.period,
              phase: 2 * Math.PI * s.offset,
              sizeBase: sized,
              sizeGrowth: -0.5 * sized,
              move: [rise.x - p.x, rise.y - p.y],
            };
        layScaledShapes(lights, spark, p.x, p.y, still ? Math.sin(Math.PI * c) : 1, look);
      });
    });
    mesh.end();
    lights.end();
    for (const child of [...this.shine.children]) destroyOwned(child);
    this.lightsDropped = true;
  }

  private hideLights(lights: ArchLights): void {
    lights.star.visible = false;
    for (const spark of lights.sparks) spark.visible = false;
  }

  /** The travelling star and the rising sparks of an arch, placed in canvas coordinates. */
  private placeLights(arch: GoldenArch, lights: ArchLights, t: number): void {
    const { path } = lights;
    const size = shine.sizeBase + arch.width / shine.sizeWidth;
    const q = this.reducedMotion ? -1 : cycle((1000 * t) / arch.glintPeriod + arch.glintOffset, 1);
    if (this.reducedMotion || q < shine.share) {
      const along = this.reducedMotion ? 0.5 : q / shine.share;
      const at = path[Math.min(path.length - 1, Math.round(along * (path.length - 1)))];
      // The star reaches twice the light's size.
      placeLight(lights.star, arch, at.x, at.y, 2 * size, this.reducedMotion ? 1 : Math.sin(Math.PI * along));
    } else lights.star.visible = false;
    for (let k = 0; k < arch.sparks.length; k++) {
      const spark = arch.sparks[k];
      const c = this.reducedMotion ? shine.stillSpark : cycle((1000 * t) / spark.period + spark.offset, 1);
      const base = path[Math.min(path.length - 1, Math.round(spark.along * (path.length - 1)))];
      placeLight(
        lights.sparks[k],
        arch,
        base.x + spark.drift * c,
        base.y - spark.rise * c,
        spark.size * (1 - 0.5 * c),
        Math.sin(Math.PI * c),
      );
    }
  }

  protected override release(): void {
    for (const child of [...this.shine.children]) destroyOwned(child);
    this.shapes.destroy();
  }
}
