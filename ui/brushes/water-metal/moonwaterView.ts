import { Container, Graphics, type GraphicsContext } from 'pixi.js';
import { clamp, easeOutCubic, easeOutQuad, resampleStroke, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { bandSampleAt, bandSampleInto, scratchBandSample, type BandSample } from '../kit/bandSamples';
import { offsetPoints, pointNormals, traceOffsetLine } from '../kit/geometry';
import { layDrawing, shapesDrawnBy, stillLook, type BuiltShape } from '../kit/drawnPieces';
import { ringShape } from '../kit/motionMesh';
import type { MotionLook } from '../kit/motionProgram';
import { fillBand } from '../kit/outlineFill';
import { PlacedDiscs } from '../kit/placedDiscs';
import { RingMesh } from '../kit/ringMesh';
import { SettleGate } from '../kit/redrawGates';
import { cycle, meanOf, reachedCount } from '../kit/timing';
import { WholeWaterView } from './wholeWater';

export const moonwaterEmptyMessage = 'Moonwater needs at least one point';
const spacing = { base: 4, speed: 7, perLength: 260 };
const radiusModel = { base: 2.2, slow: 14, pressure: 5.5, randomBase: 0.94, random: 0.12, keep: 0.7, take: 0.3 };
const glowModel = { base: 0.42, slow: 0.4, pressure: 0.25 };
const tapBelow = 12;
const starModel = {
  tap: 2,
  per: 46,
  fewest: 2,
  most: 28,
  across: 1.3,
  sizeBase: 1.9,
  sizeRandom: 1.9,
  rateBase: 1.2,
  rateRandom: 2.2,
  delay: 120,
  delayRandom: 300,
};
const moteModel = {
  tap: 5,
  perBase: 10,
  perSpeed: 18,
  fewest: 4,
  most: 72,
  across: 1.5,
  riseBase: 16,
  riseRandom: 30,
  riseGlow: 10,
  swayBase: 3,
  swayRandom: 6,
  sizeBase: 1.1,
  sizeRandom: 1.3,
  sizeGlow: 0.4,
  cycleBase: 2600,
  cycleRandom: 2600,
  delay: 150,
  delayRandom: 400,
  cool: 0.4,
};
const crescentModel = {
  tap: 1,
  per: 60,
  fewest: 1,
  most: 14,
  across: 0.7,
  driftBase: 0.35,
  driftRandom: 0.35,
  sizeBase: 4,
  sizeRandom: 3.5,
  sizeRadius: 0.2,
  smallest: 3.5,
  largest: 12,
  cycleBase: 2600,
  cycleRandom: 2000,
  delay: 200,
  delayRandom: 300,
};
const body = { lag: 35, growTime: 320, settle: 355, oneAlong: 1.3, oneAcross: 0.85 };
const glowRibbons = Array.from({ length: 6 }, (_, k) => ({ fraction: 1, margin: 21 - 3.6 * k, colour: 0xa9b4ee, alpha: 0.034 }));
const bodyRibbon = { colour: 0x8498e0, alpha: 0.62 };
const inner = { base: 0.5, glow: 0.15, colour: 0x9fb2f0, alpha: 0.34 };
const core = { base: 0.1, glow: 0.22, colour: 0xcdd5fb, alpha: 0.4 };
const edges = { colour: 0xd2d9fb, width: 1.2, alpha: 0.4 };
const shimmer = { base: 0.85, wave: 0.15, rate: 1.1 };
const swells = { per: 260, most: 4, pace: 26, discs: 9, along: 70, radiusShare: 0.5, radiusPx: 2, alpha: 0.11, colour: 0xffffff };
const tapLight = { period: 3000, reach: 22, squash: 0.55, colour: 0xeef0ff, width: 1, alpha: 0.5, sheen: 0.18 };
const crescentLook = { grow: 0.75, pulse: 0.45, fade: 1.5, colour: 0xf8f6ff, alpha: 0.8, ring: 0xeef0ff, ringWidth: 0.8, ringAlpha: 0.35 };
/** The crescent: 11 points on the unit circle, then 11 back on a circle of radius 0.93 centred 0.32 to the right. */
const crescentOutline = (() => {
  const points: number[] = [];
  const outer = 1.1906;
  const cut = 1.5158;
  for (let k = 0; k <= 10; k++) {
    const a = outer + ((2 * Math.PI - 2 * outer) * k) / 10;
    points.push(Math.cos(a), Math.sin(a));
  }
  for (let k = 0; k <= 10; k++) {
    const a = 2 * Math.PI - cut - ((2 * Math.PI - 2 * cut) * k) / 10;
    points.push(0.32 + 0.93 * Math.cos(a), 0.93 * Math.sin(a));
  }
  return points;
})();
const starLook = { still: 0.8, arm: 1.7, width: 0.8, colour: 0xffffff, dot: 0xfffdf0, dotShare: 0.35 };
const moteLook = { fade: 0.8, cool: 0xd8e8ff, warm: 0xf4f2ff, halo: 2.4, haloAlpha: 0.12 };

export interface MoonStar {
  readonly distance: number;
  readonly across: number;
  readonly size: number;
  readonly rate: number;
  readonly phase: number;
  readonly bornAt: number;
}

export interface MoonMote {
  readonly distance: number;
  readonly across: number;
  readonly rise: number;
  readonly sway: number;
  readonly size: number;
  readonly cycle: number;
  readonly phase: number;
  readonly bornAt: number;
  readonly cool: boolean;
}

export interface MoonCrescent {
  readonly distance: number;
  readonly across: number;
  readonly drift: number;
  readonly size: number;
  readonly cycle: number;
  readonly phase: number;
  readonly bornAt: number;
}

export interface MoonwaterModel {
  readonly phase: number;
  readonly glow: number;
  readonly tap: boolean;
  readonly samples: readonly BandSample[];
  readonly stars: readonly MoonStar[];
  readonly motes: readonly MoonMote[];
  readonly crescents: readonly MoonCrescent[];
}

const emptyMoonwater: MoonwaterModel = { phase: 0, glow: 0, tap: true, samples: [], stars: [], motes: [], crescents: [] };

/** Moonwater at a distance along it. */
export function moonwaterSampleAt(samples: readonly BandSample[], d: number): BandSample {
  return bandSampleAt(samples, d, moonwaterEmptyMessage);
}

/** A glowing night-blue stream: its samples and the stars, motes and crescents spread along it. */
export function moonwaterModelOf(stroke: StrokeRecord): MoonwaterModel {
  const first = stroke.points[0];
  if (!first) return emptyMoonwater;
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const length = strokeLength(stroke) - first.distance;
  const raw = resampleStroke(stroke, (s) => Math.max(spacing.base + spacing.speed * s.speed, length / spacing.perLength));
  const last = stroke.points[stroke.points.length - 1];
  if (last.distance > raw[raw.length - 1].distance) raw.push({ ...last, angle: raw[raw.length - 1].angle });
  const normals = pointNormals(raw);
  let smoothed = 0;
  const samples = raw.map((s, i) => {
    const m = radiusModel;
    const radius = (m.base + m.slow * (1 - s.speed) + m.pressure * s.pressure) * (m.randomBase + m.random * r());
    smoothed = i === 0 ? radius : m.keep * smoothed + m.take * radius;
    return { x: s.x, y: s.y, nx: normals[i].x, ny: normals[i].y, radius: smoothed, distance: s.distance - first.distance, time: s.time };
  });
  const glow = clamp(
    glowModel.base + glowModel.slow * (1 - meanOf(stroke.points, 'speed')) + glowModel.pressure * meanOf(stroke.points, 'pressure'),
  );
  const tap = length < tapBelow;
  /** A piece's place: evenly along the path (at the start for a tap), and across by a drawn fraction of the radius. */
  const placed = (j: number, n: number, across: number) => {
    const distance = tap ? 0 : ((j + r()) / n) * length;
    const at = moonwaterSampleAt(samples, distance);
    return { distance, across: across * (r() - 0.5), time: at.time, radius: at.radius };
  };
  const count = (tapCount: number, perLength: number, fewest: number, most: number) =>
    tap ? tapCount : Math.round(clamp(length / perLength, fewest, most));

  const s = starModel;
  const starCount = count(s.tap, s.per, s.fewest, s.most);
  const stars = Array.from({ length: starCount }, (_, j) => {
    const at = placed(j, starCount, s.across);
    return {
      distance: at.distance,
      across: at.across,
      size: s.sizeBase + s.sizeRandom * r(),
      rate: s.rateBase + s.rateRandom * r(),
      phase: 2 * Math.PI * r(),
      bornAt: at.time + s.delay + s.delayRandom * r(),
    };
  });
  const m = moteModel;
  const moteCount = count(m.tap, m.perBase + m.perSpeed * meanOf(stroke.points, 'speed'), m.fewest, m.most);
  const motes = Array.from({ length: moteCount }, (_, j) => {
    const at = placed(j, moteCount, m.across);
    return {
      distance: at.distance,
      across: at.across,
      rise: m.riseBase + m.riseRandom * r() + m.riseGlow * glow,
      sway: m.swayBase + m.swayRandom * r(),
      size: m.sizeBase + m.sizeRandom * r() + m.sizeGlow * glow,
      cycle: m.cycleBase + m.cycleRandom * r(),
      phase: r(),
      bornAt: at.time + m.delay + m.delayRandom * r(),
      cool: r() < m.cool,
    };
  });
  const c = crescentModel;
  const crescentCount = count(c.tap, c.per, c.fewest, c.most);
  const crescents = Array.from({ length: crescentCount }, (_, j) => {
    const at = placed(j, crescentCount, c.across);
    const side = r() < 0.5 ? -1 : 1;
    return {
      distance: at.distance,
      across: at.across,
      drift: side * (c.driftBase + c.driftRandom * r()) * at.radius,
      size: clamp(c.sizeBase + c.sizeRandom * r() + c.sizeRadius * at.radius, c.smallest, c.largest),
      cycle: c.cycleBase + c.cycleRandom * r(),
      phase: r(),
      bornAt: at.time + c.delay + c.delayRandom * r(),
    };
  });
  return { phase, glow, tap, samples, stars, motes, crescents };
}

/** The crescent's outline built into triangles once, at radius 1. */
let crescentShape: BuiltShape | null = null;
const crescentShapeOf = () =>
  (crescentShape ??= shapesDrawnBy((g) => g.poly(crescentOutline).fill({ color: crescentLook.colour, alpha: crescentLook.alpha }))[0]);
/** A crescent's fade over its cycle, sin(π a)^1.5; the frame places it. */
function crescentFade(crescent: MoonCrescent): MotionLook {
  const turn = 2 * Math.PI;
  return { motion: 'rise', rate: (1000 * turn) / crescent.cycle, phase: turn * crescent.phase, power: crescentLook.fade };
}
function drawStar(g: GraphicsContext, x: number, y: number, star: MoonStar): void {
  const arm = starLook.arm * star.size;
  g.moveTo(x - arm, y)
    .lineTo(x + arm, y)
    .moveTo(x, y - arm)
    .lineTo(x, y + arm)
    .stroke({ color: starLook.colour, width: starLook.width })
    .circle(x, y, starLook.dotShare * star.size)
    .fill(starLook.dot);
}
function drawMote(g: GraphicsContext, x: number, y: number, mote: MoonMote): void {
  const colour = mote.cool ? moteLook.cool : moteLook.warm;
  g.circle(x, y, moteLook.halo * mote.size)
    .fill({ color: colour, alpha: moteLook.haloAlpha })
    .circle(x, y, mote.size)
    .fill(colour);
}
/** A star's twinkle, 0.5 + 0.5 sin(rate T + phase). */
const twinkleOf = (star: MoonStar): MotionLook => ({ motion: 'pulse', rate: star.rate, phase: star.phase, still: starLook.still });
/** A mote rising by `easeOutQuad` over its cycle, swaying, fading as sin(π a)^0.8. */
function riseOf(mote: MoonMote): MotionLook {
  const turn = 2 * Math.PI;
  return {
    motion: 'rise',
    rate: (1000 * turn) / mote.cycle,
    phase: turn * mote.phase,
    power: moteLook.fade,
    move: [mote.sway, -mote.rise],
  };
}
/** The tap's sheen, shimmering 0.85 + 0.15 sin(1.1 T + phase): a pulse faded by 0.3 (v + 7/3), standing at time 0 when still. */
function sheenOf(phase: number): MotionLook {
  const gain = 2 * shimmer.wave;
  const bias = 1 - (shimmer.base + shimmer.wave) / gain;
  return { motion: 'pulse', rate: shimmer.rate, phase, gain, bias, still: 0.5 + 0.5 * Math.sin(phase) };
}
/** Sides of a swell's disc. */
const swellSides = 24;

/** Points round a spreading ring. */
const ringPoints = 48;
/** A crescent's ring: a closed line round the water's squashed ellipse, laid where it spreads. */
const crescentRing = ringShape(ringPoints, tapLight.squash);

/** Lays a spreading ring (squashed as on water) of a radius and alpha about a point. */
function layRing(line: RingMesh, x: number, y: number, radius: number, alpha: number): void {
  line.layRing(0, x, y, radius);
  line.alpha = alpha;
}

/** A glowing night-blue stream with drifting crescent reflections, stars and rising motes. */
export class MoonwaterView extends WholeWaterView {
  /** The body, laid while it grows. */
  private readonly body = this.motionMesh();
  /** Swells of light travelling the stream, placed each frame. */
  private swellDiscs: PlacedDiscs | null = null;
  private readonly lights = new Container();
  /** The tap's spreading ring as a line of moving vertices. */
  private readonly rings = new Container();
  private ringLines: RingMesh[] = [];
  /** The tap's sheen over its rings, shimmering. */
  private readonly sheen = this.motionMesh();
  /** The crescents reached and born and their spreading rings, laid with their fades; the frame moves their vertices. */
  private readonly crescents = this.motionMesh();
  /** Per crescent its first vertex in `crescents`, or -1 while it is not laid. */
  private crescentFirsts = new Int32Array(0);
  /** Stars and motes, laid as they are reached; the kit's program twinkles and lifts them. */
  private readonly sparks = this.motionMesh();
  private readonly scratch = scratchBandSample();
  /** Where the last `place` put a light. */
  private readonly placed = { x: 0, y: 0 };
  /** What the body and sparks are drawn into before they are laid, never rendered. */
  private readonly drawing = new Graphics();
  private model: MoonwaterModel = emptyMoonwater;
  private readonly bodyGate = new SettleGate();
  /** The sparks are laid again only when another is born, or every frame while the body grows under them (NaN: lay them). */
  private sparksKey = Number.NaN;
  /** The age the body was last laid at. */
  private bodyAge = 0;
  private reached: readonly BandSample[] = [];

  constructor(stroke: StrokeRecord) {
    super(stroke);
    this.lights.addChild(this.rings, this.sheen, this.crescents, this.sparks);
    this.container.addChild(this.body, this.lights);
    this.body.relay = () => this.layBody(this.reached, this.bodyAge);
  }

  protected rebuild(): void {
    this.model = moonwaterModelOf(this.stroke);
    const length = this.model.samples[this.model.samples.length - 1]?.distance ?? 0;
    this.swellDiscs?.destroy();
    const swellCount = this.model.tap ? 0 : swells.discs * Math.min(swells.most, 1 + Math.floor(length / swells.per));
    this.swellDiscs = this.lights.addChildAt(new PlacedDiscs(swellCount, swells.colour, swellSides), 2);
    this.crescentFirsts = new Int32Array(this.model.crescents.length).fill(-1);
    for (const line of this.ringLines) line.destroy();
    const ringCount = this.model.tap ? 1 : 0;
    this.ringLines = Array.from({ length: ringCount }, () => {
      const line = new RingMesh(1, ringPoints, tapLight.squash, { width: crescentLook.ringWidth, colour: crescentLook.ring });
      line.visible = false;
      return line;
    });
    this.ringLines.forEach((line, k) => this.rings.addChildAt(line, k));
    this.bodyGate.unsettle();
    this.sparksKey = Number.NaN;
  }

  protected drawAt(age: number, t: number): void {
    if (this.motionChanged) {
      this.bodyGate.unsettle();
      this.sparksKey = Number.NaN;
    }
    const { samples } = this.model;
    const count = reachedCount(samples, age, body.lag);
    if (this.reached.length !== count || this.reached[0] !== samples[0])
      this.reached = count === samples.length ? samples : samples.slice(0, count);
    const reached = this.reached;
    const growing = this.bodyGate.open;
    if (growing) {
      this.layBody(reached, age);
      if (samples.length > 0 && age >= samples[samples.length - 1].time + body.settle) this.bodyGate.settle();
    }
    // While the body grows the sparks ride it; after, they are laid again only as more are born.
    const key = growing ? -age : this.bornCount(age);
    if (key !== this.sparksKey) {
      this.sparksKey = key;
      this.laySparks(reached, age);
    }
    this.drawLights(reached, age, t);
  }

  /** How many stars, motes and crescents are born by `age`. */
  private bornCount(age: number): number {
    const { stars, motes, crescents } = this.model;
    let born = 0;
    for (const pieces of [stars, motes, crescents]) for (const piece of pieces) if (age >= piece.bornAt) born++;
    return born;
  }

  private grown(s: BandSample, age: number): number {
    return s.radius * easeOutCubic(clamp((age - s.time - body.lag) / body.growTime));
  }

  private layBody(reached: readonly BandSample[], age: number): void {
    this.bodyAge = age;
    this.body.begin();
    this.drawBody(this.drawing.clear(), reached, age);
    layDrawing(this.body, this.drawing.context);
    this.body.end();
  }

  private drawBody(g: Graphics, reached: readonly BandSample[], age: number): void {
    if (reached.length === 0) return;
    const { glow } = this.model;
    if (this.stroke.points.length === 1) {
      const s = reached[0];
      const radius = this.grown(s, age);
      for (const ribbon of glowRibbons)
        g.ellipse(s.x, s.y, body.oneAlong * (radius + ribbon.margin), body.oneAcross * (radius + ribbon.margin));
      g.fill({ color: glowRibbons[0].colour, alpha: glowRibbons[0].alpha });
      for (const { share, colour, alpha } of [
        { share: 1, ...bodyRibbon },
        { share: inner.base + inner.glow * glow, colour: inner.colour, alpha: inner.alpha },
        { share: core.base + core.glow * glow, colour: core.colour, alpha: core.alpha },
      ]) {
        g.ellipse(s.x, s.y, body.oneAlong * radius * share, body.oneAcross * radius * share).fill({ color: colour, alpha });
      }
      return;
    }
    const band = (share: number, margin = 0) => reached.map((s) => ({ ...s, half: this.grown(s, age) * share + margin }));
    for (const ribbon of glowRibbons) fillBand(g, band(1, ribbon.margin), { color: ribbon.colour, alpha: ribbon.alpha });
    fillBand(g, band(1), { color: bodyRibbon.colour, alpha: bodyRibbon.alpha });
    fillBand(g, band(inner.base + inner.glow * glow), { color: inner.colour, alpha: inner.alpha });
    fillBand(g, band(core.base + core.glow * glow), { color: core.colour, alpha: core.alpha });
    for (const side of [1, -1]) {
      if (
        traceOffsetLine(
          g,
          offsetPoints(reached, (i) => side * this.grown(reached[i], age)),
        )
      ) {
        g.stroke({ color: edges.colour, width: edges.width, alpha: edges.alpha });
      }
    }
  }

  /** The tap's sheen, then the stars and motes reached and born, where they stand on the stream as grown at `age`. */
  private laySparks(reached: readonly BandSample[], age: number): void {
    const { model } = this;
    const mesh = this.sparks;
    const g = this.drawing.context;
    const first = reached[0];
    this.sheen.begin();
    if (first && model.tap) {
      g.clear()
        .ellipse(first.x - 0.2 * first.radius, first.y - 0.2 * first.radius, 0.6 * first.radius, 0.3 * first.radius)
        .fill({ color: tapLight.colour });
      layDrawing(this.sheen, g, sheenOf(model.phase), 0xffffff, tapLight.sheen);
    }
    this.sheen.end();
    mesh.begin();
    if (first) {
      const end = reached[reached.length - 1].distance;
      for (const star of model.stars) {
        if (star.distance > end || age < star.bornAt) continue;
        this.place(reached, star.distance, star.across, age);
        drawStar(g.clear(), this.placed.x, this.placed.y, star);
        layDrawing(mesh, g, twinkleOf(star));
      }
      for (const mote of model.motes) {
        if (mote.distance > end || age < mote.bornAt) continue;
        this.place(reached, mote.distance, mote.across, age);
        const { x, y } = this.placed;
        if (!this.reducedMotion) {
          drawMote(g.clear(), x, y, mote);
          layDrawing(mesh, g, riseOf(mote));
          continue;
        }
        // Standing still, a mote stays where its cycle's phase holds it.
        const a = mote.phase;
        drawMote(g.clear(), x + mote.sway * Math.sin(4 * Math.PI * a), y - mote.rise * easeOutQuad(a), mote);
        layDrawing(mesh, g, stillLook, 0xffffff, Math.sin(Math.PI * a) ** moteLook.fade);
      }
    }
    mesh.end();
    this.layCrescents(reached, age);
  }

  /**
   * The crescents reached and born, each a spreading ring and above all the rings a copy of the
   * crescent's triangles, fading on its cycle (standing at its phase when still); the frame moves them.
   */
  private layCrescents(reached: readonly BandSample[], age: number): void {
    const mesh = this.crescents;
    const shape = crescentShapeOf();
    const end = reached[reached.length - 1]?.distance ?? -1;
    const firsts = this.crescentFirsts.fill(-1);
    const shown = this.model.crescents.filter((crescent) => crescent.distance <= end && age >= crescent.bornAt);
    const lookOf = (crescent: MoonCrescent) => (this.reducedMotion ? stillLook : crescentFade(crescent));
    const alphaOf = (crescent: MoonCrescent) => (this.reducedMotion ? Math.sin(Math.PI * crescent.phase) ** crescentLook.fade : 1);
    mesh.begin();
    for (const crescent of shown)
      mesh.addTriangles(
        crescentRing.scaled,
        crescentRing.indices,
        crescentLook.ring,
        crescentLook.ringAlpha * alphaOf(crescent),
        lookOf(crescent),
      );
    let vertex = (shown.length * crescentRing.scaled.length) / 2;
    this.model.crescents.forEach((crescent, i) => {
      if (!shown.includes(crescent)) return;
      mesh.addTriangles(shape.points, shape.triangles, shape.colour, shape.alpha * alphaOf(crescent), lookOf(crescent));
      firsts[i] = vertex;
      vertex += shape.points.length / 2;
    });
    mesh.end();
  }

  /** Puts a light `across` the grown stream at a distance along it in `placed`; returns the sample there. */
  private place(reached: readonly BandSample[], distance: number, across: number, age: number): BandSample {
    const s = bandSampleInto(reached, distance, moonwaterEmptyMessage, this.scratch);
    const offset = across * this.grown(s, age);
    this.placed.x = s.x + s.nx * offset;
    this.placed.y = s.y + s.ny * offset;
    return s;
  }

  private drawLights(reached: readonly BandSample[], age: number, t: number): void {
    const { model } = this;
    const end = reached[reached.length - 1]?.distance ?? -1;
    const shine = shimmer.base + shimmer.wave * Math.sin(shimmer.rate * t + model.phase);

    const length = end;
    const discs = this.swellDiscs!;
    const swellCount = discs.count / swells.discs;
    for (let i = 0; i < discs.count; i++) {
      const j = Math.floor(i / swells.discs);
      const k = i % swells.discs;
      const d = cycle((j / swellCount) * length + swells.pace * t, Math.max(1, length)) - (k * swells.along) / (swells.discs - 1);
      if (!(reached.length > 0 && d >= 0 && d <= length)) {
        discs.hide(i);
        continue;
      }
      const s = this.place(reached, d, 0, age);
      const alpha = swells.alpha * Math.sin((Math.PI * k) / (swells.discs - 1)) * model.glow * shine;
      discs.place(i, this.placed.x, this.placed.y, swells.radiusShare * s.radius + swells.radiusPx, alpha);
    }

    const rings = this.ringLines;
    const unit = crescentShapeOf().points;
    const positions = this.crescents.positions;
    const { fixed, scaled } = crescentRing;
    const half = crescentLook.ringWidth / 2;
    let ring = 0;
    for (let i = 0; i < model.crescents.length; i++) {
      const crescent = model.crescents[i];
      const first = this.crescentFirsts[i];
      if (first < 0) continue;
      const a = cycle((1000 * t) / crescent.cycle + crescent.phase, 1);
      const s = bandSampleInto(reached, crescent.distance, moonwaterEmptyMessage, this.scratch);
      const offset = crescent.across * this.grown(s, age) + crescent.drift * (a - 0.5);
      const x = s.x + s.nx * offset;
      const y = s.y + s.ny * offset;
      const size = crescent.size * (crescentLook.grow + crescentLook.pulse * Math.sin(Math.PI * a));
      // The crescent's bulge, on its -x side, faces the way it drifts.
      const turn = Math.atan2(Math.sign(crescent.drift) * s.ny, Math.sign(crescent.drift) * s.nx) + Math.PI;
      const c = Math.cos(turn) * size;
      const n = Math.sin(turn) * size;
      for (let k = 0; k < unit.length; k += 2) {
        positions[2 * first + k] = x + c * unit[k] - n * unit[k + 1];
        positions[2 * first + k + 1] = y + n * unit[k] + c * unit[k + 1];
      }
      const radius = crescent.size * (0.6 + 1.4 * a);
      const from = ring * scaled.length;
      for (let k = 0; k < scaled.length; k += 2) {
        positions[from + k] = x + scaled[k] * radius + fixed[k] * half;
        positions[from + k + 1] = y + scaled[k + 1] * radius + fixed[k + 1] * half;
      }
      ring++;
    }
    if (ring > 0) this.crescents.moved();
    if (model.tap) {
      const tapRing = rings[0];
      const shown = reached.length > 0 && age >= reached[0].time;
      if (tapRing.visible !== shown) tapRing.visible = shown;
      if (shown) {
        const q = cycle(age / tapLight.period, 1);
        layRing(tapRing, reached[0].x, reached[0].y, tapLight.reach * q, tapLight.alpha * (1 - q));
      }
    }
  }

  protected override release(): void {
    this.drawing.destroy();
  }
}
