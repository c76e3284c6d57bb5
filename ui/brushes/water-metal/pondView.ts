import { Container, GraphicsContext, Matrix } from 'pixi.js';
import { clamp, easeOutBack, easeOutCubic } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { destroyOwned } from '../kit/destroyOwned';
import { layDrawing, layScaledShapes, layShapes, shapesDrawnBy, stillLook, type BuiltShape } from '../kit/drawnPieces';
import { lineVertices } from '../kit/lineMesh';
import { crossShape, discShape } from '../kit/motionMesh';
import { steadyFade, type MotionLook } from '../kit/motionProgram';
import { stripIndices } from '../kit/movingMesh';
import { RingMesh } from '../kit/ringMesh';
import { fillOutline } from '../kit/outlineFill';
import { SettleGate } from '../kit/redrawGates';
import { cycle } from '../kit/timing';
import { emptyPond, pondModelOf, type LightStreak, type LilyPad, type PondModel, type ShorePoint, type WaterLily } from './pondModel';
import { WholeWaterView } from './wholeWater';

const spread = { lag: 40, time: 650, settle: 700 };
/** Outlines of the water, bottom first: scale toward the centre, lift, margin along the normal, colour, alpha. */
const waterLooks = [
  { scale: 1, lift: 0, margin: 3.5, colour: 0xe4f4e8, alpha: 0.22 },
  { scale: 1, lift: 0, margin: 0, colour: 0x86c6d6, alpha: 0.62 },
  { scale: 0.62, lift: 0, margin: 0, colour: 0x62a9c0, alpha: 0.2 },
  { scale: 0.74, lift: 2, margin: 0, colour: 0xe2f4f6, alpha: 0.3 },
  { scale: 0.42, lift: 3, margin: 0, colour: 0xf2fbfa, alpha: 0.24 },
];
const shoreLine = { colour: 0xf2fcf8, width: 1.4, alpha: 0.5 };
const streakLook = {
  growTime: 500,
  breathe: 0.15,
  breatheRate: 0.7,
  colour: 0xf2fbfa,
  alpha: 0.42,
  echoAhead: 0.18,
  echoBelow: 3.2,
  echoLength: 0.3,
  echoThickness: 0.6,
  echoAlpha: 0.22,
};
const flash = {
  periodBase: 9,
  periodPhase: 5,
  share: 0.1,
  armBase: 1.5,
  armGrowth: 2.5,
  colour: 0xffffff,
  width: 0.9,
  alpha: 0.8,
};
/** Points round a ring. */
const ringPoints = 40;
/** A ring's drop: a disc of its placement's scale. */
const dropDisc = discShape(24);
/** A ring's pieces: the ring and the inner ring its drop widens into (the drop is laid with the streaks). */
interface RingPieces {
  readonly outer: RingMesh;
  readonly inner: RingMesh;
}
const ringLook = {
  growTime: 500,
  still: 0.2,
  rest: 0.5,
  drop: 0.035,
  dropHeight: 14,
  dropRadius: 1.2,
  dropAlpha: 0.8,
  spread: 2.2,
  squash: 0.55,
  colour: 0xf2fbf8,
  width: 1.1,
  alpha: 0.7,
  fade: 1.4,
  innerFrom: 0.18,
  innerReach: 0.7,
  innerWidth: 0.8,
  innerAlpha: 0.45,
};
const padLook = {
  growTime: 600,
  overshoot: 1.2,
  bob: 0.5,
  bobRate: 0.8,
  turn: 0.07,
  turnRate: 0.35,
  shadowBelow: 1.3,
  shadowAlong: 1.12,
  shadowAcross: 0.65,
  shadowColour: 0x4a8f98,
  shadowAlpha: 0.2,
  notch: 0.32,
  edgePoints: 15,
  squash: 0.55,
  tones: [0x8ccb94, 0x9ad39a, 0x84c4a0],
  alpha: 0.94,
  edge: 0x5d9f72,
  edgeWidth: 0.8,
  edgeAlpha: 0.55,
  light: { x: -0.25, y: -0.14, rx: 0.45, ry: 0.16, colour: 0xd4efd0, alpha: 0.45 },
};
const lilyLook = {
  growTime: 900,
  least: 0.3,
  growth: 0.7,
  breathe: 0.03,
  breatheRate: 0.9,
  shadowBelow: 1,
  shadowAlong: 1.1,
  shadowAcross: 0.7,
  shadowColour: 0x4a8f98,
  shadowAlpha: 0.16,
  outer: 7,
  inner: 5,
  innerSize: 0.62,
  outerWidth: 0.3,
  innerWidth: 0.34,
  slant: 0.62,
  alpha: 0.95,
  outerColour: 0xf5c4d4,
  outerEdge: 0xe9a3bc,
  edgeWidth: 0.6,
  edgeAlpha: 0.5,
  creamOuter: 0xf6efd8,
  innerColour: 0xfbe0e8,
  creamInner: 0xfdf8e8,
  centreAlong: 0.2,
  centreAcross: 0.14,
  centreColour: 0xf7d77e,
};
/** A petal in its own frame: x along its angle, y across, in units of the size and the petal's width w. */
const petalOutline = [
  [0, 0],
  [0.45, 1],
  [0.8, 0.45],
  [1, 0],
  [0.8, -0.45],
  [0.45, -1],
] as const;
/** Points along a reed's stem. */
const reedPoints = 9;
const reedLook = {
  growTime: 600,
  swayRate: 0.9,
  swayBase: 1.2,
  swayHeight: 0.12,
  driftRate: 0.37,
  drift: 0.8,
  /** Seconds between sway steps: the tips move less than a fifth of a pixel in one. */
  step: 0.07,
  spread: 1.4,
  fan: 0.38,
  shorten: 0.08,
  controlAcross: 0.35,
  controlUp: 0.6,
  colour: 0x7db587,
  width: 1.1,
  alpha: 0.9,
  light: 0xa6d6a2,
  lightWidth: 0.7,
  lightAlpha: 0.8,
  cattail: { below: 1.5, rx: 1.3, ry: 2.7, colour: 0xa68466 },
};

