import { Graphics } from 'pixi.js';
import { clamp, easeOutBack, easeOutCubic, mixColour, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { DrawnBody, type Drawing } from '../kit/drawnPieces';
import { ageClock, LivingView } from '../kit/livingView';
import { crossShape, discShape } from '../kit/motionMesh';
import type { MotionLook } from '../kit/motionProgram';
import { ValuesGate } from '../kit/redrawGates';
import { cycle } from '../kit/timing';

const spacing = { base: 8, speed: 20 };
const tapModel = {
  base: 3,
  random: 3,
  radiusBase: 4.5,
  radiusPressure: 3.5,
  sizeBase: 0.75,
  sizeRandom: 0.55,
  spread: 2.4,
  turn: 0.6,
  reachBase: 4,
  reachRandom: 8,
  reachStep: 1.5,
  squash: 0.75,
  delay: 30,
  delayStep: 70,
};
const lineModel = {
  most: 420,
  countBase: 0.9,
  countPressure: 1.8,
  countSlow: 0.7,
  radiusBase: 2.6,
  radiusPressure: 4.2,
  radiusSlow: 2.2,
  sizeBase: 0.65,
  sizeRandom: 0.7,
  acrossBase: 6,
  acrossSpeed: 30,
  acrossPressure: 4,
  alongBase: 4,
  alongSpeed: 8,
  delay: 20,
  delayRandom: 110,
};
const placement = {
  lookBack: 40,
  candidates: 5,
  jitter: 3,
  crowd: 1.15,
};
const shapeModel = {
  squashBase: 0.58,
  squashRandom: 0.32,
  egg: 0.22,
  glintTap: 0.3,
  glintLine: 0.06,
  rollBase: 240,
  rollPerPx: 7,
  rollMost: 720,
  speckled: 0.08,
};
/** Tone weights and colours; the last tone is always speckled. */
const tones = [
  { weight: 0.23, colour: 0xaeb0b2 },
  { weight: 0.15, colour: 0xa59e94 },
  { weight: 0.17, colour: 0xd6cab0 },
  { weight: 0.15, colour: 0xcbb487 },
  { weight: 0.11, colour: 0xc09a9a },
  { weight: 0.11, colour: 0x93a1b8 },
  { weight: 0.08, colour: 0xd4cfc4 },
];
const rolling = { overshoot: 0.7, smallest: 0.8 };
const look = {
  points: 14,
  shade: 0.06,
  grey: 0x5a5a5a,
  wetShare: 0.14,
  shadowX: 0.2,
  shadowY: 0.55,
  shadow: 0x5f564a,
  shadowAlpha: 0.26,
  rim: 0xfff7e8,
  rimScale: 1.08,
  rimAlpha: 0.22,
  bodyAlpha: 0.96,
  lowerAlpha: 0.28,
  topAlpha: 0.5,
  speckle: 0x8f8474,
  speckles: 6,
  highlightAlpha: 0.4,
  highlightWet: 0.35,
};
const glintLook = {
  periodBase: 6,
  periodRandom: 5,
  flash: 0.1,
  reach: 3,
  width: 0.8,
};

export interface Pebble {
  readonly fromX: number;
  readonly fromY: number;
  readonly x: number;
  readonly y: number;
  readonly radius: number;
  readonly squash: number;
  readonly egg: number;
  readonly angle: number;
  readonly spin: number;
  readonly tone: number;
  readonly shade: number;
  readonly glint: boolean;
  readonly speckled: boolean;
  readonly phase: number;
  readonly bornAt: number;
  readonly roll: number;
}

interface Throw {
  readonly fromX: number;
  readonly fromY: number;
  readonly aimX: number;
  readonly aimY: number;
  readonly radius: number;
  readonly bornAt: number;
}

function toneIndex(r: number): number {
  let bound = 0;
  for (let k = 0; k < tones.length; k++) {
    bound += tones[k].weight;
    if (r < bound) return k;
  }
  return tones.length - 1;
}

/** Pebbles thrown off the path, each rolling to the least crowded of a few spots near its aim. */
export function pebbleModel(stroke: StrokeRecord): { phase: number; pebbles: Pebble[] } {
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const samples = resampleStroke(stroke, (s) => spacing.base + spacing.speed * s.speed);
  const tap = samples.length < 2;
  const pebbles: Pebble[] = [];
  const place = (t: Throw) => {
    const recent = pebbles.slice(-placement.lookBack);
    const crowding = (x: number, y: number) =>
      recent.reduce((sum, p) => sum + Math.max(0, placement.crowd * (t.radius + p.radius) - Math.hypot(p.x - x, p.y - y)), 0);
    let best = { x: t.aimX, y: t.aimY, crowd: crowding(t.aimX, t.aimY) };
    for (let k = 1; k < placement.candidates && best.crowd > 0; k++) {
      const x = t.aimX + placement.jitter * t.radius * (r() - 0.5);
      const y = t.aimY + placement.jitter * t.radius * (r() - 0.5);
      const crowd = crowding(x, y);
      if (crowd < best.crowd) best = { x, y, crowd };
    }
    const m = shapeModel;
    const distance = Math.hypot(best.x - t.fromX, best.y - t.fromY);
    const squash = m.squashBase + m.squashRandom * r();
    const egg = m.egg * (r() - 0.5);
    const angle = Math.PI * r();
    const spin = (distance / Math.max(t.radius, 1)) * (r() < 0.5 ? -1 : 1);
    const tone = toneIndex(r());
    const shade = 2 * r() - 1;
    const glint = r() < (tap ? m.glintTap : m.glintLine);
    const pebblePhase = 2 * Math.PI * r();
    const speckled = tone === tones.length - 1 || r() < m.speckled;
    pebbles.push({
      fromX: t.fromX,
      fromY: t.fromY,
      x: best.x,
      y: best.y,
      radius: t.radius,
      squash,
      egg,
      angle,
      spin,
      tone,
      shade,
      glint,
      speckled,
      phase: pebblePhase,
      bornAt: t.bornAt,
      roll: clamp(m.rollBase + m.rollPerPx * distance, m.rollBase, m.rollMost),
    });
  };
  if (tap) {
    const p = stroke.points[0];
    const t = tapModel;
    const count = t.base + Math.floor(t.random * r());
    for (let j = 0; j < count; j++) {
      const radius = (t.radiusBase + t.radiusPressure * p.pressure) * (t.sizeBase + t.sizeRandom * r());
      const angle = phase + t.spread * j + t.turn * r();
      const reach = t.reachBase + t.reachRandom * r() + t.reachStep * j;
      place({
        fromX: p.x,
        fromY: p.y,
        aimX: p.x + reach * Math.cos(angle),
        aimY: p.y + reach * t.squash * Math.sin(angle),
        radius,
        bornAt: p.time + t.delay + t.delayStep * j,
      });
    }
  } else {
    const m = lineModel;
    for (const s of samples) {
      const count = Math.floor(m.countBase + m.countPressure * s.pressure + m.countSlow * (1 - s.speed) + r());
      for (let k = 0; k < count && pebbles.length < m.most; k++) {
        const radius = (m.radiusBase + m.radiusPressure * s.pressure + m.radiusSlow * (1 - s.speed)) * (m.sizeBase + m.sizeRandom * r());
        const across = (r() + r() - 1) * (m.acrossBase + m.acrossSpeed * s.speed + m.acrossPressure * s.pressure);
        const along = 2 * (r() - 0.5) * (m.alongBase + m.alongSpeed * s.speed);
        const bornAt = s.time + m.delay + m.delayRandom * r();
        const tx = Math.cos(s.angle);
        const ty = Math.sin(s.angle);
        place({ fromX: s.x, fromY: s.y, aimX: s.x - ty * across + tx * along, aimY: s.y + tx * across + ty * along, radius, bornAt });
      }
    }
  }
  pebbles.sort((a, b) => a.y - b.y);
  return { phase, pebbles };
}

/** A resting pebble's glint: a cross of two lines of moving vertices and a dot drawn once at its largest and scaled, both faded. */
/** A resting pebble's glint: a square-ended cross and a dot over it, flashing once a period in the kit's program. */
const glintCross = crossShape([0, Math.PI / 2], glintLook.width, glintLook.width / 2);
const glintDot = discShape(24, true);

/** Pebbles rolling off the path into free places. */
export class PebblesView extends LivingView {
  private readonly resting = new DrawnBody(this.motionMesh());
  private readonly rollingLayer = new Graphics();
  private readonly crosses = this.motionMesh(glintCross);
  private readonly dots = this.motionMesh(glintDot);
  /** The glinting pebbles of the model, in its order. */
  private glinting: Pebble[] = [];
  private readonly restingDrawn = new ValuesGate();
  private readonly glintsLaid = new ValuesGate();
  private readonly rest: Pebble[] = [];
  private readonly moving: Pebble[] = [];
  private model: { phase: number; pebbles: Pebble[] } = { phase: 0, pebbles: [] };
  private environments = 0;

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.resting.mesh, this.rollingLayer, this.crosses, this.dots);
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
    this.environments++;
  }

  protected rebuild(): void {
    if (this.stroke.points.length === 0) return;
    this.model = pebbleModel(this.stroke);
    this.glinting = this.model.pebbles.filter((p) => p.glint);
    this.glintsLaid.always();
  }

  protected draw(): void {
    const rest = this.rest;
    const moving = this.moving;
    rest.length = 0;
    moving.length = 0;
    for (const p of this.model.pebbles) {
      const t = this.reducedMotion ? 1 : (this.age - p.bornAt) / p.roll;
      if (t >= 1) rest.push(p);
      else if (t > 0) moving.push(p);
    }
    // The resting layer changes only when a pebble comes to rest or the ground's wetness does.
    if (this.restingDrawn.changed(rest.length, this.model.pebbles.length, this.environments)) {
      const drawing = this.resting.drawing.clear();
      for (const p of rest) this.drawPebble(drawing, p, p.x, p.y, p.angle, 1, this.moistureAt(p.x, p.y));
      this.resting.lay();
    }
    // Rolling pebbles are drawn only while some roll.
    if (moving.length > 0 || this.rollingLayer.context.instructions.length > 0) this.rollingLayer.clear();
    for (const p of moving) {
      const t = clamp((this.age - p.bornAt) / p.roll);
      const travel = easeOutBack(t, rolling.overshoot);
      const turn = p.spin * (1 - easeOutCubic(t));
      this.drawPebble(
        this.rollingLayer,
        p,
        p.fromX + (p.x - p.fromX) * travel,
        p.fromY + (p.y - p.fromY) * travel,
        p.angle + turn,
        rolling.smallest + (1 - rolling.smallest) * t,
        0,
      );
    }
    this.layGlints();
  }

  private drawPebble(g: Drawing, p: Pebble, x: number, y: number, angle: number, scale: number, wet: number): void {
    const radius = p.radius * scale;
    const cos = Math.cos(angle);
    const sin = Math.sin(angle);
    const outline = (k: number, dx = 0, dy = 0) => {
      const points: number[] = [];
      for (let j = 0; j < look.points; j++) {
        const a = (2 * Math.PI * j) / look.points;
        const u = radius * k * Math.cos(a) * (1 + p.egg * Math.cos(a));
        const v = radius * k * p.squash * Math.sin(a);
        points.push(x + dx + u * cos - v * sin, y + dy + u * sin + v * cos);
      }
      return points;
    };
    const tone = tones[p.tone].colour;
    const shaded = p.shade >= 0 ? mixColour(tone, 0xffffff, look.shade * p.shade) : mixColour(tone, look.grey, -look.shade * p.shade);
    const colour = mixColour(shaded, look.grey, look.wetShare * wet);
    const ry = radius * p.squash;
    g.poly(outline(1, look.shadowX * radius, look.shadowY * ry)).fill({ color: look.shadow, alpha: look.shadowAlpha });
    g.poly(outline(look.rimScale)).fill({ color: look.rim, alpha: look.rimAlpha });
    g.poly(outline(1)).fill({ color: colour, alpha: look.bodyAlpha });
    g.poly(outline(0.7, 0.1 * radius, 0.25 * ry)).fill({ color: mixColour(colour, look.grey, 0.5), alpha: look.lowerAlpha });
    g.poly(outline(0.55, -0.18 * radius, -0.25 * ry)).fill({ color: mixColour(colour, 0xffffff, 0.5), alpha: look.topAlpha });
    if (p.speckled) {
      for (let k = 0; k < look.speckles; k++) {
        const a = p.phase + 2.4 * k;
        const reach = 0.55 * Math.sqrt((k + 0.5) / look.speckles);
        g.circle(x + reach * radius * Math.cos(a), y + reach * ry * Math.sin(a), Math.max(0.3, 0.09 * radius)).fill({
          color: look.speckle,
        });
      }
    }
    g.ellipse(x - 0.35 * radius, y - 0.4 * ry, 0.22 * radius * (1 + 0.5 * wet), 0.12 * radius * (1 + 0.5 * wet)).fill({
      color: 0xffffff,
      alpha: look.highlightAlpha + look.highlightWet * wet,
    });
  }

  /** Lays the glints of the glinting pebbles at rest, whenever another comes to rest. */
  private layGlints(): void {
    const resting = this.glinting.filter((p) => this.reducedMotion || (this.age - p.bornAt) / p.roll >= 1);
    if (!this.glintsLaid.changed(resting.length)) return;
    this.crosses.begin();
    this.dots.begin();
    for (const p of resting) {
      const period = glintLook.periodBase + glintLook.periodRandom * cycle(p.phase, 1);
      const flash = {
        motion: 'sweep',
        rate: (2 * Math.PI) / period,
        phase: (2 * Math.PI * p.phase) / period,
        power: 1 / glintLook.flash,
        from: 0,
      } as const satisfies MotionLook;
      const x = p.x - 0.35 * p.radius;
      const y = p.y - 0.4 * p.radius * p.squash;
      this.crosses.add(x, y, 0xffffff, 1, { ...flash, sizeBase: 0, sizeGrowth: glintLook.reach });
      this.dots.add(x, y, 0xffffff, 1, { ...flash, sizeBase: 0.2, sizeGrowth: 0.8 });
    }
    this.crosses.end();
    this.dots.end();
  }

  protected override release(): void {
    this.resting.destroy();
  }
}
