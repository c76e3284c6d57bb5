import { Container, Graphics } from 'pixi.js';
import { clamp, easeOutCubic, mixColour, resampleStroke, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { LivingView, type ClockRule } from '../kit/livingView';
import { PieceObjects } from '../kit/pieceObjects';
import { ValuesGate } from '../kit/redrawGates';
import { WetnessTracker } from './wetnessTracker';

/** Glints and spore stalks follow the world's time. */
const clockRule: ClockRule = { ambient: 'world', still: 0 };

const caps = { mat: 1400, cushions: 1300, dews: 80, spores: 60, tapLength: 12 };
const timing = { mat: 520, cushion: 650, dew: 500, spore: 700 };
/** Cushions that finished growing are baked into the resting layer in batches of at least this many. */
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
function drawCushion(g: Graphics, x: number, y: number, radius: number, colour: number): void {
  g.ellipse(x + 0.15 * radius, y + 0.35 * radius, radius, 0.8 * radius).fill({ color: colours.shadow, alpha: 0.55 });
  g.circle(x, y, radius).fill({ color: colour });
  g.circle(x, y, radius).stroke({ color: colours.rim, width: Math.min(1.2, 0.25 * radius), alpha: 0.45 });
  g.circle(x - 0.35 * radius, y - 0.38 * radius, 0.38 * radius).fill({ color: colours.highlight, alpha: 0.55 });
}

/**
 * A mat of moss cushions with dew drops and spore stalks. Cushions fly out from the stroke while
 * they grow and are then baked, sorted by y, into the resting layer (kept as a texture); only the
 * growing ones are drawn each frame. Dews, spores and shimmers are pieces drawn once and faded or turned.
 */
export class MossView extends LivingView {
  private readonly mat = new Graphics();
  private readonly resting = new Graphics();
  private readonly growing = new Graphics();
  private readonly life = new Container();
  private readonly dewLayer = new Container();
  private readonly sporeLayer = new Container();
  private readonly shimmerLayer = new Container();
  private model: MossModel = { mat: [], cushions: [], dews: [], spores: [], phase: 0 };
  private readonly matWet = new WetnessTracker();
  private readonly cushionWet = new WetnessTracker();
  private readonly sporeWet = new WetnessTracker();
  /** Cushions baked into the resting layer. */
  private baked = 0;
  private readonly matGate = new ValuesGate();
  private readonly dewPieces = new PieceObjects(this.dewLayer, (i) => this.dewPiece(this.model.dews[i]));
  private readonly sporePieces = new PieceObjects(this.sporeLayer, (i) => this.sporePiece(this.model.spores[i]));
  private readonly shimmerPieces = new PieceObjects(this.shimmerLayer, () => new Graphics().circle(0, 0, 1).fill({ color: 0xffffff }));
  /** The model was a tap's: the pieces of a line replace it. */
  private wasTap = false;
  private growingDrawn = false;

  constructor(stroke: StrokeRecord) {
    super(stroke, clockRule);
    this.container.addChild(this.mat, this.resting, this.growing, this.life);
    this.life.addChild(this.shimmerLayer, this.sporeLayer, this.dewLayer);
    this.stillLayers.add(this.mat);
    this.stillLayers.add(this.resting);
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
    // A line's pieces come out the same as the stroke grows; a tap's give way to them.
    const tap = this.stroke.points.length === 1 || strokeLength(this.stroke) < caps.tapLength;
    if (this.wasTap || tap) {
      this.dewPieces.reset();
      this.sporePieces.reset();
      this.shimmerPieces.reset();
      this.baked = 0;
      this.resting.clear();
    }
    this.wasTap = tap;
    this.dewPieces.grow(dews.length);
    this.sporePieces.grow(spores.length);
    this.shimmerPieces.grow(Math.ceil(cushions.length / 9));
    this.baked = Math.min(this.baked, cushions.length);
  }

  protected draw(): void {
    const snap = this.reducedMotion;
    const matMoved = this.matWet.advance(this.age, snap);
    const cushionsMoved = this.cushionWet.advance(this.age, snap);
    this.sporeWet.advance(this.age, snap);
    const grownAll = this.lastPointTime + 180 + Math.max(timing.cushion, timing.mat, 480 + timing.dew, 500 + timing.spore);
    if (this.standsStill(grownAll) && !matMoved && !cushionsMoved) return;
    this.drawMat(matMoved);
    this.drawCushions(cushionsMoved);
    this.drawLife();
  }

  private grownAt(bornAt: number, growTime: number): number {
    return this.reducedMotion ? 1 : clamp((this.age - bornAt) / growTime);
  }

  private drawMat(moved: boolean): void {
    const { mat } = this.model;
    let shown = mat.length;
    if (!this.reducedMotion)
      for (let i = 0; i < mat.length; i++)
        if (mat[i].bornAt > this.age) {
          shown = i;
          break;
        }
    const swelling = !this.reducedMotion && shown > 0 && this.age < mat[shown - 1].bornAt + timing.mat;
    if (!this.matGate.changed(shown, swelling ? this.age : -1) && !moved) return;
    this.mat.clear();
    for (let i = 0; i < shown; i++) {
      const point = mat[i];
      const grown = easeOutCubic(this.grownAt(point.bornAt, timing.mat));
      const radius = (point.width / 2) * grown * (1 + wetGrowth.mat * this.matWet.value(i));
      if (radius > 0.05) this.mat.circle(point.x, point.y, radius);
    }
    if (shown > 0) this.mat.fill({ color: colours.mat, alpha: 0.85 });
  }

  private cushionLook(i: number): { radius: number; colour: number } {
    const cushion = this.model.cushions[i];
    const wet = this.cushionWet.value(i);
    return {
      radius: cushion.radius * (1 + wetGrowth.cushion * wet),
      colour: mixColour(cushion.colour, colours.wet, wetGrowth.cushionMix * wet),
    };
  }

  private drawCushions(wetMoved: boolean): void {
    const { cushions } = this.model;
    const done = (i: number) => this.reducedMotion || this.age >= cushions[i].bornAt + timing.cushion;
    // Cushions finish in about the order they were born: bake the finished run ahead of the baked ones.
    let finished = this.baked;
    while (finished < cushions.length && done(finished)) finished++;
    const rest = finished === cushions.length;
    if (wetMoved || (finished > this.baked && (finished - this.baked >= bakeBatch || rest)))
      this.bake(wetMoved ? Math.max(finished, this.baked) : finished);
    if (!this.growingDrawn && this.baked === cushions.length) return;
    this.growing.clear();
    this.growingDrawn = false;
    for (let i = this.baked; i < cushions.length; i++) {
      const cushion = cushions[i];
      const g = this.grownAt(cushion.bornAt, timing.cushion);
      if (g <= 0) continue;
      const e = easeOutCubic(g);
      const { radius, colour } = this.cushionLook(i);
      const x = cushion.fromX + (cushion.x - cushion.fromX) * e;
      const y = cushion.fromY + (cushion.y - cushion.fromY) * e;
      drawCushion(this.growing, x, y, radius * e * (1 + 0.1 * Math.sin(Math.PI * g)), colour);
      this.growingDrawn = true;
    }
  }

  /** Redraws the resting layer with the first `count` cushions, sorted by y. */
  private bake(count: number): void {
    this.baked = count;
    this.resting.clear();
    const order = Array.from({ length: count }, (_, i) => i).sort((a, b) => this.model.cushions[a].y - this.model.cushions[b].y);
    for (const i of order) {
      const { radius, colour } = this.cushionLook(i);
      drawCushion(this.resting, this.model.cushions[i].x, this.model.cushions[i].y, radius, colour);
    }
  }

  private dewPiece(dew: Dew): Container {
    const piece = new Container();
    piece.position.set(dew.x, dew.y);
    const drop = this.keptPiece(new Graphics(), 1 + wetGrowth.cushion);
    drop.circle(0, 0, dew.size).fill({ color: colours.dew, alpha: 0.9 });
    drop.circle(-0.3 * dew.size, -0.3 * dew.size, 0.4 * dew.size).fill({ color: 0xffffff });
    const cross = this.keptPiece(new Graphics(), 1);
    const arm = 3.2 * dew.size;
    cross.moveTo(-arm, 0).lineTo(arm, 0).moveTo(0, -arm).lineTo(0, arm).stroke({ color: 0xffffff, width: 0.8 });
    piece.addChild(drop, cross);
    return piece;
  }

  private sporePiece(spore: Spore): Graphics {
    const g = this.keptPiece(new Graphics(), 1 + wetGrowth.spore);
    const h = spore.height;
    g.moveTo(0, 0)
      .quadraticCurveTo(0.8, -0.5 * h, 0, -h)
      .stroke({ color: colours.stalk, width: 0.9, cap: 'round' });
    g.ellipse(0, -h - 1.2, 1.1, 1.7).fill({ color: colours.capsule });
    g.circle(0, -h - 2.4, 0.6).fill({ color: colours.capsuleTip });
    g.position.set(spore.x, spore.y);
    return g;
  }

  private drawLife(): void {
    const world = this.ambient;
    const still = this.reducedMotion;
    const { dews, spores, cushions } = this.model;
    for (let i = 0; i < dews.length; i++) {
      const dew = dews[i];
      const piece = this.dewPieces.all[i];
      const g = this.grownAt(dew.bornAt, timing.dew);
      piece.visible = g > 0;
      piece.scale.set(Math.max(0.001, easeOutCubic(g)));
      const glint = still ? 0 : Math.max(0, Math.sin((2 * Math.PI * world) / dew.period + dew.phase)) ** 14;
      piece.children[1].visible = glint > 0.02;
      piece.children[1].alpha = glint;
      piece.children[1].scale.set(0.5 + 0.5 * glint);
    }
    for (let i = 0; i < spores.length; i++) {
      const spore = spores[i];
      const piece = this.sporePieces.all[i];
      const g = this.grownAt(spore.bornAt, timing.spore);
      piece.visible = g > 0;
      const rise = Math.max(0.001, easeOutCubic(g)) * (1 + wetGrowth.spore * this.sporeWet.value(i));
      piece.scale.set(1, rise);
      // The capsule sways by 1.7 px: a turn about the stalk's foot.
      piece.rotation = still ? 0 : (1.7 * Math.sin(1.1 * world + spore.phase)) / (spore.height * rise);
    }
    const shimmers = this.shimmerPieces.all;
    for (let k = 0; k < shimmers.length; k++) {
      const piece = shimmers[k];
      const i = 9 * k;
      const cushion = cushions[i];
      const shown = i < this.baked && !still;
      piece.visible = shown;
      if (!shown) continue;
      const radius = cushion.radius * (1 + wetGrowth.cushion * this.cushionWet.value(i));
      const strength = Math.max(0, Math.sin(0.9 * world + cushion.phase)) ** 4;
      piece.position.set(cushion.x - 0.3 * radius, cushion.y - 0.3 * radius);
      piece.scale.set(0.45 * radius);
      piece.alpha = 0.35 * strength;
    }
  }
}
