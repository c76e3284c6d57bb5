import { Container, Graphics } from 'pixi.js';
import {
  clamp,
  easeOutCubic,
  mixColour,
  resampleStroke,
  seededRandom,
  smoothPasses,
  smoothstep,
  strokeLength,
} from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { destroyOwned } from '../kit/destroyOwned';
import { unitVector } from '../kit/geometry';
import { LineMesh, lineVertices } from '../kit/lineMesh';
import { OutlineMesh } from '../kit/outlineMesh';
import { crossesItself, fillOutline } from '../kit/outlineFill';
import { cycle, meanOf, reachedCount } from '../kit/timing';
import { movingAverage, sampleAlong } from './bands';
import { bandColumnsOf, SeaBandMesh, type BandColumns } from './seaBandMesh';
import { DotMesh } from './oceanCrests';
import { fillSlot, foldSlot, placeSlot, SlotLayout, type Slot } from './crestSlots';
import type { MotionMesh } from '../kit/motionMesh';
import type { MotionLook } from '../kit/motionProgram';
import { stripIndices } from '../kit/movingMesh';
import { RoundLineMesh } from './roundLineMesh';
import { SeaView } from './seaView';

export const wavesEmptyMessage = 'Waves need at least one point';
const mostCrests = 44;
const mostCandidates = 89;
const step = 6;
const tapBelow = 14;
const depthModel = { base: 14, slow: 44, power: 1.5, pressure: 12, reach: 5, band: 0.13, bandBase: 3 };
const tapLine = { turn: 0.3, length: 3.6, speed: 0.25, time: 6 };
const crestModel = {
  first: 1.5,
  apartBase: 1.8,
  apartDeep: 0.9,
  deepFrom: 16,
  deepSpan: 48,
  widen: 1.03,
  tries: 4,
  facingTurn: 0.3,
  tilt: 0.45,
};
const growth = { lag: 30, band: 320, crest: 550, endPx: 22, wave: 0.1, waveLength: 18, waveRate: 2.4 };
const bandFills = [
  { depth: 1.5, margin: 5, colour: 0xcdf0f0, alpha: 0.12 },
  { depth: 1, margin: 0, colour: mixColour(0x5cbfc6, 0x5aa6d6, 0.35), alpha: 0.4 },
  { depth: 0.55, margin: 0, colour: 0x3f86bd, alpha: 0.16 },
];
const bandEdge = { colour: 0xe6f8f6, width: 1.2, alpha: 0.3 };
const crestLook = {
  body: 0x5cbfc6,
  deep: 0x5aa6d6,
  bodyAlpha: 0.6,
  below: { share: 0.5, colour: 0x3f86bd, alpha: 0.24 },
  above: { share: 0.6, colour: 0xe2f7f6, alpha: 0.2 },
  streaks: [
    { down: 0.1, alpha: 0.5 },
    { down: 0.22, alpha: 0.34 },
    { down: 0.36, alpha: 0.22 },
  ],
  streak: { colour: 0xdcf6f4, width: 1.1 },
  tube: { from: 0.5, white: 0.4, alpha: 0.5 },
  tongue: { from: 0.15, colour: 0xf7fdfb, alpha: 0.88, edge: 0x86c9d6 },
  line: { colour: 0xf7fdfb, width: 1.4, perHeight: 0.02, alpha: 0.6 },
  fleck: { colour: 0xf7fdfb, alpha: 0.9, least: 0.03 },
  bubbles: { after: 0.25, count: 6, colour: 0xf7fdfb, alpha: 0.6 },
  least: 3,
  swayShift: 0.16,
};

export interface WaveSample {
  readonly x: number;
  readonly y: number;
  readonly tx: number;
  readonly ty: number;
  /** The normal (ty, -tx). */
  readonly nx: number;
  readonly ny: number;
  readonly side: number;
  readonly depth: number;
  readonly deep: number;
  readonly distance: number;
  readonly time: number;
}

export interface WaveCrest {
  readonly x: number;
  readonly y: number;
  readonly distance: number;
  readonly time: number;
  readonly dir: number;
  readonly tilt: number;
  readonly height: number;
  readonly flecks: readonly { readonly along: number; readonly forward: number; readonly up: number; readonly size: number }[];
  readonly roll: number;
  readonly lean: number;
  readonly tone: number;
}

export interface WavesModel {
  readonly phase: number;
  readonly samples: readonly WaveSample[];
  readonly crests: readonly WaveCrest[];
  readonly period: number;
  readonly lag: number;
}

const emptyWaves: WavesModel = { phase: 0, samples: [], crests: [], period: 1, lag: 0 };

