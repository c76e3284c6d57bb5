import { Container, Graphics, GraphicsContext, Matrix } from 'pixi.js';
import { clamp, easeOutCubic, mixColour, resampleStroke, seededRandom, smoothstep } from '../../document/brushHelpers';
import type { StrokePoint, StrokeRecord, StrokeSample } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { destroyOwned } from '../kit/destroyOwned';
import { builtShapes, DrawnBody, layShapes, stillLook, type BuiltShape, type Drawing } from '../kit/drawnPieces';
import { ageClock, LivingView } from '../kit/livingView';
import type { MotionMesh, MotionShape } from '../kit/motionMesh';
import { leaning, type MotionLook } from '../kit/motionProgram';
import { swayAbout } from '../plant-wood-fire-wind/plantLayer';
import { SparklePool } from '../mineral/sparklePool';
import type { PaletteMesh } from './paletteMesh';
import { clearDrawn } from './plantParts';

/** What every tree has. */
export interface Tree {
  readonly x: number;
  readonly y: number;
  readonly h: number;
  readonly w: number;
  readonly trunk: number;
  readonly girth: number;
  readonly tone: number;
  readonly sway: number;
  readonly phase: number;
  readonly bornAt: number;
  readonly distance: number;
  /** The turn of the whole tree once grown (0 for species that stand straight). */
  readonly lean: number;
}

/** A species: how it plants, grows, sways and paints. */
export interface TreeRule<T extends Tree> {
  readonly most: number;
  readonly spacing: readonly [number, number, number];
  readonly grow: {
    readonly time: number;
    readonly trunk: number;
    readonly crownFrom: number;
    readonly crownOver: number;
    readonly lush: number;
  };
  readonly sway: { readonly a1: number; readonly f1: number; readonly a2: number; readonly f2: number; readonly wind: number };
  /** Draws of the stroke after `phase`, before any tree. */
  strokeDraws?(r: () => number): unknown;
  /** The tree a tap plants at the point (or trees: the birch plants two). */
  tap(r: () => number, p: StrokeSample, shared: unknown): T | T[];
  /** A planted tree at a sample, the sample's draws σ and ω already taken and its foot placed. */
  plant(
    r: () => number,
    s: StrokeSample,
    foot: { readonly x: number; readonly y: number },
    draws: { readonly sigma: number; readonly omega: number },
    shared: unknown,
  ): T;
  /** How far a tree stands off the path, by (ω - 0.5): across in x and in y; (8, 4) by default. */
  readonly offset?: readonly [number, number];
  /** Where the crown sits on a grown trunk, about the foot; straight up at the trunk's height by default. */
  crownAt?(tree: T): readonly [number, number];
  /** The fields that decide a tree's drawing. */
  key(tree: T): string;
  paintTrunk(g: Drawing, tree: T): void;
  /** Paints the crown about the trunk's top. */
  paintCrown(g: Drawing, tree: T): void;
  /**
   * A crown made of parts (tiers, layers, fronds), each painted once and laid with the crown's art
   * into its body, posed as it grows: the crown itself then does not grow, its parts do. A grown
   * part sways on the GPU, as a small turn about where it is posed; the whole crown turns by `turn`.
   */
  readonly parts?: {
    count(tree: T): number;
    paint(g: Drawing, tree: T, k: number): void;
    /** Poses part k at a growth: placed, turned, scaled, faded or hidden about the crown's origin. */
    pose(part: Container, tree: T, k: number, pose: PartFrame): void;
    /** The turn of part k's own sway, in radians, at `rate` radians a second from `phase`; none for a part that stands. */
    sway(tree: T, k: number): PartSway | null;
    /** How the whole crown turns. */
    turn(tree: T): CrownTurn;
  };
  /**
   * A crown layer of moving vertices (swinging strands) above the crown's art: made once for a
   * tree and laid every frame; once under reduced motion.
   */
  readonly crownMesh?: {
    make(tree: T): PaletteMesh;
    lay(mesh: PaletteMesh, tree: T, frame: LiveFrame): void;
  };
  /**
   * Crown pieces the kit's program moves (swinging strands): laid into the crown's body above its
   * art and parts as the tree grows, and once grown laid no more.
   */
  readonly crownMotion?: (mesh: TriangleSink, tree: T, frame: PartFrame) => void;
  /**
   * Crown pieces that only move, turn, scale or fade (quivering leaves): each painted once into
   * its own graphic above the crown's art, then placed every frame; once under reduced motion.
   */
  readonly crownPieces?: PieceRule<T, LiveFrame>;
  /** Paints what lies on the ground round the foot, under the trunk (litter, a carpet of petals). */
  paintGround?(g: Drawing, tree: T): void;
  /** Paints a grown tree's small life in canvas coordinates (t: the stroke's seconds; `crown` its crown's growth). */
  life?(g: Graphics, tree: T, t: number, trees: readonly T[], crown: number, reduced: boolean): void;
  /** Small life of discs and round-capped lines asked of `glints` each frame, which places pieces drawn once; shown as `life` is. */
  lifeGlints?(glints: SparklePool, tree: T, t: number): void;
  /** Small life made of pieces that only move, turn, scale or fade, in canvas coordinates, shown as `life` is. */
  readonly lifePieces?: PieceRule<T, LifeFrame>;
  /** Small life as a mesh of moving vertices in canvas coordinates (reaching roots), made once for a tree and laid each frame, shown as `life` is. */
  readonly lifeMesh?: {
    make(tree: T): PaletteMesh;
    lay(mesh: PaletteMesh, tree: T, frame: LifeFrame): void;
  };
  /** Small life the kit's program moves: laid once a tree into a motion mesh of `shape` in canvas coordinates, shown as `life` is. */
  readonly lifeMotion?: {
    readonly shape: MotionShape | null;
    lay(mesh: MotionMesh, tree: T, frame: LifeFrame): void;
    /**
     * The stroke's seconds until which the life still grows (reaching roots): laid again each
     * frame it shows till then, and once after; laid once by default.
     */
    grows?(tree: T): number;
    /**
     * Every tree's life laid into one mesh of the view, in tree order, laid again when a tree's
     * life shows, hides or grows: one draw a stroke, for life that grows briefly or not at all.
     */
    readonly shared?: boolean;
  };
  /** The crown growth from which a tree shows its life (1: once grown). */
  readonly lifeFrom?: number;
  /** Life shown under reduced motion too, standing still. */
  readonly lifeWhenStill?: boolean;
  /**
   * Once every tree stands grown, the grove is laid into one body the kit's program sways, and
   * life made only of `lifeMotion` into one more, in place of each tree's own.
   */
  readonly laidWhole?: boolean;
}

