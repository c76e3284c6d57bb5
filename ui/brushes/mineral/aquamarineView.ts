import { Graphics } from 'pixi.js';
import { clamp, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { cycle } from '../kit/timing';
import { bounceGrowth, glint, isOnePoint, MineralView, pieceSamples, sparkleCross, sparkleLayer } from './mineralKit';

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

export interface Needle {
  readonly x: number;
  readonly y: number;
  /** Direction of the needle from its foot, in radians (straight up is -pi/2). */
  readonly angle: number;
  readonly length: number;
  readonly width: number;
  readonly tone: number;
  readonly rate: number;
  readonly phase: number;
  readonly bornAt: number;
}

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

/** A needle's frame: local (along, across) to canvas. */
const along = (n: Needle) => (u: number, v: number) =>
  [n.x + u * Math.cos(n.angle) - v * Math.sin(n.angle), n.y + u * Math.sin(n.angle) + v * Math.cos(n.angle)] as const;

/**
 * Slender aquamarine needles, each a two-faced prism with a pointed tip. Needles are drawn while
 * they grow and then left; bands of light run up them and their tips sparkle in the additive layer.
 */
export class AquamarineView extends MineralView<Needle[]> {
  private readonly body = new Graphics();
  private readonly light = sparkleLayer();
  private readonly bands = this.light.addChild(new Graphics());

  constructor(stroke: StrokeRecord) {
    super(stroke, []);
    this.holdBodies(this.body);
    this.container.addChild(this.body, this.light);
  }

  protected build(): Needle[] {
    return needlesOf(this.stroke);
  }

  protected grownAt(): number {
    return Math.max(0, ...this.model.map((n) => n.bornAt + growth.time));
  }

  private grownOf(n: Needle): number {
    return this.reducedMotion ? 1 : bounceGrowth(this.age, n.bornAt, growth.time, growth.bounce);
  }

  protected drawBody(): void {
    for (const n of this.model) {
      const g = this.grownOf(n);
      if (g <= 0) continue;
      const { dark, main, light } = palettes[n.tone];
      const at = along(n);
      const w = n.width / 2;
      const length = n.length * g;
      const shaft = Math.max(0, length - 1.5 * n.width);
      // The lit face on the left of the needle, the shaded one on the right, meeting at the tip.
      this.body.poly([...at(0, -w), ...at(shaft, -w), ...at(length, 0), ...at(0, 0)]).fill({ color: light });
      this.body.poly([...at(0, 0), ...at(length, 0), ...at(shaft, w), ...at(0, w)]).fill({ color: main });
      this.body.poly([...at(0, -w), ...at(shaft, -w), ...at(length, 0), ...at(shaft, w), ...at(0, w)]).stroke({ color: dark, width: 0.7 });
    }
  }

  protected drawSparkle(): void {
    const g = this.bands.clear();
    for (const n of this.model) {
      if (this.grownOf(n) < 1) continue;
      const t = this.secondsOf(n.bornAt);
      const at = along(n);
      const w = n.width / 2;
      const colour = palettes[n.tone].clear;
      const runs = this.reducedMotion ? [0.3, 0.65] : [0, 0.5].map((offset) => cycle(t * n.rate + offset + n.phase / (2 * Math.PI), 1));
      for (const u of runs) {
        const d = u * (n.length - 1.5 * n.width);
        g.poly([...at(d - 2, -w), ...at(d + 2, -w), ...at(d + 3, w), ...at(d - 1, w)]).fill({
          color: colour,
          alpha: 0.35 * Math.sin(Math.PI * u) + 0.1,
        });
      }
      const tip = this.reducedMotion ? 0 : glint(4 * t * n.rate + 12 * n.phase, 20, 0.12);
      if (tip > 0) {
        const [x, y] = at(n.length, 0);
        sparkleCross(g, x, y, 5 * tip, 0xffffff, tip);
      }
    }
  }
}
