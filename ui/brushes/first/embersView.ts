import { clamp, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { stillLook } from '../kit/drawnPieces';
import { LaidWinds } from '../kit/laidWinds';
import { ageClock, LivingView } from '../kit/livingView';
import { discShape } from '../kit/motionMesh';
import { leaning, type MotionLook } from '../kit/motionProgram';
import { LaidTrace } from '../kit/reachedTrace';
import { SettleGate } from '../kit/redrawGates';
import { layTongue, type TongueShape } from '../kit/tongueMesh';

/** Milliseconds after the last point by which everything has grown: born 45 ms after their sample, grown over 300. */
const grownAfter = 345;
const spacing = { base: 12, speed: 7 };
const emberModel = {
  radiusBase: 1.7,
  radiusSlow: 2,
  pressureBase: 0.7,
  pressureScale: 0.6,
  heightBase: 10,
  heightPressure: 14,
  heightSlow: 10,
  heightRandom: 8,
  drift: 18,
  cycleBase: 1400,
  cycleRandom: 700,
  fastSpeed: 0.65,
  fastSparks: 3,
  slowSparks: 1,
  bornDelay: 45,
};
const lines = {
  lag: 25,
  looks: [
    { colour: 0xe6a164, width: 9, alpha: 0.08 },
    { colour: 0xc7844e, width: 2.2, alpha: 0.75 },
  ],
};
const ember = {
  growTime: 300,
  flickerBase: 0.8,
  flicker: 0.2,
  flickerRate: 3.7,
  sway: 4,
  swayRate: 2.9,
  windSway: 0.8,
  haloColour: 0xedbc68,
  haloAlpha: 0.06,
  tongueColour: 0xe89355,
  tongueAlpha: 0.6,
  coreColour: 0xf3c267,
  coreAlpha: 0.9,
};
const spark = {
  still: 0.35,
  stillStep: 0.16,
  rise: 28,
  wiggle: 3,
  windX: 45,
  windY: 30,
  oddColour: 0xd9904b,
  evenColour: 0xf0b853,
  alpha: 0.85,
};

export interface Ember {
  readonly x: number;
  readonly y: number;
  readonly radius: number;
  readonly height: number;
  readonly phase: number;
  readonly drift: number;
  readonly cycle: number;
  readonly sparks: number;
  readonly bornAt: number;
}

export function emberModelOf(stroke: StrokeRecord): Ember[] {
  const r = seededRandom(stroke.seed);
  const m = emberModel;
  return resampleStroke(stroke, (s) => spacing.base + spacing.speed * s.speed).map((s) => ({
    x: s.x,
    y: s.y,
    radius: (m.radiusBase + m.radiusSlow * (1 - s.speed) + r()) * (m.pressureBase + m.pressureScale * s.pressure),
    height: m.heightBase + m.heightPressure * s.pressure + m.heightSlow * (1 - s.speed) + m.heightRandom * r(),
    phase: 2 * Math.PI * r(),
    drift: m.drift * (r() - 0.5),
    cycle: m.cycleBase + m.cycleRandom * r(),
    sparks: s.speed > m.fastSpeed ? m.fastSparks : m.slowSparks,
    bornAt: s.time + m.bornDelay,
  }));
}

/**
 * A tongue from (x - u, y) rising through (x - 2u, y - 0.4 d) and (x + p - u, y - 0.8 d) to its
 * tip (x + p, y - d), and falling through (x + p + u, y - 0.65 d) and (x + 2u, y - 0.25 d) to
 * (x + u, y), for the ember's radius u, sway p and height d.
 */
const tongueShape: TongueShape = {
  left: [
    [-1, 0, 0],
    [-2, 0, 0.4],
    [-1, 1, 0.8],
    [0, 1, 1],
  ],
  right: [
    [1, 0, 0],
    [2, 0, 0.25],
    [1, 1, 0.65],
    [0, 1, 1],
  ],
};

/** A unit disc for halos and cores, placed at their radii, and one the motion's size gives the radius of, for sparks. */
const disc = discShape(24);
const sparkDisc = discShape(12, true);

/**
 * A smouldering line with flame tongues and rising sparks, laid into two motion meshes (the line,
 * and the fire over it) while they grow and when the wind strokes change, and then left: the
 * kit's program flickers each tongue and its glow, sways its tip, raises its sparks and leans
 * both in the gusting wind.
 */
export class EmbersView extends LivingView {
  private readonly trace = new LaidTrace(this.motionMesh(), lines.lag, lines.looks, 'smooth');
  private readonly fire = this.motionMesh();
  private embers: Ember[] = [];
  private readonly laidWind = new LaidWinds();
  private readonly laidGate = new SettleGate();

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.trace.mesh, this.fire);
    this.fire.relay = () => this.lay();
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
  }

  protected rebuild(): void {
    this.embers = emberModelOf(this.stroke);
    this.laidWind.reset(this.embers.length);
    this.laidGate.unsettle();
  }

  protected draw(): void {
    const grownAt = this.lastPointTime + grownAfter;
    // Under reduced motion the grown picture stands still.
    if (this.standsStill(grownAt)) return;
    this.trace.draw(this.stroke.points, this.age);
    const blown = this.laidWind.take(this.embers, (x, y) => this.laidFieldAt(x, y));
    if (this.laidGate.due(this.motionChanged || this.environmentChanged || blown, this.age >= grownAt)) this.lay();
  }

  /** Lays every ember as it stands at this age and wind field: glows under the tongues and cores, sparks over them. */
  private lay(): void {
    const mesh = this.fire;
    mesh.begin();
    this.embers.forEach((piece) => this.layGlow(piece));
    this.embers.forEach((piece, i) => this.layFlame(piece, i));
    this.embers.forEach((piece, i) => this.laySparks(piece, i));
    mesh.end();
  }

  private growthOf(piece: Ember): number {
    return clamp((this.age - piece.bornAt) / ember.growTime);
  }

  /**
   * The ember's wave (its flicker's rate and phase from its birth). Under reduced motion its
   * pieces are laid where time 0 stands them, still.
   */
  private flickerLook(piece: Ember, look: Omit<MotionLook, 'rate' | 'phase' | 'bornAt'>): MotionLook {
    return this.reducedMotion ? stillLook : { rate: ember.flickerRate, phase: piece.phase, bornAt: piece.bornAt / 1000, ...look };
  }

  /** The halo at a quarter of the tongue's height, rising and falling with its flicker. */
  private layGlow(piece: Ember): void {
    const g = this.growthOf(piece);
    if (g <= 0) return;
    const { x, y, height, phase } = piece;
    const still = this.reducedMotion ? Math.sin(phase) : 0;
    const lift = (height * g) / 4;
    const look = this.flickerLook(piece, { motion: 'sway', move: [0, -ember.flicker * lift] });
    const cy = y - lift * (ember.flickerBase + ember.flicker * still);
    this.fire.addShaped(disc, x, cy, ember.haloColour, ember.haloAlpha * g, look, 4 * piece.radius * g);
  }

  /**
   * The tongue stood at the flicker's middle (its height ember.flickerBase x the grown height,
   * which the `ember` lick scales by 1 ± ember.flicker / ember.flickerBase), its tip swaying by
   * the sway and leaning in the wind by ember.windSway of its height as it flickers; the core
   * over it.
   */
  private layFlame(piece: Ember, index: number): void {
    const g = this.growthOf(piece);
    if (g <= 0) return;
    const { x, y, radius, height, phase } = piece;
    const u = radius * g;
    const still = this.reducedMotion;
    const place = {
      x,
      y,
      width: u,
      height,
      lean: still ? ember.sway * Math.sin(phase) : 0,
      blown: 0,
      grown: g * ember.flickerBase,
    };
    const wind = { x: this.laidWind.x(index), y: this.laidWind.y(index) };
    const look: MotionLook = still
      ? stillLook
      : leaning(
          {
            motion: 'lick',
            flicker: 'ember',
            rate: ember.flickerRate,
            phase,
            bornAt: piece.bornAt / 1000,
            sizeBase: 0,
            sizeGrowth: place.grown,
            move: [ember.sway, 0],
          },
          x,
          y,
          wind,
          { push: [ember.windSway * height, 0, 0, 0] },
        );
    const stillPlace = still ? { ...place, grown: place.grown * (1 + (ember.flicker / ember.flickerBase) * Math.sin(phase)) } : place;
    layTongue(this.fire, tongueShape, stillPlace, ember.tongueColour, ember.tongueAlpha * g, look);
    this.fire.addShaped(disc, x, y - 0.7 * u, ember.coreColour, ember.coreAlpha * g, stillLook, 0.7 * u, 1.4 * u);
  }

  /**
   * The sparks, rising once a cycle each, spread over it, fading and shrinking as they rise, and
   * carried by the wind along their rise.
   */
  private laySparks(piece: Ember, index: number): void {
    const g = this.growthOf(piece);
    if (g <= 0) return;
    const { x, y, phase, sparks: n } = piece;
    const u = piece.radius * g;
    const wind = { x: this.laidWind.x(index), y: this.laidWind.y(index) };
    const rise = [piece.drift, -(piece.height + spark.rise)];
    for (let k = 0; k < n; k++) {
      const colour = k % 2 === 1 ? spark.oddColour : spark.evenColour;
      if (this.reducedMotion) {
        const q = spark.still + spark.stillStep * k;
        const sx = x + rise[0] * q + spark.wiggle * Math.sin(5 * q + phase);
        const sy = y + rise[1] * q;
        this.fire.addShaped(sparkDisc, sx, sy, colour, spark.alpha * g * (1 - q), {
          ...stillLook,
          sizeBase: Math.max(0.3, 0.33 * u * (1 - q)),
        });
        continue;
      }
      const look = leaning(
        {
          motion: 'spark',
          rate: (2 * Math.PI * 1000) / piece.cycle,
          phase: phase + (2 * Math.PI * k) / n,
          bornAt: piece.bornAt / 1000,
          sizeBase: 0.3,
          sizeGrowth: 0.33 * u,
          axes: [rise[0], rise[1], spark.wiggle, 0],
          swing: [5, phase, 0],
        },
        x,
        y,
        wind,
        { carry: [spark.windX, spark.windY] },
      );
      this.fire.addShaped(sparkDisc, x, y, colour, spark.alpha * g, look);
    }
  }
}
