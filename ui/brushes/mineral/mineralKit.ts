import { Container, type Graphics, type GraphicsContext } from 'pixi.js';
import { clamp, easeOutBack, mixColour, resampleStroke } from '../../document/brushHelpers';
import type { StrokeRecord, StrokeSample } from '../../document/types';
import { DrawnBody, type Drawing } from '../kit/drawnPieces';
import { ageClock, LivingView } from '../kit/livingView';
import { crossShape, type MotionMesh, type MotionShape } from '../kit/motionMesh';
import type { MotionLook } from '../kit/motionProgram';
import { SettleGate, ValuesGate } from '../kit/redrawGates';
import { cycle } from '../kit/timing';

/** Spacing of a mineral's pieces: `base` + `speed` x the sample's speed. */
export interface PieceSpacing {
  readonly base: number;
  readonly speed: number;
}

/** The samples a mineral's pieces sit on, at most `cap` of them. */
export function pieceSamples(stroke: StrokeRecord, spacing: PieceSpacing, cap: number): StrokeSample[] {
  return resampleStroke(stroke, (s) => spacing.base + spacing.speed * clamp(s.speed)).slice(0, cap);
}

/** True when a stroke is a single point (or points that never move): it grows one larger cluster. */
export function isOnePoint(stroke: StrokeRecord): boolean {
  const points = stroke.points;
  return points.length > 0 && !(points[points.length - 1].distance - points[0].distance > 0);
}

/** A springy growth 0..1+ through `easeOutBack` with `overshoot`, capped at `most` of full size. */
export function springGrowth(age: number, bornAt: number, time: number, overshoot: number, most: number): number {
  const g = clamp((age - bornAt) / time);
  return g <= 0 ? 0 : Math.min(most, easeOutBack(g, overshoot));
}

/** The bounce 1 - (1 - g)^3 x (1 + k sin(pi g)) of a piece that grows over `time` ms. */
export function bounceGrowth(age: number, bornAt: number, time: number, k: number): number {
  const g = clamp((age - bornAt) / time);
  return g <= 0 ? 0 : 1 - (1 - g) ** 3 * (1 + k * Math.sin(Math.PI * g));
}

/** A face lit from the upper left: its dark and light tones mixed by 0.5 + 0.5 cos(face angle - `light`). */
export function litFace(dark: number, light: number, angle: number, lightAngle = 1.2 * Math.PI): number {
  return mixColour(dark, light, 0.5 + 0.5 * Math.cos(angle - lightAngle));
}

/** The `power`-th roots of glint thresholds worked out so far, as (power, threshold, root) triples. */
const glintRoots: number[] = [];

/** threshold^(1/power), worked out once for each pair a view asks with. */
function glintRoot(power: number, threshold: number): number {
  for (let i = 0; i < glintRoots.length; i += 3) if (glintRoots[i] === power && glintRoots[i + 1] === threshold) return glintRoots[i + 2];
  const root = threshold > 0 ? threshold ** (1 / power) : 0;
  glintRoots.push(power, threshold, root);
  return root;
}

/** A glint with strength max(0, sin(phase))^power, 0 below `threshold`. */
export function glint(phase: number, power: number, threshold: number): number {
  const sine = Math.sin(phase);
  // Well below the threshold's root the power cannot reach the threshold: it is not worked out.
  if (!(sine > 0) || sine < 0.999999 * glintRoot(power, threshold)) return 0;
  const strength = sine ** power;
  return strength > threshold ? strength : 0;
}

/** The pure colour at `turn` round the colour wheel (0..1, wrapping), as a 24-bit colour. */
export function hueColour(turn: number): number {
  const h = (((turn % 1) + 1) % 1) * 6;
  return (hueChannel(h, 0) << 16) | (hueChannel(h, 4) << 8) | hueChannel(h, 2);
}

/** One channel 0..255 of the pure colour at `h` (0..6) round the wheel, `offset` sixths along. */
function hueChannel(h: number, offset: number): number {
  return Math.round(255 * clamp(Math.abs(((h + offset) % 6) - 3) - 1));
}

/** A four-pointed sparkle: a cross of two lines, `reach` each way, with an optional diagonal cross at half the reach. */
export function sparkleCross(g: Drawing, x: number, y: number, reach: number, colour: number, alpha: number, diagonal = false): void {
  g.moveTo(x - reach, y)
    .lineTo(x + reach, y)
    .moveTo(x, y - reach)
    .lineTo(x, y + reach);
  if (diagonal) {
    const d = 0.35 * reach;
    g.moveTo(x - d, y - d)
      .lineTo(x + d, y + d)
      .moveTo(x - d, y + d)
      .lineTo(x + d, y - d);
  }
  g.stroke({ color: colour, width: 1, alpha, cap: 'round' });
}

