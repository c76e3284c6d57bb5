import { Container, Graphics } from 'pixi.js';
import { clamp, mixColour, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { PieceObjects } from '../kit/pieceObjects';
import { bounceGrowth, isOnePoint, PieceMineralView, pieceSamples } from './mineralKit';

const spacing = { base: 34, speed: 30 };
const mostDomes = 60;
const growth = { time: 420, step: 110, bounce: 0.16 };
const offsets = [
  [0, 0],
  [-1.05, 0.06],
  [1.02, 0.02],
  [-0.5, -0.82],
  [0.52, -0.8],
] as const;
/** Palettes: rim, body, light. */
const palettes = [
  { rim: 0x12297a, body: 0x2650c0, light: 0x5f8ef0 },
  { rim: 0x1a3a9a, body: 0x3a6ee0, light: 0x7aa6ff },
  { rim: 0x10337a, body: 0x1f5fb0, light: 0x58a0e0 },
];
const asterism = { colour: 0xdbe8ff, from: 0.8 };

export interface SapphireDome {
  readonly x: number;
  readonly y: number;
  readonly radius: number;
  readonly height: number;
  readonly tone: number;
  readonly rate: number;
  readonly phase: number;
  readonly bornAt: number;
}

export function sapphireDomesOf(stroke: StrokeRecord): SapphireDome[] {
  const r = seededRandom(stroke.seed);
  const tap = isOnePoint(stroke);
  const domes: SapphireDome[] = [];
  for (const s of pieceSamples(stroke, spacing, mostDomes)) {
    const slow = 1 - clamp(s.speed);
    const count = tap ? 3 : 1 + Math.min(4, Math.floor(1.6 * slow + 1.9 * s.pressure + 1.3 * r()));
    const size = 8 + 4 * s.pressure + 3 * slow + 2 * r();
    const tone = Math.floor(3 * r());
    for (let k = 0; k < count; k++) {
      const radius = size * (1 - 0.08 * k);
      domes.push({
        x: s.x + offsets[k][0] * 1.7 * size,
        y: s.y + offsets[k][1] * 1.7 * size,
        radius,
        height: (0.66 + 0.1 * r()) * radius,
        tone,
        rate: 0.35 + 0.35 * r(),
        phase: 2 * Math.PI * r(),
        bornAt: s.time + 50 + growth.step * k,
      });
    }
  }
  // Drawn back to front.
  return domes.slice(0, mostDomes).sort((a, b) => a.y - b.y);
}

/** A dome's six-rayed star about (0, 0): three round-capped rays and a white centre, at full strength. */
function drawStar(g: Graphics, d: SapphireDome): void {
  const reach = 0.75 * d.radius;
  for (let l = 0; l < 3; l++) {
    const a = (l * Math.PI) / 3;
    const dx = reach * Math.cos(a);
    const dy = 0.7 * reach * Math.sin(a);
    g.moveTo(-dx, -dy).lineTo(dx, dy).stroke({ color: asterism.colour, width: 1.4, alpha: 0.45, cap: 'round' });
  }
  g.circle(0, 0, 1.2).fill({ color: 0xffffff, alpha: 0.8 });
}

/**
 * Heaps of domed sapphires. The domes are drawn while they grow and then left; each dome's
 * six-rayed star is drawn once and wanders over it, faded, in the additive layer.
 */
export class SapphireView extends PieceMineralView<SapphireDome> {
  private readonly stars = new PieceObjects(this.sparkle.parent!.addChild(new Container()), () => new Graphics());

  constructor(stroke: StrokeRecord) {
    super(stroke, growth.time, (age, bornAt) => bounceGrowth(age, bornAt, growth.time, growth.bounce));
  }

  protected build(): SapphireDome[] {
    const domes = sapphireDomesOf(this.stroke);
    this.stars.grow(domes.length);
    for (let i = 0; i < domes.length; i++) drawStar(this.stars.all[i].clear(), domes[i]);
    return domes;
  }

  protected drawBody(): void {
    for (const d of this.model) {
      const g = this.grownOf(d);
      if (g <= 0) continue;
      const { rim, body, light } = palettes[d.tone];
      const rx = d.radius * g;
      const ry = d.height * g;
      const b = this.body;
      b.ellipse(d.x + 0.15 * rx, d.y + 0.25 * ry, rx, 0.35 * ry).fill({ color: 0x0a1030, alpha: 0.18 });
      // A dome: the rim, the body lit toward the upper left, a soft highlight.
      b.ellipse(d.x, d.y - 0.3 * ry, rx, ry).fill({ color: rim });
      b.ellipse(d.x - 0.08 * rx, d.y - 0.38 * ry, 0.86 * rx, 0.84 * ry).fill({ color: body });
      b.ellipse(d.x - 0.25 * rx, d.y - 0.55 * ry, 0.5 * rx, 0.45 * ry).fill({ color: mixColour(body, light, 0.7), alpha: 0.8 });
      b.ellipse(d.x - 0.38 * rx, d.y - 0.72 * ry, 0.18 * rx, 0.12 * ry).fill({ color: 0xffffff, alpha: 0.55 });
    }
  }

  protected drawSparkle(): void {
    for (let i = 0; i < this.model.length; i++) {
      const d = this.model[i];
      const star = this.stars.all[i];
      star.visible = this.grownOf(d) >= asterism.from;
      if (!star.visible) continue;
      const t = this.secondsOf(d.bornAt);
      const u = 0.3 * Math.sin(t * d.rate + d.phase);
      const v = -0.1 + 0.14 * Math.cos(0.7 * t * d.rate + 1.3 * d.phase);
      const x = d.x + u * d.radius;
      const y = d.y - 0.3 * d.height + v * d.height;
      // Fainter away from the dome's centre.
      const fade = 1 - clamp(Math.hypot(u / 0.3, (v + 0.1) / 0.14) * 0.35);
      star.position.set(x, y);
      star.alpha = fade;
    }
  }
}
