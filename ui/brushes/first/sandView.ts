import { Container, Graphics } from 'pixi.js';
import { clamp, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { offsetPoints, traceOffsetLine } from '../kit/geometry';
import { ageClock, LivingView } from '../kit/livingView';
import { fillOutline } from '../kit/outlineFill';
import { PieceObjects } from '../kit/pieceObjects';
import { SettleGate, ValuesGate } from '../kit/redrawGates';
import { easedGrowth, reachedCount, steppedTime } from '../kit/timing';

const spacing = 4;
const widthModel = { base: 6, slow: 10, pressure: 8 };
const grainModel = {
  across: 2.4,
  radiusBase: 0.5,
  radiusRandom: 0.9,
  delay: 80,
};
const growth = { lag: 40, time: 400 };
/** The two bands: spread of the shown width, colour, alpha. */
const bands = [
  { spread: 1.35, colour: 0xe8d8ad, alpha: 0.22 },
  { spread: 1, colour: 0xe0ca94, alpha: 0.55 },
];
const ripples = {
  at: [-0.55, -0.1, 0.35],
  wave: 1.3,
  rate: 0.13,
  drift: 0.25,
  /** Seconds the ripples' drift is held between redraws of a grown bank: they move at most 0.17 px in that time. */
  held: 0.5,
  colour: 0xb89b62,
  width: 0.8,
  alpha: 0.5,
};
const crest = {
  at: 0.85,
  colour: 0xf6ead0,
  width: 1.2,
  alpha: 0.7,
};
const single = {
  rx: 1.1,
  ry: 0.6,
  colour: 0xe0ca94,
  alpha: 0.6,
};
const grainLook = {
  growTime: 400,
  colour: 0xb28f55,
  alpha: 0.8,
  base: 0.5,
  twinkle: 0.35,
  rate: 1.2,
  still: 0.6,
};

export interface SandSample {
  readonly x: number;
  readonly y: number;
  readonly nx: number;
  readonly ny: number;
  readonly width: number;
  readonly distance: number;
  readonly time: number;
}

export interface SandGrain {
  readonly x: number;
  readonly y: number;
  readonly radius: number;
  readonly phase: number;
  readonly bornAt: number;
}

export interface SandModel {
  readonly samples: readonly SandSample[];
  readonly phase: number;
  readonly grains: readonly SandGrain[];
}

export function sandModel(stroke: StrokeRecord): SandModel {
  const samples: SandSample[] = resampleStroke(stroke, () => spacing).map((s) => ({
    x: s.x,
    y: s.y,
    nx: -Math.sin(s.angle),
    ny: Math.cos(s.angle),
    width: widthModel.base + widthModel.slow * (1 - s.speed) + widthModel.pressure * s.pressure,
    distance: s.distance,
    time: s.time,
  }));
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const grains: SandGrain[] = [];
  samples.forEach((s, i) => {
    if (i % 2 !== 0) return;
    const across = (r() - 0.5) * grainModel.across * s.width;
    grains.push({
      x: s.x + s.nx * across,
      y: s.y + s.ny * across,
      radius: grainModel.radiusBase + grainModel.radiusRandom * r(),
      phase: 2 * Math.PI * r(),
      bornAt: s.time + grainModel.delay,
    });
  });
  return { samples, phase, grains };
}

/**
 * A sand bank with ripple lines and scattered grains; the bank's bands and its crest stand still
 * once grown, its ripples then drift in steps, and each grain is drawn once and only faded.
 */
export class SandView extends LivingView {
  private readonly bank = new Graphics();
  private readonly ridge = new Graphics();
  private readonly crestLine = new Graphics();
  private readonly grainLayer = new Container();
  private readonly grainPieces = new PieceObjects(this.grainLayer, () => new Graphics());
  private readonly bankGate = new SettleGate();
  /** What the ripples were last drawn for: the sample count, grown or growing, and the stepped drift or the age. */
  private readonly ridgeDrawn = new ValuesGate();
  private model: SandModel = { samples: [], phase: 0, grains: [] };
  private reached: readonly SandSample[] = [];

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.bank, this.ridge, this.crestLine, this.grainLayer);
    this.stillLayers.add(this.bank);
    this.stillLayers.add(this.crestLine);
    this.stillLayers.addStepped(this.ridge);
  }

  protected rebuild(): void {
    this.model = sandModel(this.stroke);
    this.bankGate.unsettle();
    this.grainPieces.reset();
    this.grainPieces.grow(this.model.grains.length);
    this.model.grains.forEach((grain, i) =>
      this.grainPieces.all[i].circle(grain.x, grain.y, grain.radius).fill({ color: grainLook.colour, alpha: grainLook.alpha }),
    );
  }

  protected draw(): void {
    this.drawRidge();
    this.drawGrains();
  }

  private drawRidge(): void {
    const { samples, phase } = this.model;
    const count = reachedCount(samples, this.age, growth.lag);
    if (count !== this.reached.length || (count > 0 && this.reached[0] !== samples[0])) this.reached = samples.slice(0, count);
    const reached = this.reached;
    const grown =
      samples.length > 0 && reached.length === samples.length && this.age >= samples[samples.length - 1].time + growth.lag + growth.time;
    const drift = grown ? steppedTime(this.ambient, ripples.held) : this.ambient;
    if (!this.ridgeDrawn.changed(samples.length, grown, grown ? drift : this.age)) return;
    const g = this.ridge;
    g.clear();
    if (reached.length === 0) {
      this.bank.clear();
      this.crestLine.clear();
      return;
    }
    const shown = reached.map((s) => s.width * easedGrowth(this.age, s.time, growth.time, growth.lag));
    if (this.bankGate.open) {
      this.drawBank(reached, shown);
      this.drawCrest(reached, shown);
      if (grown) this.bankGate.settle();
    }
    if (reached.length === 1) return;
    for (const f of ripples.at) {
      traceOffsetLine(
        g,
        offsetPoints(
          reached,
          (i) => f * shown[i] + ripples.wave * Math.sin(ripples.rate * reached[i].distance + phase + ripples.drift * drift),
        ),
      );
      g.stroke({ color: ripples.colour, width: ripples.width, alpha: ripples.alpha });
    }
  }

  /** The crest line over the ripples: it moves only while the bank grows. */
  private drawCrest(reached: readonly SandSample[], shown: readonly number[]): void {
    const g = this.crestLine;
    g.clear();
    if (reached.length === 1) return;
    traceOffsetLine(
      g,
      offsetPoints(reached, (i) => crest.at * shown[i]),
    );
    g.stroke({ color: crest.colour, width: crest.width, alpha: crest.alpha });
  }

  /** The two bands (or, for a single sample, a small mound). */
  private drawBank(reached: readonly SandSample[], shown: readonly number[]): void {
    const g = this.bank;
    g.clear();
    if (reached.length === 1) {
      g.ellipse(reached[0].x, reached[0].y, single.rx * shown[0], single.ry * shown[0]).fill({ color: single.colour, alpha: single.alpha });
      return;
    }
    const at = (i: number, k: number): [number, number] => [
      reached[i].x + reached[i].nx * shown[i] * k,
      reached[i].y + reached[i].ny * shown[i] * k,
    ];
    for (const band of bands) {
      const outline: number[] = [];
      for (let i = 0; i < reached.length; i++) outline.push(...at(i, band.spread));
      for (let i = reached.length - 1; i >= 0; i--) outline.push(...at(i, -band.spread));
      fillOutline(g, outline, { color: band.colour, alpha: band.alpha });
    }
  }

  private drawGrains(): void {
    const { grains } = this.model;
    for (let i = 0; i < grains.length; i++) {
      const grain = grains[i];
      const piece = this.grainPieces.all[i];
      const grown = clamp((this.age - grain.bornAt) / grainLook.growTime);
      piece.visible = grown > 0;
      if (grown <= 0) continue;
      const twinkle = this.reducedMotion
        ? grainLook.still
        : grainLook.base + grainLook.twinkle * Math.sin((grainLook.rate * this.age) / 1000 + grain.phase);
      piece.alpha = grown * twinkle;
    }
  }
}
