import { Container, Graphics } from 'pixi.js';
import { clamp, easeOutCubic, mixColour, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { destroyOwned } from '../kit/destroyOwned';
import { starShape } from '../kit/drawing';
import type { BuiltShape } from '../kit/drawnPieces';
import { ageClock, LivingView } from '../kit/livingView';
import { ValuesGate } from '../kit/redrawGates';
import { layPosed, shapesOf } from './restingMetal';

const most = 90;
const sizeModel = { base: 6.5, pressure: 7.5, slow: 5 };
const spacing = { sizeBase: 1.75, sizePressure: 0.3, speed: 14, base: 3 };
const throwModel = {
  tapRadius: 11,
  tapPressure: 6,
  tapRandomBase: 0.9,
  tapRandom: 0.2,
  tapDelay: 40,
  radiusBase: 0.82,
  radiusRandom: 0.36,
  acrossBase: 0.9,
  acrossSpeed: 0.9,
  along: 0.6,
  delayBase: 20,
  delayRandom: 60,
  pairPressure: 0.55,
  pairSlow: 0.35,
  pairLess: 0.2,
  pairMost: 0.6,
  pairBase: 0.62,
  pairRandom: 0.2,
  pairApartBase: 0.8,
  pairApartRandom: 0.3,
  pairDelay: 90,
};
const ringModel = {
  silverBase: 0.15,
  silverRandom: 0.7,
  chunkBase: 0.14,
  chunkPressure: 0.2,
  chunkSlow: 0.12,
  chunkRandom: 0.1,
  chunkLeast: 0.12,
  chunkMost: 0.46,
  bandBase: 0.07,
  bandChunk: 0.42,
  bandLeast: 1.6,
  thickBase: 0.16,
  thickChunk: 0.6,
  uprightChance: 0.16,
  uprightSquash: [0.66, 0.18],
  lyingSquash: [0.4, 0.22],
  liftBase: 9,
  liftRandom: 10,
  uprightLean: 1.3,
  lyingLean: 0.5,
  grooveChance: 0.3,
  glintChance: 0.4,
  turnsBase: 1.6,
  turnsRandom: 2,
  spinBase: 430,
  spinRadius: 14,
  spinRandom: 170,
};
const spinLook = {
  growTime: 170,
  from: 0.55,
  liftTime: 220,
  spinLift: 0.8,
  power: 1.5,
  wobble: 0.28,
  wobbleDecay: 5.5,
  wobbleRate: 24,
  restAfter: 700,
};
const metals = {
  gold: { face: 0xf3d070, light: 0xfff3bd, wall: 0xd7a948, inner: 0xc4953a, outline: 0xa9813a },
  silver: { face: 0xe6ebf2, light: 0xffffff, wall: 0xaab5c3, inner: 0x95a1b3, outline: 0x7f8a9a },
};
const shadowLook = { colour: 0x5f564a, alpha: 0.17, below: 0.25, spread: 1.05 };
const glintLook = { periodBase: 6, periodRandom: 5, share: 0.14, size: 3.5 };
/** A glint's arc: its points, its reach to either side of its middle in radians, width and alpha at its brightest. */
const glintArc = { steps: 6, reach: 0.35, width: 1.2, alpha: 0.8 };
const ellipsePoints = 20;

export interface TossedRing {
  readonly fromX: number;
  readonly fromY: number;
  readonly x: number;
  readonly y: number;
  readonly radius: number;
  readonly band: number;
  readonly thickness: number;
  readonly upright: boolean;
  readonly squash: number;
  readonly lift: number;
  readonly lean: number;
  readonly silver: boolean;
  readonly shade: number;
  readonly groove: boolean;
  readonly glint: boolean;
  readonly turns: number;
  readonly facing: number;
  readonly wobble: number;
  readonly phase: number;
  readonly spinTime: number;
  readonly bornAt: number;
}

export interface RingsModel {
  readonly phase: number;
  readonly rings: readonly TossedRing[];
}

const emptyRings: RingsModel = { phase: 0, rings: [] };

const sizeOf = (pressure: number, speed: number) => sizeModel.base + sizeModel.pressure * pressure + sizeModel.slow * (1 - speed);

/** Gold and silver rings tossed from the path to their spots, sometimes in pairs, ordered by y. */
export function ringsModelOf(stroke: StrokeRecord): RingsModel {
  if (stroke.points.length === 0) return emptyRings;
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const m = ringModel;
  const silverShare = m.silverBase + m.silverRandom * r();
  const ring = (
    from: { x: number; y: number },
    x: number,
    y: number,
    radius: number,
    pressure: number,
    speed: number,
    bornAt: number,
  ): TossedRing => {
    const chunk = clamp(
      m.chunkBase + m.chunkPressure * pressure + m.chunkSlow * (1 - speed) + m.chunkRandom * (r() - 0.5),
      m.chunkLeast,
      m.chunkMost,
    );
    const upright = r() < m.uprightChance;
    const [squashBase, squashRandom] = upright ? m.uprightSquash : m.lyingSquash;
    const squash = squashBase + squashRandom * r();
    const lift = m.liftBase + m.liftRandom * r();
    const lean = (r() - 0.5) * (upright ? m.uprightLean : m.lyingLean);
    return {
      fromX: from.x,
      fromY: from.y,
      x,
      y,
      radius,
      band: clamp(radius * (m.bandBase + m.bandChunk * chunk), m.bandLeast, Math.max(m.bandLeast, radius / 2)),
      thickness: radius * (m.thickBase + m.thickChunk * chunk),
      upright,
      squash,
      lift,
      lean,
      silver: r() >= silverShare,
      shade: 2 * r() - 1,
      groove: r() < m.grooveChance,
      glint: r() < m.glintChance,
      turns: m.turnsBase + m.turnsRandom * r(),
      facing: 2 * Math.PI * r(),
      wobble: 2 * Math.PI * r(),
      phase: 2 * Math.PI * r(),
      spinTime: m.spinBase + m.spinRadius * radius + m.spinRandom * r(),
      bornAt,
    };
  };
  const t = throwModel;
  const samples = resampleStroke(
    stroke,
    (s) => sizeOf(s.pressure, s.speed) * (spacing.sizeBase - spacing.sizePressure * s.pressure) + spacing.speed * s.speed + spacing.base,
  );
  if (samples.length < 2) {
    const s = samples[0];
    const radius = (t.tapRadius + t.tapPressure * s.pressure) * (t.tapRandomBase + t.tapRandom * r());
    return { phase, rings: [ring(s, s.x, s.y, radius, s.pressure, s.speed, s.time + t.tapDelay)] };
  }
  const rings: TossedRing[] = [];
  for (const s of samples) {
    if (rings.length >= most) break;
    const size = sizeOf(s.pressure, s.speed);
    const radius = size * (t.radiusBase + t.radiusRandom * r());
    const across = (r() - 0.5) * radius * (t.acrossBase + t.acrossSpeed * s.speed);
    const along = t.along * (r() - 0.5) * radius;
    const delay = t.delayBase + t.delayRandom * r();
    const nx = -Math.sin(s.angle);
    const ny = Math.cos(s.angle);
    const tx = Math.cos(s.angle);
    const ty = Math.sin(s.angle);
    const x = s.x + nx * across + tx * along;
    const y = s.y + ny * across + ty * along;
    rings.push(ring(s, x, y, radius, s.pressure, s.speed, s.time + delay));
    if (rings.length < most && r() < clamp(t.pairPressure * s.pressure + t.pairSlow * (1 - s.speed) - t.pairLess, 0, t.pairMost)) {
      const second = radius * (t.pairBase + t.pairRandom * r());
      const side = r() < 0.5 ? -1 : 1;
      const apart = side * (radius + second) * (t.pairApartBase + t.pairApartRandom * r());
      rings.push(ring(s, x + nx * apart, y + ny * apart, second, s.pressure, s.speed, s.time + delay + t.pairDelay));
    }
  }
  return { phase, rings: rings.sort((a, b) => a.y - b.y) };
}

/** A ring's pose t ms after it was tossed: where it is, how high, how squashed and turned, and whether it rests. */
export function ringPose(
  ring: TossedRing,
  t: number,
): { x: number; y: number; lift: number; squash: number; rotation: number; scale: number; resting: boolean; spin: number } {
  if (!Number.isFinite(t))
    return { x: ring.x, y: ring.y, lift: 0, squash: ring.squash, rotation: ring.lean, scale: 1, resting: true, spin: 0 };
  const l = spinLook;
  const q = clamp(t / ring.spinTime);
  const weight = 1 - q ** 3;
  const face = Math.abs(Math.cos(ring.turns * 2 * Math.PI * q ** l.power + ring.facing));
  const travel = easeOutCubic(q);
  const after = Math.max(0, t - ring.spinTime) / 1000;
  const wobble = q >= 1 ? l.wobble * Math.exp(-l.wobbleDecay * after) * Math.sin(l.wobbleRate * after + ring.wobble) : 0;
  return {
    x: ring.fromX + (ring.x - ring.fromX) * travel,
    y: ring.fromY + (ring.y - ring.fromY) * travel,
    lift: ring.lift * (1 - clamp(t / l.liftTime)) ** 2 + l.spinLift * ring.radius * weight,
    squash: Math.max(0.05, ring.squash + (face - ring.squash) * weight) * (1 + 0.5 * wobble),
    rotation: ring.lean * (1 - weight) + wobble,
    scale: l.from + (1 - l.from) * easeOutCubic(clamp(t / l.growTime)),
    resting: t >= ring.spinTime + l.restAfter,
    spin: weight,
  };
}

function ellipse(cx: number, cy: number, rx: number, ry: number, from = 0, to = 2 * Math.PI): number[] {
  const points: number[] = [];
  for (let k = 0; k <= ellipsePoints; k++) {
    const a = from + ((to - from) * k) / ellipsePoints;
    points.push(cx + rx * Math.cos(a), cy + ry * Math.sin(a));
  }
  return points;
}

/**
 * The far inner wall seen through a ring's hole: the part of the hole's ellipse above the same
 * ellipse lowered by the wall's depth.
 */
function farWall(rx: number, ry: number, depth: number): number[] {
  const top: number[] = [];
  const bottom: number[] = [];
  for (let j = 0; j <= ellipsePoints; j++) {
    const x = -rx + (2 * rx * j) / ellipsePoints;
    const half = ry * Math.sqrt(Math.max(0, 1 - (x / rx) ** 2));
    top.push(x, -half);
    bottom.unshift(x, Math.min(half, depth - half));
  }
  return [...top, ...bottom];
}

/**
 * A ring lying at its squash, drawn once: the outer wall below the face, the face with its hole,
 * the far inner wall seen through the hole, shading toward the light and its outline.
 */
function ringPiece(ring: TossedRing): Graphics {
  const g = new Graphics();
  const metal = ring.silver ? metals.silver : metals.gold;
  const s = ring.radius;
  const k = ring.squash;
  const inner = Math.max(0.5, s - ring.band);
  const depth = ring.thickness * Math.sqrt(Math.max(0, 1 - k * k));
  const wall = mixColour(metal.wall, ring.shade > 0 ? 0xffffff : 0x6a5a40, 0.05 * Math.abs(ring.shade));
  g.poly([...ellipse(0, 0, s, s * k, 0, Math.PI), ...ellipse(0, depth, s, s * k, Math.PI, 0)]).fill(wall);
  g.ellipse(0, 0, s, s * k).fill(metal.face);
  g.ellipse(0, 0, inner, inner * k).cut();
  g.poly(farWall(inner, inner * k, depth)).fill(metal.inner);
  const middle = (s + inner) / 2;
  g.poly(ellipse(0, 0, middle, middle * k, 0.9 * Math.PI, 1.45 * Math.PI), false).stroke({
    color: metal.light,
    width: 0.4 * ring.band,
    alpha: 0.9,
    cap: 'round',
  });
  g.poly(ellipse(0, 0, middle, middle * k, -0.1 * Math.PI, 0.45 * Math.PI), false).stroke({
    color: metal.outline,
    width: 0.3 * ring.band,
    alpha: 0.35,
    cap: 'round',
  });
  g.poly(ellipse(0, 0, middle, middle * k, 1.12 * Math.PI, 1.28 * Math.PI), false).stroke({
    color: 0xffffff,
    width: 0.22 * ring.band,
    alpha: 0.95,
    cap: 'round',
  });
  if (ring.groove) g.ellipse(0, 0, middle, middle * k).stroke({ color: metal.outline, width: 0.6, alpha: 0.5 });
  if (depth > 2)
    g.poly(ellipse(0, depth / 2, s, s * k, 0.55 * Math.PI, 0.85 * Math.PI), false).stroke({
      color: metal.light,
      width: 0.3 * depth,
      alpha: 0.6,
    });
  g.ellipse(0, 0, s, s * k).stroke({ color: metal.outline, width: 0.8 });
  g.ellipse(0, 0, inner, inner * k).stroke({ color: metal.outline, width: 0.6 });
  g.poly(ellipse(0, depth, s, s * k, 0, Math.PI), false).stroke({ color: metal.outline, width: 0.8 });
  return g;
}

function shadowPiece(ring: TossedRing): Graphics {
  return new Graphics()
    .ellipse(0, 0, shadowLook.spread * ring.radius, shadowLook.spread * ring.radius * ring.squash)
    .fill({ color: shadowLook.colour, alpha: shadowLook.alpha });
}

/** A spinning ring's pieces, drawn once and moved: its shadow and the ring. */
interface SpinningRing {
  readonly shadow: Graphics;
  readonly ring: Graphics;
}

/** A ring's pieces at rest, built once: its shadow and the ring lying at its squash. */
interface RestingRing {
  readonly shadow: readonly BuiltShape[];
  readonly ring: readonly BuiltShape[];
}

const star = starShape();

/** A point of a ring's face at `angle` round its glint's ellipse, on the canvas. */
function facePoint(ring: TossedRing, angle: number, out: number[], at: number): void {
  const rx = ring.radius * 0.8;
  const ry = ring.radius * ring.squash * 0.8;
  const u = rx * Math.cos(angle);
  const v = ry * Math.sin(angle);
  out[at] = ring.x + u * Math.cos(ring.lean) - v * Math.sin(ring.lean);
  out[at + 1] = ring.y + u * Math.sin(ring.lean) + v * Math.cos(ring.lean);
}

/**
 * The glint's arc across the face a share g of its sweep through: a strip of `glintArc` about the
 * angle π (1 + g), squared off at its ends. Its vertices as x, y pairs into `out`.
 */
function glintStrip(ring: TossedRing, g: number, out: number[]): void {
  const a = Math.PI + g * Math.PI;
  const steps = glintArc.steps;
  const h = glintArc.width / 2;
  const centre = [0, 0];
  const next = [0, 0];
  out.length = 4 * (steps + 1);
  for (let k = 0; k <= steps; k++) {
    const angle = a - glintArc.reach + (2 * glintArc.reach * k) / steps;
    facePoint(ring, angle, centre, 0);
    facePoint(ring, angle + 1e-3, next, 0);
    const length = Math.hypot(next[0] - centre[0], next[1] - centre[1]) || 1;
    const tx = (next[0] - centre[0]) / length;
    const ty = (next[1] - centre[1]) / length;
    const end = k === 0 ? -h : k === steps ? h : 0;
    out[4 * k] = centre[0] + tx * end - ty * h;
    out[4 * k + 1] = centre[1] + ty * end + tx * h;
    out[4 * k + 2] = centre[0] + tx * end + ty * h;
    out[4 * k + 3] = centre[1] + ty * end - tx * h;
  }
}

const stripTriangles = Array.from({ length: glintArc.steps }, (_, k) => [
  2 * k,
  2 * k + 1,
  2 * k + 2,
  2 * k + 1,
  2 * k + 3,
  2 * k + 2,
]).flat();

/**
 * The axes of a parabola through where points stand at the start, middle and end of a sweep
 * (x, y pairs each): pushed along the first by g and the second by g², as an `arc` pushes.
 */
function arcAxes(start: readonly number[], middle: readonly number[], end: readonly number[]): number[] {
  const axes: number[] = [];
  for (let k = 0; k < start.length; k += 2)
    for (const d of [0, 1]) {
      const bend = 2 * (end[k + d] - start[k + d]) - 4 * (middle[k + d] - start[k + d]);
      axes[2 * k + d] = end[k + d] - start[k + d] - bend;
      axes[2 * k + 2 + d] = bend;
    }
  return axes;
}

/**
 * Gold and silver rings that spin like coins and settle, with shadows. A ring still spinning is
 * drawn once and moved; once it rests it is laid, with its shadow, into one motion mesh, where the
 * kit's program sweeps its glint's arc and star across its face (along a parabola through the
 * face's ellipse), and its pieces are dropped.
 */
export class RingView extends LivingView {
  private readonly shadows = new Container();
  private readonly ringsLayer = new Container();
  private readonly resting = this.motionMesh();
  private model: RingsModel = emptyRings;
  private spinning: (SpinningRing | null)[] = [];
  private restingShapes: (RestingRing | null)[] = [];
  private readonly rested = new ValuesGate();

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.shadows, this.ringsLayer, this.resting);
  }

  protected rebuild(): void {
    this.model = ringsModelOf(this.stroke);
    for (let i = 0; i < this.spinning.length; i++) this.dropSpinning(i);
    this.spinning = this.model.rings.map(() => null);
    this.restingShapes = this.model.rings.map(() => null);
    this.rested.always();
  }

  private dropSpinning(i: number): void {
    const pieces = this.spinning[i];
    if (!pieces) return;
    destroyOwned(pieces.shadow);
    destroyOwned(pieces.ring);
    this.spinning[i] = null;
  }

  protected draw(): void {
    if (this.standsStill(-Infinity)) return;
    const { age, reducedMotion } = this;
    const { rings } = this.model;
    let resting = 0;
    for (let i = 0; i < rings.length; i++) {
      const ring = rings[i];
      const since = reducedMotion ? Infinity : age - ring.bornAt;
      const pose = since >= 0 ? ringPose(ring, since) : null;
      if (!pose || pose.resting) {
        if (pose) resting++;
        this.dropSpinning(i);
        continue;
      }
      const pieces = (this.spinning[i] ??= {
        shadow: this.shadows.addChild(shadowPiece(ring)),
        ring: this.ringsLayer.addChild(ringPiece(ring)),
      });
      const { shadow, ring: piece } = pieces;
      piece.position.set(pose.x, pose.y - pose.lift);
      piece.rotation = pose.rotation;
      piece.scale.set(pose.scale, (pose.scale * pose.squash) / ring.squash);
      const landing = 1 / (1 + pose.lift / ring.radius);
      shadow.position.set(pose.x, pose.y + shadowLook.below * ring.radius);
      shadow.scale.set(pose.scale * (0.6 + 0.4 * landing));
      shadow.alpha = landing * (1 - 0.5 * pose.spin);
    }
    if (this.rested.changed(resting, reducedMotion)) this.layResting();
  }

  /** Lays the shadows of the resting rings, the rings over them and their glints over all. */
  private layResting(): void {
    const { rings } = this.model;
    const mesh = this.resting;
    const rests = (ring: TossedRing) => this.reducedMotion || ringPose(ring, this.age - ring.bornAt).resting;
    mesh.begin();
    for (const part of ['shadow', 'ring'] as const)
      for (let i = 0; i < rings.length; i++) {
        const ring = rings[i];
        if (!rests(ring)) continue;
        const shapes = (this.restingShapes[i] ??= { shadow: shapesOf(shadowPiece(ring)), ring: shapesOf(ringPiece(ring)) });
        if (part === 'shadow') layPosed(mesh, shapes.shadow, { x: ring.x, y: ring.y + shadowLook.below * ring.radius });
        else layPosed(mesh, shapes.ring, { x: ring.x, y: ring.y, rotation: ring.lean });
      }
    if (!this.reducedMotion) for (const ring of rings) if (ring.glint && rests(ring)) this.layGlint(ring);
    mesh.end();
  }

  /** A white arc sweeping across the face every glint period, a star at its middle. */
  private layGlint(ring: TossedRing): void {
    const period = glintLook.periodBase + glintLook.periodRandom * (ring.phase / (2 * Math.PI));
    const look = { motion: 'arc', rate: (2 * Math.PI) / period, phase: ring.wobble, power: 1 / glintLook.share } as const;
    const [start, middle, end] = [0, 0.5, 1].map((g) => {
      const strip: number[] = [];
      glintStrip(ring, g, strip);
      return strip;
    });
    this.resting.addTriangles(start, stripTriangles, 0xffffff, 1, { ...look, gain: glintArc.alpha }, undefined, undefined, {
      axes: arcAxes(start, middle, end),
    });
    const [from, mid, to] = [1, 1.5, 2].map((turns) => {
      const point = [0, 0];
      facePoint(ring, turns * Math.PI, point, 0);
      return point;
    });
    const axes = arcAxes(from, mid, to);
    const points = star.scaled.map((p, k) => (k % 2 === 0 ? from[0] : from[1]) + glintLook.size * p);
    this.resting.addTriangles(
      points,
      star.indices,
      0xffffff,
      1,
      { ...look, sizeBase: 0, sizeGrowth: glintLook.size },
      undefined,
      star.scaled,
      {
        axes: Array.from({ length: points.length / 2 }, () => axes).flat(),
      },
    );
  }
}
