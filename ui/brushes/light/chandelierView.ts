import { Container, GraphicsContext, Matrix } from 'pixi.js';
import { clamp, easeOutCubic, mixColour, resampleStroke, seededRandom, smoothPasses } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { layDrawing, layScaledShapes, layShapes, shapesDrawnBy, type BuiltShape, type Drawing } from '../kit/drawnPieces';
import { pointNormals } from '../kit/geometry';
import { ageClock, LivingView } from '../kit/livingView';
import { crossShape } from '../kit/motionMesh';
import type { MotionLook } from '../kit/motionProgram';
import { fillBand } from '../kit/outlineFill';
import { SettleGate, ValuesGate } from '../kit/redrawGates';
import { steppedSeed } from '../kit/seeds';
import { reachedCount } from '../kit/timing';
import { candleFlame } from './candelabraView';
import { layFlame } from './flameMesh';
import { additiveLayer, glowDiscs, hangingSway, waver } from './lightKit';

const armStep = { least: 6, along: 300 };
const ring = { under: 24, points: 29, step: 14, flat: 0.3, candles: 6 };
const candlePlaces = { every: 44, from: 22, beforeEnd: 10, most: 14 };
const dropPlaces = { every: 19, clear: 7, most: 44 };
/** The step between the sub-seeds of candles, drops and the chain. */
const seedStep = 2654435761;
const timing = { candleBorn: 120, candle: 380, flameFrom: 280, flame: 650, dropBorn: 90, drop: 420, chainAfter: 260, chain: 600 };
const brass = { dark: 0x8c6628, main: 0xd4a748, light: 0xfff0b8 };
const wax = { body: 0xf6ecd2, shade: 0xd9ccb0 };
const glass = { colour: mixColour(0xe0f0ff, 0xfff1cc, 0.35), alpha: 0.72, edge: 0x8fb2d4 };
const sparkleHalos = [0xff9fc0, 0xffd875, 0x9fd0ff];
const glow = { discs: 7, colour: 0xffd27a, alpha: 0.035, reach: 2.2 };
/**
 * A drop's swing as it drops, 0.35 e^(-t/1.4) cos(6 t), has died away after this many ms: under
 * 0.004 radians, a tenth of a pixel at the tip of the longest drop.
 */
const settleMs = 6500;
/** A drop sparkles while the sine of its twinkle passes this. */
const shineFrom = 0.82;

interface ArmPoint {
  readonly x: number;
  readonly y: number;
  readonly time: number;
  readonly distance: number;
  readonly half: number;
}

export interface ChandelierCandle {
  readonly x: number;
  readonly y: number;
  readonly height: number;
  readonly rate: number;
  readonly phase: number;
  readonly bornAt: number;
}

export interface ChandelierDrop {
  readonly x: number;
  readonly y: number;
  readonly length: number;
  readonly size: number;
  readonly cut: number;
  readonly sway: number;
  readonly twinkle: number;
  readonly phase: number;
  readonly halo: number;
  readonly bornAt: number;
}

export interface Chandelier {
  readonly arm: readonly ArmPoint[];
  readonly candles: readonly ChandelierCandle[];
  readonly drops: readonly ChandelierDrop[];
  /** The chain from the arm's middle up to its hook, and when it starts to rise. */
  readonly chain: { readonly x: number; readonly from: number; readonly to: number; readonly startsAt: number } | null;
  readonly closed: boolean;
}

/** The arm point at a distance along the arm, interpolated. */
function armAt(arm: readonly ArmPoint[], d: number): ArmPoint {
  const i = arm.findIndex((p) => p.distance >= d);
  if (i <= 0) return i === 0 ? arm[0] : arm[arm.length - 1];
  const a = arm[i - 1];
  const b = arm[i];
  const u = (d - a.distance) / Math.max(1e-6, b.distance - a.distance);
  return {
    x: a.x + (b.x - a.x) * u,
    y: a.y + (b.y - a.y) * u,
    time: a.time + (b.time - a.time) * u,
    distance: d,
    half: a.half + (b.half - a.half) * u,
  };
}

