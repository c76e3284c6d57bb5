import { clamp, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { MotionLook } from '../kit/motionProgram';
import {
  type PointedPiece,
  bounceGrowth,
  glintWave,
  isOnePoint,
  PieceMineralView,
  pieceSamples,
  pointedPrism,
  pointingFrame,
  roundCrossShape,
} from './mineralKit';

const spacing = { base: 13, speed: 11 };
const mostNeedles = 100;
const growth = { time: 440, step: 40, bounce: 0.15 };
const fan = { count: 7, apart: 3.4, turn: 0.09 };
/** Palettes: dark, main, light, clear. */
const palettes = [
  { dark: 0x4a9cc0, main: 0x9edcee, light: 0xdcf6fc, clear: 0xf2fdff },
  { dark: 0x4aa8b4, main: 0xa0e4e4, light: 0xdcfaf6, clear: 0xf2fffc },
  { dark: 0x5a96c8, main: 0xa8d2f0, light: 0xe0f0fc, clear: 0xf4faff },
];

/** A needle: a pointed prism from its foot. */
export type Needle = PointedPiece;

export function needlesOf(stroke: StrokeRecord): Needle[] {
  const r = seededRandom(stroke.seed);
  const tap = isOnePoint(stroke);
  const needles: Needle[] = [];
  pieceSamples(stroke, spacing, mostNeedles).forEach((s) => {
    const slow = 1 - clamp(s.speed);
    const side = Math.cos(s.angle) >= 0 ? 1 : -1;
    const count = tap ? fan.count : r() < 0.3 ? 2 : 1;
    const lean = side * (0.2 + 0.35 * r());
    for (let k = 0; k < count; k++) {
      const spread = tap ? k - (fan.count - 1) / 2 : k;
      needles.push({
        x: s.x + (tap ? spread * fan.apart : 2.5 * k),
        y: s.y,
        angle: -Math.PI / 2 + (tap ? spread * fan.turn : lean + 0.22 * (r() - 0.5)),
        length: (30 + 28 * slow + 20 * r()) * (0.8 + 0.5 * s.pressure),
        width: 2.8 + 2.2 * r() + 1.2 * s.pressure,
        tone: Math.floor(3 * r()),
        rate: 0.12 + 0.12 * r(),
        phase: 2 * Math.PI * r(),
        bornAt: s.time + 40 + growth.step * (tap ? k : needles.length % 2),
      });
    }
  });
  return needles.slice(0, mostNeedles);
}

const along = (n: Needle) => pointingFrame(n.x, n.y, n.angle);
/** Where the two bands stand under reduced motion, as fractions of their run. */
const stillRuns = [0.3, 0.65] as const;

/** A band of light across a needle, in the needle's frame at its foot. */
const bandShape = (width: number) => {
  const w = width / 2;
  return [-2, -w, 2, -w, 3, w, -1, w];
};
const quad = [0, 1, 2, 0, 2, 3];
/** A band runs its needle once a cycle, lit 0.35 sin(π u) + 0.1 at `u` of its run; the tip glints with a power of a sine. */
const bandLight = { gain: 0.35, floor: 0.1 };
const tipGlint = { rateScale: 4, phaseScale: 12, power: 20, threshold: 0.12, reach: 5 };

/**
 * Slender aquamarine needles, each a two-faced prism with a pointed tip, drawn by the kit's program
 * while they grow and then left; bands of light run up them and their tips sparkle in the additive
 * layer, laid once and moved on the GPU.
 */
export class AquamarineView extends PieceMineralView<Needle> {
  private readonly bands = this.glintMesh();
  private readonly tips = this.glintMesh(roundCrossShape);

  constructor(stroke: StrokeRecord) {
    super(stroke, growth.time, (age, bornAt) => bounceGrowth(age, bornAt, growth.time, growth.bounce));
  }

  protected build(): Needle[] {
    return needlesOf(this.stroke);
  }

  protected drawBody(): void {
    for (const n of this.model) {
      const g = this.grownOf(n);
      if (g <= 0) continue;
      const { dark, main, light } = palettes[n.tone];
      pointedPrism(this.body, along(n), n.length * g, n.width / 2, 1.5 * n.width, { lit: light, shade: main, edge: dark });
    }
  }

  protected drawSparkle(): void {
    const { bands, tips } = this;
    this.layGlints((n) => {
      const at = along(n);
      const run = n.length - 1.5 * n.width;
      const shape = bandShape(n.width);
      const colour = palettes[n.tone].clear;
      for (let k = 0; k < 2; k++) {
        // Under reduced motion a band stands at its still spot of the run.
        const from = this.reducedMotion ? stillRuns[k] * run : 0;
        const points = [];
        for (let c = 0; c < shape.length; c += 2) points.push(...at(from + shape[c], shape[c + 1]));
        const look: MotionLook = this.reducedMotion
          ? { motion: 'still', gain: bandLight.gain, bias: -bandLight.floor / bandLight.gain, still: Math.sin(Math.PI * stillRuns[k]) }
          : {
              motion: 'flow',
              rate: 2 * Math.PI * n.rate,
              phase: Math.PI * k + n.phase,
              bornAt: n.bornAt / 1000,
              gain: bandLight.gain,
              bias: -bandLight.floor / bandLight.gain,
              move: [run * Math.cos(n.angle), run * Math.sin(n.angle)],
            };
        bands.addTriangles(points, quad, colour, 1, look);
      }
      const [x, y] = at(n.length, 0);
      const wave = glintWave(tipGlint.rateScale * n.rate, tipGlint.phaseScale * n.phase, n.bornAt, tipGlint.power);
      tips.add(x, y, 0xffffff, 1, { ...wave, from: tipGlint.threshold, sizeBase: 0, sizeGrowth: tipGlint.reach });
    });
  }
}
