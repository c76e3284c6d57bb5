import { Graphics } from 'pixi.js';
import { DrawnBody, stillLook, type BuiltShape, type Drawing } from '../kit/drawnPieces';
import type { MotionMesh } from '../kit/motionMesh';
import type { MotionLook } from '../kit/motionProgram';
import { clamp, easeOutCubic, resampleStroke } from '../../document/brushHelpers';
import type { StrokeRecord, StrokeSample } from '../../document/types';
import { ageClock, LivingView } from '../kit/livingView';
import { ValuesGate } from '../kit/redrawGates';

/** One column of land: its crest (where the pen drew), its foot, when it starts to rise. */
export interface LandColumn {
  readonly x: number;
  readonly crest: number;
  readonly foot: number;
  readonly bornAt: number;
}

/** The stroke's samples at a fixed spacing, at most `cap`; fewer than two is a tap. */
export function skylineSamples(stroke: StrokeRecord, spacing: number, cap: number): StrokeSample[] {
  return resampleStroke(stroke, () => spacing).slice(0, cap);
}

/** How far a column has risen (0..1) at `age`: `easeOutCubic` over `riseMs` from its birth; risen under reduced motion. */
export function risen(age: number, bornAt: number, riseMs: number, reduced: boolean): number {
  return reduced ? 1 : easeOutCubic(clamp((age - bornAt) / riseMs));
}

/** The crest a column shows at rise g: grown up from its foot. */
export const shownCrest = (column: LandColumn, g: number) => column.foot + (column.crest - column.foot) * g;

/**
 * Stacked translucent bands from the crest down to each fraction of the way to the foot, so the
 * land is densest near its crest line. `crest` and `foot` are the shown heights per column.
 */
export function stackedBands(
  g: Drawing,
  xs: readonly number[],
  crest: readonly number[],
  foot: readonly number[],
  fractions: readonly number[],
  colour: number,
  alpha: number,
): void {
  if (xs.length < 2) return;
  for (const fraction of fractions) {
    const points: number[] = [];
    xs.forEach((x, i) => points.push(x, crest[i]));
    for (let i = xs.length - 1; i >= 0; i--) points.push(xs[i], crest[i] + (foot[i] - crest[i]) * fraction);
    g.poly(points).fill({ color: colour, alpha });
  }
}

/** A line through points given as parallel x and y lists. */
export function traceLine(g: Drawing, xs: readonly number[], ys: readonly number[]): boolean {
  if (xs.length < 2) return false;
  g.moveTo(xs[0], ys[0]);
  for (let i = 1; i < xs.length; i++) g.lineTo(xs[i], ys[i]);
  return true;
}

/** A tuft's swing about its foot: `by` x sin(`rate` x seconds + `phase`) radians. */
export interface TuftSwing {
  readonly by: number;
  readonly rate: number;
  readonly phase: number;
}

/**
 * Lays a tuft's shapes, drawn standing at their foot, at (x, y) scaled by `scale`, swinging about
 * the foot in the kit's program; while time stands still it stands at the lean its swing starts from.
 */
export function layTuft(
  mesh: MotionMesh,
  shapes: readonly BuiltShape[],
  x: number,
  y: number,
  scale: number,
  swing: TuftSwing,
  still: boolean,
): void {
  const lean = still ? swing.by * Math.sin(swing.phase) : 0;
  const look: MotionLook = still ? stillLook : { ...stillLook, turn: swing };
  const cos = Math.cos(lean) * scale;
  const sin = Math.sin(lean) * scale;
  for (const shape of shapes) {
    const q = shape.points;
    const offsets = q.map((_, k) => (k % 2 === 0 ? cos * q[k] - sin * q[k + 1] : sin * q[k - 1] + cos * q[k]));
    const points = offsets.map((v, k) => v + (k % 2 === 0 ? x : y));
    mesh.addTriangles(points, shape.triangles, shape.colour, shape.alpha, look, undefined, offsets);
  }
}

/**
 * The life every ground shares: a body laid by the kit while its last column rises, once more
 * after, and whenever the points, the wetness (to a hundredth) or reduced motion change; and an
 * animated layer drawn every frame. The land is drawn into `body`, its motion into `moving`.
 */
export abstract class GroundView<Model> extends LivingView {
  private readonly land = new DrawnBody(this.motionMesh());
  protected readonly body = this.land.drawing;
  protected readonly moving = new Graphics();
  protected model: Model;
  /** What the resting body layer last showed. */
  private readonly drawn = new ValuesGate();
  /** When the last column has risen, for the current model. */
  protected risenAge = 0;
  /** Moisture read from the environment, once per model and per environment. */
  protected wetness = 0;

  protected constructor(stroke: StrokeRecord, empty: Model) {
    super(stroke, ageClock);
    this.model = empty;
    this.container.addChild(this.land.mesh, this.moving);
  }

  protected rebuild(): void {
    this.model = this.build();
    this.wetness = this.readWetness();
    this.risenAge = this.risenAt();
  }

  protected draw(): void {
    if (this.environmentChanged) this.wetness = this.readWetness();
    if (this.standsStill(this.risenAge)) return;
    const rising = !this.reducedMotion && this.age < this.risenAge;
    if (rising ? this.drawn.always() : this.drawn.changed(this.stroke.points.length, Math.round(100 * this.wetness), this.reducedMotion)) {
      this.body.clear();
      this.drawBody();
      this.land.lay();
    }
    // A member whose motion is all in pieces leaves the layer empty: nothing to clear.
    if (this.moving.context.instructions.length > 0) this.moving.clear();
    this.drawMoving();
  }

  protected override release(): void {
    this.land.destroy();
  }

  /** The moisture the land reads; dry by default (for grounds that take no environment). */
  protected readWetness(): number {
    return 0;
  }

  protected abstract build(): Model;
  /** When the last column has risen, on the stroke's age; asked once a model. */
  protected abstract risenAt(): number;
  protected abstract drawBody(): void;
  protected abstract drawMoving(): void;
}
