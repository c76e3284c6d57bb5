import { Container, Graphics, Matrix } from 'pixi.js';
import { destroyOwned } from '../kit/destroyOwned';
import { layScaledShapes, layShapes, shapesDrawnBy, stillLook, type BuiltShape, type Drawing } from '../kit/drawnPieces';
import type { MotionMesh } from '../kit/motionMesh';
import { leaning, steadyFade, type MotionLook } from '../kit/motionProgram';
import { ValuesGate } from '../kit/redrawGates';

/** Maps a piece's own coordinates (along, across, in sizes) to where they are drawn. */
export interface PieceFrame {
  readonly place: (u: number, v: number) => [number, number];
  /** Pixels per unit of the piece's own coordinates (for radii and line widths). */
  readonly scale: number;
}

/** The frame of a piece at (x, y), turned by `angle`, `size` px long and squashed across by `flip`. */
export function pieceFrame(x: number, y: number, angle: number, size: number, flip = 1): PieceFrame {
  const cos = Math.cos(angle);
  const sin = Math.sin(angle);
  return {
    place: (u, v) => [x + size * (u * cos - v * flip * sin), y + size * (u * sin + v * flip * cos)],
    scale: size,
  };
}

/** The outline of points given in a piece's own coordinates, as drawn in a frame. */
export function placedOutline(frame: PieceFrame, points: readonly (readonly [number, number])[]): number[] {
  return points.flatMap(([u, v]) => frame.place(u, v));
}

/** Where a moving piece is drawn this frame: refilled in place each frame. */
export interface Pose {
  x: number;
  y: number;
  angle: number;
  /** 1 face-on, toward 0 edge-on: the drawing squashed across. */
  flip: number;
  /** 0 on the ground, 1 high in the air: its shadow lies farther off. */
  lift: number;
  alpha: number;
}

/** Where a piece's shadow falls, in sizes, and its alpha: refilled in place. */
export interface ShadowAt {
  dx: number;
  dy: number;
  alpha: number;
}

/** How a kind of piece paints its body and shadow, and how its shadow falls. */
export interface PiecePainter<P> {
  body(g: Drawing, piece: P, frame: PieceFrame): void;
  shadow(g: Drawing, piece: P, frame: PieceFrame, alpha: number): void;
  /** Fills `out` with the shadow's offset in sizes and its alpha at a lift. */
  shadowAt(lift: number, out: ShadowAt): void;
  /** How much larger the piece looks at full lift. */
  readonly liftGrowth: number;
  readonly size: (piece: P) => number;
  /** A text of the fields a piece's drawing is made from. */
  readonly keyOf: (piece: P) => string;
}

/** Where pieces are each frame: lying still at their place, or moving. */
export interface FallingRule<P> {
  /** True when the piece lies still at its place this frame. */
  still(piece: P): boolean;
  /** Fills `pose` with where a moving piece is this frame; false while it is not shown yet. Asked right after `still` of the same piece. */
  pose(piece: P, pose: Pose): boolean;
}

/** What a piece lies at when still: its place and angle, face-on. */
export interface LyingPiece {
  readonly x: number;
  readonly y: number;
  readonly angle: number;
}

/** A moving piece: its shadow and its body, each drawn once about the piece's centre and then only moved. */
class MovingPiece extends Container {
  readonly shade = new Graphics();
  readonly body = new Graphics();

  constructor(readonly key: string) {
    super();
    this.addChild(this.shade, this.body);
  }
}

/**
 * The two layers of falling pieces: those at rest painted into one graphic, redrawn only when
 * the set of resting pieces or what they are drawn from changes; each moving piece one object,
 * made when it starts to move and dropped when it comes to rest, whose drawing is made once and
 * then moved, turned, squashed and faded.
 */
