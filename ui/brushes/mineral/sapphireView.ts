import type { GraphicsContext } from 'pixi.js';
import { clamp, mixColour, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { layDrawn } from '../kit/drawnPieces';
import { motionOffset, motionStrength, type MotionLook } from '../kit/motionProgram';
import { bounceGrowth, isOnePoint, PieceMineralView, pieceSamples, wanderWave } from './mineralKit';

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
/**
 * The star shows once its dome is 80 % grown and wanders over it by (0.3 sin(t x rate + phase),
 * -0.1 + 0.14 cos(0.7 t x rate + 1.3 phase)) of its radii, fading by 0.35 of how far out it is.
 */
const asterism = { colour: 0xdbe8ff, from: 0.8, across: 0.3, up: 0.14, lift: 0.1, fade: 0.35 };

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

/** A dome's six-rayed star about (x, y): three round-capped rays and a white centre, at full strength. */
function drawStar(g: GraphicsContext, d: SapphireDome, x: number, y: number): void {
  const reach = 0.75 * d.radius;
  for (let l = 0; l < 3; l++) {
    const a = (l * Math.PI) / 3;
    const dx = reach * Math.cos(a);
    const dy = 0.7 * reach * Math.sin(a);
    g.moveTo(x - dx, y - dy)
      .lineTo(x + dx, y + dy)
      .stroke({ color: asterism.colour, width: 1.4, alpha: 0.45, cap: 'round' });
  }
  g.circle(x, y, 1.2).fill({ color: 0xffffff, alpha: 0.8 });
}

/** How a dome's star wanders over it, from its birth (see `asterism`). */
function starLook(d: SapphireDome): MotionLook {
  const wander = {
    ...wanderWave(d.rate, d.phase, d.bornAt, 1.3 * d.phase),
    move: [asterism.across * d.radius, asterism.up * d.height],
    gain: -asterism.fade,
    bias: 1 / asterism.fade,
  } as const;
  return { ...wander, still: motionStrength(wander, 0, false) };
}

/**
 * Heaps of domed sapphires. The domes are drawn by the kit's program while they grow and then
 * left; each dome's six-rayed star is laid once and wanders over it, faded, on the GPU in the
 * additive layer.
 */
export class SapphireView extends PieceMineralView<SapphireDome> {
  private readonly stars = this.glintMesh();

  constructor(stroke: StrokeRecord) {
    super(stroke, growth.time, (age, bornAt) => bounceGrowth(age, bornAt, growth.time, growth.bounce));
  }

  protected build(): SapphireDome[] {
    return sapphireDomesOf(this.stroke);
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
    this.layPieces(
      this.model,
      (d) => this.grownOf(d) >= asterism.from,
      (d) => {
        const look = starLook(d);
        // Under reduced motion the star stands where it is at its birth.
        const [dx, dy] = this.reducedMotion ? motionOffset(look, 0, false) : [0, 0];
        const x = d.x + dx;
        const y = d.y - (0.3 + asterism.lift) * d.height + dy;
        layDrawn(this.stars, look, (g) => drawStar(g, d, x, y));
      },
    );
  }
}
