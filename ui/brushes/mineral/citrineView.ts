import { Graphics } from 'pixi.js';
import { clamp, easeOutCubic, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { PieceObjects } from '../kit/pieceObjects';
import { cycle } from '../kit/timing';
import { bounceGrowth, isOnePoint, MineralView, pieceSamples, pointedPrism, pointingFrame, sparkleLayer } from './mineralKit';
import { SparklePool } from './sparklePool';

const spacing = { base: 52, speed: 40 };
const mostMounds = 24;
const timing = { mound: 300, pointsFrom: 180, pointStep: 45, point: 380, glowFrom: 300, glow: 500 };
const bounce = 0.15;
const rock = { body: 0x9b7a52, edge: 0x5f4528, pits: 0x6f5232 };
const glow = { discs: 16, colour: 0xffc94a, alpha: 0.02, reach: 2.6 };
const sweep = { from: -1.5, to: 3.3, near: 0.4, still: 0.2 };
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

/**
 * Druses: rock mounds with fans of citrine points. Mounds and points are drawn while they grow
 * and then left; each mound's warm glow is drawn once and breathes through its alpha, and a light
 * sweeping across the fan lights the tips in the additive layer, with glints from the pool.
 */
export class CitrineView extends MineralView<Druse[]> {
  private readonly sun = sparkleLayer();
  private readonly body = new Graphics();
  private readonly light = sparkleLayer();
  private readonly tips = new SparklePool(this.light);
  private readonly glows = new PieceObjects(this.sun, () => this.keptPiece(new Graphics()));

  constructor(stroke: StrokeRecord) {
    super(stroke, []);
    this.holdBodies(this.body);
    this.container.addChild(this.sun, this.body, this.light);
  }

  protected override release(): void {
    this.tips.destroy();
  }

  protected build(): Druse[] {
    const druses = drusesOf(this.stroke);
    this.glows.grow(druses.length);
    druses.forEach((d, i) => {
      const g = this.glows.all[i].clear();
      for (let k = 0; k < glow.discs; k++) g.circle(0, 0, glow.reach * d.radius * (1 - k / glow.discs));
      g.fill({ color: glow.colour, alpha: glow.alpha });
      g.position.set(d.x, d.y - 0.6 * d.radius);
    });
    return druses;
  }

  protected grownAt(): number {
    return Math.max(0, ...this.model.map(druseGrownAt));
  }

  private pointGrowth(d: Druse, p: CitrinePoint): number {
    return this.reducedMotion ? 1 : bounceGrowth(this.age, d.bornAt + p.from, timing.point, bounce);
  }

  protected drawBody(): void {
    for (const d of this.model) {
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

  protected drawSparkle(): void {
    const tips = this.tips;
    tips.begin();
    for (let i = 0; i < this.model.length; i++) {
      const d = this.model[i];
      const glowPiece = this.glows.all[i];
      const age = this.reducedMotion ? Infinity : this.age - d.bornAt;
      const rise = easeOutCubic(clamp((age - timing.glowFrom) / timing.glow));
      const t = this.secondsOf(d.bornAt);
      glowPiece.visible = rise > 0;
      glowPiece.alpha = rise * (0.75 + 0.25 * Math.sin(1.1 * t + d.phase));
      const light = this.reducedMotion ? sweep.still : sweep.from + (sweep.to - sweep.from) * cycle((t * d.rate) / 1.5, 1);
      for (const p of d.points) {
        const near = 1 - Math.abs(p.angle - light) / sweep.near;
        if (near <= 0 || this.pointGrowth(d, p) < 1) continue;
        // The tip: `pointFrame` at the grown radius, the point's length out.
        const out = p.angle - Math.PI / 2;
        const x = d.x + 0.6 * d.radius * Math.sin(p.angle) + p.length * Math.cos(out);
        const y = d.y - 0.6 * d.radius * Math.cos(p.angle) + p.length * Math.sin(out);
        tips.disc(x, y, 2.5 * near + 0.5, palettes[d.tone].tip, 0.5 * near);
        if (near > 0.5) tips.cross(x, y, 5 * near, 0xffffff, near);
      }
    }
    tips.end();
  }
}