function armOf(stroke: StrokeRecord): { arm: ArmPoint[]; closed: boolean } {
  const points = stroke.points;
  const length = points[points.length - 1].distance - points[0].distance;
  if (!(length >= ring.under)) {
    const p = points[0];
    const radius = 22 + 10 * p.pressure;
    const half = 0.5 * (2.6 + 1.8 * p.pressure);
    const arm: ArmPoint[] = [];
    for (let k = 0; k < ring.points; k++) {
      const a = (2 * Math.PI * k) / (ring.points - 1);
      const x = p.x + radius * Math.cos(a);
      const y = p.y + ring.flat * radius * Math.sin(a);
      const distance = k === 0 ? 0 : arm[k - 1].distance + Math.hypot(x - arm[k - 1].x, y - arm[k - 1].y);
      arm.push({ x, y, time: p.time + ring.step * k, distance, half });
    }
    return { arm, closed: true };
  }
  const samples = resampleStroke(stroke, () => Math.max(armStep.least, length / armStep.along));
  const xs = smoothPasses(
    samples.map((s) => s.x),
    3,
  );
  const ys = smoothPasses(
    samples.map((s) => s.y),
    3,
  );
  const widths = smoothPasses(
    samples.map((s) => 2.6 + 1.8 * s.pressure),
    6,
  );
  let distance = 0;
  const arm = samples.map((s, i) => {
    if (i > 0) distance += Math.hypot(xs[i] - xs[i - 1], ys[i] - ys[i - 1]);
    return { x: xs[i], y: ys[i], time: s.time, distance, half: 0.5 * widths[i] };
  });
  return { arm, closed: false };
}

export function chandelierOf(stroke: StrokeRecord): Chandelier {
  if (stroke.points.length === 0) return { arm: [], candles: [], drops: [], chain: null, closed: false };
  const { arm, closed } = armOf(stroke);
  const length = arm[arm.length - 1].distance;
  const pressure = stroke.points[0].pressure;
  const slowness = 1 - clamp(stroke.points[0].speed);
  const candleAt: number[] = [];
  if (closed) for (let i = 0; i < ring.candles; i++) candleAt.push((length * (i + 0.25)) / ring.candles);
  else {
    for (let d = candlePlaces.from; d <= length - candlePlaces.beforeEnd && candleAt.length < candlePlaces.most; d += candlePlaces.every)
      candleAt.push(d);
    if (candleAt.length === 0) candleAt.push(length / 2);
  }
  const candles = candleAt.map((d, i) => {
    const r = seededRandom(steppedSeed(stroke.seed, i + 1, seedStep));
    const p = armAt(arm, d);
    return {
      x: p.x,
      y: p.y - p.half,
      height: (13 + 6 * slowness + 5 * r()) * (0.85 + 0.4 * pressure),
      rate: 5 + 3 * r(),
      phase: 2 * Math.PI * r(),
      bornAt: p.time + timing.candleBorn,
    };
  });
  // A ring hangs a drop between each two candles.
  const dropAt: number[] = [];
  if (closed) for (let i = 0; i < ring.candles; i++) dropAt.push((length * (i + 0.75)) / ring.candles);
  else
    for (let d = dropPlaces.every / 2; d <= length && dropAt.length < dropPlaces.most; d += dropPlaces.every)
      if (!candleAt.some((c) => Math.abs(c - d) < dropPlaces.clear)) dropAt.push(d);
  const drops = dropAt.map((d, i) => {
    const r = seededRandom(steppedSeed(stroke.seed, 100 + i, seedStep));
    const p = armAt(arm, d);
    return {
      x: p.x,
      y: p.y + p.half,
      length: (10 + 5 * slowness + 6 * r()) * (0.85 + 0.5 * pressure),
      size: 3.2 + 1.6 * r() + 1.2 * pressure,
      cut: Math.floor(3 * r()),
      sway: 2 * Math.PI * r(),
      twinkle: 0.55 + 0.35 * r(),
      phase: 2 * Math.PI * r(),
      halo: sparkleHalos[Math.floor(3 * r())],
      bornAt: p.time + timing.dropBorn,
    };
  });
  const r = seededRandom(steppedSeed(stroke.seed, 9999, seedStep));
  // A ring hangs from its centre, an arm from its middle.
  const middle = closed ? { x: stroke.points[0].x, y: stroke.points[0].y } : armAt(arm, length / 2);
  const top = Math.min(...arm.map((p) => p.y));
  const chain = {
    x: middle.x,
    from: middle.y,
    to: Math.min(middle.y - 40, top - (56 + 14 * r())),
    startsAt: arm[arm.length - 1].time + timing.chainAfter,
  };
  return { arm, candles, drops, chain, closed };
}

/** Milliseconds after which everything of a chandelier has grown and lit. */
function grownAt(made: Chandelier): number {
  const times = [
    ...made.candles.map((c) => c.bornAt + timing.flameFrom + timing.flame),
    ...made.drops.map((d) => d.bornAt + timing.drop),
    (made.chain?.startsAt ?? 0) + timing.chain,
  ];
  return Math.max(0, ...times);
}

