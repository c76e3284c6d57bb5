import { Graphics } from 'pixi.js';
import { angleDifference, clamp, mixColour, resampleStroke, seededRandom, smoothstep, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { ovalPoints } from '../kit/drawing';
import { unitVector } from '../kit/geometry';
import { ageClock, LivingView } from '../kit/livingView';
import { fillOutline } from '../kit/outlineFill';
import { KeyGate, ThrottleGate } from '../kit/redrawGates';
import { xorSeed } from '../kit/seeds';
import { easedGrowth } from '../kit/timing';

const spacingModel = { perLength: 260, least: 2.5, most: 7 };
const radiusModel = {
  base: 3,
  slow: 5.5,
  pressure: 5,
  wave: 0.7,
  waveRate: 0.045,
  tapSpread: 0.3,
  tapSpacing: 0.6,
};
const smoothing = {
  positions: 2,
  bendReach: 2,
  bendLimit: 0.85,
  bendFrom: 0.0001,
  leastRadius: 2,
  radiusPx: 25,
  radiusLeast: 2,
  radiusMost: 10,
  speeds: 3,
};
const capPoints = 7;
const dimpleModel = {
  endMargin: 1.6,
  windowPerRadius: 2.2,
  windowLeast: 2,
  windowMost: 14,
  slowedBy: 0.06,
  apartLeast: 26,
  apartRadius: 3.6,
  alongRadius: 0.2,
  alongBase: 1.2,
  acrossBase: 0.5,
  acrossStrength: 0.12,
  depthBase: 0.55,
  depthPressure: 0.4,
  band: 85,
  bandSeed: 1,
  seedStep: 2654435761,
  chance: 0.55,
  at: 0.15,
  atRandom: 0.7,
  apartFactor: 0.7,
  strengthBase: 0.7,
  strengthRandom: 0.3,
  bandDepthBase: 0.4,
  bandDepthPressure: 0.3,
};
const crackModel = {
  band: 30,
  bandSeed: 7919,
  seedStep: 2654435761,
  skip: 0.38,
  at: 0.1,
  atRandom: 0.8,
  reachBase: 0.5,
  reachRandom: 0.45,
  delayBase: 1200,
  delayRandom: 5200,
  jitter: 0.45,
  edge: 0.92,
  inward: 0.8,
  branchBelow: 0.25,
  branchAlong: 0.35,
  branchBack: 0.1,
  branchDelay: 350,
};
const light = { x: -0.45, y: -0.89 };
const drying = {
  after: 800,
  over: 8000,
  wetSlows: 1.5,
  sheenDry: 0.82,
  sheenWet: 0.35,
  toward: 0xc8a05e,
  toneShare: 0.45,
  dryToward: 0xdcc0a4,
  dryShare: 0.22,
};
/** Bands: shift toward the light in radii, scale, colour, alpha, toned, alpha by sheen, moved by px. */
const bands = [
  { shift: 0, scale: 1.06, colour: 0x7d5252, alpha: 0.11, toned: false, sheen: false, move: [1.5, 3] },
  { shift: 0, scale: 1.16, colour: 0xf0d4bd, alpha: 0.3, toned: false, sheen: false, move: [0, 0] },
  { shift: 0, scale: 1, colour: 0xb87266, alpha: 0.92, toned: true, sheen: false, move: [0, 0] },
  { shift: 0.16, scale: 0.84, colour: 0xc58168, alpha: 0.9, toned: true, sheen: false, move: [0, 0] },
  { shift: 0.34, scale: 0.6, colour: 0xd1936d, alpha: 0.9, toned: true, sheen: false, move: [0, 0] },
  { shift: 0.5, scale: 0.32, colour: 0xdda57b, alpha: 0.9, toned: true, sheen: false, move: [0, 0] },
  { shift: -0.78, scale: 0.08, colour: 0xe0a590, alpha: 0.3, toned: false, sheen: false, move: [0, 0] },
  { shift: 0.52, scale: 0.2, colour: 0xf8e6d0, alpha: 0.22, toned: false, sheen: true, move: [0, 0] },
  { shift: 0.6, scale: 0.09, colour: 0xfbeedc, alpha: 0.8, toned: false, sheen: true, move: [0, 0] },
];
const growTime = 380;
const dimpleLook = {
  delay: 80,
  time: 280,
  corners: 10,
  least: 0.2,
  rimColour: 0xf0d4bd,
  rimAlpha: 0.35,
  rimMove: 0.2,
  hollow: 0.92,
  hollowColour: 0x8f5148,
  hollowAlpha: 0.55,
};
const crackLook = {
  wetBars: 0.85,
  time: 2400,
  colour: 0x8f5348,
  width: 0.9,
  alpha: 0.55,
  offset: 0.8,
  lightColour: 0xf6e2cf,
  lightWidth: 0.7,
  lightAlpha: 0.35,
};
const redraw = { everyFrameFor: 700, throttledFor: 10_000, interval: 90 };
const glint = {
  fewest: 20,
  spanBase: 0.25,
  spanPhase: 0.5,
  swingMost: 14,
  swingShare: 4,
  rate: 0.5,
  age: 380,
  corners: 10,
  along: 0.9,
  across: 0.07,
  acrossLeast: 0.7,
  lift: 0.56,
  alpha: 0.5,
};

export interface ClaySample {
  readonly x: number;
  readonly y: number;
  readonly tx: number;
  readonly ty: number;
  readonly radius: number;
  readonly speed: number;
  readonly pressure: number;
  readonly distance: number;
  readonly time: number;
}
export interface ClayDimple {
  readonly index: number;
  readonly along: number;
  readonly across: number;
  readonly depth: number;
  readonly time: number;
}
export interface ClayCrack {
  readonly points: readonly { x: number; y: number }[];
  readonly chance: number;
  readonly time: number;
  readonly delay: number;
}
export interface ClayModel {
  readonly phase: number;
  readonly tone: number;
  readonly samples: readonly ClaySample[];
  readonly dimples: readonly ClayDimple[];
  readonly cracks: readonly ClayCrack[];
}

/** Triangular smoothing over `reach` places on either side (weights reach + 1 down to 1), ends renormalised. */
function smoothed(values: readonly number[], reach: number): number[] {
  return values.map((_, i) => {
    let sum = 0;
    let weights = 0;
    for (let j = -reach; j <= reach; j++) {
      const k = i + j;
      if (k < 0 || k >= values.length) continue;
      const w = reach + 1 - Math.abs(j);
      sum += values[k] * w;
      weights += w;
    }
    return sum / weights;
  });
}

const bandRandom = (seed: number, k: number, offset: number, step: number) => seededRandom(xorSeed(seed, k + offset, step));

/** A clay body: smoothed samples with their radii, dimples where the pen slowed and cracks that open as it dries. */
export function clayModel(stroke: StrokeRecord): ClayModel {
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const tone = r();
  const tapAngle = Math.PI * r();
  const length = strokeLength(stroke);
  let h = clamp(length / spacingModel.perLength, spacingModel.least, spacingModel.most);
  const m = radiusModel;
  let raw = resampleStroke(stroke, () => h).map((s) => ({
    ...s,
    radius: m.base + m.slow * (1 - s.speed) + m.pressure * s.pressure + m.wave * Math.sin(m.waveRate * s.distance + phase),
  }));
  if (raw.length === 1) {
    const s = raw[0];
    const spread = m.tapSpread * s.radius;
    h = m.tapSpacing * s.radius;
    raw = [-1, 1].map((side, k) => ({
      ...s,
      x: s.x + side * spread * Math.cos(tapAngle),
      y: s.y + side * spread * Math.sin(tapAngle),
      distance: s.distance + k * 2 * spread,
    }));
  }
  const xs = smoothed(
    raw.map((s) => s.x),
    smoothing.positions,
  );
  const ys = smoothed(
    raw.map((s) => s.y),
    smoothing.positions,
  );
  const n = raw.length;
  const tangents = raw.map((_, i) => {
    const a = Math.max(0, i - 1);
    const b = Math.min(n - 1, i + 1);
    return unitVector(xs[b] - xs[a], ys[b] - ys[a]);
  });
  const limited = raw.map((s, i) => {
    const a = Math.max(0, i - smoothing.bendReach);
    const b = Math.min(n - 1, i + smoothing.bendReach);
    if (b === a) return s.radius;
    const k = Math.abs(angleDifference(Math.atan2(tangents[a].y, tangents[a].x), Math.atan2(tangents[b].y, tangents[b].x))) / (h * (b - a));
    return k > smoothing.bendFrom ? Math.max(smoothing.leastRadius, Math.min(s.radius, smoothing.bendLimit / k)) : s.radius;
  });
  const radii = smoothed(limited, Math.max(2, clamp(Math.round(smoothing.radiusPx / h), smoothing.radiusLeast, smoothing.radiusMost)));
  const speeds = smoothed(
    raw.map((s) => s.speed),
    smoothing.speeds,
  );
  const samples: ClaySample[] = raw.map((s, i) => ({
    x: xs[i],
    y: ys[i],
    tx: tangents[i].x,
    ty: tangents[i].y,
    radius: radii[i],
    speed: speeds[i],
    pressure: s.pressure,
    distance: s.distance,
    time: s.time,
  }));
  const dimples = clayDimples(stroke.seed, samples, h);
  const cracks = clayCracks(stroke.seed, samples);
  return { phase, tone, samples, dimples, cracks };
}

function clayDimples(seed: number, samples: readonly ClaySample[], h: number): ClayDimple[] {
  const d = dimpleModel;
  const dimples: ClayDimple[] = [];
  if (samples.length === 0) return dimples;
  const first = samples[0].distance;
  const last = samples[samples.length - 1].distance;
  const inside = (s: ClaySample) => s.distance - first >= d.endMargin * s.radius && last - s.distance >= d.endMargin * s.radius;
  const free = (s: ClaySample, factor: number) =>
    dimples.every((o) => Math.abs(samples[o.index].distance - s.distance) >= factor * Math.max(d.apartLeast, d.apartRadius * s.radius));
  samples.forEach((s, i) => {
    if (!inside(s)) return;
    const reach = clamp(Math.round((d.windowPerRadius * s.radius) / h), d.windowLeast, d.windowMost);
    const near = samples.slice(Math.max(0, i - reach), i + reach + 1).map((o) => o.speed);
    const largest = Math.max(...near);
    if (s.speed > Math.min(...near) || largest - s.speed <= d.slowedBy || !free(s, 1)) return;
    const t = 1 + (largest - s.speed);
    dimples.push({
      index: i,
      along: d.alongRadius * s.radius * t + d.alongBase,
      across: s.radius * (d.acrossBase + d.acrossStrength * t),
      depth: d.depthBase + d.depthPressure * s.pressure,
      time: s.time,
    });
  });
  const bands = Math.floor((last - first) / d.band);
  for (let k = 0; k <= bands; k++) {
    const r = bandRandom(seed, k, d.bandSeed, d.seedStep);
    if (r() >= d.chance) continue;
    const at = first + (k + d.at + d.atRandom * r()) * d.band;
    const index = nearestIndex(samples, at);
    const s = samples[index];
    const t = d.strengthBase + d.strengthRandom * r();
    if (at > last || !inside(s) || !free(s, d.apartFactor)) continue;
    dimples.push({
      index,
      along: d.alongRadius * s.radius * t + d.alongBase,
      across: s.radius * (d.acrossBase + d.acrossStrength * t),
      depth: d.bandDepthBase + d.bandDepthPressure * s.pressure,
      time: s.time,
    });
  }
  return dimples.sort((a, b) => a.time - b.time);
}

function nearestIndex(samples: readonly ClaySample[], distance: number): number {
  let best = 0;
  samples.forEach((s, i) => {
    if (Math.abs(s.distance - distance) < Math.abs(samples[best].distance - distance)) best = i;
  });
  return best;
}

function clayCracks(seed: number, samples: readonly ClaySample[]): ClayCrack[] {
  const c = crackModel;
  const cracks: ClayCrack[] = [];
  if (samples.length < 3) return cracks;
  const first = samples[0].distance;
  const length = samples[samples.length - 1].distance - first;
  for (let k = 0; k * c.band < length; k++) {
    const r = bandRandom(seed, k, c.bandSeed, c.seedStep);
    if (r() < c.skip) continue;
    const at = first + (k + c.at + c.atRandom * r()) * c.band;
    const s = samples[clamp(nearestIndex(samples, at), 1, samples.length - 2)];
    const side = r() < 0.5 ? -1 : 1;
    const reach = c.reachBase + c.reachRandom * r();
    const delay = c.delayBase + c.delayRandom * r();
    const chance = r();
    const branch = r();
    const jitters = Array.from({ length: 5 }, () => r() - 0.5);
    const nx = -s.ty;
    const ny = s.tx;
    let along = 0;
    const points = jitters.map((jitter, j) => {
      along += jitter;
      const shift = c.jitter * s.radius * along;
      const across = side * s.radius * (c.edge - (c.inward * reach * j) / 4);
      return { x: s.x + s.tx * shift + nx * across, y: s.y + s.ty * shift + ny * across };
    });
    cracks.push({ points, chance, time: s.time, delay });
    if (branch < c.branchBelow) {
      const middle = points[2];
      const forward = jitters[0] > 0 ? 1 : -1;
      const back = -side * c.branchBack * s.radius;
      const end = {
        x: middle.x + s.tx * forward * c.branchAlong * s.radius + nx * back,
        y: middle.y + s.ty * forward * c.branchAlong * s.radius + ny * back,
      };
      cracks.push({ points: [middle, end], chance, time: s.time, delay: delay + c.branchDelay });
    }
  }
  return cracks;
}

interface OutlineNode {
  readonly x: number;
  readonly y: number;
  readonly nx: number;
  readonly ny: number;
  readonly radius: number;
  readonly sx: number;
  readonly sy: number;
  readonly time: number;
}

/** A smooth rounded clay body that dries, with dimples and cracks. */
export class ClayView extends LivingView {
  private readonly body = new Graphics();
  private readonly sheen = new Graphics();
  private readonly staticKey = new KeyGate<string>();
  private readonly throttle = new ThrottleGate(redraw.interval);
  private model: ClayModel | null = null;
  private wetness = 0;
  private measured = 0;
  private sheenShown = false;

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.body, this.sheen);
    this.stillLayers.add(this.body);
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
  }

  protected rebuild(): void {
    // A stroke without points draws nothing.
    this.model = this.stroke.points.length > 0 ? clayModel(this.stroke) : null;
    if (!this.model) return;
    this.measure();
  }

  /** Wetness at the middle sample: read on a new model or a new environment. */
  private measure(): void {
    const { samples } = this.model!;
    const middle = samples[Math.floor(samples.length / 2)];
    this.wetness = middle ? this.moistureAt(middle.x, middle.y) : 0;
    this.measured++;
  }

  /** Dryness 0..1 at the current age: 1 under reduced motion. */
  private dryness(): number {
    if (this.reducedMotion) return 1;
    const a = 1 + drying.wetSlows * this.wetness;
    return smoothstep(clamp((this.age - this.lastTime() - drying.after) / (drying.over * a)));
  }

  private lastTime(): number {
    const { points } = this.stroke;
    return points[points.length - 1].time;
  }

  protected draw(): void {
    if (!this.model) return;
    if (this.environmentChanged) this.measure();
    const a = 1 + drying.wetSlows * this.wetness;
    const since = this.age - this.lastTime();
    const phase = this.reducedMotion
      ? 'still'
      : since < redraw.everyFrameFor
        ? `frame ${this.age}`
        : since < redraw.throttledFor * a
          ? this.throttle.due(this.clock)
            ? `tick ${this.age}`
            : 'wait'
          : 'dry';
    const key = phase === 'wait' ? null : `${phase} ${this.measured} ${this.stroke.points.length}`;
    const bodyDue = key !== null && this.staticKey.changed(key);
    // Dry (or still under reduced motion), drawn once more and without a glint, the clay stands as it is.
    const stands = phase === 'dry' || phase === 'still';
    if (stands && !bodyDue && !this.sheenShown) {
      this.settled = true;
      return;
    }
    const nodes = this.outline();
    if (bodyDue) this.drawBody(nodes);
    this.drawSheen(nodes);
    this.settled = stands && !this.sheenShown;
  }

  private grownRadius(s: ClaySample): number {
    return s.radius * easedGrowth(this.grownAge(), s.time, growTime);
  }

  private grownAge(): number {
    return this.reducedMotion ? Infinity : this.age;
  }

  /** The shown samples with seven points rounding each end. */
  private outline(): OutlineNode[] {
    const shown = this.model!.samples.filter((s) => s.time <= this.grownAge());
    if (shown.length === 0) return [];
    const nodes: OutlineNode[] = shown.map((s) => ({
      x: s.x,
      y: s.y,
      nx: -s.ty,
      ny: s.tx,
      radius: this.grownRadius(s),
      sx: 0,
      sy: 0,
      time: s.time,
    }));
    const cap = (end: OutlineNode, dx: number, dy: number) =>
      Array.from({ length: capPoints }, (_, k) => {
        const angle = ((k + 1) / capPoints) * (Math.PI / 2);
        return {
          ...end,
          radius: end.radius * Math.cos(angle),
          sx: dx * end.radius * Math.sin(angle),
          sy: dy * end.radius * Math.sin(angle),
        };
      });
    const head = nodes[0];
    const tail = nodes[nodes.length - 1];
    const first = shown[0];
    const last = shown[shown.length - 1];
    return [...cap(head, -first.tx, -first.ty).reverse(), ...nodes, ...cap(tail, last.tx, last.ty)];
  }

  private toneOf(colour: number, dryness: number): number {
    return mixColour(mixColour(colour, drying.toward, drying.toneShare * this.model!.tone), drying.dryToward, drying.dryShare * dryness);
  }

  private drawBody(nodes: readonly OutlineNode[]): void {
    const g = this.body;
    g.clear();
    if (nodes.length === 0) return;
    const d = this.dryness();
    const sheen = 1 - d * (drying.sheenDry - drying.sheenWet * this.wetness);
    for (const band of bands) {
      const place = (node: OutlineNode, side: number): [number, number] => {
        const r = node.radius * band.scale;
        return [
          node.x + node.sx * band.scale + node.nx * r * side + light.x * band.shift * node.radius + band.move[0],
          node.y + node.sy * band.scale + node.ny * r * side + light.y * band.shift * node.radius + band.move[1],
        ];
      };
      const points: number[] = [];
      for (const node of nodes) points.push(...place(node, 1));
      for (let i = nodes.length - 1; i >= 0; i--) points.push(...place(nodes[i], -1));
      fillOutline(g, points, {
        color: band.toned ? this.toneOf(band.colour, d) : band.colour,
        alpha: band.alpha * (band.sheen ? sheen : 1),
      });
    }
    this.drawDimples(d);
    this.drawCracks();
  }

  private drawDimples(dryness: number): void {
    const { samples, dimples } = this.model!;
    const l = dimpleLook;
    for (const dimple of dimples) {
      const grown = easedGrowth(this.grownAge(), dimple.time, l.time, l.delay);
      const along = dimple.along * grown;
      if (along < l.least) continue;
      const across = dimple.across * grown;
      const s = samples[dimple.index];
      const angle = Math.atan2(s.ty, s.tx);
      const move = l.rimMove * across;
      this.body
        .poly(ovalPoints(s.x - light.x * move, s.y - light.y * move, along, across, angle, l.corners))
        .fill({ color: l.rimColour, alpha: l.rimAlpha * dimple.depth });
      this.body
        .poly(ovalPoints(s.x, s.y, l.hollow * along, l.hollow * across, angle, l.corners))
        .fill({ color: this.toneOf(l.hollowColour, dryness), alpha: l.hollowAlpha * dimple.depth });
    }
  }

  private drawCracks(): void {
    const a = 1 + drying.wetSlows * this.wetness;
    const c = crackLook;
    for (const crack of this.model!.cracks) {
      if (crack.chance <= c.wetBars * this.wetness) continue;
      const g = this.reducedMotion ? 1 : clamp((this.age - crack.time - crack.delay * a) / (c.time * a));
      if (g <= 0) continue;
      const shown = g * (crack.points.length - 1);
      const line = crack.points.slice(0, Math.floor(shown) + 1);
      const part = shown - Math.floor(shown);
      if (part > 0) {
        const p = crack.points[Math.floor(shown)];
        const q = crack.points[Math.floor(shown) + 1];
        line.push({ x: p.x + (q.x - p.x) * part, y: p.y + (q.y - p.y) * part });
      }
      if (line.length < 2) continue;
      for (const [dx, dy, colour, width, alpha] of [
        [0, 0, c.colour, c.width, c.alpha],
        [-light.x * c.offset, -light.y * c.offset, c.lightColour, c.lightWidth, c.lightAlpha],
      ]) {
        this.body.moveTo(line[0].x + dx, line[0].y + dy);
        for (const p of line.slice(1)) this.body.lineTo(p.x + dx, p.y + dy);
        this.body.stroke({ color: colour, width, alpha, cap: 'round', join: 'round' });
      }
    }
  }

  private drawSheen(nodes: readonly OutlineNode[]): void {
    const d = this.dryness();
    const show = !this.reducedMotion && d < 1 && nodes.length >= glint.fewest;
    if (!show) {
      if (this.sheenShown) this.sheen.clear();
      this.sheenShown = false;
      return;
    }
    this.sheen.clear();
    this.sheenShown = true;
    const { phase } = this.model!;
    const count = nodes.length;
    const at =
      count * (glint.spanBase + (glint.spanPhase * phase) / (2 * Math.PI)) +
      Math.min(glint.swingMost, count / glint.swingShare) * Math.sin((glint.rate * this.age) / 1000 + phase);
    const node = nodes[clamp(Math.round(at), 0, count - 1)];
    if (this.age - node.time < glint.age) return;
    const lift = glint.lift * node.radius * (node.nx * light.x + node.ny * light.y);
    const x = node.x + node.sx + node.nx * lift;
    const y = node.y + node.sy + node.ny * lift;
    this.sheen.poly(
      ovalPoints(
        x,
        y,
        glint.along * node.radius,
        Math.max(glint.acrossLeast, glint.across * node.radius),
        Math.atan2(node.ny, node.nx) - Math.PI / 2,
        glint.corners,
      ),
    );
    this.sheen.fill({ color: 0xffffff, alpha: glint.alpha * (1 - d) });
  }
}
