import { Graphics } from 'pixi.js';
import { clamp, mixColour, pointAtDistance, seededRandom, smoothPasses, smoothstep, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { star, starShape } from '../kit/drawing';
import { builtShapes, layDrawn, layShapes, type Drawing } from '../kit/drawnPieces';
import { ageClock, LivingView } from '../kit/livingView';
import type { MotionLook } from '../kit/motionProgram';
import { KeyGate, SettleGate } from '../kit/redrawGates';
import { cycle } from '../kit/timing';
import { metalLight } from './metalLight';
import { glintStarLook } from './restingMetal';

const shapeModel = {
  leanBase: 0.38,
  leanRandom: 0.12,
  slantBase: 0.12,
  slantRandom: 0.14,
  hookBase: 0.9,
  hookRandom: 0.25,
  tapTilt: 0.5,
  reachBase: 1.55,
  reachRandom: 0.2,
};
const tapModel = {
  below: 12,
  axisBase: 28,
  axisPressure: 8,
  step: 2.5,
  appear: 340,
  turns: 5,
  radiusBase: 7,
  radiusPressure: 2.6,
  widthBase: 2.3,
  widthPressure: 0.9,
  bounce: 1.8,
};
const lineModel = {
  step: 2.5,
  axisPasses: 5,
  tightPressure: 0.4,
  tightSlow: 0.6,
  tightSpeed: 1.3,
  tightPasses: 8,
  radiusBase: 6.2,
  radiusTight: 4.4,
  leastBend: 3,
  bendShare: 0.8,
  bendReach: 5,
  radiusPasses: 3,
  pitchBase: 15,
  pitchTight: 9,
  endShare: 0.45,
  most: 120,
  widen: 1.25,
  widenShare: 1.02,
  widenings: 3,
  widthBase: 1.9,
  widthTight: 1.5,
};
const winding = { settle: 4200, points: 16, decay: 7, rate: 11, done: 1.4, lag: 0.9 };
const boing = { from: 150, least: 3.5, most: 12, share: 0.95, decay: 2.6, reach: 110, rate: 9, wave: 38, shrink: 0.18 };
const taper = { base: 0.25, share: 0.75, turns: 1.3, easeIn: 300 };
const hooks = { points: 12, sizeBase: 2.2, sizeWidth: 0.85, most: 1.15, farDelay: 100 };
const backShare = 0.82;
const tinted = { base: 0.1, share: 0.2, toward: 0xe6cfa6 };
/** Passes of the back and front half turns: offset toward the light and width as fractions of the wire width, plus px, colour, tinted. */
const backPasses = [
  { offset: -0.4, share: 1, px: 1.3, colour: 0x717c8b, tint: false },
  { offset: 0, share: 0.94, px: 0, colour: 0x9fa9b8, tint: true },
  { offset: 0.22, share: 0.28, px: 0, colour: 0xcdd4de, tint: true },
];
const frontPasses = [
  { offset: -0.5, share: 1, px: 1.5, colour: 0x7c8693, tint: false },
  { offset: 0.12, share: 1, px: 0.8, colour: 0xf4efe6, tint: false },
  { offset: 0, share: 0.84, px: 0, colour: 0xc8cdd5, tint: true },
  { offset: -0.26, share: 0.34, px: 0, colour: 0x8d97a5, tint: false },
  { offset: 0.26, share: 0.28, px: 0, colour: 0xfffaf0, tint: false },
];
const shine = {
  along: 0.55,
  rate: 1.4,
  from: 0.35,
  span: 0.65,
  offset: 0.26,
  dim: 0.4,
  bright: 0.85,
  brightFrom: 0.6,
  period: 3.2,
  share: 0.5,
  still: 0.6,
  size: 4,
};

interface AxisPoint {
  readonly x: number;
  readonly y: number;
  readonly tx: number;
  readonly ty: number;
  readonly distance: number;
  readonly time: number;
}

export interface CoilTurn {
  readonly distance: number;
  readonly radius: number;
  readonly width: number;
  readonly bornAt: number;
}

export interface CoilModel {
  readonly phase: number;
  readonly lean: number;
  readonly slant: number;
  readonly winding: number;
  readonly hookSide: number;
  readonly hookSize: number;
  readonly tint: number;
  readonly hookReach: number;
  readonly bounce: number;
  readonly axis: readonly AxisPoint[];
  readonly turns: readonly CoilTurn[];
}

const emptyCoil: CoilModel = {
  phase: 0,
  lean: 0,
  slant: 0,
  winding: 1,
  hookSide: 1,
  hookSize: 1,
  tint: 0,
  hookReach: 1.5,
  bounce: 1,
  axis: [],
  turns: [],
};

function axisOf(points: readonly { x: number; y: number; time: number }[]): AxisPoint[] {
  let distance = 0;
  return points.map((p, i) => {
    const a = points[Math.max(0, i - 1)];
    const b = points[Math.min(points.length - 1, i + 1)];
    const length = Math.hypot(b.x - a.x, b.y - a.y);
    if (i > 0) distance += Math.hypot(p.x - points[i - 1].x, p.y - points[i - 1].y);
    return {
      x: p.x,
      y: p.y,
      tx: length > 1e-9 ? (b.x - a.x) / length : 1,
      ty: length > 1e-9 ? (b.y - a.y) / length : 0,
      distance,
      time: p.time,
    };
  });
}

/** Turn distances a pitch apart (each pitch scaled by `k`), ending a little before the end, then one at the end. */
function turnDistances(pitchAt: (d: number) => number, length: number, k: number): number[] {
  const distances = [0];
  for (;;) {
    const d = distances[distances.length - 1];
    const next = d + k * pitchAt(d);
    if (next > length - lineModel.endShare * pitchAt(d) || !(next > d)) break;
    distances.push(next);
  }
  distances.push(length);
  return distances;
}

/** A helical spring wound along the stroke's path. */
export function coilModelOf(stroke: StrokeRecord): CoilModel {
  const first = stroke.points[0];
  if (!first) return emptyCoil;
  const r = seededRandom(stroke.seed);
  const s = shapeModel;
  const lean = s.leanBase + s.leanRandom * r();
  const slant = s.slantBase + s.slantRandom * r();
  const windingSide = r() < 0.5 ? -1 : 1;
  const hookSide = r() < 0.5 ? -1 : 1;
  const hookSize = s.hookBase + s.hookRandom * r();
  const tint = r();
  const tilt = s.tapTilt * (r() - 0.5);
  const phase = 2 * Math.PI * r();
  const hookReach = s.reachBase + s.reachRandom * r();
  const shape = { phase, lean, slant, winding: windingSide, hookSide, hookSize, tint, hookReach };
  const length = strokeLength(stroke) - first.distance;

  if (length < tapModel.below) {
    const t = tapModel;
    const axisLength = t.axisBase + t.axisPressure * first.pressure;
    const count = Math.floor(axisLength / t.step) + 1;
    // Up the screen, tilted: from below the point to above it.
    const dx = Math.sin(tilt);
    const dy = -Math.cos(tilt);
    const axis = axisOf(
      Array.from({ length: count }, (_, k) => ({
        x: first.x + dx * (k * t.step - axisLength / 2),
        y: first.y + dy * (k * t.step - axisLength / 2),
        time: first.time + (t.appear * k) / Math.max(1, count - 1),
      })),
    );
    const total = axis[axis.length - 1].distance;
    const turns = Array.from({ length: t.turns + 1 }, (_, k) => {
      const d = (total * k) / t.turns;
      return {
        distance: d,
        radius: t.radiusBase + t.radiusPressure * first.pressure,
        width: t.widthBase + t.widthPressure * first.pressure,
        bornAt: first.time + (t.appear * d) / Math.max(1, total),
      };
    });
    return { ...shape, bounce: t.bounce, axis, turns };
  }

  const l = lineModel;
  const raw: ReturnType<typeof pointAtDistance>[] = [];
  for (let d = 0; d <= length; d += l.step) raw.push(pointAtDistance(stroke, first.distance + d));
  const xs = smoothPasses(
    raw.map((p) => p.x),
    l.axisPasses,
  );
  const ys = smoothPasses(
    raw.map((p) => p.y),
    l.axisPasses,
  );
  const axis = axisOf(raw.map((p, i) => ({ x: xs[i], y: ys[i], time: p.time })));
  const n = axis.length;
  const tightness = smoothPasses(
    raw.map((p) => clamp(l.tightPressure * p.pressure + l.tightSlow * (1 - l.tightSpeed * p.speed))),
    l.tightPasses,
    false,
  );
  const radii = smoothPasses(
    axis.map((p, i) => {
      const a = axis[Math.max(0, i - l.bendReach)];
      const b = axis[Math.min(n - 1, i + l.bendReach)];
      const turn = Math.abs(Math.atan2(a.tx * b.ty - a.ty * b.tx, a.tx * b.tx + a.ty * b.ty));
      const bend = turn > 1e-6 ? (b.distance - a.distance) / turn : Infinity;
      return Math.min(l.radiusBase + l.radiusTight * tightness[i], Math.max(l.leastBend, l.bendShare * bend));
    }),
    l.radiusPasses,
  );
  const total = axis[n - 1].distance;
  const indexAt = (d: number) => Math.min(n - 1, Math.max(0, Math.round(d / l.step)));
  const pitchAt = (d: number) => l.pitchBase - l.pitchTight * tightness[indexAt(d)];
  let k = 1;
  let distances = turnDistances(pitchAt, total, k);
  for (let widened = 0; distances.length > l.most && widened < l.widenings; widened++) {
    k *= Math.max(l.widen, (distances.length / l.most) * l.widenShare);
    distances = turnDistances(pitchAt, total, k);
  }
  if (distances.length > l.most) distances = Array.from({ length: l.most + 1 }, (_, i) => (total * i) / l.most);
  if (distances.length < 3) distances = [0, total / 2, total];
  const turns = distances.map((d) => {
    const i = indexAt(d);
    return { distance: d, radius: radii[i], width: l.widthBase + l.widthTight * tightness[i], bornAt: axis[i].time };
  });
  return { ...shape, bounce: 1, axis, turns };
}

/** The axis at a distance: place and unit tangent, clamped to its ends. */
function axisAt(axis: readonly AxisPoint[], d: number): AxisPoint {
  const i = axis.findIndex((p) => p.distance >= d);
  if (i <= 0) return axis[i === -1 ? axis.length - 1 : 0];
  const a = axis[i - 1];
  const b = axis[i];
  const f = clamp((d - a.distance) / Math.max(1e-6, b.distance - a.distance));
  const tx = a.tx + (b.tx - a.tx) * f;
  const ty = a.ty + (b.ty - a.ty) * f;
  const length = Math.hypot(tx, ty) || 1;
  return {
    x: a.x + (b.x - a.x) * f,
    y: a.y + (b.y - a.y) * f,
    tx: tx / length,
    ty: ty / length,
    distance: d,
    time: a.time + (b.time - a.time) * f,
  };
}

/** How far a piece has sprung into place, t seconds after its time: 1 - e^(-7t) cos(11t), 1 after 1.4 s. */
const sprung = (t: number) => (t <= 0 ? 0 : t >= winding.done ? 1 : 1 - Math.exp(-winding.decay * t) * Math.cos(winding.rate * t));

interface HelixPoint {
  readonly x: number;
  readonly y: number;
  readonly width: number;
}

/** A front half turn's shine: a white line just toward the light. */
function shineLine(g: Drawing, points: readonly HelixPoint[], alpha: number): void {
  const d = shine.offset * points[0].width;
  g.moveTo(points[0].x + metalLight.x * d, points[0].y + metalLight.y * d);
  for (let i = 1; i < points.length; i++) g.lineTo(points[i].x + metalLight.x * d, points[i].y + metalLight.y * d);
  g.stroke({ color: 0xffffff, width: Math.max(0.5, 0.28 * points[0].width), alpha, cap: 'round' });
}

const starPiece = starShape();

/**
 * A helical spring wound along the path with hooked ends, springing into place and bouncing.
 * Once wound it is laid into one motion mesh, where the kit's program runs the band of light
 * along its front half turns and flashes its star; while it winds it is drawn each frame.
 */
export class CoilView extends LivingView {
  private readonly back = new Graphics();
  private readonly body = new Graphics();
  private readonly shine = new Graphics();
  private readonly wound = this.motionMesh();
  private readonly woundStar = this.motionMesh(starPiece);
  private model: CoilModel = emptyCoil;
  private readonly gate = new SettleGate();
  private fronts: HelixPoint[][] = [];
  private readonly shineGate = new KeyGate<string>();
  private starShown = false;

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.back, this.body, this.shine, this.wound, this.woundStar);
  }

  private get settleAt(): number {
    return (this.model.turns[this.model.turns.length - 1]?.bornAt ?? 0) + winding.settle;
  }

  protected rebuild(): void {
    this.model = coilModelOf(this.stroke);
    this.gate.unsettle();
  }

  protected draw(): void {
    if (this.standsStill(-Infinity)) return;
    if (this.motionChanged) this.gate.unsettle();
    if (!this.gate.open) return;
    const age = this.reducedMotion ? Number.POSITIVE_INFINITY : this.age;
    this.wind(age);
    if (this.reducedMotion || this.age >= this.settleAt) {
      this.gate.settle();
      this.layWound();
    } else {
      this.wound.begin();
      this.wound.end();
      this.woundStar.begin();
      this.woundStar.end();
      this.drawShine(this.age / 1000);
    }
  }

  /** Winds the helix up to its growing end, with its hooks, and draws the back and front half turns. */
  private wind(age: number): void {
    const { turns, axis, lean, slant, bounce } = this.model;
    this.back.clear();
    this.body.clear();
    this.fronts = [];
    if (turns.length < 2 || axis.length === 0) return;
    const last = turns[turns.length - 1];
    const end = last.distance;
    const since = (age - last.bornAt - boing.from) / 1000;
    const farTaper = smoothstep(clamp((age - last.bornAt) / taper.easeIn));
    const halves: { front: boolean; points: HelixPoint[] }[] = [];
    for (let k = 0; k + 1 < turns.length; k++) {
      const [a, b] = [turns[k], turns[k + 1]];
      if (age < a.bornAt) break;
      const gap = b.distance - a.distance;
      for (let j = 0; j <= winding.points; j++) {
        const f = j / winding.points;
        const bornAt = a.bornAt + (b.bornAt - a.bornAt) * f;
        if (age < bornAt) break;
        const o = this.reducedMotion ? 1 : sprung((age - bornAt) / 1000);
        const d = a.distance + gap * f;
        const fromStart = k + f;
        const fromEnd = turns.length - 1 - fromStart;
        let radius = (a.radius + (b.radius - a.radius) * f) * (taper.base + taper.share * smoothstep(clamp(fromStart / taper.turns)));
        radius *= 1 - (1 - (taper.base + taper.share * smoothstep(clamp(fromEnd / taper.turns)))) * farTaper;
        let shift = 0;
        if (!this.reducedMotion && since > 0) {
          const t = end - d;
          shift =
            bounce *
            clamp(boing.share * gap, boing.least, boing.most) *
            Math.exp(-boing.decay * since) *
            Math.exp(-t / boing.reach) *
            Math.sin(boing.rate * since - t / boing.wave);
          radius *= 1 - (boing.shrink * Math.abs(shift)) / Math.max(1, radius);
        }
        const at = axisAt(axis, d - winding.lag * gap * (1 - o) + shift);
        const angle = -Math.PI / 2 + 2 * Math.PI * f;
        const along = radius * (lean * Math.cos(angle) + slant * Math.sin(angle));
        const across = this.model.winding * radius * Math.sin(angle);
        const point = {
          x: at.x + at.tx * along - at.ty * across,
          y: at.y + at.ty * along + at.tx * across,
          width: a.width + (b.width - a.width) * f,
        };
        const half = halves[halves.length - 1];
        if (j === 0 || j === winding.points / 2) {
          if (half) half.points.push(point);
          halves.push({ front: j === 0, points: [point] });
        } else if (half) half.points.push(point);
      }
    }
    this.addHooks(halves, age);
    const tint = (colour: number) => mixColour(colour, tinted.toward, tinted.base + tinted.share * this.model.tint);
    for (const { front, points } of halves) {
      if (points.length < 2) continue;
      const g = front ? this.body : this.back;
      for (const pass of front ? frontPasses : backPasses) {
        const share = front ? 1 : backShare;
        const w = points[0].width * share;
        const d = pass.offset * w;
        g.moveTo(points[0].x + metalLight.x * d, points[0].y + metalLight.y * d);
        for (const p of points.slice(1)) g.lineTo(p.x + metalLight.x * d, p.y + metalLight.y * d);
        g.stroke({ color: pass.tint ? tint(pass.colour) : pass.colour, width: pass.share * w + pass.px, cap: 'round', join: 'round' });
      }
      if (front) this.fronts.push(points);
    }
  }

  /** Hooks at both ends, springing out like the turns: the start one from the first turn's time, the far one once all turns are wound. */
  private addHooks(halves: { front: boolean; points: HelixPoint[] }[], age: number): void {
    const { turns, axis, hookSide, hookSize, hookReach } = this.model;
    const first = turns[0];
    const last = turns[turns.length - 1];
    for (const [turn, outward, from] of [
      [first, -1, first.bornAt],
      [last, 1, last.bornAt + hooks.farDelay],
    ] as const) {
      if (age < from) continue;
      const o = this.reducedMotion ? 1 : Math.min(hooks.most, sprung((age - from) / 1000));
      const at = axisAt(axis, turn.distance);
      const size = (hooks.sizeBase + hooks.sizeWidth * turn.width) * hookSize * o;
      const tx = outward * at.tx;
      const ty = outward * at.ty;
      const points: HelixPoint[] = [{ x: at.x, y: at.y, width: turn.width }];
      for (let k = 1; k < hooks.points; k++) {
        const a = ((k - 1) / (hooks.points - 2)) * hookReach * Math.PI;
        const u = (0.9 + Math.sin(a)) * size;
        const v = hookSide * (1 - Math.cos(a)) * size;
        points.push({ x: at.x + tx * u - ty * v, y: at.y + ty * u + tx * v, width: turn.width });
      }
      halves.push({ front: true, points });
    }
  }

  private glowOf(turn: number, t: number): number {
    return clamp((Math.sin(shine.along * turn - shine.rate * t + this.model.phase) - shine.from) / shine.span);
  }

  private starStrength(t: number): number {
    const f = cycle(t / shine.period, 1);
    return this.reducedMotion ? shine.still : f < shine.share ? Math.sin((Math.PI * f) / shine.share) : 0;
  }

  /** The point of the front half turn the star shows at. */
  private starPoint(): HelixPoint {
    const run = this.fronts[Math.floor(cycle(this.model.phase, 1) * this.fronts.length) % this.fronts.length];
    return run[run.length >> 1];
  }

  /**
   * Lays the wound coil: its back and front half turns as last drawn, each front's shine line dim
   * where the band's glow is on and brighter over it where the glow is strong, and the star.
   */
  private layWound(): void {
    const mesh = this.wound;
    mesh.begin();
    layShapes(mesh, builtShapes(this.back.context));
    layShapes(mesh, builtShapes(this.body.context));
    const on = 0.5 + 0.5 * shine.from;
    const strong = 0.5 + 0.5 * (shine.from + shine.brightFrom * shine.span);
    const over = 1 - (1 - shine.bright) / (1 - shine.dim);
    this.fronts.forEach((points, turn) => {
      const glow = this.glowOf(turn, 0);
      // The band's sine as a pulse: shown, at a steady alpha, where it passes a threshold.
      const band = (from: number, still: boolean): MotionLook => ({
        motion: 'pulse',
        rate: -shine.rate,
        phase: shine.along * turn + this.model.phase,
        from,
        bias: -1,
        still: still ? 1 : 0,
      });
      layDrawn(mesh, band(on, glow > 0), (g) => shineLine(g, points, shine.dim));
      layDrawn(mesh, band(strong, glow >= shine.brightFrom), (g) => shineLine(g, points, over));
    });
    mesh.end();
    this.woundStar.begin();
    if (this.fronts.length > 0) {
      const p = this.starPoint();
      this.woundStar.add(p.x + metalLight.x * 0.3 * p.width, p.y + metalLight.y * 0.3 * p.width, 0xffffff, 1, {
        ...glintStarLook(shine.period, 0, 0, shine.share, shine.size),
        still: shine.still,
      });
    }
    this.woundStar.end();
    for (const g of [this.back, this.body, this.shine]) g.clear();
  }

  /** A band of light travelling along the front half turns, and a star glint now and then. */
  private drawShine(t: number): void {
    const glows = this.fronts.map((_, turn) => this.glowOf(turn, t));
    const e = this.starStrength(t);
    // The band shows in two strengths: drawn again only when a turn changes strength, or while the star shows.
    const key = `${this.fronts.length}:${glows.map((glow) => (glow <= 0 ? 0 : glow < shine.brightFrom ? 1 : 2)).join('')}`;
    if (!this.shineGate.changed(key) && e <= 0 && !this.starShown && !this.gate.open) return;
    this.starShown = e > 0;
    const g = this.shine.clear();
    this.fronts.forEach((points, turn) => {
      const glow = glows[turn];
      if (glow > 0) shineLine(g, points, glow < shine.brightFrom ? shine.dim : shine.bright);
    });
    if (this.fronts.length === 0 || e <= 0) return;
    const p = this.starPoint();
    star(g, p.x + metalLight.x * 0.3 * p.width, p.y + metalLight.y * 0.3 * p.width, shine.size * e, 0, 0xffffff, e);
  }
}
