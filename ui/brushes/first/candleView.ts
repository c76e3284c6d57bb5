import { Container, Graphics } from 'pixi.js';
import { easeOutCubic, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { ageClock, LivingView } from '../kit/livingView';
import { PieceObjects } from '../kit/pieceObjects';
import { TongueMesh, flameShape } from '../kit/tongueMesh';
import { growth } from '../kit/timing';

/** Milliseconds after the last point by which everything has grown: born 70 ms after their sample, grown over 450. */
const grownAfter = 520;
const spacing = { base: 44, speed: 34 };
const candleModel = {
  heightBase: 26,
  heightSlow: 22,
  heightRandom: 12,
  heightPressureBase: 0.7,
  heightPressure: 0.6,
  widthBase: 7,
  widthRandom: 3,
  widthPressureBase: 0.8,
  widthPressure: 0.4,
  lean: 6,
  rateBase: 3,
  rateRandom: 3,
  bornDelay: 70,
};
const flame = {
  growTime: 450,
  flicker: 0.07,
  flickerFast: 0.04,
  fastRate: 2.3,
  windLift: 0.2,
  tipSway: 2.6,
  tipRate: 0.7,
  windTip: 0.9,
};
/** A halo is drawn for a flame of the candle's full height; flicker and wind stretch it to about `largestScale`. */
const halo = {
  discs: 5,
  lift: 0.42,
  radiusBase: 1.15,
  radiusStep: 0.2,
  colour: 0xf4bd6c,
  alpha: 0.022,
  largestScale: 1.25,
};
const wick = {
  below: 2,
  above: 3,
  colour: 0x4a3a2c,
  width: 1.2,
};
/** The three tongues: how far the tip leans toward the candle's own tip, height and width fractions, look. */
const tongues = [
  { tip: 1, height: 1, width: 1, colour: 0xe9902f, alpha: 0.8 },
  { tip: 0.5, height: 0.72, width: 0.62, colour: 0xf6c75a, alpha: 0.92 },
  { tip: 0, height: 0.38, width: 0.32, colour: 0xfff1c6, alpha: 0.95 },
];
const flameBase = {
  lift: 3,
  ellipseLift: 4,
  radiusX: 0.42,
  radiusY: 0.3,
  colour: 0x6f9bd1,
  alpha: 0.55,
};

export interface Candle {
  readonly x: number;
  readonly y: number;
  readonly height: number;
  readonly width: number;
  readonly lean: number;
  readonly rate: number;
  readonly phase: number;
  readonly bornAt: number;
}

export function candlesOf(stroke: StrokeRecord): Candle[] {
  const r = seededRandom(stroke.seed);
  const m = candleModel;
  return resampleStroke(stroke, (s) => spacing.base + spacing.speed * s.speed).map((s) => ({
    x: s.x,
    y: s.y,
    height: (m.heightBase + m.heightSlow * (1 - s.speed) + m.heightRandom * r()) * (m.heightPressureBase + m.heightPressure * s.pressure),
    width: (m.widthBase + m.widthRandom * r()) * (m.widthPressureBase + m.widthPressure * s.pressure),
    lean: m.lean * (r() - 0.5),
    rate: m.rateBase + m.rateRandom * r(),
    phase: 2 * Math.PI * r(),
    bornAt: s.time + m.bornDelay,
  }));
}

/** A candle's flame: its wick, three tongues whose vertices move, and the blue base over them. */
class CandleFlame extends Container {
  readonly wick = this.addChild(new Graphics());
  readonly tongues = tongues.map((tongue) => this.addChild(new TongueMesh(flameShape, tongue.colour)));
  readonly base = this.addChild(new Graphics());
}

/**
 * Candles: a wick, a three-layer flame and a halo. Each halo, wick and flame base is drawn once
 * and then scaled or faded with its flame; the tongues flicker by moving their vertices.
 */
export class CandleView extends LivingView {
  private readonly halo = new Container();
  private readonly flames = new Container();
  private readonly halos = new PieceObjects(this.halo, () => this.keptPiece(new Graphics(), halo.largestScale));
  private readonly flamePieces = new PieceObjects(this.flames, () => new CandleFlame());
  private candles: Candle[] = [];

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.halo, this.flames);
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
  }

  protected rebuild(): void {
    this.candles = candlesOf(this.stroke);
    this.halos.grow(this.candles.length);
    this.flamePieces.grow(this.candles.length);
    // A halo about its candle's foot for a flame of the candle's full height; the flame's shown height scales it.
    this.candles.forEach((candle, i) => {
      const graphic = this.halos.all[i].clear();
      for (let k = 0; k < halo.discs; k++) {
        graphic
          .circle(0, -halo.lift * candle.height, candle.height * (halo.radiusBase - halo.radiusStep * k))
          .fill({ color: halo.colour, alpha: halo.alpha });
      }
      graphic.position.set(candle.x, candle.y);
      const { wick: wickPiece, base } = this.flamePieces.all[i];
      const { x, y, width } = candle;
      wickPiece
        .clear()
        .moveTo(x, y + wick.below)
        .lineTo(x, y - wick.above)
        .stroke({ color: wick.colour, width: wick.width });
      base
        .clear()
        .ellipse(x, y - flameBase.ellipseLift, flameBase.radiusX * width, flameBase.radiusY * width)
        .fill({ color: flameBase.colour });
    });
  }

  protected draw(): void {
    // Under reduced motion the grown picture stands still.
    if (this.standsStill(this.lastPointTime + grownAfter)) return;
    for (let i = 0; i < this.candles.length; i++) this.drawCandle(this.candles[i], this.halos.all[i], this.flamePieces.all[i]);
  }

  private drawCandle(candle: Candle, haloPiece: Graphics, flamePiece: CandleFlame): void {
    const g = growth(this.age, candle.bornAt, flame.growTime);
    haloPiece.visible = g > 0;
    flamePiece.visible = g > 0;
    if (g <= 0) return;
    const { x, y, rate, phase } = candle;
    const e = easeOutCubic(g);
    const c = this.reducedMotion ? 0 : (this.age - candle.bornAt) / 1000;
    const wind = this.windAt(x, y);
    const flicker = 1 + flame.flicker * Math.sin(c * rate + phase) + flame.flickerFast * Math.sin(flame.fastRate * c * rate);
    const d = candle.height * e * flicker * (1 - flame.windLift * wind.y);
    const tipX = x + candle.lean + flame.tipSway * e * Math.sin(flame.tipRate * c * rate + phase) + flame.windTip * d * wind.x;
    haloPiece.scale.set(Math.max(0, d / candle.height));
    haloPiece.alpha = e;
    flamePiece.wick.alpha = e;
    const base = y - flameBase.lift;
    for (let k = 0; k < tongues.length; k++) {
      const tongue = tongues[k];
      const mesh = flamePiece.tongues[k];
      mesh.lay(x, base, candle.width * tongue.width, (tipX - x) * tongue.tip, d * tongue.height);
      mesh.alpha = tongue.alpha * e;
    }
    flamePiece.base.alpha = flameBase.alpha * e;
  }
}
