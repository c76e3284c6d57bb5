import { Container, Graphics } from 'pixi.js';
import { mixColour, resampleStroke, seededRandom, smoothPasses } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { ageClock, LivingView } from '../kit/livingView';
import { ValuesGate } from '../kit/redrawGates';
import { RigMesh } from '../kit/rigMesh';
import { reachedCount } from '../kit/timing';
import { tintTo } from '../kit/tint';
import { glowDiscs } from './lightKit';

const colours = [0xff4fa3, 0x4fe3ff, 0xa6ff6a, 0xffb347, 0xb48cff];
const ring = { under: 14, radius: 13, pressure: 8, gapLeast: 0.5, gapMore: 0.3, points: 31, apartMs: 16 };
const tube = { samplesAlong: 420, leastStep: 4, smooth: 6, pressureSmooth: 14 };
/** Tube thickness by smoothed pressure: under 0.38, under 0.62, above. */
const thicknesses = [
  { below: 0.38, width: 3.8 },
  { below: 0.62, width: 5.2 },
  { below: Infinity, width: 6.6 },
];
const clips = { every: 96, from: 30, colour: 0x8a9099 };
const blackout = { chance: 0.55, from: 200, spread: 100, length: 22, beyond: 70 };
const glass = { dark: 0x2a2d36, light: 0x434853 };
const gasLag = 90;
/** The hum of the lit gas, 1 + depth x sin(fast w + hum) x sin(slow w + shift x hum) with w the world time: it brightens and dims. */
const humRule = { depth: 0.035, fast: 7.3, slow: 1.9, shift: 0.7 };
const brightest = 1 + humRule.depth;
const sparkAfter = 350;
const halos = [
  { extra: 46, alpha: 0.026 },
  { extra: 31, alpha: 0.04 },
  { extra: 20, alpha: 0.06 },
  { extra: 11, alpha: 0.09 },
];

interface TubePoint {
  readonly x: number;
  readonly y: number;
  /** Distance along the tube from its start. */
  readonly along: number;
  readonly time: number;
  readonly width: number;
}

export interface Neon {
  readonly tube: readonly TubePoint[];
  /** Distances along the tube where clips hold it. */
  readonly clips: readonly number[];
  /** Sections (from, to) along the tube that stay dark. */
  readonly blackouts: readonly (readonly [number, number])[];
  readonly colour: number;
  readonly hum: number;
  readonly length: number;
  readonly ring: boolean;
}

function ringTube(stroke: StrokeRecord, r: () => number): TubePoint[] {
  const p = stroke.points[0];
  const radius = ring.radius + ring.pressure * p.pressure;
  const gap = ring.gapLeast + ring.gapMore * r();
  const start = 2 * Math.PI * r();
  const sweep = 2 * Math.PI - gap;
  return Array.from({ length: ring.points }, (_, k) => {
    const a = start + (sweep * k) / (ring.points - 1);
    return {
      x: p.x + radius * Math.cos(a),
      y: p.y + radius * Math.sin(a),
      along: radius * sweep * (k / (ring.points - 1)),
      time: p.time + ring.apartMs * k,
      width: 0,
    };
  });
}

