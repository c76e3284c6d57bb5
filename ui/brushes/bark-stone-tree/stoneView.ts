import { Container, Graphics, GraphicsContext } from 'pixi.js';
import { clamp } from '../../document/brushHelpers';
import type { StrokePoint, StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { destroyOwned } from '../kit/destroyOwned';
import { FanPool } from '../kit/fanPool';
import { RingPool } from '../kit/ringPool';
import { ageClock, LivingView } from '../kit/livingView';
import { ValuesGate } from '../kit/redrawGates';
import { layCapsule, type Segment } from '../kit/capsules';
import { DrawnBody, layDrawing, type Drawing } from '../kit/drawnPieces';
import { discShape, type MotionMesh } from '../kit/motionMesh';
import { steadyFade, type MotionLook } from '../kit/motionProgram';
import { roundCrossShape } from '../mineral/mineralKit';
import { SparklePool } from '../mineral/sparklePool';
import { clearDrawn } from './plantParts';

/** What every stone has: its place and when it starts to arrive. */
export interface StonePiece {
  readonly x: number;
  readonly y: number;
  readonly bornAt: number;
}

/** The clocks a stone is painted at. */
export interface StoneFrame {
  /** Milliseconds on the stroke's clock. */
  readonly age: number;
  /** Seconds on the stroke's clock (0 under reduced motion). */
  readonly t: number;
  readonly reduced: boolean;
  /** The model's phase. */
  readonly phase: number;
}

/** One stone brush: its model, how long a stone takes to arrive, and how it is painted. */
export interface StoneRule<P extends StonePiece> {
  /** Milliseconds from a stone's `bornAt` until it rests. */
  readonly arrival: number;
  /** The arrival of a piece that takes its own time (a flake among nodules); `arrival` by default. */
  readonly arrivalOf?: (piece: P) => number;
  model(stroke: { readonly seed: number; readonly points: readonly StrokePoint[] }): {
    readonly pieces: readonly P[];
    readonly phase: number;
  };
  /** Paints a stone at its arrival 0..1 (1 at rest) on ground of wetness `wet`. */
  paint(g: Drawing, piece: P, arrival: number, wet: number, frame: StoneFrame): void;
  /**
   * Paints a resting stone's small life, its sparkles asked of `glints`, which places pieces
   * drawn once, its light bands and rings of `pools`, of moving vertices; not under reduced
   * motion unless `lifeWhenStill`.
   */
  life?(g: Graphics, piece: P, wet: number, frame: StoneFrame, index: number, pools: LifePools): void;
  /** A resting stone's small life as pieces painted once and placed each frame (glows, dust), shown as `life` is. */
  readonly lifePieces?: {
    count(piece: P): number;
    /** Paints piece k of a stone, in canvas coordinates or about its own origin. */
    paint(g: Graphics, piece: P, k: number): void;
    /** Moves, scales, fades or hides piece k for this frame. */
    place(g: Graphics, piece: P, k: number, wet: number, frame: StoneFrame): void;
  };
  readonly lifeWhenStill?: boolean;
  /**
   * A resting stone's steady life, laid once its `lifePieces` have played out (`after` ms after it
   * rests; at once under reduced motion) into the resting stones' mesh, which the kit's program moves.
   */
  readonly laidLife?: {
    after(piece: P): number;
    lay(mesh: MotionMesh, piece: P, wet: number, reduced: boolean): void;
  };
  /** A resting stone's glows, ellipses whose strength the kit's program runs on ground of wetness `wet`: laid once it rests. */
  glows?(piece: P, wet: number): readonly StoneGlow[];
  /** A resting stone's sparkles that flash in the kit's program: laid once it rests, not shown under reduced motion. */
  sparkles?(piece: P): readonly StoneSparkle[];
  /** A resting stone's blades (of moss) that sway in the kit's program, on ground of wetness `wet`: laid once it rests, not shown under reduced motion. */
  blades?(piece: P, wet: number): readonly StoneBlade[];
  /** The most light bands `life` asks of its pools for one stone at once. */
  readonly bands?: number;
  /** The look of the rings `life` asks of its pools (ellipses of one axis ratio), and the most for one stone at once. */
  readonly rings?: { readonly ratio: number; readonly width: number; readonly colour: number; readonly most: number };
}

/**
 * A sparkle at (x, y) flashing once every `period` seconds from `phase` seconds on, for `share`
 * of the period: a round-capped white cross reaching `reach` + `growth` x the flash each way and
 * a dot, faded by `alpha` x the flash (or, `steady`, at `alpha` while it shows).
 */
export interface StoneSparkle {
  readonly x: number;
  readonly y: number;
  readonly period: number;
  readonly phase: number;
  readonly share: number;
  readonly reach: number;
  readonly growth: number;
  readonly alpha: number;
  readonly steady?: boolean;
}

/**
 * An ellipse at (x, y) of radii `rx`, `ry` plus the look's size (0 unless it gives one) in
 * `colour`, shown, faded and moved by `look`.
 */
export interface StoneGlow {
  readonly x: number;
  readonly y: number;
  readonly rx: number;
  readonly ry: number;
  readonly colour: number;
  readonly look: MotionLook;
}

/** A round-capped blade from its foot (a) to its tip (b), the tip swaying `reach` px across x by sin(`rate` t + `phase`). */
export interface StoneBlade extends Segment {
  readonly colour: number;
  readonly rate: number;
  readonly phase: number;
  readonly reach: number;
}

/** What a stone's small life is drawn with: pieces and lines of moving vertices reused frame to frame. */
export interface LifePools {
  readonly glints: SparklePool;
  readonly bands: FanPool;
  /** Present when the rule gives a look for `rings`. */
  readonly rings: RingPool | null;
}

/** A sparkle's dot. */
const sparkleDot = discShape();
/** A glow's ellipse: its radii by its placement, plus the motion's size. */
const glowDisc = (() => {
  const disc = discShape(32);
  return { ...disc, scaled: disc.fixed };
})();
const sparkleDotRadius = 0.8;

/** The most points of a light band, and the points of a ring. */
const bandPoints = 8;
const ringPoints = 32;

/** The life pieces of one stone; painted when the stone first rests after a rebuild. */
class LifeSet extends Container {
  painted = false;
}

/**
 * A stone brush: stones at rest are painted into one layer, redrawn only when one more comes to
 * rest or the point count, the environment or the motion setting changes; stones still arriving
 * are painted on their own layer each frame, and a small life layer above them.
 */
export class StoneView<P extends StonePiece> extends LivingView {
  protected pieces: readonly P[] = [];
  protected phase = 0;
  protected wet: number[] = [];
  private readonly restingBody = new DrawnBody(this.motionMesh());
  protected readonly resting = this.restingBody.drawing;
  protected readonly arriving = new Graphics();
  protected readonly life = new Graphics();
  private readonly lifeSets = new Container();
  private readonly glints: SparklePool;
  private readonly bands: FanPool;
  private readonly rings: RingPool | null;
  private readonly pools: LifePools;
  private readonly drawn = new ValuesGate();
  /** The swaying blades and flashing sparkles of the resting stones, above everything. */
  private readonly blades: MotionMesh | null;
  /** The glows of the resting stones, between the stones arriving and their life. */
  private readonly glows: MotionMesh | null;
  private readonly sparkleCrosses: MotionMesh | null;
  private readonly sparkleDots: MotionMesh | null;
  /** The clocks handed to the rule, refilled each frame. */
  private readonly frame = { age: 0, t: 0, reduced: false, phase: 0 };
  private rebuilds = 0;
  private environments = 0;
  /** Which stones still arrive (0), rest (1) or rest with their life laid (2) this frame, by index. */
  private restingNow = new Uint8Array(0);

  constructor(
    stroke: StrokeRecord,
    private readonly rule: StoneRule<P>,
  ) {
    super(stroke, ageClock);
    this.glows = rule.glows ? this.motionMesh(glowDisc) : null;
    this.container.addChild(this.restingBody.mesh, this.arriving);
    if (this.glows) this.container.addChild(this.glows);
    // The resting stones' steady life is laid over them in their mesh.
    this.restingBody.mesh.relay = () => this.layResting();
    this.container.addChild(this.lifeSets, this.life);
    this.bands = new FanPool(this.container.addChild(new Container()), bandPoints);
    const rings = rule.rings;
    this.rings = rings ? new RingPool(this.container.addChild(new Container()), ringPoints, rings.ratio, rings) : null;
    this.glints = new SparklePool(this.container.addChild(new Container()));
    this.pools = { glints: this.glints, bands: this.bands, rings: this.rings };
    this.blades = rule.blades ? this.container.addChild(this.motionMesh()) : null;
    this.sparkleCrosses = rule.sparkles ? this.container.addChild(this.motionMesh(roundCrossShape)) : null;
    this.sparkleDots = rule.sparkles ? this.container.addChild(this.motionMesh(sparkleDot)) : null;
  }

  override destroy(): void {
    this.glints.destroy();
    this.restingBody.destroy();
    super.destroy();
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
    this.environments++;
    this.measure();
  }

  protected rebuild(): void {
    const model = this.rule.model(this.stroke);
    this.pieces = model.pieces;
    this.phase = model.phase;
    this.rebuilds++;
    this.measure();
    this.bands.reserve((this.rule.bands ?? 0) * this.pieces.length);
    this.rings?.reserve((this.rule.rings?.most ?? 0) * this.pieces.length);
    if (!this.rule.lifePieces) return;
    const sets = this.lifeSets.children as LifeSet[];
    while (sets.length > this.pieces.length) destroyOwned(sets[sets.length - 1]);
    while (sets.length < this.pieces.length) this.lifeSets.addChild(new LifeSet());
    for (const set of sets) set.painted = false;
  }

  private measure(): void {
    this.wet = this.pieces.map((p) => clamp(this.moistureAt(p.x, p.y)));
  }

  /** Stones whose life is laid this frame. */
  private laidCount = 0;

  /**
   * Marks each stone that rests now in `resting` and counts them (and those whose life is laid in
   * `laidCount`). Every stone brush shares this code: its fields are read once a frame, not once a stone.
   */
  private markResting(): number {
    const { rule, pieces, reducedMotion, age } = this;
    const { arrivalOf, arrival, laidLife } = rule;
    if (this.restingNow.length !== pieces.length) this.restingNow = new Uint8Array(pieces.length);
    const resting = this.restingNow;
    let count = 0;
    let laid = 0;
    for (let i = 0; i < pieces.length; i++) {
      const p = pieces[i];
      const restsAt = p.bornAt + (arrivalOf?.(p) ?? arrival);
      const rests = reducedMotion || age >= restsAt;
      const lays = rests && laidLife !== undefined && (reducedMotion || age >= restsAt + laidLife.after(p));
      resting[i] = lays ? 2 : rests ? 1 : 0;
      if (rests) count++;
      if (lays) laid++;
    }
    this.laidCount = laid;
    return count;
  }

  protected draw(): void {
    const { rule, pieces, frame, reducedMotion, age, wet } = this;
    frame.age = age;
    frame.t = reducedMotion ? 0 : age / 1000;
    frame.reduced = reducedMotion;
    frame.phase = this.phase;
    const restingCount = this.markResting();
    const resting = this.restingNow;
    const changed = this.drawn.changed(
      restingCount + (pieces.length + 1) * this.laidCount,
      this.rebuilds,
      this.environments,
      reducedMotion,
    );
    // Every stone at rest and no life moving over them: the picture stands.
    this.settled =
      reducedMotion ||
      (restingCount === pieces.length && !rule.life && !rule.lifePieces && !rule.laidLife && !rule.sparkles && !rule.blades && !rule.glows);
    if (changed) {
      this.resting.clear();
      for (let i = 0; i < pieces.length; i++) if (resting[i]) rule.paint(this.resting, pieces[i], 1, wet[i], frame);
      this.layResting();
      this.laySparkles();
      this.layBlades();
      this.layGlows();
    }
    clearDrawn(this.arriving);
    if (!reducedMotion && restingCount < pieces.length) {
      for (let i = 0; i < pieces.length; i++) {
        const p = pieces[i];
        if (age >= p.bornAt && !resting[i])
          rule.paint(this.arriving, p, (age - p.bornAt) / (rule.arrivalOf?.(p) ?? rule.arrival), wet[i], frame);
      }
    }
    // Under reduced motion a still life is drawn once, with the resting stones.
    if (reducedMotion && !changed) return;
    clearDrawn(this.life);
    const lifeShown = !reducedMotion || rule.lifeWhenStill === true;
    if (rule.lifePieces) this.placeLife(rule.lifePieces, lifeShown, frame);
    const { glints, bands, rings, pools } = this;
    glints.begin();
    bands.begin();
    rings?.begin();
    if (rule.life && lifeShown) {
      for (let i = 0; i < pieces.length; i++) if (resting[i]) rule.life(this.life, pieces[i], wet[i], frame, i, pools);
    }
    glints.end();
    bands.end();
    rings?.end();
  }

  /** Lays the sparkles of the stones at rest; the kit's program flashes them. */
  private laySparkles(): void {
    const { sparkleCrosses: crosses, sparkleDots: dots, rule } = this;
    if (!crosses || !dots || !rule.sparkles) return;
    crosses.begin();
    dots.begin();
    this.pieces.forEach((piece, i) => {
      if (!this.restingNow[i]) return;
      for (const spark of rule.sparkles!(piece)) {
        const look = {
          motion: 'sweep',
          rate: (2 * Math.PI) / spark.period,
          phase: (2 * Math.PI * spark.phase) / spark.period,
          power: 1 / spark.share,
          ...(spark.steady ? steadyFade(spark.alpha) : { gain: spark.alpha, bias: 0 }),
          from: 0,
        } as const;
        crosses.add(spark.x, spark.y, 0xffffff, 1, { ...look, sizeBase: spark.reach, sizeGrowth: spark.growth });
        dots.add(spark.x, spark.y, 0xffffff, 1, look, sparkleDotRadius);
      }
    });
    crosses.end();
    dots.end();
  }

  /** Lays the glows of the stones at rest; the kit's program runs their strength. */
  private layGlows(): void {
    const { glows, rule } = this;
    if (!glows || !rule.glows) return;
    glows.begin();
    this.pieces.forEach((piece, i) => {
      if (!this.restingNow[i]) return;
      for (const glow of rule.glows!(piece, this.wet[i]))
        glows.add(glow.x, glow.y, glow.colour, 1, { sizeBase: 0, ...glow.look }, glow.rx, glow.ry);
    });
    glows.end();
  }

  /** Lays the resting stones, and over them the steady life of those whose life pieces have played out. */
  private layResting(): void {
    const { mesh } = this.restingBody;
    const laid = this.rule.laidLife;
    mesh.begin();
    layDrawing(mesh, this.resting);
    if (laid)
      this.pieces.forEach((piece, i) => {
        if (this.restingNow[i] === 2) laid.lay(mesh, piece, this.wet[i], this.reducedMotion);
      });
    mesh.end();
  }

  /** Lays the blades of the stones at rest; the kit's program sways their tips. */
  private layBlades(): void {
    const { blades, rule } = this;
    if (!blades || !rule.blades) return;
    blades.begin();
    this.pieces.forEach((piece, i) => {
      if (!this.restingNow[i]) return;
      for (const blade of rule.blades!(piece, this.wet[i]))
        layCapsule(blades, blade, blade.colour, 1, { motion: 'sway', rate: blade.rate, phase: blade.phase, move: [blade.reach, 0] }, 0, 1);
    });
    blades.end();
  }

  private placeLife(pieces: NonNullable<StoneRule<P>['lifePieces']>, shown: boolean, frame: StoneFrame): void {
    const sets = this.lifeSets.children as LifeSet[];
    for (let i = 0; i < sets.length; i++) {
      const set = sets[i];
      const p = this.pieces[i];
      set.visible = shown && this.restingNow[i] === 1;
      // Life played out and laid: its pieces are let go.
      if (this.restingNow[i] === 2 && set.painted) {
        while (set.children.length > 0) destroyOwned(set.children[set.children.length - 1]);
        set.painted = false;
      }
      if (!set.visible) continue;
      if (!set.painted) {
        const count = pieces.count(p);
        while (set.children.length > count) destroyOwned(set.children[set.children.length - 1]);
        while (set.children.length < count) set.addChild(new Graphics());
        for (let k = 0; k < count; k++) {
          const g = set.children[k] as Graphics;
          clearDrawn(g);
          pieces.paint(g, p, k);
        }
        set.painted = true;
      }
      for (let k = 0; k < set.children.length; k++) pieces.place(set.children[k] as Graphics, p, k, this.wet[i], frame);
    }
  }
}

/** A ring of radii round a centre, squashed vertically: the outline of a rounded stone. */
export function ringOutline(x: number, y: number, radius: number, ring: readonly number[], squash: number, tilt = 0): number[] {
  const points: number[] = [];
  ring.forEach((k, i) => {
    const a = (2 * Math.PI * i) / ring.length + tilt;
    points.push(x + Math.cos(a) * radius * k, y + Math.sin(a) * radius * k * squash);
  });
  return points;
}

/** The radii of a ring: `count` draws, each `low` + `spread` x r. */
export function ringOf(r: () => number, count: number, low: number, spread: number): number[] {
  return Array.from({ length: count }, () => low + spread * r());
}

/** The common look of a rounded stone: shadow, white halo, body outlined dark, shaded lower part and lit top. */
export function paintRoundStone(
  g: Drawing,
  stone: { readonly x: number; readonly y: number; readonly r: number; readonly ring: readonly number[]; readonly squash: number },
  colours: { readonly body: number; readonly dark: number; readonly light: number; readonly shadow: number },
  scale = 1,
): void {
  const { x, y, ring, squash } = stone;
  const r = stone.r * scale;
  g.ellipse(x + 0.15 * r, y + 0.7 * r * squash, 1.02 * r, 0.3 * r).fill({ color: colours.shadow, alpha: 0.16 });
  g.poly(ringOutline(x, y, 1.07 * r, ring, squash)).stroke({ color: 0xffffff, width: 1.6, alpha: 0.2 });
  g.poly(ringOutline(x, y, r, ring, squash))
    .fill({ color: colours.body })
    .stroke({ color: colours.dark, width: 1, alpha: 0.5 });
  g.poly(ringOutline(x + 0.1 * r, y + 0.2 * r * squash, 0.72 * r, ring, squash)).fill({ color: colours.dark, alpha: 0.22 });
  g.poly(ringOutline(x - 0.18 * r, y - 0.24 * r * squash, 0.5 * r, ring, squash)).fill({ color: colours.light, alpha: 0.4 });
}

/** A white sparkle cross of round-capped 1-px lines with a dot, of half-size `reach`. */
export function sparkle(glints: SparklePool, x: number, y: number, reach: number, alpha: number): void {
  glints.cross(x, y, reach, 0xffffff, alpha);
  glints.disc(x, y, sparkleDotRadius, 0xffffff, alpha);
}

/** A stone's offset across the path: `offset` along (-sin, cos) with half of it in y. */
export function acrossPath(
  s: { readonly x: number; readonly y: number; readonly angle: number },
  offset: number,
): { x: number; y: number } {
  return { x: s.x - Math.sin(s.angle) * offset, y: s.y + 0.5 * Math.cos(s.angle) * offset };
}

/** Shares of a path at which `arcAxes` fits it. */
const arcSteps = 16;

/**
 * The axes of an `arc` (a push of g along the first and g^2 along the second) nearest a path from
 * where it starts at g = 0 to g = 1: per coordinate the least-squares a g + b g^2 through its start.
 */
export function arcAxes(path: (g: number) => readonly [number, number]): [number, number, number, number] {
  const [x0, y0] = path(0);
  let [s2, s3, s4] = [0, 0, 0];
  const sums = [0, 0, 0, 0];
  for (let k = 1; k <= arcSteps; k++) {
    const g = k / arcSteps;
    const [x, y] = path(g);
    s2 += g * g;
    s3 += g ** 3;
    s4 += g ** 4;
    sums[0] += (x - x0) * g;
    sums[1] += (x - x0) * g * g;
    sums[2] += (y - y0) * g;
    sums[3] += (y - y0) * g * g;
  }
  const det = s2 * s4 - s3 * s3;
  const fit = (d1: number, d2: number) => [(d1 * s4 - d2 * s3) / det, (s2 * d2 - s3 * d1) / det];
  const [x1, x2] = fit(sums[0], sums[1]);
  const [y1, y2] = fit(sums[2], sums[3]);
  return [x1, y1, x2, y2];
}

/** What `discDrawing` draws into. */
const disc = new GraphicsContext();

/** A drawing of one disc, to be laid at once (the next call draws over it). */
export function discDrawing(x: number, y: number, radius: number, colour: number): GraphicsContext {
  return disc.clear().circle(x, y, radius).fill({ color: colour });
}
