import { Graphics, type GraphicsContext } from 'pixi.js';
import { clamp, easeOutBack, resampleStroke, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { LivingView, type ClockRule } from '../kit/livingView';
import { place, PlantLayer, swayAbout } from './plantLayer';

/** Cacti tremble with the world's time. */
const clockRule: ClockRule = { ambient: 'world', still: 0 };

const caps = { cacti: 40, tapLength: 12 };
const timing = { after: 40, trunk: 650, arm: 480, pad: 520, bloom: 420, trailFade: 900, trailGone: 1000 };
const tones = [
  { dark: 0x6f9a8e, mid: 0x92bcab, light: 0xc4e0cf, rim: 0xe3f1e4 },
  { dark: 0x84a07a, mid: 0xa8c196, light: 0xd3e5bf, rim: 0xeef5dc },
  { dark: 0x7b97a0, mid: 0x9fbbbf, light: 0xcde2e2, rim: 0xe9f4f2 },
];
const colours = { blooms: [0xf3a9c0, 0xf5d172], spines: 0xfff4d6, trail: 0xd6c8a2 };

/** A part that grows in after its delay: a trunk, an arm, a pad or a bloom, in the cactus's own frame. */
export interface CactusPart {
  readonly kind: 'trunk' | 'arm' | 'pad' | 'bloom';
  readonly x: number;
  readonly y: number;
  readonly width: number;
  readonly height: number;
  /** Turn of the part about its foot. */
  readonly angle: number;
  readonly side: number;
  readonly ribs: number;
  readonly colour: number;
  readonly delay: number;
  readonly growTime: number;
}

export interface Cactus {
  readonly x: number;
  readonly y: number;
  readonly kind: 'column' | 'barrel' | 'paddle';
  readonly height: number;
  readonly tone: number;
  readonly parts: readonly CactusPart[];
  readonly phase: number;
  readonly bornAt: number;
}

type Random = () => number;

/** The i-th cactus's own generators: its draws, and the jitter on its vigour. */
function generatorsOf(seed: number, i: number): { r: Random; jitter: number } {
  const r = seededRandom(((seed >>> 0) + Math.imul(i + 1, 2654435761)) >>> 0);
  const j = seededRandom((seed ^ Math.imul(i + 7, 2246822507)) >>> 0);
  return { r, jitter: 0.3 * (j() - 0.5) };
}

function pick<T>(r: Random, choices: readonly (readonly [T, number])[]): T {
  const u = r();
  let sum = 0;
  for (const [choice, weight] of choices) if (u < (sum += weight)) return choice;
  return choices[choices.length - 1][0];
}

function kindOf(r: Random, v: number, tap: boolean): Cactus['kind'] {
  if (tap)
    return pick(r, [
      ['barrel', 0.4],
      ['column', 0.35],
      ['paddle', 0.25],
    ]);
  if (v < 0.3)
    return pick(r, [
      ['barrel', 0.85],
      ['paddle', 0.15],
    ]);
  if (v < 0.6)
    return pick(r, [
      ['paddle', 0.4],
      ['column', 0.32],
      ['barrel', 0.28],
    ]);
  return pick(r, [
    ['column', 0.62],
    ['paddle', 0.38],
  ]);
}

const bloom = (r: Random, x: number, y: number, delay: number): CactusPart => ({
  kind: 'bloom',
  x,
  y,
  width: 5 + 2 * r(),
  height: 4,
  angle: 0,
  side: 1,
  ribs: 0,
  colour: colours.blooms[r() < 0.5 ? 0 : 1],
  delay,
  growTime: timing.bloom,
});

function partsOf(r: Random, kind: Cactus['kind'], v: number): { height: number; parts: CactusPart[] } {
  const parts: CactusPart[] = [];
  const part = (p: Omit<CactusPart, 'colour'>) => parts.push({ ...p, colour: 0 });
  if (kind === 'column') {
    const height = 30 + 50 * v + 14 * r();
    const width = 16 + 7 * v + 3 * r();
    part({
      kind: 'trunk',
      x: 0,
      y: 0,
      width,
      height,
      angle: 0,
      side: 1,
      ribs: 3 + Math.floor(2 * v + r()),
      delay: 0,
      growTime: timing.trunk,
    });
    const arms = Math.min(3, (height > 58 ? (v > 0.78 ? 2 : 1) : 0) + (r() < 0.35 ? 1 : 0));
    for (let i = 0; i < arms; i++) {
      const side = i % 2 === 0 ? -1 : 1;
      const armHeight = height * (0.3 + 0.2 * r());
      const y = -height * (0.3 + 0.3 * r());
      part({
        kind: 'arm',
        x: side * width * 0.45,
        y,
        width: width * 0.55,
        height: armHeight,
        angle: 0,
        side,
        ribs: 2,
        delay: 420 + 130 * i,
        growTime: timing.arm,
      });
      if (r() < 0.35) parts.push(bloom(r, side * width * 1.05, y - armHeight, 420 + 130 * i + timing.arm));
    }
    if (r() < 0.22 + 0.3 * v) parts.push(bloom(r, 0, -height, timing.trunk));
    return { height, parts };
  }
  if (kind === 'barrel') {
    const height = 12 + 16 * v + 5 * r();
    part({
      kind: 'trunk',
      x: 0,
      y: 0,
      width: 1.35 * height,
      height,
      angle: 0,
      side: 1,
      ribs: 5 + Math.floor(3 * r()),
      delay: 0,
      growTime: timing.trunk,
    });
    if (r() < 0.5) parts.push(bloom(r, 0, -height, timing.trunk));
    return { height, parts };
  }
  // Paddle: pads stacked on earlier pads, no more than three deep.
  const count = Math.min(6, 2 + Math.floor(3 * v + 1.5 * r()));
  const pads: { x: number; y: number; angle: number; height: number; depth: number; carries: number }[] = [];
  const padHeight = 18 + 10 * v;
  for (let i = 0; i < count; i++) {
    const candidates = pads.filter((pad) => pad.depth < 3);
    const on = i === 0 ? null : candidates[Math.floor(r() * candidates.length)];
    const h = padHeight * (on ? 0.7 + 0.25 * r() : 1);
    const angle = on ? on.angle + 0.9 * (r() - 0.5) : 0.2 * (r() - 0.5);
    const x = on ? on.x + on.height * Math.sin(on.angle) : 0;
    const y = on ? on.y - on.height * Math.cos(on.angle) : 0;
    if (on) on.carries += 1;
    pads.push({ x, y, angle, height: h, depth: on ? on.depth + 1 : 1, carries: 0 });
    part({
      kind: 'pad',
      x,
      y,
      width: 0.72 * h,
      height: h,
      angle,
      side: 1,
      ribs: 0,
      delay: i === 0 ? 0 : 180 + 140 * i,
      growTime: timing.pad,
    });
  }
  const tops = pads.filter((pad) => pad.carries === 0);
  tops.forEach((pad, k) => {
    if (r() < 0.45)
      parts.push(bloom(r, pad.x + pad.height * Math.sin(pad.angle), pad.y - pad.height * Math.cos(pad.angle), 180 + 140 * count + 60 * k));
  });
  return { height: Math.max(...pads.map((pad) => -pad.y + pad.height)), parts };
}

/** Column, barrel and paddle cacti along the stroke, each from its own generators. */
export function cactiModelOf(stroke: StrokeRecord): { cacti: Cactus[]; phase: number } {
  const phase = 2 * Math.PI * seededRandom(stroke.seed)();
  if (stroke.points.length === 0) return { cacti: [], phase };
  const tap = strokeLength(stroke) < caps.tapLength;
  const vigourOf = (s: { speed: number; pressure: number }) =>
    tap ? 0.2 + 0.2 * s.pressure : clamp(0.6 * (1 - s.speed) + 0.5 * s.pressure - 0.1);
  const samples = resampleStroke(stroke, (s) => 38 + 30 * (1 - vigourOf(s)));
  const cacti = (tap ? samples.slice(0, 1) : samples.slice(0, caps.cacti)).map((s, i): Cactus => {
    const { r, jitter } = generatorsOf(stroke.seed, i);
    const v = clamp(vigourOf(s) + jitter);
    const kind = kindOf(r, v, tap);
    const { height, parts } = partsOf(r, kind, v);
    return { x: s.x, y: s.y, kind, height, tone: Math.floor(3 * r()), parts, phase: 2 * Math.PI * r(), bornAt: s.time + timing.after };
  });
  return { cacti, phase };
}

/** One part, its foot at (0, 0), upright; its lines `widthScale` as wide, as it is scaled. */
function drawPart(g: GraphicsContext, part: CactusPart, tone: (typeof tones)[number], widthScale: number): void {
  const { width: w, height: h } = part;
  if (part.kind === 'bloom') {
    for (let k = 0; k < 6; k++) {
      const a = (k * Math.PI) / 3;
      g.ellipse(0.45 * w * Math.cos(a), -2 + 0.3 * w * Math.sin(a), 0.35 * w, 0.22 * w).fill({ color: part.colour });
    }
    g.circle(0, -2, 0.2 * w).fill({ color: colours.spines });
    return;
  }
  if (part.kind === 'pad') {
    g.ellipse(0, -h / 2, w / 2, h / 2).fill({ color: tone.mid });
    g.ellipse(-0.12 * w, -0.55 * h, 0.28 * w, 0.35 * h).fill({ color: tone.light, alpha: 0.55 });
    g.ellipse(0, -h / 2, w / 2, h / 2).stroke({ color: tone.dark, width: widthScale });
    for (let k = 0; k < 5; k++)
      g.circle(0.3 * w * Math.cos(k * 2.3), -h / 2 + 0.32 * h * Math.sin(k * 2.3), 0.7).fill({ color: colours.spines });
    return;
  }
  if (part.kind === 'arm') {
    // An elbow out to the side, then up.
    const reach = part.side * 0.9 * w;
    g.moveTo(0, 0)
      .lineTo(reach, 0)
      .lineTo(reach, -h)
      .stroke({ color: tone.mid, width: w * widthScale, cap: 'round', join: 'round' });
    g.moveTo(reach - part.side * 0.15 * w, -0.1 * h)
      .lineTo(reach - part.side * 0.15 * w, -h)
      .stroke({ color: tone.light, width: 0.25 * w * widthScale, alpha: 0.5, cap: 'round' });
    return;
  }
  g.roundRect(-w / 2, -h, w, h, Math.min(w / 2, h / 2)).fill({ color: tone.mid });
  g.roundRect(-0.38 * w, -0.96 * h, 0.3 * w, 0.9 * h, 0.15 * w).fill({ color: tone.light, alpha: 0.5 });
  for (let k = 1; k < part.ribs; k++) {
    const x = -w / 2 + (w * k) / part.ribs;
    g.moveTo(x, -0.06 * h)
      .lineTo(x, -0.94 * h)
      .stroke({ color: tone.dark, width: 0.8 * widthScale, alpha: 0.6 });
    for (let d = 0.15; d < 0.9; d += 0.18) g.circle(x, -d * h, 0.65).fill({ color: colours.spines });
  }
  g.roundRect(-w / 2, -h, w, h, Math.min(w / 2, h / 2)).stroke({ color: tone.rim, width: widthScale, alpha: 0.6 });
}

/**
 * Column, barrel and paddle cacti with blooms, laid into one motion mesh while their parts grow in
 * and then left; cacti take no water or wind, and the kit's program trembles each about its root.
 */
export class CactiView extends LivingView {
  private readonly trail = new Graphics();
  private model: { cacti: Cactus[]; phase: number } = { cacti: [], phase: 0 };
  /** The view's age by which every part has grown. */
  private grownBy = 0;
  private readonly plants = new PlantLayer(this.motionMesh(), () => this.lay());
  private trailShown = false;

  constructor(stroke: StrokeRecord) {
    super(stroke, clockRule);
    this.container.addChild(this.trail, this.plants.mesh);
  }

  protected rebuild(): void {
    this.model = cactiModelOf(this.stroke);
    this.grownBy = Math.max(
      0,
      ...this.model.cacti.flatMap((cactus) => cactus.parts.map((part) => cactus.bornAt + part.delay + part.growTime)),
    );
  }

  protected draw(): void {
    const last = this.lastPointTime;
    if (this.standsStill(last + timing.after + 1500)) return;
    this.drawTrail(last);
    const still = this.reducedMotion;
    if (this.plants.due(!still && this.age < this.grownBy, false, this.stroke.points.length, still)) this.lay();
  }

  /** Lays every cactus as it now stands. */
  private lay(): void {
    const still = this.reducedMotion;
    this.plants.begin();
    for (const cactus of this.model.cacti) {
      const age = still ? Infinity : this.age - cactus.bornAt;
      if (!(age > 0)) continue;
      const tone = tones[cactus.tone];
      this.plants.part(swayAbout(cactus.x, cactus.y, 0.005, 0.55, cactus.phase), (g) => {
        for (const part of cactus.parts) {
          const grown = clamp((age - part.delay) / part.growTime);
          if (grown <= 0) continue;
          const e = easeOutBack(grown, 0.7);
          const [sx, sy] = part.kind === 'trunk' ? [0.65 + 0.35 * e, Math.max(0.001, e)] : [Math.max(0.001, e), Math.max(0.001, e)];
          g.save();
          place(place(g, cactus.x, cactus.y), part.x, part.y, part.angle, sx, sy);
          drawPart(g, part, tone, sx);
          g.restore();
        }
      });
    }
    this.plants.end();
  }

  /** A sandy line whose segments fade over 900 ms each, gone 1000 ms after the last point. */
  private drawTrail(last: number): void {
    const { points } = this.stroke;
    const gone = this.reducedMotion || this.age > last + timing.trailGone;
    if (gone) {
      if (this.trailShown) this.trail.clear();
      this.trailShown = false;
      return;
    }
    this.trail.clear();
    this.trailShown = true;
    for (let k = 1; k < points.length; k++) {
      const alpha = 0.5 * (1 - clamp((this.age - points[k].time) / timing.trailFade));
      if (alpha <= 0 || points[k].time > this.age) continue;
      this.trail
        .moveTo(points[k - 1].x, points[k - 1].y)
        .lineTo(points[k].x, points[k].y)
        .stroke({ color: colours.trail, width: 2.2 + 2 * points[k].pressure, alpha, cap: 'round' });
    }
  }
}
