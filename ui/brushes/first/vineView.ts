import type { GraphicsContext } from 'pixi.js';
import { clamp, easeOutCubic, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { layDrawn, layScaledShapes, shapesDrawnBy, stillLook, type BuiltShape } from '../kit/drawnPieces';
import { smoothSegments } from '../kit/geometry';
import { LivingView, type ClockRule } from '../kit/livingView';
import { leaning, type MotionLook } from '../kit/motionProgram';
import { SettleGate } from '../kit/redrawGates';
import { allDoneAt, reachedCount } from '../kit/timing';
import { PlantWeather } from '../plant-wood-fire-wind/plantLayer';

/** Sways follow the world's time. */
const clockRule: ClockRule = { ambient: 'world', still: 0 };

const spacing = {
  first: 7,
  base: 13,
  speed: 21,
  random: 9,
};
const leafModel = {
  angleBase: 0.65,
  angleRandom: 0.65,
  lengthBase: 18,
  lengthSlow: 22,
  lengthRandom: 12,
  pressureBase: 0.75,
  pressureScale: 0.5,
  widthBase: 0.19,
  widthRandom: 0.07,
  stalkBase: 7,
  stalkRandom: 10,
  bornBase: 140,
  bornRandom: 180,
};
const tapLeaves = {
  spread: 0.55,
  length: 23,
  width: 6,
  stalk: 8,
  bornAt: 150,
};
const stem = {
  lag: 35,
  dotRadius: 2,
  dotColour: 0x66824c,
  dotAlpha: 0.85,
  colour: 0x6b8051,
  widthBase: 1.4,
  widthSlow: 1.5,
};
const leafLook = {
  stalkColour: 0x789466,
  stalkWidth: 1.1,
  stalkAlpha: 0.9,
  shades: [0x5b7950, 0x779357, 0x91a966, 0x456b49],
  bladeAlpha: 0.94,
  lightColour: 0xc2cf86,
  lightAlpha: 0.24,
  ribColour: 0xd7dfac,
  ribWidth: 0.65,
  ribAlpha: 0.65,
  veins: [0.3, 0.5, 0.7],
  veinWidth: 0.45,
  veinAlpha: 0.25,
};
/** Steps of shown wetness a leaf is laid in. */
const wetSteps = 40;
const leafGrowth = {
  time: 650,
  wetGrowth: 0.45,
  unfold: 0.48,
  sway: 0.035,
  swayRate: 1.1,
  windPush: 0.5,
};

export interface VineLeaf {
  readonly x: number;
  readonly y: number;
  readonly angle: number;
  readonly length: number;
  readonly width: number;
  readonly stalk: number;
  readonly bornAt: number;
  readonly phase: number;
  readonly shade: number;
}

/** The leaves of a vine stroke, on alternating sides along its points; a tap gets two. */
export function vineLeaves(stroke: StrokeRecord): VineLeaf[] {
  const { points } = stroke;
  const r = seededRandom(stroke.seed);
  let side = r() > 0.5 ? 1 : -1;
  if (points.length === 1) {
    const { x, y } = points[0];
    return [-1, 1].map((turn) => ({
      x,
      y,
      angle: -Math.PI / 2 + turn * tapLeaves.spread,
      length: tapLeaves.length,
      width: tapLeaves.width,
      stalk: tapLeaves.stalk,
      bornAt: tapLeaves.bornAt,
      phase: 2 * Math.PI * r(),
      shade: r(),
    }));
  }
  const leaves: VineLeaf[] = [];
  let next = spacing.first;
  for (let i = 1; i < points.length; i++) {
    const p = points[i];
    if (p.distance < next) continue;
    const previous = points[i - 1];
    const m = leafModel;
    const length = (m.lengthBase + m.lengthSlow * (1 - p.speed) + m.lengthRandom * r()) * (m.pressureBase + m.pressureScale * p.pressure);
    const angle = Math.atan2(p.y - previous.y, p.x - previous.x) + side * (m.angleBase + m.angleRandom * r());
    const width = length * (m.widthBase + m.widthRandom * r());
    const stalk = m.stalkBase + m.stalkRandom * r();
    const bornAt = p.time + m.bornBase + m.bornRandom * r();
    const phase = 2 * Math.PI * r();
    const shade = r();
    leaves.push({ x: p.x, y: p.y, angle, length, width, stalk, bornAt, phase, shade });
    side = -side;
    next = p.distance + spacing.base + spacing.speed * p.speed + spacing.random * r();
  }
  return leaves;
}

/** A leaf in its own frame: x along the leaf from its stalk's foot. */
function drawLeaf(g: GraphicsContext, leaf: VineLeaf): void {
  const { length, width: w, stalk: n } = leaf;
  const a = n + length;
  const look = leafLook;
  g.moveTo(0, 0)
    .quadraticCurveTo(0.65 * n, 2, n, 0)
    .stroke({ color: look.stalkColour, width: look.stalkWidth, alpha: look.stalkAlpha });
  const upper = () => g.moveTo(n, 0).bezierCurveTo(n + 0.28 * length, -1.55 * w, a - 0.25 * length, -0.7 * w, a, 0);
  upper()
    .bezierCurveTo(a - 0.3 * length, w, n + 0.22 * length, 1.25 * w, n, 0)
    .closePath();
  g.fill({ color: look.shades[Math.min(3, Math.floor(4 * leaf.shade))], alpha: look.bladeAlpha });
  upper().lineTo(n, 0).closePath().fill({ color: look.lightColour, alpha: look.lightAlpha });
  g.moveTo(n, 0)
    .quadraticCurveTo(n + 0.6 * length, -0.5, a - 2, 0)
    .stroke({ color: look.ribColour, width: look.ribWidth, alpha: look.ribAlpha });
  for (const f of look.veins) {
    const x = n + f * length;
    g.moveTo(x - 3, 0).lineTo(x + 0.11 * length, -0.72 * w * Math.sin(Math.PI * f));
    g.stroke({ color: look.ribColour, width: look.veinWidth, alpha: look.veinAlpha });
  }
}

/** A leaf's shapes drawn in its own frame, placed: turned by `rotation` after scaling by (sx, sy), lines with it. */
function placedLeaf(shapes: readonly BuiltShape[], rotation: number, sx: number, sy: number): BuiltShape[] {
  const cos = Math.cos(rotation);
  const sin = Math.sin(rotation);
  return shapes.map((shape) => ({
    ...shape,
    points: shape.points.map((_, k, p) => {
      const x = sx * p[k - (k % 2)];
      const y = sy * p[k - (k % 2) + 1];
      return k % 2 === 0 ? cos * x - sin * y : sin * x + cos * y;
    }),
  }));
}

/**
 * A vine with leaves on alternating sides: its stem and its leaves laid into two motion meshes
 * while they grow and when a leaf's wetness step or the wind strokes change; the kit's program
 * turns each leaf about its foot as it sways and as the wind gusts.
 */
export class VineView extends LivingView {
  private readonly stem = this.motionMesh();
  private readonly leafMesh = this.motionMesh();
  private readonly stemGate = new SettleGate();
  private leaves: VineLeaf[] = [];
  /** Each leaf's shapes in its own frame, drawn once. */
  private shapes: BuiltShape[][] = [];
  private readonly weather = new PlantWeather(wetSteps);
  /** The age by which the stem and every leaf have grown. */
  private grownAt = 0;
  private wasGrowing = false;

  constructor(stroke: StrokeRecord) {
    super(stroke, clockRule);
    this.container.addChild(this.stem, this.leafMesh);
    this.stem.relay = () => this.layStem();
    this.leafMesh.relay = () => {
      this.shapes = this.leaves.map((leaf) => shapesDrawnBy((g) => drawLeaf(g, leaf)));
      this.layLeaves();
    };
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
  }

  protected rebuild(previous: number): void {
    const before = this.leaves;
    this.leaves = vineLeaves(this.stroke);
    // The two leaves of a tap give way to the line's leaves; the earlier leaves of a line stay as they were.
    const kept = previous === 1 ? 0 : Math.min(before.length, this.leaves.length);
    this.shapes = this.leaves.map((leaf, i) => (i < kept ? this.shapes[i] : shapesDrawnBy((g) => drawLeaf(g, leaf))));
    this.weather.rebuild(this.leaves.length, kept);
    this.stemGate.unsettle();
    this.grownAt = Math.max(
      this.lastPointTime + stem.lag,
      allDoneAt(this.leaves, (leaf) => leaf.bornAt + leafGrowth.time),
    );
  }

  protected draw(): void {
    // Under reduced motion the grown vine stands still: no sway, no wind, wetness shown at once.
    if (this.standsStill(this.grownAt)) return;
    if (this.stemGate.open) this.layStem();
    const changed = this.weather.takeAll(
      this.leaves,
      (wet, x, y) => this.wetnessToward(wet, x, y),
      (x, y) => this.laidFieldAt(x, y),
    );
    const growing = this.age < this.grownAt;
    if (growing || this.wasGrowing || changed || this.motionChanged) this.layLeaves();
    this.wasGrowing = growing;
  }

  private layLeaves(): void {
    const mesh = this.leafMesh;
    mesh.begin();
    this.leaves.forEach((leaf, i) => this.layLeaf(leaf, this.shapes[i], this.weather.wet(i), this.weather.wind(i)));
    mesh.end();
  }

  /** A leaf unfolding from a slight extra turn as it grows, larger when wet, turned by the wind and swaying about its foot. */
  private layLeaf(leaf: VineLeaf, shapes: readonly BuiltShape[], wet: number, wind: { readonly x: number; readonly y: number }): void {
    const grown = clamp((this.age - leaf.bornAt) / leafGrowth.time);
    if (grown <= 0) return;
    const c = easeOutCubic(grown);
    const u = 1 + leafGrowth.wetGrowth * wet;
    const rotation = leaf.angle + leafGrowth.unfold * (1 - c);
    // The wind field there (before its gusts) turns the leaf about its foot by this, which the
    // program gusts: laid as the lean's field turning it a radian a unit.
    const push = leafGrowth.windPush * (wind.y * Math.cos(leaf.angle) - wind.x * Math.sin(leaf.angle));
    const look: MotionLook = this.reducedMotion
      ? stillLook
      : leaning(
          { motion: 'still', turn: { by: leafGrowth.sway, rate: leafGrowth.swayRate, phase: leaf.phase } },
          leaf.x,
          leaf.y,
          { x: push, y: 0 },
          { turn: 1 },
        );
    const placed = placedLeaf(shapes, rotation, Math.max(0.001, c) * u, Math.max(0.001, c * (0.3 + 0.7 * grown)) * u);
    layScaledShapes(this.leafMesh, placed, leaf.x, leaf.y, Math.min(1, 3 * grown), look);
  }

  private layStem(): void {
    const { points } = this.stroke;
    const e = reachedCount(points, this.age, stem.lag);
    this.stem.begin();
    if (e > 0)
      layDrawn(this.stem, stillLook, (g) => {
        g.circle(points[0].x, points[0].y, stem.dotRadius).fill({ color: stem.dotColour, alpha: stem.dotAlpha });
        smoothSegments(points, e).forEach(({ from, c1, c2, to }, k) => {
          const p = points[k + 1];
          g.moveTo(from.x, from.y).bezierCurveTo(c1.x, c1.y, c2.x, c2.y, to.x, to.y);
          g.stroke({ color: stem.colour, width: stem.widthBase + stem.widthSlow * (1 - p.speed) + p.pressure, cap: 'round' });
        });
      });
    this.stem.end();
    if (e === points.length) this.stemGate.settle();
  }
}