export function neonOf(stroke: StrokeRecord): Neon | null {
  const points = stroke.points;
  if (points.length === 0) return null;
  const r = seededRandom(stroke.seed);
  const colour = colours[Math.floor(colours.length * r())];
  const hum = 2 * Math.PI * r();
  const strokeLength = points[points.length - 1].distance - points[0].distance;
  const isRing = !(strokeLength >= ring.under);
  let shape: TubePoint[];
  if (isRing) {
    const width = thicknesses.find((t) => points[0].pressure < t.below)!.width;
    shape = ringTube(stroke, r).map((point) => ({ ...point, width }));
  } else {
    const step = Math.max(tube.leastStep, strokeLength / tube.samplesAlong);
    const samples = resampleStroke(stroke, () => step);
    const xs = smoothPasses(
      samples.map((s) => s.x),
      tube.smooth,
    );
    const ys = smoothPasses(
      samples.map((s) => s.y),
      tube.smooth,
    );
    const pressures = smoothPasses(
      samples.map((s) => s.pressure),
      tube.pressureSmooth,
    );
    let along = 0;
    shape = samples.map((s, i) => {
      if (i > 0) along += Math.hypot(xs[i] - xs[i - 1], ys[i] - ys[i - 1]);
      return { x: xs[i], y: ys[i], along, time: s.time, width: thicknesses.find((t) => pressures[i] < t.below)!.width };
    });
  }
  const length = shape[shape.length - 1].along;
  const clipsAt: number[] = [];
  for (let d = clips.from; d <= length; d += clips.every) clipsAt.push(d);
  if (clipsAt.length === 0) clipsAt.push(length / 2);
  const darkFrom = blackout.from + blackout.spread * r();
  const dark = r() < blackout.chance && length >= darkFrom + blackout.beyond;
  return {
    tube: shape,
    clips: clipsAt,
    blackouts: dark ? [[darkFrom, darkFrom + blackout.length]] : [],
    colour,
    hum,
    length,
    ring: isRing,
  };
}

/** The tube's point at a distance along it. */
function pointAlong(points: readonly TubePoint[], d: number): TubePoint {
  const i = Math.max(
    1,
    points.findIndex((p) => p.along >= d),
  );
  const a = points[i - 1] ?? points[0];
  const b = points[Math.min(i, points.length - 1)];
  const u = b.along > a.along ? Math.min(1, Math.max(0, (d - a.along) / (b.along - a.along))) : 0;
  return { ...a, x: a.x + (b.x - a.x) * u, y: a.y + (b.y - a.y) * u };
}

/** Strokes the tube's first `count` points in runs of one thickness, skipping dark sections; `extra` widens, `scale` thins. */
function strokeTube(
  graphic: Graphics,
  neon: Neon,
  count: number,
  style: { readonly extra: number; readonly scale: number; readonly color: number; readonly alpha: number },
  skipDark: boolean,
): void {
  const points = neon.tube;
  const dark = (d: number) => skipDark && neon.blackouts.some(([from, to]) => d >= from && d <= to);
  let run: TubePoint[] = [];
  const flush = () => {
    if (run.length > 1) {
      graphic.moveTo(run[0].x, run[0].y);
      for (const p of run.slice(1)) graphic.lineTo(p.x, p.y);
      graphic.stroke({
        color: style.color,
        alpha: style.alpha,
        width: run[0].width * style.scale + style.extra,
        cap: 'round',
        join: 'round',
      });
    }
    run = [];
  };
  for (let i = 0; i < Math.min(count, points.length); i++) {
    const p = points[i];
    if (dark(p.along)) {
      flush();
      continue;
    }
    if (run.length > 0 && run[run.length - 1].width !== p.width) {
      const joint = run[run.length - 1];
      flush();
      run.push(joint);
    }
    run.push(p);
  }
  flush();
}

/** The hum at a world time in seconds: the factor every light of the gas is multiplied by. */
export function neonHum(neon: Neon, worldSeconds: number): number {
  const { depth, fast, slow, shift } = humRule;
  return 1 + depth * Math.sin(fast * worldSeconds + neon.hum) * Math.sin(slow * worldSeconds + shift * neon.hum);
}

/** A tree of graphics drawn as one rig mesh whose light adds to what lies below. */
function additiveRig(tree: Container): RigMesh {
  const mesh = new RigMesh(tree);
  mesh.blendMode = 'add';
  return mesh;
}

/** A grey that multiplies a colour by `factor` (at most 1). */
function greyOf(factor: number): number {
  const v = Math.round(255 * Math.min(1, Math.max(0, factor)));
  return (v << 16) | (v << 8) | v;
}

/**
 * One neon tube. The glass is drawn as the pen passes and the gas lights behind it; each is
 * redrawn only when more of the tube is reached, then kept. The hum multiplies the gas's light
 * without redrawing it: the halo is drawn as bright as the hum ever makes it and faded to the
 * hum of the moment, the tube's colours are tinted darker below 1 and, above it, added to by a
 * copy of the tube in an additive layer (alpha cannot pass 1).
 */