export class FallingLayers<P extends LyingPiece> {
  readonly resting = new Graphics();
  readonly moving = new Container();
  /** The pieces lying still, by index, as the resting layer was last drawn. */
  readonly restingOrder: number[] = [];
  private pieces: readonly P[] = [];
  private look = '';
  /** Each piece's moving object, by index; null until it first moves. */
  private objects: (MovingPiece | null)[] = [];
  /** Whether each piece lies still this frame. */
  private still: boolean[] = [];
  private readonly restingGate = new ValuesGate();
  private readonly posed: Pose = { x: 0, y: 0, angle: 0, flip: 1, lift: 0, alpha: 1 };
  private readonly shadowAt: ShadowAt = { dx: 0, dy: 0, alpha: 0 };

  constructor(
    private readonly painter: PiecePainter<P>,
    private readonly rule: FallingRule<P>,
  ) {}

  /**
   * Takes the pieces anew, with the look their drawings depend on (their wetness): moving objects
   * whose piece and look are unchanged are kept, the others dropped. Called after a rebuild or a
   * change of look, not every frame.
   */
  setPieces(pieces: readonly P[], look: string): void {
    const kept = new Map<string, MovingPiece[]>();
    for (const object of this.objects) {
      if (!object) continue;
      const same = kept.get(object.key);
      if (same) same.push(object);
      else kept.set(object.key, [object]);
    }
    this.pieces = pieces;
    this.look = look;
    this.objects = pieces.map((piece) => kept.get(this.keyOf(piece))?.shift() ?? null);
    for (const same of kept.values()) for (const object of same) destroyOwned(object);
    this.moving.removeChildren();
    for (const object of this.objects) if (object) this.moving.addChild(object);
    this.still = pieces.map(() => false);
  }

  /**
   * Draws a frame: the pieces lying still with their rest poses when their count or the numbers
   * `a`, `b` differ from those last drawn, and the moving ones at their poses, in piece order.
   * True when the resting layer was drawn anew.
   */
  show(a: number, b: number): boolean {
    const { pieces, still, rule } = this;
    const pose = this.posed;
    let resting = 0;
    for (let i = 0; i < pieces.length; i++) {
      still[i] = rule.still(pieces[i]);
      if (still[i]) resting++;
      const object = this.objects[i];
      if (still[i] || !rule.pose(pieces[i], pose)) {
        if (object) this.drop(i);
        continue;
      }
      this.pose(object ?? this.made(i), pieces[i], pose);
    }
    const restingChanged = this.restingGate.changed(resting, a, b);
    if (restingChanged) {
      this.resting.clear();
      this.restingOrder.length = 0;
      for (let i = 0; i < pieces.length; i++) {
        if (!still[i]) continue;
        this.restingOrder.push(i);
        this.paintPlaced(pieces[i]);
      }
    }
    return restingChanged;
  }

  private keyOf(piece: P): string {
    return `${this.painter.keyOf(piece)} ${this.look}`;
  }

  /** The moving object of piece i, painted and put in its place among those made. */
  private made(i: number): MovingPiece {
    const piece = this.pieces[i];
    const object = new MovingPiece(this.keyOf(piece));
    const size = this.painter.size(piece);
    this.painter.body(object.body, piece, pieceFrame(0, 0, 0, size));
    this.painter.shadow(object.shade, piece, pieceFrame(0, 0, 0, size), 1);
    let at = 0;
    for (let j = 0; j < i; j++) if (this.objects[j]) at++;
    this.objects[i] = this.moving.addChildAt(object, at);
    return object;
  }

  /** Drops the moving object of a piece come to rest (or not shown). */
  private drop(i: number): void {
    destroyOwned(this.objects[i]!);
    this.objects[i] = null;
  }

  /** Paints a piece lying flat at its place, face-on, into the resting layer. */
  private paintPlaced(piece: P): void {
    const size = this.painter.size(piece);
    const shadow = this.shadowAt;
    this.painter.shadowAt(0, shadow);
    if (shadow.alpha > 0) {
      this.painter.shadow(
        this.resting,
        piece,
        pieceFrame(piece.x + shadow.dx * size, piece.y + shadow.dy * size, piece.angle, size),
        shadow.alpha,
      );
    }
    this.painter.body(this.resting, piece, pieceFrame(piece.x, piece.y, piece.angle, size));
  }

