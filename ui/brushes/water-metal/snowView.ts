import { Container, Graphics, GraphicsContext } from 'pixi.js';
import { clamp, easeOutCubic, resampleStroke, seededRandom, smoothstep, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { layDrawing, layScaledShapes, shapesDrawnBy, type BuiltShape } from '../kit/drawnPieces';
import type { MotionLook } from '../kit/motionProgram';
import { fillOutline } from '../kit/outlineFill';
import { ageClock, LivingView } from '../kit/livingView';
import { RigLayer } from '../kit/rigMesh';
import { KeyGate, SettleGate } from '../kit/redrawGates';
import { cycle, reachedCount } from '../kit/timing';
import { normalsAcross } from './bands';

const tapBelow = 10;
const sampleModel = { least: 4, per: 260, tapCount: 7, tapHalfBase: 13, tapHalfPressure: 8 };
const depthModel = { slow: 0.6, pressure: 0.5, keep: 0.65, take: 0.35, normalReach: 2 };
const widthModel = {
  base: 5,
  depth: 15,
  tap: 0.6,
  endLeast: 6,
  endBase: 4,
  endDepth: 14,
  scallop: [
    { rate: 0.058, ripple: 0.19 },
    { rate: 0.049, ripple: 0.17 },
  ],
  scallopBase: 0.6,
  scallopShare: 0.4,
  ripple: 0.1,
};
const foldModel = { most: 14, firstBase: 14, firstRandom: 22, spanBase: 26, spanRandom: 34, gapBase: 16, gapRandom: 40, endClear: 10 };
const sparkleModel = { per: 24, fewest: 3, most: 28, across: 0.75, sizeBase: 1.6, sizeRandom: 1.8, rateBase: 0.8, rateRandom: 1.6 };
const flakeModel = {
  most: 110,
  tapCount: 8,
  tapDensity: 0.5,
  tapSpread: 34,
  spacingBase: 6,
  spacingSpeed: 22,
  spacingPressure: 3,
  spreadBase: 8,
  spreadShare: 1.6,
  spreadSlow: 14,
  spreadLeast: 4,
  starBase: 0.2,
  starDensity: 0.2,
  lastsBase: 7000,
  lastsRandom: 13000,
  jitterY: 6,
  fallBase: 55,
  fallDensity: 45,
  fallRandom: 50,
  starSize: [3, 1.6],
  dotSize: [1.4, 1.1],
  starSway: [3, 4],
  dotSway: [4, 6],
  turnsBase: 1.1,
  turnsRandom: 1.5,
  starCycle: [3000, 1400],
  dotCycle: [4200, 2800],
  delay: 60,
  stayChance: 0.35,
};
const driftLook = {
  lag: 40,
  growTime: 800,
  swell: 0.12,
  swellTime: 2500,
  redrawFor: 13000,
  /** After the drift has grown, its slow swell is drawn again in steps of this many ms. */
  swellStep: 250,
  grownAfter: 900,
  layers: [
    { scale: 1, margin: 3.5, drop: 3.5, shift: 1, colour: 0xaeb8e6, alpha: 0.1, solid: false },
    { scale: 1, margin: 1.5, drop: 2.5, shift: 1, colour: 0xa4b0e2, alpha: 0.22, solid: false },
    { scale: 1, margin: 0, drop: 0, shift: 0, colour: 0xcbd5ef, alpha: 1, solid: true },
    { scale: 0.8, margin: 0, drop: -0.7, shift: -1, colour: 0xe4eaf8, alpha: 0.85, solid: true },
    { scale: 0.5, margin: 0, drop: -1.4, shift: -1, colour: 0xffffff, alpha: 0.6, solid: true },
  ],
  edge: { colour: 0xb9c3ea, width: 0.9, alpha: 0.55 },
  dropBase: 0.6,
  sideways: 0.45,
  thinnest: 0.1,
  solidBase: 0.55,
  solidDepth: 0.5,
  solidLeast: 0.6,
  solidMost: 0.95,
  heap: { shadow: 0xaab4e0, body: 0xf6f8fd, least: 3, drop: 1.5 },
};
const foldLook = {
  shade: [
    { colour: 0x8493d4, width: 6.5, alpha: 0.2 },
    { colour: 0x7f8fd0, width: 2, alpha: 0.38 },
  ],
  shadeAt: 0.5,
  light: { colour: 0xffffff, width: 1.4, alpha: 0.8 },
  lightAt: 0.42,
};
const sparkleLook = {
  after: 700,
  growTime: 500,
  still: 0.55,
  least: 0.03,
  halo: { colour: 0xc8d6ff, radius: 2.2, alpha: 0.3 },
  cross: [
    { colour: 0x9fb3ee, width: 1.7 },
    { colour: 0xffffff, width: 0.9 },
  ],
  arm: 1.6,
};
const flakeLook = {
  fadeIn: 500,
  fadeOut: 3000,
  stillBase: 0.15,
  stillPhase: 0.65,
  appear: 0.12,
  landFrom: 0.8,
  landTime: 0.2,
  melt: 0.4,
  drift: 5,
  body: { colour: 0xffffff, alpha: 0.92, edge: 0x9fb0e2, edgeWidth: 0.5 },
  bars: [
    { colour: 0x9fb0e2, width: 1.5, alpha: 0.4 },
    { colour: 0xffffff, width: 0.8, alpha: 0.95 },
  ],
  barReach: 1.9,
  spin: 0.5,
};

export interface DriftSample {
  readonly x: number;
  readonly y: number;
  readonly nx: number;
  readonly ny: number;
  readonly depth: number;
  readonly left: number;
  readonly right: number;
  readonly distance: number;
  readonly time: number;
}

export interface DriftFold {
  readonly from: number;
  readonly to: number;
  readonly side: number;
  readonly strength: number;
}

export interface DriftSparkle {
  readonly sample: number;
  readonly across: number;
  readonly size: number;
  readonly phase: number;
  readonly rate: number;
}

export interface SnowFlake {
  readonly star: boolean;
  readonly lasts: number;
  readonly x: number;
  readonly y: number;
  readonly fall: number;
  readonly size: number;
  readonly sway: number;
  readonly turns: number;
  readonly cycle: number;
  readonly phase: number;
  readonly bornAt: number;
  readonly stays: boolean;
}

export interface SnowModel {
  readonly phase: number;
  readonly samples: readonly DriftSample[];
  readonly meanDepth: number;
  readonly folds: readonly DriftFold[];
  readonly sparkles: readonly DriftSparkle[];
  readonly flakes: readonly SnowFlake[];
}

const emptySnow: SnowModel = { phase: 0, samples: [], meanDepth: 0, folds: [], sparkles: [], flakes: [] };

interface RawSample {
  readonly x: number;
  readonly y: number;
  readonly pressure: number;
  readonly speed: number;
  readonly distance: number;
  readonly time: number;
}

/** The drift's samples: a row of seven for a tap, else along the path. */
function rawSamples(stroke: StrokeRecord, tap: boolean): RawSample[] {
  const first = stroke.points[0];
  if (tap) {
    const pressure = Math.max(...stroke.points.map((p) => p.pressure));
    const width = 2 * (sampleModel.tapHalfBase + sampleModel.tapHalfPressure * pressure);
    const n = sampleModel.tapCount;
    return Array.from({ length: n }, (_, k) => ({
      x: first.x + width * (k / (n - 1) - 0.5),
      y: first.y,
      pressure: first.pressure,
      speed: first.speed,
      distance: (width * k) / (n - 1),
      time: first.time,
    }));
  }
  const length = strokeLength(stroke) - first.distance;
  return resampleStroke(stroke, () => Math.max(sampleModel.least, length / sampleModel.per)).map((s) => ({
    ...s,
    distance: s.distance - first.distance,
  }));
}

/** A scalloped snow drift along the path, with its folds, sparkles and the flakes that fall onto it. */
export function snowModelOf(stroke: StrokeRecord): SnowModel {
  const first = stroke.points[0];
  if (!first) return emptySnow;
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const edgePhases = Array.from({ length: 4 }, () => 7 * r());
  const tap = strokeLength(stroke) - first.distance < tapBelow;
  const raw = rawSamples(stroke, tap);
  const length = raw[raw.length - 1].distance;
  const normals = normalsAcross(
    raw.map((s) => s.x),
    raw.map((s) => s.y),
    depthModel.normalReach,
  );
  const w = widthModel;
  let depth = 0;
  const samples = raw.map((s, i) => {
    const own = clamp(depthModel.slow * (1 - s.speed) + depthModel.pressure * s.pressure);
    depth = i === 0 ? own : depthModel.keep * depth + depthModel.take * own;
    const reach = tap ? length / 2 : Math.max(w.endLeast, Math.min(w.endBase + w.endDepth * depth, length / 2));
    const m = reach > 0 ? clamp(Math.min(s.distance, length - s.distance) / reach) : 1;
    const width = (w.base + w.depth * depth) * (tap ? w.tap : 1) * Math.sqrt(1 - (1 - m) ** 2);
    const [a, b] = w.scallop;
    const d = s.distance;
    return {
      x: s.x,
      y: s.y,
      nx: normals[i].x,
      ny: normals[i].y,
      depth,
      left:
        width *
        (w.scallopBase + w.scallopShare * Math.abs(Math.sin(a.rate * d + edgePhases[0]))) *
        (1 + w.ripple * Math.sin(a.ripple * d + edgePhases[1])),
      right:
        width *
        (w.scallopBase + w.scallopShare * Math.abs(Math.sin(b.rate * d + edgePhases[2]))) *
        (1 + w.ripple * Math.sin(b.ripple * d + edgePhases[3])),
      distance: d,
      time: s.time,
    };
  });
  const meanDepth = samples.reduce((sum, s) => sum + s.depth, 0) / samples.length;

  const f = foldModel;
  const folds: DriftFold[] = [];
  let start = f.firstBase + f.firstRandom * r();
  while (folds.length < f.most && start < length - f.endClear) {
    const end = start + f.spanBase + f.spanRandom * r();
    const over = samples.filter((s) => s.distance >= start && s.distance <= end);
    const lean = over.reduce((sum, s) => sum + 0.45 * s.nx + 0.9 * s.ny, 0);
    const foldDepth = over.length === 0 ? 0 : over.reduce((sum, s) => sum + s.depth, 0) / over.length;
    folds.push({ from: start, to: end, side: lean < 0 ? -1 : 1, strength: 0.5 + 0.5 * foldDepth });
    start = end + f.gapBase + f.gapRandom * r();
  }

  const p = sparkleModel;
  const sparkles = Array.from({ length: Math.round(clamp(length / p.per, p.fewest, p.most)) }, () => ({
    sample: Math.min(samples.length - 1, Math.floor(r() * samples.length)),
    across: p.across * (2 * r() - 1),
    size: p.sizeBase + p.sizeRandom * r(),
    phase: 2 * Math.PI * r(),
    rate: p.rateBase + p.rateRandom * r(),
  }));

  const k = flakeModel;
  const flake = (x: number, y: number, time: number, spread: number, density: number): SnowFlake => {
    const star = r() < k.starBase + k.starDensity * density;
    const pick = (pair: readonly number[], pairOther: readonly number[]) => {
      const [base, random] = star ? pair : pairOther;
      return base + random * r();
    };
    return {
      star,
      lasts: k.lastsBase + k.lastsRandom * r(),
      x: x + spread * (r() - 0.5),
      y: y + k.jitterY * (r() - 0.5),
      fall: k.fallBase + k.fallDensity * density + k.fallRandom * r(),
      size: pick(k.starSize, k.dotSize),
      sway: pick(k.starSway, k.dotSway),
      turns: k.turnsBase + k.turnsRandom * r(),
      cycle: pick(k.starCycle, k.dotCycle),
      phase: r(),
      bornAt: time + k.delay,
      stays: r() < k.stayChance,
    };
  };
  let flakes: SnowFlake[];
  if (tap) {
    flakes = Array.from({ length: k.tapCount }, () => flake(first.x, first.y, first.time, k.tapSpread, k.tapDensity));
  } else {
    const at = resampleStroke(stroke, (s) => k.spacingBase + k.spacingSpeed * s.speed - k.spacingPressure * s.pressure);
    const every = Math.ceil(at.length / k.most);
    flakes = at
      .filter((_, i) => i % every === 0)
      .map((s) => flake(s.x, s.y, s.time, k.spreadBase + k.spreadShare * (k.spreadLeast + k.spreadSlow * (1 - s.speed)), s.pressure));
  }
  return { phase, samples, meanDepth, folds, sparkles, flakes };
}

function flakePiece(flake: SnowFlake): Graphics {
  const l = flakeLook;
  const g = new Graphics().circle(0, 0, flake.size).fill({ color: l.body.colour, alpha: l.body.alpha });
  g.stroke({ color: l.body.edge, width: l.body.edgeWidth });
  if (!flake.star) return g;
  for (const bar of l.bars) {
    for (let k = 0; k < 3; k++) {
      const a = (k * Math.PI) / 3;
      const reach = l.barReach * flake.size;
      g.moveTo(-reach * Math.cos(a), -reach * Math.sin(a)).lineTo(reach * Math.cos(a), reach * Math.sin(a));
    }
    g.stroke({ color: bar.colour, width: bar.width, alpha: bar.alpha, cap: 'round' });
  }
  return g;
}

function drawSparkle(g: GraphicsContext, sparkle: DriftSparkle): void {
  const l = sparkleLook;
  g.circle(0, 0, l.halo.radius * sparkle.size).fill({ color: l.halo.colour, alpha: l.halo.alpha });
  const arm = l.arm * sparkle.size;
  for (const line of l.cross)
    g.moveTo(-arm, 0).lineTo(arm, 0).moveTo(0, -arm).lineTo(0, arm).stroke({ color: line.colour, width: line.width, cap: 'round' });
}

/** A sparkle's twinkle, max(0, sin(rate T + phase))³ at `appear` of its strength: it grows 0.4 + 0.6 of that and shows from the least. */
const sparkleTwinkle = (sparkle: DriftSparkle, appear: number): MotionLook => ({
  motion: 'glint',
  power: 3,
  rate: sparkle.rate,
  phase: sparkle.phase,
  from: sparkleLook.least / appear - 1e-9,
  still: sparkleLook.still,
  sizeBase: 0.4,
  sizeGrowth: 0.6 * appear,
});

/** A scalloped snow drift along the path with folds, sparkles and flakes falling onto it. */
export class SnowView extends LivingView {
  /** The drift, laid as it grows and swells. */
  private readonly drift = this.motionMesh();
  /** Sparkles twinkling on the kit's program, laid while they appear. */
  private readonly sparkles = this.motionMesh();
  /** The flakes, posed off the stage and drawn by rig meshes in this layer. */
  private readonly air = new Container();
  private readonly flakeRigs = new RigLayer(this.air);
  private flakePieces: Graphics[] = [];
  private model: SnowModel = emptySnow;
  private sparkleShapes: BuiltShape[][] = [];
  private readonly drawing = new GraphicsContext();
  /** The sparkles are laid every frame while one appears (NaN: lay them). */
  private sparklesKey = Number.NaN;
  private driftAge = 0;
  private readonly driftGate = new SettleGate();
  private readonly swellStep = new KeyGate();

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.drift, this.sparkles, this.air);
    this.drift.relay = () => this.drawDrift(this.driftAge);
  }

  protected rebuild(): void {
    this.model = snowModelOf(this.stroke);
    this.flakeRigs.clear();
    this.flakePieces = this.model.flakes.map((flake) => this.flakeRigs.add(flakePiece(flake)));
    this.sparkleShapes = this.model.sparkles.map((sparkle) => shapesDrawnBy((g) => drawSparkle(g, sparkle)));
    this.sparklesKey = Number.NaN;
    this.driftGate.unsettle();
    this.swellStep.changed(Number.NaN);
  }

  protected draw(): void {
    const last = this.lastPointTime;
    const grownAt = Math.max(
      last + driftLook.lag + driftLook.growTime,
      last + sparkleLook.after + sparkleLook.growTime,
      ...this.model.flakes.map((f) => f.bornAt + flakeLook.fadeIn),
    );
    if (this.standsStill(grownAt)) return;
    if (this.motionChanged) {
      this.driftGate.unsettle();
      this.swellStep.changed(Number.NaN);
      this.sparklesKey = Number.NaN;
    }
    if (this.driftGate.open) this.redrawDrift(last);
    this.placeSparkles();
    this.placeFlakes();
  }

  /** The drift grows in frame by frame, then swells in steps until 13 s after the last point, where it stays. */
  private redrawDrift(last: number): void {
    const end = last + driftLook.redrawFor;
    if (this.reducedMotion || this.age < last + driftLook.grownAfter) {
      this.drawDrift(this.age);
    } else {
      const at = Math.min(end, Math.floor(this.age / driftLook.swellStep) * driftLook.swellStep);
      if (this.swellStep.changed(at)) this.drawDrift(at);
    }
    if (this.reducedMotion ? this.age >= last + driftLook.lag : this.age >= end) this.driftGate.settle();
  }

  private scaleOf(s: DriftSample, age: number): number {
    if (this.reducedMotion) return 1 + driftLook.swell;
    const since = age - s.time;
    return (
      easeOutCubic(clamp((since - driftLook.lag) / driftLook.growTime)) *
      (1 + driftLook.swell * (1 - Math.exp(-since / driftLook.swellTime)))
    );
  }

  private drawDrift(age: number): void {
    this.driftAge = age;
    this.drift.begin();
    this.traceDrift(this.drawing.clear(), age);
    layDrawing(this.drift, this.drawing);
    this.drift.end();
  }

  private traceDrift(g: GraphicsContext, age: number): void {
    const { samples, meanDepth, folds } = this.model;
    const l = driftLook;
    const reached = samples.slice(0, reachedCount(samples, age, l.lag));
    if (reached.length === 0) return;
    const solid = clamp(l.solidBase + l.solidDepth * meanDepth, l.solidLeast, l.solidMost);
    const scales = reached.map((s) => this.scaleOf(s, age));
    if (reached.length === 1) {
      const s = reached[0];
      const radius = Math.max(l.heap.least, (widthModel.base + widthModel.depth * s.depth) * widthModel.tap) * scales[0];
      g.circle(s.x, s.y + l.heap.drop, radius).fill({ color: l.heap.shadow, alpha: 0.5 });
      g.circle(s.x, s.y, radius).fill(l.heap.body);
      return;
    }
    for (const layer of l.layers) {
      const outline: number[] = [];
      const point = (s: DriftSample, i: number, side: number) => {
        const width = side > 0 ? s.left : s.right;
        const out = width * scales[i] * layer.scale + (width > l.thinnest ? layer.margin : 0);
        const down = layer.drop * (l.dropBase + s.depth);
        outline.push(s.x + side * s.nx * out + l.sideways * Math.abs(down) * layer.shift, s.y + side * s.ny * out + down);
      };
      reached.forEach((s, i) => point(s, i, 1));
      for (let i = reached.length - 1; i >= 0; i--) point(reached[i], i, -1);
      const alpha = layer.alpha * (layer.solid ? solid : 1);
      fillOutline(g, outline, { color: layer.colour, alpha });
      if (layer.drop === 0 && layer.solid) {
        g.poly(outline, true).stroke({ color: l.edge.colour, width: l.edge.width, alpha: l.edge.alpha * solid });
      }
    }
    const lastDistance = reached[reached.length - 1].distance;
    for (const fold of folds) {
      if (fold.from > lastDistance) continue;
      const over = reached.map((s, i) => ({ s, i })).filter(({ s }) => s.distance >= fold.from && s.distance <= fold.to);
      if (over.length < 2) continue;
      const line = (side: number, at: number) => {
        over.forEach(({ s, i }, k) => {
          const width = (side > 0 ? s.left : s.right) * scales[i] * at;
          const x = s.x + side * s.nx * width;
          const y = s.y + side * s.ny * width;
          if (k === 0) g.moveTo(x, y);
          else g.lineTo(x, y);
        });
      };
      for (const shade of foldLook.shade) {
        line(fold.side, foldLook.shadeAt);
        g.stroke({ color: shade.colour, width: shade.width, alpha: shade.alpha * fold.strength, cap: 'round', join: 'round' });
      }
      line(-fold.side, foldLook.lightAt);
      g.stroke({ ...foldLook.light, color: foldLook.light.colour, cap: 'round', join: 'round' });
    }
  }

  /** The sparkles where they lie on the swollen drift, laid again only while one appears. */
  private placeSparkles(): void {
    const { age } = this;
    const l = sparkleLook;
    const { samples, sparkles } = this.model;
    let appearing = false;
    let appeared = 0;
    for (const sparkle of sparkles) {
      const since = age - samples[sparkle.sample].time - l.after;
      if (since > 0 && since < l.growTime) appearing = true;
      if (since >= l.growTime) appeared++;
    }
    const key = appearing ? -age : appeared;
    if (key === this.sparklesKey) return;
    this.sparklesKey = key;
    const mesh = this.sparkles;
    mesh.begin();
    sparkles.forEach((sparkle, i) => {
      const s = samples[sparkle.sample];
      const appear = clamp((age - s.time - l.after) / l.growTime);
      if (appear <= 0) return;
      const width = (sparkle.across > 0 ? s.left : s.right) * (1 + driftLook.swell);
      const x = s.x + s.nx * sparkle.across * width;
      const y = s.y + s.ny * sparkle.across * width;
      layScaledShapes(mesh, this.sparkleShapes[i], x, y, appear, sparkleTwinkle(sparkle, appear));
    });
    mesh.end();
  }

  /** Flakes fall in cycles and melt as they land; those that do not stay fade out once their time is over. */
  private placeFlakes(): void {
    const { age, reducedMotion } = this;
    const l = flakeLook;
    this.model.flakes.forEach((flake, i) => {
      const piece = this.flakePieces[i];
      const since = age - flake.bornAt;
      const o = reducedMotion ? l.stillBase + l.stillPhase * flake.phase : cycle(since / flake.cycle + flake.phase, 1);
      const landing = smoothstep(clamp((o - l.landFrom) / l.landTime));
      const fading = flake.stays || reducedMotion ? 1 : 1 - smoothstep(clamp((since - flake.lasts) / l.fadeOut));
      const alpha = clamp(since / l.fadeIn) * fading * smoothstep(clamp(o / l.appear)) * (1 - landing);
      piece.visible = alpha > 0;
      if (!piece.visible) return;
      piece.position.set(
        flake.x + Math.sin(2 * Math.PI * o * flake.turns + 2 * Math.PI * flake.phase) * flake.sway * (1 - 0.5 * o) + l.drift * (1 - o),
        flake.y - flake.fall * (1 - o),
      );
      piece.scale.set(1 - l.melt * landing);
      piece.rotation = reducedMotion ? 0 : l.spin * (flake.phase - 0.5) * (since / 1000);
      piece.alpha = alpha;
    });
  }

  protected override release(): void {
    this.drawing.destroy();
  }
}
