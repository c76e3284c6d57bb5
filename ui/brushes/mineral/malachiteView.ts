import { Graphics } from 'pixi.js';
import { clamp, mixColour, seededRandom, smoothstep } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { ageClock, LivingView } from '../kit/livingView';
import { isOnePoint, pieceSamples, springGrowth } from './mineralKit';

const spacing = { base: 22, speed: 22 };
const mostMasses = 18;
const growth = { time: 460, overshoot: 1.2, most: 1.1 };
const rings = 9;
/** While growing the body is redrawn every 16 ms of the stroke's clock, then 14 times a second of world time. */
const redraw = { growingMs: 16, flowingPerSecond: 14 };
/** Palettes: dark, light, pale. */
const palettes = [
  { dark: 0x0b4a30, light: 0x3cb27a, pale: 0x9ae8c0 },
  { dark: 0x0e5638, light: 0x4cc48a, pale: 0xb0f0cc },
  { dark: 0x093e2c, light: 0x2f9c6c, pale: 0x86dcb4 },
];

interface Lobe {
  readonly x: number;
  readonly y: number;
  readonly radius: number;
  /** Where its rings shrink toward, in radii from its centre. */
  readonly fx: number;
  readonly fy: number;
}

export interface MalachiteMass {
  readonly lobes: readonly Lobe[];
  readonly bands: number;
  readonly flow: number;
  readonly tone: number;
  readonly phase: number;
  readonly bornAt: number;
}

export function malachiteOf(stroke: StrokeRecord): MalachiteMass[] {
  const r = seededRandom(stroke.seed);
  const tap = isOnePoint(stroke);
  return pieceSamples(stroke, spacing, mostMasses).map((s) => {
    const slow = 1 - clamp(s.speed);
    const radius = (8 + 4 * s.pressure + 4 * slow + 3 * r()) * (tap ? 1.3 : 1);
    const count = tap || r() < 0.3 + 0.4 * slow + 0.2 * s.pressure ? 3 : 2;
    const across = s.angle + Math.PI / 2;
    const lobes = Array.from({ length: count }, (_, k) => {
      const offset = (k - (count - 1) / 2) * 0.95 * radius;
      const size = radius * (0.85 + 0.3 * r());
      return {
        x: s.x + offset * Math.cos(s.angle) + 0.2 * radius * Math.cos(across) * (r() - 0.5),
        y: s.y + offset * Math.sin(s.angle) - 0.15 * radius * r(),
        radius: size,
        fx: 0.3 * (r() - 0.5),
        fy: 0.3 * (r() - 0.5),
      };
    });
    return {
      lobes: lobes.sort((a, b) => a.y - b.y),
      bands: 3 + Math.floor(3 * r()),
      flow: (r() < 0.5 ? -1 : 1) * (0.05 + 0.05 * r()),
      tone: Math.floor(3 * r()),
      phase: r(),
      bornAt: s.time + 50,
    };
  });
}

/**
 * Swelling green masses of concentric bands, drawn with ordinary blending: malachite covers like
 * paint. Its one body layer moves: it is redrawn every 16 ms while the masses swell, then 14
 * times a second of world time as the bands flow, and once under reduced motion.
 */
export class MalachiteView extends LivingView {
  private readonly body = new Graphics();
  private masses: MalachiteMass[] = [];
  private drawnKey = '';

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.body);
    this.stillLayers.addStepped(this.body);
  }

  protected rebuild(): void {
    this.masses = malachiteOf(this.stroke);
  }

  private get grownAt(): number {
    return Math.max(0, ...this.masses.map((m) => m.bornAt + growth.time));
  }

  protected draw(): void {
    if (this.standsStill(this.grownAt)) return;
    const growing = !this.reducedMotion && this.age < this.grownAt;
    const key = this.reducedMotion
      ? `still ${this.masses.length}`
      : growing
        ? `growing ${Math.floor(this.age / redraw.growingMs)}`
        : `flowing ${this.masses.length} ${Math.floor(this.worldSeconds * redraw.flowingPerSecond)}`;
    if (key === this.drawnKey) return;
    this.drawnKey = key;
    this.body.clear();
    // Between redraws the bands hold the world time of their step.
    const world = this.reducedMotion ? 0 : Math.floor(this.worldSeconds * redraw.flowingPerSecond) / redraw.flowingPerSecond;
    for (const mass of this.masses) this.drawMass(mass, world);
  }

  private drawMass(mass: MalachiteMass, world: number): void {
    const g = this.reducedMotion ? 1 : springGrowth(this.age, mass.bornAt, growth.time, growth.overshoot, growth.most);
    if (g <= 0) return;
    const { dark, light, pale } = palettes[mass.tone];
    for (const lobe of mass.lobes) {
      const R = lobe.radius * g;
      const ry = 0.78 * R;
      for (let l = 0; l < rings; l++) {
        const k = 1 - l / rings;
        const u = 0.5 + 0.5 * Math.sin(2 * Math.PI * ((l / rings) * mass.bands + mass.phase + world * mass.flow));
        const x = lobe.x + (1 - k) * lobe.fx * R;
        const y = lobe.y + (1 - k) * lobe.fy * ry;
        this.body.ellipse(x, y, k * R, k * ry).fill({ color: mixColour(dark, light, smoothstep(u)) });
        if (u > 0.86) this.body.ellipse(x, y, k * R, k * ry).stroke({ color: pale, width: 0.8, alpha: 0.7 });
      }
      this.body.ellipse(lobe.x, lobe.y, R, ry).stroke({ color: dark, width: 1 });
      this.body.ellipse(lobe.x - 0.4 * R, lobe.y - 0.45 * ry, 0.22 * R, 0.12 * ry).fill({ color: 0xffffff, alpha: 0.45 });
      this.body.circle(lobe.x - 0.15 * R, lobe.y - 0.6 * ry, 0.06 * R + 0.4).fill({ color: 0xffffff, alpha: 0.6 });
    }
  }
}
