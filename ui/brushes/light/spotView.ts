import type { GraphicsContext } from 'pixi.js';
import { clamp, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { layShapes, shapesDrawnBy, stillLook, type BuiltShape } from '../kit/drawnPieces';
import { ageClock, LivingView } from '../kit/livingView';
import type { MotionMesh } from '../kit/motionMesh';
import type { MotionLook } from '../kit/motionProgram';
import { SettleGate, ValuesGate } from '../kit/redrawGates';
import { reachedCount } from '../kit/timing';
import { additiveLayer, fixtureSamples, fixtureState, lightPool, trapezoid } from './lightKit';

/** A spot's state within one frame, written anew for each. */
const state = { built: 0, lit: 0 };

const spacing = { base: 64, speed: 56 };
const mostSpots = 24;
const bornDelay = 50;
const timing = { clamp: 360, onFrom: 280, on: 600 };
const grownAfter = bornDelay + timing.onFrom + timing.on;
const railStep = { least: 8, along: 300 };
const tapRail = { under: 12, width: 44, lift: 14, points: 9 };
const rail = { dark: 0x2e3238, main: 0x5b626c, light: 0xa9b2bd };
const tints = [0xfff0d0, 0xdcebff, 0xffdfe8];
const beam = { cones: [0.045, 0.052, 0.06], edge: 0.1, poolRings: 8, poolAlpha: 0.34, canLength: 9 };

interface RailPoint {
  readonly x: number;
  readonly y: number;
  readonly time: number;
}

export interface Spot {
  readonly x: number;
  readonly y: number;
  readonly size: number;
  /** Signed aim from straight down toward the stroke's direction, in radians. */
  readonly aim: number;
  readonly sweep: number;
  readonly rate: number;
  readonly spread: number;
  readonly reach: number;
  readonly tint: number;
  readonly motes: number;
  readonly phase: number;
  readonly bornAt: number;
}

export interface SpotRail {
  readonly rail: readonly RailPoint[];
  readonly spots: readonly Spot[];
}

export function spotRailOf(stroke: StrokeRecord): SpotRail {
  const r = seededRandom(stroke.seed);
  const points = stroke.points;
  if (points.length === 0) return { rail: [], spots: [] };
  const spot = (x: number, y: number, time: number, pressure: number, speed: number, angle: number): Spot => {
    const slow = 1 - clamp(speed);
    const side = Math.cos(angle) >= 0 ? 1 : -1;
    return {
      x,
      y,
      size: 0.85 + 0.5 * pressure + 0.3 * slow,
      aim: side * (0.12 + 0.3 * r()),
      sweep: 0.08 + 0.16 * r(),
      rate: 0.25 + 0.25 * r(),
      spread: 0.1 + 0.07 * r(),
      reach: 70 + 70 * slow + 30 * pressure + 25 * r(),
      tint: tints[Math.floor(3 * r())],
      motes: 5 + Math.floor(4 * r()),
      phase: 2 * Math.PI * r(),
      bornAt: time + bornDelay,
    };
  };
  const length = points[points.length - 1].distance - points[0].distance;
  if (!(length >= tapRail.under)) {
    const p = points[0];
    const y = p.y - tapRail.lift;
    const railPoints = Array.from({ length: tapRail.points }, (_, k) => ({
      x: p.x + tapRail.width * (k / (tapRail.points - 1) - 0.5),
      y,
      time: p.time,
    }));
    return { rail: railPoints, spots: [spot(p.x, y, p.time, p.pressure, p.speed, 0)] };
  }
  const step = Math.max(railStep.least, length / railStep.along);
  const railPoints = resampleStroke(stroke, () => step).map(({ x, y, time }) => ({ x, y, time }));
  const spots = fixtureSamples(stroke, spacing, mostSpots).map((s) => spot(s.x, s.y, s.time, s.pressure, s.speed, s.angle));
  return { rail: railPoints, spots };
}

/** A spot's pieces about its clamp, built once: its pool about its centre, its beam and its can. */
interface SpotShapes {
  readonly pool: readonly BuiltShape[];
  readonly beam: readonly BuiltShape[];
  readonly can: readonly BuiltShape[];
}

function spotShapes(spot: Spot): SpotShapes {
  const can = beam.canLength * spot.size;
  const half = Math.tan(spot.spread) * spot.reach;
  return {
    pool: shapesDrawnBy((g) => lightPool(g, 0, 0, 1.3 * half, 0.35 * half, beam.poolRings, spot.tint, beam.poolAlpha)),
    beam: shapesDrawnBy((g) => {
      beam.cones.forEach((alpha, k) => {
        const narrow = 1 - 0.22 * k;
        trapezoid(g, 0, can, 0.3 * can, spot.reach, half * narrow).fill({ color: spot.tint, alpha });
      });
      for (const side of [-1, 1]) g.moveTo(side * 0.3 * can, can).lineTo(side * half, spot.reach);
      g.stroke({ color: spot.tint, width: 1, alpha: beam.edge });
    }),
    can: shapesDrawnBy((body) => {
      body.moveTo(0, -3).lineTo(0, 1).stroke({ color: rail.dark, width: 1.6 });
      body
        .moveTo(-0.45 * can, 0.15 * can)
        .lineTo(0.45 * can, 0.15 * can)
        .stroke({ color: rail.main, width: 1.2 });
      trapezoid(body, 0, 0.05 * can, 0.28 * can, can, 0.36 * can)
        .fill({ color: rail.main })
        .stroke({ color: rail.dark, width: 0.8 });
      body
        .moveTo(-0.2 * can, 0.15 * can)
        .lineTo(-0.28 * can, 0.9 * can)
        .stroke({ color: rail.light, width: 0.9, alpha: 0.8 });
      body.ellipse(0, can, 0.36 * can, 0.12 * can).fill({ color: spot.tint });
    }),
  };
}

/** A mote's disc by its radius and tint, built once. */
const moteShapes = new Map<string, BuiltShape[]>();
const moteOf = (radius: number, tint: number) => {
  const key = `${radius} ${tint}`;
  let shapes = moteShapes.get(key);
  if (!shapes) moteShapes.set(key, (shapes = shapesDrawnBy((g) => g.circle(0, 0, radius).fill({ color: tint }))));
  return shapes;
};
/** Scratch of one shape's vertices as laid: points, and offsets from the clamp that its sweep turns. */
const laid = { points: [] as number[], scaled: [] as number[] };

/**
 * Lays shapes drawn about (x, y) + `offset`, turned by `angle` about (x, y) and scaled by
 * (sx, sy) about their own origin first; the look's turn turns them about (x, y) again. With
 * `carried`, each vertex's offset from (x, y) is `offset` turned (the piece is carried along an arc
 * rather than turned).
 */
function laySwept(
  mesh: MotionMesh,
  shapes: readonly BuiltShape[],
  x: number,
  y: number,
  angle: number,
  look: MotionLook,
  alpha: number,
  scale: readonly [number, number] = [1, 1],
  carried?: readonly [number, number],
): void {
  const cos = Math.cos(angle);
  const sin = Math.sin(angle);
  const { points, scaled } = laid;
  for (const shape of shapes) {
    const p = shape.points;
    points.length = scaled.length = p.length;
    for (let k = 0; k < p.length; k += 2) {
      const [u, v] = carried ?? [scale[0] * p[k], scale[1] * p[k + 1]];
      const ox = u * cos - v * sin;
      const oy = u * sin + v * cos;
      scaled[k] = ox;
      scaled[k + 1] = oy;
      points[k] = x + ox + (carried ? p[k] : 0);
      points[k + 1] = y + oy + (carried ? p[k + 1] : 0);
    }
    mesh.addTriangles(points, shape.triangles, shape.colour, shape.alpha * alpha, look, undefined, scaled);
  }
}

/**
 * Spotlights clamped on a rail. Pools and beams are laid into one motion mesh in the light layer,
 * the rail and cans into another and the motes into a third in the dust layer, every frame while
 * the rail is drawn and the spots clamp on and light, and then once: the kit's program sweeps
 * each can and beam about its clamp, carries its pool along the beam's end and floats the motes
 * down the beam as it sweeps, weaving across it by their mean width.
 */
export class SpotView extends LivingView {
  private readonly light = additiveLayer();
  private readonly lightMesh = this.light.addChild(this.motionMesh());
  private readonly body = this.motionMesh();
  private readonly dust = additiveLayer();
  private readonly dustMesh = this.dust.addChild(this.motionMesh());
  private shapes: SpotShapes[] = [];
  private railShapes: BuiltShape[] = [];
  private readonly reached = new ValuesGate();
  private readonly laidGate = new SettleGate();
  private made: SpotRail = { rail: [], spots: [] };

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.light, this.body, this.dust);
    // Zoomed in past what their curves were built for, the pieces are built and laid again.
    this.lightMesh.relay = this.body.relay = () => {
      this.shapes = this.made.spots.map(spotShapes);
      this.reached.always();
      this.lay();
    };
  }

  protected rebuild(): void {
    this.made = spotRailOf(this.stroke);
    this.shapes = this.made.spots.map(spotShapes);
    this.reached.always();
    this.laidGate.unsettle();
  }

  protected draw(): void {
    const last = this.made.spots[this.made.spots.length - 1];
    const grownAt = Math.max(this.lastPointTime, (last?.bornAt ?? 0) + grownAfter);
    if (this.standsStill(grownAt)) return;
    if (this.laidGate.due(this.motionChanged, this.reducedMotion || this.age >= grownAt)) this.lay();
  }

  private lay(): void {
    const { rail: railPoints, spots } = this.made;
    const shown = this.reducedMotion ? railPoints.length : reachedCount(railPoints, this.age, 0);
    if (this.reached.changed(railPoints.length, shown)) this.railShapes = shapesDrawnBy((g) => drawRail(g, railPoints, shown));
    const meshes = [this.lightMesh, this.body, this.dustMesh];
    for (const mesh of meshes) mesh.begin();
    for (const part of ['pool', 'beam'] as const) for (let i = 0; i < spots.length; i++) this.laySpot(i, part);
    layShapes(this.body, this.railShapes);
    for (const part of ['can', 'motes'] as const) for (let i = 0; i < spots.length; i++) this.laySpot(i, part);
    for (const mesh of meshes) mesh.end();
  }

  private laySpot(i: number, part: keyof SpotShapes | 'motes'): void {
    const spot = this.made.spots[i];
    const age = this.age - spot.bornAt;
    const { built, lit } = fixtureState(age, timing.clamp, timing.onFrom, timing.on, this.reducedMotion, state);
    if (!(this.reducedMotion || age >= 0) || (part !== 'can' && lit <= 0)) return;
    // Turning straight down toward -x as it grows: aiming toward +x is a negative turn. It sweeps
    // about its aim in the kit's program; under reduced motion it stands at its time 0.
    const still = this.reducedMotion;
    const angle = -(spot.aim + (still ? spot.sweep * Math.sin(spot.phase) : 0));
    const turn = { by: -spot.sweep, rate: spot.rate, phase: spot.phase };
    const look: MotionLook = { ...stillLook, bornAt: spot.bornAt / 1000, turn };
    const shapes = this.shapes[i];
    const reach = spot.reach * lit;
    if (part === 'can') return laySwept(this.body, shapes.can, spot.x, spot.y, angle, look, 1, [built, built]);
    if (part === 'beam') return laySwept(this.lightMesh, shapes.beam, spot.x, spot.y, angle, look, lit, [1, lit]);
    if (part === 'pool') return laySwept(this.lightMesh, shapes.pool, spot.x, spot.y, angle, look, lit, undefined, [0, reach]);
    if (still) return;
    const can = beam.canLength * spot.size;
    const spread = Math.tan(spot.spread) * reach;
    const cos = Math.cos(angle);
    const sin = Math.sin(angle);
    for (let m = 0; m < spot.motes; m++) {
      const radius = 0.8 + 0.4 * ((m * 7) % 3);
      // Down the beam from the can's mouth to its end once a turn, carried by the size along the
      // beam's middle, which the sweep turns; across it on its own wave, 0.8 of its spread at the middle.
      laySwept(
        this.dustMesh,
        moteOf(radius, spot.tint),
        spot.x,
        spot.y,
        angle,
        {
          motion: 'flow',
          rate: 2 * Math.PI * (0.05 + 0.012 * m),
          phase: (2 * Math.PI * m) / spot.motes + spot.phase,
          bornAt: spot.bornAt / 1000,
          gain: 0.5 * lit,
          sizeBase: can / reach,
          sizeGrowth: 1 - can / reach,
          turn,
          bob: [0.7, 2.3 * m + spot.phase, 0.4 * spread * cos, 0.4 * spread * sin],
        },
        1,
        undefined,
        [0, reach],
      );
    }
  }
}

/** The rail along its first `shown` points, in three passes. */
function drawRail(g: GraphicsContext, railPoints: readonly RailPoint[], shown: number): void {
  if (shown < 2) return;
  for (const [colour, width, lift] of [
    [rail.dark, 4, 0],
    [rail.main, 2.6, 0],
    [rail.light, 0.9, -0.8],
  ] as const) {
    g.moveTo(railPoints[0].x, railPoints[0].y + lift);
    for (const p of railPoints.slice(1, shown)) g.lineTo(p.x, p.y + lift);
    g.stroke({ color: colour, width, cap: 'round', join: 'round' });
  }
}