const depthOf = (speed: number, pressure: number) =>
  depthModel.base + depthModel.slow * (1 - clamp(speed)) ** depthModel.power + depthModel.pressure * clamp(pressure);

/** The sea band at a distance along it. */
export function waveSampleAt(samples: readonly WaveSample[], d: number): WaveSample {
  return sampleAlong(samples, d, wavesEmptyMessage);
}

/** Crest distances from the start, each as far from the last as the sea is deep there, times k. */
function crestDistances(samples: readonly WaveSample[], length: number, k: number): number[] {
  const c = crestModel;
  const at: number[] = [];
  let d = Math.min(length / 2, c.first * samples[0].deep);
  while (d <= length && at.length < mostCandidates) {
    at.push(d);
    const deep = waveSampleAt(samples, d).deep;
    d += deep * (c.apartBase + c.apartDeep * clamp((deep - c.deepFrom) / c.deepSpan)) * k;
  }
  return at;
}

/** A sea band lying above the path, whichever way it is drawn, with its breaking crests. */
export function wavesModelOf(stroke: StrokeRecord): WavesModel {
  const first = stroke.points[0];
  if (!first) return emptyWaves;
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  let raw: { x: number; y: number; distance: number; time: number; pressure: number; speed: number }[] = resampleStroke(
    stroke,
    () => step,
  ).map((s) => ({ ...s, distance: s.distance - first.distance }));
  const tap = strokeLength(stroke) - first.distance < tapBelow || raw.length < 2;
  if (tap) {
    const angle = tapLine.turn * (r() - 0.5);
    const length = tapLine.length * depthOf(tapLine.speed, first.pressure);
    const n = Math.ceil(length / step) + 1;
    raw = Array.from({ length: n }, (_, k) => {
      const along = (length * k) / (n - 1) - length / 2;
      return {
        x: first.x + along * Math.cos(angle),
        y: first.y + along * Math.sin(angle),
        distance: step * k,
        time: first.time + tapLine.time * k,
        pressure: first.pressure,
        speed: tapLine.speed,
      };
    });
  }
  const xs = smoothPasses(
    raw.map((s) => s.x),
    3,
  );
  const ys = smoothPasses(
    raw.map((s) => s.y),
    3,
  );
  const deeps = movingAverage(
    raw.map((s) => depthOf(s.speed, s.pressure)),
    depthModel.reach,
  );
  const n = raw.length;
  let previous = { x: 1, y: 0 };
  const tangents = raw.map((_, i) => {
    const a = Math.max(0, i - 3);
    const b = Math.min(n - 1, i + 3);
    previous = unitVector(xs[b] - xs[a], ys[b] - ys[a], previous);
    return previous;
  });
  const sides = smoothPasses(
    tangents.map((t) => clamp(3 * t.x, -1, 1)),
    4,
  );
  const samples = raw.map((s, i) => ({
    x: xs[i],
    y: ys[i],
    tx: tangents[i].x,
    ty: tangents[i].y,
    nx: tangents[i].y,
    ny: -tangents[i].x,
    side: sides[i],
    depth: depthModel.bandBase + depthModel.band * deeps[i],
    deep: deeps[i],
    distance: s.distance,
    time: s.time,
  }));
  const length = samples[n - 1].distance;
  let at = [length / 2];
  if (!tap) {
    let k = 1;
    at = crestDistances(samples, length, k);
    for (let tries = 0; at.length > mostCrests && tries < crestModel.tries; tries++) {
      k *= (at.length / mostCrests) * crestModel.widen;
      at = crestDistances(samples, length, k);
    }
    at = at.slice(0, mostCrests);
  }
  let facing = r() < 0.5 ? -1 : 1;
  const crests = at.map((d) => {
    const s = waveSampleAt(samples, d);
    const t = unitVector(s.tx, s.ty);
    if (Math.abs(t.x) > crestModel.facingTurn) facing = Math.sign(t.x);
    const height = s.deep * (0.88 + 0.24 * r());
    return {
      x: s.x,
      y: s.y,
      distance: d,
      time: s.time,
      dir: facing,
      tilt: crestModel.tilt * Math.atan2(t.x < 0 ? -t.y : t.y, Math.abs(t.x)),
      height,
      flecks: Array.from({ length: Math.min(12, 6 + Math.round(height / 12)) }, () => ({
        along: r(),
        forward: 0.25 + 0.5 * r(),
        up: 0.3 + 0.5 * r(),
        size: 0.7 + 0.9 * r(),
      })),
      roll: 0.88 + 0.22 * r(),
      lean: 0.05 + 0.08 * r(),
      tone: r(),
    };
  });
  return { phase, samples, crests, period: 2.6 + 2.6 * (1 - meanOf(stroke.points, 'speed')), lag: 0.15 + 0.06 * r() };
}

