import { Container, Graphics } from 'pixi.js';
import {
  angleDifference,
  clamp,
  easeOutCubic,
  mixColour,
  pointAtDistance,
  seededRandom,
  smoothPasses,
  strokeLength,
} from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { pointNormals } from '../kit/geometry';
import { builtShapes, layDrawn, layScaledShapes, layShapes, stillLook, type BuiltShape, type Drawing } from '../kit/drawnPieces';
import { ageClock, LivingView } from '../kit/livingView';
import type { MotionLook } from '../kit/motionProgram';
import { PieceObjects } from '../kit/pieceObjects';
import { SettleGate } from '../kit/redrawGates';
import { cycle, steppedTime } from '../kit/timing';
import { metalLight } from './metalLight';
import { shapesOf } from './restingMetal';

const glintModel = { per: 350, most: 3, offset: 400, paceBase: 20, paceRandom: 16, gapBase: 90, gapRandom: 130 };
const curlModel = { sizeBase: 0.85, sizeRandom: 0.3, turnBase: 0.95, turnRandom: 0.35, step: 0.28 };
const tapModel = {
  below: 10,
  widthBase: 1.8,
  widthPressure: 1.2,
  leadIn: 4,
  leadStep: 2.2,
  turns: 1.45,
  radiusBase: 8,
  radiusWidth: 1.8,
  inner: 0.32,
  innerWidth: 1.3,
  innerPx: 0.8,
  delay: 30,
  step: 14,
};
const lineModel = {
  least: 2.5,
  perLength: 600,
  beyond: 0.5,
  smoothing: 9,
  fewestPasses: 2,
  mostPasses: 4,
  widthBase: 1.2,
  widthPressure: 1.5,
  widthSlow: 1.1,
  widthPasses: 10,
};
const endCurl = {
  back: 24,
  further: 48,
  leastTurn: 0.05,
  per: 40,
  least: 0.45,
  radiusBase: 7,
  radiusWidth: 1.8,
  turns: 1.05,
  turnsBase: 0.6,
  turnsShare: 0.4,
  delay: 300,
  taper: 0.5,
};
const gathering = { settle: 3700, stillSettle: 500, startWidth: 0.55, growTime: 320 };
const whip = { delay: 250, until: 3650, decay: 3, reach: 55, rate: 8, wave: 26, height: 2.4 };
const spring = { decay: 6.5, rate: 9 };
/** The wire's passes: offset toward the light as a fraction of the width, width as a fraction plus px, colour. */
const passes = [
  { offset: -0.5, share: 1, px: 0.6, colour: 0x7a8591 },
  { offset: 0, share: 1, px: 0.5, colour: 0xf3efe8 },
  { offset: 0, share: 0.88, px: 0, colour: 0xc2c7ce },
  { offset: -0.22, share: 0.4, px: 0, least: 0.5, colour: 0x8b95a1 },
];
const dots = [0xf6f2ea, 0xb9bcc0];
const quantum = 0.4;
const shine = {
  offset: 0.2,
  piece: 12,
  from: 0xe4e7ea,
  to: 0xfffbf2,
  base: 0.82,
  wave: 0.18,
  along: 0.045,
  rate: 0.7,
  share: 0.28,
  least: 0.6,
  step: 0.25,
};
const glintLook = { fade: 24, halo: 0xfff8ec, haloRadius: 4, haloAlpha: 0.45, core: 1.3, arm: 4.5, width: 0.8 };

export interface WirePoint {
  readonly x: number;
  readonly y: number;
  readonly nx: number;
  readonly ny: number;
  readonly width: number;
  readonly distance: number;
  readonly time: number;
}

export interface WireGlint {
  readonly offset: number;
  readonly pace: number;
  readonly gap: number;
}

export interface WireModel {
  readonly phase: number;
  readonly tap: boolean;
  /** The drawn line; for a tap the whole figure. */
  readonly line: readonly WirePoint[];
  /** The curl at the end of a line, about the line's last point. */
  readonly curl: readonly WirePoint[];
  readonly curlAt: number;
  readonly glints: readonly WireGlint[];
  readonly length: number;
}

const emptyWire: WireModel = { phase: 0, tap: true, line: [], curl: [], curlAt: 0, glints: [], length: 0 };