/** A crown's turn: `by` x sin(`rate` x t + `phase`) radians, and `wind` radians a unit of wind x. */
export interface CrownTurn {
  readonly by: number;
  readonly rate: number;
  readonly phase: number;
  readonly wind: number;
}

/** The turn of a crown at t seconds in a wind. */
export const crownTurnAt = ({ by, rate, phase, wind }: CrownTurn, t: number, across: number) =>
  by * Math.sin(rate * t + phase) + wind * across;

/** What a part of a crown is posed from. */
export interface PartFrame {
  /** The tree's growth 0..1. */
  readonly growth: number;
  readonly lush: number;
}

/** A part's own sway: a turn of `amplitude` radians, sin(rate x t + phase). */
export interface PartSway {
  readonly amplitude: number;
  readonly rate: number;
  readonly phase: number;
}

/** What a crown layer or crown piece is drawn from each frame. */
export interface LiveFrame extends PartFrame {
  /** Seconds on the stroke's clock (0 under reduced motion). */
  readonly t: number;
  /** The wind's x at the tree (0 under reduced motion). */
  readonly wind: number;
  readonly reduced: boolean;
}

/** What a piece of a tree's life is placed from each frame. */
export interface LifeFrame {
  /** Seconds on the stroke's clock (0 under reduced motion). */
  readonly t: number;
  /** The crown's growth 0..1. */
  readonly crown: number;
  readonly reduced: boolean;
}

/** Pieces of a tree painted once, each into its own graphic, and placed every frame. */
export interface PieceRule<T extends Tree, F> {
  count(tree: T): number;
  /** Paints piece k about its own origin. */
  paint(g: Graphics, tree: T, k: number): void;
  /** Moves, turns, scales, fades or hides piece k for this frame. */
  place(g: Graphics, tree: T, k: number, frame: F): void;
}

/** Paints a fresh set of pieces for a tree into `parent`, dropping the old ones. */
function paintPieces<T extends Tree>(parent: Container, old: Graphics[], rule: PieceRule<T, unknown>, tree: T): Graphics[] {
  for (const piece of old) destroyOwned(piece);
  return Array.from({ length: rule.count(tree) }, (_, k) => {
    const piece = parent.addChild(new Graphics());
    rule.paint(piece, tree, k);
    return piece;
  });
}

/** Plants trees along the stroke, one at each spacing step, each a little off the path. */
export function plantTrees<T extends Tree>(
  rule: TreeRule<T>,
  stroke: { readonly seed: number; readonly points: readonly StrokePoint[] },
): { trees: T[]; phase: number } {
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const shared = rule.strokeDraws?.(r);
  const [a, b, c] = rule.spacing;
  const samples = resampleStroke(stroke, (s) => a + b * s.pressure + c * (1 - clamp(s.speed)));
  if (samples.length === 0) return { trees: [], phase };
  if (samples.length === 1) return { trees: [rule.tap(r, samples[0], shared)].flat() as T[], phase };
  const trees: T[] = [];
  const [across, vertical] = rule.offset ?? [8, 4];
  for (const s of samples) {
    if (trees.length >= rule.most) break;
    const sigma = r();
    const omega = r();
    const foot = { x: s.x - Math.sin(s.angle) * (omega - 0.5) * across, y: s.y + Math.cos(s.angle) * (omega - 0.5) * vertical };
    trees.push(rule.plant(r, s, foot, { sigma, omega }, shared));
  }
  return { trees, phase };
}