/** The lift and curl of a crest at its cycle position, and how far it has spilled (0 before 0.76). */
export function crestStage(o: number): { lift: number; curl: number; spill: number } {
  const stage = (from: number, to: number) => smoothstep(clamp((o - from) / (to - from)));
  const spill = o >= 0.76 ? (o - 0.76) / 0.24 : 0;
  if (o < 0.3) {
    const s = stage(0, 0.3);
    return { lift: 0.35 + 0.65 * s, curl: 0.12 + 0.38 * s, spill };
  }
  if (o < 0.62) {
    const s = stage(0.3, 0.62);
    return { lift: 1 + 0.05 * Math.sin(Math.PI * s), curl: 0.5 + 0.5 * s, spill };
  }
  if (o < 0.76) return { lift: 1, curl: 1, spill };
  if (o < 0.92) {
    const s = stage(0.76, 0.92);
    return { lift: 1 - 0.25 * s, curl: 1 - 0.78 * s, spill };
  }
  const s = stage(0.92, 1);
  return { lift: 0.75 - 0.4 * s, curl: 0.22 - 0.1 * s, spill };
}

/** Clips a closed polygon (flat x, y pairs, y up) to the part below (keep < 0) or above (keep > 0) a height. */
function clipAt(points: readonly number[], height: number, keep: number): number[] {
  const out: number[] = [];
  const n = points.length / 2;
  const inside = (y: number) => (keep < 0 ? y <= height : y >= height);
  for (let i = 0; i < n; i++) {
    const ax = points[2 * i];
    const ay = points[2 * i + 1];
    const bx = points[(2 * i + 2) % points.length];
    const by = points[(2 * i + 3) % points.length];
    if (inside(ay)) out.push(ax, ay);
    if (inside(ay) !== inside(by)) {
      const u = (height - ay) / (by - ay);
      out.push(ax + (bx - ax) * u, height);
    }
  }
  return out;
}

type BandFill = (typeof bandFills)[number];

/** The fill whose edges are traced as lines. */
const edgedFill = bandFills.findIndex((fill) => fill.depth === 1 && fill.margin === 0);

/**
 * The near and far edges of a fill's band along each sample's normal, into `near` and `far`,
 * where sample i has grown by `grownOf(i)` and the band sways by `1 + growth.wave * swayOf(i)`.
 */
function bandEdgesInto(
  near: Float64Array,
  far: Float64Array,
  samples: readonly WaveSample[],
  count: number,
  length: number,
  fill: BandFill,
  grownOf: (i: number) => number,
  swayOf: (i: number) => number,
): void {
  for (let i = 0; i < count; i++) {
    const s = samples[i];
    const u = (0.2 + 0.8 * smoothstep(clamp(Math.min(s.distance, length - s.distance) / growth.endPx))) * grownOf(i);
    const b = fill.depth * s.depth * u * (1 + growth.wave * swayOf(i));
    const m = (2 + fill.margin) * u;
    near[i] = -((m * (1 + s.side)) / 2 + (b * (1 - s.side)) / 2);
    far[i] = (m * (1 - s.side)) / 2 + (b * (1 + s.side)) / 2;
  }
}

/** The closed outline of a band: its far edge forward, then its near edge back. */
function bandOutlineOf(samples: readonly WaveSample[], count: number, near: Float64Array, far: Float64Array): number[] {
  const outline: number[] = [];
  for (let i = 0; i < count; i++) outline.push(samples[i].x + samples[i].nx * far[i], samples[i].y + samples[i].ny * far[i]);
  for (let i = count - 1; i >= 0; i--) outline.push(samples[i].x + samples[i].nx * near[i], samples[i].y + samples[i].ny * near[i]);
  return outline;
}

/**
 * The grown sea as meshes: a band per fill, a strip where its outline never crosses itself and
 * else its covered area filled anew each frame; the edge lines, and the arrays laid into them.
 */
interface WavesSeaMeshes extends BandColumns {
  readonly layer: Container;
  /** How many of the first fills are filled as covered areas. */
  readonly tangled: number;
  readonly bands: readonly (SeaBandMesh | OutlineMesh)[];
  readonly edgeLines: LineMesh;
  readonly sways: Float64Array;
}

const one = () => 1;

