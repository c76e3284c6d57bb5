import { clamp, seededRandom, smoothstep } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { DrawnBody, stillLook } from '../kit/drawnPieces';
import { LivingView, type ClockRule } from '../kit/livingView';
import type { MotionLook } from '../kit/motionProgram';
import { isOnePoint, pieceSamples, springGrowth } from './mineralKit';

const spacing = { base: 22, speed: 22 };
const mostMasses = 18;
const growth = { time: 460, overshoot: 1.2, most: 1.1 };
const rings = 9;
/** While growing the body is laid every 16 ms of the stroke's clock; the bands flow 14 steps a second of world time. */
const redraw = { growingMs: 16, flowingPerSecond: 14 };
const clockRule: ClockRule = { ambient: 'world', still: 0, steps: redraw.flowingPerSecond };
/** A band's pale edge shows where u passes this, at its own alpha. */
const paleEdge = { from: smoothstep(0.86), alpha: 0.7, width: 0.8 };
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
 * How ring `l` of a mass flows: u = 0.5 + 0.5 sin(2 pi (l/9 x bands + phase + world time x flow)),
 * shown as smoothstep(u); the looks of its light fill and its pale edge, standing at world time 0
 * under reduced motion.
 */
function ringLooks(mass: MalachiteMass, l: number): { readonly fill: MotionLook; readonly edge: MotionLook } {
  const phase = 2 * Math.PI * ((l / rings) * mass.bands + mass.phase);
  const band = { motion: 'band', rate: 2 * Math.PI * mass.flow, phase, still: smoothstep(0.5 + 0.5 * Math.sin(phase)) } as const;
  // The edge shows whole where it shows.
  return { fill: band, edge: { ...band, from: paleEdge.from, bias: -1 } };
}

/**
 * Swelling green masses of concentric bands, drawn with ordinary blending: malachite covers like
 * paint. Each ring is a dark ellipse under a light one that the kit's program fades in and out
 * with its band, so the colour runs between the two as the bands flow by world time; the masses
 * are laid into one mesh every 16 ms while they swell, then left, and hold still under reduced motion.
 */
export class MalachiteView extends LivingView {
  private masses: MalachiteMass[] = [];
  /** The look of each shape drawn, in order. */
  private looks: MotionLook[] = [];
  private readonly body = new DrawnBody(this.container.addChild(this.motionMesh()), (shape) => this.looks[shape]);
  /** The growth each mass was last laid at. */
  private laidGrowth: number[] = [];
  private shapeStep = -1;
  /** When the last mass has swollen, on the stroke's age. */
  private grownAt = 0;

  constructor(stroke: StrokeRecord) {
    super(stroke, clockRule);
  }

  protected rebuild(): void {
    this.masses = malachiteOf(this.stroke);
    this.grownAt = Math.max(0, ...this.masses.map((m) => m.bornAt + growth.time));
    this.laidGrowth = this.masses.map(() => -1);
    this.shapeStep = -1;
  }

  protected draw(): void {
    if (this.standsStill(this.grownAt)) return;
    const growing = !this.reducedMotion && this.age < this.grownAt;
    const shapeStep = growing ? Math.floor(this.age / redraw.growingMs) : Infinity;
    if (shapeStep === this.shapeStep) return;
    this.shapeStep = shapeStep;
    const grown = this.masses.map((mass) =>
      this.reducedMotion ? 1 : springGrowth(this.age, mass.bornAt, growth.time, growth.overshoot, growth.most),
    );
    if (grown.every((g, i) => g === this.laidGrowth[i])) return;
    this.laidGrowth = grown;
    this.body.drawing.clear();
    this.looks = [];
    this.masses.forEach((mass, i) => this.drawMass(mass, grown[i]));
    this.body.lay();
  }

  /** Draws a mass's lobes at growth `g`, noting each shape's look. */
  private drawMass(mass: MalachiteMass, g: number): void {
    if (g <= 0) return;
    const { dark, light, pale } = palettes[mass.tone];
    const d = this.body.drawing;
    const looks = this.looks;
    for (const lobe of mass.lobes) {
      const R = lobe.radius * g;
      const ry = 0.78 * R;
      for (let l = 0; l < rings; l++) {
        const k = 1 - l / rings;
        const x = lobe.x + (1 - k) * lobe.fx * R;
        const y = lobe.y + (1 - k) * lobe.fy * ry;
        const ring = ringLooks(mass, l);
        d.ellipse(x, y, k * R, k * ry).fill({ color: dark });
        d.ellipse(x, y, k * R, k * ry).fill({ color: light });
        d.ellipse(x, y, k * R, k * ry).stroke({ color: pale, width: paleEdge.width, alpha: paleEdge.alpha });
        looks.push(stillLook, ring.fill, ring.edge);
      }
      d.ellipse(lobe.x, lobe.y, R, ry).stroke({ color: dark, width: 1 });
      d.ellipse(lobe.x - 0.4 * R, lobe.y - 0.45 * ry, 0.22 * R, 0.12 * ry).fill({ color: 0xffffff, alpha: 0.45 });
      d.circle(lobe.x - 0.15 * R, lobe.y - 0.6 * ry, 0.06 * R + 0.4).fill({ color: 0xffffff, alpha: 0.6 });
      looks.push(stillLook, stillLook, stillLook);
    }
  }

  protected override release(): void {
    this.body.destroy();
  }
}
