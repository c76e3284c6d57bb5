import { Graphics } from 'pixi.js';
import { pointAtDistance, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { frameAt } from '../kit/drawing';
import { ageClock, LivingView } from '../kit/livingView';
import { ReachedTrace } from '../kit/reachedTrace';
import { cycle, growth, meanOf } from '../kit/timing';

/** Milliseconds after the last point by which everything has grown: born 120 ms after their point, grown over 500. */
const grownAfter = 620;
const school = { most: 6, per: 150 };
const fishModel = {
  startRandom: 0.6,
  paceBase: 24,
  paceRandom: 26,
  sizeBase: 7,
  sizeRandom: 5,
  pressureBase: 0.8,
  pressureScale: 0.5,
  coats: 3,
  wagBase: 5,
  wagRandom: 3,
  bornDelay: 120,
};
const lane = {
  lag: 40,
  colour: 0x8fbad4,
  width: 8,
  alpha: 0.1,
};
const shape = {
  growTime: 500,
  ovalPoints: 16,
  tailAlpha: 0.8,
  bodyAlpha: 0.95,
  finAlpha: 0.75,
  eyeColour: 0x2d2a28,
};
const coats = [
  { body: 0xe8964f, fin: 0xf7e8d0 },
  { body: 0x6aa6c8, fin: 0xd5e7f2 },
  { body: 0xe6bf5a, fin: 0xfaf0c8 },
];

export interface Fish {
  readonly start: number;
  readonly direction: number;
  readonly pace: number;
  readonly size: number;
  readonly coat: number;
  readonly wagRate: number;
  readonly phase: number;
  readonly bornAt: number;
}

export function fishOf(stroke: StrokeRecord): Fish[] {
  const { points } = stroke;
  const length = strokeLength(stroke);
  const n = Math.min(school.most, 1 + Math.floor(length / school.per));
  const mean = meanOf(points, 'pressure');
  const r = seededRandom(stroke.seed);
  const m = fishModel;
  return Array.from({ length: n }, (_, k) => {
    const born = points[Math.min(points.length - 1, Math.floor((points.length * k) / n))];
    return {
      start: (length * (k + m.startRandom * r())) / n,
      direction: r() < 0.5 ? -1 : 1,
      pace: m.paceBase + m.paceRandom * r(),
      size: (m.sizeBase + m.sizeRandom * r()) * (m.pressureBase + m.pressureScale * mean),
      coat: Math.floor(m.coats * r()),
      wagRate: m.wagBase + m.wagRandom * r(),
      phase: 2 * Math.PI * r(),
      bornAt: (born?.time ?? 0) + m.bornDelay,
    };
  });
}

/** Where a fish is along a path of `length` after T seconds, and whether it swims forward. */
export function fishPlace(fish: Fish, length: number, seconds: number): { distance: number; forward: boolean } {
  if (!(length > 0)) return { distance: 0, forward: fish.direction > 0 };
  const q = cycle(fish.start + fish.direction * fish.pace * seconds, 2 * length);
  const outward = q < length;
  return { distance: outward ? q : 2 * length - q, forward: outward === fish.direction > 0 };
}

/** Fish swimming back and forth along a faint lane. */
export class FishView extends LivingView {
  private readonly lane = new Graphics();
  private readonly school = new Graphics();
  private readonly trace = new ReachedTrace(this.lane, lane.lag, [lane], 'polyline');
  private fish: Fish[] = [];

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.lane, this.school);
    this.stillLayers.add(this.lane);
  }

  protected rebuild(): void {
    this.fish = fishOf(this.stroke);
  }

  protected draw(): void {
    // Under reduced motion the grown picture stands still.
    if (this.standsStill(this.lastPointTime + grownAfter)) return;
    this.trace.draw(this.stroke.points, this.age);
    this.school.clear();
    for (const fish of this.fish) this.drawFish(fish);
  }

  private drawFish(fish: Fish): void {
    const g = growth(this.age, fish.bornAt, shape.growTime);
    if (g <= 0) return;
    const T = this.reducedMotion ? 0 : (this.age - fish.bornAt) / 1000;
    const place = fishPlace(fish, strokeLength(this.stroke), T);
    const at = pointAtDistance(this.stroke, place.distance);
    const to = frameAt(at.x, at.y, at.angle + (place.forward ? 0 : Math.PI));
    const f = fish.size * (0.5 + 0.5 * g);
    const w = this.reducedMotion ? 0 : Math.sin(T * fish.wagRate + fish.phase);
    const coat = coats[fish.coat];
    const s = this.school;
    s.poly([
      ...to(-1.5 * f, 0.2 * w * f),
      ...to(-2.5 * f, 0.55 * w * f - 0.75 * f),
      ...to(-2.1 * f, 0.45 * w * f),
      ...to(-2.5 * f, 0.55 * w * f + 0.75 * f),
    ]).fill({ color: coat.body, alpha: shape.tailAlpha * g });
    const oval: number[] = [];
    for (let k = 0; k < shape.ovalPoints; k++) {
      const a = (2 * Math.PI * k) / shape.ovalPoints;
      oval.push(...to(-0.1 * f + 1.7 * f * Math.cos(a), 0.75 * f * Math.sin(a) + 0.08 * w * f * (1 - Math.cos(a))));
    }
    s.poly(oval).fill({ color: coat.body, alpha: shape.bodyAlpha * g });
    const [finX, finY] = to(-0.2 * f, -0.1 * f);
    s.ellipse(finX, finY, 0.55 * f, 0.28 * f).fill({ color: coat.fin, alpha: shape.finAlpha * g });
    const [eyeX, eyeY] = to(f, -0.22 * f);
    s.circle(eyeX, eyeY, Math.max(0.7, 0.13 * f)).fill({ color: shape.eyeColour, alpha: g });
  }
}
