import type { GraphicsContext } from 'pixi.js';
import { clamp, easeOutCubic, mixColour, resampleStroke, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { layScaledShapes, shapesDrawnBy, stillLook, type BuiltShape } from '../kit/drawnPieces';
import { LivingView, type ClockRule } from '../kit/livingView';
import type { MotionLook } from '../kit/motionProgram';
import { place, PlantLayer, swayAbout } from './plantLayer';
import { WetnessTracker } from './wetnessTracker';

/** Glints and spore stalks follow the world's time. */
const clockRule: ClockRule = { ambient: 'world', still: 0 };

const caps = { mat: 1400, cushions: 1300, dews: 80, spores: 60, tapLength: 12 };
const timing = { mat: 520, cushion: 650, dew: 500, spore: 700 };
/** Cushions that finished growing join the resting ones, sorted by y, in batches of at least this many. */
const bakeBatch = 24;
const colours = {
  cushions: [0x7db95a, 0x9cc55e, 0x6eb063, 0xaccb68],
  mat: 0x77ab5c,
  shadow: 0x54914c,
  rim: 0xd2e8a0,
  highlight: 0xd4ea9c,
  stalk: 0xa8c868,
  capsule: 0xe9c660,
  capsuleTip: 0xf7e39a,
  dew: 0xeefaf6,
  wet: 0x58b673,
};
const wetGrowth = { cushion: 0.4, cushionMix: 0.55, mat: 0.25, spore: 0.3 };

export interface MatPoint {
  readonly x: number;
  readonly y: number;
  readonly width: number;
  readonly bornAt: number;
}

export interface Cushion {
  /** Where it flies from: the stroke point of its sample. */
  readonly fromX: number;
  readonly fromY: number;
  readonly x: number;
  readonly y: number;
  readonly radius: number;
  readonly colour: number;
  readonly phase: number;
  readonly bornAt: number;
}

export interface Dew {
  readonly x: number;
  readonly y: number;
  readonly size: number;
  readonly period: number;
  readonly phase: number;
  readonly bornAt: number;
}

export interface Spore {
  readonly x: number;
  readonly y: number;
  readonly height: number;
  readonly phase: number;
  readonly bornAt: number;
}

export interface MossModel {
  readonly mat: readonly MatPoint[];
  readonly cushions: readonly Cushion[];
  readonly dews: readonly Dew[];
  readonly spores: readonly Spore[];
  readonly phase: number;
}

type Random = () => number;

function dewOn(cushion: Cushion, r: Random, bornAt: number): Dew {
  return {
    x: cushion.x - 0.3 * cushion.radius,
    y: cushion.y - 0.35 * cushion.radius,
    size: 0.9 + 0.5 * r(),
    period: 2.4 + 3 * r(),
    phase: 2 * Math.PI * r(),
    bornAt: bornAt + 320 + 160 * r(),
  };
}

function sporeAt(x: number, y: number, slow: number, p: number, r: Random, bornAt: number): Spore {
  return { x, y, height: (8 + 8 * r() + 5 * slow) * (0.8 + 0.5 * p), phase: 2 * Math.PI * r(), bornAt: bornAt + 300 + 200 * r() };
}

/** A tap: one large cushion with two beside it, a dew drop and a spore stalk. */
function tapMoss(stroke: StrokeRecord, r: Random, phase: number): MossModel {
  const { x, y, time, pressure: p } = stroke.points[0];
  const radius = 9 + 4 * p;
  const cushion = (dx: number, dy: number, size: number): Cushion => ({
    fromX: x,
    fromY: y,
    x: x + dx,
    y: y + dy,
    radius: size,
    colour: colours.cushions[Math.floor(4 * r())],
    phase: 2 * Math.PI * r(),
    bornAt: time + 30 + 150 * r(),
  });
  const cushions = [cushion(0, 0, radius), cushion(-0.95 * radius, 2, 0.55 * radius), cushion(0.95 * radius, 1.5, 0.6 * radius)];
  const mat = [{ x, y, width: 1.6 * radius, bornAt: time }];
  return {
    mat,
    cushions,
    dews: [dewOn(cushions[0], r, time)],
    spores: [sporeAt(x + 0.4 * radius, y - 0.2 * radius, 1, p, r, time)],
    phase,
  };
}

/** The mat, cushions, dew drops and spore stalks of a moss stroke. */
export function mossModelOf(stroke: StrokeRecord): MossModel {
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  if (stroke.points.length === 0) return { mat: [], cushions: [], dews: [], spores: [], phase };
  if (stroke.points.length === 1 || strokeLength(stroke) < caps.tapLength) return tapMoss(stroke, r, phase);
  const length = strokeLength(stroke);
  const mat: MatPoint[] = [];
  const cushions: Cushion[] = [];
  const dews: Dew[] = [];
  const spores: Spore[] = [];
  for (const s of resampleStroke(stroke, (sample) => 5.5 + 8 * sample.speed)) {
    if (mat.length >= caps.mat) break;
    const slow = 1 - s.speed;
    const p = s.pressure;
    const d = s.distance;
    const u = (5 + 12 * slow + 10 * p) * (0.86 + 0.14 * Math.sin(d / 21 + phase) + 0.08 * Math.sin(d / 7.3 + 2 * phase));
    const thin = 1 - 0.85 * s.speed * (0.5 + 0.25 * Math.sin(d / 9 + 3 * phase) + 0.25 * Math.sin(d / 4.3 + phase));
    const taper = clamp(0.3 + d / 26) * clamp(0.3 + (length - d) / 26);
    mat.push({ x: s.x, y: s.y, width: 0.78 * u * thin * taper, bornAt: s.time });
    if (r() < 0.38 * s.speed) continue;
    const count = Math.round(1 + u / 7 + 0.8 * slow + 0.6 * r());
    const across = { x: -Math.sin(s.angle), y: Math.cos(s.angle) };
    for (let k = 0; k < count && cushions.length < caps.cushions; k++) {
      // Denser near the middle: the mean of two draws.
      const side = (r() + r() - 1) * u;
      const along = 8 * (r() - 0.5);
      const radius = (2.6 + 2.6 * r() + 1.5 * slow) * (0.78 + 0.55 * p) * (1 - (0.28 * Math.abs(side)) / u);
      const cushion: Cushion = {
        fromX: s.x,
        fromY: s.y,
        x: s.x + side * across.x + along * Math.cos(s.angle),
        y: s.y + side * across.y + along * Math.sin(s.angle),
        radius,
        colour: colours.cushions[Math.floor(4 * r())],
        phase: 2 * Math.PI * r(),
        bornAt: s.time + 30 + 150 * r(),
      };
      cushions.push(cushion);
      if (radius > 3.8 && r() < 0.1 && dews.length < caps.dews) dews.push(dewOn(cushion, r, s.time));
    }
    if (u > 9 && r() < 0.09 + 0.08 * slow && spores.length < caps.spores) spores.push(sporeAt(s.x, s.y, slow, p, r, s.time));
  }
  return { mat, cushions, dews, spores, phase };
}

/** A cushion: shadow, body, rim and a highlight toward the light at the upper left. */
function drawCushion(g: GraphicsContext, x: number, y: number, radius: number, colour: number): void {
  g.ellipse(x + 0.15 * radius, y + 0.35 * radius, radius, 0.8 * radius).fill({ color: colours.shadow, alpha: 0.55 });
  g.circle(x, y, radius).fill({ color: colour });
  g.circle(x, y, radius).stroke({ color: colours.rim, width: Math.min(1.2, 0.25 * radius), alpha: 0.45 });
  g.circle(x - 0.35 * radius, y - 0.38 * radius, 0.38 * radius).fill({ color: colours.highlight, alpha: 0.55 });
}

/** A dew's glint as a cross, max(0, sin(2 pi t / period + phase))^14, growing from half its `size` with it. */
const dewGlint = (dew: Dew, size: number): MotionLook => ({
  motion: 'glint',
  rate: (2 * Math.PI) / dew.period,
  phase: dew.phase,
  power: 14,
  from: 0.02,
  sizeBase: 0.5 * size,
  sizeGrowth: 0.5 * size,
});

/** A cushion's shimmer, 0.35 max(0, sin(0.9 t + phase))^4, a disc `size` across. */
const shimmerOf = (cushion: Cushion, size: number): MotionLook => ({
  motion: 'glint',
  rate: 0.9,
  phase: cushion.phase,
  power: 4,
  from: 0,
  gain: 0.35,
  sizeBase: size,
});

/** A resting cushion's shapes about its centre, kept while its radius and colour are unchanged. */
interface RestingCushion {
  radius: number;
  colour: number;
  shapes: readonly BuiltShape[];
}

/**
 * A mat of moss cushions with dew drops and spore stalks, laid into one motion mesh while they
 * grow (cushions flying out from the stroke) and when their wetness moves; the kit's program
 * glints the dews, shimmers every ninth cushion and sways the spore stalks. Grown cushions join
 * the resting ones, sorted by y, below the growing ones; each keeps its shapes while its wetness
 * stands.
 */
export class MossView extends LivingView {
  private model: MossModel = { mat: [], cushions: [], dews: [], spores: [], phase: 0 };
  private readonly matWet = new WetnessTracker();
  private readonly cushionWet = new WetnessTracker();
  private readonly sporeWet = new WetnessTracker();
  /** Cushions resting, sorted by y, below the growing ones. */
  private baked = 0;
  private order: number[] = [];
  private resting: (RestingCushion | null)[] = [];
  private readonly plants = new PlantLayer(this.motionMesh(), () => this.lay());
  private dewShapes: { readonly drop: readonly BuiltShape[]; readonly cross: readonly BuiltShape[] }[] = [];
  /** The model was a tap's: the cushions of a line replace it. */
  private wasTap = false;
  private readonly shimmerShapes = shapesDrawnBy((g) => g.circle(0, 0, 1).fill({ color: 0xffffff }));

  constructor(stroke: StrokeRecord) {
    super(stroke, clockRule);
    this.container.addChild(this.plants.mesh);
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
    const { mat, cushions, spores } = this.model;
    this.matWet.retarget((i) => this.moistureAt(mat[i].x, mat[i].y));
    this.cushionWet.retarget((i) => this.moistureAt(cushions[i].x, cushions[i].y));
    this.sporeWet.retarget((i) => this.moistureAt(spores[i].x, spores[i].y));
  }

  protected rebuild(): void {
    this.model = mossModelOf(this.stroke);
    const { mat, cushions, dews, spores } = this.model;
    this.matWet.resize(mat.length, (i) => this.moistureAt(mat[i].x, mat[i].y));
    this.cushionWet.resize(cushions.length, (i) => this.moistureAt(cushions[i].x, cushions[i].y));
    this.sporeWet.resize(spores.length, (i) => this.moistureAt(spores[i].x, spores[i].y));
    // A line's cushions come out the same as the stroke grows; a tap's give way to them.
    const tap = this.stroke.points.length === 1 || strokeLength(this.stroke) < caps.tapLength;
    const afresh = this.wasTap || tap;
    this.wasTap = tap;
    this.baked = afresh ? 0 : Math.min(this.baked, cushions.length);
    this.resting = cushions.map((_, i) => (afresh ? null : (this.resting[i] ?? null)));
    this.order = this.order.filter((i) => i < this.baked);
    this.dewShapes = dews.map((dew) => ({
      drop: shapesDrawnBy((g) =>
        g
          .circle(0, 0, dew.size)
          .fill({ color: colours.dew, alpha: 0.9 })
          .circle(-0.3 * dew.size, -0.3 * dew.size, 0.4 * dew.size)
          .fill({ color: 0xffffff }),
      ),
      cross: shapesDrawnBy((g) => {
        const arm = 3.2 * dew.size;
        g.moveTo(-arm, 0).lineTo(arm, 0).moveTo(0, -arm).lineTo(0, arm).stroke({ color: 0xffffff, width: 0.8 });
      }),
    }));
  }

  protected draw(): void {
    const snap = this.reducedMotion;
    const matMoved = this.matWet.advance(this.age, snap);
    const cushionsMoved = this.cushionWet.advance(this.age, snap);
    const sporesMoved = this.sporeWet.advance(this.age, snap);
    const grownAll = this.lastPointTime + 180 + Math.max(timing.cushion, timing.mat, 480 + timing.dew, 500 + timing.spore);
    const moved = matMoved || cushionsMoved || sporesMoved;
    if (this.standsStill(grownAll) && !moved) return;
    const growing = !this.reducedMotion && this.age < grownAll;
    if (this.plants.due(growing, moved, this.stroke.points.length, this.reducedMotion)) this.lay();
  }

  private grownAt(bornAt: number, growTime: number): number {
    return this.reducedMotion ? 1 : clamp((this.age - bornAt) / growTime);
  }

  /** Lays the mat, the resting and growing cushions, the shimmers, spore stalks and dews as they now stand. */
  private lay(): void {
    this.plants.begin();
    this.layMat();
    this.layCushions();
    this.layLife();
    this.plants.end();
  }

  private layMat(): void {
    const { mat } = this.model;
    let shown = mat.length;
    if (!this.reducedMotion)
      for (let i = 0; i < mat.length; i++)
        if (mat[i].bornAt > this.age) {
          shown = i;
          break;
        }
    if (shown === 0) return;
    this.plants.part(stillLook, (g) => {
      for (let i = 0; i < shown; i++) {
        const point = mat[i];
        const grown = easeOutCubic(this.grownAt(point.bornAt, timing.mat));
        const radius = (point.width / 2) * grown * (1 + wetGrowth.mat * this.matWet.value(i));
        if (radius > 0.05) g.circle(point.x, point.y, radius);
      }
      g.fill({ color: colours.mat, alpha: 0.85 });
    });
  }

  private cushionLook(i: number): { radius: number; colour: number } {
    const cushion = this.model.cushions[i];
    const wet = this.cushionWet.value(i);
    return {
      radius: cushion.radius * (1 + wetGrowth.cushion * wet),
      colour: mixColour(cushion.colour, colours.wet, wetGrowth.cushionMix * wet),
    };
  }

  private layCushions(): void {
    const { cushions } = this.model;
    const done = (i: number) => this.reducedMotion || this.age >= cushions[i].bornAt + timing.cushion;
    // Cushions finish in about the order they were born: the finished run ahead of the resting ones joins them.
    let finished = this.baked;
    while (finished < cushions.length && done(finished)) finished++;
    if (finished > this.baked && (finished - this.baked >= bakeBatch || finished === cushions.length)) {
      this.baked = finished;
      this.order = Array.from({ length: finished }, (_, i) => i).sort((a, b) => cushions[a].y - cushions[b].y);
    }
    const mesh = this.plants.mesh;
    for (const i of this.order) {
      const { radius, colour } = this.cushionLook(i);
      let kept = this.resting[i];
      if (!kept || kept.radius !== radius || kept.colour !== colour)
        kept = this.resting[i] = { radius, colour, shapes: shapesDrawnBy((g) => drawCushion(g, 0, 0, radius, colour)) };
      layScaledShapes(mesh, kept.shapes, cushions[i].x, cushions[i].y, 1, stillLook);
    }
    for (let i = this.baked; i < cushions.length; i++) {
      const cushion = cushions[i];
      const g = this.grownAt(cushion.bornAt, timing.cushion);
      if (g <= 0) continue;
      const e = easeOutCubic(g);
      const { radius, colour } = this.cushionLook(i);
      const x = cushion.fromX + (cushion.x - cushion.fromX) * e;
      const y = cushion.fromY + (cushion.y - cushion.fromY) * e;
      this.plants.part(stillLook, (d) => drawCushion(d, x, y, radius * e * (1 + 0.1 * Math.sin(Math.PI * g)), colour));
    }
  }

  private layLife(): void {
    const { dews, spores, cushions } = this.model;
    const { mesh } = this.plants;
    if (!this.reducedMotion)
      for (let i = 0; i < this.baked; i += 9) {
        const cushion = cushions[i];
        const radius = cushion.radius * (1 + wetGrowth.cushion * this.cushionWet.value(i));
        const look = shimmerOf(cushion, 0.45 * radius);
        layScaledShapes(mesh, this.shimmerShapes, cushion.x - 0.3 * radius, cushion.y - 0.3 * radius, 1, look);
      }
    for (let i = 0; i < spores.length; i++) {
      const spore = spores[i];
      const g = this.grownAt(spore.bornAt, timing.spore);
      if (g <= 0) continue;
      const rise = Math.max(0.001, easeOutCubic(g)) * (1 + wetGrowth.spore * this.sporeWet.value(i));
      // The capsule sways by 1.7 px: a turn about the stalk's foot.
      const look = swayAbout(spore.x, spore.y, 1.7 / (spore.height * rise), 1.1, spore.phase);
      this.plants.part(look, (d) => {
        const h = spore.height;
        place(d, spore.x, spore.y, 0, 1, rise)
          .moveTo(0, 0)
          .quadraticCurveTo(0.8, -0.5 * h, 0, -h)
          .stroke({ color: colours.stalk, width: 0.9, cap: 'round' });
        d.ellipse(0, -h - 1.2, 1.1, 1.7).fill({ color: colours.capsule });
        d.circle(0, -h - 2.4, 0.6).fill({ color: colours.capsuleTip });
      });
    }
    for (let i = 0; i < dews.length; i++) {
      const dew = dews[i];
      const g = this.grownAt(dew.bornAt, timing.dew);
      if (g <= 0) continue;
      const size = Math.max(0.001, easeOutCubic(g));
      const { drop, cross } = this.dewShapes[i];
      layScaledShapes(mesh, drop, dew.x, dew.y, 1, { motion: 'still', sizeBase: size });
      layScaledShapes(mesh, cross, dew.x, dew.y, 1, dewGlint(dew, size));
    }
  }
}
