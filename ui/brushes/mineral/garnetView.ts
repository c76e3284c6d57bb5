import { clamp, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { discShape } from '../kit/motionMesh';
import { isOnePoint, litFace, PieceMineralView, pieceSamples, polygonPoints, roundCrossShape, springGrowth, glintWave } from './mineralKit';

const spacing = { base: 44, speed: 24 };
const mostGrains = 190;
const growth = { time: 340, step: 45, overshoot: 1.4, most: 1.12 };
const goldenAngle = 2.399963;
/** A glint: a power of the grain's sine, a highlight sliding across it, and a white cross where it peaks. */
const glintLook = { power: 10, threshold: 0.1, discAlpha: 0.6, still: 0.6, stillEvery: 4, slide: 0.35, peak: 0.75, reach: 1.2 };
/** A highlight disc; its peak is a round cross. */
const highlightShape = discShape();
/** Palettes: dark, main, light, glint. */
const palettes = [
  { dark: 0x3f0a18, main: 0x741228, light: 0xb02844, glint: 0xff9fb0 },
  { dark: 0x4f0c1e, main: 0x8c1830, light: 0xcc3a56, glint: 0xffb3bd },
  { dark: 0x5e1122, main: 0xa5213b, light: 0xe0506a, glint: 0xffc4cc },
];

export interface GarnetGrain {
  readonly x: number;
  readonly y: number;
  readonly radius: number;
  readonly turn: number;
  readonly tone: number;
  readonly rate: number;
  readonly phase: number;
  readonly bornAt: number;
}

export function garnetGrainsOf(stroke: StrokeRecord): GarnetGrain[] {
  const r = seededRandom(stroke.seed);
  const tap = isOnePoint(stroke);
  const grains: GarnetGrain[] = [];
  for (const s of pieceSamples(stroke, spacing, mostGrains)) {
    const slow = 1 - clamp(s.speed);
    const count = tap ? 8 : Math.min(8, 4 + Math.floor(2.5 * slow + 2.5 * s.pressure + 1.5 * r()));
    const o = 4.2 + 1.8 * s.pressure + 1.2 * slow + 0.8 * r();
    const start = 2 * Math.PI * r();
    const tone = Math.floor(3 * r());
    for (let i = 0; i < count; i++) {
      const distance = Math.sqrt(i) * 1.6 * o;
      const angle = start + goldenAngle * i;
      grains.push({
        x: s.x + distance * Math.cos(angle),
        y: s.y + 0.72 * distance * Math.sin(angle) - 0.35 * (count - 1 - i),
        radius: o * (1 - Math.min(0.35, 0.04 * i)) * (0.9 + 0.2 * r()),
        turn: (Math.PI / 3) * r(),
        tone,
        rate: 0.6 + 0.6 * r(),
        phase: 2 * Math.PI * r(),
        bornAt: s.time + 50 + growth.step * i,
      });
    }
  }
  return grains.slice(0, mostGrains).sort((a, b) => a.y - b.y);
}

/**
 * Packed clusters of round garnet grains, each a hexagon of three rhombic faces lit from the upper
 * left, drawn by the kit's program while they grow and then left; glints slide over them in the additive layer.
 */
export class GarnetView extends PieceMineralView<GarnetGrain> {
  constructor(stroke: StrokeRecord) {
    super(stroke, growth.time, (age, bornAt) => springGrowth(age, bornAt, growth.time, growth.overshoot, growth.most));
  }

  protected drawBody(): void {
    for (const grain of this.model) {
      const g = this.grownOf(grain);
      if (g <= 0) continue;
      const { dark, main, light } = palettes[grain.tone];
      const R = grain.radius * g;
      const hex = polygonPoints(grain.x, grain.y, R, 6, grain.turn + Math.PI / 6);
      // Three rhombi meeting at the centre, each lit by the angle it faces.
      for (let f = 0; f < 3; f++) {
        const k = 2 * f;
        const middle = grain.turn + Math.PI / 6 + ((k + 1) * Math.PI) / 3;
        const points = [
          grain.x,
          grain.y,
          hex[2 * k],
          hex[2 * k + 1],
          hex[2 * k + 2],
          hex[2 * k + 3],
          hex[(2 * k + 4) % 12],
          hex[(2 * k + 5) % 12],
        ];
        this.body.poly(points).fill({ color: litFace(main, light, middle) });
      }
      this.body.poly(hex).stroke({ color: dark, width: 0.8 });
    }
  }

  private readonly highlights = this.glintMesh(highlightShape);
  private readonly peaks = this.glintMesh(roundCrossShape);

  protected drawSparkle(): void {
    this.layGlints((grain, i) => {
      const R = grain.radius;
      const still = i % glintLook.stillEvery === 0 ? glintLook.still : 0;
      const wave = { ...glintWave(grain.rate, grain.phase, grain.bornAt, glintLook.power, still), slide: glintLook.slide * R };
      const x = grain.x - 0.3 * R;
      const y = grain.y - 0.35 * R;
      const colour = palettes[grain.tone].glint;
      this.highlights.add(x, y, colour, 1, { ...wave, from: glintLook.threshold, gain: glintLook.discAlpha }, 0.35 * R, 0.2 * R);
      this.peaks.add(x, y, 0xffffff, 1, { ...wave, from: glintLook.peak, sizeBase: 0, sizeGrowth: glintLook.reach * R });
    });
  }

  protected override build(): GarnetGrain[] {
    return garnetGrainsOf(this.stroke);
  }
}
