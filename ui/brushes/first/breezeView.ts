import { Container, Graphics, GraphicsContext } from 'pixi.js';
import { clamp, polylinePointAt, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { pointNormals, unitVector } from '../kit/geometry';
import { LineMesh } from '../kit/lineMesh';
import { ageClock, LivingView } from '../kit/livingView';
import { PieceObjects } from '../kit/pieceObjects';
import { placeAlong, placeAlongInto } from '../kit/placeAlong';
import { cycle, meanOf, reachedCount } from '../kit/timing';

export const emptyBreezeMessage = 'A breeze needs at least one point';

const breezeModel = {
  widthBase: 3,
  widthSlow: 5,
  widthPressure: 3,
  flowBase: 22,
  flowSpeed: 38,
};
const visibleLag = 30;
const tap = {
  below: 5,
  points: 33,
  turn: 2.6,
  wobble: 0.14,
  wobbleRate: 0.8,
  radiusBase: 10,
  radiusPressure: 8,
  growTime: 500,
  squash: 0.7,
  colour: 0x94b3ad,
  width: 1.2,
  alpha: 0.65,
};
const ribbons = {
  spread: 0.8,
  wave: 0.25,
  waveLength: 0.035,
  waveRate: 1.6,
  growTime: 280,
};
const ribbonLooks = [
  { e: -1, colour: 0xb4c9bd, width: 2.4, alpha: 0.25 },
  { e: 0, colour: 0x85a7a1, width: 1.1, alpha: 0.6 },
  { e: 1, colour: 0xb4c9bd, width: 2.4, alpha: 0.25 },
];
const curl = {
  growTime: 450,
  reach: 7,
  breath: 0.06,
  breathRate: 0.9,
  points: 25,
  turn: 2.2,
  tighten: 0.65,
  colour: 0x94b3ad,
  width: 1.1,
  alpha: 0.55,
};
const motes = {
  per: 35,
  least: 2,
  most: 32,
  length: 7,
  colour: 0xf7f6df,
  width: 1.5,
  alpha: 0.8,
  dot: 0.8,
  dotColour: 0x8dab94,
  dotAlpha: 0.75,
};

export interface BreezePoint {
  readonly x: number;
  readonly y: number;
  readonly nx: number;
  readonly ny: number;
  readonly width: number;
  readonly time: number;
  readonly distance: number;
  readonly pressure: number;
}

export function breezeModelOf(stroke: StrokeRecord): { points: BreezePoint[]; phase: number; flowSpeed: number } {
  const r = seededRandom(stroke.seed);
  const normals = pointNormals(stroke.points);
  const points = stroke.points.map((p, i) => ({
    x: p.x,
    y: p.y,
    nx: normals[i].x,
    ny: normals[i].y,
    width: breezeModel.widthBase + breezeModel.widthSlow * (1 - p.speed) + breezeModel.widthPressure * p.pressure,
    time: p.time,
    distance: p.distance,
    pressure: p.pressure,
  }));
  return { points, phase: 2 * Math.PI * r(), flowSpeed: breezeModel.flowBase + breezeModel.flowSpeed * meanOf(stroke.points, 'speed') };
}

/** The point at a distance along the visible points, its normal renormalised. */
export function breezePointAt(visible: readonly BreezePoint[], distance: number): BreezePoint {
  if (visible.length === 0) throw new Error(emptyBreezeMessage);
  const at = polylinePointAt(visible, 'distance', distance);
  const n = unitVector(at.nx, at.ny, { x: 0, y: 1 });
  return { ...at, nx: n.x, ny: n.y };
}

/** A drifting mote: its streak a line of moving vertices, then its dot, a shared drawing moved. */
class MotePiece extends Container {
  readonly line = this.addChild(new LineMesh(1, 2, { width: motes.width, colour: motes.colour, alpha: motes.alpha, ends: 'square' }));
  readonly dot: Graphics;
  readonly ends = new Float64Array(4);

  constructor(dot: GraphicsContext) {
    super();
    this.dot = this.addChild(new Graphics(dot));
  }
}

/**
 * Three wavy air ribbons with a curl at the end and drifting motes, all lines of moving vertices
 * laid each frame; a tap is a small spiral, drawn.
 */
export class BreezeView extends LivingView {
  private readonly spiral = new Graphics();
  private readonly lines = new Container();
  private readonly motes = new Container();
  private readonly dotShape = new GraphicsContext().circle(0, 0, motes.dot).fill({ color: motes.dotColour, alpha: motes.dotAlpha });
  private readonly motePieces = new PieceObjects(this.motes, () => new MotePiece(this.dotShape));
  private readonly curlLine = new LineMesh(1, curl.points, { width: curl.width, colour: curl.colour, alpha: curl.alpha, ends: 'square' });
  private readonly curlPoints = new Float64Array(2 * curl.points);
  private ribbonLines: LineMesh[] = [];
  /** The ribbons' points, laid again for each ribbon. */
  private ribbonPoints = new Float64Array(0);
  private readonly moteAt = placeAlong();
  private model: ReturnType<typeof breezeModelOf> = { points: [], phase: 0, flowSpeed: 0 };

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.spiral, this.lines, this.motes);
  }

  protected override release(): void {
    this.dotShape.destroy();
  }

  protected rebuild(): void {
    this.model = breezeModelOf(this.stroke);
    const n = this.model.points.length;
    if (this.ribbonPoints.length === 2 * n) return;
    for (const line of this.ribbonLines) line.destroy();
    this.curlLine.removeFromParent();
    this.ribbonLines = ribbonLooks.map(
      ({ colour, width, alpha }) => new LineMesh(1, Math.max(1, n), { width, colour, alpha, ends: 'square' }),
    );
    this.lines.addChild(...this.ribbonLines, this.curlLine);
    this.ribbonPoints = new Float64Array(2 * n);
  }

  protected draw(): void {
    const points = this.model.points;
    const count = reachedCount(points, this.age, visibleLag);
    const last = count > 0 ? points[count - 1] : undefined;
    const tapping = last !== undefined && last.distance < tap.below;
    if (this.spiral.visible !== tapping) this.spiral.visible = tapping;
    const ribbonsShown = last !== undefined && !tapping;
    if (this.lines.visible !== ribbonsShown) this.lines.visible = ribbonsShown;
    if (!ribbonsShown) this.motePieces.grow(0);
    if (tapping) this.drawTap(points[0]);
    else if (last) this.drawRibbons(points, count, last);
  }

  private drawTap(first: BreezePoint): void {
    const s = this.ambient;
    const wobble = this.reducedMotion ? 0 : tap.wobble * Math.sin(tap.wobbleRate * s + this.model.phase);
    const grown = clamp((this.age - first.time - visibleLag) / tap.growTime);
    this.spiral.clear();
    for (let k = 0; k < tap.points; k++) {
      const f = k / (tap.points - 1);
      const angle = tap.turn * Math.PI * f + wobble;
      const radius = f * (tap.radiusBase + tap.radiusPressure * first.pressure) * grown;
      const x = first.x + radius * Math.cos(angle);
      const y = first.y + tap.squash * radius * Math.sin(angle);
      if (k === 0) this.spiral.moveTo(x, y);
      else this.spiral.lineTo(x, y);
    }
    this.spiral.stroke({ color: tap.colour, width: tap.width, alpha: tap.alpha, cap: 'round', join: 'round' });
  }

  private drawRibbons(points: readonly BreezePoint[], count: number, last: BreezePoint): void {
    const s = this.ambient;
    const { phase } = this.model;
    const xy = this.ribbonPoints;
    for (let r = 0; r < ribbonLooks.length; r++) {
      const e = ribbonLooks[r].e;
      for (let i = 0; i < count; i++) {
        const p = points[i];
        const grown = clamp((this.age - p.time - visibleLag) / ribbons.growTime);
        const shift =
          (ribbons.spread * e + ribbons.wave * Math.sin(ribbons.waveLength * p.distance - ribbons.waveRate * s + phase + e)) *
          p.width *
          grown;
        xy[2 * i] = p.x + p.nx * shift;
        xy[2 * i + 1] = p.y + p.ny * shift;
      }
      this.ribbonLines[r].lay(0, xy, 0, count);
    }
    const u = clamp((this.age - last.time - visibleLag) / curl.growTime);
    const breath = this.reducedMotion ? 1 : 1 + curl.breath * Math.sin(curl.breathRate * s + phase);
    const d = (curl.reach + last.width) * u * breath;
    const { nx, ny } = last;
    const cx = last.x + d * nx;
    const cy = last.y + d * ny;
    const coil = this.curlPoints;
    for (let k = 0; k < curl.points; k++) {
      const f = k / (curl.points - 1);
      const a = curl.turn * Math.PI * f;
      const q = d * (1 - curl.tighten * f);
      coil[2 * k] = cx + q * (ny * Math.sin(a) - nx * Math.cos(a));
      coil[2 * k + 1] = cy + q * (-nx * Math.sin(a) - ny * Math.cos(a));
    }
    this.curlLine.lay(0, coil);
    const length = last.distance;
    const n = Math.min(motes.most, Math.max(motes.least, Math.floor(length / motes.per)));
    this.motePieces.grow(n);
    for (let k = 0; k < n; k++) {
      const at = placeAlongInto(points, count, cycle((k / n + phase) * length + s * this.model.flowSpeed, length), 0, 1, this.moteAt);
      const piece = this.motePieces.all[k];
      // The tangent is the normal turned back a quarter.
      const ends = piece.ends;
      ends[0] = at.x;
      ends[1] = at.y;
      ends[2] = at.x + motes.length * at.ny;
      ends[3] = at.y - motes.length * at.nx;
      piece.line.lay(0, ends);
      piece.dot.position.set(at.x, at.y);
    }
  }
}
