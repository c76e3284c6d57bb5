import { clamp, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { Container, Graphics } from 'pixi.js';
import { PieceObjects } from '../kit/pieceObjects';
import { cycle } from '../kit/timing';
import {
  type PointedPiece,
  glint,
  isOnePoint,
  PieceMineralView,
  pieceSamples,
  pointedPrism,
  pointingFrame,
  springGrowth,
} from './mineralKit';

const spacing = { base: 62, speed: 50 };
const mostPrisms = 60;
const growth = { time: 520, step: 55, overshoot: 1.2, most: 1.1 };
/** Palettes: dark, main, light, pale; and the colour each glows in. */
const palettes = [
  { dark: 0xa0601c, main: 0xdf9f48, light: 0xf5cb86, pale: 0xfff0cc, glow: 0xff9fb6 },
  { dark: 0xa8564a, main: 0xe49c88, light: 0xf5c4b0, pale: 0xffe9de, glow: 0xff9fb6 },
  { dark: 0x3f86a8, main: 0x82cbe6, light: 0xb8e6f6, pale: 0xeefaff, glow: 0xc8a8ff },
];

/** A topaz prism of a fan, from its foot. */
export type TopazPrism = PointedPiece;

export function topazPrismsOf(stroke: StrokeRecord): TopazPrism[] {
  const r = seededRandom(stroke.seed);
  const tap = isOnePoint(stroke);
  const prisms: TopazPrism[] = [];
  for (const s of pieceSamples(stroke, spacing, mostPrisms)) {
    const slow = 1 - clamp(s.speed);
    const count = 3 + Math.min(2, Math.floor(1.4 * slow + 1.4 * s.pressure + 0.6 * r()));
    const length = (26 + 20 * slow + 8 * r()) * (0.85 + 0.4 * s.pressure) * (tap ? 1.3 : 1);
    const tone = Math.floor(3 * r());
    const tilt = 0.34 + 0.12 * r();
    for (let k = 1; k <= count; k++) {
      // The side prisms first, alternating outward; the last stands in the middle.
      const middle = k === count;
      const side = k % 2 === 1 ? -1 : 1;
      const step = Math.ceil(k / 2);
      prisms.push({
        x: s.x + (middle ? 0 : side * 2 * step),
        y: s.y,
        angle: -Math.PI / 2 + (middle ? 0 : side * tilt * step),
        length: middle ? length : length * (0.62 + 0.22 * r()),
        width: middle ? 7.5 : 5.5 + 1.5 * r(),
        tone: r() < 1 / 8 ? (tone + 1 + Math.floor(2 * r())) % 3 : tone,
        rate: 0.4 + 0.4 * r(),
        phase: 2 * Math.PI * r(),
        bornAt: s.time + 50 + growth.step * (k - 1),
      });
    }
  }
  return prisms.slice(0, mostPrisms);
}

/**
 * Fans of long topaz prisms. Prisms are drawn while they grow and then left; a faint glow and a
 * white band sliding up are drawn once per prism and moved and faded each frame in the additive
 * layer, and the sparkle at the tip comes from the pool.
 */
export class TopazView extends PieceMineralView<TopazPrism> {
  /** Each prism's glow, drawn once where it stands and faded. */
  private readonly glows: PieceObjects<Graphics>;
  /** Each prism's sliding band, drawn once in the prism's frame and moved along it. */
  private readonly bands: PieceObjects<Graphics>;

  constructor(stroke: StrokeRecord) {
    super(stroke, growth.time, (age, bornAt) => springGrowth(age, bornAt, growth.time, growth.overshoot, growth.most));
    // Glows lie under the bands and the pool's glints; the layer is additive, so the order only keeps views alike.
    const layer = this.sparkle.parent!;
    this.glows = new PieceObjects(layer.addChildAt(new Container(), 0), () => new Graphics());
    this.bands = new PieceObjects(layer, () => new Graphics());
  }

  protected build(): TopazPrism[] {
    const prisms = topazPrismsOf(this.stroke);
    this.glows.grow(prisms.length);
    this.bands.grow(prisms.length);
    prisms.forEach((p, i) => {
      const half = p.width / 2;
      const [cx, cy] = pointingFrame(p.x, p.y, p.angle)(0.55 * p.length, 0);
      this.glows.all[i]
        .clear()
        .circle(cx, cy, 0.35 * p.length)
        .fill({ color: palettes[p.tone].glow });
      this.bands.all[i].clear().poly([-1.5, -half, 1.5, -half, 2.5, half, -0.5, half]).fill({ color: 0xffffff });
    });
    return prisms;
  }

  protected drawBody(): void {
    for (const p of this.model) {
      const g = this.grownOf(p);
      if (g <= 0) continue;
      const { dark, main, light, pale } = palettes[p.tone];
      const at = pointingFrame(p.x, p.y, p.angle);
      const half = p.width / 2;
      pointedPrism(this.body, at, p.length * g, half, 1.1 * p.width, { lit: light, shade: main, edge: dark });
      const [x0, y0] = at(0, -0.35 * half);
      const [x1, y1] = at(Math.max(0, p.length * g - 1.2 * p.width), -0.35 * half);
      this.body.moveTo(x0, y0).lineTo(x1, y1).stroke({ color: pale, width: 0.8, alpha: 0.6 });
    }
  }

  protected drawSparkle(): void {
    const glints = this.glints;
    glints.begin();
    for (let i = 0; i < this.model.length; i++) {
      const p = this.model[i];
      const band = this.bands.all[i];
      const glowPiece = this.glows.all[i];
      // Each piece's visibility is set once a frame, to what it ends as.
      const grown = this.grownOf(p) >= 1;
      band.visible = grown && !this.reducedMotion;
      if (!grown) {
        glowPiece.visible = false;
        continue;
      }
      const t = this.secondsOf(p.bornAt);
      const glow = this.reducedMotion ? 0.12 : 0.3 * Math.max(0, Math.sin(3 * t * p.rate + p.phase));
      glowPiece.visible = glow > 0.01;
      if (glow > 0.01) glowPiece.alpha = 0.25 * glow;
      if (this.reducedMotion) continue;
      const cos = Math.cos(p.angle);
      const sin = Math.sin(p.angle);
      const u = cycle((t * p.rate) / 1.6 + p.phase / (2 * Math.PI), 1);
      const run = u * (p.length - 1.1 * p.width);
      band.position.set(p.x + run * cos, p.y + run * sin);
      band.rotation = p.angle;
      band.alpha = 0.45 * Math.sin(Math.PI * u);
      const tip = glint(5 * t * p.rate + 2 * p.phase, 18, 0.1);
      if (tip > 0) {
        const x = p.x + p.length * cos;
        const y = p.y + p.length * sin;
        glints.disc(x, y, 4 * tip + 1, palettes[p.tone].pale, 0.4 * tip);
        glints.cross(x, y, 6 * tip, 0xffffff, tip);
      }
    }
    glints.end();
  }
}