/** A shore outline at a scale toward each point's centre, a lift and a margin, each point spread by its growth. */
function shoreOutline(shore: readonly ShorePoint[], grown: readonly number[], scale: number, lift: number, margin: number): number[] {
  const points: number[] = [];
  shore.forEach((p, i) => {
    const g = grown[i];
    points.push(p.cx + (p.x - p.cx) * scale * g + p.nx * margin * g, p.cy + (p.y - p.cy) * scale * g + p.ny * margin * g - lift * g);
  });
  return points;
}

function drawPad(g: GraphicsContext, pad: LilyPad): void {
  const { radius: r, angle } = pad;
  const l = padLook;
  g.ellipse(0, l.shadowBelow, l.shadowAlong * r, l.shadowAcross * r).fill({ color: l.shadowColour, alpha: l.shadowAlpha });
  const outline = [0, 0];
  for (let k = 0; k < l.edgePoints; k++) {
    const a = angle + l.notch + ((2 * Math.PI - 2 * l.notch) * k) / (l.edgePoints - 1);
    outline.push(r * Math.cos(a), l.squash * r * Math.sin(a));
  }
  g.poly(outline).fill({ color: l.tones[pad.tone], alpha: l.alpha }).stroke({ color: l.edge, width: l.edgeWidth, alpha: l.edgeAlpha });
  g.ellipse(l.light.x * r, l.light.y * r, l.light.rx * r, l.light.ry * r).fill({ color: l.light.colour, alpha: l.light.alpha });
}

function drawLily(g: GraphicsContext, lily: WaterLily): void {
  const l = lilyLook;
  const { size } = lily;
  g.ellipse(0, l.shadowBelow, l.shadowAlong * size, l.shadowAcross * size).fill({ color: l.shadowColour, alpha: l.shadowAlpha });
  const petal = (angle: number, scale: number, w: number) => {
    const cos = Math.cos(angle);
    const sin = Math.sin(angle);
    return petalOutline.flatMap(([u, v]) => {
      const x = u * scale;
      const y = v * w * scale;
      return [x * cos - y * sin, l.slant * (x * sin + y * cos)];
    });
  };
  for (let k = 0; k < l.outer; k++) {
    g.poly(petal(lily.turn + (2 * Math.PI * k) / l.outer, size, l.outerWidth));
    g.fill({ color: lily.cream ? l.creamOuter : l.outerColour, alpha: l.alpha });
    if (!lily.cream) g.stroke({ color: l.outerEdge, width: l.edgeWidth, alpha: l.edgeAlpha });
  }
  for (let k = 0; k < l.inner; k++) g.poly(petal(lily.turn + (2 * Math.PI * (k + 0.5)) / l.inner, l.innerSize * size, l.innerWidth));
  g.fill({ color: lily.cream ? l.creamInner : l.innerColour, alpha: l.alpha });
  g.ellipse(0, 0, l.centreAlong * size, l.centreAcross * size).fill(l.centreColour);
}

