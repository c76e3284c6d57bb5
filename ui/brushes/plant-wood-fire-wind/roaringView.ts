import { Container, Graphics } from 'pixi.js';
import { clamp, resampleStroke, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { ageClock, LivingView } from '../kit/livingView';
import { PieceObjects } from '../kit/pieceObjects';
import { ValuesGate } from '../kit/redrawGates';
import { cycle, reachedCount } from '../kit/timing';
import { flameShape, leanTo } from './flameShape';

const caps = { sparks: 90, tongues: 47, heighest: 240 };
const timing = { after: 60, grow: 800, sparkAfter: 200, sparkSpread: 300, dieFrom: 600, dieOver: 3500, bedLag: 30 };
/** How much the fire dies down after the pen stops. */
const dieDown = 0.14;
/** The nested shapes of a tongue, outer to inner: height and width fractions, how far the tip leans, look. */
const shapes = [
  { height: 1, width: 1, tip: 1, colour: 0xee8c3a, alpha: 0.34 },
  { height: 0.78, width: 0.7, tip: 0.8, colour: 0xf8c04e, alpha: 0.42 },
  { height: 0.42, width: 0.46, tip: 0.4, colour: 0xfff2cb, alpha: 0.5 },
];
const side = { height: 0.55, width: 0.45, colour: 0xee8c3a, alpha: 0.3 };
const red = { colour: 0xe5683b, alpha: 0.26, bands: [0.62, 0.5] };
const glow = { colour: 0xf6b865, radii: [0.95, 0.65, 0.38], alpha: 0.03 };
const bedLook = {
  glow: 0xf3b05e,
  glows: [
    { width: 34, alpha: 0.05 },
    { width: 20, alpha: 0.08 },
  ],
  line: 0xf19a45,
  hot: 0xffe3a3,
};
const sparkLook = { spark: 0xffc766, ember: 0xffb35a, halo: 0xf6a64e };

export interface RoaringTongue {
  readonly x: number;
  readonly y: number;
  readonly height: number;
  readonly width: number;
  readonly lean: number;
  readonly rate: number;
  readonly red: boolean;
  readonly phase: number;
  readonly bornAt: number;
}

export interface RoaringSpark {
  readonly x: number;
  readonly y: number;
  readonly rise: number;
  readonly drift: number;
  readonly size: number;
  readonly cycle: number;
  readonly ember: boolean;
  readonly phase: number;
  readonly bornAt: number;
}

export interface RoaringModel {
  readonly bed: readonly { readonly x: number; readonly y: number; readonly time: number }[];
  readonly tongues: readonly RoaringTongue[];
  readonly sparks: readonly RoaringSpark[];
  readonly phase: number;
}

/** A wall of tall flames along the stroke, about 47 at most, each throwing sparks and embers. */
export function roaringModelOf(stroke: StrokeRecord): RoaringModel {
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const length = strokeLength(stroke);
  const single = stroke.points.length === 1;
  const secondSpeed = stroke.points[1]?.speed;
  const samples = resampleStroke(stroke, (s) => Math.max(length / caps.tongues, 22 + 14 * s.speed));
  const tongues = samples.map((s, i): RoaringTongue => {
    const slow = 1 - (i === 0 && secondSpeed !== undefined ? secondSpeed : s.speed);
    const p = s.pressure;
    const factor = (r() < 0.2 ? 1.3 : 1) * (0.85 + 0.3 * r()) * (single ? 1.25 : 1);
    return {
      x: s.x,
      y: s.y,
      height: Math.min(caps.heighest, (64 + 96 * slow + 40 * r()) * (0.65 + 0.7 * p) * factor),
      width: (20 + 11 * r()) * (0.8 + 0.5 * p) * (1 + 0.25 * slow),
      lean: 7 * Math.cos(s.angle) + 12 * (r() - 0.5),
      rate: 5 + 4 * r(),
      red: r() < 0.3,
      phase: 2 * Math.PI * r(),
      bornAt: s.time + timing.after,
    };
  });
  const each = clamp(Math.floor(caps.sparks / Math.max(1, tongues.length)), 1, 4);
  const sparks = tongues.flatMap((tongue) =>
    Array.from({ length: each }, (): RoaringSpark => {
      const ember = r() < 0.3;
      return {
        x: tongue.x + 0.7 * tongue.width * (2 * r() - 1) * 0.5,
        y: tongue.y - tongue.height * (0.45 + 0.3 * r()),
        rise: (0.7 + 0.9 * r()) * tongue.height + 40,
        drift: 30 * (2 * r() - 1) + 2 * tongue.lean,
        size: ember ? 2.4 + 1.6 * r() : 1.2 + 1.2 * r(),
        cycle: ember ? 1900 + 1100 * r() : 1000 + 900 * r(),
        ember,
        phase: 2 * Math.PI * r(),
        bornAt: tongue.bornAt + timing.sparkAfter + timing.sparkSpread * r(),
      };
    }),
  );
  const bed = resampleStroke(stroke, () => Math.max(10, length / 120));
  return { bed, tongues, sparks: sparks.slice(0, caps.sparks), phase };
}

function tongueShapes(tongue: RoaringTongue): Container {
  const piece = new Container();
  const sideShape = flameShape(new Graphics(), 0, 0, 0, side.height * tongue.height, 0.5 * side.width * tongue.width).fill({
    color: side.colour,
    alpha: side.alpha,
  });
  sideShape.position.x = 0.42 * tongue.width;
  piece.addChild(sideShape);
  for (const [k, shape] of shapes.entries()) {
    // Each tongue curls a little to one side, the inner shapes less.
    const curl = 0.4 * tongue.width * Math.sin(tongue.phase) * shape.width;
    const g = flameShape(new Graphics(), 0, 0, 0, shape.height * tongue.height, 0.5 * shape.width * tongue.width, curl).fill({
      color: shape.colour,
      alpha: shape.alpha,
    });
    // Red tongues carry two deep-red bands inside the middle tongue.
    if (k === 1 && tongue.red)
      for (const band of red.bands)
        flameShape(g, 0, 0, 0, band * tongue.height, 0.5 * band * 0.8 * tongue.width).fill({ color: red.colour, alpha: red.alpha });
    piece.addChild(g);
  }
  piece.position.set(tongue.x, tongue.y);
  return piece;
}

/**
 * A wall of tall licking flames on a burning bed, throwing sparks and embers; it dies down a
 * little after the pen stops and then burns on. Tongues and glows are drawn once and leaned,
 * stretched and faded; only the bed is drawn again, as the pen lays it.
 */
export class RoaringView extends LivingView {
  private readonly glow = new Container();
  private readonly bed = new Graphics();
  private readonly hot = new Graphics().circle(0, 0, 4).fill({ color: bedLook.hot });
  private readonly flames = new Container();
  private readonly sparks = new Container();
  private model: RoaringModel = { bed: [], tongues: [], sparks: [], phase: 0 };
  private readonly glows = new PieceObjects(this.glow, (i) => {
    const tongue = this.model.tongues[i];
    const g = this.keptPiece(new Graphics(), 1.3);
    for (const radius of glow.radii) g.circle(0, 0, radius * tongue.height).fill({ color: glow.colour, alpha: glow.alpha });
    return g;
  });
  private readonly tonguePieces = new PieceObjects(this.flames, (i) => tongueShapes(this.model.tongues[i]));
  private readonly sparkPieces = new PieceObjects(this.sparks, (i) => {
    const spark = this.model.sparks[i];
    const g = new Graphics();
    if (spark.ember) g.circle(0, 0, 2.6 * spark.size).fill({ color: sparkLook.halo, alpha: 0.22 });
    return g.circle(0, 0, spark.size).fill({ color: spark.ember ? sparkLook.ember : sparkLook.spark });
  });
  private readonly bedGate = new ValuesGate();
  /** The tongue being leaned: its tip's offset, height, lick and its side's rise. */
  private tip = 0;
  private height = 0;
  private lick = 1;
  private rise = 1;

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.glow, this.bed, this.hot, this.flames, this.sparks);
    this.stillLayers.add(this.bed);
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
  }

  protected rebuild(): void {
    this.model = roaringModelOf(this.stroke);
    for (const pieces of [this.glows, this.tonguePieces, this.sparkPieces]) pieces.reset();
    this.glows.grow(this.model.tongues.length);
    this.tonguePieces.grow(this.model.tongues.length);
    this.sparkPieces.grow(this.model.sparks.length);
  }

  protected draw(): void {
    const still = this.reducedMotion;
    const grownAt = this.lastPointTime + timing.after + timing.grow + timing.dieFrom + timing.dieOver;
    if (this.standsStill(grownAt)) return;
    this.drawBed();
    const die = 1 - dieDown * clamp((this.age - this.lastPointTime - timing.dieFrom) / timing.dieOver);
    const { tongues, sparks } = this.model;
    for (let i = 0; i < tongues.length; i++) this.showTongue(tongues[i], this.glows.all[i], this.tonguePieces.all[i], die);
    for (let i = 0; i < sparks.length; i++) {
      const spark = sparks[i];
      const g = this.sparkPieces.all[i];
      const age = this.age - spark.bornAt;
      const f = still ? 0.3 : cycle(age / spark.cycle, 1);
      g.visible = !still && age > 0;
      if (!g.visible) continue;
      const wind = this.windAt(spark.x, spark.y);
      g.position.set(
        spark.x + spark.drift * f + (3 + 12 * f) * Math.sin(7 * f + spark.phase) + 75 * f * wind.x,
        spark.y - spark.rise * f + 50 * f * wind.y,
      );
      g.alpha = Math.min(1, 6 * f) * (1 - f);
    }
  }

  /** The bed, drawn up to the pen, and the hot spot at the pen. */
  private drawBed(): void {
    const { bed } = this.model;
    const reached = this.reducedMotion ? bed.length : reachedCount(bed, this.age, timing.bedLag);
    this.hot.visible = reached > 0;
    if (reached > 0) this.hot.position.set(bed[reached - 1].x, bed[reached - 1].y);
    if (!this.bedGate.changed(bed.length, reached)) return;
    const g = this.bed.clear();
    if (reached < 2) return;
    for (let k = 0; k <= bedLook.glows.length; k++) {
      g.moveTo(bed[0].x, bed[0].y);
      for (let i = 1; i < reached; i++) g.lineTo(bed[i].x, bed[i].y);
      if (k < bedLook.glows.length) g.stroke({ color: bedLook.glow, ...bedLook.glows[k], cap: 'round', join: 'round' });
    }
    g.stroke({ color: bedLook.line, width: 5, alpha: 0.4, cap: 'round', join: 'round' });
  }

  private showTongue(tongue: RoaringTongue, glowPiece: Graphics, piece: Container, die: number): void {
    const still = this.reducedMotion;
    const age = this.age - tongue.bornAt;
    const shown = age > 0;
    glowPiece.visible = shown;
    piece.visible = shown;
    if (!shown) return;
    const c = clamp(age / timing.grow);
    const grow = (1 - (1 - c) ** 3) * (1 + 0.2 * Math.sin(Math.PI * c));
    const s = still ? 0 : age / 1000;
    const phase = s * tongue.rate;
    const flicker = still
      ? 1
      : 1 + 0.12 * Math.sin(phase + tongue.phase) + 0.07 * Math.sin(2.7 * phase + 1.7 * tongue.phase) + 0.03 * Math.sin(5.3 * phase);
    const h = tongue.height * grow * flicker * die;
    const wind = this.windAt(tongue.x, tongue.y);
    const sway = still ? 0 : (5 + 0.06 * h) * (Math.sin(0.8 * phase + tongue.phase) + 0.4 * Math.sin(1.9 * phase + 2.3 * tongue.phase));
    const tip = tongue.lean + sway + 0.8 * h * wind.x;
    // The outline licks upward: a narrowing pulse of the tongue's width stands in for the wave along its edge.
    const lick = still ? 1 : 1 + 0.12 * Math.sin(5 * 0.5 + tongue.phase - 1.6 * phase);
    this.tip = tip;
    this.height = h;
    this.lick = lick;
    this.rise = still ? 1 : 0.85 + 0.3 * Math.sin(1.7 * phase + tongue.phase) ** 2;
    this.leanShapes(piece.children, tongue.height);
    glowPiece.position.set(tongue.x + 0.3 * tip, tongue.y - 0.4 * h);
    glowPiece.scale.set(Math.max(0.001, h / tongue.height));
    glowPiece.alpha = c;
  }

  /** Leans a tongue's side lick and nested shapes, drawn for height `drawn`, to this frame's tip, height, lick and the side's rise. */
  private leanShapes(pieces: readonly Container[], drawn: number): void {
    const { tip, height: h, lick } = this;
    leanTo(pieces[0], 0.6 * tip, side.height * h * this.rise, side.height * drawn);
    for (let k = 0; k < shapes.length; k++) {
      const shape = pieces[k + 1];
      leanTo(shape, shapes[k].tip * tip, shapes[k].height * h, shapes[k].height * drawn);
      shape.scale.x = lick * (k === 0 ? 1 : 1 / lick ** 0.5);
    }
  }
}