  private pose(object: MovingPiece, piece: P, pose: Pose): void {
    const size = this.painter.size(piece);
    const grown = 1 + this.painter.liftGrowth * pose.lift;
    const shadow = this.shadowAt;
    this.painter.shadowAt(pose.lift, shadow);
    object.position.set(pose.x, pose.y);
    object.alpha = pose.alpha;
    const { body, shade } = object;
    body.rotation = shade.rotation = pose.angle;
    body.scale.set(grown, grown * pose.flip);
    shade.scale.set(grown, grown * pose.flip);
    shade.position.set(shadow.dx * size * grown, shadow.dy * size * grown);
    shade.alpha = Math.max(0, shadow.alpha);
  }
}

/**
 * How a landed piece lifts by itself once a turn (`lift` motion): its wave, how far it lifts (0..1),
 * the loop it swings round as it rises (pixels along x and y, its phase), the pixels it rises by,
 * radians it turns over its lift and a turn on top (see the kit's `lift`).
 */
export interface PieceLift {
  readonly rate: number;
  readonly phase: number;
  /** 1 / the share of its turn it is lifted for. */
  readonly power: number;
  readonly lift: number;
  readonly loop: readonly [number, number, number];
  readonly rise: readonly [number, number];
  readonly spin: number;
  readonly turn?: { readonly by: number; readonly rate: number; readonly phase: number };
}

/**
 * How a landed piece stirs: lifted now and then, and in the wind field at its place pushed by
 * pixels a unit of wind x and y, bobbing and rocking on waves of its own (the kit's `bob` and
 * `turn`; a lifted piece's turn is its lift's).
 */
export interface PieceStir {
  readonly lift?: PieceLift;
  readonly wind?: {
    readonly field: { readonly x: number; readonly y: number };
    readonly push: readonly [number, number];
    readonly bob: readonly [number, number, number, number];
    readonly turn: { readonly by: number; readonly rate: number; readonly phase: number };
  };
}

/**
 * How high the wind holds a landed piece, a unit of its strength: a steady share and a wave's on
 * world time (radians a second), and the rate it rocks at, its strength in radians.
 */
export interface WindLift {
  readonly steady: number;
  readonly wave: number;
  readonly rate: number;
  readonly rock: number;
}

/**
 * How the wind field stirs a landed piece of phase `phase`: pushed by `push` a unit of wind, its
 * lift's wave moving it by `move` a unit of lift, rocking; the waves run on the world's clock,
 * `worldAhead` seconds ahead of the piece's own.
 */
export function windStir(
  field: { readonly x: number; readonly y: number },
  push: readonly [number, number],
  lift: WindLift,
  move: readonly [number, number],
  phase: number,
  worldAhead: number,
): NonNullable<PieceStir['wind']> {
  const strength = Math.hypot(field.x, field.y);
  const wave = lift.wave * strength;
  return {
    field,
    push,
    bob: [lift.rate, phase + lift.rate * worldAhead, wave * move[0], wave * move[1]],
    turn: { by: strength, rate: lift.rock, phase: phase + lift.rock * worldAhead },
  };
}

/** Where pieces are: falling (placed each frame), or landed and lying or stirring in the kit's program. */
export interface LaidFallRule<P> {
  /** Whether the piece is still to land (also before it shows). */
  falling(piece: P): boolean;
  /** Fills `pose` with where a falling piece is this frame; false while it is not shown yet. */
  pose(piece: P, pose: Pose): boolean;
  /** Fills `pose` with how a landed piece lies between its stirrings; `stirs` when it does stir. */
  rest(piece: P, pose: Pose, stirs: boolean): void;
  /** How a landed piece stirs; null for one that lies still. */
  stir(piece: P): PieceStir | null;
  /** Lays what stands on the pieces lying still, after them (a grain's grown sprout). */
  after?(lying: readonly P[]): void;
}

/** A piece's body and shadow built once about its centre, at its size, face-on. */
interface PieceShapes {
  readonly body: readonly BuiltShape[];
  readonly shadow: readonly BuiltShape[];
}