/** How many of the first fills must be filled as outlines: those whose outline at its widest sway crosses itself, and all below them. */
function tangledFills(samples: readonly WaveSample[], near: Float64Array, far: Float64Array): number {
  const length = samples[samples.length - 1].distance;
  let tangled = 0;
  bandFills.forEach((fill, f) => {
    bandEdgesInto(near, far, samples, samples.length, length, fill, one, one);
    if (crossesItself(bandOutlineOf(samples, samples.length, near, far))) tangled = f + 1;
  });
  return tangled;
}

/** Points along a foam bubble's half circle. */
const bubblePoints = 9;
/** Flat x, y pairs of one bubble, laid anew for each. */
const bubbleArc = new Float64Array(2 * bubblePoints);
/** The most flecks a crest throws. */
const mostFlecks = 12;
/** Points round a crest's tube. */
const tubePoints = 32;
/** Points of a crest's profile: its back, its lip and its face. */
const backPoints = 11;
const lipPoints = 13;
const profilePoints = backPoints + lipPoints + 6;
/** Points of the lip its crest line runs on over. */
const lineLipPoints = 4;

/** Foam pieces laid once for every crest and read back as vertices: they lay nothing of their own. */
let shapers: {
  readonly tongue: RoundLineMesh;
  readonly line: RoundLineMesh;
  readonly flecks: DotMesh;
  readonly bubbles: LineMesh;
} | null = null;

function foamShapers(): NonNullable<typeof shapers> {
  shapers ??= {
    tongue: new RoundLineMesh(lipPoints, 0, true),
    line: new RoundLineMesh(backPoints + lineLipPoints, 0),
    flecks: new DotMesh(mostFlecks, 0),
    bubbles: new LineMesh(crestLook.bubbles.count, bubblePoints, { width: 0.8, colour: 0 }),
  };
  return shapers;
}

const indicesOf = (mesh: { geometry: { indices: ArrayLike<number> } }, vertices?: number) => {
  const all = Array.from(mesh.geometry.indices);
  return vertices === undefined ? all : all.filter((_, k) => all[k - (k % 3)] < vertices);
};

const fanOf = (points: number) => Array.from({ length: 3 * (points - 2) }, (_, k) => (k % 3 === 0 ? 0 : Math.floor(k / 3) + (k % 3)));

/** One crest's room in the view's crest mesh: its body's pieces, and its foam's in paint order. */
interface CrestSlots {
  readonly body: Slot;
  readonly below: Slot;
  readonly above: Slot;
  readonly streaks: readonly Slot[];
  readonly tube: Slot;
  readonly tongueEdge: Slot;
  readonly tongue: Slot;
  readonly line: Slot;
  readonly flecks: Slot;
  readonly bubbles: Slot;
  /** The alphas its flecks and bubbles were last laid at. */
  fleckAlpha: number;
  bubbleAlpha: number;
}

const zero = () => 0;

/**
 * Lays a grown sea swaying in the kit's program: each fill's band and the edges of the edged
 * one, every vertex pushed along its sample's normal by as much as the band's sway moves its
 * edge, on a wave running along the band.
 */
function laySwayingSea(layout: SlotLayout, samples: readonly WaveSample[]): void {
  const n = samples.length;
  const length = samples[n - 1].distance;
  const [near, far, nearSwayed, farSwayed] = Array.from({ length: 4 }, () => new Float64Array(n));
  // sin(d / wavelength - rate T) as the sway's sin(rate T + phase).
  const phases = new Float64Array(4 * n);
  for (let i = 0; i < n; i++) phases[4 * i] = phases[4 * i + 2] = Math.PI - samples[i].distance / growth.waveLength;
  const look: MotionLook = { motion: 'sway', rate: growth.waveRate };
  const triangles = stripIndices(n);
  /** Axes of a pair a sample, each along the normal by its edge's sway. */
  const axesOf = (edges: readonly (readonly [Float64Array, Float64Array])[]) => {
    const axes = new Float64Array(8 * n);
    for (let i = 0; i < n; i++)
      edges.forEach(([still, swayed], e) => {
        const sway = swayed[i] - still[i];
        axes.set([sway * samples[i].nx, sway * samples[i].ny, 0, 0], 8 * i + 4 * e);
      });
    return axes;
  };
  bandFills.forEach((fill, f) => {
    bandEdgesInto(near, far, samples, n, length, fill, one, zero);
    bandEdgesInto(nearSwayed, farSwayed, samples, n, length, fill, one, one);
    const points = new Float64Array(4 * n);
    for (let i = 0; i < n; i++) {
      const s = samples[i];
      points.set([s.x + s.nx * far[i], s.y + s.ny * far[i], s.x + s.nx * near[i], s.y + s.ny * near[i]], 4 * i);
    }
    const bandAxes = axesOf([
      [far, farSwayed],
      [near, nearSwayed],
    ]);
    layout.lay(points, triangles, fill.colour, fill.alpha, look, { phases, axes: bandAxes });
    if (f !== edgedFill) return;
    for (const [edge, swayed] of [
      [near, nearSwayed],
      [far, farSwayed],
    ] as const) {
      const line = new Float64Array(2 * n);
      for (let i = 0; i < n; i++) line.set([samples[i].x + samples[i].nx * edge[i], samples[i].y + samples[i].ny * edge[i]], 2 * i);
      const vertices = new Float32Array(4 * n);
      lineVertices(vertices, 0, line, 0, n, n, false, bandEdge.width / 2, 0);
      const edgeAxes = axesOf([
        [edge, swayed],
        [edge, swayed],
      ]);
      layout.lay(vertices, triangles, bandEdge.colour, bandEdge.alpha, look, { phases, axes: edgeAxes });
    }
  });
}

