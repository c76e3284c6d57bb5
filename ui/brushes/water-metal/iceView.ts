import { Container, Graphics } from 'pixi.js';
import { clamp, easeOutCubic, mixColour, resampleStroke, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { star, starPoints } from '../kit/drawing';
import { fillBand, fillOutline } from '../kit/outlineFill';
import { SettleGate } from '../kit/redrawGates';
import { circleSides, DiscInstances } from '../kit/discInstances';
import { layDrawing } from '../kit/drawnPieces';
import { steppedSeed } from '../kit/seeds';
import { cycle, reachedCount } from '../kit/timing';
import { normalsAcross, sampleAlong } from './bands';
import { metalLight } from './metalLight';
import { showPiece } from './oceanCrests';
import { RoundLineMesh } from './roundLineMesh';
import { WholeWaterView } from './wholeWater';

export const iceEmptyMessage = 'Ice needs at least one point';
const step = 6;
const tapBelow = 12;
const mostCracks = 60;
const mostFeathers = 90;
const blockSeedStep = 2654435761;
const bandModel = {
  block: 4,
  factorBase: 0.7,
  factorRandom: 0.5,
  coldBase: 0.18,
  coldPressure: 0.5,
  coldSlow: 0.45,
  keep: 0.82,
  take: 0.18,
  halfBase: 3,
  halfCold: 14,
};
const facetModel = {
  fewest: 4,
  random: 4,
  slant: 4.4,
  shortTone: 0.3,
  values: 14,
  crackBase: 0.12,
  crackCold: 0.6,
  featherBase: 0.3,
  featherCold: 0.55,
  inward: 0.6,
};
const paneModel = {
  coldBase: 0.3,
  coldPressure: 0.6,
  radiusBase: 13,
  radiusCold: 11,
  cornersBase: 9,
  cornersRandom: 3,
  reachBase: 0.86,
  reachRandom: 0.22,
  cracksBase: 3,
  cracksCold: 3,
  feathers: 6,
  featherBase: 14,
  featherCold: 10,
  featherRandom: 5,
  featherDelay: 260,
  featherStep: 40,
  glints: 4,
};
const glintModel = { lane: 1.5, rateBase: 7, rateRandom: 12, sizeBase: 1.6, sizeRandom: 2.4, fewest: 3, most: 8, per: 70 };
const timing = {
  grow: 380,
  facetFrom: 100,
  facet: 450,
  crack: 650,
  frost: 1500,
  settle: 2300,
  crackDelay: 300,
  featherDelay: 400,
  featherRandom: 300,
};
const bodyLook = {
  one: { colour: 0xa8dcea, alpha: 0.5 },
  halo: { scale: 1.28, margin: 2.5, colour: 0xe2f6fb, alpha: 0.13 },
  body: 0xe6f6fb,
  cold: 0x93d2e8,
  alphaBase: 0.42,
  alphaCold: 0.28,
  light: 0xf6fdff,
  dark: 0x6fbad6,
  inner: [
    { scale: 0.58, colour: 0xe0f6fb, alpha: 0.2 },
    { scale: 0.26, colour: 0xffffff, alpha: 0.15 },
  ],
  lit: { colour: 0xffffff, width: 1.5, alpha: 0.75 },
  shaded: { colour: 0x62b0cf, width: 1.2, alpha: 0.5 },
  outline: { colour: 0x6dbad6, width: 1.2, alpha: 0.8 },
  crack: [
    { colour: 0x4f9fc0, width: 1.7, alpha: 0.28 },
    { colour: 0xffffff, width: 0.7, alpha: 0.78 },
  ],
  frost: [
    { colour: 0xb4e1ee, width: 2.4, alpha: 0.3 },
    { colour: 0xffffff, width: 0.8, alpha: 0.85 },
  ],
  pane: { body: 0xa6dbea, alpha: 0.5, outline: 0x9bd6e8 },
};
const sparkleLook = { rate: 1.1, still: 0.75, sheen: { length: 60, pace: 9, alpha: 0.14 }, arc: { span: 0.9, rate: 0.35 } };

/** A glint's star, at radius 1, turned an eighth of a turn as the ice draws its stars; its dot, as round as a circle of radius 4. */
const starOutline = starPoints(0, 0, 1);
const starTurn = Math.PI / 4;
const dotSides = circleSides(4);

/** The most samples the sheen's stretch holds anywhere along the band. */
function sheenPointsOf(samples: readonly IceSample[]): number {
  let most = 0;
  let first = 0;
  for (let i = 0; i < samples.length; i++) {
    while (samples[i].distance - samples[first].distance > sparkleLook.sheen.length) first++;
    most = Math.max(most, i - first + 1);
  }
  return most;
}

/** A hidden sheen line of `points` points. */
function sheenMesh(points: number): RoundLineMesh {
  const sheen = new RoundLineMesh(points, 0xffffff, true);
  sheen.alpha = sparkleLook.sheen.alpha;
  sheen.visible = false;
  return sheen;
}

export interface IceSample {
  readonly x: number;
  readonly y: number;
  readonly nx: number;
  readonly ny: number;
  readonly width: number;
  readonly cold: number;
  readonly distance: number;
  readonly time: number;
}

export interface IceFacet {
  readonly leftFrom: number;
  readonly leftTo: number;
  readonly rightFrom: number;
  readonly rightTo: number;
  readonly tone: number;
  readonly cold: number;
  readonly time: number;
}

/** A line of knots that grows from its first knot. */
export interface IceLine {
  readonly knots: readonly (readonly [number, number])[];
  readonly bornAt: number;
}

export interface IceGlint {
  readonly lane: number;
  readonly offset: number;
  readonly rate: number;
  readonly size: number;
  readonly phase: number;
}

export interface IcePane {
  readonly x: number;
  readonly y: number;
  readonly radius: number;
  readonly time: number;
  readonly corners: readonly { readonly x: number; readonly y: number; readonly tone: number }[];
}

export interface IceModel {
  readonly phase: number;
  readonly samples: readonly IceSample[];
  readonly meanCold: number;
  readonly facets: readonly IceFacet[];
  readonly cracks: readonly IceLine[];
  /** Each frost feather as its lines: the stem's three segments and its barbs, all from the root outward. */
  readonly feathers: readonly IceLine[][];
  readonly glints: readonly IceGlint[];
  readonly pane: IcePane | null;
}

const emptyIce: IceModel = { phase: 0, samples: [], meanCold: 0, facets: [], cracks: [], feathers: [], glints: [], pane: null };

/** A frost feather: a stem of three turning steps, two barbs at each knot. */
function featherOf(r: () => number, x: number, y: number, angle: number, length: number, bornAt: number): IceLine[] {
  const jitter = 0.5 * (r() - 0.5);
  const lines: IceLine[] = [];
  let px = x;
  let py = y;
  let a = angle;
  const stem: [number, number][] = [[px, py]];
  for (let k = 0; k < 3; k++) {
    a += jitter;
    px += (length / 3) * Math.cos(a);
    py += (length / 3) * Math.sin(a);
    stem.push([px, py]);
    const barb = length * (0.52 - 0.14 * k);
    const spread = 0.8 + 0.35 * r();
    for (const side of [-1, 1]) {
      const b = a + side * spread;
      lines.push({
        knots: [
          [px, py],
          [px + barb * Math.cos(b), py + barb * Math.sin(b)],
        ],
        bornAt: bornAt + 200 * (k + 1),
      });
    }
  }
  return [{ knots: stem, bornAt }, ...lines];
}

function glintOf(r: () => number): IceGlint {
  return {
    lane: glintModel.lane * (r() - 0.5),
    offset: r(),
    rate: glintModel.rateBase + glintModel.rateRandom * r(),
    size: glintModel.sizeBase + glintModel.sizeRandom * r(),
    phase: 2 * Math.PI * r(),
  };
}

/** A round faceted pane for a tap. */
function paneOf(stroke: StrokeRecord, r: () => number, phase: number): IceModel {
  const p = stroke.points[0];
  const m = paneModel;
  const cold = clamp(m.coldBase + m.coldPressure * p.pressure);
  const radius = m.radiusBase + m.radiusCold * cold;
  const count = m.cornersBase + Math.floor(m.cornersRandom * r());
  const start = 2 * Math.PI * r();
  const corners = Array.from({ length: count }, (_, k) => {
    const a = start + (2 * Math.PI * k) / count;
    const reach = radius * (m.reachBase + m.reachRandom * r());
    return { x: p.x + reach * Math.cos(a), y: p.y + reach * Math.sin(a), tone: r() };
  });
  const cracks = Array.from({ length: m.cracksBase + Math.floor(m.cracksCold * cold) }, () => {
    const a = 2 * Math.PI * r();
    const knots = [0.1, 0.4, 0.7, 0.95].map((f, k) => {
      const turn = a + (k === 0 ? 0 : 0.5 * (r() - 0.5));
      return [p.x + f * radius * Math.cos(turn), p.y + f * radius * Math.sin(turn)] as const;
    });
    return { knots, bornAt: p.time + timing.crackDelay };
  });
  const feathers = Array.from({ length: m.feathers }, (_, k) => {
    const a = start + (2 * Math.PI * (k + 0.5)) / m.feathers;
    const length = m.featherBase + m.featherCold * cold + m.featherRandom * r();
    return featherOf(
      r,
      p.x + 0.9 * radius * Math.cos(a),
      p.y + 0.9 * radius * Math.sin(a),
      a,
      length,
      p.time + m.featherDelay + m.featherStep * k,
    );
  });
  const glints = Array.from({ length: m.glints }, () => glintOf(r));
  return {
    phase,
    samples: [],
    meanCold: cold,
    facets: [],
    cracks,
    feathers,
    glints,
    pane: { x: p.x, y: p.y, radius, time: p.time, corners },
  };
}

/**
 * A frozen band along the path with facets, cracks, frost feathers and glints. Of each full facet's
 * fourteen values a0..a13: a0 decides a crack and a1..a4 place its knots; a7 and a8 decide a
 * feather on the left and right edge, a9 turns it, a10 sizes it, a11 sends it inward or outward and
 * a12 delays it; a5, a6 and a13 are drawn and left unused, so that every facet draws the same count.
 */
export function iceModelOf(stroke: StrokeRecord): IceModel {
  const first = stroke.points[0];
  if (!first) return emptyIce;
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const length = strokeLength(stroke) - first.distance;
  if (length < tapBelow) return paneOf(stroke, r, phase);
  const raw = resampleStroke(stroke, () => step);
  const last = stroke.points[stroke.points.length - 1];
  if (last.distance > raw[raw.length - 1].distance + 1e-9) raw.push({ ...last, angle: raw[raw.length - 1].angle });
  const n = raw.length;
  const b = bandModel;
  const factorOf = (block: number) => b.factorBase + b.factorRandom * seededRandom(steppedSeed(stroke.seed, block + 1, blockSeedStep))();
  const normals = normalsAcross(
    raw.map((s) => s.x),
    raw.map((s) => s.y),
    1,
  );
  let cold = 0;
  let half = 0;
  const samples = raw.map((s, i) => {
    const own = clamp(b.coldBase + b.coldPressure * s.pressure + b.coldSlow * (1 - s.speed));
    cold = i === 0 ? own : b.keep * cold + b.take * own;
    const block = Math.floor(i / b.block);
    const u = (i % b.block) / b.block;
    const factor = factorOf(block) + (factorOf(block + 1) - factorOf(block)) * u;
    const width = (b.halfBase + b.halfCold * cold ** 1.5) * factor;
    half = i === 0 ? width : 0.5 * half + 0.5 * width;
    return { x: s.x, y: s.y, nx: normals[i].x, ny: normals[i].y, width: half, cold, distance: s.distance - first.distance, time: s.time };
  });
  const meanCold = samples.reduce((sum, s) => sum + s.cold, 0) / n;
  const f = facetModel;
  const facets: IceFacet[] = [];
  const cracks: IceLine[] = [];
  const feathers: IceLine[][] = [];
  let slant = 0;
  for (let i = 0; i < n - 1;) {
    const e = Math.min(n - 1, i + f.fewest + Math.floor(f.random * r()));
    const full = e - i >= f.fewest;
    const own = full ? Math.round(f.slant * (r() - 0.5)) : 0;
    const tone = full ? r() : f.shortTone;
    const at = (k: number) => Math.min(n - 1, Math.max(0, k));
    const facetCold = samples.slice(i, e + 1).reduce((sum, s) => sum + s.cold, 0) / (e - i + 1);
    facets.push({ leftFrom: i, leftTo: e, rightFrom: at(i + slant), rightTo: at(e + own), tone, cold: facetCold, time: samples[i].time });
    if (full) {
      const a = Array.from({ length: f.values }, () => r());
      const middle = samples[at(Math.round((i + e) / 2))];
      if (a[0] < f.crackBase + f.crackCold * facetCold && cracks.length < mostCracks) {
        const s = samples[at(i + Math.round(a[1] * (e - i)))];
        const tx = s.ny;
        const ty = -s.nx;
        const knots = [-1, -0.33, 0.33, 1].map((across, k) => {
          const zig = (k % 2 === 0 ? 1 : -1) * 4 * (a[2 + (k % 3)] - 0.2);
          return [s.x + s.nx * across * 0.9 * s.width + tx * zig, s.y + s.ny * across * 0.9 * s.width + ty * zig] as const;
        });
        cracks.push({ knots: a[4] < 0.5 ? knots : [...knots].reverse(), bornAt: s.time + timing.crackDelay });
      }
      for (const [value, side] of [
        [a[7], 1],
        [a[8], -1],
      ] as const) {
        if (value > f.featherBase + f.featherCold * facetCold || feathers.length >= mostFeathers) continue;
        const inward = a[11] < f.inward;
        const angle = Math.atan2(side * middle.ny, side * middle.nx) + (inward ? Math.PI : 0) + 0.6 * (a[9] - 0.5);
        const length = (6 + 10 * facetCold) * (0.7 + 0.6 * a[10]);
        const x = middle.x + side * middle.nx * middle.width;
        const y = middle.y + side * middle.ny * middle.width;
        feathers.push(featherOf(r, x, y, angle, length, middle.time + timing.featherDelay + timing.featherRandom * a[12]));
      }
    }
    slant = own;
    i = e;
  }
  const glints = Array.from({ length: glintModel.fewest + Math.min(glintModel.most, Math.floor(length / glintModel.per)) }, () =>
    glintOf(r),
  );
  return { phase, samples, meanCold, facets, cracks, feathers, glints, pane: null };
}

/** A line grown along its knots by g (0..1), the last segment partly. */
function grownLine(g: Graphics, knots: readonly (readonly [number, number])[], grown: number): boolean {
  if (grown <= 0 || knots.length < 2) return false;
  const reach = grown * (knots.length - 1);
  g.moveTo(knots[0][0], knots[0][1]);
  for (let k = 1; k < knots.length; k++) {
    const u = clamp(reach - (k - 1));
    if (u <= 0) break;
    const [ax, ay] = knots[k - 1];
    const [bx, by] = knots[k];
    g.lineTo(ax + (bx - ax) * u, ay + (by - ay) * u);
  }
  return true;
}

/** A frozen band of faceted ice with cracks, frost feathers and travelling glints; a tap makes a round pane. */
export class IceView extends WholeWaterView {
  /** The ice's body, cracks and frost, laid while they grow. */
  private readonly body = this.motionMesh();
  /** What the body is drawn into before it is laid, never rendered. */
  private readonly drawing = new Graphics();
  private bodyAge = 0;
  private readonly sparkle = new Container();
  /** A star and a dot for each glint, placed, scaled and faded each frame (all white, so their order does not show). */
  private stars = new DiscInstances(0, starOutline);
  private dots = new DiscInstances(0, dotSides);
  /** The sheen sliding along the ice: a line of as many points as its stretch ever holds. */
  private sheen = sheenMesh(2);
  private sheenLine = new Float64Array(4);
  /** The pane's turning arc, drawn once about its centre. */
  private readonly paneArc = new Graphics();
  private model: IceModel = emptyIce;
  private readonly bodyGate = new SettleGate();

  constructor(stroke: StrokeRecord) {
    super(stroke);
    this.container.addChild(this.body, this.sparkle, this.sheen, this.paneArc);
    this.body.relay = () => this.drawBody(this.bodyAge);
  }

  protected rebuild(): void {
    this.model = iceModelOf(this.stroke);
    this.bodyGate.unsettle();
    const { samples, pane } = this.model;
    if (this.stars.count !== this.model.glints.length) {
      this.stars.destroy();
      this.dots.destroy();
      this.stars = this.sparkle.addChild(new DiscInstances(this.model.glints.length, starOutline));
      this.dots = this.sparkle.addChild(new DiscInstances(this.model.glints.length, dotSides));
    }
    const most = Math.max(2, sheenPointsOf(samples));
    if (most !== this.sheenLine.length / 2) {
      const sheen = sheenMesh(most);
      this.container.addChildAt(sheen, this.container.getChildIndex(this.sheen));
      this.sheen.destroy();
      this.sheen = sheen;
      this.sheenLine = new Float64Array(2 * most);
    }
    this.paneArc.clear();
    if (pane) {
      const r = 0.7 * pane.radius;
      this.paneArc.position.set(pane.x, pane.y);
      this.paneArc.moveTo(r, 0).arc(0, 0, r, 0, sparkleLook.arc.span).stroke({ color: 0xffffff, width: 1.2, alpha: 0.6 });
    }
  }

  protected override release(): void {
    this.drawing.destroy();
  }

  protected drawAt(age: number, t: number): void {
    if (this.motionChanged) this.bodyGate.unsettle();
    if (this.bodyGate.open) {
      this.drawBody(age);
      if (age >= this.lastPointTime + timing.settle) this.bodyGate.settle();
    }
    this.drawSparkle(age, t);
  }

  private drawBody(age: number): void {
    this.bodyAge = age;
    this.body.begin();
    this.traceBody(this.drawing.clear(), age);
    layDrawing(this.body, this.drawing.context);
    this.body.end();
  }

  private traceBody(g: Graphics, age: number): void {
    const { model } = this;
    if (model.pane) this.drawPane(g, model.pane, age);
    else this.drawBand(g, age);
    for (const crack of model.cracks) {
      const grown = clamp((age - crack.bornAt) / timing.crack);
      for (const look of bodyLook.crack)
        if (grownLine(g, crack.knots, grown))
          g.stroke({ color: look.colour, width: look.width, alpha: look.alpha, cap: 'round', join: 'round' });
    }
    for (const feather of model.feathers) {
      for (const look of bodyLook.frost) {
        let any = false;
        for (const line of feather) any = grownLine(g, line.knots, clamp((age - line.bornAt) / timing.frost)) || any;
        if (any) g.stroke({ color: look.colour, width: look.width, alpha: look.alpha, cap: 'round', join: 'round' });
      }
    }
  }

  private drawPane(g: Graphics, pane: IcePane, age: number): void {
    const grown = easeOutCubic(clamp((age - pane.time) / timing.grow));
    if (grown <= 0) return;
    const at = (c: { x: number; y: number }) => [pane.x + (c.x - pane.x) * grown, pane.y + (c.y - pane.y) * grown] as const;
    const outline = pane.corners.flatMap((c) => at(c));
    g.poly(outline).fill({ color: bodyLook.pane.body, alpha: bodyLook.pane.alpha });
    const facetIn = clamp((age - pane.time - timing.facetFrom) / timing.facet);
    pane.corners.forEach((c, k) => {
      const next = pane.corners[(k + 1) % pane.corners.length];
      const light = c.tone > 0.5;
      g.poly([pane.x, pane.y, ...at(c), ...at(next)]).fill({
        color: light ? bodyLook.light : bodyLook.dark,
        alpha: facetIn * (light ? (c.tone - 0.5) * 0.95 : (0.5 - c.tone) * 0.8),
      });
    });
    this.bevel(g, outline);
    g.poly(outline).stroke({ color: bodyLook.pane.outline, width: bodyLook.outline.width, alpha: bodyLook.outline.alpha });
  }

  /** Each edge of a closed outline lit white where it faces the light, else shaded blue. */
  private bevel(g: Graphics, outline: readonly number[]): void {
    const count = outline.length / 2;
    let area = 0;
    for (let k = 0; k < count; k++)
      area += outline[2 * k] * outline[(2 * k + 3) % outline.length] - outline[(2 * k + 2) % outline.length] * outline[2 * k + 1];
    const turn = area < 0 ? 1 : -1;
    for (const [look, lit] of [
      [bodyLook.lit, true],
      [bodyLook.shaded, false],
    ] as const) {
      for (let k = 0; k < count; k++) {
        const ax = outline[2 * k];
        const ay = outline[2 * k + 1];
        const bx = outline[(2 * k + 2) % outline.length];
        const by = outline[(2 * k + 3) % outline.length];
        // The edge's outward normal, whichever way the outline runs, against the light.
        const facing = turn * (-(by - ay) * metalLight.x + (bx - ax) * metalLight.y) > 0;
        if (facing === lit) g.moveTo(ax, ay).lineTo(bx, by);
      }
      g.stroke({ color: look.colour, width: look.width, alpha: look.alpha, cap: 'round' });
    }
  }

  private drawBand(g: Graphics, age: number): void {
    const { samples, facets, meanCold } = this.model;
    const reachedAll = reachedCount(samples, age, 0);
    const reached = samples.slice(0, reachedAll);
    if (reached.length === 0) return;
    const halves = reached.map((s) => s.width * easeOutCubic(clamp((age - s.time) / timing.grow)));
    if (reached.length === 1) {
      g.circle(reached[0].x, reached[0].y, Math.max(0.5, halves[0])).fill({ color: bodyLook.one.colour, alpha: bodyLook.one.alpha });
      return;
    }
    const band = (scale: number, margin = 0) => reached.map((s, i) => ({ ...s, half: halves[i] * scale + margin }));
    fillBand(g, band(bodyLook.halo.scale, bodyLook.halo.margin), { color: bodyLook.halo.colour, alpha: bodyLook.halo.alpha });
    fillBand(g, band(1), {
      color: mixColour(bodyLook.body, bodyLook.cold, meanCold),
      alpha: bodyLook.alphaBase + bodyLook.alphaCold * meanCold,
    });
    const edge = (i: number, side: number) =>
      [reached[i].x + side * reached[i].nx * halves[i], reached[i].y + side * reached[i].ny * halves[i]] as const;
    for (const facet of facets) {
      if (facet.leftTo >= reached.length || facet.rightTo >= reached.length) continue;
      const shown = clamp((age - facet.time - timing.facetFrom) / timing.facet);
      if (shown <= 0) continue;
      const light = facet.tone > 0.5;
      const alpha = shown * (light ? (facet.tone - 0.5) * 0.95 : (0.5 - facet.tone) * (0.6 + 0.8 * facet.cold));
      const outline: number[] = [];
      for (let i = facet.leftFrom; i <= facet.leftTo; i++) outline.push(...edge(i, 1));
      for (let i = Math.max(facet.rightTo, facet.rightFrom); i >= Math.min(facet.rightTo, facet.rightFrom); i--)
        outline.push(...edge(i, -1));
      if (alpha > 0) fillOutline(g, outline, { color: light ? bodyLook.light : bodyLook.dark, alpha });
      g.moveTo(...edge(facet.leftTo, 1))
        .lineTo(...edge(facet.rightTo, -1))
        .stroke({ color: 0xffffff, width: 0.8, alpha: 0.5 * shown });
    }
    for (const inner of bodyLook.inner) fillBand(g, band(inner.scale), { color: inner.colour, alpha: inner.alpha });
    const left = reached.flatMap((_, i) => edge(i, 1));
    const right: number[] = [];
    for (let i = reached.length - 1; i >= 0; i--) right.push(...edge(i, -1));
    const outline = [...left, ...right];
    this.bevel(g, outline);
    g.poly(outline).stroke({ color: bodyLook.outline.colour, width: bodyLook.outline.width, alpha: bodyLook.outline.alpha });
  }

  /** A glint's strength now. */
  private strengthOf(glint: IceGlint, t: number): number {
    return this.reducedMotion ? sparkleLook.still : Math.max(0, Math.sin(sparkleLook.rate * t + glint.phase)) ** 2;
  }

  /** Glint stars travelling along the ice (round the pane), the sliding sheen, and the pane's turning arc. */
  private drawSparkle(age: number, t: number): void {
    const { samples, pane, glints } = this.model;
    const { stars: starPieces, dots: dotPieces } = this;
    let sheen = false;
    let arc = false;
    let stars = 0;
    let dots = 0;
    if (pane) {
      if (age >= pane.time + timing.grow) {
        for (let g = 0; g < glints.length; g++) {
          const glint = glints[g];
          const e = this.strengthOf(glint, t);
          const a = 2 * Math.PI * glint.offset + (glint.rate * t) / pane.radius;
          const reach = pane.radius * (0.55 + 0.25 * glint.lane);
          if (e <= 0.02) continue;
          starPieces.place(
            stars++,
            pane.x + reach * Math.cos(a),
            pane.y + reach * Math.sin(a),
            glint.size * 1.6 * e,
            0xffffff,
            e,
            starTurn,
          );
        }
        arc = true;
        this.paneArc.rotation = sparkleLook.arc.rate * t;
      }
    } else {
      const count = reachedCount(samples, age, 0);
      if (count >= 2) {
        const reached = count === samples.length ? samples : samples.slice(0, count);
        const length = reached[count - 1].distance;
        for (let g = 0; g < glints.length; g++) {
          const glint = glints[g];
          const e = this.strengthOf(glint, t);
          if (e <= 0.02) continue;
          const d = cycle(glint.offset * length + glint.rate * t, Math.max(1, length));
          const s = sampleAlong(reached, d, iceEmptyMessage);
          const x = s.x + s.nx * glint.lane * 0.5 * s.width;
          const y = s.y + s.ny * glint.lane * 0.5 * s.width;
          starPieces.place(stars++, x, y, glint.size * 1.6 * e, 0xffffff, e, starTurn);
          dotPieces.place(dots++, x, y, 0.5 * glint.size, 0xffffff, e);
        }
        sheen = this.laySheen(reached, count, t);
      }
    }
    for (let g = stars; g < glints.length; g++) starPieces.place(g, 0, 0, 0, 0xffffff, 0);
    for (let g = dots; g < glints.length; g++) dotPieces.place(g, 0, 0, 0, 0xffffff, 0);
    showPiece(this.sheen, sheen);
    showPiece(this.paneArc, arc);
  }

  /** Lays the sheen along the reached samples within its stretch now; false when fewer than two lie there. */
  private laySheen(reached: readonly IceSample[], count: number, t: number): boolean {
    const length = reached[count - 1].distance;
    const from = cycle(sparkleLook.sheen.pace * t, Math.max(1, length + sparkleLook.sheen.length)) - sparkleLook.sheen.length;
    const line = this.sheenLine;
    const most = line.length / 2;
    let along = 0;
    let width = 0;
    for (let i = 0; i < count && along < most; i++) {
      const s = reached[i];
      if (s.distance < from || s.distance > from + sparkleLook.sheen.length) continue;
      if (along === 0) width = Math.max(2, s.width);
      line[2 * along] = s.x;
      line[2 * along + 1] = s.y;
      along++;
    }
    if (along < 2) return false;
    // The points left over sit on the last one.
    for (let k = along; k < most; k++) {
      line[2 * k] = line[2 * along - 2];
      line[2 * k + 1] = line[2 * along - 1];
    }
    this.sheen.layLine(line, width);
    return true;
  }
}
