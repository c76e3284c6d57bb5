import { Matrix } from 'pixi.js';
import { clamp, mixColour, resampleStroke, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { layScaledShapes, layShapes, shapesDrawnBy, stillLook, type BuiltShape } from '../kit/drawnPieces';
import { vectorLength } from '../kit/geometry';
import { ageClock, LivingView } from '../kit/livingView';
import type { MotionLook } from '../kit/motionProgram';
import { ValuesGate } from '../kit/redrawGates';

const caps = { specks: 40, stillSparks: 240, stillLife: 0.38 };
const timing = { flash: 360, speckFade: 500, speckSettle: 9000, speckPulse: 300 };
/** Times a second the specks' settling pulse is laid again, and the share of it left when it is let stand. */
const speckSteps = 2;
const speckLeft = 0.002;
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

/** One spark's pieces drawn once in white about its head, its tail along -x: glows, tail and core, tinted as it cools. */
interface SparkShapes {
  readonly glow: readonly BuiltShape[];
  readonly tail: readonly BuiltShape[];
  readonly core: readonly BuiltShape[];
}

function sparkShapes(spark: Spark): SparkShapes {
  const r = spark.radius;
  return {
    glow: shapesDrawnBy((g) => {
      for (const [scale, colour, alpha] of [
        [4, colours.glow, 0.08],
        [2.6, colours.glowLight, 0.12],
        [1.7, colours.glowLight, 0.2],
      ] as const)
        g.circle(0, 0, scale * r).fill({ color: colour, alpha });
    }),
    tail: shapesDrawnBy((g) => {
      if (spark.big) g.roundRect(-1.6 * r, -0.5 * r, 3.2 * r, r, 0.5 * r).fill({ color: 0xffffff });
      else g.poly([0, -r, -1, 0, 0, r]).fill({ color: 0xffffff, alpha: 0.8 });
    }),
    core: shapesDrawnBy((g) => g.circle(0, 0, 0.6 * r).fill({ color: 0xffffff })),
  };
}

const flashShapes = (flash: Flash) =>
  shapesDrawnBy((g) => {
    for (let k = 3; k >= 1; k--) g.circle(0, 0, (flash.radius * k) / 3).fill({ color: colours.flash, alpha: 0.12 });
  });

const speckShapes = (speck: Speck) =>
  shapesDrawnBy((g) => {
    g.circle(0, 0, 2.4 * speck.size).fill({ color: colours.speck, alpha: 0.18 });
    g.circle(0, 0, speck.size).fill({ color: colours.glowLight });
  });

/**
 * A speck's settling pulse 0.6 + 0.4 e x (0.75 + 0.25 sin(age / 300 ms + phase)), e = e^(-age / 9 s)
 * as it stands when laid: the kit's pulse v = ½ + ½ sin θ faded as (0.6 + 0.2 e) + 0.2 e x v.
 */
function speckPulse(speck: Speck, e: number): MotionLook {
  const gain = 0.2 * e;
  return {
    motion: 'pulse',
    rate: 1000 / timing.speckPulse,
    phase: speck.phase,
    bornAt: speck.bornAt / 1000,
    gain,
    bias: -(0.6 + gain) / gain,
  };
}

interface ShowerShapes {
  readonly sparks: readonly SparkShapes[];
  readonly flashes: readonly (readonly BuiltShape[])[];
  readonly specks: readonly (readonly BuiltShape[])[];
}

const noShapes: ShowerShapes = { sparks: [], flashes: [], specks: [] };

/**
 * Sparks thrown up from the pen that arc, fall, cool and fade, flashes where they leave, and
 * glowing specks left on the ground, laid into one motion mesh. While sparks fly and flashes
 * flash they are laid every frame; once they are over only the specks remain, their pulse run
 * by the kit's program and laid again twice a second while it settles, then left.
 */
export class SparksView extends LivingView {
  private readonly mesh = this.container.addChild(this.motionMesh());
  private model: SparksModel = { sparks: [], specks: [], flashes: [], phase: 0 };
  private shapes = noShapes;
  /** When the last spark has died and the last speck faded in. */
  private grownBy = 0;
  /** When the last spark has died, the last flash faded and the last speck faded in. */
  private overBy = 0;
  /** When the specks' pulse has settled. */
  private specksSettleBy = 0;
  private readonly laidGate = new ValuesGate();
  private readonly placement = new Matrix();

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    // Zoomed in past what their curves were built for, the shapes are built again.
    this.mesh.relay = () => {
      this.shapes = this.shapesOfModel();
      this.lay();
    };
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
  }

  protected rebuild(): void {
    this.model = sparksModelOf(this.stroke);
    this.shapes = this.shapesOfModel();
    const { sparks, specks, flashes } = this.model;
    const lastSpeck = Math.max(0, ...specks.map((speck) => speck.bornAt));
    this.grownBy = Math.max(this.lastPointTime + 80, lastSpeck + timing.speckFade);
    this.overBy = Math.max(
      this.grownBy,
      ...sparks.map((spark) => spark.bornAt + spark.life),
      ...flashes.map((flash) => flash.bornAt + timing.flash),
    );
    this.specksSettleBy = lastSpeck + timing.speckSettle * Math.log(0.4 / speckLeft);
    this.laidGate.always();
  }

  private shapesOfModel(): ShowerShapes {
    const { sparks, specks, flashes } = this.model;
    return { sparks: sparks.map(sparkShapes), flashes: flashes.map(flashShapes), specks: specks.map(speckShapes) };
  }

  protected draw(): void {
    if (this.standsStill(this.grownBy)) return;
    const still = this.reducedMotion;
    // Every frame while anything flies; then at the specks' steps until they settle; then never.
    const step =
      still || this.age >= this.specksSettleBy ? -1 : this.age < this.overBy ? this.age : Math.floor((this.age * speckSteps) / 1000);
    const changed = this.laidGate.changed(step, this.stroke.points.length, still);
    if (changed || this.motionChanged || this.environmentChanged) this.lay();
  }

  /** Lays the flashes, sparks and specks as they stand at this age. */
  private lay(): void {
    const { sparks, specks, flashes } = this.model;
    const { mesh, shapes } = this;
    const still = this.reducedMotion;
    mesh.begin();
    if (!still)
      for (let i = 0; i < flashes.length; i++) {
        const flash = flashes[i];
        const t = this.age - flash.bornAt;
        if (t >= 0 && t < timing.flash)
          layScaledShapes(mesh, shapes.flashes[i], flash.x, flash.y, Math.min(1, flash.strength * (1 - t / timing.flash) ** 2), stillLook);
      }
    const every = still ? Math.ceil(sparks.length / caps.stillSparks) : 1;
    for (let i = 0; i < sparks.length; i += every) this.laySpark(sparks[i], shapes.sparks[i]);
    for (let i = 0; i < specks.length; i++) {
      const speck = specks[i];
      const age = still ? Infinity : this.age - speck.bornAt;
      if (!(age > 0)) continue;
      const e = Math.exp(-age / timing.speckSettle);
      const settled = still || this.age >= this.specksSettleBy;
      const look = settled ? stillLook : speckPulse(speck, e);
      layScaledShapes(mesh, shapes.specks[i], speck.x, speck.y, settled ? 0.6 : clamp(age / timing.speckFade), look);
    }
    mesh.end();
  }

  private laySpark(spark: Spark, shapes: SparkShapes): void {
    const still = this.reducedMotion;
    const age = still ? caps.stillLife * spark.life : this.age - spark.bornAt;
    const t = age / spark.life;
    if (!(age > 0 && t < 1)) return;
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
    const alpha = clamp(16 * seconds) * Math.min(1, 2.2 * (1 - t)) * twinkle;
    const m = this.placement;
    layShapes(this.mesh, shapes.glow, stillLook, m.set(1, 0, 0, 1, x, y), alpha, undefined, colour);
    // Big sparks tumble as short dashes; the others trail a tail along their velocity.
    const turn = spark.big ? spark.phase + (still ? 0 : 9 * seconds) : Math.atan2(speedY, speedX);
    const length = spark.big ? 1 : Math.max(0.001, spark.tail * clamp(speed / 180, 0.3, 1));
    const cos = Math.cos(turn);
    const sin = Math.sin(turn);
    layShapes(this.mesh, shapes.tail, stillLook, m.set(length * cos, length * sin, -sin, cos, x, y), alpha, undefined, colour);
    if (t < 0.6) layShapes(this.mesh, shapes.core, stillLook, m.set(1, 0, 0, 1, x, y), alpha);
  }
}
