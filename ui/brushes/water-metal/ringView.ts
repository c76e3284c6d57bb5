import { Container, Graphics } from 'pixi.js';
import { clamp, easeOutCubic, mixColour, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { destroyOwned } from '../kit/destroyOwned';
import { LineMesh } from '../kit/lineMesh';
import { ageClock, LivingView } from '../kit/livingView';
import { PieceObjects } from '../kit/pieceObjects';
import { cycle } from '../kit/timing';
import { GlintStars } from './metalLight';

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

/** Gold and silver rings that spin like coins and settle, with shadows. */
export class RingView extends LivingView {
  private readonly shadows = new Container();
  private readonly ringsLayer = new Container();
  private readonly glints = new Container();
  private readonly arcs = new Container();
  private readonly stars = new GlintStars(this.glints);
  /** Per ring its glint's arc, a line across the face. */
  private arcLines: LineMesh[] = [];
  private readonly arcPoints = new Float64Array(2 * (glintArc.steps + 1));
  private model: RingsModel = emptyRings;
  private readonly shadowPieces = new PieceObjects(this.shadows, (i) => this.keptPiece(shadowPiece(this.model.rings[i]), 1.2));
  private readonly ringPieces = new PieceObjects(this.ringsLayer, (i) => this.keptPiece(ringPiece(this.model.rings[i]), 1));

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.glints.addChild(this.arcs);
    this.container.addChild(this.shadows, this.ringsLayer, this.glints);
  }

  protected rebuild(): void {
    this.model = ringsModelOf(this.stroke);
    for (const pieces of [this.shadowPieces, this.ringPieces]) {
      pieces.reset();
      pieces.grow(this.model.rings.length);
    }
    for (const line of this.arcLines) destroyOwned(line);
    this.arcLines = this.model.rings.map(() =>
      this.arcs.addChild(new LineMesh(1, glintArc.steps + 1, { width: glintArc.width, colour: 0xffffff, ends: 'square' })),
    );
  }

  protected draw(): void {
    if (this.standsStill(-Infinity)) return;
    const { age, ambient: t, reducedMotion } = this;
    const { rings } = this.model;
    this.stars.begin();
    for (let i = 0; i < rings.length; i++) {
      const ring = rings[i];
      const arc = this.arcLines[i];
      arc.visible = false;
      const piece = this.ringPieces.all[i];
      const shadow = this.shadowPieces.all[i];
      const since = reducedMotion ? Infinity : age - ring.bornAt;
      piece.visible = shadow.visible = since >= 0;
      if (!piece.visible) continue;
      const pose = ringPose(ring, since);
      piece.position.set(pose.x, pose.y - pose.lift);
      piece.rotation = pose.rotation;
      piece.scale.set(pose.scale, (pose.scale * pose.squash) / ring.squash);
      const landing = 1 / (1 + pose.lift / ring.radius);
      shadow.position.set(pose.x, pose.y + shadowLook.below * ring.radius);
      shadow.scale.set(pose.scale * (0.6 + 0.4 * landing));
      shadow.alpha = landing * (1 - 0.5 * pose.spin);
      if (reducedMotion || !pose.resting || !ring.glint) continue;
      const period = glintLook.periodBase + glintLook.periodRandom * (ring.phase / (2 * Math.PI));
      const f = cycle(t / period + ring.wobble / (2 * Math.PI), 1);
      if (f >= glintLook.share) continue;
      this.layGlint(arc, ring, f / glintLook.share);
    }
    this.stars.end();
  }

  /** A white arc sweeping across the face, a star at its middle, `f` of the way through. */
  private layGlint(arc: LineMesh, ring: TossedRing, f: number): void {
    const e = Math.sin(Math.PI * f);
    const a = Math.PI + f * Math.PI;
    const cos = Math.cos(ring.lean);
    const sin = Math.sin(ring.lean);
    const rx = ring.radius * 0.8;
    const ry = ring.radius * ring.squash * 0.8;
    const xy = this.arcPoints;
    for (let k = 0; k <= glintArc.steps; k++) {
      const angle = a - glintArc.reach + (2 * glintArc.reach * k) / glintArc.steps;
      const u = rx * Math.cos(angle);
      const v = ry * Math.sin(angle);
      xy[2 * k] = ring.x + u * cos - v * sin;
      xy[2 * k + 1] = ring.y + u * sin + v * cos;
    }
    arc.lay(0, xy);
    arc.visible = true;
    arc.alpha = glintArc.alpha * e;
    const u = rx * Math.cos(a);
    const v = ry * Math.sin(a);
    this.stars.star(ring.x + u * cos - v * sin, ring.y + u * sin + v * cos, glintLook.size * e, e);
  }

  protected override release(): void {
    this.stars.destroy();
  }
}
