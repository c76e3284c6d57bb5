import { Container, Graphics } from 'pixi.js';
import { clamp, easeOutCubic, easeOutQuad, resampleStroke, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { bandSampleAt, bandSampleInto, scratchBandSample, type BandSample } from '../kit/bandSamples';
import { offsetPoints, pointNormals, traceOffsetLine } from '../kit/geometry';
import { fillBand } from '../kit/outlineFill';
import { PieceObjects } from '../kit/pieceObjects';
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

const crescentPiece = () => new Graphics().poly(crescentOutline).fill({ color: crescentLook.colour, alpha: crescentLook.alpha });
const starPiece = (star: MoonStar) => {
  const arm = starLook.arm * star.size;
  return new Graphics()
    .moveTo(-arm, 0)
    .lineTo(arm, 0)
    .moveTo(0, -arm)
    .lineTo(0, arm)
    .stroke({ color: starLook.colour, width: starLook.width })
    .circle(0, 0, starLook.dotShare * star.size)
    .fill(starLook.dot);
};
const motePiece = (mote: MoonMote) =>
  new Graphics()
    .circle(0, 0, moteLook.halo * mote.size)
    .fill({ color: mote.cool ? moteLook.cool : moteLook.warm, alpha: moteLook.haloAlpha })
    .circle(0, 0, mote.size)
    .fill(mote.cool ? moteLook.cool : moteLook.warm);
const swellPiece = () => new Graphics().circle(0, 0, 1).fill(swells.colour);

/** Points round a spreading ring. */
const ringPoints = 48;

/** Lays a spreading ring (squashed as on water) of a radius and alpha about a point. */
function layRing(line: RingMesh, x: number, y: number, radius: number, alpha: number): void {
  line.layRing(0, x, y, radius);
  line.alpha = alpha;
}

/** A glowing night-blue stream with drifting crescent reflections, stars and rising motes. */
export class MoonwaterView extends WholeWaterView {
  private readonly body = new Graphics();
  private readonly lights = new Container();
  /** The crescents' spreading rings (then the tap's ring) as lines of moving vertices, and the tap's sheen. */
  private readonly rings = new Container();
  private ringLines: RingMesh[] = [];
  private readonly scratch = scratchBandSample();
  /** Where the last `place` put a light. */
  private readonly placed = { x: 0, y: 0 };
  private readonly sheen = new Graphics();
  private model: MoonwaterModel = emptyMoonwater;
  private readonly swellDiscs = new PieceObjects(this.lights, () => this.keptPiece(swellPiece(), 20));
  private readonly crescents = new PieceObjects(this.lights, () => this.keptPiece(crescentPiece(), crescentModel.largest * 1.2));
  private readonly stars = new PieceObjects(this.lights, (i) => this.keptPiece(starPiece(this.model.stars[i])));
  private readonly motes = new PieceObjects(this.lights, (i) => this.keptPiece(motePiece(this.model.motes[i])));
  private readonly bodyGate = new SettleGate();

  constructor(stroke: StrokeRecord) {
    super(stroke);
    this.rings.addChild(this.sheen);
    this.lights.addChild(this.rings);
    this.container.addChild(this.body, this.lights);
    this.stillLayers.add(this.body);
  }

  protected rebuild(): void {
    this.model = moonwaterModelOf(this.stroke);
    for (const pieces of [this.swellDiscs, this.crescents, this.stars, this.motes]) pieces.reset();
    const length = this.model.samples[this.model.samples.length - 1]?.distance ?? 0;
    this.swellDiscs.grow(this.model.tap ? 0 : swells.discs * Math.min(swells.most, 1 + Math.floor(length / swells.per)));
    this.crescents.grow(this.model.crescents.length);
    this.stars.grow(this.model.stars.length);
    this.motes.grow(this.model.motes.length);
    for (const line of this.ringLines) line.destroy();
    const ringCount = this.model.crescents.length + (this.model.tap ? 1 : 0);
    this.ringLines = Array.from({ length: ringCount }, () => {
      const line = new RingMesh(1, ringPoints, tapLight.squash, { width: crescentLook.ringWidth, colour: crescentLook.ring });
      line.visible = false;
      return line;
    });
    this.ringLines.forEach((line, k) => this.rings.addChildAt(line, k));
    this.sheen.clear();
    const first = this.model.samples[0];
    if (this.model.tap && first) {
      this.sheen
        .ellipse(first.x - 0.2 * first.radius, first.y - 0.2 * first.radius, 0.6 * first.radius, 0.3 * first.radius)
        .fill({ color: tapLight.colour });
    }
    this.bodyGate.unsettle();
  }

  protected drawAt(age: number, t: number): void {
    if (this.motionChanged) this.bodyGate.unsettle();
    const { samples } = this.model;
    const reached = samples.slice(0, reachedCount(samples, age, body.lag));
    if (this.bodyGate.open) {
      this.drawBody(reached, age);
      if (samples.length > 0 && age >= samples[samples.length - 1].time + body.settle) this.bodyGate.settle();
    }
    this.drawLights(reached, age, t);
  }

  private grown(s: BandSample, age: number): number {
    return s.radius * easeOutCubic(clamp((age - s.time - body.lag) / body.growTime));
  }

  private drawBody(reached: readonly BandSample[], age: number): void {
    const g = this.body.clear();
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
    const any = reached.length > 0;

    const length = end;
    const discs = this.swellDiscs.all;
    const swellCount = discs.length / swells.discs;
    for (let i = 0; i < discs.length; i++) {
      const disc = discs[i];
      const j = Math.floor(i / swells.discs);
      const k = i % swells.discs;
      const d = cycle((j / swellCount) * length + swells.pace * t, Math.max(1, length)) - (k * swells.along) / (swells.discs - 1);
      disc.visible = reached.length > 0 && d >= 0 && d <= length;
      if (!disc.visible) continue;
      const s = this.place(reached, d, 0, age);
      disc.position.set(this.placed.x, this.placed.y);
      disc.scale.set(swells.radiusShare * s.radius + swells.radiusPx);
      disc.alpha = swells.alpha * Math.sin((Math.PI * k) / (swells.discs - 1)) * model.glow * shine;
    }

    const rings = this.ringLines;
    for (let i = 0; i < model.crescents.length; i++) {
      const crescent = model.crescents[i];
      const piece = this.crescents.all[i];
      piece.visible = any && crescent.distance <= end && age >= crescent.bornAt;
      rings[i].visible = piece.visible;
      if (!piece.visible) continue;
      const a = cycle((1000 * t) / crescent.cycle + crescent.phase, 1);
      const s = bandSampleInto(reached, crescent.distance, moonwaterEmptyMessage, this.scratch);
      const offset = crescent.across * this.grown(s, age) + crescent.drift * (a - 0.5);
      const fade = Math.sin(Math.PI * a) ** crescentLook.fade;
      piece.position.set(s.x + s.nx * offset, s.y + s.ny * offset);
      piece.scale.set(crescent.size * (crescentLook.grow + crescentLook.pulse * Math.sin(Math.PI * a)));
      // The crescent's bulge, on its -x side, faces the way it drifts.
      piece.rotation = Math.atan2(Math.sign(crescent.drift) * s.ny, Math.sign(crescent.drift) * s.nx) + Math.PI;
      piece.alpha = fade;
      layRing(rings[i], piece.x, piece.y, crescent.size * (0.6 + 1.4 * a), crescentLook.ringAlpha * fade);
    }
    if (model.tap) {
      const tapRing = rings[model.crescents.length];
      tapRing.visible = reached.length > 0 && age >= reached[0].time;
      if (tapRing.visible) {
        const q = cycle(age / tapLight.period, 1);
        layRing(tapRing, reached[0].x, reached[0].y, tapLight.reach * q, tapLight.alpha * (1 - q));
      }
    }

    for (let i = 0; i < model.stars.length; i++) {
      const star = model.stars[i];
      const piece = this.stars.all[i];
      piece.visible = any && star.distance <= end && age >= star.bornAt;
      if (!piece.visible) continue;
      this.place(reached, star.distance, star.across, age);
      piece.position.set(this.placed.x, this.placed.y);
      piece.alpha = this.reducedMotion ? starLook.still : 0.5 + 0.5 * Math.sin(star.rate * t + star.phase);
    }
    for (let i = 0; i < model.motes.length; i++) {
      const mote = model.motes[i];
      const piece = this.motes.all[i];
      piece.visible = any && mote.distance <= end && age >= mote.bornAt;
      if (!piece.visible) continue;
      const a = cycle((1000 * t) / mote.cycle + mote.phase, 1);
      this.place(reached, mote.distance, mote.across, age);
      const p = this.placed;
      piece.position.set(p.x + mote.sway * Math.sin(2 * Math.PI * a + 2 * Math.PI * mote.phase), p.y - mote.rise * easeOutQuad(a));
      piece.alpha = Math.sin(Math.PI * a) ** moteLook.fade;
    }

    this.sheen.visible = model.tap && reached.length > 0;
    this.sheen.alpha = tapLight.sheen * shine;
  }
}