/** How a crown is laid in the grove's body: placed in canvas coordinates, turning about its origin there. */
interface CrownPlacement {
  /** From the crown's coordinates to the canvas. */
  readonly matrix: Matrix;
  /** The crown's origin on the canvas, which its turn is about. */
  readonly pivot: readonly [number, number];
  /** The look of the crown's art and standing parts. */
  readonly art: MotionLook;
  /** The look of a part swaying by `look` in the crown's coordinates. */
  part(look: MotionLook): MotionLook;
}

const wholeFoot = new Matrix();
const wholeTrunk = new Matrix();
const wholeCrown = new Matrix();
const wholeLocal = new Matrix();
const wholePart = new Matrix();

/**
 * Lays built shapes of a crown placed by `local` in the crown's coordinates (its vertices' pushes
 * weighted there): into the crown's body, or into the grove's body as `placed` places it, each
 * vertex's offset from the crown's origin scaled (and turned) by the motion.
 */
function layCrownShapes(
  mesh: MotionMesh,
  shapes: readonly BuiltShape[],
  look: MotionLook,
  local: Matrix | undefined,
  alpha: number,
  weight: ((x: number, y: number) => number) | undefined,
  placed: CrownPlacement | undefined,
): void {
  if (!placed) return layShapes(mesh, shapes, look, local, alpha, weight);
  const m = local ? wholePart.copyFrom(placed.matrix).append(local) : placed.matrix;
  const [px, py] = placed.pivot;
  for (const shape of shapes) {
    const p = shape.points;
    const points = new Array<number>(p.length);
    const scaled = new Array<number>(p.length);
    const weights = weight ? new Array<number>(p.length / 2) : undefined;
    for (let k = 0; k < p.length; k += 2) {
      const [x, y] = [p[k], p[k + 1]];
      if (weights)
        weights[k / 2] = local ? weight!(local.a * x + local.c * y + local.tx, local.b * x + local.d * y + local.ty) : weight!(x, y);
      points[k] = m.a * x + m.c * y + m.tx;
      points[k + 1] = m.b * x + m.d * y + m.ty;
      scaled[k] = points[k] - px;
      scaled[k + 1] = points[k + 1] - py;
    }
    mesh.addTriangles(points, shape.triangles, shape.colour, shape.alpha * alpha, look, weights, scaled);
  }
}

/** Where crown pieces the kit's program moves are laid: a motion mesh, or the grove's body placing them. */
export type TriangleSink = Pick<MotionMesh, 'addTriangles'>;

/**
 * Lays triangles given in the crown's coordinates into the grove's body as `placed` places them:
 * pieces that scale about a place of their own turn there, the rest about the crown's origin.
 */
function placedSink(mesh: MotionMesh, placed: CrownPlacement): TriangleSink {
  const m = placed.matrix;
  const [px, py] = placed.pivot;
  return {
    addTriangles(points, triangles, colour, alpha, look, weights, scaled, own) {
      const laid = new Array<number>(points.length);
      const offsets = new Array<number>(points.length);
      for (let k = 0; k < points.length; k += 2) {
        const [x, y] = [points[k], points[k + 1]];
        laid[k] = m.a * x + m.c * y + m.tx;
        laid[k + 1] = m.b * x + m.d * y + m.ty;
        const [sx, sy] = scaled ? [scaled[k], scaled[k + 1]] : [laid[k] - px, laid[k + 1] - py];
        offsets[k] = scaled ? m.a * sx + m.c * sy : sx;
        offsets[k + 1] = scaled ? m.b * sx + m.d * sy : sy;
      }
      mesh.addTriangles(laid, triangles, colour, alpha, placed.part(look), weights, offsets, own);
    },
  };
}

/** A crown part: its drawing built once, and the node it is posed by (never drawn itself). */
interface CrownPart {
  readonly shapes: BuiltShape[];
  readonly pose: Container;
}

/**
 * One tree: its root at the foot, the ground and trunk, and the crown, each a body the kit's
 * program draws; the crown's body holds its art and its parts.
 */
