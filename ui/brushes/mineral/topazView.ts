import { clamp, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { discShape } from '../kit/motionMesh';
import {
  type PointedPiece,
  glintWave,
  isOnePoint,
  PieceMineralView,
  pieceSamples,
  pointedPrism,
  pointingFrame,
  roundCrossShape,
  springGrowth,
} from './mineralKit';

const spacing = { base: 62, speed: 50 };
const mostPrisms = 60;
const growth = { time: 520, step: 55, overshoot: 1.2, most: 1.1 };
/** Palettes: dark, main, light, pale; and the colour each glows in. */
const palettes = [
  { dark: 0xa0601c, main: 0xdf9f48, light: 0xf5cb86, pale: 0xfff0cc, glow: 0xff9fb6 },
  { dark: 0xa8564a, main: 0xe49c88, light: 0xf5c4b0, pale: 0xffe9de, glow: 0xff9fb6 },
  { dark: 0x3f86a8, main: 0x82cbe6, light: 0xb8e6f6, pale: 0xeefaff, glow: 0xc8a8ff },
];

/** A topaz prism of a fan, from its foot. */
export type TopazPrism = PointedPiece;

export function topazPrismsOf(stroke: StrokeRecord): TopazPrism[] {
  const r = seededRandom(stroke.seed);
  const tap = isOnePoint(stroke);
  const prisms: TopazPrism[] = [];
  for (const s of pieceSamples(stroke, spacing, mostPrisms)) {
    const slow = 1 - clamp(s.speed);
    const count = 3 + Math.min(2, Math.floor(1.4 * slow + 1.4 * s.pressure + 0.6 * r()));
    const length = (26 + 20 * slow + 8 * r()) * (0.85 + 0.4 * s.pressure) * (tap ? 1.3 : 1);
    const tone = Math.floor(3 * r());
    const tilt = 0.34 + 0.12 * r();
    for (let k = 1; k <= count; k++) {
      // The side prisms first, alternating outward; the last stands in the middle.
      const middle = k === count;
      const side = k % 2 === 1 ? -1 : 1;
      const step = Math.ceil(k / 2);
      prisms.push({
        x: s.x + (middle ? 0 : side * 2 * step),
        y: s.y,
        angle: -Math.PI / 2 + (middle ? 0 : side * tilt * step),
        length: middle ? length : length * (0.62 + 0.22 * r()),
        width: middle ? 7.5 : 5.5 + 1.5 * r(),
        tone: r() < 1 / 8 ? (tone + 1 + Math.floor(2 * r())) % 3 : tone,
        rate: 0.4 + 0.4 * r(),
        phase: 2 * Math.PI * r(),
        bornAt: s.time + 50 + growth.step * (k - 1),
      });
    }
  }
  return prisms.slice(0, mostPrisms);
}

/** A prism glows faintly, a band slides up it and its tip glints, each as a wave of its own seconds. */
const shine = {
  glowRate: 3,
  glowAlpha: 0.075,
  glowFrom: 0.01 / 0.3,
  glowStill: 0.4,
  bandCycle: 1.6,
  bandAlpha: 0.45,
  tipRate: 5,
  tipPhase: 2,
  tipPower: 18,
  tipFrom: 0.1,
};
const bandQuad = [0, 1, 2, 0, 2, 3];

/**
 * Fans of long topaz prisms, drawn by the kit's program while they grow and then left; a faint glow,
 * a white band sliding up and a sparkle at the tip are laid once per prism in the additive layer
 * and moved on the GPU.
 */
export class TopazView extends PieceMineralView<TopazPrism> {
  private readonly glows = this.glintMesh(discShape(48));
  private readonly bands = this.glintMesh();
  private readonly tipDiscs = this.glintMesh(discShape(24, true));
  private readonly tipCrosses = this.glintMesh(roundCrossShape);

  constructor(stroke: StrokeRecord) {
    super(stroke, growth.time, (age, bornAt) => springGrowth(age, bornAt, growth.time, growth.overshoot, growth.most));
  }

  protected build(): TopazPrism[] {
    return topazPrismsOf(this.stroke);
  }

  protected drawBody(): void {
    for (const p of this.model) {
      const g = this.grownOf(p);
      if (g <= 0) continue;
      const { dark, main, light, pale } = palettes[p.tone];
      const at = pointingFrame(p.x, p.y, p.angle);
      const half = p.width / 2;
      pointedPrism(this.body, at, p.length * g, half, 1.1 * p.width, { lit: light, shade: main, edge: dark });
      const [x0, y0] = at(0, -0.35 * half);
      const [x1, y1] = at(Math.max(0, p.length * g - 1.2 * p.width), -0.35 * half);
      this.body.moveTo(x0, y0).lineTo(x1, y1).stroke({ color: pale, width: 0.8, alpha: 0.6 });
    }
  }

  protected drawSparkle(): void {
    this.layGlints((p) => {
      const at = pointingFrame(p.x, p.y, p.angle);
      const bornAt = p.bornAt / 1000;
      const [cx, cy] = at(0.55 * p.length, 0);
      const glow = {
        motion: 'twinkle',
        rate: shine.glowRate * p.rate,
        phase: p.phase,
        bornAt,
        from: shine.glowFrom,
        still: shine.glowStill,
      } as const;
      this.glows.add(cx, cy, palettes[p.tone].glow, 1, { ...glow, gain: shine.glowAlpha }, 0.35 * p.length);
      // Under reduced motion the prism only glows.
      if (this.reducedMotion) return;
      const half = p.width / 2;
      const band = [-1.5, -half, 1.5, -half, 2.5, half, -0.5, half];
      const points: number[] = [];
      for (let c = 0; c < band.length; c += 2) points.push(...at(band[c], band[c + 1]));
      const run = p.length - 1.1 * p.width;
      this.bands.addTriangles(points, bandQuad, 0xffffff, 1, {
        motion: 'flow',
        rate: (2 * Math.PI * p.rate) / shine.bandCycle,
        phase: p.phase,
        bornAt,
        gain: shine.bandAlpha,
        move: [run * Math.cos(p.angle), run * Math.sin(p.angle)],
      });
      const [x, y] = at(p.length, 0);
      const tip = { ...glintWave(shine.tipRate * p.rate, shine.tipPhase * p.phase, p.bornAt, shine.tipPower), from: shine.tipFrom };
      this.tipDiscs.add(x, y, palettes[p.tone].pale, 1, { ...tip, gain: 0.4, sizeBase: 1, sizeGrowth: 4 });
      this.tipCrosses.add(x, y, 0xffffff, 1, { ...tip, sizeBase: 0, sizeGrowth: 6 });
    });
  }
}
