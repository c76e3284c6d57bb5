import { clamp, easeOutCubic, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { DrawnLayers, layScaledShapes, shapesDrawnBy, type BuiltShape } from '../kit/drawnPieces';
import { ageClock, LivingView } from '../kit/livingView';
import type { MotionLook } from '../kit/motionProgram';
import { SettleGate, ValuesGate } from '../kit/redrawGates';
import { layFlame, type FlameTongue } from './flameMesh';
import { additiveLayer, fixtureSamples, glowDiscs, someYounger, waver } from './lightKit';

const spacing = { base: 82, speed: 56 };
const mostStands = 14;
const bornDelay = 60;
const timing = { stand: 420, lightFrom: 340, lightStep: 150, light: 480 };
const metals = {
  gold: { dark: 0x8c6628, main: 0xd4a748, light: 0xfff0b8 },
  silver: { dark: 0x666e7c, main: 0xbac2ce, light: 0xf6f9fd },
};
const wax = { body: 0xf6ecd2, shade: 0xd9ccb0 };
/** The candle flame's three tongues, outermost first: height and width fractions, colour. */
export const candleFlame: readonly FlameTongue[] = [
  { height: 1, width: 1, colour: 0xf0922f, alpha: 0.85 },
  { height: 0.68, width: 0.62, colour: 0xf8cc62, alpha: 0.92 },
  { height: 0.36, width: 0.32, colour: 0xfff3cf, alpha: 0.96 },
];
const glow = { discs: 7, colour: 0xffd27a, alpha: 0.03, reach: 2.4 };

interface Candle {
  /** Where the candle's cup stands, relative to the stand's foot, at full height. */
  readonly dx: number;
  readonly dy: number;
  readonly order: number;
}

export interface Candelabra {
  readonly x: number;
  readonly y: number;
  readonly height: number;
  readonly sweep: number;
  readonly gold: boolean;
  readonly candles: readonly Candle[];
  readonly rate: number;
  readonly phase: number;
  readonly bornAt: number;
}

export function candelabraOf(stroke: StrokeRecord): Candelabra[] {
  const r = seededRandom(stroke.seed);
  return fixtureSamples(stroke, spacing, mostStands).map((s) => {
    const slow = 1 - clamp(s.speed);
    const scale = 0.85 + 0.4 * s.pressure;
    const pairs = 1 + Math.min(2, Math.floor(1.6 * slow + 1.4 * s.pressure + 0.7 * r()));
    const height = (62 + 26 * slow + 12 * r()) * scale;
    const sweep = 0.9 + 0.25 * r();
    const gold = r() < 0.3;
    const candles: Candle[] = [{ dx: 0, dy: -height, order: 0 }];
    for (let j = 1; j <= pairs; j++) {
      for (const side of [-1, 1])
        candles.push({ dx: side * j * 0.13 * height * sweep, dy: -height * (0.8 - 0.07 * j), order: candles.length });
    }
    return { x: s.x, y: s.y, height, sweep, gold, candles, rate: 4 + 3 * r(), phase: 2 * Math.PI * r(), bornAt: s.time + bornDelay };
  });
}

/** Milliseconds after its stand's birth that candle `i` (0 the centre, then the pairs outward) starts to light. */
export const candleLightsAt = (i: number) => timing.lightFrom + Math.ceil(i / 2) * timing.lightStep;

/** A candle's flicker: its stand's rate, its own phase; at rest under reduced motion at the time 0. */
function candleLook(stand: Candelabra, candle: Candle): MotionLook {
  const phase = stand.phase + candle.order;
  return {
    motion: 'lick',
    flicker: 'taper',
    rate: stand.rate,
    phase,
    bornAt: stand.bornAt / 1000,
    bias: -1,
    sizeBase: 0,
    sizeGrowth: 1,
    still: waver(0, stand.rate, phase, 0.08, 0.05, 2.3, 1.3),
  };
}

/**
 * Branched candle stands. Metal and wax are laid into a motion mesh while the stands grow and
 * then left; the flames and their glows are laid while they light, and the kit's program
 * flickers the flames and their glows with them and sways their tips.
 */
export class CandelabraView extends LivingView {
  private readonly light = additiveLayer();
  private readonly glowMesh = this.light.addChild(this.motionMesh());
  /** Metal under wax, laid while the stands grow. */
  private readonly body = new DrawnLayers(this.motionMesh(), 2);
  private readonly metal = this.body.drawings[0];
  private readonly wax = this.body.drawings[1];
  private readonly fireMesh = this.motionMesh();
  /** Each candle's glow about its centre, drawn once a rebuild. */
  private glows: BuiltShape[][] = [];
  private stands: Candelabra[] = [];
  private readonly bodyDrawn = new ValuesGate();
  private readonly flamesLaid = new SettleGate();

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.light, this.body.mesh, this.fireMesh);
    // Zoomed in past what their curves were built for, the flames' glows are drawn and laid again.
    this.glowMesh.relay = this.fireMesh.relay = () => {
      this.glows = this.glowsOfStands();
      this.layFlames();
    };
  }

  protected rebuild(): void {
    this.stands = candelabraOf(this.stroke);
    this.glows = this.glowsOfStands();
    this.flamesLaid.unsettle();
  }

  private glowsOfStands(): BuiltShape[][] {
    return this.stands.flatMap((stand) =>
      stand.candles.map(() =>
        shapesDrawnBy((g) => glowDiscs(g, 0, 0, glow.reach * (0.22 * stand.height), glow.discs, glow.colour, glow.alpha)),
      ),
    );
  }

  protected override release(): void {
    this.body.destroy();
  }

  protected draw(): void {
    const last = this.stands[this.stands.length - 1];
    const lastLit = last ? last.bornAt + candleLightsAt(last.candles.length - 1) + timing.light : 0;
    if (this.standsStill(lastLit)) return;
    const growing = !this.reducedMotion && someYounger(this.stands, this.age, timing.stand);
    if (this.bodyDrawn.changed(growing, growing ? this.age : 0, this.stands.length, this.reducedMotion)) {
      this.body.clear();
      for (const stand of this.stands) this.drawStand(stand);
      this.body.lay();
    }
    if (this.motionChanged) this.flamesLaid.unsettle();
    if (!this.flamesLaid.open) return;
    this.layFlames();
    if (this.reducedMotion || this.age >= lastLit) this.flamesLaid.settle();
  }

  private layFlames(): void {
    this.glowMesh.begin();
    this.fireMesh.begin();
    let k = 0;
    for (const stand of this.stands) for (const candle of stand.candles) this.layCandleFlame(stand, candle, this.glows[k++]);
    this.glowMesh.end();
    this.fireMesh.end();
  }

  private grownOf(stand: Candelabra): number {
    return this.reducedMotion ? 1 : easeOutCubic(clamp((this.age - stand.bornAt) / timing.stand));
  }
  private drawStand(stand: Candelabra): void {
    if (!this.reducedMotion && this.age < stand.bornAt) return;
    const s = this.grownOf(stand);
    const { x, y, height } = stand;
    const metal = stand.gold ? metals.gold : metals.silver;
    const m = this.metal;
    m.ellipse(x, y, 0.2 * height, 0.06 * height).fill({ color: metal.dark });
    m.ellipse(x, y - 1, 0.16 * height, 0.045 * height).fill({ color: metal.main });
    m.moveTo(x, y)
      .lineTo(x, y - height * s)
      .stroke({ color: metal.dark, width: 3.4 });
    m.moveTo(x - 0.7, y)
      .lineTo(x - 0.7, y - height * s)
      .stroke({ color: metal.light, width: 1, alpha: 0.8 });
    const branchAt = y - 0.5 * height * s;
    for (const candle of stand.candles.slice(1)) {
      const cx = x + candle.dx * s;
      const cy = y + candle.dy * s;
      m.moveTo(x, branchAt)
        .bezierCurveTo(x + 0.3 * (cx - x), branchAt + 0.12 * height, cx, branchAt + 0.1 * height, cx, cy)
        .stroke({ color: metal.main, width: 2.2 });
    }
    if (s < 1) return;
    const candleHeight = 0.22 * height;
    const candleWidth = 2 + 0.05 * height;
    for (const candle of stand.candles) {
      const cx = x + candle.dx;
      const cy = y + candle.dy;
      m.ellipse(cx, cy, 0.9 * candleWidth, 0.3 * candleWidth)
        .fill({ color: metal.main })
        .stroke({ color: metal.dark, width: 0.8 });
      this.wax.rect(cx - candleWidth / 2, cy - candleHeight, candleWidth, candleHeight).fill({ color: wax.body });
      this.wax.rect(cx + candleWidth * 0.15, cy - candleHeight, candleWidth * 0.35, candleHeight).fill({ color: wax.shade, alpha: 0.6 });
      // A drip down the lit side.
      this.wax.roundRect(cx - candleWidth / 2, cy - candleHeight, 1.2, candleHeight * 0.45, 0.6).fill({ color: 0xfffaf0 });
      this.wax
        .moveTo(cx, cy - candleHeight)
        .lineTo(cx, cy - candleHeight - 2.5)
        .stroke({ color: 0x3a2c20, width: 0.8 });
    }
  }

  private layCandleFlame(stand: Candelabra, candle: Candle, glowShapes: readonly BuiltShape[]): void {
    const age = this.age - stand.bornAt;
    const lit = this.reducedMotion ? 1 : easeOutCubic(clamp((age - candleLightsAt(candle.order)) / timing.light));
    if (lit <= 0) return;
    const look = candleLook(stand, candle);
    const candleHeight = 0.22 * stand.height;
    const x = stand.x + candle.dx;
    const base = stand.y + candle.dy - candleHeight - 1.5;
    layFlame(this.fireMesh, candleFlame, x, base, 6 + 0.1 * stand.height, 1.6 + 0.02 * stand.height, 0.8, lit, look);
    layScaledShapes(this.glowMesh, glowShapes, x, stand.y + candle.dy - candleHeight - 4, lit, look);
  }
}