/** A curl from a point and heading: steps of 0.28 rad, the radius going from r0 to r1 over its turns. */
export function curlPoints(
  x: number,
  y: number,
  heading: number,
  direction: number,
  r0: number,
  r1: number,
  turns: number,
): { x: number; y: number }[] {
  const points: { x: number; y: number }[] = [];
  const total = 2 * Math.PI * turns;
  let h = heading;
  for (let turned = 0; turned < total; turned += curlModel.step) {
    const radius = r0 + (r1 - r0) * (turned / total);
    const mid = h + (direction * curlModel.step) / 2;
    x += radius * curlModel.step * Math.cos(mid);
    y += radius * curlModel.step * Math.sin(mid);
    h += direction * curlModel.step;
    points.push({ x, y });
  }
  return points;
}

const withNormals = (
  points: readonly { x: number; y: number }[],
  width: (i: number) => number,
  time: (i: number) => number,
): WirePoint[] => {
  const normals = pointNormals(points);
  let distance = 0;
  return points.map((p, i) => {
    if (i > 0) distance += Math.hypot(p.x - points[i - 1].x, p.y - points[i - 1].y);
    return { x: p.x, y: p.y, nx: normals[i].x, ny: normals[i].y, width: width(i), distance, time: time(i) };
  });
};

/** A drawn metal wire ending in a curl, or a small curl for a tap. */
export function wireModelOf(stroke: StrokeRecord): WireModel {
  const first = stroke.points[0];
  if (!first) return emptyWire;
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const length = strokeLength(stroke) - first.distance;
  const glints = Array.from({ length: 1 + Math.min(glintModel.most, Math.floor(length / glintModel.per)) }, () => ({
    offset: glintModel.offset * r(),
    pace: glintModel.paceBase + glintModel.paceRandom * r(),
    gap: glintModel.gapBase + glintModel.gapRandom * r(),
  }));
  const direction = r() < 0.5 ? -1 : 1;
  const sizeFactor = curlModel.sizeBase + curlModel.sizeRandom * r();
  const turnFactor = curlModel.turnBase + curlModel.turnRandom * r();
  const tapAngle = 2 * Math.PI * r();

  if (length < tapModel.below) {
    const t = tapModel;
    const e = t.widthBase + t.widthPressure * first.pressure;
    const lead = Array.from({ length: t.leadIn }, (_, k) => ({
      x: k * t.leadStep * Math.cos(tapAngle),
      y: k * t.leadStep * Math.sin(tapAngle),
    }));
    const end = lead[lead.length - 1];
    const r0 = (t.radiusBase + t.radiusWidth * e) * sizeFactor;
    const figure = [
      ...lead,
      ...curlPoints(end.x, end.y, tapAngle, direction, r0, Math.max(t.inner * r0, t.innerWidth * e + t.innerPx), t.turns * turnFactor),
    ];
    const cx = figure.reduce((sum, p) => sum + p.x, 0) / figure.length;
    const cy = figure.reduce((sum, p) => sum + p.y, 0) / figure.length;
    const line = withNormals(
      figure.map((p) => ({ x: first.x + p.x - cx, y: first.y + p.y - cy })),
      () => e,
      (k) => first.time + t.delay + t.step * k,
    );
    return { phase, tap: true, line, curl: [], curlAt: 0, glints, length: line[line.length - 1].distance };
  }

  const l = lineModel;
  const every = Math.max(l.least, length / l.perLength);
  const samples: ReturnType<typeof pointAtDistance>[] = [];
  for (let d = 0; d <= length; d += every) samples.push(pointAtDistance(stroke, first.distance + d));
  const last = stroke.points[stroke.points.length - 1];
  if (last.distance - first.distance > samples[samples.length - 1].distance - first.distance + l.beyond)
    samples.push(pointAtDistance(stroke, last.distance));
  const passCount = Math.round(clamp(l.smoothing / every, l.fewestPasses, l.mostPasses));
  const xs = smoothPasses(
    samples.map((s) => s.x),
    passCount,
  );
  const ys = smoothPasses(
    samples.map((s) => s.y),
    passCount,
  );
  const speeds = samples.map((s, i) => (i === 0 && samples.length > 1 ? samples[1].speed : s.speed));
  const widths = smoothPasses(
    samples.map((s, i) => l.widthBase + l.widthPressure * s.pressure + l.widthSlow * (1 - speeds[i])),
    l.widthPasses,
  );
  const line = withNormals(
    xs.map((x, i) => ({ x, y: ys[i] })),
    (i) => widths[i],
    (i) => samples[i].time,
  );

  // The curl turns the way the path was already turning.
  const end = pointAtDistance(stroke, last.distance);
  const back = pointAtDistance(stroke, last.distance - endCurl.back);
  const further = pointAtDistance(stroke, last.distance - endCurl.further);
  const heading = Math.atan2(end.y - back.y, end.x - back.x);
  const turn = angleDifference(Math.atan2(back.y - further.y, back.x - further.x), heading);
  const curlDirection = Math.abs(turn) > endCurl.leastTurn ? Math.sign(turn) : direction;
  const w = clamp(length / endCurl.per, endCurl.least, 1);
  const endWidth = widths[widths.length - 1];
  const lastPoint = line[line.length - 1];
  const r0 = (endCurl.radiusBase + endCurl.radiusWidth * endWidth) * sizeFactor * w;
  const spiral = curlPoints(
    lastPoint.x,
    lastPoint.y,
    heading,
    curlDirection,
    r0,
    Math.max(tapModel.inner * r0, tapModel.innerWidth * endWidth + tapModel.innerPx),
    endCurl.turns * turnFactor * (endCurl.turnsBase + endCurl.turnsShare * w),
  );
  const curlAt = last.time + endCurl.delay;
  const curl = withNormals(
    [lastPoint, ...spiral],
    (k) => endWidth * (1 - (endCurl.taper * k) / Math.max(1, spiral.length)),
    () => curlAt,
  );
  return { phase, tap: false, line, curl, curlAt, glints, length: lastPoint.distance };
}