class TreeSprite extends Container {
  readonly ground: DrawnBody;
  readonly trunk: DrawnBody;
  readonly crown = new Container();
  /** The crown's art and parts, laid together. */
  readonly crownBody: MotionMesh;
  private art: BuiltShape[] = [];
  parts: CrownPart[] = [];
  mesh: PaletteMesh | null = null;
  pieces: Graphics[] = [];
  /** The tree's life pieces, in canvas coordinates: a child of the view's life layer. */
  readonly lifeSet = new Container();
  lifePieces: Graphics[] = [];
  lifeMesh: PaletteMesh | null = null;
  lifeMotion: MotionMesh | null = null;
  /** How the growing life motion was last laid: 0 growing (or not yet), 1 grown, 2 standing still. */
  lifeStands = 0;
  /** Where the crown sits on the grown trunk, about the foot. */
  crownX = 0;
  crownY = 0;
  key = '';
  lush = 0;
  /** The trunk and crown growth the sprite was last posed at: -1 when it must be posed anew. */
  posedTrunk = -1;
  posedCrown = -1;
  /** The growth and lushness the crown's parts were last laid at: -1 when they must be laid anew. */
  laidGrowth = -1;
  laidLush = -1;
  /** Lays the crown's body again from its drawings, as last posed (when its curves are built finer). */
  private relayCrown: () => void = () => {};
  /** Builds the crown's drawings again (for finer curves). */
  buildCrown: () => void = () => {};

  constructor(body: () => MotionMesh) {
    super();
    this.ground = new DrawnBody(body());
    this.trunk = new DrawnBody(body());
    this.crownBody = this.crown.addChild(body());
    this.addChild(this.ground.mesh, this.trunk.mesh, this.crown);
  }

  /** Paints the tree's bodies anew: ground, trunk, and the crown's art and parts. */
  paint<T extends Tree>(rule: TreeRule<T>, tree: T): void {
    for (const body of [this.ground, this.trunk]) body.drawing.clear();
    groundShadow(this.ground.drawing, tree);
    rule.paintGround?.(this.ground.drawing, tree);
    rule.paintTrunk(this.trunk.drawing, tree);
    for (const body of [this.ground, this.trunk]) body.lay();
    const build = () => {
      const drawing = new GraphicsContext();
      rule.paintCrown(drawing, tree);
      this.art = builtShapes(drawing);
      drawing.clear();
      const parts = rule.parts;
      this.parts = Array.from({ length: parts?.count(tree) ?? 0 }, (_, k) => {
        parts!.paint(drawing, tree, k);
        const shapes = builtShapes(drawing);
        drawing.clear();
        return { shapes, pose: this.parts[k]?.pose ?? new Container() };
      });
      drawing.destroy();
    };
    build();
    this.buildCrown = build;
    this.laidGrowth = -1;
    this.relayCrown = () => {
      build();
      this.layCrown(rule, tree, { growth: this.laidGrowth, lush: this.laidLush });
    };
    this.crownBody.relay = () => this.relayCrown();
    if (!rule.parts && !rule.crownMotion) this.layCrown(rule, tree, { growth: 1, lush: 0 });
  }

  /** Lays the crown's body: its art, then each part posed at the frame's growth, swaying about where it is posed. */
  layCrown<T extends Tree>(rule: TreeRule<T>, tree: T, frame: PartFrame): void {
    const mesh = this.crownBody;
    this.laidGrowth = frame.growth;
    this.laidLush = frame.lush;
    mesh.begin();
    this.layCrownInto(mesh, rule, tree, frame);
    mesh.end();
  }

  /** Lays the crown's art and parts into `mesh`, about the crown's origin or placed in the grove's body. */
  private layCrownInto<T extends Tree>(mesh: MotionMesh, rule: TreeRule<T>, tree: T, frame: PartFrame, placed?: CrownPlacement): void {
    layCrownShapes(mesh, this.art, placed?.art ?? stillLook, undefined, 1, undefined, placed);
    const parts = rule.parts;
    if (parts)
      this.parts.forEach((part, k) => {
        const node = part.pose;
        parts.pose(node, tree, k, frame);
        if (!node.visible || node.alpha <= 0) return;
        node.updateLocalTransform();
        const matrix = node.localTransform;
        const sway = parts.sway(tree, k);
        if (!sway) return layCrownShapes(mesh, part.shapes, placed?.art ?? stillLook, matrix, node.alpha, undefined, placed);
        // A small turn about the part's place moves each point across the part's length, by how far along it lies.
        const length = Math.hypot(matrix.a, matrix.b) || 1;
        const ux = matrix.a / length;
        const uy = matrix.b / length;
        const { x, y } = node.position;
        // At rest under reduced motion: shown at full strength, not at a sway's still strength of none.
        const look: MotionLook = {
          motion: 'sway',
          rate: sway.rate,
          phase: sway.phase,
          move: [-uy * sway.amplitude, ux * sway.amplitude],
          still: 1,
        };
        layCrownShapes(
          mesh,
          part.shapes,
          placed?.part(look) ?? look,
          matrix,
          node.alpha,
          (px, py) => (px - x) * ux + (py - y) * uy,
          placed,
        );
      });
    rule.crownMotion?.(placed ? placedSink(mesh, placed) : mesh, tree, frame);
  }

