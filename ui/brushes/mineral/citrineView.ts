import { clamp, easeOutCubic, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { DrawnBody } from '../kit/drawnPieces';
import { discShape } from '../kit/motionMesh';
import type { MotionLook } from '../kit/motionProgram';
import {
  bounceGrowth,
  isOnePoint,
  MineralView,
  pieceSamples,
  pointedPrism,
  pointingFrame,
  roundCrossShape,
  sparkleLayer,
} from './mineralKit';

const spacing = { base: 52, speed: 40 };
const mostMounds = 24;
const timing = { mound: 300, pointsFrom: 180, pointStep: 45, point: 380, glowFrom: 300, glow: 500 };
const bounce = 0.15;
const rock = { body: 0x9b7a52, edge: 0x5f4528, pits: 0x6f5232 };
/** The warm glow: stacked discs breathing by 0.75 + 0.25 sin(1.1 t + phase). */
const glow = { discs: 16, colour: 0xffc94a, alpha: 0.02, reach: 2.6, rate: 1.1 };
/** The light across the fan: its angle from `from` to `to` once every `every`/rate seconds, lighting tips within `near`. */
const sweep = { from: -1.5, to: 3.3, every: 1.5, near: 0.4, still: 0.2 };
/** A lit tip: a disc growing and brightening with the light's nearness, a cross past half of it. */
const tipLight = { radius: 0.5, growth: 2.5, alpha: 0.5, crossFrom: 0.5, reach: 5 };
/** Palettes: dark, main, light, tip. */
const palettes = [
  { dark: 0xa8600a, main: 0xe39b14, light: 0xfdc84e, tip: 0xffeea0 },
  { dark: 0xb86a0a, main: 0xe8a21a, light: 0xffd96a, tip: 0xfff0b0 },
  { dark: 0xc07a14, main: 0xf0b030, light: 0xffe08a, tip: 0xfff6c8 },
];

interface CitrinePoint {
  /** Its angle from straight up, -1.25..1.25. */
  readonly angle: number;
  readonly length: number;
  readonly width: number;
  /** Milliseconds after the mound's birth that it starts to grow. */
  readonly from: number;
}

export interface Druse {
  readonly x: number;
  readonly y: number;
  readonly radius: number;
  /** Its points outermost first, so the middle ones stand in front. */
  readonly points: readonly CitrinePoint[];
  readonly pits: readonly (readonly [number, number])[];
  readonly tone: number;
  readonly rate: number;
  readonly phase: number;
  readonly bornAt: number;
}

export function drusesOf(stroke: StrokeRecord): Druse[] {
  const r = seededRandom(stroke.seed);
  const tap = isOnePoint(stroke);
  return pieceSamples(stroke, spacing, mostMounds).map((s) => {
    const slow = 1 - clamp(s.speed);
    const radius = (9 + 4 * s.pressure + 3 * slow + 3 * r()) * (tap ? 1.3 : 1);
    const count = 6 + Math.floor(4 * r()) + (s.pressure > 0.6 ? 2 : 0);
    const fan = Array.from({ length: count }, (_, i) => {
      const angle = count === 1 ? 0 : -1.25 + (2.5 * i) / (count - 1);
      return {
        angle,
        length: (9 + 7 * slow + 8 * r()) * (1 - 0.22 * Math.abs(angle)) * (0.85 + 0.35 * s.pressure) * (tap ? 1.3 : 1),
        width: 3.6 + 2.2 * r(),
      };
    });
    const points = fan
      .sort((a, b) => Math.abs(b.angle) - Math.abs(a.angle))
      .map((p, k) => ({ ...p, from: timing.pointsFrom + timing.pointStep * k }));
    const pits = Array.from({ length: 4 }, () => [1.4 * (r() - 0.5), 0.3 * r()] as const);
    return {
      x: s.x,
      y: s.y,
      radius,
      points,
      pits,
      tone: Math.floor(3 * r()),
      rate: 0.4 + 0.4 * r(),
      phase: 2 * Math.PI * r(),
      bornAt: s.time + 50,
    };
  });
}

/** A point's frame: its foot on the mound of radius R, pointing out along its angle. */
const pointFrame = (d: Druse, p: CitrinePoint, R: number) =>
  pointingFrame(d.x + 0.6 * R * Math.sin(p.angle), d.y - 0.6 * R * Math.cos(p.angle), p.angle - Math.PI / 2);

/** When a druse's last point has grown, on the stroke's age. */
const druseGrownAt = (d: Druse) => d.bornAt + Math.max(timing.glowFrom + timing.glow, ...d.points.map((p) => p.from + timing.point));

/** A point of a druse, for the light that sweeps its fan. */
interface DruseTip {
  readonly druse: Druse;
  readonly point: CitrinePoint;
}

/**
 * Druses: rock mounds with fans of citrine points. Mounds, points and their warm glows are drawn
 * by the kit's program while they grow and then left, the glows breathing on the GPU; a light
 * sweeping across the fan lights the tips in the additive layer.
 */
export class CitrineView extends MineralView<Druse[]> {
  private readonly sun = sparkleLayer();
  /** The look of each glow disc drawn, in order. */
  private glowLooks: MotionLook[] = [];
  private readonly glowBody = new DrawnBody(this.sun.addChild(this.motionMesh()), (shape) => this.glowLooks[shape]);
  private readonly druseBody = new DrawnBody(this.motionMesh());
  private readonly body = this.druseBody.drawing;
  private readonly light = sparkleLayer();
  private readonly tipGlows = this.glintMeshIn(this.light, discShape(24, true));
  private readonly tipCrosses = this.glintMeshIn(this.light, roundCrossShape);
  private tips: DruseTip[] = [];

  constructor(stroke: StrokeRecord) {
    super(stroke, []);
    this.holdDrawnBody(this.glowBody);
    this.holdDrawnBody(this.druseBody);
    this.container.addChild(this.sun, this.druseBody.mesh, this.light);
  }

  protected override release(): void {
    this.glowBody.destroy();
    this.druseBody.destroy();
  }

  protected build(): Druse[] {
    const druses = drusesOf(this.stroke);
    this.tips = druses.flatMap((druse) => druse.points.map((point) => ({ druse, point })));
    return druses;
  }

  protected grownAt(): number {
    return Math.max(0, ...this.model.map(druseGrownAt));
  }

  private pointGrowth(d: Druse, p: CitrinePoint): number {
    return this.reducedMotion ? 1 : bounceGrowth(this.age, d.bornAt + p.from, timing.point, bounce);
  }

  protected drawBody(): void {
    this.glowLooks = [];
    for (const d of this.model) {
      this.drawGlow(d);
      const mound = this.reducedMotion ? 1 : bounceGrowth(this.age, d.bornAt, timing.mound, bounce);
      if (mound <= 0) continue;
      const { dark, main, light } = palettes[d.tone];
      const R = d.radius * mound;
      // The rock half-dome, then the points rising from it, the middle ones in front.
      this.body
        .moveTo(d.x - R, d.y)
        .arc(d.x, d.y, R, Math.PI, 0)
        .closePath()
        .fill({ color: rock.body })
        .stroke({ color: rock.edge, width: 1 });
      for (const [u, v] of d.pits) this.body.circle(d.x + u * R * 0.6, d.y - v * R - 0.15 * R, 0.09 * R + 0.4);
      this.body.fill({ color: rock.pits });
      for (const p of d.points) {
        const g = this.pointGrowth(d, p);
        if (g <= 0) continue;
        pointedPrism(this.body, pointFrame(d, p, R), p.length * g, p.width / 2, 0.9 * p.width, { lit: light, shade: main, edge: dark });
      }
    }
  }

  /** A druse's glow as it has risen, breathing on the GPU: rise x (0.75 + 0.25 sin(1.1 t + phase)). */
  private drawGlow(d: Druse): void {
    const age = this.reducedMotion ? Infinity : this.age - d.bornAt;
    const rise = easeOutCubic(clamp((age - timing.glowFrom) / timing.glow));
    if (rise <= 0) return;
    const drawing = this.glowBody.drawing;
    for (let k = 0; k < glow.discs; k++) drawing.circle(d.x, d.y - 0.6 * d.radius, glow.reach * d.radius * (1 - k / glow.discs));
    drawing.fill({ color: glow.colour, alpha: glow.alpha });
    const breath = { motion: 'pulse', rate: glow.rate, phase: d.phase, bornAt: d.bornAt / 1000, gain: 0.5 * rise, bias: -1 } as const;
    const look = { ...breath, still: 0.5 + 0.5 * Math.sin(d.phase) };
    for (let k = 0; k < glow.discs; k++) this.glowLooks.push(look);
  }

  /** The light passes each grown point's tip as it sweeps its fan. */
  protected drawSparkle(): void {
    const span = sweep.to - sweep.from;
    this.layPieces(
      this.tips,
      ({ druse, point }) => this.pointGrowth(druse, point) >= 1,
      ({ druse: d, point: p }) => {
        const look = {
          motion: 'pass',
          rate: (2 * Math.PI * d.rate) / sweep.every,
          phase: (-2 * Math.PI * (p.angle - sweep.from)) / span,
          bornAt: d.bornAt / 1000,
          power: span / sweep.near,
          from: 0,
          still: Math.max(0, 1 - Math.abs(p.angle - sweep.still) / sweep.near),
        } as const;
        // The tip: `pointFrame` at the grown radius, the point's length out.
        const out = p.angle - Math.PI / 2;
        const x = d.x + 0.6 * d.radius * Math.sin(p.angle) + p.length * Math.cos(out);
        const y = d.y - 0.6 * d.radius * Math.cos(p.angle) + p.length * Math.sin(out);
        const disc = { ...look, gain: tipLight.alpha, sizeBase: tipLight.radius, sizeGrowth: tipLight.growth };
        this.tipGlows.add(x, y, palettes[d.tone].tip, 1, disc);
        this.tipCrosses.add(x, y, 0xffffff, 1, { ...look, from: tipLight.crossFrom, sizeBase: 0, sizeGrowth: tipLight.reach });
      },
    );
  }
}
