import { Container } from 'pixi.js';
import { easeOutCubic, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { layScaledShapes, shapesDrawnBy, stillLook, type BuiltShape } from '../kit/drawnPieces';
import { LaidWinds } from '../kit/laidWinds';
import { ageClock, LivingView } from '../kit/livingView';
import { leaning, type MotionLook } from '../kit/motionProgram';
import { SettleGate } from '../kit/redrawGates';
import { flameShape, layTongue } from '../kit/tongueMesh';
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
/** A halo is drawn for a flame of the candle's full height; flicker and wind stretch it. */
const halo = {
  discs: 5,
  lift: 0.42,
  radiusBase: 1.15,
  radiusStep: 0.2,
  colour: 0xf4bd6c,
  alpha: 0.022,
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

/** A candle's halo about its foot, drawn for a flame of the candle's full height. */
const haloShapes = (candle: Candle) =>
  shapesDrawnBy((g) => {
    for (let k = 0; k < halo.discs; k++)
      g.circle(0, -halo.lift * candle.height, candle.height * (halo.radiusBase - halo.radiusStep * k)).fill({
        color: halo.colour,
        alpha: halo.alpha,
      });
  });

/** A candle's wick, and the blue base laid over its tongues. */
function candleShapes(candle: Candle): { readonly wick: BuiltShape[]; readonly base: BuiltShape[] } {
  const { x, y, width } = candle;
  return {
    wick: shapesDrawnBy((g) =>
      g
        .moveTo(x, y + wick.below)
        .lineTo(x, y - wick.above)
        .stroke({ color: wick.colour, width: wick.width }),
    ),
    base: shapesDrawnBy((g) =>
      g.ellipse(x, y - flameBase.ellipseLift, flameBase.radiusX * width, flameBase.radiusY * width).fill({ color: flameBase.colour }),
    ),
  };
}

interface CandleShapes {
  readonly halos: readonly BuiltShape[][];
  readonly candles: readonly ReturnType<typeof candleShapes>[];
}

/**
 * Candles: a wick, a three-layer flame and a halo, laid into two motion meshes while they grow
 * (and when the wind at a candle changes) and then left: the kit's program flickers each flame's
 * height, its halo with it, and sways its tip.
 */
export class CandleView extends LivingView {
  private readonly halo = new Container();
  private readonly flames = new Container();
  private readonly haloMesh = this.halo.addChild(this.motionMesh());
  private readonly flameMesh = this.flames.addChild(this.motionMesh());
  private candles: Candle[] = [];
  private shapes: CandleShapes = { halos: [], candles: [] };
  private readonly laidWind = new LaidWinds();
  private readonly laidGate = new SettleGate();

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.halo, this.flames);
    // Zoomed in past what their curves were built for, the shapes are built again.
    this.haloMesh.relay = this.flameMesh.relay = () => {
      this.shapes = this.shapesOfCandles();
      this.lay();
    };
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
  }

  protected rebuild(): void {
    this.candles = candlesOf(this.stroke);
    this.shapes = this.shapesOfCandles();
    this.laidWind.reset(this.candles.length);
    this.laidGate.unsettle();
  }

  private shapesOfCandles(): CandleShapes {
    return { halos: this.candles.map(haloShapes), candles: this.candles.map(candleShapes) };
  }

  protected draw(): void {
    const grownAt = this.lastPointTime + grownAfter;
    // Under reduced motion the grown picture stands still.
    if (this.standsStill(grownAt)) return;
    const blown = this.laidWind.take(this.candles, (x, y) => this.laidFieldAt(x, y));
    // Candles grow on their clock under reduced motion too.
    if (this.laidGate.due(this.motionChanged || this.environmentChanged || blown, this.age >= grownAt)) this.lay();
  }

  /** Lays every candle as it stands at this age and wind. */
  private lay(): void {
    this.haloMesh.begin();
    this.flameMesh.begin();
    for (let i = 0; i < this.candles.length; i++) this.layCandle(this.candles[i], i);
    this.haloMesh.end();
    this.flameMesh.end();
  }

  /**
   * Lays a candle: its halo scaled about its foot and its tongues stood as their outlines lay
   * them, with the flame's height d and its tip's offset. The program flickers d and sways the
   * tip; the wind at the candle pushes the tip (growing with d) and lifts or presses d.
   */
  private layCandle(candle: Candle, index: number): void {
    const g = growth(this.age, candle.bornAt, flame.growTime);
    if (g <= 0) return;
    const { x, y, rate, phase } = candle;
    const e = easeOutCubic(g);
    const still = this.reducedMotion;
    const wind = { x: this.laidWind.x(index), y: this.laidWind.y(index) };
    const lick = (sway: number): MotionLook => ({
      motion: 'lick',
      flicker: 'candle',
      rate,
      phase,
      bornAt: candle.bornAt / 1000,
      bias: -1,
      sizeBase: 0,
      sizeGrowth: e,
      move: [sway, 0],
      still: 1 + flame.flicker * Math.sin(phase),
    });
    /** A lick leaning in the wind: its tip pushed `push` px a unit of wind x, its height pressed by wind y. */
    const look = (sway: number, push = 0) => leaning(lick(sway), x, y, wind, { push: [push, 0, 0, 0], lift: -flame.windLift });
    layScaledShapes(this.haloMesh, this.shapes.halos[index], x, y, e, look(0));
    const { wick: wickShapes, base: baseShapes } = this.shapes.candles[index];
    for (const shape of wickShapes) this.flameMesh.addTriangles(shape.points, shape.triangles, shape.colour, shape.alpha * e, stillLook);
    const lean = candle.lean + (still ? flame.tipSway * e * Math.sin(phase) : 0);
    for (const tongue of tongues) {
      const place = {
        x,
        y: y - flameBase.lift,
        width: candle.width * tongue.width,
        height: candle.height * tongue.height,
        lean: tongue.tip * lean,
        blown: 0,
        grown: e,
      };
      const tip = look(flame.tipSway * e * tongue.tip, tongue.tip * flame.windTip * candle.height);
      layTongue(this.flameMesh, flameShape, place, tongue.colour, tongue.alpha * e, tip);
    }
    for (const shape of baseShapes)
      this.flameMesh.addTriangles(shape.points, shape.triangles, shape.colour, flameBase.alpha * e, stillLook);
  }
}
