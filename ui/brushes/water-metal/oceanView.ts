import { Container, Graphics } from 'pixi.js';
import { clamp, easeOutCubic, resampleStroke, seededRandom, smoothPasses, smoothstep, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { destroyOwned } from '../kit/destroyOwned';
import { bandOutline, offsetPoints, traceOffsetLine, unfoldedLine, vectorLength } from '../kit/geometry';
import { stillLook } from '../kit/drawnPieces';
import type { MotionLook } from '../kit/motionProgram';
import { LineMesh } from '../kit/lineMesh';
import { OutlineMesh } from '../kit/outlineMesh';
import { crossesItself, fillBand } from '../kit/outlineFill';
import { meanOf, reachedCount } from '../kit/timing';
import { normalsAcross } from './bands';
import { bandColumnsOf, SeaBandMesh, type BandColumns } from './seaBandMesh';
import { beadPoints, CrestPieces, showPiece } from './oceanCrests';
import { SeaView } from './seaView';

/** At most this many wavelengths fit along an ocean; a longer one stretches its waves. */
export const mostSwells = 48;
const step = 6;
const tapBelow = 14;
const tapLine = { samples: 17, apart: 6.25, time: 9, turn: 0.5 };
const widthModel = {
  base: 12,
  slow: 18,
  pressure: 10,
  keep: 0.7,
  take: 0.3,
  taperBase: 0.55,
  taperShare: 0.45,
  taperPx: 50,
  wobble: 0.12,
  wobbleLength: 70,
};
const waveModel = {
  base: 24,
  slow: 62,
  pressure: 14,
  a: 0.12,
  aLength: 90,
  b: 0.06,
  bLength: 37,
  keep: 0.8,
  take: 0.2,
  ampBase: 0.3,
  ampSlow: 0.5,
  ampPressure: 0.25,
  periodBase: 2.4,
  periodSlow: 3.4,
};
const glintModel = { most: 90, base: 0.12, speed: 0.25, across: 0.8, sizeBase: 1.5, sizeRandom: 2, delay: 150 };
const growth = { lag: 30, time: 280, calmBase: 0.85, calmRough: 0.35, calmTime: 2500 };
const sway = { a: 0.16, b: 0.06, bTheta: 2.7, bRate: 1.4 };

/** How much a sample's band is widened by the swells at a shift. */
const swayOf = (s: OceanSample, shift: number) =>
  1 + s.amp * (sway.a * Math.cos(s.theta - shift) + sway.b * Math.cos(sway.bTheta * s.theta - sway.bRate * shift));
const ribbons = [
  { fraction: 1, margin: 7, colour: 0xc2ecec, alpha: 0.13 },
  { fraction: 1, margin: 2, colour: 0x92d8d8, alpha: 0.2 },
  { fraction: 1, margin: 0, colour: 0x52b4c2, alpha: 0.32 },
  { fraction: 0.72, margin: 0, colour: 0x3f90bf, alpha: 0.14 },
  { fraction: 0.4, margin: 0, colour: 0x3578b4, alpha: 0.08 },
];
/** A ribbon's half-width where the band's edge lies at `edge` of its grown `width`. */
const ribbonHalf = (ribbon: (typeof ribbons)[number], edge: number, width: number) =>
  edge * ribbon.fraction + ribbon.margin * Math.min(1, edge / Math.max(1e-9, width));
const edgeLook = { colour: 0xe2f6f6, width: 1.4, alpha: 0.3 };
const edgeStyle = { color: edgeLook.colour, width: edgeLook.width, alpha: edgeLook.alpha };
const crestLook = {
  least: 0.04,
  strengthBase: 0.72,
  strengthWave: 0.28,
  strengthRate: 1.15,
  fadePx: 10,
  bow: 0.15,
  skew: 0.3,
  swells: [
    { back: 0.62, width: 0.3, colour: 0x2f7fb0, alphaBase: 0.03, alphaStrength: 0.09 },
    { back: 0.24, width: 0.42, colour: 0xb4eeee, alphaBase: 0.08, alphaStrength: 0.2 },
  ],
  widest: 0.7,
  points: 13,
  foam: { colour: 0xf7fdfb, widthBase: 1.8, widthStrength: 4, alphaBase: 0.55, alphaStrength: 0.4 },
  bead: { colour: 0xf2fbfa, width: 0.9, alphaBase: 0.3, alphaStrength: 0.45 },
  spray: { colour: 0xf7fdfb, alphaBase: 0.45, alphaStrength: 0.3 },
  mostDots: 260,
  mostSprays: 8,
};
const glintLook = { power: 4, alpha: 0.75, least: 0.05, fadeIn: 300, width: 1.1 };

export interface OceanSample {
  readonly x: number;
  readonly y: number;
  readonly nx: number;
  readonly ny: number;
  readonly distance: number;
  readonly time: number;
  readonly width: number;
  readonly wave: number;
  readonly theta: number;
  readonly amp: number;
}

export interface OceanGlint {
  readonly sample: number;
  readonly across: number;
  readonly size: number;
  readonly theta: number;
  readonly bornAt: number;
}

export interface OceanModel {
  readonly phase: number;
  readonly period: number;
  readonly samples: readonly OceanSample[];
  readonly glints: readonly OceanGlint[];
}

const emptyOcean: OceanModel = { phase: 0, period: 1, samples: [], glints: [] };

/** The stroke's hash of a crest number: fract(sin(127.1 a + 311.7 b + 74.7 phase) x 43758.5453). */
export function crestHash(a: number, b: number, phase: number): number {
  const v = Math.sin(127.1 * a + 311.7 * b + 74.7 * phase) * 43758.5453;
  return v - Math.floor(v);
}

interface RawSample {
  readonly x: number;
  readonly y: number;
  readonly distance: number;
  readonly time: number;
  readonly pressure: number;
  readonly speed: number;
}

/** A band of sea along the path: its samples with their widths, wavelengths and wave phases, and its glints. */
export function oceanModelOf(stroke: StrokeRecord): OceanModel {
  const first = stroke.points[0];
  if (!first) return emptyOcean;
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const r0 = 2 * Math.PI * r();
  const r1 = 2 * Math.PI * r();
  let raw: RawSample[] = resampleStroke(stroke, () => step).map((s) => ({ ...s, distance: s.distance - first.distance }));
  if (strokeLength(stroke) - first.distance < tapBelow || raw.length < 2) {
    const angle = tapLine.turn * (r() - 0.5);
    const half = ((tapLine.samples - 1) * tapLine.apart) / 2;
    raw = Array.from({ length: tapLine.samples }, (_, k) => {
      const along = k * tapLine.apart - half;
      return {
        x: first.x + along * Math.cos(angle),
        y: first.y + along * Math.sin(angle),
        distance: k * tapLine.apart,
        time: first.time + k * tapLine.time,
        pressure: first.pressure,
        speed: 0,
      };
    });
  }
  const xs = smoothPasses(
    raw.map((s) => s.x),
    2,
  );
  const ys = smoothPasses(
    raw.map((s) => s.y),
    2,
  );
  const normals = normalsAcross(xs, ys, 3);
  const length = raw[raw.length - 1].distance;
  const w = widthModel;
  const v = waveModel;
  let h = 0;
  let wave = 0;
  let theta = phase;
  const samples: OceanSample[] = raw.map((s, i) => {
    const own = w.base + w.slow * (1 - s.speed) + w.pressure * s.pressure;
    h = i === 0 ? own : w.keep * h + w.take * own;
    const d = s.distance;
    const taper =
      (w.taperBase + w.taperShare * smoothstep(clamp(Math.min(d, length - d) / w.taperPx))) *
      (1 + w.wobble * Math.sin(d / w.wobbleLength + r1));
    const ownWave =
      (v.base + v.slow * (1 - s.speed) + v.pressure * s.pressure) *
      (1 + v.a * Math.sin(d / v.aLength + r0) + v.b * Math.sin(d / v.bLength + r1));
    wave = i === 0 ? ownWave : v.keep * wave + v.take * ownWave;
    if (i > 0) theta += (2 * Math.PI * (d - raw[i - 1].distance)) / wave;
    return {
      x: xs[i],
      y: ys[i],
      nx: normals[i].x,
      ny: normals[i].y,
      distance: d,
      time: s.time,
      width: h * taper,
      wave,
      theta,
      amp: clamp(v.ampBase + v.ampSlow * (1 - s.speed) + v.ampPressure * s.pressure),
    };
  });
  // More wavelengths than fit: the phases are compressed and the waves stretched so that exactly 48 do.
  const turns = (theta - phase) / (2 * Math.PI);
  const stretched =
    turns > mostSwells
      ? samples.map((s) => ({ ...s, theta: phase + ((s.theta - phase) * mostSwells) / turns, wave: (s.wave * turns) / mostSwells }))
      : samples;
  const meanSpeed = meanOf(stroke.points, 'speed');
  const chance = Math.min(glintModel.most / stretched.length, glintModel.base + glintModel.speed * meanSpeed);
  const glints: OceanGlint[] = [];
  stretched.forEach((s, i) => {
    if (r() >= chance) return;
    glints.push({
      sample: i,
      across: (2 * r() - 1) * glintModel.across,
      size: glintModel.sizeBase + glintModel.sizeRandom * r(),
      theta: s.theta,
      bornAt: s.time + glintModel.delay,
    });
  });
  return { phase, period: v.periodBase + v.periodSlow * (1 - meanSpeed), samples: stretched, glints };
}

export interface SwellCrest {
  /** The crest's number: which wave it is, as it travels. */
  readonly k: number;
  readonly x: number;
  readonly y: number;
  readonly nx: number;
  readonly ny: number;
  readonly distance: number;
  readonly width: number;
  readonly wave: number;
  readonly amp: number;
}

type Writable<T> = { -readonly [K in keyof T]: T[K] };

/**
 * Where the swells crest at ambient time T among the first `count` samples, into `out` (records
 * reused, new ones added only when more crests stand than ever before); returns how many stand:
 * wherever the wave count steps up between neighbouring samples.
 */
function swellCrestsInto(samples: readonly OceanSample[], count: number, period: number, T: number, out: Writable<SwellCrest>[]): number {
  const shift = (2 * Math.PI * T) / period;
  let found = 0;
  for (let i = 1; i < count; i++) {
    const a = samples[i - 1];
    const b = samples[i];
    const from = Math.floor((a.theta - shift) / (2 * Math.PI));
    const to = Math.floor((b.theta - shift) / (2 * Math.PI));
    for (let k = from + 1; k <= to; k++) {
      const u = clamp((2 * Math.PI * k + shift - a.theta) / Math.max(1e-9, b.theta - a.theta));
      const nx = a.nx + (b.nx - a.nx) * u;
      const ny = a.ny + (b.ny - a.ny) * u;
      const n = vectorLength(nx, ny) || 1;
      if (found === out.length) out.push({ k: 0, x: 0, y: 0, nx: 0, ny: 0, distance: 0, width: 0, wave: 0, amp: 0 });
      const crest = out[found++];
      crest.k = k;
      crest.x = a.x + (b.x - a.x) * u;
      crest.y = a.y + (b.y - a.y) * u;
      crest.nx = nx / n;
      crest.ny = ny / n;
      crest.distance = a.distance + (b.distance - a.distance) * u;
      crest.width = a.width + (b.width - a.width) * u;
      crest.wave = a.wave + (b.wave - a.wave) * u;
      crest.amp = a.amp + (b.amp - a.amp) * u;
    }
  }
  return found;
}

/** Where the swells crest at ambient time T: wherever the wave count steps up between neighbouring samples. */
export function swellCrests(samples: readonly OceanSample[], period: number, T: number): SwellCrest[] {
  const out: Writable<SwellCrest>[] = [];
  return out.slice(0, swellCrestsInto(samples, samples.length, period, T, out));
}

/**
 * The sea of a grown ocean: a mesh per ribbon, a strip where its outline never crosses itself and
 * else its covered area filled anew each frame through band points kept for it; a line mesh per
 * edge, traced unfolded when the edges' ribbon folds; and the arrays laid into them.
 */
interface OceanSeaMeshes extends BandColumns {
  readonly layer: Container;
  /** How many of the first ribbons are filled as covered areas. */
  readonly tangled: number;
  readonly ribbons: readonly (SeaBandMesh | OutlineMesh)[];
  readonly edgeLines: LineMesh;
  /** The edges' ribbon folds: its edges are traced unfolded. */
  readonly edgesFold: boolean;
  readonly edges: Float64Array;
  readonly near: Float64Array;
  readonly far: Float64Array;
  /** The samples with a half-width written for each folded ribbon in turn. */
  readonly band: { x: number; y: number; nx: number; ny: number; half: number }[];
}

/** The most a sample's swaying can widen its band. */
const mostSway = sway.a + sway.b;

/**
 * How many of the first ribbons must be filled as outlines: those whose outline, at its widest
 * sway, crosses itself (a tight bend folds a wide band), and any below them to keep paint order.
 */
function tangledRibbons(samples: readonly OceanSample[]): number {
  let tangled = 0;
  ribbons.forEach((ribbon, r) => {
    const outline = bandOutline(
      samples.map((s) => {
        const edge = s.width * (1 + s.amp * mostSway);
        return { ...s, half: edge * ribbon.fraction + ribbon.margin };
      }),
    );
    if (crossesItself(outline)) tangled = r + 1;
  });
  return tangled;
}

/** The edge lines lie on the ribbon of the whole band's width, and are meshes only when its outline never crosses itself. */
const edgeRibbon = ribbons.findIndex((ribbon) => ribbon.fraction === 1 && ribbon.margin === 0);

/** A band of sea with rolling swells whose crests foam and bead. */
export class OceanView extends SeaView {
  private readonly sea = new Graphics();
  private readonly swells = new Container();
  private readonly foam = new Container();
  /** Each shown crest's pieces, by paint order; slots made on first need and kept. */
  private readonly pieces: CrestPieces[] = [];
  /** This frame's crests, reused. */
  private readonly crests: Writable<SwellCrest>[] = [];
  /** Flat x, y pairs of one swell or bead, laid anew for each. */
  private readonly crestLine = new Float64Array(2 * Math.max(crestLook.points, beadPoints));
  private readonly foamPoints = new Float64Array(2 * crestLook.points);
  /** Glint lines of ± their size along the band, laid anew each frame where they shine. */
  private readonly glints = this.motionMesh();
  /** Each glint's direction along the band at its sample, x and y. */
  private glintTurns = new Float64Array(0);
  private readonly glintCorners = [0, 0, 0, 0, 0, 0, 0, 0];
  private model: OceanModel = emptyOcean;
  /** The grown sea, as meshes where its ribbons never cross themselves. */
  private meshes: OceanSeaMeshes | null = null;
  /** Age by which every sample has grown whole. */
  private grownAt = 0;

  constructor(stroke: StrokeRecord) {
    super(stroke);
    this.container.addChild(this.sea, this.swells, this.foam, this.glints);
  }

  protected rebuild(): void {
    this.model = oceanModelOf(this.stroke);
    const { samples } = this.model;
    if (this.meshes) destroyOwned(this.meshes.layer);
    this.meshes = samples.length >= 2 ? this.seaMeshesOf(samples, tangledRibbons(samples)) : null;
    this.grownAt = samples.length > 0 ? samples[samples.length - 1].time + growth.lag + growth.time : 0;
    this.glintsFaded = Math.max(0, ...this.model.glints.map((glint) => glint.bornAt)) + glintLook.fadeIn;
    this.glintsShine = false;
    this.glintTurns = Float64Array.from(this.model.glints.flatMap((glint) => [samples[glint.sample].ny, -samples[glint.sample].nx]));
  }

  private seaMeshesOf(samples: readonly OceanSample[], tangled: number): OceanSeaMeshes {
    const n = samples.length;
    const layer = new Container();
    layer.visible = false;
    const bands = ribbons.map((ribbon, r) =>
      layer.addChild(r < tangled ? new OutlineMesh(ribbon.colour, ribbon.alpha) : new SeaBandMesh(n, true, ribbon.colour, ribbon.alpha)),
    );
    const edgeLines = layer.addChild(new LineMesh(2, n, { width: edgeLook.width, colour: edgeLook.colour, alpha: edgeLook.alpha }));
    this.container.addChildAt(layer, this.container.getChildIndex(this.sea) + 1);
    return {
      layer,
      tangled,
      ribbons: bands,
      edgeLines,
      edgesFold: tangled > edgeRibbon,
      ...bandColumnsOf(samples),
      edges: new Float64Array(n),
      near: new Float64Array(n),
      far: new Float64Array(n),
      band: tangled > 0 ? samples.map(({ x, y, nx, ny }) => ({ x, y, nx, ny, half: 0 })) : [],
    };
  }

  protected drawAt(age: number, T: number): void {
    const { samples, period } = this.model;
    const meshes = this.meshes;
    const last = samples.length > 0 ? samples[samples.length - 1].time : 0;
    const calm = growth.calmBase + growth.calmRough * Math.exp(-Math.max(0, age - last) / growth.calmTime);
    const shift = (2 * Math.PI * T) / period;
    if (meshes && !this.reducedMotion && age >= this.grownAt) {
      // Grown whole, the sea only sways: its meshes' vertices move.
      if (!meshes.layer.visible) this.sea.clear();
      meshes.layer.visible = true;
      this.laySea(meshes, shift);
      this.drawCrests(samples, meshes.edges, T, calm);
      this.drawGlints(samples, meshes.edges, shift, age, true);
      return;
    }
    if (meshes) meshes.layer.visible = false;
    const sea = this.sea.clear();
    const reached = samples.slice(0, reachedCount(samples, age, growth.lag));
    if (reached.length === 0) {
      this.drawCrests(reached, [], T, calm);
      this.drawGlints(reached, [], shift, age);
      return;
    }
    const edges = reached.map((s) => {
      const grown = easeOutCubic(clamp((age - s.time - growth.lag) / growth.time));
      return s.width * grown * swayOf(s, shift);
    });
    for (const ribbon of ribbons) {
      fillBand(
        sea,
        reached.map((s, i) => ({ ...s, half: ribbonHalf(ribbon, edges[i], s.width) })),
        { color: ribbon.colour, alpha: ribbon.alpha },
      );
    }
    for (const side of [1, -1]) {
      if (
        traceOffsetLine(
          sea,
          offsetPoints(reached, (i) => side * edges[i]),
        )
      )
        sea.stroke(edgeStyle);
    }
    this.drawCrests(reached, edges, T, calm);
    this.drawGlints(reached, edges, shift, age);
  }

  /** Lays the grown sea's ribbons and edge lines at a swell shift. */
  private laySea(meshes: OceanSeaMeshes, shift: number): void {
    const { samples } = this.model;
    const { xs, ys, nxs, nys, edges, near, far, line, band, edgeLines, edgesFold } = meshes;
    const n = samples.length;
    for (let i = 0; i < n; i++) edges[i] = samples[i].width * swayOf(samples[i], shift);
    for (let r = 0; r < ribbons.length; r++) {
      const ribbon = ribbons[r];
      const mesh = meshes.ribbons[r];
      if (mesh instanceof OutlineMesh) {
        for (let i = 0; i < n; i++) band[i].half = ribbonHalf(ribbon, edges[i], samples[i].width);
        mesh.fillBand(band);
        continue;
      }
      for (let i = 0; i < n; i++) {
        const half = ribbonHalf(ribbon, edges[i], samples[i].width);
        far[i] = half;
        near[i] = -half;
      }
      mesh.lay(xs, ys, nxs, nys, near, far);
    }
    for (let side = 0; side < 2; side++) {
      const k = side === 0 ? 1 : -1;
      for (let i = 0; i < n; i++) {
        line[2 * i] = xs[i] + nxs[i] * k * edges[i];
        line[2 * i + 1] = ys[i] + nys[i] * k * edges[i];
      }
      if (!edgesFold) {
        edgeLines.lay(side, line);
        continue;
      }
      const unfolded = unfoldedLine(Array.from(line));
      edgeLines.lay(side, unfolded, 0, Math.min(n, unfolded.length / 2));
    }
  }

  /** The crest laid now: its spot and frame, and where it spans across the band. */
  private readonly at = { x: 0, y: 0, nx: 0, ny: 0, tx: 0, ty: 0, edge: 0, from: 0, to: 0, bow: 0, skew: 0, px: 0, py: 0 };

  /** Puts the crest's point at `f` of its span, `back` behind it and kept `inset` within the band's edges, into `at.px`, `at.py`. */
  private crestPoint(f: number, back: number, inset: number): void {
    const at = this.at;
    const across = clamp(at.from + (at.to - at.from) * f, inset - 1, 1 - inset);
    const q = (2 * f - 1) ** 2;
    const forward = at.bow * (1 - q) + at.skew * (2 * f - 1) - back;
    at.px = at.x + at.nx * across * at.edge + at.tx * forward;
    at.py = at.y + at.ny * across * at.edge + at.ty * forward;
  }

  /** The crest slot `c`, made on first need. */
  private crestPieces(c: number): CrestPieces {
    while (this.pieces.length <= c) this.pieces.push(new CrestPieces(this.swells, this.foam, crestLook));
    return this.pieces[c];
  }

  private drawCrests(reached: readonly OceanSample[], edges: ArrayLike<number>, T: number, calm: number): void {
    const { phase, period } = this.model;
    const l = crestLook;
    const length = reached.length > 0 ? reached[reached.length - 1].distance : 0;
    const at = this.at;
    const line = this.crestLine;
    const foamPoints = this.foamPoints;
    let dots = 0;
    let shown = 0;
    const count = swellCrestsInto(reached, reached.length, period, T, this.crests);
    for (let c = 0; c < count; c++) {
      const crest = this.crests[c];
      let i = 0;
      while (i < reached.length && reached[i].distance < crest.distance) i++;
      if (i === reached.length) i = reached.length - 1;
      const edge = edges[i];
      const fade = edge + l.fadePx;
      const envelope = smoothstep(clamp(crest.distance / fade)) * smoothstep(clamp((length - crest.distance) / fade));
      const grown = clamp(edge / Math.max(1e-9, crest.width));
      const m = clamp(
        crest.amp *
          (l.strengthBase + l.strengthWave * Math.sin(l.strengthRate * T + 2 * Math.PI * crestHash(crest.k, 1, phase))) *
          envelope *
          calm *
          grown,
      );
      if (m < l.least) continue;
      const pieces = this.crestPieces(shown++);
      const centre = 0.4 * (crestHash(crest.k, 4, phase) - 0.5);
      const reach = 0.65 + 0.35 * crestHash(crest.k, 5, phase);
      at.x = crest.x;
      at.y = crest.y;
      at.nx = crest.nx;
      at.ny = crest.ny;
      at.tx = crest.ny;
      at.ty = -crest.nx;
      at.edge = edge;
      at.from = clamp(centre - reach, -1, 1);
      at.to = clamp(centre + reach, -1, 1);
      at.bow = l.bow * crest.wave * (0.6 + 0.8 * crestHash(crest.k, 2, phase)) * (0.85 + 0.3 * m);
      at.skew = l.skew * crest.wave * (crestHash(crest.k, 3, phase) - 0.5);
      for (let w = 0; w < l.swells.length; w++) {
        const swell = l.swells[w];
        const piece = pieces.swells[w];
        // A swell behind the start of the band would lie on dry ground.
        const lies = crest.distance >= swell.back * crest.wave;
        showPiece(piece, lies);
        if (!lies) continue;
        const width = Math.min(swell.width * crest.wave, l.widest * edge);
        for (let e = 0; e < l.points; e++) {
          // The swell keeps within the band: its stroke stops half its width short of the edges.
          this.crestPoint(e / (l.points - 1), swell.back * crest.wave, width / (2 * Math.max(1e-9, edge)));
          line[2 * e] = at.px;
          line[2 * e + 1] = at.py;
        }
        piece.layLine(line, width);
        piece.alpha = swell.alphaBase + swell.alphaStrength * m;
      }
      for (let e = 0; e < l.points; e++) {
        this.crestPoint(e / (l.points - 1), 0, 0);
        const jitter = Math.sin(1.9 * e + 2.3 * crest.k) * (0.6 + 1.6 * m);
        foamPoints[2 * e] = at.px + at.tx * jitter;
        foamPoints[2 * e + 1] = at.py + at.ty * jitter;
      }
      const foamWidth = l.foam.widthBase + l.foam.widthStrength * m;
      let dashes = 0;
      for (let e = 0; e + 1 < l.points; e++) {
        if (crestHash(crest.k, 10 + e, phase) >= 0.5 + 0.5 * m) {
          pieces.dashes.hide(e);
          continue;
        }
        pieces.dashes.layDash(e, foamPoints[2 * e], foamPoints[2 * e + 1], foamPoints[2 * e + 2], foamPoints[2 * e + 3], foamWidth);
        dashes++;
      }
      showPiece(pieces.dashes, dashes > 0);
      pieces.dashes.alpha = l.foam.alphaBase + l.foam.alphaStrength * m;
      const facing = Math.atan2(at.ty, at.tx);
      let beads = 0;
      for (let e = 0; e < l.points; e++) {
        if (dots >= l.mostDots || crestHash(crest.k, 40 + e, phase) >= 0.25 + 0.7 * m) {
          pieces.beads.hide(e);
          continue;
        }
        const radius = (2 + 3.4 * m) * (0.6 + 0.6 * crestHash(crest.k, 80 + e, phase));
        for (let j = 0; j < beadPoints; j++) {
          const a = facing + Math.PI / 2 + (Math.PI * j) / (beadPoints - 1);
          line[2 * j] = foamPoints[2 * e] + radius * Math.cos(a);
          line[2 * j + 1] = foamPoints[2 * e + 1] + radius * Math.sin(a);
        }
        pieces.beads.lay(e, line);
        beads++;
        dots++;
      }
      showPiece(pieces.beads, beads > 0);
      pieces.beads.alpha = l.bead.alphaBase + l.bead.alphaStrength * m;
      const sprays = clamp(Math.round(edge / 4), 2, l.mostSprays);
      let sprayed = 0;
      let ringed = 0;
      for (let e = 0; e < l.mostSprays; e++) {
        if (e >= sprays || dots >= l.mostDots || crestHash(crest.k, 20 + e, phase) >= 0.2 + 0.7 * m) {
          pieces.dots.hide(e);
          if (e % 2 === 1) pieces.rings.hide(e >> 1);
          continue;
        }
        this.crestPoint(crestHash(crest.k, 30 + e, phase), -4 * crestHash(crest.k, 50 + e, phase), 0);
        const radius = 0.6 + 1.4 * crestHash(crest.k, 60 + e, phase) * (0.5 + m);
        pieces.dots.layDot(e, at.px, at.py, radius);
        sprayed++;
        if (e % 2 === 1) {
          pieces.rings.layEllipse(e >> 1, at.px, at.py, radius + 1.2, radius + 1.2);
          ringed++;
        }
        dots++;
      }
      const sprayAlpha = l.spray.alphaBase + l.spray.alphaStrength * m;
      showPiece(pieces.dots, sprayed > 0);
      showPiece(pieces.rings, ringed > 0);
      pieces.dots.alpha = sprayAlpha;
      pieces.rings.alpha = 0.6 * sprayAlpha;
    }
    for (let c = shown; c < this.pieces.length; c++) this.pieces[c].hideAll();
    this.drawnDots = dots;
  }

  private drawnDots = 0;

  /** Beads and spray dots drawn in the last frame. */
  get dots(): number {
    return this.drawnDots;
  }

  /**
   * The glints: while the sea grows each is laid at its shine of the frame; once the sea sways and
   * every glint has faded in, they are laid once with their shine on the kit's program and after
   * only moved with the sway.
   */
  private drawGlints(reached: readonly OceanSample[], edges: ArrayLike<number>, shift: number, age: number, swaying = false): void {
    const glints = this.model.glints;
    const mesh = this.glints;
    const corners = this.glintCorners;
    const half = glintLook.width / 2;
    const shining = swaying && age >= this.glintsFaded;
    const relay = !shining || !this.glintsShine;
    this.glintsShine = shining;
    if (relay) mesh.begin();
    let vertex = 0;
    for (let g = 0; g < glints.length; g++) {
      const glint = glints[g];
      if (glint.sample >= reached.length) continue;
      const s = reached[glint.sample];
      const alpha = shining
        ? glintLook.alpha
        : glintLook.alpha * Math.max(0, Math.cos(glint.theta - shift)) ** glintLook.power * clamp((age - glint.bornAt) / glintLook.fadeIn);
      if (alpha < glintLook.least) continue;
      const x = s.x + s.nx * glint.across * edges[glint.sample];
      const y = s.y + s.ny * glint.across * edges[glint.sample];
      // A line of ±size along the band, width across it.
      const tx = this.glintTurns[2 * g] * glint.size;
      const ty = this.glintTurns[2 * g + 1] * glint.size;
      const ax = -this.glintTurns[2 * g + 1] * half;
      const ay = this.glintTurns[2 * g] * half;
      corners[0] = x - tx - ax;
      corners[1] = y - ty - ay;
      corners[2] = x + tx - ax;
      corners[3] = y + ty - ay;
      corners[4] = x + tx + ax;
      corners[5] = y + ty + ay;
      corners[6] = x - tx + ax;
      corners[7] = y - ty + ay;
      if (relay) mesh.addPolygon(corners, 0xffffff, alpha, shining ? this.shineOf(glint) : stillLook);
      else mesh.positions.set(corners, 2 * vertex);
      vertex += 4;
    }
    if (relay) mesh.end();
    else mesh.moved();
  }

  /** The glints stand laid with their shine. */
  private glintsShine = false;
  /** Age by which every glint has faded in. */
  private glintsFaded = 0;

  /** A glint's shine max(0, cos(theta - 2 pi T / period))^4 as the kit's glint on the sine a quarter turn on. */
  private shineOf(glint: OceanGlint): MotionLook {
    const { power, alpha, least } = glintLook;
    return { motion: 'glint', rate: (2 * Math.PI) / this.model.period, phase: Math.PI / 2 - glint.theta, power, from: least / alpha };
  }
}
