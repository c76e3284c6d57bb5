import { Container, type Graphics } from 'pixi.js';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment, BrushView } from '../../surface/brushView';
import { gust, windStepAt } from '../../surface/windField';
import { destroyOwned } from './destroyOwned';
import { MotionMesh, type MotionShape } from './motionMesh';
import { MotionClock } from './motionProgram';
import { StillLayers } from './stillLayers';

/** Which clock a brush's ambient motion follows, and where it stands under reduced motion. */
export interface ClockRule {
  /** `age`: the stroke's own age in seconds; `world`: the world time. */
  readonly ambient: 'age' | 'world';
  /** The ambient time under reduced motion, in seconds. */
  readonly still: number;
  /** Steps a second the ambient time moves in, holding between them; smooth without. */
  readonly steps?: number;
}

/** The usual rule: ambient motion by the stroke's age, standing at its phase under reduced motion. */
export const ageClock: ClockRule = { ambient: 'age', still: 0 };

const calm = { x: 0, y: 0 } as const;
/** Frames between looks over a view's graphics for new ones to keep as textures. */
const watchEvery = 16;

/**
 * What `update` keeps for itself, in one shape for every view. The fields of a view itself lie in
 * its own class's shape, so the update all views share finds each of them slowly (a lookup among
 * every brush's shapes); here it finds them at once, and it touches the view's own fields only
 * where its subclass reads them.
 */
class Bookkeeping {
  /** The clock of the previous update; NaN before the first. */
  previousClock = Number.NaN;
  builtCount = -1;
  /** The last draw showed the grown picture under reduced motion, and nothing it is drawn from changed since. */
  stillDrawn = false;
  reducedMotion = false;
  /** The view's `environmentChanged` and `motionChanged` stand set. */
  environmentChanged = false;
  motionChanged = true;
  /** Frames drawn; every so many the view's graphics are looked over for new ones to keep. */
  framesDrawn = 0;
  /** The time of the view's motion meshes, made with the first of them. */
  motion: MotionClock | null = null;

  constructor(
    readonly stroke: StrokeRecord,
    readonly rule: ClockRule,
    readonly stillLayers: StillLayers,
  ) {}
}
/** Longest frame step that gradual changes (wetness) take, in seconds. */
const longestStep = 0.1;

/**
 * The frame bookkeeping every living brush shares: age, frame step, ambient and world time, and
 * what changed since the last frame (points, environment, reduced motion). A subclass rebuilds
 * its model in `rebuild` and draws in `draw`; it offers `environment` only when it reads one.
 */
export abstract class LivingView implements BrushView {
  readonly container = new Container();
  /** The clock given to the last update, in milliseconds. */
  protected clock = 0;
  /** Milliseconds since the stroke began, on the stroke's clock. */
  protected age = 0;
  /** Seconds since the previous frame, at most 0.1; 0 on the first frame. */
  protected dt = 0;
  /** Ambient time in seconds (0, or the rule's still value, under reduced motion). */
  protected ambient = 0;
  protected worldSeconds = 0;
  protected reducedMotion = false;
  protected surroundings: BrushEnvironment | null = null;
  /** Set by `draw` when the picture now stands for any later clock; cleared before every draw. */
  settled = false;
  /** True on the frame after the environment was given anew. */
  protected environmentChanged = false;
  /** True on the frame the reduced-motion preference changed (and on the first frame). */
  protected motionChanged = true;
  /** Layers that stand still between changes, kept as textures while they do. */
  protected readonly stillLayers = new StillLayers();
  private readonly book: Bookkeeping;

  protected constructor(
    protected readonly stroke: StrokeRecord,
    clockRule: ClockRule,
  ) {
    this.book = new Bookkeeping(stroke, clockRule, this.stillLayers);
  }

  update(clock: number, worldSeconds: number, reducedMotion: boolean): void {
    const book = this.book;
    const { stroke, rule } = book;
    const age = clock - stroke.startedAt;
    const previousClock = book.previousClock;
    book.previousClock = clock;
    if (reducedMotion !== book.reducedMotion) {
      book.reducedMotion = reducedMotion;
      book.motionChanged = true;
      this.reducedMotion = reducedMotion;
      this.motionChanged = true;
    }
    this.clock = clock;
    this.age = age;
    this.dt = Number.isNaN(previousClock) ? 0 : Math.min(longestStep, Math.max(0, (clock - previousClock) / 1000));
    this.worldSeconds = worldSeconds;
    const ambient = rule.ambient === 'world' ? worldSeconds : age / 1000;
    this.ambient = reducedMotion ? rule.still : rule.steps ? Math.floor(ambient * rule.steps) / rule.steps : ambient;
    const count = stroke.points.length;
    if (count !== book.builtCount || book.environmentChanged || book.motionChanged) book.stillDrawn = false;
    if (count !== book.builtCount) {
      const previous = book.builtCount;
      book.builtCount = count;
      this.rebuild(previous);
    }
    this.settled = false;
    this.draw();
    // The motion meshes move on the GPU: their frame is this uniform write.
    book.motion?.set(this.ambient, reducedMotion);
    // Winds laid from the environment's field gust with world time; none blows under reduced motion.
    book.motion?.setWind(worldSeconds, !reducedMotion && this.surroundings?.windField !== undefined);
    if (book.framesDrawn++ % watchEvery === 0) book.stillLayers.watchAll(this.container);
    book.stillLayers.settle();
    if (book.environmentChanged) {
      book.environmentChanged = false;
      this.environmentChanged = false;
    }
    if (book.motionChanged) {
      book.motionChanged = false;
      this.motionChanged = false;
    }
  }