/** The corners of a regular polygon of `count` corners, flattened by `flat` across y, turned by `turn`. */
export function polygonPoints(x: number, y: number, radius: number, count: number, turn: number, flat = 1): number[] {
  const points: number[] = [];
  for (let k = 0; k < count; k++) {
    const a = turn + (2 * Math.PI * k) / count;
    points.push(x + radius * Math.cos(a), y + flat * radius * Math.sin(a));
  }
  return points;
}

/**
 * A light travelling along a stroke of `length` px at `speed` px a second: at `start` px at first,
 * and round again every `length + gap` px, entering and leaving half a gap beyond the ends.
 */
export function travellingLight(start: number, speed: number, seconds: number, length: number, gap: number): number {
  return cycle(start + speed * seconds + gap / 2, length + gap) - gap / 2;
}

/** A long piece pointing from its foot (a needle, a prism of a fan). */
export interface PointedPiece {
  readonly x: number;
  readonly y: number;
  /** Direction from its foot, in radians (straight up is -pi/2). */
  readonly angle: number;
  readonly length: number;
  readonly width: number;
  readonly tone: number;
  readonly rate: number;
  readonly phase: number;
  readonly bornAt: number;
}

/** Local (along, across) coordinates of a piece at (x, y) pointing at `angle`, mapped to the canvas. */
export type PieceFrame = (along: number, across: number) => readonly [number, number];

/** The frame of a piece at (x, y) pointing at `angle`. */
export function pointingFrame(x: number, y: number, angle: number): PieceFrame {
  const cos = Math.cos(angle);
  const sin = Math.sin(angle);
  return (u, v) => [x + u * cos - v * sin, y + u * sin + v * cos] as const;
}

/** A two-faced prism from its foot along its frame: `length` long, `half` wide each side, pointed over its last `tip` px; the lit face on the -across side. */
export function pointedPrism(
  g: Drawing,
  at: PieceFrame,
  length: number,
  half: number,
  tip: number,
  colours: { readonly lit: number; readonly shade: number; readonly edge: number },
): void {
  const shaft = Math.max(0, length - tip);
  g.poly([...at(0, -half), ...at(shaft, -half), ...at(length, 0), ...at(0, 0)]).fill({ color: colours.lit });
  g.poly([...at(0, 0), ...at(length, 0), ...at(shaft, half), ...at(0, half)]).fill({ color: colours.shade });
  g.poly([...at(0, -half), ...at(shaft, -half), ...at(length, 0), ...at(shaft, half), ...at(0, half)]).stroke({
    color: colours.edge,
    width: 0.6,
  });
}

/**
 * A glint the kit's program runs: a power of the sine of rate x the piece's own seconds + phase,
 * from its birth at `bornAt` ms; standing at `still` under reduced motion.
 */
export function glintWave(rate: number, phase: number, bornAt: number, power: number, still = 0) {
  return { motion: 'glint', rate, phase, bornAt: bornAt / 1000, power, still } as const satisfies MotionLook;
}

/**
 * A wander the kit's program runs, from its birth at `bornAt` ms: sin(rate x t + phase) along its
 * first axis and cos(0.7 rate x t + `second`) along its second, t the piece's own seconds.
 */
export function wanderWave(rate: number, phase: number, bornAt: number, second: number) {
  return { motion: 'wander', rate, phase, bornAt: bornAt / 1000, power: second - 0.7 * phase + Math.PI / 2 } as const satisfies MotionLook;
}

/** A four-pointed sparkle of 1-px round-capped lines, reaching half a pixel past the motion's size. */
export const roundCrossShape = crossShape([0, Math.PI / 2], 1, 0.5);

/** A layer whose sparkle adds to what lies beneath it. */
export function sparkleLayer(): Container {
  const layer = new Container();
  layer.blendMode = 'add';
  return layer;
}

/** Milliseconds a mineral's body keeps being redrawn after its last piece has grown. */
const settleMargin = 40;

/**
 * The life every mineral shares: its body is redrawn every frame while a piece grows (until the
 * latest finish of any piece, plus 40 ms), then once more, and left as drawn; a new point or a
 * change of reduced motion draws it again. Only its sparkle, drawn by `drawSparkle`, moves after.
 */
export abstract class MineralView<Model> extends LivingView {
  protected model: Model;
  /** The body is complete and need not be redrawn. */
  protected finished = false;
  /** The reduced-motion flag of the last frame. */
  protected reduced = false;
  private readonly bodyDrawn = new ValuesGate();
  /** `grownAt` of the model, worked out once a rebuild. */
  private doneAt = Number.NaN;
  private bodies: Graphics[] = [];
  /** Bodies the kit's program draws: laid after each redraw. */
  private drawnBodies: DrawnBody[] = [];

  protected constructor(stroke: StrokeRecord, empty: Model) {
    super(stroke, ageClock);
    this.model = empty;
  }

  /** The layers of the body: cleared before each redraw and kept as textures once it rests. */
  protected holdBodies(...bodies: Graphics[]): void {
    this.bodies = bodies;
    for (const body of bodies) this.stillLayers.add(body);
  }

