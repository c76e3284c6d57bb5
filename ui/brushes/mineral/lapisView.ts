import { clamp, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { discShape } from '../kit/motionMesh';
import { glintWave, isOnePoint, PieceMineralView, pieceSamples, roundCrossShape, springGrowth } from './mineralKit';

const spacing = { base: 15, speed: 18 };
const mostChunks = 54;
const growth = { time: 340, overshoot: 1.4, most: 1.12 };
const fleck = { body: 0xc9a23a, twinkle: 0xffe28a, cross: 0xfff0b0 };
const calcite = 0xf4f6fa;
/** A fleck glints with a power of a sine; under reduced motion every third holds lit. */
const fleckGlint = { power: 14, threshold: 0.1, still: 0.7, stillEvery: 3 };
/** Palettes: dark, main, light. */
const palettes = [
  { dark: 0x101f66, main: 0x1d3790, light: 0x3558c4 },
  { dark: 0x131c70, main: 0x24399e, light: 0x4066d2 },
  { dark: 0x0e2a62, main: 0x1a4488, light: 0x3274c0 },
];

export interface LapisChunk {
  readonly x: number;
  readonly y: number;
  readonly radius: number;
  /** Corner radii (in radii) round the outline, and which corner the cut face starts at. */
  readonly corners: readonly number[];
  readonly face: number;
  readonly veins: readonly (readonly [number, number, number, number])[];
  readonly flecks: readonly { readonly u: number; readonly v: number; readonly rate: number; readonly phase: number }[];
  readonly tone: number;
  readonly bornAt: number;
}

export function lapisChunksOf(stroke: StrokeRecord): LapisChunk[] {
  const r = seededRandom(stroke.seed);
  const tap = isOnePoint(stroke);
  return pieceSamples(stroke, spacing, mostChunks).map((s) => {
    const slow = 1 - clamp(s.speed);
    const count = 6 + Math.floor(3 * r());
    return {
      x: s.x,
      y: s.y,
      radius: (6 + 4 * s.pressure + 3 * slow + 3 * r()) * (tap ? 1.6 : 1),
      corners: Array.from({ length: count }, () => 0.78 + 0.3 * r()),
      face: Math.floor(count * r()),
      veins: Array.from(
        { length: 1 + Math.floor(2 * r()) },
        () => [1.2 * (r() - 0.5), 1.2 * (r() - 0.5), 1.2 * (r() - 0.5), 1.2 * (r() - 0.5)] as const,
      ),
      flecks: Array.from({ length: 6 + Math.floor(5 * r()) }, () => ({
        u: 1.2 * (r() - 0.5),
        v: 1.2 * (r() - 0.5),
        rate: 0.6 + 0.8 * r(),
        phase: 2 * Math.PI * r(),
      })),
      tone: Math.floor(3 * r()),
      bornAt: s.time + 50,
    };
  });
}

function outlineOf(c: LapisChunk, R: number): number[] {
  return c.corners.flatMap((k, i) => {
    const a = (2 * Math.PI * i) / c.corners.length;
    return [c.x + R * k * Math.cos(a), c.y + 0.85 * R * k * Math.sin(a)];
  });
}

/**
 * Lapis chunks with white calcite veins and gold pyrite flecks. Chunks are drawn while they grow
 * and then left; the flecks twinkle in the additive layer.
 */
export class LapisView extends PieceMineralView<LapisChunk> {
  constructor(stroke: StrokeRecord) {
    super(stroke, growth.time, (age, bornAt) => springGrowth(age, bornAt, growth.time, growth.overshoot, growth.most));
  }

  protected build(): LapisChunk[] {
    return lapisChunksOf(this.stroke);
  }

  protected drawBody(): void {
    for (const c of this.model) {
      const g = this.grownOf(c);
      if (g <= 0) continue;
      const { dark, main, light } = palettes[c.tone];
      const R = c.radius * g;
      const outline = outlineOf(c, R);
      this.body.poly(outline).fill({ color: main }).stroke({ color: dark, width: 0.9 });
      // One cut face: the wedge from the centre over two corners, lit.
      const n = c.corners.length;
      const a = c.face;
      const b = (a + 1) % n;
      this.body
        .poly([c.x - 0.1 * R, c.y - 0.15 * R, outline[2 * a], outline[2 * a + 1], outline[2 * b], outline[2 * b + 1]])
        .fill({ color: light, alpha: 0.8 });
      for (const [x0, y0, x1, y1] of c.veins)
        this.body.moveTo(c.x + x0 * R, c.y + y0 * R).quadraticCurveTo(c.x, c.y, c.x + x1 * R, c.y + y1 * R);
      this.body.stroke({ color: calcite, width: 0.9, alpha: 0.75 });
      for (const f of c.flecks) this.body.circle(c.x + f.u * R * 0.8, c.y + f.v * R * 0.7, 0.7);
      this.body.fill({ color: fleck.body });
    }
  }

  private readonly twinkles = this.glintMesh(discShape(24, true));
  private readonly crosses = this.glintMesh(roundCrossShape);

  protected drawSparkle(): void {
    this.layGlints((c) => {
      for (let i = 0; i < c.flecks.length; i++) {
        const f = c.flecks[i];
        const still = i % fleckGlint.stillEvery === 0 ? fleckGlint.still : 0;
        const wave = { ...glintWave(f.rate, f.phase, c.bornAt, fleckGlint.power, still), from: fleckGlint.threshold };
        const x = c.x + f.u * c.radius * 0.8;
        const y = c.y + f.v * c.radius * 0.7;
        this.twinkles.add(x, y, fleck.twinkle, 1, { ...wave, gain: 0.8, sizeBase: 0.4, sizeGrowth: 1.6 });
        this.crosses.add(x, y, fleck.cross, 1, { ...wave, sizeBase: 0, sizeGrowth: 3.5 });
      }
    });
  }
}