/** A candle's glow about its centre. */
const candleGlow = (candle: ChandelierCandle) =>
  shapesDrawnBy((g) => glowDiscs(g, 0, 0, glow.reach * candle.height, glow.discs, glow.colour, glow.alpha));

/** A crystal drop of one of three cuts hanging from (0, 0), `length` of hanger then the glass. */
function drawDrop(g: Drawing, drop: ChandelierDrop): void {
  const { length, size, cut } = drop;
  g.moveTo(0, 0).lineTo(0, length).stroke({ color: brass.main, width: 0.7 });
  const top = length;
  const outline =
    cut === 0
      ? [0, top, 0.55 * size, top + 0.9 * size, 0, top + 2.6 * size, -0.55 * size, top + 0.9 * size]
      : cut === 1
        ? [
            0,
            top,
            0.7 * size,
            top + 0.6 * size,
            0.7 * size,
            top + 1.4 * size,
            0,
            top + 2 * size,
            -0.7 * size,
            top + 1.4 * size,
            -0.7 * size,
            top + 0.6 * size,
          ]
        : [
            0,
            top,
            0.4 * size,
            top + 0.5 * size,
            0.75 * size,
            top + 1.7 * size,
            0,
            top + 2.4 * size,
            -0.75 * size,
            top + 1.7 * size,
            -0.4 * size,
            top + 0.5 * size,
          ];
  g.poly(outline).fill({ color: glass.colour, alpha: glass.alpha }).stroke({ color: glass.edge, width: 0.7 });
  g.moveTo(-0.25 * size, top + 0.6 * size)
    .lineTo(-0.3 * size, top + 1.4 * size)
    .stroke({ color: 0xffffff, width: 0.8, alpha: 0.8 });
}

/** A candle's flicker, at rest under reduced motion at the time 0. */
const flickerOf = (candle: ChandelierCandle): MotionLook => ({
  motion: 'lick',
  flicker: 'taper',
  rate: candle.rate,
  phase: candle.phase,
  bornAt: candle.bornAt / 1000,
  bias: -1,
  sizeBase: 0,
  sizeGrowth: 1,
  still: waver(0, candle.rate, candle.phase, 0.08, 0.05, 2.3, 1.3),
});

/** A drop's idle sway about where it hangs: 0.05 sin(0.9 t + sway) radians. */
const swayOf = (drop: ChandelierDrop) => hangingSway({ x: drop.x, y: drop.y, rate: 0.9, phase: drop.sway, bornAt: drop.bornAt });

/** A drop's sparkle strength while its twinkle's sine passes `shineFrom`: 0 there, 1 at its crest. */
const shineOf = (drop: ChandelierDrop, sizeBase = 1, sizeGrowth = 0): MotionLook => ({
  motion: 'twinkle',
  rate: drop.twinkle,
  phase: drop.phase,
  bornAt: drop.bornAt / 1000,
  from: shineFrom,
  bias: shineFrom,
  gain: 1 / (1 - shineFrom),
  sizeBase,
  sizeGrowth,
});

/** A sparkle's white cross of 1-px arms, reaching its size each way. */
const sparkleCross = crossShape([0, Math.PI / 2], 1);

/** Where a drop hangs: dropped in and turned by its swing at its place. */
const hung = new Matrix();

/**
 * One chandelier: the stroke is its brass arm. The chain, arm, candles and crystal drops are laid
 * into one motion mesh as the pen reaches more of the arm, while they grow and while the drops
 * settle from their drop; flames and their glows are laid while they light, and each drop's
 * sparkle once it hangs. The kit's program flickers the flames, sways the drops and shows the
 * sparkles when a drop catches the light.
 */