/**
 * Falling pieces laid into one motion mesh: laid every frame while any falls, each falling piece at
 * its pose; once all have landed laid again only when `show`'s numbers change, lying still or
 * lifted and pushed by the wind in the kit's program. The pieces lying still come first, then those
 * that move, each in piece order. Each piece's drawing is built once and laid again under its pose.
 */
export class LaidFalls<P extends LyingPiece> {
  private pieces: readonly P[] = [];
  private look = '';
  private shapes = new Map<string, PieceShapes>();
  private readonly gate = new ValuesGate();
  private readonly posed: Pose = { x: 0, y: 0, angle: 0, flip: 1, lift: 0, alpha: 1 };
  private readonly shadowAt: ShadowAt = { dx: 0, dy: 0, alpha: 0 };
  private readonly lifted: ShadowAt = { dx: 0, dy: 0, alpha: 0 };
  private readonly matrix = new Matrix();
  private readonly stirs: (PieceStir | null)[] = [];

  constructor(
    private readonly painter: PiecePainter<P>,
    private readonly rule: LaidFallRule<P>,
    readonly mesh: MotionMesh,
  ) {
    // Zoomed in past what their curves were built for, the pieces are built and laid again.
    mesh.relay = () => {
      this.shapes.clear();
      this.lay();
    };
  }

  /** Takes the pieces anew, with the look their drawings depend on (their wetness): drawings of pieces unchanged are kept. */
  setPieces(pieces: readonly P[], look: string): void {
    this.pieces = pieces;
    this.look = look;
    const kept = new Map<string, PieceShapes>();
    for (const piece of pieces) {
      const key = this.keyOf(piece);
      const shapes = this.shapes.get(key);
      if (shapes) kept.set(key, shapes);
    }
    this.shapes = kept;
  }

  /** Lays the pieces when any falls or the numbers `a`, `b`, `c` differ from those last laid; true when laid. */
  show(a: number, b: number, c: number): boolean {
    const falling = this.pieces.some((piece) => this.rule.falling(piece));
    if (!this.gate.changed(a, b, c, falling) && !falling) return false;
    this.lay();
    return true;
  }

  private lay(): void {
    const { pieces, rule, stirs } = this;
    const pose = this.posed;
    stirs.length = pieces.length;
    const falling = pieces.map((piece) => rule.falling(piece));
    for (let i = 0; i < pieces.length; i++) stirs[i] = falling[i] ? null : rule.stir(pieces[i]);
    this.mesh.begin();
    for (const moving of [false, true]) {
      if (moving) rule.after?.(pieces.filter((_, i) => !falling[i] && stirs[i] === null));
      for (let i = 0; i < pieces.length; i++) {
        const piece = pieces[i];
        if (falling[i]) {
          if (moving && rule.pose(piece, pose)) this.layAt(piece, pose, null);
        } else if ((stirs[i] !== null) === moving) {
          rule.rest(piece, pose, moving);
          this.layAt(piece, pose, stirs[i]);
        }
      }
    }
    this.mesh.end();
  }

  private keyOf(piece: P): string {
    return `${this.painter.keyOf(piece)} ${this.look}`;
  }

  private shapesOf(piece: P): PieceShapes {
    const key = this.keyOf(piece);
    let shapes = this.shapes.get(key);
    if (!shapes) {
      const size = this.painter.size(piece);
      shapes = {
        body: shapesDrawnBy((g) => this.painter.body(g, piece, pieceFrame(0, 0, 0, size))),
        shadow: shapesDrawnBy((g) => this.painter.shadow(g, piece, pieceFrame(0, 0, 0, size), 1)),
      };
      this.shapes.set(key, shapes);
    }
    return shapes;
  }