  /**
   * Lays the grown tree into the grove's body in canvas coordinates: ground, trunk, then the crown,
   * which the kit's program turns about its origin by the species' sway and leans in `field`.
   */
  layWhole<T extends Tree>(mesh: MotionMesh, rule: TreeRule<T>, tree: T, field: { readonly x: number; readonly y: number }): void {
    layShapes(mesh, builtShapes(this.ground.drawing), stillLook, wholeFoot.identity().translate(tree.x, tree.y));
    const placed = wholeTrunk.identity().rotate(tree.lean).translate(tree.x, tree.y);
    layShapes(mesh, builtShapes(this.trunk.drawing), stillLook, placed);
    const { parts, grow } = rule;
    const size = parts ? 1 : 1 + grow.lush * this.lush;
    const matrix = wholeCrown.copyFrom(placed).append(wholeLocal.identity().scale(size, size).translate(this.crownX, this.crownY));
    const { x, y } = placed.apply({ x: this.crownX, y: this.crownY });
    const turn = parts?.turn(tree);
    const sway = rule.sway;
    const lean = (look: MotionLook) => {
      const wind = turn ? turn.wind : sway.wind;
      return wind === 0 ? look : leaning(look, x, y, field, { turn: wind });
    };
    // A crown without parts turns its moving pieces by the first wave of its sway, as its art sways.
    const turned = turn
      ? turn.by !== 0
        ? { by: turn.by, rate: turn.rate, phase: turn.phase }
        : undefined
      : sway.a1 !== 0
        ? { by: sway.a1, rate: tree.sway * sway.f1, phase: tree.phase }
        : undefined;
    const art: MotionLook = turn
      ? { motion: 'still', turn: turned }
      : sway.a1 !== 0
        ? swayAbout(x, y, sway.a1, tree.sway * sway.f1, tree.phase, [tree.sway * sway.f2, 2 * tree.phase, sway.a2 / sway.a1])
        : stillLook;
    const crown: CrownPlacement = {
      matrix,
      pivot: [x, y],
      art: lean(art),
      part: (look) => {
        const [mx, my] = look.move ?? [0, 0];
        const move = [matrix.a * mx + matrix.c * my, matrix.b * mx + matrix.d * my] as const;
        return lean({ ...look, move, turn: turned });
      },
    };
    this.layCrownInto(mesh, rule, tree, { growth: 1, lush: this.lush }, crown);
  }

  /** Frees the drawings of its bodies with the sprite. */
  release(): void {
    for (const body of [this.ground, this.trunk]) body.destroy();
  }
}

/** Paints the soft ground shadow of a tree about its foot. */
export function groundShadow(g: Drawing, tree: Tree, alpha = 0.16): void {
  g.ellipse(0.11 * tree.w, 1, 0.42 * tree.w, 0.06 * tree.w + 2).fill({ color: 0x3f3a30, alpha });
}

/**
 * A tree brush: each tree is painted once per key into retained graphics at its foot and then only
 * moved, scaled and turned as it grows and sways; trees lower on the canvas stand in front.
 */
export class TreeView<T extends Tree> extends LivingView {
  protected trees: T[] = [];
  protected phase = 0;
  protected readonly grove = new Container();
  protected readonly life = new Graphics();
  private readonly lifeSets = new Container();
  private sprites: TreeSprite[] = [];
  /** The frame handed to crown layers and pieces, and to life pieces: refilled for each tree. */
  private readonly liveFrame = { growth: 0, t: 0, wind: 0, lush: 0, reduced: false };
  private readonly partFrame = { growth: 0, lush: 0 };
  private readonly lifeFrame = { t: 0, crown: 0, reduced: false };
  /** The pieces `lifeGlints` asks for, when the rule has it. */
  private readonly glints: SparklePool | null;
  /** The trees showing their life this frame, refilled each frame. */
  private readonly showing: T[] = [];
  /** Under reduced motion: the point count the still life was last drawn for; -1 while it moves. */
  private stillLife = -1;
  /** Every tree's life motion in one mesh, when the rule shares it. */
  private readonly sharedLife: MotionMesh | null;
  /** Per tree, how the shared life was last laid: -1 hidden, else 0 growing, 1 grown, 2 standing still. */
  private readonly sharedStands: number[] = [];
  /** The grove laid whole once grown, for a rule that lays it so, and its life when made only of `lifeMotion`. */
  private readonly wholeGrove: MotionMesh | null;
  private readonly wholeLife: MotionMesh | null;
  /** Whether the grove stands laid whole; stale when the trees or their surroundings changed since. */
  private laidWhole = false;
  private wholeStale = true;
  /** Whether it was laid under reduced motion (its life stands otherwise then). */
  private wholeReduced = false;

