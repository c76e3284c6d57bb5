import { DrawnBody } from '../kit/drawnPieces';
import { discShape } from '../kit/motionMesh';
import { clamp, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { glintWave, isOnePoint, MineralView, pieceSamples, roundCrossShape, sparkleLayer, springGrowth } from './mineralKit';

const spacing = { base: 36, speed: 34 };
const mostColumns = 60;
const growth = { time: 520, overshoot: 1.2, most: 1.1 };
/** Palettes: dark, main, light, pale. */
const palettes = [
  { dark: 0x0f5a3a, main: 0x1f8f5c, light: 0x3cb581, pale: 0x9be8c0 },
  { dark: 0x127a4a, main: 0x2dbb78, light: 0x5fd89b, pale: 0xb4f3d2 },
  { dark: 0x2a8f64, main: 0x58cf98, light: 0x8ae6bb, pale: 0xd0fae6 },
];

/** An inclusion glows with a power of a sine along its column, a cross at its peak; under reduced motion each column's first holds lit. */
const wispGlint = { rate: 1.7, along: 9, power: 14, threshold: 0.1, still: 0.33, alpha: 0.4, radius: 2.2, reach: 4 };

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
 * Clusters of emerald columns with inclusions. Columns and their faint mist are drawn by the
 * kit's program while they grow and then left; each inclusion's glow and sparkle are laid once
 * where they lie and flash on the GPU.
 */
export class EmeraldView extends MineralView<EmeraldColumn[]> {
  private readonly mist = sparkleLayer();
  /** The haze in its additive layer, and the columns: both drawn by the kit's program. */
  private readonly hazeBody = new DrawnBody(this.mist.addChild(this.motionMesh()));
  private readonly columnBody = new DrawnBody(this.motionMesh());
  private readonly haze = this.hazeBody.drawing;
  private readonly body = this.columnBody.drawing;
  private readonly lights = sparkleLayer();
  /** Every column's inclusion glows, in order, under their sparkles. */
  private readonly wisps = this.glintMeshIn(this.lights, discShape());
  private readonly sparkles = this.glintMeshIn(this.lights, roundCrossShape);

  constructor(stroke: StrokeRecord) {
    super(stroke, []);
    this.holdDrawnBody(this.hazeBody);
    this.holdDrawnBody(this.columnBody);
    this.container.addChild(this.mist, this.columnBody.mesh, this.lights);
  }

  protected override release(): void {
    this.hazeBody.destroy();
    this.columnBody.destroy();
  }

  protected build(): EmeraldColumn[] {
    return emeraldColumnsOf(this.stroke);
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
    this.layPieces(
      this.model,
      (c) => this.grownOf(c) >= 1,
      (c) => {
        const at = upright(c);
        c.inclusions.forEach((wisp, i) => {
          const [x, y] = at(0.6 * wisp.across * c.width, wisp.at * (c.height - 0.55 * c.width));
          const still = i === 0 ? wispGlint.still : 0;
          const phase = wispGlint.along * wisp.at + wisp.phase;
          const wave = { ...glintWave(wispGlint.rate * c.rate, phase, c.bornAt, wispGlint.power, still), from: wispGlint.threshold };
          this.wisps.add(x, y, palettes[c.tone].pale, 1, { ...wave, gain: wispGlint.alpha }, wispGlint.radius);
          this.sparkles.add(x, y, 0xffffff, 1, { ...wave, sizeBase: 0, sizeGrowth: wispGlint.reach });
        });
      },
    );
  }
}