  /** A body drawn by the kit's program, laid after each redraw. */
  protected holdDrawnBody(body: DrawnBody): void {
    this.drawnBodies.push(body);
  }

  protected rebuild(): void {
    this.model = this.build();
    this.doneAt = Number.NaN;
    this.finished = false;
    this.glintsGate.unsettle();
  }

  /** The motion meshes of the glints, laid together by `layPieces`. */
  private readonly glintMeshes: MotionMesh[] = [];
  private readonly glintsGate = new SettleGate();

  /** A motion mesh in `layer`, laid by `layPieces`. */
  protected glintMeshIn(layer: Container, shape: MotionShape | null = null): MotionMesh {
    const mesh = layer.addChild(this.motionMesh(shape));
    this.glintMeshes.push(mesh);
    return mesh;
  }

  /**
   * Lays the glint meshes, `each` piece that shows in turn (by default those grown): every frame
   * while a piece grows, then once, and again when the model or the motion setting changes; the
   * program moves them after.
   */
  protected layPieces<P>(
    pieces: readonly P[],
    grown: (piece: P) => boolean,
    each: (piece: P, index: number) => void,
    shows: (piece: P) => boolean = grown,
  ): void {
    if (this.motionChanged) this.glintsGate.unsettle();
    if (!this.glintsGate.open) return;
    for (const mesh of this.glintMeshes) mesh.begin();
    let growing = false;
    pieces.forEach((piece, i) => {
      if (!grown(piece)) growing = true;
      if (shows(piece)) each(piece, i);
    });
    for (const mesh of this.glintMeshes) mesh.end();
    if (!growing) this.glintsGate.settle();
  }

  protected draw(): void {
    if (Number.isNaN(this.doneAt)) this.doneAt = this.grownAt() + settleMargin;
    const done = this.doneAt;
    if (this.standsStill(done)) return;
    const growing = !this.reducedMotion && this.age < done;
    if (growing ? this.bodyDrawn.always() : this.bodyDrawn.changed(this.stroke.points.length, this.reducedMotion)) {
      for (const body of this.bodies) body.clear();
      for (const body of this.drawnBodies) body.drawing.clear();
      this.drawBody();
      for (const body of this.drawnBodies) body.lay();
    }
    this.finished = !growing;
    this.reduced = this.reducedMotion;
    this.drawSparkle();
  }

  /** Age in ms of a piece born at `bornAt`; all grown under reduced motion. */
  protected ageOf(bornAt: number): number {
    return this.reducedMotion ? Infinity : this.age - bornAt;
  }

  /** Seconds of a piece's own sparkle clock (0 under reduced motion). */
  protected secondsOf(bornAt: number): number {
    return this.reducedMotion ? 0 : Math.max(0, this.age - bornAt) / 1000;
  }

  protected abstract build(): Model;
  /** The latest moment, on the stroke's age, at which a piece finishes growing. */
  protected abstract grownAt(): number;
  protected abstract drawBody(): void;
  protected abstract drawSparkle(): void;
}

/** How far a piece born at `bornAt` has grown at `age` (0 before its birth). */
export type PieceGrowth = (age: number, bornAt: number) => number;

/**
 * A mineral of pieces that each grow over the same time: one body, which the kit's program draws,
 * below one additive sparkle layer. Its body is done when the latest-born piece has grown.
 */
export abstract class PieceMineralView<Piece extends { readonly bornAt: number }> extends MineralView<Piece[]> {
  /** The body's drawing, laid after each redraw. */
  protected readonly body: GraphicsContext;
  private readonly drawnBody: DrawnBody;
  /** The additive layer the glints lie in. */
  protected readonly sparkleLayer = sparkleLayer();

  protected constructor(
    stroke: StrokeRecord,
    private readonly growTime: number,
    private readonly growth: PieceGrowth,
  ) {
    super(stroke, []);
    this.drawnBody = new DrawnBody(this.motionMesh());
    this.holdDrawnBody(this.drawnBody);
    this.body = this.drawnBody.drawing;
    this.container.addChild(this.drawnBody.mesh, this.sparkleLayer);
  }

  protected override release(): void {
    this.drawnBody.destroy();
  }

  /** A motion mesh in the sparkle layer, laid by `layGlints`. */
  protected glintMesh(shape: MotionShape | null = null): MotionMesh {
    return this.glintMeshIn(this.sparkleLayer, shape);
  }

  /** Lays the glint meshes, `each` grown piece in turn (see `layPieces`). */
  protected layGlints(each: (piece: Piece, index: number) => void): void {
    this.layPieces(this.model, (piece) => this.grownOf(piece) >= 1, each);
  }

  protected grownAt(): number {
    return Math.max(0, ...this.model.map((piece) => piece.bornAt + this.growTime));
  }

  /** A piece's growth; full under reduced motion. */
  protected grownOf(piece: Piece): number {
    return this.reducedMotion ? 1 : this.growth(this.age, piece.bornAt);
  }
}