function drawStreak(g: GraphicsContext, streak: LightStreak): void {
  const s = streakLook;
  const { length, thickness } = streak;
  g.ellipse(0, 0, length / 2, thickness / 2)
    .fill({ color: s.colour, alpha: s.alpha })
    .ellipse(s.echoAhead * length, s.echoBelow * thickness, (s.echoLength * length) / 2, (s.echoThickness * thickness) / 2)
    .fill({ color: s.colour, alpha: s.echoAlpha });
}

/** A streak's breath, 0.85 + 0.15 sin(0.7 T + phase): a pulse faded by 0.3 (v + 7/3), gliding along x unless still. */
function streakBreath(streak: LightStreak, still: boolean): MotionLook {
  const s = streakLook;
  const gain = 2 * s.breathe;
  return {
    motion: 'pulse',
    rate: s.breatheRate,
    phase: streak.phase,
    gain,
    bias: 1 - 1 / gain,
    still: 0.5 + 0.5 * Math.sin(streak.phase),
    bob: still ? undefined : [streak.rate, streak.phase, streak.travel, 0],
  };
}
/** A flash's arms: a quick sweep once its period, growing 1.5 + 2.5 e (e its strength, at growth g). */
const flashArms = crossShape([0, Math.PI / 2], flash.width);
function flashOf(streak: LightStreak, g: number): MotionLook {
  const turn = 2 * Math.PI;
  const period = flash.periodBase + flash.periodPhase * cycle(streak.phase, 1);
  return {
    motion: 'sweep',
    power: 1 / flash.share,
    rate: turn / period,
    phase: turn * streak.phase,
    sizeBase: flash.armBase,
    sizeGrowth: flash.armGrowth * g,
    bob: [streak.rate, streak.phase, streak.travel, 0],
  };
}
/** A pad bobbing and turning on the water, at `scale` of its size. */
const padDrift = (pad: LilyPad, scale: number): MotionLook => ({
  motion: 'still',
  sizeBase: scale,
  turn: { by: padLook.turn, rate: padLook.turnRate, phase: pad.phase },
  bob: [padLook.bobRate, pad.phase, 0, padLook.bob],
});
/** A lily at `scale` breathing 1 + 0.03 sin(0.9 T + phase): a pulse sizing it, its alpha held whole. */
function lilyBreath(lily: WaterLily, scale: number): MotionLook {
  const l = lilyLook;
  return {
    motion: 'pulse',
    rate: l.breatheRate,
    phase: lily.phase,
    bias: -1,
    still: 0.5 + 0.5 * Math.sin(lily.phase),
    sizeBase: (1 - l.breathe) * scale,
    sizeGrowth: 2 * l.breathe * scale,
  };
}
/** A reed's sway, sin(0.9 T + phase) (1.2 + 0.12 h) + 0.8 sin(0.37 T + 2 phase), at its tip. */
function reedSway(phase: number, h: number): MotionLook {
  const l = reedLook;
  const reach = l.swayBase + l.swayHeight * h;
  return { motion: 'sway', rate: l.swayRate, phase, move: [reach, 0], swing: [l.driftRate, 2 * phase, l.drift / reach] };
}
/** The sway at ambient time t. */
function swayAt(phase: number, h: number, t: number): number {
  const l = reedLook;
  return Math.sin(l.swayRate * t + phase) * (l.swayBase + l.swayHeight * h) + l.drift * Math.sin(l.driftRate * t + 2 * phase);
}
/** How much of its tip's sway a point of a stem's curve takes, u along it: its control takes 0.35 of it. */
const stemWeights = (() => {
  const weights: number[] = [];
  for (let j = 0; j < reedPoints; j++) {
    const u = j / (reedPoints - 1);
    const w = 2 * u * (1 - u) * reedLook.controlAcross + u * u;
    weights.push(w, w);
  }
  return weights;
})();
const stemTriangles = stripIndices(reedPoints);
const scratchMatrix = new Matrix();