  /** Lays a piece's shadow and body at a pose, still or stirring. */
  private layAt(piece: P, pose: Pose, stir: PieceStir | null): void {
    const { painter } = this;
    const size = painter.size(piece);
    const grown = 1 + painter.liftGrowth * pose.lift;
    const shadow = this.shadowAt;
    painter.shadowAt(pose.lift, shadow);
    const shapes = this.shapesOf(piece);
    const looks = stir && this.looksOf(piece, stir, size);
    const sx = pose.x + shadow.dx * size * grown;
    const sy = pose.y + shadow.dy * size * grown;
    if (looks || shadow.alpha > 0) this.layPlaced(shapes.shadow, sx, sy, pose, grown, looks ? 1 : shadow.alpha * pose.alpha, looks?.shadow);
    this.layPlaced(shapes.body, pose.x, pose.y, pose, grown, pose.alpha, looks?.body);
  }

  /** The looks a stirring piece's body and shadow move by. */
  private looksOf(piece: P, stir: PieceStir, size: number): { body: MotionLook; shadow: MotionLook } {
    const { lift, wind } = stir;
    const rest = this.shadowAt;
    const lean = (look: MotionLook) =>
      wind
        ? leaning({ ...look, bob: wind.bob, turn: look.motion === 'lift' ? look.turn : wind.turn }, piece.x, piece.y, wind.field, {
            push: [wind.push[0], 0, 0, wind.push[1]],
            steady: true,
          })
        : look;
    if (!lift) {
      const still: MotionLook = { motion: 'still' };
      return { body: lean(still), shadow: lean({ ...still, ...steadyFade(rest.alpha) }) };
    }
    const growth = this.painter.liftGrowth * lift.lift;
    const high = this.lifted;
    this.painter.shadowAt(lift.lift, high);
    const fade = high.alpha - rest.alpha;
    const look = (rise: readonly [number, number]) => liftLook(lift, rise, growth);
    // The shadow grows about its own centre: its offset growing with the lift rises with it.
    const shadowRise = [0, 1].map(
      (k) => lift.rise[k] + ((k === 0 ? high.dx : high.dy) * (1 + growth) - (k === 0 ? rest.dx : rest.dy)) * size,
    ) as [number, number];
    return {
      body: lean({ ...look(lift.rise), ...steadyFade(1) }),
      shadow: lean({
        ...look(shadowRise),
        ...(fade === 0 ? steadyFade(rest.alpha) : { gain: fade, bias: -rest.alpha / fade }),
      }),
    };
  }

  /** Lays shapes built about the origin at (x, y) under a pose, sized about there by the look. */
  private layPlaced(
    shapes: readonly BuiltShape[],
    x: number,
    y: number,
    pose: Pose,
    grown: number,
    alpha: number,
    look: MotionLook = stillLook,
  ): void {
    const cos = Math.cos(pose.angle);
    const sin = Math.sin(pose.angle);
    const m = this.matrix.set(cos * grown, sin * grown, -sin * grown * pose.flip, cos * grown * pose.flip, 0, 0);
    // A piece lying still takes no offsets about its place; one that stirs grows and turns about it.
    if (look === stillLook) {
      m.tx = x;
      m.ty = y;
      layShapes(this.mesh, shapes, look, m, alpha);
      return;
    }
    layScaledShapes(
      this.mesh,
      shapes.map((shape) => placedShape(shape, m)),
      x,
      y,
      alpha,
      look,
    );
  }
}

/** The kit's look of a piece lifted by `lift`, rising by `rise` pixels and growing by `growth` at its height. */
export function liftLook(lift: PieceLift, rise: readonly [number, number] = lift.rise, growth = 0): MotionLook {
  return {
    motion: 'lift',
    rate: lift.rate,
    phase: lift.phase,
    power: lift.power,
    sizeGrowth: growth,
    axes: [lift.loop[0], 0, 0, lift.loop[1]],
    swing: [lift.loop[2], rise[0], rise[1], lift.spin],
    turn: lift.turn,
  };
}

/** A built shape placed by a matrix. */
export function placedShape(shape: BuiltShape, m: Matrix): BuiltShape {
  const points = shape.points.map((p, k) =>
    k % 2 === 0 ? m.a * p + m.c * shape.points[k + 1] + m.tx : m.b * shape.points[k - 1] + m.d * p + m.ty,
  );
  return { ...shape, points };
}
