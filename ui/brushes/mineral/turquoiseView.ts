import { clamp, seededRandom, smoothPasses, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { discShape } from '../kit/motionMesh';
import { bounceGrowth, isOnePoint, PieceMineralView, pieceSamples } from './mineralKit';

const spacing = { base: 17, speed: 22 };
const mostNuggets = 60;
const growth = { time: 380, bounce: 0.14 };
const corners = 11;
const vein = { colour: 0x4a3a2c, within: 0.78 };
const gloss = { speed: 48, reach: 46, gap: 160 };
/** Palettes: rim, main, light, wax. */
const palettes = [
  { rim: 0x1f8f8c, main: 0x4fc7c0, light: 0x8ae6dd, wax: 0xdafaf6 },
  { rim: 0x2a9a7e, main: 0x62d2b4, light: 0x98ead4, wax: 0xe0fbf0 },
  { rim: 0x2478a8, main: 0x48b4d8, light: 0x86d2ee, wax: 0xdcf3fb },
];

export interface Nugget {
  readonly x: number;
  readonly y: number;
  readonly distance: number;
  readonly radius: number;
  /** Radii of its outline's corners, in radii. */
  readonly outline: readonly number[];
  /** Vein walks, in radii from the centre. */
  readonly veins: readonly (readonly (readonly [number, number])[])[];
  readonly tone: number;
  readonly bornAt: number;
}

export function nuggetsOf(stroke: StrokeRecord): Nugget[] {
  const r = seededRandom(stroke.seed);
  const tap = isOnePoint(stroke);
  return pieceSamples(stroke, spacing, mostNuggets).map((s) => {
    const slow = 1 - clamp(s.speed);
    const radius = (6 + 4 * s.pressure + 3 * slow + 2.5 * r()) * (tap ? 1.7 : 1);
    const outline = smoothPasses(
      Array.from({ length: corners }, () => 0.84 + 0.26 * r()),
      1,
      false,
    );
    const veins = Array.from({ length: 3 + Math.floor(3 * r()) }, () => {
      let x = 1.2 * (r() - 0.5);
      let y = 1.2 * (r() - 0.5);
      const walk: [number, number][] = [[x, y]];
      for (let k = 2 + Math.floor(3 * r()); k > 0; k--) {
        x += 0.5 * (r() - 0.5);
        y += 0.5 * (r() - 0.5);
        const d = Math.hypot(x, y);
        if (d > vein.within) [x, y] = [(x * vein.within) / d, (y * vein.within) / d];
        walk.push([x, y]);
      }
      return walk;
    });
    return { x: s.x, y: s.y, distance: s.distance, radius, outline, veins, tone: Math.floor(3 * r()), bornAt: s.time + 50 };
  });
}

/**
 * Rounded turquoise nuggets with dark matrix veins. Nuggets are drawn while they grow and then
 * left, by the kit's program; a waxy gloss travels along the stroke in the additive layer, on the GPU.
 */
export class TurquoiseView extends PieceMineralView<Nugget> {
  constructor(stroke: StrokeRecord) {
    super(stroke, growth.time, (age, bornAt) => bounceGrowth(age, bornAt, growth.time, growth.bounce));
  }

  protected build(): Nugget[] {
    return nuggetsOf(this.stroke);
  }

  private outlineOf(n: Nugget, scale: number): number[] {
    return n.outline.flatMap((k, i) => {
      const a = (2 * Math.PI * i) / corners;
      return [n.x + scale * k * Math.cos(a), n.y + 0.82 * scale * k * Math.sin(a)];
    });
  }

  protected drawBody(): void {
    for (const n of this.model) {
      const g = this.grownOf(n);
      if (g <= 0) continue;
      const { rim, main, light } = palettes[n.tone];
      const R = n.radius * g;
      this.body.poly(this.outlineOf(n, R)).fill({ color: main }).stroke({ color: rim, width: 1 });
      this.body.ellipse(n.x - 0.25 * R, n.y - 0.28 * R, 0.5 * R, 0.35 * R).fill({ color: light, alpha: 0.6 });
      for (const walk of n.veins) {
        this.body.moveTo(n.x + walk[0][0] * R, n.y + 0.82 * walk[0][1] * R);
        for (const [x, y] of walk.slice(1)) this.body.lineTo(n.x + x * R, n.y + 0.82 * y * R);
      }
      this.body.stroke({ color: vein.colour, width: 0.9, alpha: 0.85 });
    }
  }

  private readonly waxes = this.glintMesh(discShape());
  private readonly lights = this.glintMesh(discShape());

  /** A waxy gloss passing each nugget as it travels the stroke (none under reduced motion). */
  protected drawSparkle(): void {
    const span = strokeLength(this.stroke) + gloss.gap;
    const start = ((this.stroke.seed >>> 0) % 90) - 60;
    this.layGlints((n) => {
      // The gloss is at the nugget when its travel, from -gap / 2, reaches the nugget's distance.
      const look = {
        motion: 'pass',
        rate: (2 * Math.PI * gloss.speed) / span,
        phase: (2 * Math.PI * (start + gloss.gap / 2 - (n.distance + gloss.gap / 2))) / span,
        power: span / gloss.reach,
        from: 0,
      } as const;
      const R = n.radius;
      this.waxes.add(n.x - 0.2 * R, n.y - 0.35 * R, palettes[n.tone].wax, 1, { ...look, gain: 0.5 }, 0.45 * R, 0.22 * R);
      this.lights.add(n.x - 0.35 * R, n.y - 0.4 * R, 0xffffff, 1, { ...look, gain: 0.7 }, 0.1 * R + 0.5);
    });
  }
}
