import { Container } from 'pixi.js';
import { clamp } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { ageClock, LivingView } from '../kit/livingView';
import { destroyOwned } from '../kit/destroyOwned';
import { RigMesh } from '../kit/rigMesh';
import { growth } from '../kit/timing';

/** A stroke point is revealed this many milliseconds after the pen passed it. */
export const revealLag = 40;

/**
 * What every animal view shares: moisture read clamped (dry before any environment), creature
 * lives in seconds (0 under reduced motion) and a count of environments given, so that traces
 * that show moisture are drawn again only when it may have changed.
 */
export abstract class AnimalView extends LivingView {
  /** How many environments were given; a key for layers that show moisture. */
  protected environments = 0;

  protected constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
    this.environments += 1;
  }

  /** Moisture 0..1 at a point. */
  protected wetAt(x: number, y: number): number {
    return clamp(this.moistureAt(x, y));
  }

  /** A creature's life in seconds since `bornAt`; 0 under reduced motion. */
  protected lifeOf(bornAt: number): number {
    return this.reducedMotion ? 0 : (this.age - bornAt) / 1000;
  }

  /** Growth 0..1 over an appear time in milliseconds. */
  protected grownOf(bornAt: number, appear: number): number {
    return growth(this.age, bornAt, appear);
  }

  /**
   * Under reduced motion creatures stand at their first pose: true once the path is revealed and
   * every piece has grown by `grownAt`, and the last draw showed that picture (see `standsStill`).
   */
  protected standsPosed(grownAt: number): boolean {
    return this.reducedMotion && this.standsStill(Math.max(grownAt, this.lastPointTime + revealLag));
  }

  /** The world's seconds less the ambient ones, which pieces pulsing on the world's time carry; null while time stands still. */
  protected get worldLead(): number | null {
    return this.reducedMotion ? null : this.worldSeconds - this.ambient;
  }

  /** Eases a value toward a target at `rate` per second (at once under reduced motion when `exact`). */
  protected ease(value: number, target: number, rate: number, exact = false): number {
    return exact && this.reducedMotion ? target : value + (target - value) * Math.min(1, rate * this.dt);
  }
}

/** When the last of `pieces` has grown in over `appear` ms; 0 without pieces. */
export function lastGrownAt(pieces: readonly { readonly bornAt: number }[] | null | undefined, appear: number): number {
  let at = 0;
  for (const piece of pieces ?? []) at = Math.max(at, piece.bornAt + appear);
  return at;
}

/** What every creature's frame record holds: its display object, its drawing and what is eased or integrated. */
export interface CreatureFrame<R extends Container> {
  readonly shape: Container;
  /** The creature's drawing, made for its coat. */
  rig: R | null;
  /** What draws the rig when it is drawn as one mesh; null when it is on the stage itself. */
  drawn: RigMesh | null;
  coat: number;
  /** Gait (or wing) phase. */
  phase: number;
  sway: number;
  /** Eased offset behind the creature it follows. */
  shift: number;
}

/**
 * Per-creature frame records: the list grows to the model's count and never shrinks, so eased
 * values survive rebuilds; records beyond the count are hidden. Each new record's display
 * object goes below the earlier ones, so the first creature is drawn on top.
 */
export class FrameRecords<R extends Container, X extends object = object> {
  private readonly made: (CreatureFrame<R> & X)[] = [];

  constructor(
    private readonly parent: Container,
    private readonly extra: () => X = () => ({}) as X,
  ) {}

  get all(): readonly (CreatureFrame<R> & X)[] {
    return this.made;
  }

  /** Makes records up to `total` and hides those beyond it. */
  grow(total: number): void {
    for (let i = this.made.length; i < total; i++) {
      const record = { shape: new Container(), rig: null, drawn: null, coat: -1, phase: 0, sway: 0, shift: 0, ...this.extra() };
      this.parent.addChildAt(record.shape, 0);
      this.made.push(record);
    }
    for (let i = total; i < this.made.length; i++) this.made[i].shape.visible = false;
  }
}

/** The frame's drawing when it was made for this coat, else null: `keptRig(…) ?? rigFor(…)` makes no maker while it stays. */
export function keptRig<R extends Container>(frame: CreatureFrame<R>, coat: number): R | null {
  return frame.coat === coat ? frame.rig : null;
}

/** The frame's drawing for a coat: kept while the coat stays, drawn anew when it changes. */
export function rigFor<R extends Container>(frame: CreatureFrame<R>, coat: number, make: () => R): R {
  if (frame.rig && frame.coat === coat) return frame.rig;
  if (frame.drawn) destroyOwned(frame.drawn);
  else if (frame.rig) destroyOwned(frame.rig);
  const rig = make();
  // A rig of graphics alone is posed off the stage and drawn as one mesh.
  frame.drawn = RigMesh.draws(rig) ? frame.shape.addChild(new RigMesh(rig)) : null;
  frame.rig = frame.drawn ? rig : frame.shape.addChild(rig);
  frame.coat = coat;
  return rig;
}

/** Places a creature: its point, which way it faces (mirrored for -1), its drawn size, tilt and alpha. */
export function placeCreature(shape: Container, x: number, y: number, facing: number, size: number, rotation: number, alpha: number): void {
  shape.alpha = alpha;
  shape.position.set(x, y);
  shape.scale.set(facing * size, size);
  shape.rotation = rotation;
}
