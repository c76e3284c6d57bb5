import { Matrix, type GraphicsContext } from 'pixi.js';
import { clamp, mixColour, pointAtDistance, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { layShapes, shapesDrawnBy, stillLook, type BuiltShape } from '../kit/drawnPieces';
import { ovalPoints } from '../kit/drawing';
import { ageClock, LivingView } from '../kit/livingView';
import type { MotionLook } from '../kit/motionProgram';
import { ValuesGate } from '../kit/redrawGates';

const caps = { pieces: 36 };
const timing = { drift: 1000, driftPerPx: 5, settle: 40, glintShare: 0.32 };
const colours = {
  tones: [0xc4b79d, 0xcdbfa4, 0xb9ae9b, 0xb2a690, 0xc9b690, 0xbdb2a6],
  wet: 0x8d7d68,
  edge: 0x7d705c,
  light: 0xf4ecdc,
  knot: 0x8a7b66,
  shadow: 0x4a5058,
  water: 0xffffff,
  glint: 0xffffff,
};
const wetDarkening = 0.3;
/** Points along each side of a branch's outline. */
const outlinePoints = 18;

export interface Driftwood {
  readonly x: number;
  readonly y: number;
  readonly angle: number;
  readonly length: number;
  readonly thickness: number;
  readonly bow: number;
  readonly wave: number;
  readonly stubs: readonly { readonly at: number; readonly side: number; readonly angle: number; readonly length: number }[];
  readonly knots: readonly { readonly at: number; readonly size: number }[];
  readonly tone: number;
  /** Where it starts, relative to its resting place, and how it turns on the way. */
  readonly fromX: number;
  readonly fromY: number;
  readonly turn: number;
  readonly sway: number;
  readonly waterWidth: number;
  readonly waterAlpha: number;
  readonly glintCycle: number;
  readonly phase: number;
  readonly bornAt: number;
  readonly drift: number;
}

/** Hundredths: the driftwood model keeps its numbers rounded. */
const hundredths = (value: number) => Math.round(value * 100) / 100;

/** Pale branches walked along the stroke, each drifting in from the stroke's one side. */
export function driftwoodModelOf(stroke: StrokeRecord): { pieces: Driftwood[]; phase: number } {
  const r = seededRandom(stroke.seed);
  const phase = hundredths(2 * Math.PI * r());
  const { points } = stroke;
  if (points.length === 0) return { pieces: [], phase };
  const direction = (r() < 0.5 ? 0 : Math.PI) + 0.8 * (r() - 0.5);
  const start = points[0].distance;
  const total = strokeLength(stroke) - start;
  const single = points.length === 1;
  const pieces: Driftwood[] = [];
  for (let d = 0; pieces.length < caps.pieces;) {
    const at = pointAtDistance(stroke, start + d);
    const v = clamp(0.6 * at.pressure + 0.4 * (1 - at.speed));
    const planned = 44 + 44 * v + 12 * r();
    const remaining = total - d;
    const last = remaining < planned;
    if (pieces.length > 0 && remaining < 0.4 * planned) break;
    const length = last ? Math.min(planned, Math.max(1.05 * remaining, 0.55 * planned)) : planned;
    const thickness = length * (0.066 + 0.04 * v + 0.02 * r());
    const bow = length * (0.05 + 0.1 * v + 0.03 * r());
    const stubCount = v > 0.55 ? (r() < 0.7 ? 2 : 1) : r() < 0.45 ? 1 : 0;
    const stubs = Array.from({ length: stubCount }, () => ({
      at: hundredths(0.2 + 0.6 * r()),
      side: r() < 0.5 ? -1 : 1,
      angle: hundredths(0.45 + 0.5 * r()),
      length: hundredths(length * (0.26 + 0.24 * r())),
    }));
    const knots = Array.from({ length: Math.floor(3 * r()) }, () => ({
      at: hundredths(0.15 + 0.7 * r()),
      size: hundredths(0.25 + 0.2 * r()),
    }));
    const tone = Math.floor(6 * r());
    const centre = pointAtDistance(stroke, start + d + length / 2);
    const aside = 0.55 * thickness * (2 * r() - 1);
    const angle = centre.angle + (single ? 0.7 : 0.3) * (2 * r() - 1);
    const back = 34 + 26 * r() + 0.2 * length;
    const turn = 0.55 * (2 * r() - 1);
    const sway = 5 + 7 * r();
    pieces.push({
      x: hundredths(centre.x - Math.sin(centre.angle) * aside),
      y: hundredths(centre.y + Math.cos(centre.angle) * aside),
      angle: hundredths(angle),
      length: hundredths(length),
      thickness: hundredths(thickness),
      bow: hundredths(bow),
      wave: hundredths(2 * Math.PI * r()),
      stubs,
      knots,
      tone,
      fromX: hundredths(-back * Math.cos(direction)),
      fromY: hundredths(-0.6 * back * Math.sin(direction)),
      turn: hundredths(turn),
      sway: hundredths(sway),
      waterWidth: hundredths(3 + 4 * r()),
      waterAlpha: hundredths(0.17 + 0.15 * r()),
      glintCycle: Math.round(9000 + 6000 * r()),
      phase: hundredths(2 * Math.PI * r()),
      bornAt: hundredths(centre.time),
      drift: Math.round(timing.drift + timing.driftPerPx * length),
    });
    if (last) break;
    d += 0.9 * length + 4 + 36 * clamp(at.speed) ** 2;
    if (d > total) break;
  }
  return { pieces, phase };
}

/** The centre line's offset and the half thickness at u in -0.5..0.5 along a branch. */
function shapeAt(piece: Driftwood, u: number): { y: number; half: number } {
  const s = u + 0.5;
  const y =
    piece.bow * (0.7 * Math.sin(Math.PI * s) - 0.35) * Math.cos(piece.wave) + 0.3 * piece.bow * Math.sin(2 * Math.PI * s + piece.wave);
  const bulge = 1 + 0.25 * Math.exp(-(((s - 0.35 - 0.3 * Math.sin(piece.wave)) / 0.15) ** 2));
  // Rounded ends: the half thickness falls off like a circle over the last few pixels.
  const end = Math.min(s, 1 - s) * piece.length;
  const round = Math.sqrt(clamp(end / (0.5 * piece.thickness)));
  return { y, half: 0.5 * piece.thickness * (0.8 + 0.2 * Math.sin(Math.PI * s)) * bulge * round };
}

function drawBranch(g: GraphicsContext, piece: Driftwood, wetness: number): void {
  const body = mixColour(colours.tones[piece.tone], colours.wet, wetDarkening * wetness);
  const edge = mixColour(body, colours.edge, 0.45);
  const top: number[] = [];
  const bottom: number[] = [];
  // Spaced closer toward the ends, so that they round off.
  for (let k = 0; k <= outlinePoints; k++) {
    const u = -0.5 * Math.cos((Math.PI * k) / outlinePoints);
    const { y, half } = shapeAt(piece, u);
    top.push(u * piece.length, y - half);
    bottom.unshift(u * piece.length, y + half);
  }
  for (const stub of piece.stubs) {
    const u = stub.at - 0.5;
    const { y, half } = shapeAt(piece, u);
    const a = -stub.side * stub.angle;
    const x0 = u * piece.length;
    const y0 = y + stub.side * 0.4 * half;
    const w = 0.7 * half;
    const tipX = x0 + stub.length * Math.cos(a);
    const tipY = y0 - stub.side * stub.length * Math.abs(Math.sin(a));
    g.poly([x0 - w, y0, tipX - 0.2 * w, tipY - 0.3 * w, tipX + 0.35 * w, tipY + 0.35 * w, x0 + w, y0]).fill({ color: body });
    g.moveTo(x0 - w, y0)
      .lineTo(tipX, tipY - 0.4 * w)
      .stroke({ color: edge, width: 0.6, alpha: 0.6 });
  }
  g.poly([...top, ...bottom]).fill({ color: body });
  g.poly([...top, ...bottom]).stroke({ color: edge, width: 0.8, alpha: 0.7 });
  // Grain along the branch, a light edge on the lit upper side.
  for (const across of [-0.35, 0.1, 0.45]) {
    g.moveTo(-0.42 * piece.length, shapeAt(piece, -0.42).y + across * shapeAt(piece, -0.42).half);
    for (let k = 1; k <= 8; k++) {
      const u = -0.42 + (0.84 * k) / 8;
      const { y, half } = shapeAt(piece, u);
      g.lineTo(u * piece.length, y + across * half + 0.5 * Math.sin(9 * u + piece.wave));
    }
    g.stroke({ color: edge, width: 0.6, alpha: 0.35 });
  }
  g.moveTo(top[2], top[3]);
  for (let k = 2; k < top.length - 2; k += 2) g.lineTo(top[k], top[k + 1] + 0.8);
  g.stroke({ color: colours.light, width: 1.1, alpha: 0.55 });
  for (const knot of piece.knots) {
    const u = knot.at - 0.5;
    const { y, half } = shapeAt(piece, u);
    g.poly(ovalPoints(u * piece.length, y, knot.size * 1.6 * half, knot.size * half, 0, 10)).fill({ color: colours.knot, alpha: 0.6 });
  }
}

/** A branch, its shadow and water line afloat, and its glint, each built once about its middle. */
interface BranchShapes {
  readonly body: readonly BuiltShape[];
  readonly afloat: readonly BuiltShape[];
  readonly glint: readonly BuiltShape[];
}

function branchShapes(piece: Driftwood, wet: number): BranchShapes {
  return {
    body: shapesDrawnBy((g) => drawBranch(g, piece, wet)),
    // Afloat: a lifted shadow under it and a white water line round it.
    afloat: shapesDrawnBy((g) =>
      g
        .poly(ovalPoints(3, 4, 0.56 * piece.length, 0.9 * piece.thickness + 2, 0, 20))
        .fill({ color: colours.shadow, alpha: 0.16 })
        .poly(ovalPoints(0, 0, 0.54 * piece.length + piece.waterWidth / 2, 0.6 * piece.thickness + piece.waterWidth / 2, 0, 24))
        .stroke({ color: colours.water, width: piece.waterWidth, alpha: piece.waterAlpha }),
    ),
    glint: shapesDrawnBy((g) => g.ellipse(0, 0, Math.min(9, 0.12 * piece.length), 0.9).fill({ color: colours.glint })),
  };
}

/** Where a glint `f` of the way along a resting branch runs, about its middle: along its top. */
function glintAt(piece: Driftwood, f: number): readonly [number, number] {
  const along = (f - 0.5) * 0.9 * piece.length;
  const { y: dy, half } = shapeAt(piece, f * 0.9 - 0.45);
  const across = dy - 0.6 * half;
  return [Math.cos(piece.angle) * along - Math.sin(piece.angle) * across, Math.sin(piece.angle) * along + Math.cos(piece.angle) * across];
}

/**
 * A resting branch's glint: once a cycle from its landing it runs from one end of its top to the
 * other over the first 32 % of the cycle, 0.5 sin(pi f) strong.
 */
const glintRun = (piece: Driftwood, from: readonly [number, number], to: readonly [number, number]): MotionLook => ({
  motion: 'sweep',
  rate: (2 * Math.PI * 1000) / piece.glintCycle,
  bornAt: (piece.bornAt + piece.drift) / 1000,
  power: 1 / timing.glintShare,
  gain: 0.5,
  from: 0,
  move: [to[0] - from[0], to[1] - from[1]],
});

/**
 * Pale driftwood branches that float in from one side and come to rest along the stroke, laid
 * into one motion mesh every frame while they drift in and again when the ground's wetness
 * changes; their shadow and water line fade as they land, and the kit's program runs a glint
 * along each resting branch.
 */
export class DriftwoodView extends LivingView {
  private readonly mesh = this.container.addChild(this.motionMesh());
  private model: { pieces: Driftwood[]; phase: number } = { pieces: [], phase: 0 };
  /** When the last branch has drifted in. */
  private landed = 0;
  private wetness: number[] = [];
  private shapes: BranchShapes[] = [];
  private readonly laidGate = new ValuesGate();
  private readonly placement = new Matrix();

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    // Zoomed in past what their curves were built for, the shapes are built again.
    this.mesh.relay = () => {
      this.buildShapes();
      this.lay();
    };
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
    this.readWetness();
  }

  protected rebuild(): void {
    this.model = driftwoodModelOf(this.stroke);
    this.landed = Math.max(0, ...this.model.pieces.map((piece) => piece.bornAt + piece.drift));
    this.readWetness();
  }

  private readWetness(): void {
    this.wetness = this.model.pieces.map((piece) => clamp(this.moistureAt(piece.x, piece.y)));
    this.buildShapes();
    this.laidGate.always();
  }

  private buildShapes(): void {
    this.shapes = this.model.pieces.map((piece, i) => branchShapes(piece, this.wetness[i] ?? 0));
  }

  protected draw(): void {
    if (this.reducedMotion && this.standsStill(this.landed)) return;
    const still = this.reducedMotion;
    // Every frame while they drift in; then only when something changes.
    const drifting = !still && this.age < this.landed;
    if (this.laidGate.changed(drifting ? this.age : -1, this.stroke.points.length, still)) this.lay();
  }

  /** Lays the water lines of the branches afloat, then every branch where its drift puts it, then the resting ones' glints. */
  private lay(): void {
    const { pieces } = this.model;
    const still = this.reducedMotion;
    const { mesh, placement: m } = this;
    const stands = pieces.map((piece) => this.standOf(piece));
    mesh.begin();
    for (const layer of ['afloat', 'body'] as const)
      pieces.forEach((_, i) => {
        const stand = stands[i];
        if (!stand || (layer === 'afloat' && stand.n >= 1)) return;
        const cos = Math.cos(stand.rotation);
        const sin = Math.sin(stand.rotation);
        const y = layer === 'afloat' ? stand.y + 2 * (1 - stand.n) : stand.y;
        const alpha = layer === 'afloat' ? stand.alpha * (1 - stand.n) : stand.alpha;
        layShapes(mesh, this.shapes[i][layer], stillLook, m.set(cos, sin, -sin, cos, stand.x, y), alpha);
      });
    if (!still)
      pieces.forEach((piece, i) => {
        if (!(stands[i] && stands[i].n >= 1)) return;
        const from = glintAt(piece, 0);
        const to = glintAt(piece, 1);
        const cos = Math.cos(piece.angle);
        const sin = Math.sin(piece.angle);
        layShapes(mesh, this.shapes[i].glint, glintRun(piece, from, to), m.set(cos, sin, -sin, cos, piece.x + from[0], piece.y + from[1]));
      });
    mesh.end();
  }

  /** Where a branch stands now on its way in: its place, turn, fade and how far in it is; none before its birth. */
  private standOf(piece: Driftwood) {
    const still = this.reducedMotion;
    if (!(still || this.age > piece.bornAt)) return null;
    const n = still ? 1 : clamp((this.age - piece.bornAt) / piece.drift);
    const travel = 1 - (1 - n) ** 2.4;
    const across = Math.sin(2.2 * Math.PI * n + piece.phase) * piece.sway * (1 - n) ** 1.3;
    const ax = -Math.sin(Math.atan2(piece.fromY, piece.fromX));
    const ay = Math.cos(Math.atan2(piece.fromY, piece.fromX));
    return {
      n,
      x: piece.x + piece.fromX * (1 - travel) + ax * across,
      y: piece.y + piece.fromY * (1 - travel) + ay * across,
      rotation: piece.angle + piece.turn * (1 - travel) + 0.1 * Math.sin(1.6 * Math.PI * n + piece.phase) * (1 - n),
      alpha: clamp(3.5 * n),
    };
  }
}