/** Lays room for every crest: all their bodies, then each crest's foam, as the bodies were drawn beneath the foam. */
function crestSlotsOf(mesh: MotionMesh, crests: readonly WaveCrest[]): CrestSlots[] {
  const l = crestLook;
  const shaped = foamShapers();
  const layout = new SlotLayout(mesh);
  const bodies = crests.map((crest) => {
    const colour = mixColour(l.body, l.deep, crest.tone);
    return {
      body: layout.add(profilePoints, 3 * (profilePoints - 2), colour, l.bodyAlpha),
      below: layout.add(2 * profilePoints, 3 * (2 * profilePoints - 2), l.below.colour, l.below.alpha),
      above: layout.add(2 * profilePoints, 3 * (2 * profilePoints - 2), l.above.colour, l.above.alpha),
      streaks: l.streaks.map((streak) => layout.add(2 * (backPoints - 1), stripIndices(backPoints - 1), l.streak.colour, streak.alpha)),
      tube: layout.add(tubePoints, fanOf(tubePoints), mixColour(colour, 0xffffff, l.tube.white), l.tube.alpha),
    };
  });
  const tongue = indicesOf(shaped.tongue);
  const line = indicesOf(shaped.line);
  const bubbles = indicesOf(shaped.bubbles);
  const slots = crests.map((crest, k) => {
    const fleckVertices = (shaped.flecks.vertices.length / 2 / mostFlecks) * crest.flecks.length;
    return {
      ...bodies[k],
      tongueEdge: layout.add(shaped.tongue.vertices.length / 2, tongue, l.tongue.edge, 0.5),
      tongue: layout.add(shaped.tongue.vertices.length / 2, tongue, l.tongue.colour, l.tongue.alpha),
      line: layout.add(shaped.line.vertices.length / 2, line, l.line.colour, l.line.alpha),
      flecks: layout.add(fleckVertices, indicesOf(shaped.flecks, fleckVertices), l.fleck.colour, 0, true),
      bubbles: layout.add(shaped.bubbles.vertices.length / 2, bubbles, l.bubbles.colour, 0, true),
      fleckAlpha: 0,
      bubbleAlpha: 0,
    };
  });
  layout.end();
  return slots;
}

/** A sea band along the path with breaking waves that rise, curl, break and spill. */
export class WavesView extends SeaView {
  private readonly sea = new Graphics();
  /**
   * The grown sea, laid once and swaying in the kit's program: a mesh of its own, so the crests'
   * triangles laid anew each frame upload none of its own.
   */
  private readonly seaMesh = this.motionMesh();
  /** Every crest's body and foam, laid once and moved each frame. */
  private readonly crestMesh = this.motionMesh();
  /** Each crest's room in the crest mesh, by crest. */
  private slots: CrestSlots[] = [];
  /** Whether the grown sea is laid, swaying. */
  private seaLaid = false;
  private model: WavesModel = emptyWaves;
  /** The grown sea as meshes, for a band of two samples or more. */
  private meshes: WavesSeaMeshes | null = null;
  private near = new Float64Array(0);
  private far = new Float64Array(0);
  /** Age by which every sample's band has grown whole. */
  private grownAt = 0;

  constructor(stroke: StrokeRecord) {
    super(stroke);
    this.container.addChild(this.sea, this.seaMesh, this.crestMesh);
  }

