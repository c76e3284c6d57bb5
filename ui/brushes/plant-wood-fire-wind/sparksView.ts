import { Container, Graphics } from 'pixi.js';
import { clamp, mixColour, resampleStroke, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { vectorLength } from '../kit/geometry';
import { ageClock, LivingView } from '../kit/livingView';
import { PieceObjects } from '../kit/pieceObjects';
import { tintTo } from '../kit/tint';

const caps = { specks: 40, stillSparks: 240, stillLife: 0.38 };
const timing = { flash: 360, speckFade: 500, speckSettle: 9000 };
/** The colour a spark cools through, by the share of its life. */
const cooling: readonly (readonly [number, number])[] = [
  [0, 0xfff3cf],
  [0.25, 0xffcb55],
  [0.6, 0xf58a2a],
  [1, 0xd64e30],
];
const colours = { glow: 0xf58a2a, glowLight: 0xffcb55, flash: 0xffe3a2, speck: 0xf58a2a };

export interface Spark {
  readonly x: number;
  readonly y: number;
  /** Direction and speed thrown at, in px/s. */
  readonly angle: number;
  readonly speed: number;
  readonly big: boolean;
  readonly life: number;
  readonly radius: number;
  readonly tail: number;
  readonly phase: number;
  readonly bornAt: number;
}

export interface Flash {
  readonly x: number;
  readonly y: number;
  readonly radius: number;
  readonly strength: number;
  readonly bornAt: number;
}

export interface Speck {
  readonly x: number;
  readonly y: number;
  readonly size: number;
  readonly phase: number;
  readonly bornAt: number;
}

export interface SparksModel {
  readonly sparks: readonly Spark[];
  readonly specks: readonly Speck[];
  readonly flashes: readonly Flash[];
  readonly phase: number;
}

/** A shower of sparks thrown from the pen: a burst at the first sample, a few at each later one. */
export function sparksModelOf(stroke: StrokeRecord): SparksModel {
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const stretch = Math.max(1, strokeLength(stroke) / 3000);
  const sparks: Spark[] = [];
  const specks: Speck[] = [];
  const flashes: Flash[] = [];
  resampleStroke(stroke, (s) => (10 + 14 * s.speed) * stretch).forEach((s, i) => {
    const burst = i === 0;
    const slow = 1 - s.speed;
    const p = s.pressure;
    const count = burst ? 9 + Math.floor(5 * p) : 1 + Math.floor(1.8 * slow + 1.2 * p + 0.9 * r());
    const fan = burst ? 1.6 : 1.45;
    const up = -Math.PI / 2 + (burst ? 0 : 0.55 * s.speed * Math.sign(Math.cos(s.angle)));
    for (let k = 0; k < count; k++) {
      const angle = up + fan * (2 * r() - 1);
      const speed = 95 + 210 * s.speed + 90 * r() + (burst ? 60 : 0);
      const big = r() < 0.08 + 0.07 * p + (burst ? 0.12 : 0);
      const life = (900 + 900 * slow + 400 * p + 500 * r()) * (big ? 1.25 : 1);
      const radius = (1.7 + r()) * (0.75 + 0.6 * p) * (1.15 - 0.35 * s.speed) * (big ? 1.7 : 1) * (burst ? 1.2 : 1);
      const tail = (18 + 14 * r()) * (0.8 + 0.5 * s.speed) * (big ? 0.6 : 1);
      sparks.push({ x: s.x, y: s.y, angle, speed, big, life, radius, tail, phase: 2 * Math.PI * r(), bornAt: s.time + 20 + 60 * r() });
    }
    flashes.push({
      x: s.x,
      y: s.y,
      radius: (11 + 7 * p) * (burst ? 1.5 : 1),
      strength: clamp(0.7 + 0.5 * p, 0, 1.4) + (burst ? 0.4 : 0),
      bornAt: s.time,
    });
    const speckCount = burst ? 3 : r() < 0.06 + 0.04 * p ? 1 : 0;
    for (let k = 0; k < speckCount && specks.length < caps.specks; k++) {
      const side = r() < 0.5 ? -1 : 1;
      specks.push({
        x: s.x + side * (8 + 26 * r()),
        y: s.y + 6 + 30 * r(),
        size: 1.2 + 1.2 * r(),
        phase: 2 * Math.PI * r(),
        bornAt: s.time + 700 + 900 * r(),
      });
    }
  });
  return { sparks, specks, flashes, phase };
}

/** The colour of a spark at the share t of its life. */
export function sparkColour(t: number): number {
  for (let k = 1; k < cooling.length; k++) {
    const [at, colour] = cooling[k];
    const [from, previous] = cooling[k - 1];
    if (t <= at) return mixColour(previous, colour, (t - from) / (at - from));
  }
  return cooling[cooling.length - 1][1];
}

/** One spark drawn once in white, about its head, its tail along -x: glows, tail and core, tinted as it cools. */
function sparkPiece(spark: Spark): Container {
  const piece = new Container();
  const glow = new Graphics();
  for (const [scale, colour, alpha] of [
    [4, colours.glow, 0.08],
    [2.6, colours.glowLight, 0.12],
    [1.7, colours.glowLight, 0.2],
  ] as const) {
    glow.circle(0, 0, scale * spark.radius).fill({ color: colour, alpha });
  }
  const tail = new Graphics();
  if (spark.big)
    tail
      .roundRect(-1.6 * spark.radius, -0.5 * spark.radius, 3.2 * spark.radius, spark.radius, 0.5 * spark.radius)
      .fill({ color: 0xffffff });
  else tail.poly([0, -spark.radius, -1, 0, 0, spark.radius]).fill({ color: 0xffffff, alpha: 0.8 });
  const core = new Graphics().circle(0, 0, 0.6 * spark.radius).fill({ color: 0xffffff });
  piece.addChild(glow, tail, core);
  return piece;
}

/**
 * Sparks thrown up from the pen that arc, fall, cool and fade, flashes where they leave, and
 * glowing specks left on the ground. Every piece is drawn once; the frame moves, turns, tints and fades them.
 */
export class SparksView extends LivingView {
  private readonly glow = new Container();
  private readonly tails = new Container();
  private readonly heads = new Container();
  private model: SparksModel = { sparks: [], specks: [], flashes: [], phase: 0 };
  /** When the last spark has died and the last speck faded in. */
  private grownBy = 0;
  private readonly sparkPieces = new PieceObjects(this.tails, (i) => sparkPiece(this.model.sparks[i]));
  private readonly flashPieces = new PieceObjects(this.glow, (i) => {
    const flash = this.model.flashes[i];
    const g = this.keptPiece(new Graphics());
    for (let k = 3; k >= 1; k--) g.circle(0, 0, (flash.radius * k) / 3).fill({ color: colours.flash, alpha: 0.12 });
    g.position.set(flash.x, flash.y);
    return g;
  });
  private readonly speckPieces = new PieceObjects(this.heads, (i) => {
    const speck = this.model.specks[i];
    const g = new Graphics();
    g.circle(0, 0, 2.4 * speck.size).fill({ color: colours.speck, alpha: 0.18 });
    g.circle(0, 0, speck.size).fill({ color: colours.glowLight });
    g.position.set(speck.x, speck.y);
    return g;
  });

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.glow, this.tails, this.heads);
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
  }

  protected rebuild(): void {
    this.model = sparksModelOf(this.stroke);
    const lastSpeck = Math.max(0, ...this.model.specks.map((speck) => speck.bornAt));
    this.grownBy = Math.max(this.lastPointTime + 80, lastSpeck + timing.speckFade);
    // Pieces drawn already stay while the samples come out the same: until a long stroke spreads them.
    const spread = strokeLength(this.stroke) > 3000;
    for (const [pieces, count] of [
      [this.sparkPieces, this.model.sparks.length],
      [this.flashPieces, this.model.flashes.length],
      [this.speckPieces, this.model.specks.length],
    ] as const) {
      pieces.grow(spread ? 0 : Math.min(pieces.count, count));
      pieces.grow(count);
    }
  }

  protected draw(): void {
    const { sparks, specks, flashes } = this.model;
    if (this.standsStill(this.grownBy)) return;
    const still = this.reducedMotion;
    const every = still ? Math.ceil(sparks.length / caps.stillSparks) : 1;
    for (let i = 0; i < sparks.length; i++) this.drawSpark(sparks[i], this.sparkPieces.all[i], i % every === 0);
    for (let i = 0; i < flashes.length; i++) {
      const flash = flashes[i];
      const g = this.flashPieces.all[i];
      const t = this.age - flash.bornAt;
      g.visible = !still && t >= 0 && t < timing.flash;
      if (g.visible) g.alpha = Math.min(1, flash.strength * (1 - t / timing.flash) ** 2);
    }
    for (let i = 0; i < specks.length; i++) {
      const speck = specks[i];
      const g = this.speckPieces.all[i];
      const age = still ? Infinity : this.age - speck.bornAt;
      g.visible = age > 0;
      if (!g.visible) continue;
      const pulse = still ? 0.6 : 0.6 + 0.4 * Math.exp(-age / timing.speckSettle) * (0.75 + 0.25 * Math.sin(age / 300 + speck.phase));
      g.alpha = clamp(age / timing.speckFade) * pulse;
    }
  }

  private drawSpark(spark: Spark, piece: Container, drawn: boolean): void {
    const still = this.reducedMotion;
    const age = still ? caps.stillLife * spark.life : this.age - spark.bornAt;
    const t = age / spark.life;
    piece.visible = drawn && age > 0 && t < 1;
    if (!piece.visible) return;
    const seconds = age / 1000;
    const lifeSeconds = spark.life / 1000;
    const travel = (spark.speed * lifeSeconds * (1 - (1 - t) ** 3)) / 3;
    const wind = this.windAt(spark.x, spark.y);
    const vx = Math.cos(spark.angle);
    const vy = Math.sin(spark.angle);
    const x = spark.x + vx * travel + 30 * seconds ** 2 * wind.x;
    const y = spark.y + vy * travel + 24 * seconds ** 2 + 20 * seconds ** 2 * wind.y;
    // The velocity now: the throw slowing as (1 - t)^2, gravity and the wind growing with the age.
    const speedX = spark.speed * vx * (1 - t) ** 2 + 60 * seconds * wind.x;
    const speedY = spark.speed * vy * (1 - t) ** 2 + 48 * seconds + 40 * seconds * wind.y;
    const speed = vectorLength(speedX, speedY);
    const colour = sparkColour(t);
    const twinkle = still ? 1 : 1 - 0.22 * (0.5 + 0.5 * Math.sin(0.023 * age + spark.phase));
    piece.position.set(x, y);
    piece.alpha = clamp(16 * seconds) * Math.min(1, 2.2 * (1 - t)) * twinkle;
    const glow = piece.children[0];
    const tail = piece.children[1];
    const core = piece.children[2];
    tintTo(glow, colour);
    tintTo(tail, colour);
    core.visible = t < 0.6;
    if (spark.big) {
      // Big sparks tumble as short dashes.
      tail.rotation = spark.phase + (still ? 0 : 9 * seconds);
      tail.scale.set(1);
    } else {
      tail.rotation = Math.atan2(speedY, speedX);
      tail.scale.set(Math.max(0.001, spark.tail * clamp(speed / 180, 0.3, 1)), 1);
    }
  }
}
