import { Container, Graphics } from 'pixi.js';
import { clamp, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { ageClock, LivingView } from '../kit/livingView';
import { PieceObjects } from '../kit/pieceObjects';
import { ReachedTrace } from '../kit/reachedTrace';
import { cycle } from '../kit/timing';
import { TongueMesh, type TongueShape } from '../kit/tongueMesh';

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

/** An ember's fire: its flickering tongue, and its core over it, drawn once and scaled as it grows. */
class EmberFire extends Container {
  readonly tongue = this.addChild(new TongueMesh(tongueShape, ember.tongueColour));
  readonly core = this.addChild(new Graphics());
}

/**
 * A smouldering line with flame tongues and rising sparks. Glows, cores and sparks are drawn
 * once and then moved, scaled and faded; tongues are meshes whose vertices move.
 */
export class EmbersView extends LivingView {
  private readonly lines = new Graphics();
  private readonly glow = new Container();
  private readonly fire = new Container();
  private readonly sparks = new Container();
  private readonly trace = new ReachedTrace(this.lines, lines.lag, lines.looks, 'smooth');
  private readonly glows = new PieceObjects(this.glow, () => this.keptPiece(new Graphics()));
  private readonly fires = new PieceObjects(this.fire, () => new EmberFire());
  private readonly sparkPieces = new PieceObjects(this.sparks, () => new Graphics());
  private embers: Ember[] = [];

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.lines, this.glow, this.fire, this.sparks);
    this.stillLayers.add(this.lines);
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
  }

  protected rebuild(): void {
    this.embers = emberModelOf(this.stroke);
    this.glows.grow(this.embers.length);
    this.fires.grow(this.embers.length);
    this.sparkPieces.grow(this.embers.reduce((sum, piece) => sum + piece.sparks, 0));
    let next = 0;
    this.embers.forEach((piece, i) => {
      // A glow of the ember's full radius, and unit sparks that the drawing scales.
      this.glows.all[i]
        .clear()
        .circle(0, 0, 4 * piece.radius)
        .fill({ color: ember.haloColour, alpha: ember.haloAlpha });
      // A core of the ember's full radius, scaled as it grows.
      const fire = this.fires.all[i];
      fire.core
        .clear()
        .ellipse(0, -0.7 * piece.radius, 0.7 * piece.radius, 1.4 * piece.radius)
        .fill({ color: ember.coreColour });
      fire.core.position.set(piece.x, piece.y);
      for (let k = 0; k < piece.sparks; k++) {
        this.sparkPieces.all[next++]
          .clear()
          .circle(0, 0, 1)
          .fill({ color: k % 2 === 1 ? spark.oddColour : spark.evenColour });
      }
    });
  }

  protected draw(): void {
    // Under reduced motion the grown picture stands still.
    if (this.standsStill(this.lastPointTime + grownAfter)) return;
    this.trace.draw(this.stroke.points, this.age);
    let next = 0;
    for (let i = 0; i < this.embers.length; i++) {
      this.drawEmber(this.embers[i], this.glows.all[i], this.fires.all[i], next);
      next += this.embers[i].sparks;
    }
  }

  /** Lays an ember's tongue and places its core, its glow and its sparks, which start at `firstSpark`. */
  private drawEmber(piece: Ember, glowPiece: Graphics, fire: EmberFire, firstSpark: number): void {
    const g = clamp((this.age - piece.bornAt) / ember.growTime);
    const sparkPieces = this.sparkPieces.all;
    const n = piece.sparks;
    glowPiece.visible = g > 0;
    fire.visible = g > 0;
    for (let k = 0; k < n; k++) sparkPieces[firstSpark + k].visible = g > 0;
    if (g <= 0) return;
    const { x, y, phase } = piece;
    const c = this.reducedMotion ? 0 : (this.age - piece.bornAt) / 1000;
    const wind = this.windAt(x, y);
    const flicker = ember.flickerBase + ember.flicker * Math.sin(ember.flickerRate * c + phase);
    const u = piece.radius * g;
    const d = piece.height * g * flicker;
    const p = ember.sway * Math.sin(ember.swayRate * c + phase) + ember.windSway * d * wind.x;
    glowPiece.position.set(x, y - d / 4);
    glowPiece.scale.set(g);
    glowPiece.alpha = g;
    fire.tongue.lay(x, y, u, p, d);
    fire.tongue.alpha = ember.tongueAlpha * g;
    fire.core.scale.set(g);
    fire.core.alpha = ember.coreAlpha * g;
    for (let k = 0; k < n; k++) {
      const sparkPiece = sparkPieces[firstSpark + k];
      const q = this.reducedMotion ? spark.still + spark.stillStep * k : cycle((1000 * c) / piece.cycle + phase / (2 * Math.PI) + k / n, 1);
      sparkPiece.position.set(
        x + piece.drift * q + spark.wiggle * Math.sin(5 * q + phase) + spark.windX * q * wind.x,
        y - q * (piece.height + spark.rise) + spark.windY * q * wind.y,
      );
      sparkPiece.scale.set(Math.max(0.3, 0.33 * u * (1 - q)));
      sparkPiece.alpha = spark.alpha * g * (1 - q);
    }
  }
}
