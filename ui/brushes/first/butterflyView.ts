import { Graphics } from 'pixi.js';
import { pointAtDistance, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { ageClock, LivingView } from '../kit/livingView';
import { growth } from '../kit/timing';

/** Milliseconds after the last point by which everything has grown: the last born up to 610 ms after its home, grown over 600. */
const grownAfter = 1210;
const flock = { most: 8, per: 110 };
const butterflyModel = {
  sizeBase: 7,
  sizeRandom: 5,
  pressureBase: 0.75,
  pressureScale: 0.5,
  hues: 4,
  reachXBase: 22,
  reachXRandom: 30,
  reachYBase: 14,
  reachYRandom: 20,
  paceBase: 0.5,
  paceRandom: 0.8,
  flapBase: 7,
  flapRandom: 4,
  bornDelay: 120,
  bornStep: 70,
};
const flight = {
  growTime: 600,
  rise: 10,
  loop: 1.3,
  openBase: 0.3,
  openFlap: 0.7,
  stillOpen: 0.75,
};
const hues = [
  { wing: 0xe8a15a, spot: 0xf6d49a },
  { wing: 0x9fb7e3, spot: 0xdce6f8 },
  { wing: 0xd98aa6, spot: 0xf3c9d7 },
  { wing: 0xe5cf6f, spot: 0xf7efb8 },
];
const wings = {
  upperAlpha: 0.88,
  lowerAlpha: 0.8,
  spot: 0.14,
  spotAlpha: 0.9,
};
const body = { colour: 0x4a3f38, width: 1.4, antennaWidth: 0.6 };

export interface Butterfly {
  readonly x: number;
  readonly y: number;
  readonly size: number;
  readonly hue: number;
  readonly reachX: number;
  readonly reachY: number;
  readonly pace: number;
  readonly phase: number;
  readonly flap: number;
  readonly bornAt: number;
}

export function butterflies(stroke: StrokeRecord): Butterfly[] {
  const length = strokeLength(stroke);
  const n = Math.min(flock.most, 1 + Math.floor(length / flock.per));
  const r = seededRandom(stroke.seed);
  const m = butterflyModel;
  return Array.from({ length: n }, (_, k) => {
    const home = pointAtDistance(stroke, n === 1 ? length / 2 : (length * k) / (n - 1));
    return {
      x: home.x,
      y: home.y,
      size: (m.sizeBase + m.sizeRandom * r()) * (m.pressureBase + m.pressureScale * home.pressure),
      hue: Math.floor(m.hues * r()),
      reachX: m.reachXBase + m.reachXRandom * r(),
      reachY: m.reachYBase + m.reachYRandom * r(),
      pace: m.paceBase + m.paceRandom * r(),
      phase: 2 * Math.PI * r(),
      flap: m.flapBase + m.flapRandom * r(),
      bornAt: home.time + m.bornDelay + m.bornStep * k,
    };
  });
}

/** Butterflies fluttering around points of the path. */
export class ButterflyView extends LivingView {
  private readonly flock = new Graphics();
  private model: Butterfly[] = [];

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.flock);
  }

  protected rebuild(): void {
    this.model = butterflies(this.stroke);
  }

  protected draw(): void {
    // Under reduced motion the grown picture stands still.
    if (this.standsStill(this.lastPointTime + grownAfter)) return;
    this.flock.clear();
    for (const piece of this.model) this.drawButterfly(piece);
  }

  private drawButterfly(piece: Butterfly): void {
    const g = growth(this.age, piece.bornAt, flight.growTime);
    if (g <= 0) return;
    const a = this.reducedMotion ? 0 : (this.age - piece.bornAt) / 1000;
    const o = a * piece.pace + piece.phase;
    const x = piece.x + piece.reachX * Math.sin(o) * g;
    const y = piece.y - flight.rise * g + piece.reachY * Math.sin(flight.loop * o + piece.phase) * g;
    const facing = Math.cos(o) >= 0 ? 1 : -1;
    const u = this.reducedMotion ? flight.stillOpen : flight.openBase + flight.openFlap * Math.abs(Math.cos(a * piece.flap + piece.phase));
    const p = piece.size * (0.5 + 0.5 * g);
    const hue = hues[piece.hue];
    const f = this.flock;
    for (const e of [-1, 1]) {
      const m = p * u * e;
      f.ellipse(x + 0.55 * m, y - 0.25 * p, 0.6 * Math.abs(m) + 0.5, 0.62 * p).fill({ color: hue.wing, alpha: wings.upperAlpha * g });
      f.ellipse(x + 0.45 * m, y + 0.4 * p, 0.42 * Math.abs(m) + 0.4, 0.42 * p).fill({ color: hue.wing, alpha: wings.lowerAlpha * g });
      f.circle(x + 0.6 * m, y - 0.3 * p, wings.spot * p).fill({ color: hue.spot, alpha: wings.spotAlpha * g });
    }
    f.moveTo(x, y - 0.5 * p)
      .lineTo(x, y + 0.55 * p)
      .stroke({ color: body.colour, width: body.width, alpha: g, cap: 'round' });
    f.moveTo(x, y - 0.5 * p)
      .lineTo(x + 0.4 * p * facing, y - 0.95 * p)
      .stroke({ color: body.colour, width: body.antennaWidth, alpha: g, cap: 'round' });
  }
}