  protected rebuild(): void {
    this.model = wavesModelOf(this.stroke);
    const { samples } = this.model;
    const n = samples.length;
    this.near = new Float64Array(n);
    this.far = new Float64Array(n);
    if (this.meshes) destroyOwned(this.meshes.layer);
    // A sea whose outlines cross themselves is filled anew each frame; any other sways in the kit's program.
    const tangled = n >= 2 ? tangledFills(samples, this.near, this.far) : 0;
    this.meshes = tangled > 0 ? this.seaMeshesOf(samples, tangled) : null;
    this.grownAt = n > 0 ? samples[n - 1].time + growth.lag + growth.band : 0;
    this.laySwaying(false);
    this.slots = crestSlotsOf(this.crestMesh, this.model.crests);
  }

  /** Lays the grown sea swaying, or nothing. */
  private laySwaying(sea: boolean): void {
    this.seaLaid = sea;
    const layout = new SlotLayout(this.seaMesh);
    if (sea) laySwayingSea(layout, this.model.samples);
    layout.end();
  }

  private seaMeshesOf(samples: readonly WaveSample[], tangled: number): WavesSeaMeshes {
    const n = samples.length;
    const layer = new Container();
    layer.visible = false;
    const bands = bandFills.map((fill, f) =>
      layer.addChild(f < tangled ? new OutlineMesh(fill.colour, fill.alpha) : new SeaBandMesh(n, false, fill.colour, fill.alpha)),
    );
    // The edges lie just above their fill.
    const edgeLines = layer.addChildAt(
      new LineMesh(2, n, { width: bandEdge.width, colour: bandEdge.colour, alpha: bandEdge.alpha }),
      edgedFill + 1,
    );
    this.container.addChildAt(layer, this.container.getChildIndex(this.sea) + 1);
    return {
      layer,
      tangled,
      bands,
      edgeLines,
      ...bandColumnsOf(samples),
      sways: new Float64Array(n),
    };
  }

  protected drawAt(age: number, T: number): void {
    const { samples } = this.model;
    const meshes = this.meshes;
    const grown = !this.reducedMotion && age >= this.grownAt && samples.length >= 2;
    const swaying = grown && !meshes;
    // Laid once, the grown sea sways in the kit's program.
    if (swaying !== this.seaLaid) {
      if (swaying) this.sea.clear();
      this.laySwaying(swaying);
    }
    if (meshes && grown) {
      // Grown whole, a sea whose outlines cross themselves is filled anew as it sways.
      if (!meshes.layer.visible) this.sea.clear();
      meshes.layer.visible = true;
      this.laySea(meshes, T);
    } else if (!swaying) {
      if (meshes) meshes.layer.visible = false;
      const sea = this.sea.clear();
      const reached = samples.slice(0, reachedCount(samples, age, growth.lag));
      if (reached.length === 0) return;
      this.drawSea(sea, reached, age, T);
    }
    const crests = this.model.crests;
    for (let k = 0; k < crests.length; k++)
      if (!(age >= crests[k].time && this.layCrest(this.slots[k], crests[k], k, age, T))) this.foldCrest(k);
  }

  /** Folds all of crest k's pieces away. */
  private foldCrest(k: number): void {
    const { x, y } = this.model.crests[k];
    const slots = this.slots[k];
    for (const slot of [slots.body, slots.below, slots.above, ...slots.streaks, slots.tube]) foldSlot(this.crestMesh, slot, x, y);
    for (const slot of [slots.tongueEdge, slots.tongue, slots.line, slots.flecks, slots.bubbles]) foldSlot(this.crestMesh, slot, x, y);
  }

  /** Lays the grown sea's bands and edge lines at ambient time T; tangled fills are filled as outlines. */
  private laySea(meshes: WavesSeaMeshes, T: number): void {
    const { samples } = this.model;
    const { xs, ys, nxs, nys, sways, line } = meshes;
    const { near, far } = this;
    const n = samples.length;
    const length = samples[n - 1].distance;
    for (let i = 0; i < n; i++) sways[i] = Math.sin(samples[i].distance / growth.waveLength - growth.waveRate * T);
    const swayOf = (i: number) => sways[i];
    for (let f = 0; f < bandFills.length; f++) {
      const fill = bandFills[f];
      bandEdgesInto(near, far, samples, n, length, fill, one, swayOf);
      const band = meshes.bands[f];
      if (band instanceof OutlineMesh) band.fill(bandOutlineOf(samples, n, near, far));
      else band.lay(xs, ys, nxs, nys, near, far);
      if (f !== edgedFill) continue;
      for (let side = 0; side < 2; side++) {
        const edge = side === 0 ? near : far;
        for (let i = 0; i < n; i++) {
          line[2 * i] = xs[i] + nxs[i] * edge[i];
          line[2 * i + 1] = ys[i] + nys[i] * edge[i];
        }
        meshes.edgeLines.lay(side, line);
      }
    }
  }