const glintPiece = () => {
  const g = glintLook;
  return new Graphics()
    .circle(0, 0, g.haloRadius)
    .fill({ color: g.halo, alpha: g.haloAlpha })
    .circle(0, 0, g.core)
    .fill(0xffffff)
    .moveTo(-g.arm, 0)
    .lineTo(g.arm, 0)
    .moveTo(0, -g.arm)
    .lineTo(0, g.arm)
    .stroke({ color: 0xffffff, width: g.width });
};

/** One piece of the highlight: its points toward the light, its width and the distance of its middle. */
interface BandPiece {
  readonly points: readonly number[];
  readonly width: number;
  readonly middle: number;
}

/** The highlight along each run, in pieces of `shine.piece` points. */
function bandOf(points: readonly WirePoint[]): BandPiece[] {
  const pieces: BandPiece[] = [];
  if (points.length < 2) return pieces;
  for (const run of runsOf(points)) {
    const d = shine.offset * run.width;
    const width = Math.max(shine.least, shine.share * run.width);
    for (let from = 0; from < run.points.length - 1; from += shine.piece - 1) {
      const piece = run.points.slice(from, from + shine.piece);
      const xy = piece.flatMap((p) => [p.x + metalLight.x * d, p.y + metalLight.y * d]);
      pieces.push({ points: xy, width, middle: piece[piece.length >> 1].distance });
    }
  }
  return pieces;
}

function traceBand(g: Drawing, piece: BandPiece, color: number): void {
  const xy = piece.points;
  g.moveTo(xy[0], xy[1]);
  for (let k = 2; k < xy.length; k += 2) g.lineTo(xy[k], xy[k + 1]);
  g.stroke({ color, width: piece.width, cap: 'round' });
}

/**
 * A drawn metal wire that whips after the stroke and ends in a springing curl. Once settled it is
 * laid into motion meshes; while it gathers and whips it is drawn each frame.
 */