  constructor(
    stroke: StrokeRecord,
    private readonly rule: TreeRule<T>,
  ) {
    super(stroke, ageClock);
    this.grove.sortableChildren = true;
    this.container.addChild(this.grove, this.life, this.lifeSets);
    this.glints = rule.lifeGlints ? new SparklePool(this.container.addChildAt(new Container(), 2)) : null;
    this.sharedLife = rule.lifeMotion?.shared ? this.lifeSets.addChild(this.motionMesh(rule.lifeMotion.shape)) : null;
    const whole = rule.laidWhole && !rule.crownMesh && !rule.crownPieces;
    this.wholeGrove = whole ? this.container.addChildAt(this.motionMesh(), 1) : null;
    const lifeLaid = !rule.life && !rule.lifeGlints && !rule.lifePieces && !rule.lifeMesh && !rule.lifeMotion?.grows;
    this.wholeLife = whole && lifeLaid && rule.lifeMotion ? this.container.addChild(this.motionMesh(rule.lifeMotion.shape)) : null;
    if (this.wholeGrove)
      this.wholeGrove.relay = () => {
        for (const sprite of this.sprites) sprite.buildCrown();
        this.wholeStale = true;
      };
  }

  protected override release(): void {
    this.glints?.destroy();
    for (const sprite of this.sprites) sprite.release();
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
    this.stillLife = -1;
    this.wholeStale = true;
    this.sprites.forEach((sprite, i) => {
      const tree = this.trees[i];
      sprite.lush = tree ? clamp(this.moistureAt(tree.x, tree.y)) : 0;
      sprite.posedTrunk = -1;
    });
  }

  protected rebuild(): void {
    const model = plantTrees(this.rule, this.stroke);
    this.trees = model.trees;
    this.phase = model.phase;
    this.stillLife = -1;
    this.sharedStands.length = 0;
    this.wholeStale = true;
    while (this.sprites.length > this.trees.length) {
      const sprite = this.sprites.pop()!;
      destroyOwned(sprite.lifeSet);
      sprite.release();
      destroyOwned(sprite);
    }
    while (this.sprites.length < this.trees.length) {
      const sprite = this.grove.addChild(new TreeSprite(() => this.motionMesh()));
      this.lifeSets.addChild(sprite.lifeSet);
      this.sprites.push(sprite);
    }
    this.trees.forEach((tree, i) => {
      const sprite = this.sprites[i];
      sprite.lush = clamp(this.moistureAt(tree.x, tree.y));
      sprite.posedTrunk = -1;
      [sprite.crownX, sprite.crownY] = this.rule.crownAt?.(tree) ?? [0, -tree.trunk];
      const key = this.rule.key(tree);
      if (sprite.key === key) return;
      sprite.key = key;
      sprite.paint(this.rule, tree);
      if (sprite.mesh) destroyOwned(sprite.mesh);
      sprite.mesh = this.rule.crownMesh ? sprite.crown.addChildAt(this.rule.crownMesh.make(tree), 1) : null;
      const { crownPieces, lifePieces, lifeMesh, lifeMotion } = this.rule;
      if (sprite.lifeMesh) destroyOwned(sprite.lifeMesh);
      sprite.lifeMesh = lifeMesh ? sprite.lifeSet.addChildAt(lifeMesh.make(tree), 0) : null;
      if (crownPieces) sprite.pieces = paintPieces(sprite.crown, sprite.pieces, crownPieces, tree);
      if (sprite.lifeMotion) destroyOwned(sprite.lifeMotion);
      sprite.lifeMotion = lifeMotion && !lifeMotion.shared ? sprite.lifeSet.addChild(this.lifeMotionOf(lifeMotion, tree)) : null;
      sprite.lifeStands = 0;
      if (lifePieces) sprite.lifePieces = paintPieces(sprite.lifeSet, sprite.lifePieces, lifePieces, tree);
    });
  }

  /** A tree's small life laid once into a motion mesh; life that grows is laid as it shows. */
  private lifeMotionOf(rule: NonNullable<TreeRule<T>['lifeMotion']>, tree: T): MotionMesh {
    const mesh = this.motionMesh(rule.shape);
    if (rule.grows) return mesh;
    mesh.begin();
    rule.lay(mesh, tree, this.lifeFrame);
    mesh.end();
    return mesh;
  }

  /** Lays the grove (and its life) whole, in depth order, or empties them for the trees to draw their own. */
  private layWhole(on: boolean): void {
    const { trees, sprites, rule } = this;
    this.laidWhole = on;
    this.wholeStale = false;
    this.wholeReduced = this.reducedMotion;
    const grove = this.wholeGrove!;
    this.grove.visible = !on;
    grove.begin();
    if (on) for (const i of byDepth(trees)) sprites[i].layWhole(grove, rule, trees[i], this.laidFieldAt(trees[i].x, trees[i].y));
    grove.end();
    const life = this.wholeLife;
    if (!life) return;
    this.lifeSets.visible = !on;
    life.begin();
    if (on && (!this.reducedMotion || rule.lifeWhenStill)) {
      const frame = this.lifeFrame;
      frame.t = 0;
      frame.crown = 1;
      frame.reduced = this.reducedMotion;
      for (const tree of trees) rule.lifeMotion!.lay(life, tree, frame);
    }
    life.end();
  }

  /** Growth 0..1 of a tree now (1 under reduced motion). */
  protected growthOf(tree: T): number {
    return growthOf(this.rule, tree, this.age, this.reducedMotion);
  }

