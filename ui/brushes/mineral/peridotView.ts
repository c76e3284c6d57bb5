import { clamp, easeOutCubic, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { discShape } from '../kit/motionMesh';
import { glintWave, isOnePoint, PieceMineralView, pieceSamples, polygonPoints, roundCrossShape } from './mineralKit';

const mostGrains = 300;
const sampleStep = 8;
const tapGrains = 14;
const fall = { time: 300, drop: 16 };
const flat = 0.35;
/** A grain glints with a power of a sine, a cut one more broadly; under reduced motion the cut ones hold lit. */
const grainGlint = { power: 30, cutPower: 12, threshold: 0.12, still: 0.7, roundCross: 0.7 };
/** Palettes: dark, main, light, glint. */
const palettes = [
  { dark: 0x56700a, main: 0x8fb01e, light: 0xcde85a, glint: 0xf2ffb0 },
  { dark: 0x4f8210, main: 0x8fcb26, light: 0xd2f66a, glint: 0xf6ffbc },
  { dark: 0x7a8a10, main: 0xbccf2a, light: 0xe8f47c, glint: 0xfcffcc },
];

export interface PeridotGrain {
  readonly x: number;
  readonly y: number;
  readonly radius: number;
  readonly cut: boolean;
  readonly turn: number;
  readonly tone: number;
  readonly rate: number;
  readonly phase: number;
  readonly bornAt: number;
}

export function peridotGrainsOf(stroke: StrokeRecord): PeridotGrain[] {
  const r = seededRandom(stroke.seed);
  const tap = isOnePoint(stroke);
  const grains: PeridotGrain[] = [];
  for (const s of pieceSamples(stroke, { base: sampleStep, speed: 0 }, mostGrains)) {
    const slow = 1 - clamp(s.speed);
    const width = 8 + 7 * s.pressure + 6 * slow;
    const count = tap ? tapGrains : r() < 0.5 ? 1 : 2;
    for (let k = 0; k < count; k++) {
      const across = (r() + r() - 1) * width;
      const up = r() * (4 + 6 * s.pressure + 5 * slow) * (1 - (across / width) ** 2) * (tap ? 1.6 : 1);
      const cut = r() < 1 / 14;
      grains.push({
        // A tap pours its heap sideways; a stroke spreads it across its path, flattened.
        x: tap ? s.x + across : s.x - Math.sin(s.angle) * across * flat + Math.cos(s.angle) * 2 * (r() - 0.5),
        y: tap ? s.y - up : s.y + Math.cos(s.angle) * across * flat - up,
        radius: cut ? 6 + 2.4 * r() : 2.8 + 2.4 * r(),
        cut,
        turn: Math.PI * r(),
        tone: Math.floor(3 * r()),
        rate: 0.5 + 0.7 * r(),
        phase: 2 * Math.PI * r(),
        bornAt: s.time + (k === 0 ? 40 : 60) + (tap ? 20 * k : 0),
      });
    }
  }
  return grains.slice(0, mostGrains).sort((a, b) => a.y - b.y);
}

/**
 * A poured heap of small peridot grains with now and then a cut stone. Grains drop into place and
 * are then left as drawn; their glints are drawn once and placed and faded each frame in the additive layer.
 */
export class PeridotView extends PieceMineralView<PeridotGrain> {
  constructor(stroke: StrokeRecord) {
    super(stroke, fall.time, (age, bornAt) => (age < bornAt ? 0 : easeOutCubic(clamp((age - bornAt) / fall.time))));
  }

  protected build(): PeridotGrain[] {
    return peridotGrainsOf(this.stroke);
  }

  protected drawBody(): void {
    for (const grain of this.model) {
      if (!this.reducedMotion && this.age < grain.bornAt) continue;
      const f = this.grownOf(grain);
      const y = grain.y - fall.drop * (1 - f);
      const { dark, main, light } = palettes[grain.tone];
      const R = grain.radius;
      if (grain.cut) {
        const outline = polygonPoints(grain.x, y, R, 8, grain.turn, 0.8);
        const table = polygonPoints(grain.x - 0.1 * R, y - 0.1 * R, 0.5 * R, 8, grain.turn, 0.8);
        this.body.poly(outline).fill({ color: main }).stroke({ color: dark, width: 0.8 });
        for (let k = 0; k < 8; k++) this.body.moveTo(outline[2 * k], outline[2 * k + 1]).lineTo(table[2 * k], table[2 * k + 1]);
        this.body.stroke({ color: dark, width: 0.5, alpha: 0.6 });
        this.body.poly(table).fill({ color: light, alpha: 0.8 });
      } else {
        this.body
          .ellipse(grain.x, y, R, 0.82 * R)
          .fill({ color: main })
          .stroke({ color: dark, width: 0.6 });
        this.body.ellipse(grain.x - 0.3 * R, y - 0.3 * R, 0.4 * R, 0.28 * R).fill({ color: light, alpha: 0.85 });
      }
    }
  }

  private readonly highlights = this.glintMesh(discShape());
  private readonly crosses = this.glintMesh(roundCrossShape);

  protected drawSparkle(): void {
    this.layGlints((grain) => {
      const power = grain.cut ? grainGlint.cutPower : grainGlint.power;
      const still = grain.cut ? grainGlint.still : 0;
      const wave = { ...glintWave(grain.rate, grain.phase, grain.bornAt, power, still), from: grainGlint.threshold };
      const x = grain.x - 0.3 * grain.radius;
      const y = grain.y - 0.3 * grain.radius;
      const radius = 0.5 * grain.radius;
      this.highlights.add(x, y, palettes[grain.tone].glint, 1, { ...wave, gain: 0.5 }, radius);
      // A cut grain's cross shows with its glint; a round grain's only near its peak.
      const crossFrom = grain.cut ? grainGlint.threshold : grainGlint.roundCross;
      this.crosses.add(x, y, 0xffffff, 1, { ...wave, from: crossFrom, sizeBase: 0, sizeGrowth: 1.4 * grain.radius });
    });
  }
}
