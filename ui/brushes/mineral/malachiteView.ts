import { Container, Graphics } from 'pixi.js';
import { clamp, mixColour, seededRandom, smoothstep } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { destroyOwned } from '../kit/destroyOwned';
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

/** The display objects of one lobe, bottom first: each ring's fill and pale edge, then its outline and highlights. */
interface LobeNodes {
  readonly fills: readonly Graphics[];
  readonly edges: readonly Graphics[];
  readonly top: Graphics;
}

/**
 * Swelling green masses of concentric bands, drawn with ordinary blending: malachite covers like
 * paint. Each ring is a white ellipse of its own, tinted with its band's colour: while the masses
 * swell their shapes are redrawn every 16 ms, then the bands flow by tint alone, 14 times a second
 * of world time, and hold still under reduced motion.
 */
export class MalachiteView extends LivingView {
  private readonly body = new Container();
  private masses: MalachiteMass[] = [];
  private lobes: LobeNodes[][] = [];
  /** The growth each mass's shapes were last drawn at. */
  private drawnGrowth: number[] = [];
  private shapeStep = -1;
  private tintStep = Number.NaN;

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.body);
  }

  protected rebuild(): void {
    this.masses = malachiteOf(this.stroke);
    for (const child of [...this.body.children]) destroyOwned(child);
    this.lobes = this.masses.map((mass) =>
      mass.lobes.map(() => {
        const fills: Graphics[] = [];
        const edges: Graphics[] = [];
        for (let l = 0; l < rings; l++) {
          fills.push(this.body.addChild(new Graphics()));
          edges.push(this.body.addChild(new Graphics()));
        }
        return { fills, edges, top: this.body.addChild(new Graphics()) };
      }),
    );
    this.drawnGrowth = this.masses.map(() => -1);
    this.shapeStep = -1;
    this.tintStep = Number.NaN;
  }

  private get grownAt(): number {
    return Math.max(0, ...this.masses.map((m) => m.bornAt + growth.time));
  }

  protected draw(): void {
    if (this.standsStill(this.grownAt)) return;
    const growing = !this.reducedMotion && this.age < this.grownAt;
    const shapeStep = growing ? Math.floor(this.age / redraw.growingMs) : Infinity;
    if (shapeStep !== this.shapeStep) {
      this.shapeStep = shapeStep;
      for (let i = 0; i < this.masses.length; i++) this.shapeMass(this.masses[i], i);
    }
    // Between steps the bands hold the world time of their step.
    const tintStep = this.reducedMotion ? 0 : Math.floor(this.worldSeconds * redraw.flowingPerSecond);
    if (tintStep === this.tintStep) return;
    this.tintStep = tintStep;
    const world = tintStep / redraw.flowingPerSecond;
    for (let i = 0; i < this.masses.length; i++) this.tintMass(this.masses[i], this.lobes[i], world);
  }

  /** Redraws a mass's ellipses at its growth, when that changed since they were drawn. */
  private shapeMass(mass: MalachiteMass, index: number): void {
    const g = this.reducedMotion ? 1 : springGrowth(this.age, mass.bornAt, growth.time, growth.overshoot, growth.most);
    if (g === this.drawnGrowth[index]) return;
    this.drawnGrowth[index] = g;
    const { dark, pale } = palettes[mass.tone];
    mass.lobes.forEach((lobe, j) => {
      const { fills, edges, top } = this.lobes[index][j];
      for (const node of [...fills, ...edges, top]) node.clear();
      if (g <= 0) return;
      const R = lobe.radius * g;
      const ry = 0.78 * R;
      for (let l = 0; l < rings; l++) {
        const k = 1 - l / rings;
        const x = lobe.x + (1 - k) * lobe.fx * R;
        const y = lobe.y + (1 - k) * lobe.fy * ry;
        fills[l].ellipse(x, y, k * R, k * ry).fill({ color: 0xffffff });
        edges[l].ellipse(x, y, k * R, k * ry).stroke({ color: pale, width: 0.8, alpha: 0.7 });
      }
      top.ellipse(lobe.x, lobe.y, R, ry).stroke({ color: dark, width: 1 });
      top.ellipse(lobe.x - 0.4 * R, lobe.y - 0.45 * ry, 0.22 * R, 0.12 * ry).fill({ color: 0xffffff, alpha: 0.45 });
      top.circle(lobe.x - 0.15 * R, lobe.y - 0.6 * ry, 0.06 * R + 0.4).fill({ color: 0xffffff, alpha: 0.6 });
    });
  }

  /** Colours a mass's rings for the bands at world time `world`: a pale edge where a band is brightest. */
  private tintMass(mass: MalachiteMass, lobes: readonly LobeNodes[], world: number): void {
    const { dark, light } = palettes[mass.tone];
    for (let l = 0; l < rings; l++) {
      const u = 0.5 + 0.5 * Math.sin(2 * Math.PI * ((l / rings) * mass.bands + mass.phase + world * mass.flow));
      const colour = mixColour(dark, light, smoothstep(u));
      for (const lobe of lobes) {
        lobe.fills[l].tint = colour;
        lobe.edges[l].visible = u > 0.86;
      }
    }
  }
}