/** A pond spreading from the drawn path, with lily pads, water lilies, reeds, light streaks and rings. */

export class PondView extends WholeWaterView {
  private readonly water = this.motionMesh();
  private readonly sky = new Container();
  private readonly streaks = this.motionMesh();
  private readonly flashes = this.motionMesh();
  /** Pads, then lilies, bobbing, turning and breathing on the kit's program. */
  private readonly floating = this.motionMesh();
  /** Stems, their lights, then cattails, swaying by their tips. */
  private readonly reeds = this.motionMesh();
  private readonly rings = new Container();
  private model: PondModel = emptyPond;
  private padShapes: BuiltShape[][] = [];
  private lilyShapes: BuiltShape[][] = [];
  private streakShapes: BuiltShape[][] = [];
  private readonly drawing = new GraphicsContext();
  private readonly waterGate = new SettleGate();
  /** The streaks, flashes, pads, lilies and reeds are laid every frame while they grow, then once. */
  private readonly piecesGate = new SettleGate();
  private ringPieces: RingPieces[] = [];
  private spreadEnd = 0;
  private grownAt = 0;
  private waterAge = 0;
  private readonly stem = new Float64Array(2 * reedPoints);
  private readonly stemVertices = new Float32Array(4 * reedPoints);

  constructor(stroke: StrokeRecord) {
    super(stroke);
    this.sky.addChild(this.streaks, this.rings, this.flashes);
    this.container.addChild(this.water, this.sky, this.floating, this.reeds);
    this.water.relay = () => this.layWater(this.waterAge);
  }

  protected rebuild(): void {
    const model = (this.model = pondModelOf(this.stroke));
    this.spreadEnd = Math.max(0, ...model.shore.map((p) => p.time)) + spread.settle;
    this.grownAt = Math.max(
      0,
      ...model.reeds.map((reed) => reed.bornAt + reedLook.growTime),
      ...model.streaks.map((streak) => streak.bornAt + streakLook.growTime),
      ...model.pads.map((pad) => pad.bornAt + padLook.growTime),
      ...model.lilies.map((lily) => lily.bornAt + lilyLook.growTime),
      ...model.rings.map((ring) => ring.bornAt + ringLook.growTime),
    );
    this.padShapes = model.pads.map((pad) => shapesDrawnBy((g) => drawPad(g, pad)));
    this.lilyShapes = model.lilies.map((lily) => shapesDrawnBy((g) => drawLily(g, lily)));
    this.streakShapes = model.streaks.map((streak) => shapesDrawnBy((g) => drawStreak(g, streak)));
    this.dropPieces();
    this.ringPieces = model.rings.map(() => ({
      outer: this.rings.addChild(new RingMesh(1, ringPoints, ringLook.squash, { width: ringLook.width, colour: ringLook.colour })),
      inner: this.rings.addChild(new RingMesh(1, ringPoints, ringLook.squash, { width: ringLook.innerWidth, colour: ringLook.colour })),
    }));
    this.waterGate.unsettle();
    this.piecesGate.unsettle();
  }

  protected drawAt(age: number, t: number): void {
    if (this.motionChanged) {
      this.waterGate.unsettle();
      this.piecesGate.unsettle();
    }
    if (this.waterGate.open) {
      this.layWater(age);
      if (age >= this.spreadEnd) this.waterGate.settle();
    }
    if (this.piecesGate.open) {
      this.layStreaks(age, t);
      this.layFloating(age, t);
      this.layReeds(age, t);
      if (age >= this.grownAt) this.piecesGate.settle();
    }
    this.placeRings(age, t);
  }

  private layWater(age: number): void {
    this.waterAge = age;
    const { shore } = this.model;
    const mesh = this.water;
    mesh.begin();
    if (shore.length >= 3) {
      const g = this.drawing.clear();
      const grown = shore.map((p) => easeOutCubic(clamp((age - p.time - spread.lag) / spread.time)));
      for (const look of waterLooks) {
        fillOutline(g, shoreOutline(shore, grown, look.scale, look.lift, look.margin), { color: look.colour, alpha: look.alpha });
      }
      g.poly(shoreOutline(shore, grown, 1, 0, 0), true).stroke({ color: shoreLine.colour, width: shoreLine.width, alpha: shoreLine.alpha });
      layDrawing(mesh, g);
    }
    mesh.end();
  }

