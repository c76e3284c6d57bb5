import { clamp, resampleStroke, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { layScaledShapes, layShapes, shapesDrawnBy, stillLook, type BuiltShape } from '../kit/drawnPieces';
import { ageClock, LivingView } from '../kit/livingView';
import { leaning, type MotionLook } from '../kit/motionProgram';
import { SettleGate } from '../kit/redrawGates';
import { reachedCount } from '../kit/timing';
import { flameShape } from './flameShape';

const caps = { sparks: 90, tongues: 47, heighest: 240 };
const timing = { after: 60, grow: 800, sparkAfter: 200, sparkSpread: 300, dieFrom: 600, dieOver: 3500, bedLag: 30 };
/** How much the fire dies down after the pen stops. */
const dieDown = 0.14;
/** The nested shapes of a tongue, outer to inner: height and width fractions, how far the tip leans, look. */
const shapes = [
  { height: 1, width: 1, tip: 1, colour: 0xee8c3a, alpha: 0.34 },
  { height: 0.78, width: 0.7, tip: 0.8, colour: 0xf8c04e, alpha: 0.42 },
  { height: 0.42, width: 0.46, tip: 0.4, colour: 0xfff2cb, alpha: 0.5 },
];
const sideLick = { x: 0.42, height: 0.55, width: 0.45, colour: 0xee8c3a, alpha: 0.3 };
const red = { colour: 0xe5683b, alpha: 0.26, bands: [0.62, 0.5] };
const glow = { colour: 0xf6b865, radii: [0.95, 0.65, 0.38], alpha: 0.03 };
const bedLook = {
  glow: 0xf3b05e,
  glows: [
    { width: 34, alpha: 0.05 },
    { width: 20, alpha: 0.08 },
  ],
  line: 0xf19a45,
  hot: 0xffe3a3,
};
const sparkLook = { spark: 0xffc766, ember: 0xffb35a, halo: 0xf6a64e };
/** Pixels a spark is blown over its flight a unit of wind x, and of wind y. */
const sparkWind = { x: 75, y: 50 };
/** A tongue's tip blown aside this share of its height a unit of wind x; its glow 0.3 of that. */
const tongueWind = { tip: 0.8, glow: 0.3 };

export interface RoaringTongue {
  readonly x: number;
  readonly y: number;
  readonly height: number;
  readonly width: number;
  readonly lean: number;
  readonly rate: number;
  readonly red: boolean;
  readonly phase: number;
  readonly bornAt: number;
}

export interface RoaringSpark {
  readonly x: number;
  readonly y: number;
  readonly rise: number;
  readonly drift: number;
  readonly size: number;
  readonly cycle: number;
  readonly ember: boolean;
  readonly phase: number;
  readonly bornAt: number;
}

export interface RoaringModel {
  readonly bed: readonly { readonly x: number; readonly y: number; readonly time: number }[];
  readonly tongues: readonly RoaringTongue[];
  readonly sparks: readonly RoaringSpark[];
  readonly phase: number;
}

/** A wall of tall flames along the stroke, about 47 at most, each throwing sparks and embers. */
export function roaringModelOf(stroke: StrokeRecord): RoaringModel {
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const length = strokeLength(stroke);
  const single = stroke.points.length === 1;
  const secondSpeed = stroke.points[1]?.speed;
  const samples = resampleStroke(stroke, (s) => Math.max(length / caps.tongues, 22 + 14 * s.speed));
  const tongues = samples.map((s, i): RoaringTongue => {
    const slow = 1 - (i === 0 && secondSpeed !== undefined ? secondSpeed : s.speed);
    const p = s.pressure;
    const factor = (r() < 0.2 ? 1.3 : 1) * (0.85 + 0.3 * r()) * (single ? 1.25 : 1);
    return {
      x: s.x,
      y: s.y,
      height: Math.min(caps.heighest, (64 + 96 * slow + 40 * r()) * (0.65 + 0.7 * p) * factor),
      width: (20 + 11 * r()) * (0.8 + 0.5 * p) * (1 + 0.25 * slow),
      lean: 7 * Math.cos(s.angle) + 12 * (r() - 0.5),
      rate: 5 + 4 * r(),
      red: r() < 0.3,
      phase: 2 * Math.PI * r(),
      bornAt: s.time + timing.after,
    };
  });
  const each = clamp(Math.floor(caps.sparks / Math.max(1, tongues.length)), 1, 4);
  const sparks = tongues.flatMap((tongue) =>
    Array.from({ length: each }, (): RoaringSpark => {
      const ember = r() < 0.3;
      return {
        x: tongue.x + 0.7 * tongue.width * (2 * r() - 1) * 0.5,
        y: tongue.y - tongue.height * (0.45 + 0.3 * r()),
        rise: (0.7 + 0.9 * r()) * tongue.height + 40,
        drift: 30 * (2 * r() - 1) + 2 * tongue.lean,
        size: ember ? 2.4 + 1.6 * r() : 1.2 + 1.2 * r(),
        cycle: ember ? 1900 + 1100 * r() : 1000 + 900 * r(),
        ember,
        phase: 2 * Math.PI * r(),
        bornAt: tongue.bornAt + timing.sparkAfter + timing.sparkSpread * r(),
      };
    }),
  );
  const bed = resampleStroke(stroke, () => Math.max(10, length / 120));
  return { bed, tongues, sparks: sparks.slice(0, caps.sparks), phase };
}

/** A tongue's side lick and nested shapes, each upright above its base at the origin as drawn for its full height. */
interface TongueShapes {
  readonly side: readonly BuiltShape[];
  readonly nested: readonly (readonly BuiltShape[])[];
  readonly glow: readonly BuiltShape[];
}

function tongueShapes(tongue: RoaringTongue): TongueShapes {
  const { height: h, width: w } = tongue;
  const side = shapesDrawnBy((g) =>
    flameShape(g, sideLick.x * w, 0, sideLick.x * w, sideLick.height * h, 0.5 * sideLick.width * w).fill({
      color: sideLick.colour,
      alpha: sideLick.alpha,
    }),
  );
  const nested = shapes.map((shape, k) =>
    shapesDrawnBy((g) => {
      // Each tongue curls a little to one side, the inner shapes less.
      const curl = 0.4 * w * Math.sin(tongue.phase) * shape.width;
      flameShape(g, 0, 0, 0, shape.height * h, 0.5 * shape.width * w, curl).fill({ color: shape.colour, alpha: shape.alpha });
      // Red tongues carry two deep-red bands inside the middle tongue.
      if (k === 1 && tongue.red)
        for (const band of red.bands) flameShape(g, 0, 0, 0, band * h, 0.5 * band * 0.8 * w).fill({ color: red.colour, alpha: red.alpha });
    }),
  );
  const glowShapes = shapesDrawnBy((g) => {
    for (const radius of glow.radii) g.circle(0, -0.4 * h, radius * h).fill({ color: glow.colour, alpha: glow.alpha });
  });
  return { side, nested, glow: glowShapes };
}

/** A spark's halo (an ember's) and core about its centre. */
const sparkShapes = (ember: boolean, size: number) =>
  shapesDrawnBy((g) => {
    if (ember) g.circle(0, 0, 2.6 * size).fill({ color: sparkLook.halo, alpha: 0.22 });
    g.circle(0, 0, size).fill({ color: ember ? sparkLook.ember : sparkLook.spark });
  });

/**
 * The tongue's height flicker 1 + 0.12 sin θ + 0.07 sin(2.7 θ + 1.7 phase) as the campfire's lick
 * made a third larger, θ = s x rate + phase; its tip swaying by `reach` x sin(0.8 s x rate + phase)
 * and, turned by `turn` (radians at the crest), by 0.4 of that at 1.9 s x rate + 2.3 phase.
 * `grown` sizes it; it stands at its full flicker's middle under reduced motion.
 */
const lickOf = (tongue: RoaringTongue, grown: number, reach: number, turn: number): MotionLook => ({
  motion: 'lick',
  rate: tongue.rate,
  phase: tongue.phase,
  bornAt: tongue.bornAt / 1000,
  flicker: 'campfire',
  bias: -1,
  sizeBase: -grown / 3,
  sizeGrowth: (4 * grown) / 3,
  move: [reach, 0],
  turn: { by: turn, rate: 1.9 * tongue.rate, phase: 2.3 * tongue.phase },
  still: 1,
});

/** The side lick rising and falling by 0.85 + 0.3 sin²(1.7 s x rate + phase) of `grown`, its tip swaying by `turn`. */
const sideRiseOf = (tongue: RoaringTongue, grown: number, turn: number): MotionLook => ({
  motion: 'pulse',
  rate: 3.4 * tongue.rate,
  phase: 2 * tongue.phase - Math.PI / 2,
  bornAt: tongue.bornAt / 1000,
  bias: -1,
  sizeBase: 0.85 * grown,
  sizeGrowth: 0.3 * grown,
  turn: { by: turn, rate: 0.8 * tongue.rate, phase: tongue.phase },
  still: 0.5,
});

/**
 * A spark thrown once a cycle along its drift and rise from where it starts, fading as it goes,
 * and blown along with the wind there (x, y); hidden while time stands still. Its size is the
 * turn's fraction, which carries the wind's push as the throw carries it (its shape is laid
 * unscaled).
 */
const sparkFlight = (spark: RoaringSpark, wind: { readonly x: number; readonly y: number }): MotionLook =>
  leaning(
    {
      motion: 'leap',
      rate: (2 * Math.PI * 1000) / spark.cycle,
      bornAt: spark.bornAt / 1000,
      from: 0,
      axes: [spark.drift, -spark.rise, 0, 0],
      sizeBase: 1,
      sizeGrowth: -1,
      still: 0,
    },
    spark.x,
    spark.y,
    wind,
    { push: [sparkWind.x, 0, 0, sparkWind.y] },
  );

interface RoaringShapes {
  readonly tongues: readonly TongueShapes[];
  readonly sparks: readonly BuiltShape[][];
  readonly hot: readonly BuiltShape[];
}

const noShapes: RoaringShapes = { tongues: [], sparks: [], hot: [] };

/**
 * A wall of tall licking flames on a burning bed, throwing sparks and embers; it dies down a
 * little after the pen stops and then burns on. Glows, bed, tongues and sparks are laid into one
 * motion mesh while they grow and die down (and when the wind strokes change) and then left: the
 * kit's program licks each tongue, its height flickering and its tip swaying, leans it in the
 * gusting wind, and throws the sparks up.
 */
export class RoaringView extends LivingView {
  private readonly mesh = this.container.addChild(this.motionMesh());
  private model: RoaringModel = { bed: [], tongues: [], sparks: [], phase: 0 };
  private shapes = noShapes;
  private readonly laidGate = new SettleGate();
  /** The wind field's x, y at each tongue then each spark as last laid. */
  private laidWind: number[] = [];
  /** Scratch of one shape's vertices as laid: points, offsets the look's size scales, weights of the push. */
  private readonly points: number[] = [];
  /** Scratch of a spark shape's vertices as laid, at its place. */
  private readonly placed: number[] = [];
  private readonly scaled: number[] = [];
  private readonly weights: number[] = [];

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
    this.model = roaringModelOf(this.stroke);
    this.shapes = this.shapesOfModel();
    this.laidWind = Array.from({ length: 2 * (this.model.tongues.length + this.model.sparks.length) }, () => Number.NaN);
    this.laidGate.unsettle();
  }

  private shapesOfModel(): RoaringShapes {
    const { tongues, sparks } = this.model;
    return {
      tongues: tongues.map(tongueShapes),
      sparks: sparks.map((spark) => sparkShapes(spark.ember, spark.size)),
      hot: shapesDrawnBy((g) => g.circle(0, 0, 4).fill({ color: bedLook.hot })),
    };
  }

  protected draw(): void {
    const grownAt = this.lastPointTime + timing.after + timing.grow + timing.dieFrom + timing.dieOver;
    if (this.standsStill(grownAt)) return;
    if (this.motionChanged || this.environmentChanged) this.laidGate.unsettle();
    const { tongues, sparks } = this.model;
    const winds = this.laidWind;
    const take = (k: number, x: number, y: number) => {
      const wind = this.laidFieldAt(x, y);
      if (wind.x === winds[2 * k] && wind.y === winds[2 * k + 1]) return;
      winds[2 * k] = wind.x;
      winds[2 * k + 1] = wind.y;
      this.laidGate.unsettle();
    };
    for (let i = 0; i < tongues.length; i++) take(i, tongues[i].x, tongues[i].y);
    for (let i = 0; i < sparks.length; i++) take(tongues.length + i, sparks[i].x, sparks[i].y);
    if (!this.laidGate.open) return;
    this.lay();
    if (this.age >= grownAt) this.laidGate.settle();
  }

  /** Lays the glows, the bed, the tongues and the sparks as they stand at this age and wind. */
  private lay(): void {
    const { tongues, sparks } = this.model;
    const mesh = this.mesh;
    const die = 1 - dieDown * clamp((this.age - this.lastPointTime - timing.dieFrom) / timing.dieOver);
    mesh.begin();
    for (let i = 0; i < tongues.length; i++) this.layTongue(i, die, true);
    this.layBed();
    for (let i = 0; i < tongues.length; i++) this.layTongue(i, die, false);
    if (!this.reducedMotion)
      for (let i = 0; i < sparks.length; i++) {
        const spark = sparks[i];
        if (this.age <= spark.bornAt) continue;
        const k = 2 * (tongues.length + i);
        const look = sparkFlight(spark, { x: this.laidWind[k], y: this.laidWind[k + 1] });
        for (const shape of this.shapes.sparks[i]) {
          const p = shape.points;
          this.placed.length = p.length;
          for (let v = 0; v < p.length; v += 2) {
            this.placed[v] = spark.x + p[v];
            this.placed[v + 1] = spark.y + p[v + 1];
          }
          mesh.addTriangles(this.placed, shape.triangles, shape.colour, shape.alpha, look);
        }
      }
    mesh.end();
  }

  /** The bed, laid up to the pen, and the hot spot at the pen. */
  private layBed(): void {
    const { bed } = this.model;
    const reached = this.reducedMotion ? bed.length : reachedCount(bed, this.age, timing.bedLag);
    if (reached >= 2)
      layShapes(
        this.mesh,
        shapesDrawnBy((g) => {
          for (let k = 0; k <= bedLook.glows.length; k++) {
            g.moveTo(bed[0].x, bed[0].y);
            for (let i = 1; i < reached; i++) g.lineTo(bed[i].x, bed[i].y);
            if (k < bedLook.glows.length) g.stroke({ color: bedLook.glow, ...bedLook.glows[k], cap: 'round', join: 'round' });
          }
          g.stroke({ color: bedLook.line, width: 5, alpha: 0.4, cap: 'round', join: 'round' });
        }),
      );
    if (reached > 0) layScaledShapes(this.mesh, this.shapes.hot, bed[reached - 1].x, bed[reached - 1].y, 1, stillLook);
  }

  /**
   * Lays a tongue's glow, or its side lick and nested shapes, as the skew of the lean stood them:
   * a vertex a fraction e up a shape's drawn height moves aside by e x its tip's offset and stands
   * `grown` x its drawn height up. The program flickers the height and sways the tip; the wind's
   * push grows with the height, so it lies in the offsets the flicker scales.
   */
  private layTongue(index: number, die: number, glowing: boolean): void {
    const tongue = this.model.tongues[index];
    const built = this.shapes.tongues[index];
    const age = this.age - tongue.bornAt;
    if (!(age > 0)) return;
    const c = clamp(age / timing.grow);
    const grown = (1 - (1 - c) ** 3) * (1 + 0.2 * Math.sin(Math.PI * c)) * die;
    const wind = { x: this.laidWind[2 * index], y: this.laidWind[2 * index + 1] };
    // The tip's sway, (5 + 0.06 h) px at its crest.
    const reach = 5 + 0.06 * tongue.height * grown;
    const h = Math.max(0.001, tongue.height * grown);
    if (glowing) {
      const push = tongueWind.glow * tongueWind.tip * tongue.height * grown;
      const look = leaning(lickOf(tongue, grown, 0.3 * reach, 0), tongue.x, tongue.y, wind, { push: [push, 0, 0, 0], steady: true });
      layScaledShapes(this.mesh, built.glow, tongue.x + 0.3 * tongue.lean, tongue.y, c, look);
      return;
    }
    this.layLeaning(built.side, tongue, 0.6, sideLick.height, sideRiseOf(tongue, grown, (0.6 * reach) / (sideLick.height * h)), wind);
    shapes.forEach((shape, n) => {
      const look = lickOf(tongue, grown, shape.tip * reach, (0.4 * shape.tip * reach) / (shape.height * h));
      this.layLeaning(built.nested[n], tongue, shape.tip, shape.height, look, wind);
    });
  }

  /**
   * Lays a tongue's shapes drawn `height` of its full height tall, their tip `tip` of its lean,
   * as they stand at the look's largest size, their tip blown aside in the wind there (before its
   * gusts) with the height the look sizes.
   */
  private layLeaning(
    built: readonly BuiltShape[],
    tongue: RoaringTongue,
    tip: number,
    height: number,
    lick: MotionLook,
    wind: { readonly x: number; readonly y: number },
  ): void {
    const drawn = height * tongue.height;
    const grown = (lick.sizeBase ?? 1) + (lick.sizeGrowth ?? 0);
    const look = leaning(lick, tongue.x, tongue.y, wind, { push: [tip * tongueWind.tip * tongue.height, 0, 0, 0] });
    const { points, scaled, weights } = this;
    for (const shape of built) {
      const p = shape.points;
      points.length = scaled.length = p.length;
      weights.length = p.length / 2;
      for (let v = 0; v < p.length; v += 2) {
        const e = -p[v + 1] / drawn;
        points[v] = tongue.x + p[v] + tip * e * tongue.lean;
        points[v + 1] = tongue.y + grown * p[v + 1];
        scaled[v] = 0;
        scaled[v + 1] = p[v + 1];
        weights[v / 2] = e;
      }
      this.mesh.addTriangles(points, shape.triangles, shape.colour, shape.alpha, look, weights, scaled);
    }
  }
}