export class WireView extends LivingView {
  private readonly body = new Graphics();
  private readonly shine = new Container();
  /** The highlight's pieces, drawn white and tinted to their tones. */
  private readonly band = new Container();
  private readonly bandPieces: Graphics[] = [];
  /** Distance along the wire of each piece's middle point, which sets its tone. */
  private bandMiddles: number[] = [];
  private model: WireModel = emptyWire;
  private readonly glints = new PieceObjects(this.shine, () => glintPiece());
  private readonly bodyGate = new SettleGate();
  private shown: WirePoint[] = [];
  /** The settled wire, laid once: body and highlight, then its glints. */
  private readonly wound = this.motionMesh();
  private readonly glintMesh = this.motionMesh();
  private glintShapes: BuiltShape[] | null = null;

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.shine.addChild(this.band);
    this.container.addChild(this.body, this.wound, this.shine, this.glintMesh);
  }

  protected rebuild(): void {
    this.model = wireModelOf(this.stroke);
    this.glints.reset();
    this.bodyGate.unsettle();
  }

  private get settleAt(): number {
    return this.lastPointTime + (this.reducedMotion ? gathering.stillSettle : gathering.settle);
  }

  protected draw(): void {
    if (this.standsStill(this.settleAt)) return;
    if (this.motionChanged) this.bodyGate.unsettle();
    if (!this.bodyGate.open) return;
    const t = this.reducedMotion ? 0 : this.age / 1000;
    this.shown = this.gathered();
    this.drawBody(this.shown);
    if (this.age >= this.settleAt) {
      this.bodyGate.settle();
      this.layWire(this.shown);
      return;
    }
    this.wound.begin();
    this.wound.end();
    this.glintMesh.begin();
    this.glintMesh.end();
    if (this.glints.count !== this.model.glints.length) this.glints.grow(this.model.glints.length);
    this.layBand(this.shown);
    this.toneBand(steppedTime(t, shine.step));
    this.placeGlints(t);
  }

  /** The points shown now: reached by time (the next in part), widened as they grow, whipped after the end, and the curl sprung out. */
  private gathered(): WirePoint[] {
    const { line, curl, curlAt, tap, length } = this.model;
    const age = this.reducedMotion ? Number.POSITIVE_INFINITY : this.age;
    const shown: WirePoint[] = [];
    const widthAt = (p: WirePoint) =>
      p.width * (gathering.startWidth + (1 - gathering.startWidth) * easeOutCubic(clamp((age - p.time) / gathering.growTime)));
    const end = this.lastPointTime;
    const since = (age - end - whip.delay) / 1000;
    const whipping = !tap && !this.reducedMotion && since >= 0 && age - end <= whip.until;
    const whipOf = (d: number) =>
      whipping
        ? Math.exp(-whip.decay * since) *
          Math.exp(-(length - d) / whip.reach) *
          Math.sin(whip.rate * since - (length - d) / whip.wave) *
          whip.height
        : 0;
    for (let i = 0; i < line.length; i++) {
      const p = line[i];
      if (p.time > age) {
        const before = line[i - 1];
        if (before) {
          const f = clamp((age - before.time) / Math.max(1, p.time - before.time));
          shown.push({
            ...p,
            x: before.x + (p.x - before.x) * f,
            y: before.y + (p.y - before.y) * f,
            width: gathering.startWidth * p.width,
          });
        }
        break;
      }
      const k = whipOf(p.distance);
      shown.push({ ...p, x: p.x + p.nx * k, y: p.y + p.ny * k, width: widthAt(p) });
    }
    if (curl.length > 1 && age >= curlAt) {
      const s = this.reducedMotion
        ? 1
        : 1 - Math.exp((-spring.decay * (age - curlAt)) / 1000) * Math.cos((spring.rate * (age - curlAt)) / 1000);
      const anchor = curl[0];
      const k = whipOf(length);
      for (const p of curl.slice(1)) {
        shown.push({
          ...p,
          x: anchor.x + (p.x - anchor.x) * s + anchor.nx * k,
          y: anchor.y + (p.y - anchor.y) * s + anchor.ny * k,
          width: widthAt(p),
        });
      }
    }
    return shown;
  }

  private drawBody(points: readonly WirePoint[]): void {
    const g = this.body.clear();
    if (points.length === 0) return;
    if (points.length === 1) {
      const p = points[0];
      g.circle(p.x, p.y, p.width / 2 + 0.4).fill(dots[0]);
      g.circle(p.x, p.y, (0.88 * p.width) / 2).fill(dots[1]);
      return;
    }
    const runs = runsOf(points);
    for (const pass of passes) {
      for (const run of runs) {
        const width = Math.max(pass.least ?? 0, pass.share * run.width + pass.px);
        const d = pass.offset * run.width;
        g.moveTo(run.points[0].x + metalLight.x * d, run.points[0].y + metalLight.y * d);
        for (const p of run.points.slice(1)) g.lineTo(p.x + metalLight.x * d, p.y + metalLight.y * d);
        g.stroke({ color: pass.colour, width, cap: 'round', join: 'round' });
      }
    }
  }

  /** Draws the highlight along the wire in pieces, each in white for its tone to tint. */
  private layBand(points: readonly WirePoint[]): void {
    const pieces = bandOf(points);
    pieces.forEach((piece, k) => traceBand(this.bandPiece(k), piece, 0xffffff));
    for (let k = pieces.length; k < this.bandPieces.length; k++) this.bandPieces[k].clear().visible = false;
    this.bandMiddles = pieces.map((piece) => piece.middle);
  }

  /**
   * Lays the settled wire into motion meshes: its body, the highlight's pieces in their first
   * tone under their second, which the kit's program fades in and out along the wire, and each
   * glint as a star for every stretch of the wire that the program slides along it in turn.
   */
  private layWire(points: readonly WirePoint[]): void {
    const mesh = this.wound;
    const { phase, glints, length } = this.model;
    mesh.begin();
    layShapes(mesh, builtShapes(this.body.context));
    const wave = shine.wave;
    for (const piece of bandOf(points)) {
      layDrawn(mesh, stillLook, (g) => traceBand(g, piece, shine.from));
      const theta = shine.along * piece.middle + phase;
      const tone: MotionLook = {
        motion: 'pulse',
        rate: -shine.rate,
        phase: theta,
        gain: 2 * wave,
        bias: -(shine.base - wave) / (2 * wave),
        still: 0.5 + 0.5 * Math.sin(theta),
      };
      layDrawn(mesh, tone, (g) => traceBand(g, piece, shine.to));
    }
    mesh.end();
    const stars = this.glintMesh;
    stars.begin();
    const shapes = (this.glintShapes ??= shapesOf(glintPiece()));
    const fadeAt = (d: number) => clamp(Math.min(d, length - d) / glintLook.fade);
    if (points.length > 1)
      for (const glint of glints) {
        if (this.reducedMotion) {
          const at = pointOnWire(points, glint.offset);
          if (glint.offset <= points[points.length - 1].distance)
            layScaledShapes(stars, shapes, at.x, at.y, fadeAt(glint.offset), stillLook);
          continue;
        }
        const around = length + glint.gap;
        for (let j = 0; j + 1 < points.length; j++) {
          const [a, b] = [points[j], points[j + 1]];
          const span = b.distance - a.distance;
          // The curl after the line counts its distances again from its start: glints keep to the line.
          if (!(span > 0)) break;
          const fade = fadeAt((a.distance + b.distance) / 2);
          if (fade <= 0) continue;
          // Shown at once over its stretch, hidden for the rest of the glint's round.
          const slide: MotionLook = {
            motion: 'flow',
            rate: (2 * Math.PI * glint.pace) / around,
            phase: (2 * Math.PI * (glint.offset - a.distance)) / around,
            power: around / span,
            gain: 50,
            move: [b.x - a.x, b.y - a.y],
          };
          layScaledShapes(stars, shapes, a.x, a.y, fade, slide);
        }
      }
    stars.end();
    this.body.clear();
    for (const piece of this.bandPieces) piece.destroy();
    this.bandPieces.length = 0;
    this.bandMiddles = [];
    this.glints.reset();
  }

  /** The band piece `k`, cleared and shown, made on first need. */
  private bandPiece(k: number): Graphics {
    let g = this.bandPieces[k];
    if (!g) {
      g = this.band.addChild(new Graphics());
      this.bandPieces.push(g);
    }
    g.visible = true;
    return g.clear();
  }

  /** The highlight's tones travelling slowly along it, in steps of its clock. */
  private toneBand(t: number): void {
    const { phase } = this.model;
    for (const [k, middle] of this.bandMiddles.entries())
      this.bandPieces[k].tint = mixColour(
        shine.from,
        shine.to,
        shine.base + shine.wave * Math.sin(shine.along * middle - shine.rate * t + phase),
      );
  }

  /** Glints slide along the wire at their pace, a gap after its end, fading near either end. */
  private placeGlints(t: number): void {
    const { line, glints, length } = this.model;
    const reach = this.shown[this.shown.length - 1]?.distance ?? -1;
    glints.forEach((glint, i) => {
      const piece = this.glints.all[i];
      const d = this.reducedMotion ? glint.offset : cycle(glint.offset + glint.pace * t, length + glint.gap);
      const fade = clamp(Math.min(d, length - d) / glintLook.fade);
      piece.visible = line.length > 1 && d <= reach && fade > 0;
      if (!piece.visible) return;
      const at = pointOnWire(this.shown, d);
      piece.position.set(at.x, at.y);
      piece.alpha = fade;
    });
  }
}

/** Consecutive points whose widths round to the same 0.4 px, each run sharing its end point with the next. */
function runsOf(points: readonly WirePoint[]): { width: number; points: WirePoint[] }[] {
  const widths = points.map((p) => Math.max(quantum, Math.round(p.width / quantum) * quantum));
  const runs: { width: number; points: WirePoint[] }[] = [];
  let start = 0;
  for (let i = 1; i <= points.length; i++) {
    if (i < points.length && widths[i] === widths[start]) continue;
    const end = Math.min(i, points.length - 1);
    if (end > start) runs.push({ width: widths[start], points: points.slice(start, end + 1) });
    start = i;
  }
  return runs;
}

/** The shown wire at a distance along it. */
function pointOnWire(points: readonly WirePoint[], d: number): { x: number; y: number } {
  const i = points.findIndex((p) => p.distance >= d);
  if (i <= 0) return points[Math.max(0, i === -1 ? points.length - 1 : 0)];
  const a = points[i - 1];
  const b = points[i];
  const f = clamp((d - a.distance) / Math.max(0.001, b.distance - a.distance));
  return { x: a.x + (b.x - a.x) * f, y: a.y + (b.y - a.y) * f };
}