  /**
   * Each streak grown along x by g, gliding and breathing, and every second one's flash at its
   * right end now and then (never under reduced motion, where a streak stands where it glides at time 0).
   */
  private layStreaks(age: number, t: number): void {
    const s = streakLook;
    const still = this.reducedMotion;
    const { streaks } = this.model;
    this.streaks.begin();
    this.flashes.begin();
    for (let i = 0; i < streaks.length; i++) {
      const streak = streaks[i];
      const g = easeOutCubic(clamp((age - streak.bornAt) / s.growTime));
      if (g <= 0) continue;
      const x = streak.x + (still ? streak.travel * Math.sin(t * streak.rate + streak.phase) : 0);
      layShapes(this.streaks, this.streakShapes[i], streakBreath(streak, still), scratchMatrix.set(g, 0, 0, 1, x, streak.y), g);
      if (still || i % 2 !== 0) continue;
      this.flashes.addShaped(flashArms, x + (streak.length / 2) * g, streak.y, flash.colour, flash.alpha * g, flashOf(streak, g));
    }
    if (!still) this.layDrops(age);
    this.streaks.end();
    this.flashes.end();
  }

  /**
   * The drop falling before each ring born, over the first share of its cycle: from its height
   * down to the water as 1 - (1 - e)², a `drop` with e its share of the fall.
   */
  private layDrops(age: number): void {
    const l = ringLook;
    for (const ring of this.model.rings) {
      if (age <= ring.bornAt) continue;
      const a = clamp((age - ring.bornAt) / l.growTime);
      this.streaks.addShaped(
        dropDisc,
        ring.x,
        ring.y - l.dropHeight,
        0xffffff,
        l.dropAlpha * a,
        {
          motion: 'drop',
          rate: (2 * Math.PI * 1000) / ring.period,
          phase: 2 * Math.PI * ring.phase,
          power: 1 / l.drop,
          from: 0,
          axes: [0, 2 * l.dropHeight, 0, -l.dropHeight],
          ...steadyFade(1),
        },
        l.dropRadius,
      );
    }
  }

  /** Rings widening where a drop fell (the drop is laid with the streaks). */
  private placeRings(age: number, t: number): void {
    const l = ringLook;
    const { rings } = this.model;
    for (let k = 0; k < rings.length; k++) {
      const ring = rings[k];
      const { outer, inner } = this.ringPieces[k];
      const q = this.reducedMotion ? l.still : cycle((1000 * t) / ring.period + ring.phase, 1);
      const active = age > ring.bornAt && (this.reducedMotion || q < l.rest);
      const falling = active && q < l.drop && !this.reducedMotion;
      const s = q / l.rest;
      const innerShown = active && !falling && s >= l.innerFrom;
      if (outer.visible !== (active && !falling)) outer.visible = active && !falling;
      if (inner.visible !== innerShown) inner.visible = innerShown;
      if (!active) continue;
      if (falling) continue;
      const a = clamp((age - ring.bornAt) / l.growTime);
      const fade = (1 - s) ** l.fade * a;
      const radius = ring.reach * (1 - (1 - s) ** l.spread);
      outer.layRing(0, ring.x, ring.y, radius);
      outer.alpha = l.alpha * fade;
      if (!innerShown) continue;
      const u = clamp((s - l.innerFrom) / (1 - l.innerFrom));
      const reach = l.innerReach * ring.reach * (1 - (1 - u) ** l.spread);
      inner.layRing(0, ring.x, ring.y, reach);
      inner.alpha = l.innerAlpha * fade;
    }
  }

  private dropPieces(): void {
    for (const child of [...this.rings.children]) destroyOwned(child);
  }

  protected override release(): void {
    this.dropPieces();
    this.drawing.destroy();
  }

