import { Container, Graphics } from 'pixi.js';
import { PieceObjects } from '../kit/pieceObjects';
import { clamp, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { SparklePool } from './sparklePool';
import { glint, isOnePoint, MineralView, pieceSamples, sparkleLayer, springGrowth } from './mineralKit';

const spacing = { base: 36, speed: 34 };
const mostColumns = 60;
const growth = { time: 520, overshoot: 1.2, most: 1.1 };
/** Palettes: dark, main, light, pale. */
const palettes = [
  { dark: 0x0f5a3a, main: 0x1f8f5c, light: 0x3cb581, pale: 0x9be8c0 },
  { dark: 0x127a4a, main: 0x2dbb78, light: 0x5fd89b, pale: 0xb4f3d2 },
  { dark: 0x2a8f64, main: 0x58cf98, light: 0x8ae6bb, pale: 0xd0fae6 },
];

export interface EmeraldColumn {
  readonly x: number;
  readonly y: number;
  readonly height: number;
  readonly width: number;
  readonly lean: number;
  readonly tone: number;
  /** Inclusion wisps: where up the column (0..1), across it (-1..1), and their sparkle phase. */
  readonly inclusions: readonly { readonly at: number; readonly across: number; readonly phase: number }[];
  readonly rate: number;
  readonly bornAt: number;
}

export function emeraldColumnsOf(stroke: StrokeRecord): EmeraldColumn[] {
  const r = seededRandom(stroke.seed);
  const columns: EmeraldColumn[] = [];
  const tap = isOnePoint(stroke);
  for (const s of pieceSamples(stroke, spacing, mostColumns)) {
    const slow = 1 - clamp(s.speed);
    const count = 2 + Math.min(2, Math.floor(1.6 * slow + 1.5 * s.pressure + 0.7 * r())) + (tap ? 1 : 0);
    const height = (30 + 22 * slow + 10 * r()) * (0.8 + 0.5 * s.pressure) * (tap ? 1.3 : 1);
    const tone = Math.floor(3 * r());
    // The side columns first, alternating sides outward, then the main one in front.
    for (let k = 1; k < count; k++) {
      const side = k % 2 === 1 ? -1 : 1;
      const step = Math.ceil(k / 2);
      columns.push(
        column(
          r,
          s.x + side * 8.5 * step,
          s.y - 1,
          height * (0.55 + 0.3 * r()),
          3.6 + 1.2 * r(),
          side * 0.04 * step + side * 0.12,
          tone,
          s.time + 60,
        ),
      );
    }
    columns.push(column(r, s.x, s.y, height, 5.2 * (0.9 + 0.4 * s.pressure), 0, tone, s.time + 150));
  }
  return columns.slice(0, mostColumns);
}

function column(
  r: () => number,
  x: number,
  y: number,
  height: number,
  width: number,
  lean: number,
  tone: number,
  bornAt: number,
): EmeraldColumn {
  return {
    x,
    y,
    height,
    width,
    lean,
    tone,
    inclusions: Array.from({ length: 3 }, () => ({ at: 0.2 + 0.6 * r(), across: 2 * r() - 1, phase: 2 * Math.PI * r() })),
    rate: 0.6 + 0.6 * r(),
    bornAt,
  };
}

/** A column's frame: local (across, up) to canvas, leaning by its angle. */
const upright = (c: EmeraldColumn) => (u: number, v: number) =>
  [c.x + u * Math.cos(c.lean) + v * Math.sin(c.lean), c.y + u * Math.sin(c.lean) - v * Math.cos(c.lean)] as const;

/**
 * Clusters of emerald columns with inclusions. Columns and their faint mist are drawn while they
 * grow and then left; each inclusion's glow is drawn once where it lies and faded, its sparkle
 * comes from the pool.
 */
export class EmeraldView extends MineralView<EmeraldColumn[]> {
  private readonly mist = sparkleLayer();
  private readonly haze = this.mist.addChild(new Graphics());
  private readonly body = new Graphics();
  private readonly lights = sparkleLayer();
  /** Every column's inclusion glows, in order; under the pool's sparkles. */
  private readonly wisps = new PieceObjects(this.lights.addChild(new Container()), () => new Graphics());
  private readonly sparkles = new SparklePool(this.lights);
  /** Where each inclusion sparkles: x, y pairs in the order of `wisps`. */
  private wispAt = new Float64Array(0);

  constructor(stroke: StrokeRecord) {
    super(stroke, []);
    this.holdBodies(this.haze, this.body);
    this.container.addChild(this.mist, this.body, this.lights);
  }

  protected override release(): void {
    this.sparkles.destroy();
  }

  protected build(): EmeraldColumn[] {
    const columns = emeraldColumnsOf(this.stroke);
    let count = 0;
    for (const c of columns) count += c.inclusions.length;
    this.wisps.grow(count);
    this.wispAt = new Float64Array(2 * count);
    let k = 0;
    for (const c of columns) {
      const at = upright(c);
      for (const wisp of c.inclusions) {
        const [px, py] = at(0.6 * wisp.across * c.width, wisp.at * (c.height - 0.55 * c.width));
        this.wispAt[2 * k] = px;
        this.wispAt[2 * k + 1] = py;
        this.wisps.all[k++].clear().circle(px, py, 2.2).fill({ color: palettes[c.tone].pale });
      }
    }
    return columns;
  }

  protected grownAt(): number {
    return Math.max(0, ...this.model.map((c) => c.bornAt + growth.time));
  }

  private grownOf(c: EmeraldColumn): number {
    return this.reducedMotion ? 1 : springGrowth(this.age, c.bornAt, growth.time, growth.overshoot, growth.most);
  }

  protected drawBody(): void {
    for (const c of this.model) {
      const g = this.grownOf(c);
      if (g <= 0) continue;
      const { dark, main, light, pale } = palettes[c.tone];
      const at = upright(c);
      const h = c.height * g;
      const w = c.width * Math.min(1, 0.4 + g);
      const tip = Math.min(h, 0.55 * w);
      const body = h - tip;
      const [hx, hy] = at(0, 0.5 * h);
      for (let k = 0; k < 4; k++) this.haze.circle(hx, hy, (0.6 + 0.25 * k) * Math.max(w, 0.35 * h));
      this.haze.fill({ color: pale, alpha: 0.035 });
      // Three faces: lit on the left, main in front, shaded on the right.
      const faces = [
        { from: -1, to: -0.45, colour: light },
        { from: -0.45, to: 0.45, colour: main },
        { from: 0.45, to: 1, colour: dark },
      ];
      for (const face of faces) {
        const a = at(face.from * w, 0);
        const b = at(face.to * w, 0);
        const c2 = at(face.to * w, body);
        const d = at(face.from * w, body);
        const apex = at(0.1 * (face.from + face.to) * w, body + tip);
        this.body
          .poly([...a, ...b, ...c2, ...apex, ...d])
          .fill({ color: face.colour })
          .stroke({ color: dark, width: 0.6 });
      }
      // Pale bands across the faces, a paler hexagon on the point, the inclusion wisps.
      for (const band of [0.3, 0.62]) {
        const [ax, ay] = at(-w, band * body);
        const [bx, by] = at(w, band * body + 1.2);
        this.body.moveTo(ax, ay).lineTo(bx, by);
      }
      this.body.stroke({ color: pale, width: 1.2, alpha: 0.3 });
      const inner = [at(-0.4 * w, body), at(0, body + 0.8 * tip), at(0.4 * w, body), at(0, body - 0.25 * tip)].flat();
      this.body.poly(inner).fill({ color: pale, alpha: 0.45 });
      for (const wisp of c.inclusions) {
        const [px, py] = at(0.6 * wisp.across * w, wisp.at * body);
        this.body.moveTo(px - 1.2, py + 0.6).lineTo(px + 1.2, py - 0.6);
      }
      this.body.stroke({ color: pale, width: 0.8, alpha: 0.5 });
    }
  }

  protected drawSparkle(): void {
    this.sparkles.begin();
    let k = 0;
    for (const c of this.model) {
      const grown = this.grownOf(c) >= 1;
      const t = this.secondsOf(c.bornAt);
      for (let i = 0; i < c.inclusions.length; i++, k++) {
        const wisp = c.inclusions[i];
        const piece = this.wisps.all[k];
        const strength = !grown
          ? 0
          : this.reducedMotion
            ? i === 0
              ? 0.33
              : 0
            : glint(1.7 * t * c.rate + 9 * wisp.at + wisp.phase, 14, 0.1);
        piece.visible = strength > 0;
        if (!piece.visible) continue;
        piece.alpha = 0.4 * strength;
        this.sparkles.cross(this.wispAt[2 * k], this.wispAt[2 * k + 1], 4 * strength, 0xffffff, strength);
      }
    }
    this.sparkles.end();
  }
}