  /** The band's two edges along the normal: the near shore on the path, the sea lying above it. */
  private drawSea(sea: Graphics, reached: readonly WaveSample[], age: number, T: number): void {
    const length = this.model.samples[this.model.samples.length - 1].distance;
    const { near, far } = this;
    const count = reached.length;
    const grownOf = (i: number) => easeOutCubic(clamp((age - reached[i].time - growth.lag) / growth.band));
    const swayOf = (i: number) => Math.sin(reached[i].distance / growth.waveLength - growth.waveRate * T);
    for (const fill of bandFills) {
      bandEdgesInto(near, far, reached, count, length, fill, grownOf, swayOf);
      if (count < 2) {
        const s = reached[0];
        sea.circle(s.x, s.y, Math.max(0.5, far[0] - near[0])).fill({ color: fill.colour, alpha: fill.alpha });
        continue;
      }
      fillOutline(sea, bandOutlineOf(reached, count, near, far), { color: fill.colour, alpha: fill.alpha });
      if (fill.depth !== 1 || fill.margin !== 0) continue;
      for (const edge of [near, far]) {
        for (let i = 0; i < count; i++) {
          const x = reached[i].x + reached[i].nx * edge[i];
          const y = reached[i].y + reached[i].ny * edge[i];
          if (i === 0) sea.moveTo(x, y);
          else sea.lineTo(x, y);
        }
        sea.stroke({ color: bandEdge.colour, width: bandEdge.width, alpha: bandEdge.alpha });
      }
    }
  }