  protected draw(): void {
    // Every tree species shares this code: fields are read once into locals, not once a tree.
    const rule = this.rule;
    const { grow, sway, crownMesh, crownMotion, crownPieces, parts } = rule;
    const { trees, sprites, reducedMotion: reduced, age } = this;
    const points = this.stroke.points.length;
    const t = reduced ? 0 : age / 1000;
    const stillDone = reduced && this.stillLife === points;
    const frame = this.liveFrame;
    if (this.wholeGrove) {
      const grown = reduced || trees.every((tree) => age >= tree.bornAt + grow.time);
      if (grown !== this.laidWhole || this.wholeStale || reduced !== this.wholeReduced) this.layWhole(grown);
      if (grown && this.wholeLife) {
        this.settled = reduced;
        return;
      }
    }
    for (let i = 0; i < trees.length && !this.laidWhole; i++) {
      const tree = trees[i];
      const sprite = sprites[i];
      const s = reduced ? 1 : clamp((age - tree.bornAt) / grow.time);
      sprite.visible = s > 0;
      if (s <= 0) continue;
      const trunk = easeOutCubic(clamp(s / grow.trunk));
      const crown = smoothstep(clamp((s - grow.crownFrom) / grow.crownOver));
      // A grown tree keeps its pose but for its sway: only a growing one is posed again.
      const posed = sprite.posedTrunk === trunk && sprite.posedCrown === crown;
      if (!posed) {
        sprite.posedTrunk = trunk;
        sprite.posedCrown = crown;
        sprite.position.set(tree.x, tree.y);
        sprite.zIndex = tree.y;
        sprite.rotation = tree.lean * trunk;
        // The shadow lies on the ground however the tree leans.
        const ground = sprite.ground.mesh;
        ground.rotation = -sprite.rotation;
        sprite.trunk.mesh.scale.set(1, trunk);
        ground.scale.set(Math.max(0.01, crown));
        sprite.crown.position.set(sprite.crownX * trunk, sprite.crownY * trunk);
        if (!parts) {
          sprite.crown.scale.set(Math.max(0.001, crown * (1 + grow.lush * sprite.lush)));
          sprite.crown.alpha = clamp(3 * crown);
        }
      }
      const wind = reduced ? 0 : this.windAt(tree.x, tree.y).x;
      frame.growth = s;
      frame.t = t;
      frame.wind = wind;
      frame.lush = sprite.lush;
      frame.reduced = reduced;
      if (crownMesh && sprite.mesh && !stillDone) crownMesh.lay(sprite.mesh, tree, frame);
      if (crownPieces && !stillDone) for (let k = 0; k < sprite.pieces.length; k++) crownPieces.place(sprite.pieces[k], tree, k, frame);
      // The parts are laid again only while they grow, or when the ground's wetness changes.
      if ((parts || crownMotion) && (sprite.laidGrowth !== s || sprite.laidLush !== sprite.lush)) {
        const posed = this.partFrame;
        posed.growth = s;
        posed.lush = sprite.lush;
        sprite.layCrown(rule, tree, posed);
      }
      if (parts) {
        sprite.crown.rotation = reduced ? 0 : crownTurnAt(parts.turn(tree), t, wind);
        continue;
      }
      sprite.crown.rotation = reduced
        ? 0
        : sway.a1 * Math.sin(t * tree.sway * sway.f1 + tree.phase) +
          sway.a2 * Math.sin(t * tree.sway * sway.f2 + 2 * tree.phase) +
          sway.wind * wind;
    }
    const { life, lifePieces, lifeMesh, lifeMotion, lifeFrom = 1, lifeWhenStill = false } = rule;
    // Under reduced motion every tree stands grown and calm: the picture stands once drawn.
    this.settled = reduced;
    if (reduced && this.stillLife === points) return;
    clearDrawn(this.life);
    this.stillLife = reduced ? points : -1;
    const lifeShown = !reduced || lifeWhenStill;
    if (lifePieces || lifeMesh || lifeMotion) {
      const frame = this.lifeFrame;
      frame.t = t;
      frame.reduced = reduced;
      for (let i = 0; i < trees.length; i++) {
        const tree = trees[i];
        const { lifeSet, lifePieces: pieces, lifeMesh: mesh } = sprites[i];
        frame.crown = crownOf(rule, tree, age, reduced);
        lifeSet.visible = lifeShown && showsLife(rule, tree, age, reduced, frame.crown, lifeFrom);
        if (!lifeSet.visible) continue;
        if (lifePieces) for (let k = 0; k < pieces.length; k++) lifePieces.place(pieces[k], tree, k, frame);
        if (lifeMesh && mesh) lifeMesh.lay(mesh, tree, frame);
        const motion = sprites[i].lifeMotion;
        if (lifeMotion?.grows && motion) {
          // Laid while it grows; once grown (or standing still) it stands as laid.
          const stands = reduced ? 2 : t >= lifeMotion.grows(tree) ? 1 : 0;
          if (stands === 0 || sprites[i].lifeStands !== stands) {
            sprites[i].lifeStands = stands;
            motion.begin();
            lifeMotion.lay(motion, tree, frame);
            motion.end();
          }
        }
      }
    }
    if (this.sharedLife && lifeMotion) this.layShared(lifeMotion, lifeShown, lifeFrom);
    const glints = this.glints;
    glints?.begin();
    if (lifeShown && (life || glints)) {
      const showing = this.showing;
      showing.length = 0;
      for (const tree of trees) if (showsLife(rule, tree, age, reduced, crownOf(rule, tree, age, reduced), lifeFrom)) showing.push(tree);
      for (const tree of showing) {
        life?.(this.life, tree, t, showing, crownOf(rule, tree, age, reduced), reduced);
        if (glints) rule.lifeGlints!(glints, tree, t);
      }
    }
    glints?.end();
  }

