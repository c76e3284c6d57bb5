import { Matrix, type GraphicsContext } from 'pixi.js';
import { clamp, mixColour, pointAtDistance, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { layShapes, shapesDrawnBy, stillLook, type BuiltShape } from '../kit/drawnPieces';
import { ageClock, LivingView } from '../kit/livingView';
import type { MotionLook } from '../kit/motionProgram';
import { ValuesGate } from '../kit/redrawGates';

const caps = { logs: 70, shortest: 0.62, tapLength: 12 };
const timing = { lag: 20, drop: 640, settle: 40 };
/** The end cap of a log is an ellipse this deep, as a share of its radius. */
const capDepth = 0.4;
const colours = {
  tones: [0xa4774e, 0x9a6d45, 0xb08358, 0x8f6744],
  wet: 0x5e4636,
  shadow: 0x4a3a30,
  edge: 0x4a3328,
  light: 0xfff0d2,
  thin: 0xfff6e0,
  highlight: 0xfff1d6,
  rim: 0x5e3f2a,
  face: 0xf0dcae,
  ring: 0xbc8a54,
  pith: 0xa87442,
};
const wetDarkening = 0.22;

export interface Grain {
  readonly v: number;
  readonly from: number;
  readonly to: number;
  readonly wave: number;
  readonly phase: number;
  readonly light: boolean;
}

export interface Knot {
  readonly u: number;
  readonly v: number;
  readonly size: number;
}

export interface LogPiece {
  readonly x: number;
  readonly y: number;
  readonly length: number;
  readonly radius: number;
  readonly angle: number;
  readonly face: 1 | -1;
  readonly tone: number;
  readonly rings: number;
  readonly bark: readonly number[];
  readonly grain: readonly Grain[];
  readonly knots: readonly Knot[];
  readonly crack: number;
  readonly tilt: 1 | -1;
  readonly phase: number;
  readonly bornAt: number;
  readonly distance: number;
}

export interface LogModel {
  readonly pieces: readonly LogPiece[];
  readonly phase: number;
}

type Random = () => number;

function radiusAt(stroke: StrokeRecord, d: number): number {
  const at = pointAtDistance(stroke, d);
  return 6 + 7.5 * clamp(at.pressure) + 3 * (1 - clamp(at.speed));
}

/** The drawn details of one log, in the order its draws are taken. */
function logDetails(r: Random, angle: number, radius: number) {
  const tone = Math.floor(4 * r());
  const bark = Array.from({ length: 16 }, () => 2 * r() - 1);
  const lines = 4 + Math.floor(2 * r());
  const grain = Array.from({ length: lines }, (_, i) => ({
    v: -0.78 + (1.56 * (i + 0.7 * r())) / lines,
    from: -1 + 0.5 * r(),
    to: 0.35 + 0.65 * r(),
    wave: 0.03 + 0.05 * r(),
    phase: 2 * Math.PI * r(),
    light: i % 2 === 1,
  }));
  const knots = Array.from({ length: Math.floor(3.2 * r()) }, () => ({
    u: 1.4 * (r() - 0.5),
    v: 1.1 * (r() - 0.5),
    size: 0.16 + 0.14 * r(),
  }));
  const face: 1 | -1 = Math.sin(angle) + 0.35 * Math.cos(angle) >= 0 ? 1 : -1;
  const rings = 3 + Math.floor(2 * r() + radius / 9);
  const crack = 2 * Math.PI * r();
  const tilt: 1 | -1 = r() < 0.5 ? -1 : 1;
  return { tone, bark, grain, knots, face, rings, crack, tilt, phase: 2 * Math.PI * r() };
}

/** A chain of cut logs laid along the stroke by walking it; a tap is one log. */
export function logModelOf(stroke: StrokeRecord): LogModel {
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const { points } = stroke;
  if (points.length === 0) return { pieces: [], phase };
  const total = strokeLength(stroke) - points[0].distance;
  const start = points[0].distance;
  if (total < caps.tapLength) {
    const radius = radiusAt(stroke, start) + 1;
    const length = radius * (3.3 + 1.3 * r()) + 10;
    const angle = 1.5 * (r() - 0.5);
    const piece = {
      x: points[0].x,
      y: points[0].y,
      length,
      radius,
      angle,
      ...logDetails(r, angle, radius),
      bornAt: points[0].time,
      distance: 0,
    };
    return { pieces: [piece], phase };
  }
  const pieces: LogPiece[] = [];
  for (let l = 0; pieces.length < caps.logs;) {
    const radius = radiusAt(stroke, start + l);
    const planned = radius * (3.3 + 1.3 * r()) + 10;
    const remaining = total - l;
    if (pieces.length > 0 && remaining < caps.shortest * planned) break;
    const u = clamp(remaining, caps.shortest * planned, planned);
    const a = pointAtDistance(stroke, start + l);
    const b = pointAtDistance(stroke, start + l + u);
    const angle = Math.hypot(b.x - a.x, b.y - a.y) < 2 ? a.angle : Math.atan2(b.y - a.y, b.x - a.x);
    const bornAt = pieces.length === 0 ? a.time : pointAtDistance(stroke, start + l + caps.shortest * planned).time;
    const details = logDetails(r, angle, radius);
    pieces.push({ x: (a.x + b.x) / 2, y: (a.y + b.y) / 2, length: u, radius, angle, ...details, bornAt, distance: l });
    l += u + 1.5 + 9 * clamp(a.speed) ** 2;
  }
  return { pieces, phase };
}

/** The drop: height factor, squash and time since the first impact, at drop fraction n. */
export function logDrop(n: number): { c: number; q: number } {
  let c = 0;
  if (n < 0.5) c = 1 - (n / 0.5) ** 2;
  else if (n < 0.8) {
    const k = (n - 0.5) / 0.3;
    c = 0.6 * k * (1 - k);
  } else if (n < 0.95) {
    const k = (n - 0.8) / 0.15;
    c = 0.16 * k * (1 - k);
  }
  let q = 0;
  if (n >= 0.5 && n < 0.6) q = 0.09 * Math.sin(((n - 0.5) / 0.1) * Math.PI);
  else if (n >= 0.8 && n < 0.86) q = 0.09 * 0.35 * Math.sin(((n - 0.8) / 0.06) * Math.PI);
  return { c, q };
}

/** The log's outline in its own frame (along x, centred): long sides roughened by its bark, elliptical ends. */
function bodyOutline(log: LogPiece): number[] {
  const half = log.length / 2;
  const R = log.radius;
  const capX = capDepth * R;
  const points: number[] = [];
  for (let k = 0; k < 8; k++) points.push(-half + capX + ((2 * half - 2 * capX) * k) / 7, -R * (1 + 0.09 * log.bark[k]));
  for (let k = 1; k < 8; k++) {
    const a = -Math.PI / 2 + (Math.PI * k) / 8;
    points.push(half - capX + capX * Math.cos(a), R * Math.sin(a));
  }
  for (let k = 0; k < 8; k++) points.push(half - capX - ((2 * half - 2 * capX) * k) / 7, R * (1 + 0.09 * log.bark[8 + k]));
  for (let k = 1; k < 8; k++) {
    const a = Math.PI / 2 + (Math.PI * k) / 8;
    points.push(-half + capX + capX * Math.cos(a), R * Math.sin(a));
  }
  return points;
}

/** One log drawn once, resting, in its own frame. */
function drawLog(g: GraphicsContext, log: LogPiece, wet: number): void {
  const R = log.radius;
  const half = log.length / 2;
  const body = mixColour(colours.tones[log.tone], colours.wet, wetDarkening * wet);
  const outline = bodyOutline(log);
  g.poly(outline).stroke({ color: 0xffffff, width: 2.4, alpha: 0.2 });
  g.poly(outline)
    .fill({ color: body })
    .stroke({ color: mixColour(body, colours.edge, 0.5), width: 1.1 });
  const inner = half - capDepth * R;
  g.rect(-inner, 0.3 * R, 2 * inner, 0.5 * R).fill({ color: mixColour(body, colours.edge, 0.35), alpha: 0.5 });
  g.rect(-inner, -0.6 * R, 2 * inner, 0.38 * R).fill({ color: mixColour(body, colours.light, 0.42), alpha: 0.45 });
  g.moveTo(-inner, -0.5 * R)
    .lineTo(inner, -0.5 * R)
    .stroke({ color: colours.thin, width: 0.8, alpha: 0.5 });
  for (const line of log.grain) {
    const from = line.from * inner;
    const to = line.to * inner;
    g.moveTo(from, line.v * R);
    for (let k = 1; k < 6; k++) {
      const x = from + ((to - from) * k) / 5;
      g.lineTo(x, (line.v + line.wave * Math.sin(line.phase + (k * Math.PI) / 2.5)) * R);
    }
    g.stroke({ color: line.light ? mixColour(body, colours.light, 0.45) : mixColour(body, colours.edge, 0.55), width: 0.8, alpha: 0.75 });
  }
  for (const knot of log.knots) {
    const x = knot.u * inner;
    const y = knot.v * R;
    const s = knot.size * R;
    g.ellipse(x, y, 1.6 * s, s).fill({ color: mixColour(body, colours.edge, 0.5) });
    g.ellipse(x, y, 1.1 * s, 0.65 * s).fill({ color: mixColour(body, colours.light, 0.25) });
    g.ellipse(x, y, 0.5 * s, 0.3 * s).fill({ color: mixColour(body, colours.edge, 0.7) });
  }
  g.moveTo(-inner, -0.8 * R)
    .lineTo(inner, -0.8 * R)
    .stroke({ color: colours.highlight, width: 1.6, alpha: 0.5, cap: 'round' });
  // The cut end: bark rim, face, rings, pith and a crack from the pith.
  const x = log.face * (half - capDepth * R);
  g.ellipse(x, 0, capDepth * R, R).fill({ color: mixColour(body, colours.rim, 0.3) });
  const face = wet > 0 ? mixColour(colours.face, body, 0.12 * wet) : colours.face;
  g.ellipse(x, 0, 0.86 * capDepth * R, 0.86 * R).fill({ color: face });
  const rings = Math.min(4, log.rings);
  for (let i = 1; i <= rings; i++) {
    const f = (0.86 * i) / (rings + 1);
    g.ellipse(x, 0, f * capDepth * R, f * R).stroke({ color: colours.ring, width: 0.6, alpha: 0.8 });
  }
  g.circle(x, 0, Math.max(0.8, 0.08 * R)).fill({ color: colours.pith });
  g.moveTo(x, 0)
    .lineTo(x + 0.8 * capDepth * R * Math.cos(log.crack), 0.8 * R * Math.sin(log.crack))
    .stroke({ color: colours.pith, width: 0.7 });
}

/** A log's shadows, its body and its glint, each built once about its middle. */
interface LogShapes {
  readonly shadow: readonly BuiltShape[];
  readonly body: readonly BuiltShape[];
  readonly glint: readonly BuiltShape[];
}

function logShapes(log: LogPiece, wet: number): LogShapes {
  const R = log.radius;
  const halfLength = log.length / 2;
  const inner = halfLength - capDepth * R;
  return {
    shadow: shapesDrawnBy((g) => {
      g.ellipse(0, 0, halfLength + 0.6 * R, 0.55 * R).fill({ color: colours.shadow, alpha: 0.06 });
      g.ellipse(0, 0, halfLength + 0.2 * R, 0.38 * R).fill({ color: colours.shadow, alpha: 0.13 });
    }),
    body: shapesDrawnBy((g) => drawLog(g, log, wet)),
    glint: shapesDrawnBy((g) => {
      g.moveTo(-0.8 * inner, -0.7 * R)
        .lineTo(0.8 * inner, -0.7 * R)
        .stroke({ color: 0xffffff, width: 1.4, alpha: 0.3, cap: 'round' });
      g.ellipse(log.face * inner - 0.1 * R, -0.35 * R, 0.12 * R, 0.25 * R).fill({ color: 0xffffff, alpha: 0.3 });
    }),
  };
}

/** A landed log's glint, max(0, sin(0.55 t - 0.012 x - 0.008 y + phase))^6, shown above 0.02. */
const glintOf = (log: LogPiece, phase: number): MotionLook => ({
  motion: 'glint',
  rate: 0.55,
  phase: -0.012 * log.x - 0.008 * log.y + phase + 0.3 * log.phase,
  power: 6,
  from: 0.02,
});

/**
 * Cut logs dropped in a chain: each falls and bounces twice, then lies still. Laid into one
 * motion mesh every frame while they fall and again when the ground's wetness changes, which
 * darkens them at once; once every log has landed the kit's program glints them.
 */
export class LogView extends LivingView {
  private readonly mesh = this.container.addChild(this.motionMesh());
  private model: LogModel = { pieces: [], phase: 0 };
  /** When the last log is born. */
  private lastBorn = 0;
  private order: number[] = [];
  private wetness: number[] = [];
  private shapes: LogShapes[] = [];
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
    this.model = logModelOf(this.stroke);
    this.lastBorn = Math.max(0, ...this.model.pieces.map((log) => log.bornAt));
    this.order = this.model.pieces.map((_, i) => i).sort((a, b) => this.model.pieces[a].y - this.model.pieces[b].y);
    this.readWetness();
  }

  private readWetness(): void {
    this.wetness = this.model.pieces.map((log) => clamp(this.moistureAt(log.x, log.y)));
    this.buildShapes();
    this.laidGate.always();
  }

  private buildShapes(): void {
    this.shapes = this.model.pieces.map((log, i) => logShapes(log, this.wetness[i] ?? 0));
  }

  protected draw(): void {
    const landedAt = this.lastBorn + timing.lag + timing.drop + timing.settle;
    if (this.reducedMotion && this.standsStill(this.lastBorn + 680)) return;
    const still = this.reducedMotion;
    // Every frame while they fall; then only when something changes.
    const falling = !still && this.age < landedAt;
    if (this.laidGate.changed(falling ? this.age : -1, this.stroke.points.length, still)) this.lay();
  }

  /** Lays every log, nearest last: its shadow, its body where its fall puts it, its glint once every log has landed. */
  private lay(): void {
    const { pieces, phase } = this.model;
    const still = this.reducedMotion;
    const landed = still || this.age >= this.lastBorn + timing.lag + timing.drop + timing.settle;
    const { mesh, placement: m } = this;
    mesh.begin();
    for (const index of this.order) {
      const log = pieces[index];
      const shapes = this.shapes[index];
      if (!(still || this.age - log.bornAt - timing.lag > 0)) continue;
      const n = still ? 1 : clamp((this.age - log.bornAt - timing.lag) / timing.drop);
      const { c, q } = logDrop(n);
      const alpha = clamp(7 * n);
      const R = log.radius;
      const lift = (13 + 0.9 * R) * c;
      const turned = (rotation: number, sx: number, sy: number, x: number, y: number) =>
        m.set(Math.cos(rotation) * sx, Math.sin(rotation) * sx, -Math.sin(rotation) * sy, Math.cos(rotation) * sy, x, y);
      const shadow = 1 + 0.02 * lift;
      layShapes(
        mesh,
        shapes.shadow,
        stillLook,
        turned(log.angle, shadow, shadow, log.x + 0.15 * R, log.y + 0.85 * R),
        alpha / (1 + 0.04 * lift),
      );
      const wobble = n >= 0.5 ? 0.05 * log.tilt * (1 - n) * Math.sin(26 * (n - 0.5)) : 0;
      layShapes(
        mesh,
        shapes.body,
        stillLook,
        turned(log.angle + log.tilt * c * 0.35 + wobble, 1 - q / 2, 1 + q, log.x, log.y - lift),
        alpha,
      );
      if (landed && !still) layShapes(mesh, shapes.glint, glintOf(log, phase), turned(log.angle, 1, 1, log.x, log.y), alpha);
    }
    mesh.end();
  }
}