  destroy(): void {
    this.release();
    destroyOwned(this.container);
    this.book.motion?.destroy();
  }

  /**
   * A mesh of pieces of one shape whose ambient motion runs on the GPU on the view's ambient time
   * (standing still under reduced motion): the view lays its pieces out when they change, and
   * the frame moves them. Without a shape it takes pieces of their own triangles (a still body).
   */
  protected motionMesh(shape: MotionShape | null = null): MotionMesh {
    return new MotionMesh(shape, (this.book.motion ??= new MotionClock()));
  }

  /**
   * A piece drawn once and then moved, turned, scaled or faded: kept as a texture while its
   * drawing stands still, made for the largest scale it is shown at (also while hidden, for a
   * finished piece shown now and then).
   */
  protected keptPiece<T extends Graphics>(piece: T, largestScale = 1, options: { whileHidden?: boolean } = {}): T {
    this.stillLayers.add(piece, largestScale, options);
    return piece;
  }

  /**
   * Under reduced motion a grown picture stands still: true when the last draw showed it and no
   * point, environment or motion setting changed since. A view asks first in `draw`, with the
   * age its picture is grown at, and draws nothing when it does.
   */
  protected standsStill(grownAt: number): boolean {
    const still = this.reducedMotion && this.age >= grownAt;
    this.settled = still;
    const book = this.book;
    if (still && book.stillDrawn) return true;
    book.stillDrawn = still;
    return false;
  }

  /** The time of the stroke's last point, 0 without points. */
  protected get lastPointTime(): number {
    return this.stroke.points[this.stroke.points.length - 1]?.time ?? 0;
  }

  /** Remembers the environment; subclasses that read one call this from their `environment`. */
  protected receive(environment: BrushEnvironment): void {
    this.surroundings = environment;
    this.environmentChanged = true;
    this.book.environmentChanged = true;
  }

  /** Wind at a point: calm under reduced motion and before any environment. */
  protected windAt(x: number, y: number, t = this.worldSeconds): { readonly x: number; readonly y: number } {
    if (this.reducedMotion || !this.surroundings) return calm;
    const wind = this.surroundings.wind(x, y, t);
    return Number.isFinite(wind.x) && Number.isFinite(wind.y) ? wind : calm;
  }

  /**
   * Wind at a point for pieces laid with it into meshes as a lean's field (`leaning`): the wind
   * before its gusts where the environment gives it, which the program gusts, so the pieces are
   * laid again only when the wind strokes change; else as `laidWindAt`, and the program does not
   * gust it. Calm under reduced motion and before any environment.
   */
  protected laidFieldAt(x: number, y: number): { readonly x: number; readonly y: number } {
    const environment = this.surroundings;
    if (!environment?.windField || this.reducedMotion) return this.laidWindAt(x, y);
    const wind = environment.windField(x, y);
    return Number.isFinite(wind.x) && Number.isFinite(wind.y) ? wind : calm;
  }

  /**
   * Wind at a point at its gusts' mean, for pieces laid by it on the CPU in a way the program
   * cannot gust: laid again only when the wind strokes change. As `laidWindAt` where the
   * environment gives no field; calm under reduced motion and before any environment.
   */
  protected meanWindAt(x: number, y: number): { readonly x: number; readonly y: number } {
    if (!this.surroundings?.windField || this.reducedMotion) return this.laidWindAt(x, y);
    const field = this.laidFieldAt(x, y);
    return { x: field.x * gust.base, y: field.y * gust.base };
  }

  /**
   * Wind at a point, gusts and all, for pieces laid by it on the CPU: read in the wind's steps of
   * world time, so a gust lays them again at most that often rather than every frame.
   */
  protected laidWindAt(x: number, y: number): { readonly x: number; readonly y: number } {
    return this.windAt(x, y, windStepAt(this.worldSeconds));
  }

  /** Wetness 0..1 at a point; dry before any environment. */
  protected moistureAt(x: number, y: number): number {
    const moisture = this.surroundings?.moisture(x, y) ?? 0;
    return Number.isFinite(moisture) ? moisture : 0;
  }

  /** Moves a shown wetness toward the moisture at a point; at once under reduced motion. */
  protected wetnessToward(shown: number, x: number, y: number): number {
    const moisture = this.moistureAt(x, y);
    return this.reducedMotion ? moisture : shown + (moisture - shown) * Math.min(1, this.dt * 1.5);
  }

  /** Called when the point count differs from the count last built from; `previous` is -1 at first. */
  protected abstract rebuild(previous: number): void;
  /** Called every frame after any rebuild. */
  protected abstract draw(): void;
  /** Frees what the view holds outside its container (filters); nothing by default. */
  protected release(): void {}
}