  /** Lays every tree's life into the shared mesh when a tree's life shows, hides or grows since it was last laid. */
  private layShared(rule: NonNullable<TreeRule<T>['lifeMotion']>, lifeShown: boolean, lifeFrom: number): void {
    const { trees, sharedStands: laid, age, reducedMotion: reduced } = this;
    const frame = this.lifeFrame;
    let changed = laid.length !== trees.length;
    laid.length = trees.length;
    for (let i = 0; i < trees.length; i++) {
      const tree = trees[i];
      const crown = crownOf(this.rule, tree, age, reduced);
      const shows = lifeShown && showsLife(this.rule, tree, age, reduced, crown, lifeFrom);
      const stands = !shows ? -1 : reduced ? 2 : !rule.grows || frame.t >= rule.grows(tree) ? 1 : 0;
      if (stands === 0 || laid[i] !== stands) changed = true;
      laid[i] = stands;
    }
    if (!changed) return;
    const mesh = this.sharedLife!;
    mesh.begin();
    for (let i = 0; i < trees.length; i++) {
      if (laid[i] < 0) continue;
      frame.crown = crownOf(this.rule, trees[i], age, reduced);
      rule.lay(mesh, trees[i], frame);
    }
    mesh.end();
  }
}

/** The indices of trees from the farthest (highest on the canvas) to the nearest, as the grove stands them. */
function byDepth(trees: readonly Tree[]): number[] {
  return trees.map((_, i) => i).sort((a, b) => trees[a].y - trees[b].y || a - b);
}

/** A tree's growth 0..1 at an age (1 under reduced motion). */
function growthOf<T extends Tree>(rule: TreeRule<T>, tree: T, age: number, reduced: boolean): number {
  return reduced ? 1 : clamp((age - tree.bornAt) / rule.grow.time);
}

/** A tree's crown growth 0..1 at an age. */
function crownOf<T extends Tree>(rule: TreeRule<T>, tree: T, age: number, reduced: boolean): number {
  const { grow } = rule;
  return smoothstep(clamp((growthOf(rule, tree, age, reduced) - grow.crownFrom) / grow.crownOver));
}

/** A tree shows its life once grown, or once its crown passes `lifeFrom` when that is below 1. */
function showsLife<T extends Tree>(rule: TreeRule<T>, tree: T, age: number, reduced: boolean, crown: number, lifeFrom: number): boolean {
  return lifeFrom >= 1 ? growthOf(rule, tree, age, reduced) >= 1 : crown > lifeFrom;
}

/** A leafy lobe: a ring of circles in a darker mix, its centre, a highlight up and left and a glint. */
export function paintLobe(
  g: Drawing,
  x: number,
  y: number,
  radius: number,
  colours: {
    readonly ring: number;
    readonly body: number;
    readonly highlight: number;
    readonly highlightAlpha: number;
    readonly glint?: number;
    readonly glintAlpha?: number;
  },
  ring: { readonly count: number; readonly turn: number; readonly reach: readonly number[]; readonly size: number },
): void {
  for (let j = 0; j < ring.count; j++) {
    const a = ((2 * Math.PI) / ring.count) * j + ring.turn;
    const reach = ring.reach[j % ring.reach.length] * radius;
    g.circle(x + Math.cos(a) * reach, y + Math.sin(a) * reach, ring.size * radius);
  }
  g.fill({ color: colours.ring });
  g.circle(x, y, 0.85 * radius).fill({ color: colours.body });
  g.circle(x - 0.22 * radius, y - 0.25 * radius, 0.52 * radius).fill({ color: colours.highlight, alpha: colours.highlightAlpha });
  if (colours.glint !== undefined)
    g.circle(x - 0.35 * radius, y - 0.4 * radius, 0.2 * radius).fill({ color: colours.glint, alpha: colours.glintAlpha ?? 0.3 });
}

/** The light line a trunk carries on its left: its bark colour mixed halfway toward 0xFFF0D8. */
export function barkLight(bark: number): number {
  return mixColour(bark, 0xfff0d8, 0.5);
}
