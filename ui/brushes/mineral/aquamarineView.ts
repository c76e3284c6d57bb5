import { clamp, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { Graphics } from 'pixi.js';
import { PieceObjects } from '../kit/pieceObjects';
import { cycle } from '../kit/timing';
import {
  type PointedPiece,
  bounceGrowth,
  glint,
  isOnePoint,
  PieceMineralView,
  pieceSamples,
  pointedPrism,
  pointingFrame,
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

/**
 * Slender aquamarine needles, each a two-faced prism with a pointed tip. Needles are drawn while
 * they grow and then left; bands of light, drawn once, run up them and their tips sparkle in the
 * additive layer.
 */
export class AquamarineView extends PieceMineralView<Needle> {
  /** Two bands of light per needle, drawn once in its frame and slid along it. */
  private readonly bands: PieceObjects<Graphics>;

  constructor(stroke: StrokeRecord) {
    super(stroke, growth.time, (age, bornAt) => bounceGrowth(age, bornAt, growth.time, growth.bounce));
    this.bands = new PieceObjects(this.sparkle.parent!, () => new Graphics());
  }

  protected build(): Needle[] {
    const needles = needlesOf(this.stroke);
    this.bands.grow(2 * needles.length);
    needles.forEach((n, i) => {
      const w = n.width / 2;
      for (const band of [this.bands.all[2 * i], this.bands.all[2 * i + 1]])
        band.clear().poly([-2, -w, 2, -w, 3, w, -1, w]).fill({ color: palettes[n.tone].clear });
    });
    return needles;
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
    const glints = this.glints;
    glints.begin();
    for (let i = 0; i < this.model.length; i++) {
      const n = this.model[i];
      const grown = this.grownOf(n) >= 1;
      for (let k = 0; k < 2; k++) this.bands.all[2 * i + k].visible = grown;
      if (!grown) continue;
      const t = this.secondsOf(n.bornAt);
      // Along the needle from its foot.
      const cos = Math.cos(n.angle);
      const sin = Math.sin(n.angle);
      for (let k = 0; k < 2; k++) {
        const u = this.reducedMotion ? stillRuns[k] : cycle(t * n.rate + 0.5 * k + n.phase / (2 * Math.PI), 1);
        const run = u * (n.length - 1.5 * n.width);
        const band = this.bands.all[2 * i + k];
        band.position.set(n.x + run * cos, n.y + run * sin);
        band.rotation = n.angle;
        band.alpha = 0.35 * Math.sin(Math.PI * u) + 0.1;
      }
      const tip = this.reducedMotion ? 0 : glint(4 * t * n.rate + 12 * n.phase, 20, 0.12);
      if (tip > 0) glints.cross(n.x + n.length * cos, n.y + n.length * sin, 5 * tip, 0xffffff, tip);
    }
    glints.end();
  }
}