export class ChandelierView extends LivingView {
  private readonly light = additiveLayer();
  private readonly bodyMesh = this.motionMesh();
  private readonly fire = new Container();
  private readonly glints = additiveLayer();
  private readonly fireMesh = this.fire.addChild(this.motionMesh());
  private readonly glowMesh = this.light.addChild(this.motionMesh());
  private readonly glintMesh = this.glints.addChild(this.motionMesh());
  private readonly chain = new GraphicsContext();
  private readonly arm = new GraphicsContext();
  private readonly wax = new GraphicsContext();
  /** Each candle's glow about its centre, and each drop and its halo about where it hangs, drawn once a rebuild. */
  private glowShapes: BuiltShape[][] = [];
  private dropShapes: { readonly drop: BuiltShape[]; readonly halo: BuiltShape[] }[] = [];
  private readonly flamesLaid = new SettleGate();
  private readonly armReached = new ValuesGate();
  private readonly bodyLaid = new ValuesGate();
  private made: Chandelier = { arm: [], candles: [], drops: [], chain: null, closed: false };
  /** When the whole chandelier has grown, and until when its candles, chain or drops still change, on the stroke's age. */
  private grown = { at: 0, changingUntil: 0 };

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.light, this.bodyMesh, this.fire, this.glints);
    // Zoomed in past what their curves were built for, the pieces are drawn and laid again.
    this.glowMesh.relay = this.fireMesh.relay = () => {
      this.glowShapes = this.made.candles.map(candleGlow);
      this.layFlames();
    };
    this.bodyMesh.relay = this.glintMesh.relay = () => {
      this.dropShapes = this.made.drops.map(dropShapes);
      this.layBody();
    };
  }

  protected override release(): void {
    for (const drawing of [this.chain, this.arm, this.wax]) drawing.destroy();
  }

  protected rebuild(): void {
    this.made = chandelierOf(this.stroke);
    const { candles, chain, drops } = this.made;
    this.grown = {
      at: grownAt(this.made),
      changingUntil: Math.max(
        -Infinity,
        ...candles.map((c) => c.bornAt + timing.candle),
        ...drops.map((d) => d.bornAt + settleMs),
        chain === null ? -Infinity : chain.startsAt + timing.chain,
      ),
    };
    this.glowShapes = candles.map(candleGlow);
    this.dropShapes = drops.map(dropShapes);
    this.flamesLaid.unsettle();
    this.bodyLaid.always();
  }

  protected draw(): void {
    if (this.standsStill(this.grown.at)) return;
    const { arm, candles } = this.made;
    const shown = this.reducedMotion ? arm.length : reachedCount(arm, this.age, 0);
    const armChanged = this.armReached.changed(arm.length, shown);
    if (armChanged) this.drawArm(arm.slice(0, shown));
    const changing = !this.reducedMotion && this.age < this.grown.changingUntil;
    const due = this.bodyLaid.changed(changing ? this.age : -1, this.reducedMotion);
    if (armChanged || due) {
      this.wax.clear();
      for (const candle of candles) this.drawCandle(candle);
      this.drawChain();
      this.layBody();
    }
    if (this.motionChanged) this.flamesLaid.unsettle();
    if (this.flamesLaid.open) {
      this.layFlames();
      if (this.reducedMotion || this.age >= this.flamesLitAt()) this.flamesLaid.settle();
    }
  }

  /** The chain, arm and candles, the drops hung from the arm over them; the drops' sparkles in the glints. */
  private layBody(): void {
    const { drops } = this.made;
    this.bodyMesh.begin();
    this.glintMesh.begin();
    for (const drawing of [this.chain, this.arm, this.wax]) layDrawing(this.bodyMesh, drawing);
    for (let i = 0; i < drops.length; i++) this.hang(drops[i], this.dropShapes[i]);
    this.bodyMesh.end();
    this.glintMesh.end();
  }

  private drawArm(arm: readonly ArmPoint[]): void {
    this.arm.clear();
    if (arm.length < 2) return;
    const normals = pointNormals(arm);
    const band = (grow: number, lift = 0) =>
      arm.map((p, i) => ({ x: p.x, y: p.y + lift, nx: normals[i].x, ny: normals[i].y, half: Math.max(0.3, p.half * grow) }));
    fillBand(this.arm, band(1.35), { color: brass.dark });
    fillBand(this.arm, band(1), { color: brass.main });
    fillBand(this.arm, band(0.35, -0.5), { color: brass.light, alpha: 0.85 });
  }

  private drawChain(): void {
    const chain = this.made.chain;
    const g = this.chain.clear();
    if (!chain) return;
    const grown = this.reducedMotion ? 1 : easeOutCubic(clamp((this.age - chain.startsAt) / timing.chain));
    if (grown <= 0) return;
    const top = chain.from + (chain.to - chain.from) * grown;
    for (let y = chain.from, k = 0; y - 4 >= top; y -= 4, k++) {
      if (k % 2 === 0) g.ellipse(chain.x, y - 2, 1.3, 2.4);
      else g.ellipse(chain.x, y - 2, 0.6, 2.6);
    }
    g.stroke({ color: brass.dark, width: 0.9 });
    if (grown >= 1) g.circle(chain.x, top - 2, 2.2).stroke({ color: brass.main, width: 1.2 });
  }

  private drawCandle(candle: ChandelierCandle): void {
    const age = this.age - candle.bornAt;
    if (!this.reducedMotion && age < 0) return;
    const s = this.reducedMotion ? 1 : easeOutCubic(clamp(age / timing.candle));
    const { x, y } = candle;
    const h = candle.height * s;
    const w = 2.2 + 0.08 * candle.height;
    this.wax
      .ellipse(x, y, 1.1 * w, 0.35 * w)
      .fill({ color: brass.main })
      .stroke({ color: brass.dark, width: 0.7 });
    this.wax.rect(x - w / 2, y - h, w, h).fill({ color: wax.body });
    this.wax.rect(x + 0.15 * w, y - h, 0.35 * w, h).fill({ color: wax.shade, alpha: 0.6 });
    this.wax.roundRect(x - w / 2, y - h, 1.1, 0.4 * h, 0.55).fill({ color: 0xfffaf0 });
    if (s >= 1)
      this.wax
        .moveTo(x, y - h)
        .lineTo(x, y - h - 2.2)
        .stroke({ color: 0x3a2c20, width: 0.8 });
  }

  /** When the last candle has lit, on the stroke's age. */
  private flamesLitAt(): number {
    return Math.max(-Infinity, ...this.made.candles.map((c) => c.bornAt + timing.flameFrom + timing.flame));
  }

  private layFlames(): void {
    const { candles } = this.made;
    this.glowMesh.begin();
    this.fireMesh.begin();
    for (let i = 0; i < candles.length; i++) this.layCandleFlame(candles[i], this.glowShapes[i]);
    this.glowMesh.end();
    this.fireMesh.end();
  }

  private layCandleFlame(candle: ChandelierCandle, glowShapes: readonly BuiltShape[]): void {
    const age = this.age - candle.bornAt;
    const lit = this.reducedMotion ? 1 : easeOutCubic(clamp((age - timing.flameFrom) / timing.flame));
    if (lit <= 0) return;
    const look = flickerOf(candle);
    const base = candle.y - candle.height - 1.5;
    layFlame(this.fireMesh, candleFlame, candle.x, base, 5 + 0.2 * candle.height, 1.5 + 0.04 * candle.height, 0.7, lit, look);
    layScaledShapes(this.glowMesh, glowShapes, candle.x, candle.y - candle.height - 3, lit, look);
  }

  /**
   * Hangs a drop, swung as it settles from its drop (laid) and swaying about where it hangs (the
   * program's, or laid while time stands still); once hung, its sparkle at its tip.
   */
  private hang(drop: ChandelierDrop, shapes: { readonly drop: BuiltShape[]; readonly halo: BuiltShape[] }): void {
    const age = this.age - drop.bornAt;
    if (!this.reducedMotion && age < 0) return;
    const t = this.reducedMotion ? 0 : age / 1000;
    const dropped = this.reducedMotion ? 1 : easeOutCubic(clamp(age / timing.drop));
    const settle = this.reducedMotion || age >= settleMs ? 0 : Math.exp(-t / 1.4) * 0.35 * Math.cos(6 * t);
    const turn = settle + (this.reducedMotion ? 0.05 * Math.sin(drop.sway) : 0);
    layShapes(this.bodyMesh, shapes.drop, swayOf(drop), hung.identity().scale(dropped, dropped).rotate(turn).translate(drop.x, drop.y));
    if (this.reducedMotion || dropped < 1) return;
    // The sparkle stands at the tip of the drop as it hangs at rest.
    const along = drop.length + 1.2 * drop.size;
    const x = drop.x - Math.sin(turn) * along;
    const y = drop.y + Math.cos(turn) * along;
    layScaledShapes(this.glintMesh, shapes.halo, x, y, 0.25, shineOf(drop));
    const reach = (2 + 2.5 * drop.size) / (1 - shineFrom);
    this.glintMesh.addShaped(sparkleCross, x, y, 0xffffff, 0.9, shineOf(drop, -shineFrom * reach, reach));
  }
}

/** A drop drawn about where it hangs, and its sparkle's halo about its centre. */
function dropShapes(drop: ChandelierDrop) {
  return {
    drop: shapesDrawnBy((g) => drawDrop(g, drop)),
    halo: shapesDrawnBy((g) => g.circle(0, 0, 1.6 * drop.size).fill({ color: drop.halo })),
  };
}