export class NeonView extends LivingView {
  /** The halo, the tube and its brighter copy are posed off the stage, each drawn as one rig mesh. */
  private readonly halo = new Container();
  private readonly haloGas = this.halo.addChild(new Graphics());
  private readonly tube = new Container();
  private readonly glass = this.tube.addChild(new Graphics());
  private readonly gas = this.tube.addChild(new Graphics());
  /** The lit tube once more, sharing its drawing, adding the hum's light above 1. */
  private readonly brighter = new Container();
  private readonly gasBoost = this.brighter.addChild(new Graphics(this.gas.context));
  private readonly spark = new Graphics();
  private readonly reached = new ValuesGate();
  private neon: Neon | null = null;

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(additiveRig(this.halo), new RigMesh(this.tube), additiveRig(this.brighter), this.spark);
  }

  protected rebuild(): void {
    this.neon = neonOf(this.stroke);
    if (this.neon) glowDiscs(this.spark.clear(), 0, 0, 9, 6, 0xffffff, 0.22);
  }

  private get lastTime(): number {
    return this.neon ? this.neon.tube[this.neon.tube.length - 1].time : 0;
  }

  protected draw(): void {
    const neon = this.neon;
    if (this.standsStill(this.lastTime + gasLag + sparkAfter)) return;
    if (!neon) {
      this.spark.visible = false;
      for (const layer of [this.haloGas, this.glass, this.gas]) layer.clear();
      return;
    }
    const all = neon.tube.length;
    const glassCount = this.reducedMotion ? all : reachedCount(neon.tube, this.age, 0);
    const gasCount = this.reducedMotion ? all : reachedCount(neon.tube, this.age, gasLag);
    if (this.reached.changed(neon.tube.length, glassCount, gasCount)) this.drawTube(neon, glassCount, gasCount);
    const hum = this.reducedMotion ? 1 : neonHum(neon, this.worldSeconds);
    this.halo.alpha = hum / brightest;
    tintTo(this.gas, greyOf(hum));
    this.brighter.alpha = Math.max(0, hum - 1);
    const lighting = !this.reducedMotion && gasCount > 0 && this.age < this.lastTime + gasLag + sparkAfter;
    this.spark.visible = lighting;
    if (lighting) {
      const end = neon.tube[gasCount - 1];
      this.spark.position.set(end.x, end.y);
    }
  }

  private drawTube(neon: Neon, glassCount: number, gasCount: number): void {
    this.glass.clear();
    this.gas.clear();
    this.haloGas.clear();
    strokeTube(this.glass, neon, glassCount, { extra: 2.2, scale: 1, color: glass.dark, alpha: 1 }, false);
    strokeTube(this.glass, neon, glassCount, { extra: 0, scale: 0.6, color: glass.light, alpha: 1 }, false);
    const glassEnd = glassCount > 0 ? neon.tube[glassCount - 1].along : -1;
    for (const d of neon.clips) {
      if (d > glassEnd) continue;
      const p = pointAlong(neon.tube, d);
      const q = pointAlong(neon.tube, d + 1);
      const a = Math.atan2(q.y - p.y, q.x - p.x) + Math.PI / 2;
      const h = p.width + 3;
      this.glass
        .moveTo(p.x - h * Math.cos(a), p.y - h * Math.sin(a))
        .lineTo(p.x + h * Math.cos(a), p.y + h * Math.sin(a))
        .stroke({ color: clips.colour, width: 2.2, cap: 'round' });
    }
    if (gasCount < 2) return;
    for (const ring of halos)
      strokeTube(this.haloGas, neon, gasCount, { extra: ring.extra, scale: 1, color: neon.colour, alpha: ring.alpha * brightest }, true);
    strokeTube(this.gas, neon, gasCount, { extra: 0, scale: 1, color: neon.colour, alpha: 1 }, true);
    strokeTube(this.gas, neon, gasCount, { extra: 0, scale: 0.75, color: mixColour(neon.colour, 0xffffff, 0.12), alpha: 1 }, true);
    strokeTube(this.gas, neon, gasCount, { extra: 0, scale: 0.42, color: mixColour(neon.colour, 0xffffff, 0.82), alpha: 1 }, true);
  }
}