  /** Pads growing with their overshoot, then lilies opening; under reduced motion each stands as it floats at time 0. */
  private layFloating(age: number, t: number): void {
    const { pads, lilies } = this.model;
    const mesh = this.floating;
    const still = this.reducedMotion;
    mesh.begin();
    for (let i = 0; i < pads.length; i++) {
      const pad = pads[i];
      const g = clamp((age - pad.bornAt) / padLook.growTime);
      if (g <= 0) continue;
      const scale = Math.max(0.001, easeOutBack(g, padLook.overshoot));
      if (!still) {
        layScaledShapes(mesh, this.padShapes[i], pad.x, pad.y, 1, padDrift(pad, scale));
        continue;
      }
      const turn = padLook.turn * Math.sin(padLook.turnRate * t + pad.phase);
      const y = pad.y + padLook.bob * Math.sin(padLook.bobRate * t + pad.phase);
      const c = Math.cos(turn) * scale;
      const n = Math.sin(turn) * scale;
      layShapes(mesh, this.padShapes[i], stillLook, scratchMatrix.set(c, n, -n, c, pad.x, y));
    }
    for (let i = 0; i < lilies.length; i++) {
      const lily = lilies[i];
      const g = clamp((age - lily.bornAt) / lilyLook.growTime);
      if (g <= 0) continue;
      const scale = lilyLook.least + lilyLook.growth * easeOutCubic(g);
      layScaledShapes(mesh, this.lilyShapes[i], lily.x, lily.y, clamp(3 * g), lilyBreath(lily, scale));
    }
    mesh.end();
  }

  /**
   * Every stem and every second stem's light as lines along their curves at rest, and a cattail
   * below the first stem's tip; the kit's program sways each point by its share of the tip's sway.
   * Under reduced motion they stand as swayed at time 0.
   */
  private layReeds(age: number, t: number): void {
    const l = reedLook;
    const mesh = this.reeds;
    const still = this.reducedMotion;
    const g = this.drawing;
    const lights: [number, number, number, number, number, number, MotionLook][] = [];
    const tails: [number, number, MotionLook][] = [];
    mesh.begin();
    for (const reed of this.model.reeds) {
      const grown = easeOutCubic(clamp((age - reed.bornAt) / l.growTime));
      if (grown <= 0) continue;
      const h = reed.height * grown;
      const look = still ? stillLook : reedSway(reed.phase, h);
      const sway = still ? swayAt(reed.phase, h, t) : 0;
      for (let k = 0; k < reed.stems; k++) {
        const o = k - (reed.stems - 1) / 2;
        const bx = reed.x + l.spread * o;
        const angle = reed.lean + l.fan * o;
        const tx = bx + Math.sin(angle) * h + sway;
        const ty = reed.y - Math.cos(angle) * h * (1 - l.shorten * k);
        const cx = bx + l.controlAcross * (tx - bx);
        const cy = reed.y + l.controlUp * (ty - reed.y);
        this.layCurve(bx, reed.y, cx, cy, tx, ty, l.colour, l.alpha, l.width, look);
        if (k === 1) lights.push([bx, cx, cy, tx, ty, reed.y, look]);
        if (k === 0 && reed.cattail) tails.push([tx, ty + l.cattail.below, look]);
      }
    }
    for (const [bx, cx, cy, tx, ty, by, look] of lights) this.layCurve(bx, by, cx, cy, tx, ty, l.light, l.lightAlpha, l.lightWidth, look);
    for (const [x, y, look] of tails) {
      g.clear().ellipse(x, y, l.cattail.rx, l.cattail.ry).fill(l.cattail.colour);
      layDrawing(mesh, g, look);
    }
    mesh.end();
  }

  /** Lays a stem along the quadratic curve from (bx, by) through control (cx, cy) to (tx, ty), square-ended. */
  private layCurve(
    bx: number,
    by: number,
    cx: number,
    cy: number,
    tx: number,
    ty: number,
    colour: number,
    alpha: number,
    width: number,
    look: MotionLook,
  ): void {
    const xy = this.stem;
    for (let j = 0; j < reedPoints; j++) {
      const u = j / (reedPoints - 1);
      const a = (1 - u) * (1 - u);
      const b = 2 * u * (1 - u);
      const c = u * u;
      xy[2 * j] = a * bx + b * cx + c * tx;
      xy[2 * j + 1] = a * by + b * cy + c * ty;
    }
    lineVertices(this.stemVertices, 0, xy, 0, reedPoints, reedPoints, false, width / 2, width / 2);
    this.reeds.addTriangles(this.stemVertices, stemTriangles, colour, alpha, look, stemWeights);
  }
}
