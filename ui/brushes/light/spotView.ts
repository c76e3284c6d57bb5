import { Container, Graphics } from 'pixi.js';
import { clamp, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { ageClock, LivingView } from '../kit/livingView';
import { PieceObjects } from '../kit/pieceObjects';
import { ValuesGate } from '../kit/redrawGates';
import { cycle, reachedCount } from '../kit/timing';
import { SparklePool } from '../mineral/sparklePool';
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

/**
 * Spotlights clamped on a rail. The rail is redrawn only as the pen reaches more of it; each
 * can, beam and pool is drawn once and clamped on, swept and lit through its scale, rotation,
 * position and alpha; the motes floating in the beams are discs drawn once and placed each frame.
 */
export class SpotView extends LivingView {
  private readonly light = additiveLayer();
  private readonly rail = new Graphics();
  private readonly cans = new Container();
  private readonly dust = additiveLayer();
  private readonly motes = new SparklePool(this.dust);
  private readonly pools = new PieceObjects(this.light.addChild(new Container()), () => this.keptPiece(new Graphics()));
  private readonly beams = new PieceObjects(this.light.addChild(new Container()), () => this.keptPiece(new Graphics()));
  private readonly bodies = new PieceObjects(this.cans, () => this.keptPiece(new Graphics()));
  private readonly reached = new ValuesGate();
  private made: SpotRail = { rail: [], spots: [] };

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.light, this.rail, this.cans, this.dust);
    this.stillLayers.add(this.rail);
  }

  protected override release(): void {
    this.motes.destroy();
  }

  protected rebuild(): void {
    this.made = spotRailOf(this.stroke);
    const { spots } = this.made;
    for (const pieces of [this.pools, this.beams, this.bodies]) pieces.grow(spots.length);
    spots.forEach((spot, i) => {
      const can = beam.canLength * spot.size;
      const half = Math.tan(spot.spread) * spot.reach;
      const g = this.beams.all[i].clear();
      beam.cones.forEach((alpha, k) => {
        const narrow = 1 - 0.22 * k;
        trapezoid(g, 0, can, 0.3 * can, spot.reach, half * narrow).fill({ color: spot.tint, alpha });
      });
      for (const side of [-1, 1]) g.moveTo(side * 0.3 * can, can).lineTo(side * half, spot.reach);
      g.stroke({ color: spot.tint, width: 1, alpha: beam.edge });
      lightPool(this.pools.all[i].clear(), 0, 0, 1.3 * half, 0.35 * half, beam.poolRings, spot.tint, beam.poolAlpha);
      const body = this.bodies.all[i].clear();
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
      for (const pieces of [this.beams, this.bodies]) pieces.all[i].position.set(spot.x, spot.y);
    });
  }

  protected draw(): void {
    const { rail: railPoints, spots } = this.made;
    const last = spots[spots.length - 1];
    if (this.standsStill((last?.bornAt ?? 0) + grownAfter)) return;
    const shown = this.reducedMotion ? railPoints.length : reachedCount(railPoints, this.age, 0);
    if (this.reached.changed(railPoints.length, shown)) this.drawRail(railPoints, shown);
    this.motes.begin();
    for (let i = 0; i < spots.length; i++) this.aim(spots[i], this.pools.all[i], this.beams.all[i], this.bodies.all[i]);
    this.motes.end();
  }

  private drawRail(railPoints: readonly RailPoint[], shown: number): void {
    this.rail.clear();
    if (shown < 2) return;
    for (const [colour, width, lift] of [
      [rail.dark, 4, 0],
      [rail.main, 2.6, 0],
      [rail.light, 0.9, -0.8],
    ] as const) {
      this.rail.moveTo(railPoints[0].x, railPoints[0].y + lift);
      for (const p of railPoints.slice(1, shown)) this.rail.lineTo(p.x, p.y + lift);
      this.rail.stroke({ color: colour, width, cap: 'round', join: 'round' });
    }
  }

  private aim(spot: Spot, pool: Graphics, beamPiece: Graphics, body: Graphics): void {
    const age = this.age - spot.bornAt;
    const born = this.reducedMotion || age >= 0;
    const { built, lit } = fixtureState(age, timing.clamp, timing.onFrom, timing.on, this.reducedMotion, state);
    body.visible = born;
    pool.visible = beamPiece.visible = born && lit > 0;
    if (!born) return;
    const t = this.reducedMotion ? 0 : age / 1000;
    // Rotation turns straight down toward -x as it grows: aiming toward +x is a negative turn.
    const turn = -(spot.aim + spot.sweep * Math.sin(spot.rate * t + spot.phase));
    body.rotation = beamPiece.rotation = turn;
    body.scale.set(built);
    if (lit <= 0) return;
    beamPiece.alpha = lit;
    beamPiece.scale.set(1, lit);
    const reach = spot.reach * lit;
    pool.position.set(spot.x - Math.sin(turn) * reach, spot.y + Math.cos(turn) * reach);
    pool.alpha = lit;
    if (this.reducedMotion) return;
    const cos = Math.cos(turn);
    const sin = Math.sin(turn);
    const spread = Math.tan(spot.spread) * reach;
    for (let m = 0; m < spot.motes; m++) {
      const u = cycle(t * (0.05 + 0.012 * m) + m / spot.motes + spot.phase / (2 * Math.PI), 1);
      const across = Math.sin(2.3 * m + spot.phase + 0.7 * t) * 0.8 * u * spread;
      const down = beam.canLength * spot.size + u * (reach - beam.canLength * spot.size);
      const x = spot.x + cos * across - sin * down;
      const y = spot.y + sin * across + cos * down;
      this.motes.disc(x, y, 0.8 + 0.4 * ((m * 7) % 3), spot.tint, 0.5 * Math.sin(Math.PI * u) * lit);
    }
  }
}
