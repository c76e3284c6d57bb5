import { Container, Graphics } from 'pixi.js';
import { clamp, easeOutBack, pointAtDistance, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { star } from '../kit/drawing';
import { ageClock, LivingView } from '../kit/livingView';
import { builtShapes, layShapes, stillLook } from '../kit/drawnPieces';
import type { MotionLook } from '../kit/motionProgram';
import { KeyGate, ValuesGate } from '../kit/redrawGates';
import { cycle } from '../kit/timing';
import { layAbout, layPosed, shapesOf } from './restingMetal';

const pitches = [5.4, 6.6, 7.8, 9.2];
const weightModel = { pressure: 0.5, slow: 0.5, speedScale: 2.5, firstSpeed: 0.4, at: [15, 30, 45, 60], from: 0.15, span: 0.65 };
const sizeModel = { radiusBase: 9, radiusWeight: 32, jitterBase: 0.92, jitter: 0.16, fewestTeeth: 9, mostTeeth: 38 };
const spokeModel = { noneBelow: 13, fewBelow: 26, fewBase: 3, fewRandom: 3, manyBase: 5, manyRandom: 2 };
const trainModel = {
  most: 56,
  firstWeight: 0.15,
  firstPressure: 0.5,
  speedBase: 1.2,
  speedRandom: 0.4,
  tapBelow: 12,
  tapPace: 0.5,
  step: 2,
  clearance: 1.6,
  delay: 40,
  tones: 3,
};
/** The tooth profile: (radial offset, half-width) in units of the pitch, from the root up. */
const toothProfile = [
  [-0.36, 0.27],
  [-0.126, 0.23],
  [0, 0.19],
  [0.18, 0.15],
  [0.264, 0.11],
  [0.3, 0.06],
] as const;
const tip = 0.3;
const body = {
  rimShare: 0.55,
  leastRim: 2,
  hubShare: 0.28,
  leastHub: 2.6,
  mostHub: 9,
  bore: 0.46,
  ringGap: 0.1,
  leastRingGap: 2,
  narrowestRing: 4,
  spokeShare: 0.13,
  leastSpoke: 2.4,
  windowSide: 0.05,
  edgeWidth: 1.3,
  edgeAlpha: 0.85,
  windowEdgeWidth: 1,
  windowEdgeAlpha: 0.7,
  rimWidth: 1.2,
  rimAlpha: 0.55,
};
/** Tones: body, face, edge (brass, copper, steel). */
const tones = [
  { body: 0xdcb25c, face: 0xf0d58e, edge: 0x9a7432 },
  { body: 0xcd8e60, face: 0xe7b08b, edge: 0x8c5436 },
  { body: 0xaebccb, face: 0xd9e4ee, edge: 0x66778a },
];
const landing = { time: 460, overshoot: 1.4, fade: 3, scaleBase: 0.6, scaleGrowth: 0.4, drop: 10, dip: 4 };
const spinCurve = { rate: 0.5, lift: 8, liftTime: 16, start: 0.6, startTime: 0.6 };
const sweep = { pace: 0.7, beyond: 5, lead: 2, still: -9, reach: 2.5, starFrom: 0.15 };
const shadow = {
  base: 2.4,
  height: 0.8,
  colour: 0x4d4a58,
  discs: [
    { scale: 0.98, x: 1, y: 1.4, alpha: 0.09 },
    { scale: 0.94, x: 0.55, y: 0.8, alpha: 0.1 },
  ],
};
const light = {
  rim: 0.985,
  towards: 1.25 * Math.PI,
  broad: { reach: 0.95, width: 3.2, alpha: 0.14, sweep: 0.12 },
  sharp: { reach: 0.7, width: 1.4, alpha: 0.62, sweep: 0.3 },
  dark: { about: 0.25 * Math.PI, reach: 0.8, width: 1.8, colour: 0x4d5a70, alpha: 0.2 },
  dot: { share: 0.2, least: 0.7, at: 0.55 },
  star: { before: 0.25, colour: 0xfff8ec, arm: 2.2, armRadius: 0.12 },
};

export interface Gear {
  readonly x: number;
  readonly y: number;
  readonly teeth: number;
  readonly radius: number;
  readonly turn: number;
  readonly offset: number;
  readonly tone: number;
  readonly spokes: number;
  readonly bornAt: number;
  readonly distance: number;
}

export interface GearTrain {
  readonly phase: number;
  readonly pitch: number;
  /** Radians of the first gear per unit of the spin curve. */
  readonly pace: number;
  readonly gears: readonly Gear[];
}

const weightOf = (pressure: number, speed: number) =>
  clamp(weightModel.pressure * pressure + weightModel.slow * (1 - clamp(weightModel.speedScale * speed)));
const spread = (v: number) => clamp((v - weightModel.from) / weightModel.span);

/** The spin curve: from rest to about 0.9 of the pace within two seconds, slowing toward half of it over the next minute. */
export function spinAt(t: number): number {
  const c = spinCurve;
  return c.rate * t + c.lift * (1 - Math.exp(-t / c.liftTime)) - c.start * (1 - Math.exp(-t / c.startTime));
}

/**
 * The spin curve run by the kit's program on a settled train: a straight run between knots at
 * `first` x `growth`^n seconds, through the curve at each knot, so a train's gears keep meshing
 * and are laid again only at a knot. The knot before `t` (n, its time, the run's slope and start).
 */
export const spinKnots = { first: 4, growth: 1.1 };
export function spinRun(t: number): { index: number; slope: number; from: number } {
  const index = Math.max(0, Math.floor(Math.log(t / spinKnots.first) / Math.log(spinKnots.growth)));
  const start = spinKnots.first * spinKnots.growth ** index;
  const end = start * spinKnots.growth;
  const slope = (spinAt(end) - spinAt(start)) / (end - start);
  return { index, slope, from: spinAt(start) - slope * start };
}

/** A train of meshing gears along the stroke. */
export function gearTrainOf(stroke: StrokeRecord): GearTrain {
  const first = stroke.points[0];
  if (!first) return { phase: 0, pitch: pitches[1], pace: 0, gears: [] };
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const direction = r() < 0.5 ? -1 : 1;
  const speedFactor = trainModel.speedBase + trainModel.speedRandom * r();
  const length = strokeLength(stroke);
  const start = first.distance;
  const weights = [weightOf(first.pressure, weightModel.firstSpeed)];
  for (const d of weightModel.at) {
    if (start + d > length) break;
    const p = pointAtDistance(stroke, start + d);
    weights.push(weightOf(p.pressure, p.speed));
  }
  const pitch = pitches[Math.min(3, Math.floor(4 * spread(weights.reduce((a, b) => a + b, 0) / weights.length)))];
  const sized = (v: number) => {
    const target = sizeModel.radiusBase + sizeModel.radiusWeight * spread(v);
    const teeth = Math.round(
      clamp((target * (sizeModel.jitterBase + sizeModel.jitter * r()) * 2 * Math.PI) / pitch, sizeModel.fewestTeeth, sizeModel.mostTeeth),
    );
    return { teeth, radius: (teeth * pitch) / (2 * Math.PI) };
  };
  const spokesOf = (teeth: number) =>
    teeth < spokeModel.noneBelow
      ? 0
      : teeth < spokeModel.fewBelow
        ? spokeModel.fewBase + Math.floor(spokeModel.fewRandom * r())
        : spokeModel.manyBase + Math.floor(spokeModel.manyRandom * r());

  const firstSize = sized(trainModel.firstPressure * first.pressure + trainModel.firstWeight);
  const firstTone = Math.floor(trainModel.tones * r());
  const gears: Gear[] = [
    {
      x: first.x,
      y: first.y,
      ...firstSize,
      turn: 1,
      offset: phase,
      tone: firstTone,
      spokes: spokesOf(firstSize.teeth),
      bornAt: first.time + trainModel.delay,
      distance: start,
    },
  ];
  const pace = (direction * 2 * Math.PI * (length - start < trainModel.tapBelow ? trainModel.tapPace : speedFactor)) / firstSize.teeth;

  while (gears.length < trainModel.most) {
    const previous = gears[gears.length - 1];
    const sizedAt = previous.distance + 2 * previous.radius;
    if (sizedAt > length) break;
    const weighed = pointAtDistance(stroke, sizedAt);
    const size = sized(weightOf(weighed.pressure, weighed.speed));
    const reach = previous.radius + size.radius;
    let found: { x: number; y: number; time: number; distance: number; u: number } | null = null;
    for (let d = previous.distance + trainModel.step; d <= length; d += trainModel.step) {
      const p = pointAtDistance(stroke, d);
      if (Math.hypot(p.x - previous.x, p.y - previous.y) <= reach) continue;
      const u = Math.atan2(p.y - previous.y, p.x - previous.x);
      const x = previous.x + reach * Math.cos(u);
      const y = previous.y + reach * Math.sin(u);
      const clear = gears
        .slice(0, -1)
        .every((other) => Math.hypot(other.x - x, other.y - y) >= size.radius + other.radius + trainModel.clearance * pitch);
      if (clear) {
        found = { x, y, time: p.time, distance: d, u };
        break;
      }
    }
    if (!found) break;
    const p = previous.teeth / size.teeth;
    gears.push({
      x: found.x,
      y: found.y,
      ...size,
      // Meshing gears counter-rotate, the smaller faster; a tooth of the new gear sits in a gap of the previous one.
      turn: -p * previous.turn,
      offset: cycle(found.u + Math.PI - Math.PI / size.teeth + found.u * p - p * previous.offset, 2 * Math.PI),
      tone: (previous.tone + 1 + Math.floor(2 * r())) % trainModel.tones,
      spokes: spokesOf(size.teeth),
      bornAt: found.time + trainModel.delay,
      distance: found.distance,
    });
  }
  return { phase, pitch, pace, gears };
}

/** The outline of a gear's teeth about its centre, tooth 0 pointing along +x. */
export function gearOutline(teeth: number, radius: number, pitch: number): number[] {
  const points: number[] = [];
  const gapHalf = toothProfile[0][1] * pitch;
  const root = radius + toothProfile[0][0] * pitch;
  for (let i = 0; i < teeth; i++) {
    const centre = (2 * Math.PI * i) / teeth;
    const at = (offset: number, half: number, side: number) => {
      const rr = radius + offset * pitch;
      const a = centre + (side * half * pitch) / rr;
      points.push(rr * Math.cos(a), rr * Math.sin(a));
    };
    for (const [offset, half] of toothProfile) at(offset, half, -1);
    for (let k = toothProfile.length - 1; k >= 0; k--) at(toothProfile[k][0], toothProfile[k][1], 1);
    // Two points on the root circle, a third and two thirds across the gap.
    const from = centre + gapHalf / root;
    const to = centre + (2 * Math.PI) / teeth - gapHalf / root;
    for (const f of [1 / 3, 2 / 3]) points.push(root * Math.cos(from + (to - from) * f), root * Math.sin(from + (to - from) * f));
  }
  return points;
}

/** A gear's body, drawn once: the toothed outline with its windows and bore cut, edged, with rim line and hub. */
function gearBody(gear: Gear, pitch: number): Graphics {
  const tone = tones[gear.tone];
  const q = gear.radius + toothProfile[0][0] * pitch;
  const rim = Math.max(body.leastRim, body.rimShare * pitch);
  const hub = clamp(body.hubShare * q, body.leastHub, body.mostHub);
  const bore = body.bore * hub;
  const outline = gearOutline(gear.teeth, gear.radius, pitch);
  const inner = hub + Math.max(body.leastRingGap, body.ringGap * q);
  const outer = q - rim;
  const windows: number[][] = [];
  if (gear.spokes > 0 && outer - inner > body.narrowestRing) {
    const spoke = Math.max(body.leastSpoke, body.spokeShare * q);
    const halfSpoke = spoke / 2 / outer + body.windowSide;
    for (let k = 0; k < gear.spokes; k++) {
      const from = (2 * Math.PI * k) / gear.spokes + halfSpoke;
      const to = (2 * Math.PI * (k + 1)) / gear.spokes - halfSpoke;
      if (!(to > from)) continue;
      const window: number[] = [];
      for (let j = 0; j < 6; j++) {
        const a = from + ((to - from) * j) / 5;
        window.push(outer * Math.cos(a), outer * Math.sin(a));
      }
      const innerHalf = spoke / 2 / inner + body.windowSide;
      const innerFrom = (2 * Math.PI * k) / gear.spokes + innerHalf;
      const innerTo = (2 * Math.PI * (k + 1)) / gear.spokes - innerHalf;
      for (let j = 3; j >= 0; j--) {
        const a = innerFrom + ((Math.max(innerFrom, innerTo) - innerFrom) * j) / 3;
        window.push(inner * Math.cos(a), inner * Math.sin(a));
      }
      windows.push(window);
    }
  }
  const g = new Graphics().poly(outline).fill(tone.body);
  for (const window of windows) g.poly(window);
  g.circle(0, 0, bore).cut();
  g.poly(outline).stroke({ color: tone.edge, width: body.edgeWidth, alpha: body.edgeAlpha });
  for (const window of windows) g.poly(window).stroke({ color: tone.edge, width: body.windowEdgeWidth, alpha: body.windowEdgeAlpha });
  g.circle(0, 0, q - rim / 2).stroke({ color: tone.face, width: body.rimWidth, alpha: body.rimAlpha });
  g.circle(0, 0, hub).fill(tone.face).circle(0, 0, bore).cut();
  return g.circle(0, 0, hub).stroke({ color: tone.edge, width: body.windowEdgeWidth, alpha: body.edgeAlpha });
}

/** An arc of a circle about an angle, stroked. */
function arc(
  g: Graphics,
  x: number,
  y: number,
  radius: number,
  about: number,
  reach: number,
  width: number,
  color: number,
  alpha: number,
): void {
  g.moveTo(x + radius * Math.cos(about - reach), y + radius * Math.sin(about - reach))
    .arc(x, y, radius, about - reach, about + reach)
    .stroke({ color, width, alpha, cap: 'round' });
}

interface Placement {
  x: number;
  y: number;
  scale: number;
  height: number;
  alpha: number;
}

/** A landed gear's glint: its bright rim arcs and its star, drawn once at full strength and faded (the star also scaled) as the sweep passes. */
interface GlintPiece {
  readonly rims: Graphics;
  readonly star: Graphics;
}

function glintPieceOf(gear: Gear, pitch: number, p: Placement): GlintPiece {
  const rim = light.rim * (gear.radius + tip * pitch) * p.scale;
  const rims = new Graphics();
  rims.position.set(p.x, p.y);
  arc(rims, 0, 0, rim, light.towards, light.broad.reach, light.broad.width, 0xffffff, light.broad.sweep);
  arc(rims, 0, 0, rim, light.towards, light.sharp.reach, light.sharp.width, 0xffffff, light.sharp.sweep);
  const a = light.towards - light.star.before;
  const arm = light.star.arm + light.star.armRadius * gear.radius;
  const starPiece = new Graphics().circle(0, 0, 0.5 * arm).fill({ color: light.star.colour, alpha: 0.6 });
  star(starPiece, 0, 0, arm, 0, 0xffffff, 1);
  starPiece.position.set(p.x + rim * Math.cos(a), p.y + rim * Math.sin(a));
  return { rims, star: starPiece };
}

/** A train of meshing gears along the path that drop in, spin up and slowly ease off. */
export class GearsView extends LivingView {
  /** The landed train, laid once a run of the spin curve. */
  private readonly resting = this.motionMesh();
  /** The train while it lands, drawn and moved. */
  private readonly live = new Container();
  private readonly shadows = new Graphics();
  private readonly wheels = new Container();
  private readonly still = new Graphics();
  private readonly glint = new Graphics();
  private readonly laid = new ValuesGate();
  private train: GearTrain = { phase: 0, pitch: pitches[1], pace: 0, gears: [] };
  private bodies: { key: string; graphic: Graphics }[] = [];
  private landedAt = 0;
  private readonly stillGate = new KeyGate<number>();
  private readonly glintDrawn = new KeyGate<boolean>();
  /** Placements of the gears, updated in place each frame. */
  private placements: Placement[] = [];
  /** The landed train's glint pieces, made once every gear has landed. */
  private readonly glintPieces = new Container();

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.live.addChild(this.shadows, this.wheels, this.still, this.glint, this.glintPieces);
    this.container.addChild(this.resting, this.live);
  }

  protected rebuild(): void {
    this.train = gearTrainOf(this.stroke);
    const { gears, pitch } = this.train;
    // A gear's body is drawn again only when its teeth, pitch, tone or spokes change.
    const kept = gears.map((gear, i) => {
      const key = `${gear.teeth}:${pitch}:${gear.tone}:${gear.spokes}`;
      const old = this.bodies[i];
      if (old && old.key === key) return old;
      old?.graphic.destroy();
      const graphic = gearBody(gear, pitch);
      return { key, graphic };
    });
    for (const old of this.bodies.slice(gears.length)) old.graphic.destroy();
    this.bodies = kept;
    this.wheels.removeChildren();
    for (const { graphic } of kept) this.wheels.addChild(graphic);
    this.landedAt = Math.max(0, ...gears.map((g) => g.bornAt)) + landing.time;
    this.stillGate.changed(-1);
    this.placements = gears.map(() => ({ x: 0, y: 0, scale: 0, height: 0, alpha: 0 }));
    for (const piece of this.glintPieces.removeChildren()) piece.destroy();
    this.laid.always();
  }

  protected draw(): void {
    // Under reduced motion: drawn once all gears have landed, then left alone.
    if (this.standsStill(this.landedAt)) return;
    if (this.age >= this.landedAt && (this.reducedMotion || this.age >= 1000 * spinKnots.first)) {
      const run = this.reducedMotion ? -1 : spinRun(this.age / 1000).index;
      if (this.laid.changed(run, this.reducedMotion)) this.layTrain();
      return;
    }
    if (this.laid.changed(-2)) {
      this.resting.begin();
      this.resting.end();
      this.live.visible = true;
    }
    const { gears, pace } = this.train;
    const t = this.reducedMotion ? 0 : this.age / 1000;
    const spin = this.reducedMotion ? 0 : pace * spinAt(t);
    const placements = this.placements;
    for (let k = 0; k < gears.length; k++) {
      const gear = gears[k];
      const a = clamp((this.age - gear.bornAt) / landing.time);
      const o = this.reducedMotion ? (a > 0 ? 1 : 0) : easeOutBack(a, landing.overshoot);
      const alpha = this.reducedMotion ? (a > 0 ? 1 : 0) : clamp(landing.fade * a);
      const scale = landing.scaleBase + landing.scaleGrowth * o;
      const height = landing.drop * Math.max(0, 1 - o) + landing.dip * Math.min(0, 1 - o);
      const graphic = this.bodies[k].graphic;
      graphic.visible = a > 0;
      graphic.position.set(gear.x, gear.y - height);
      graphic.rotation = gear.offset + gear.turn * spin;
      graphic.scale.set(Math.max(0.001, scale));
      graphic.alpha = alpha;
      const p = placements[k];
      p.x = gear.x;
      p.y = gear.y - height;
      p.scale = scale;
      p.height = height;
      p.alpha = a > 0 ? alpha : 0;
    }
    // Shadows and the still light change only while gears land.
    const landingNow = this.age < this.landedAt ? this.age : this.landedAt;
    if (this.stillGate.changed(landingNow) || this.motionChanged) this.drawStill(placements);
    const position = this.reducedMotion ? sweep.still : cycle(sweep.pace * t, gears.length + sweep.beyond) - sweep.lead;
    // Once every gear has landed the glint only fades and grows on each gear: its pieces do.
    const landed = !this.reducedMotion && this.age >= this.landedAt;
    if (landed) this.placeGlint(placements, position);
    else {
      this.glintPieces.visible = false;
      this.drawGlint(placements, position);
    }
  }

  /**
   * Lays the landed train into the motion mesh, which the kit's program spins along the current
   * run of the spin curve and sweeps the glint along: shadows, wheels, light, glint. The gears
   * drawn to be moved are dropped.
   */
  private layTrain(): void {
    const { gears, pitch, pace } = this.train;
    const mesh = this.resting;
    const rest = { scale: 1, height: 0, alpha: 1 };
    const placements = gears.map((gear) => ({ ...rest, x: gear.x, y: gear.y }));
    this.drawStill(placements);
    mesh.begin();
    layShapes(mesh, builtShapes(this.shadows.context));
    const run = spinRun(this.age / 1000);
    gears.forEach((gear, k) => {
      const turn = gear.turn * pace;
      const spin: MotionLook = this.reducedMotion ? stillLook : { motion: 'spin', rate: turn * run.slope, phase: turn * run.from };
      const body = shapesOf(gearBody(gear, pitch));
      const cos = Math.cos(gear.offset);
      const sin = Math.sin(gear.offset);
      for (const shape of body) {
        const turned = shape.points.map((p, j) =>
          j % 2 === 0 ? p * cos - shape.points[j + 1] * sin : shape.points[j - 1] * sin + p * cos,
        );
        const placed = turned.map((p, j) => p + (j % 2 === 0 ? gear.x : gear.y));
        mesh.addTriangles(placed, shape.triangles, shape.colour, shape.alpha, spin, undefined, turned);
      }
    });
    layShapes(mesh, builtShapes(this.still.context));
    const cycleLength = gears.length + sweep.beyond;
    gears.forEach((gear, k) => {
      // The sweep's light passes gear k once a cycle, when the sweep stands at it.
      const passing = (from: number, sizeGrowth = 0): MotionLook => ({
        motion: 'pass',
        rate: (2 * Math.PI * sweep.pace) / cycleLength,
        phase: (-2 * Math.PI * (k + sweep.lead)) / cycleLength,
        power: cycleLength / sweep.reach,
        from,
        sizeBase: sizeGrowth > 0 ? 0 : 1,
        sizeGrowth,
      });
      const { rims, star: starPiece } = glintPieceOf(gear, pitch, placements[k]);
      const [x, y] = [starPiece.x, starPiece.y];
      layPosed(mesh, shapesOf(rims), placements[k], passing(0));
      layAbout(mesh, shapesOf(starPiece), x, y, passing(sweep.starFrom, 1));
    });
    mesh.end();
    this.shadows.clear();
    this.still.clear();
    this.stillGate.changed(-1);
    for (const { graphic } of this.bodies) graphic.destroy();
    this.bodies = [];
    for (const piece of this.glintPieces.removeChildren()) piece.destroy();
    this.glint.clear();
    this.live.visible = false;
  }

  /** How lit gear k is with the sweep at `position`. */
  private litAt(k: number, position: number): number {
    return this.placements[k].alpha > 0 ? Math.max(0, 1 - Math.abs(k - position) / sweep.reach) : 0;
  }

  private placeGlint(placements: readonly Placement[], position: number): void {
    const { gears, pitch } = this.train;
    if (this.glintDrawn.changed(false)) this.glint.clear();
    if (this.glintPieces.children.length !== 2 * gears.length) {
      for (const piece of this.glintPieces.removeChildren()) piece.destroy();
      for (let k = 0; k < gears.length; k++) {
        const piece = glintPieceOf(gears[k], pitch, placements[k]);
        this.glintPieces.addChild(piece.rims, piece.star);
      }
    }
    this.glintPieces.visible = true;
    const pieces = this.glintPieces.children;
    for (let k = 0; k < gears.length; k++) {
      const v = this.litAt(k, position);
      const rims = pieces[2 * k];
      const starPiece = pieces[2 * k + 1];
      rims.visible = v > 0;
      rims.alpha = v * placements[k].alpha;
      starPiece.visible = v > sweep.starFrom;
      starPiece.alpha = v;
      starPiece.scale.set(Math.max(0.001, v));
    }
  }

  private drawStill(placements: readonly Placement[]): void {
    const s = this.shadows.clear();
    const l = this.still.clear();
    const { pitch, gears } = this.train;
    gears.forEach((gear, k) => {
      const p = placements[k];
      if (p.alpha <= 0) return;
      const outerRadius = (gear.radius + tip * pitch) * p.scale;
      const u = shadow.base + shadow.height * p.height;
      for (const disc of shadow.discs) {
        s.circle(gear.x + disc.x * u, gear.y + disc.y * u, disc.scale * outerRadius).fill({
          color: shadow.colour,
          alpha: disc.alpha * p.alpha,
        });
      }
      const rim = light.rim * outerRadius;
      arc(l, p.x, p.y, rim, light.towards, light.broad.reach, light.broad.width, 0xffffff, light.broad.alpha * p.alpha);
      arc(l, p.x, p.y, rim, light.towards, light.sharp.reach, light.sharp.width, 0xffffff, light.sharp.alpha * p.alpha);
      arc(l, p.x, p.y, rim, light.dark.about, light.dark.reach, light.dark.width, light.dark.colour, light.dark.alpha * p.alpha);
      const hub = clamp(body.hubShare * (gear.radius + toothProfile[0][0] * pitch), body.leastHub, body.mostHub) * p.scale;
      const dot = light.dot.at * hub;
      l.circle(
        p.x + dot * Math.cos(light.towards),
        p.y + dot * Math.sin(light.towards),
        Math.max(light.dot.least, light.dot.share * hub),
      ).fill({
        color: 0xffffff,
        alpha: p.alpha,
      });
    });
  }

  /** The glint sweeping along the train: brighter rim lights and a star on the gears it passes. */
  private drawGlint(placements: readonly Placement[], position: number): void {
    const { gears, pitch } = this.train;
    const lit = gears.map((_, k) => this.litAt(k, position));
    const any = lit.some((v) => v > 0);
    if (!this.glintDrawn.changed(any) && !any) return;
    const g = this.glint.clear();
    gears.forEach((gear, k) => {
      const v = lit[k];
      if (v <= 0) return;
      const p = placements[k];
      const rim = light.rim * (gear.radius + tip * pitch) * p.scale;
      arc(g, p.x, p.y, rim, light.towards, light.broad.reach, light.broad.width, 0xffffff, light.broad.sweep * v * p.alpha);
      arc(g, p.x, p.y, rim, light.towards, light.sharp.reach, light.sharp.width, 0xffffff, light.sharp.sweep * v * p.alpha);
      if (v <= sweep.starFrom) return;
      const a = light.towards - light.star.before;
      const x = p.x + rim * Math.cos(a);
      const y = p.y + rim * Math.sin(a);
      const arm = (light.star.arm + light.star.armRadius * gear.radius) * v;
      g.circle(x, y, 0.5 * arm).fill({ color: light.star.colour, alpha: 0.6 * v });
      star(g, x, y, arm, 0, 0xffffff, v);
    });
  }
}