  /** Lays crest k's body and foam into its slots; false when it is too low to show. */
  private layCrest(slots: CrestSlots, crest: WaveCrest, k: number, age: number, T: number): boolean {
    const { period, lag } = this.model;
    const mesh = this.crestMesh;
    const l = crestLook;
    const grown = easeOutCubic(clamp((age - crest.time) / growth.crest));
    const o = this.reducedMotion ? 0.6 + 0.12 * crest.tone : cycle((T - crest.time / 1000) / period + 0.25 - cycle(k * lag, 0.25), 1);
    const { lift, curl, spill } = crestStage(o);
    const c = crest.height * lift * grown;
    if (c < l.least) return false;
    const curled = clamp(curl * crest.roll);
    const d = c * (0.18 + 0.3 * curled);
    const lipX = 0.12 * c;
    const lipY = c - 0.88 * d;
    const shift = this.reducedMotion ? 0 : -l.swayShift * c * Math.cos(2 * Math.PI * o);
    const cos = Math.cos(crest.tilt);
    const sin = Math.sin(crest.tilt);
    // The crest's own frame (x forward, y up), sheared by its lean, shifted, mirrored by its facing and turned by its tilt.
    const place = (x: number, y: number): [number, number] => {
      const u = crest.dir * (x + crest.lean * curled * y + shift);
      const v = -y;
      return [crest.x + u * cos - v * sin, crest.y + u * sin + v * cos];
    };
    const back: number[] = [];
    for (let j = 0; j < backPoints; j++) {
      const e = j / (backPoints - 1);
      back.push(-1.5 * c + (1.5 * c + lipX) * e, c * (0.5 * e ** 1.7 + 0.5 * smoothstep(e)));
    }
    const lip: number[] = [];
    const sweep = Math.PI * (0.5 + 0.5 * curled);
    for (let j = 0; j < lipPoints; j++) {
      const a = Math.PI / 2 - (sweep * j) / (lipPoints - 1);
      lip.push(lipX + 1.2 * d * Math.cos(a), lipY + d + 0.88 * d * (Math.sin(a) - 1));
    }
    const baseX = c * (0.62 + 0.25 * (1 - curled));
    const face: number[] = [];
    const lipEnd = [lip[lip.length - 2], lip[lip.length - 1]];
    for (let j = 1; j <= 6; j++) {
      const e = j / 6;
      face.push(lipEnd[0] + (baseX - lipEnd[0]) * e ** 0.7, lipEnd[1] * (1 - e) ** 1.3);
    }
    const profile = [...back, ...lip, ...face];
    const toCanvas = (points: readonly number[]) => {
      const out: number[] = [];
      for (let j = 0; j < points.length; j += 2) out.push(...place(points[j], points[j + 1]));
      return out;
    };
    fillSlot(mesh, slots.body, toCanvas(profile));
    const below = clipAt(profile, l.below.share * c, -1);
    if (below.length >= 6) fillSlot(mesh, slots.below, toCanvas(below));
    else foldSlot(mesh, slots.below, crest.x, crest.y);
    const above = clipAt(profile, l.above.share * c, 1);
    if (above.length >= 6) fillSlot(mesh, slots.above, toCanvas(above));
    else foldSlot(mesh, slots.above, crest.x, crest.y);
    l.streaks.forEach((streak, s) => {
      const lowered = toCanvas(back.slice(2).map((v, j) => (j % 2 === 1 ? Math.max(0, v - streak.down * c) : v)));
      lineVertices(mesh.positions, 2 * slots.streaks[s].first, lowered, 0, backPoints - 1, backPoints - 1, false, l.streak.width / 2, 0);
      mesh.moved();
    });
    if (2.7 * curled > l.tube.from) {
      const [tx, ty] = place(lipX, lipY);
      const ring: number[] = [];
      for (let j = 0; j < tubePoints; j++) {
        const a = (2 * Math.PI * j) / tubePoints;
        ring.push(tx + 0.7 * d * Math.cos(a), ty + 0.55 * d * Math.sin(a));
      }
      placeSlot(mesh, slots.tube, ring);
    } else foldSlot(mesh, slots.tube, crest.x, crest.y);
    const shaped = foamShapers();
    if (curled > l.tongue.from) {
      const tongue = toCanvas(lip);
      shaped.tongue.layLine(tongue, 0.3 * d + 1);
      placeSlot(mesh, slots.tongueEdge, shaped.tongue.vertices);
      shaped.tongue.layLine(tongue, 0.3 * d);
      placeSlot(mesh, slots.tongue, shaped.tongue.vertices);
    } else {
      foldSlot(mesh, slots.tongueEdge, crest.x, crest.y);
      foldSlot(mesh, slots.tongue, crest.x, crest.y);
    }
    shaped.line.layLine(toCanvas([...back, ...lip.slice(0, 2 * lineLipPoints)]), l.line.width + l.line.perHeight * c);
    placeSlot(mesh, slots.line, shaped.line.vertices);
    const H = crest.height * grown;
    const q = clamp(1.15 * spill);
    // Every fleck of a crest fades alike as it flies.
    const fleckAlpha = spill > 0 ? l.fleck.alpha * Math.min(1, 6 * q) * (1 - q) ** 1.2 : 0;
    if (fleckAlpha >= l.fleck.least && crest.flecks.length > 0) {
      for (let f = 0; f < crest.flecks.length; f++) {
        const fleck = crest.flecks[f];
        const radius = 0.48 * H * (1 - 0.3 * fleck.along);
        const a = 0.72 * Math.PI - 2.7 * crest.roll * (0.3 + 0.7 * fleck.along);
        const x0 = 0.12 * H + 1.2 * radius * Math.cos(a);
        const y0 = H - 0.88 * 0.48 * H + 0.88 * radius * Math.sin(a);
        const x = x0 + 0.55 * fleck.forward * H * q;
        const y = Math.max(0, y0 + (fleck.up * q - 1.5 * q * q) * 0.55 * H);
        const [px, py] = place(x, y);
        shaped.flecks.layDot(f, px, py, Math.max(0.8, (fleck.size * H) / 22));
      }
      placeSlot(mesh, slots.flecks, shaped.flecks.vertices);
      if (slots.fleckAlpha !== fleckAlpha) mesh.recolour(slots.flecks.first, slots.flecks.vertices, l.fleck.colour, fleckAlpha);
      slots.fleckAlpha = fleckAlpha;
    } else foldSlot(mesh, slots.flecks, crest.x, crest.y);
    if (!(spill > l.bubbles.after)) {
      foldSlot(mesh, slots.bubbles, crest.x, crest.y);
      return true;
    }
    const line = bubbleArc;
    for (let j = 0; j < l.bubbles.count; j++) {
      const [x, y] = place(-0.6 * c + (1.4 * c * j) / (l.bubbles.count - 1), 0);
      const radius = 0.06 * H + 1;
      for (let e = 0; e < bubblePoints; e++) {
        const angle = (-Math.PI * e) / (bubblePoints - 1);
        line[2 * e] = x + radius * Math.cos(angle);
        line[2 * e + 1] = y + radius * Math.sin(angle);
      }
      shaped.bubbles.lay(j, line);
    }
    placeSlot(mesh, slots.bubbles, shaped.bubbles.vertices);
    const bubbleAlpha = l.bubbles.alpha * (1 - spill);
    if (slots.bubbleAlpha !== bubbleAlpha) mesh.recolour(slots.bubbles.first, slots.bubbles.vertices, l.bubbles.colour, bubbleAlpha);
    slots.bubbleAlpha = bubbleAlpha;
    return true;
  }
}
