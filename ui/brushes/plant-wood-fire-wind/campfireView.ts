import { Container, Graphics } from 'pixi.js';
import { clamp, easeOutBack, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { ageClock, LivingView } from '../kit/livingView';
import { PieceObjects } from '../kit/pieceObjects';
import { cycle } from '../kit/timing';
import { flameShape, leanTo } from './flameShape';

const caps = { flames: 60, coals: 100, embers: 14 };
const timing = { flameAfter: 60, flameGrow: 600, sideLag: 80, coalAfter: 30, coalFade: 350, emberAfter: 500, emberFade: 400 };
/** The three nested shapes of a tongue, outer to inner: height, width and curl fractions, where the tip sits, look. */
const layers = [
  { height: 1, width: 1, curl: 1, tip: 1, colour: 0xee9a4a, alpha: 0.5 },
  { height: 0.72, width: 0.66, curl: 0.7, tip: 0.6, colour: 0xf8c868, alpha: 0.62 },
  { height: 0.38, width: 0.34, curl: 0.3, tip: 0.3, colour: 0xfff0c9, alpha: 0.72 },
];
const coalLook = {
  outer: { colour: 0xe9843c, alpha: 0.62 },
  inner: { colour: 0xf8bd62, alpha: 0.4, pulse: 0.45 },
  core: { colour: 0xfff0c4, alpha: 0.7 },
};
const glowLook = { colours: [0xf4b968, 0xf4b968, 0xf4b968, 0xffe0a0], alpha: 0.022 };
const emberLook = { halo: 0xf8c868, haloAlpha: 0.16, core: 0xffe3a2, coreAlpha: 0.85, shown: 0.55 };

export interface Tongue {
  readonly dx: number;
  readonly height: number;
  readonly width: number;
  readonly lean: number;
  readonly rate: number;
  readonly phase: number;
}

export interface Flame {
  readonly x: number;
  readonly y: number;
  readonly reach: number;
  readonly tongues: readonly Tongue[];
  readonly bornAt: number;
}

export interface Coal {
  readonly x: number;
  readonly y: number;
  readonly radius: number;
  readonly rate: number;
  readonly phase: number;
  readonly bornAt: number;
}

export interface RisingEmber {
  readonly x: number;
  readonly y: number;
  readonly rise: number;
  readonly drift: number;
  readonly size: number;
  readonly cycle: number;
  readonly phase: number;
  readonly bornAt: number;
}

export interface CampfireModel {
  readonly flames: readonly Flame[];
  readonly coals: readonly Coal[];
  readonly sparks: readonly RisingEmber[];
}

/** Samples spread out beyond `start` px along the stroke: spacing times 1 + max(0, distance - start)/k. */
const stretch = (distance: number, start: number, k: number) => 1 + Math.max(0, distance - start) / k;

/** Flames on a bed of coals, with a few embers rising; draws in the order the Part lists them. */
export function campfireModelOf(stroke: StrokeRecord): CampfireModel {
  const r = seededRandom(stroke.seed);
  const samples = resampleStroke(stroke, (s) => (18 + 18 * s.speed) * stretch(s.distance, 500, 600)).slice(0, caps.flames);
  const tap = samples.length === 1;
  const speeds = samples.map((s, i) => (i === 0 && samples.length > 1 ? samples[1].speed : s.speed));
  const smoothed = speeds.map((own, i) => ((speeds[i - 1] ?? own) + 2 * own + (speeds[i + 1] ?? own)) / 4);
  const flames = samples.map((s, i): Flame => {
    const slow = 1 - smoothed[i];
    const p = s.pressure;
    const reach = (15 + 34 * slow ** 2) * (0.78 + 0.42 * r()) * (0.7 + 0.6 * p) * (tap ? 0.62 : 1);
    const w = (8 + 5 * slow + 2.5 * r()) * (0.8 + 0.45 * p) * (tap ? 0.85 : 1);
    const l = r();
    const count = tap ? 3 : slow > 0.45 && l < 0.8 ? 3 : 2;
    const tongues: Tongue[] = [];
    for (let n = 0; n < count; n++) {
      const side = n % 2 === 1 ? -1 : 1;
      const main = n === 0;
      const dx = main ? 2 * (r() - 0.5) : side * (0.7 * w + 0.5 * w * r());
      const height = main ? reach : reach * (0.5 + 0.3 * r());
      const width = main ? w : w * (0.68 + 0.12 * r());
      const lean = main ? 4 * (r() - 0.5) + 2 * Math.cos(s.angle) : side * (1 + 2.5 * r());
      tongues.push({ dx, height, width, lean, rate: 3.2 + 3.6 * r(), phase: 2 * Math.PI * r() });
    }
    const x = tap ? s.x : s.x + 8 * (r() - 0.5);
    return { x, y: s.y, reach, tongues, bornAt: s.time + timing.flameAfter };
  });
  // Nearer flames (lower on the canvas) cover farther ones; ties keep their order along the stroke.
  const ordered = flames.map((flame, i) => ({ flame, i })).sort((a, b) => a.flame.y - b.flame.y || a.i - b.i);
  const coalSamples = resampleStroke(stroke, (s) => 8 * stretch(s.distance, 400, 500)).slice(0, caps.coals);
  const each = Math.ceil(7 / Math.max(1, coalSamples.length));
  const wide = each > 1 ? 1 : 0;
  const coals: Coal[] = [];
  for (const s of coalSamples) {
    for (let k = 0; k < each && coals.length < caps.coals; k++) {
      coals.push({
        x: s.x + ((10 + 16 * wide) / 2) * 2 * (r() - 0.5),
        y: s.y + ((5 + 6 * wide) / 2) * 2 * (r() - 0.5) + 1.5,
        radius: (2.6 + 2.2 * r()) * (0.75 + 0.5 * s.pressure),
        rate: 1.6 + 1.8 * r(),
        phase: 2 * Math.PI * r(),
        bornAt: s.time + timing.coalAfter,
      });
    }
  }
  const sparks: RisingEmber[] = [];
  const emberOf = (flame: Flame): RisingEmber => ({
    x: flame.x + 14 * (r() - 0.5),
    y: flame.y - 0.8 * flame.reach,
    rise: 34 + 36 * r() + 0.3 * flame.reach,
    drift: 28 * (r() - 0.5),
    size: 1.1 + 0.9 * r(),
    cycle: 2400 + 2200 * r(),
    phase: r(),
    bornAt: flame.bornAt + timing.emberAfter,
  });
  for (const { flame } of ordered) if (sparks.length < caps.embers && r() < 0.26) sparks.push(emberOf(flame));
  for (let tries = 0; tries < 4 && sparks.length < Math.min(2, 2 * ordered.length); tries++) {
    sparks.push(emberOf(ordered[tries % ordered.length].flame));
  }
  return { flames: ordered.map(({ flame }) => flame), coals, sparks };
}

/** One tongue: its three nested shapes, each drawn upright once and leaned by a skew. */
function tonguePiece(tongue: Tongue): Container {
  const piece = new Container();
  for (const layer of layers) {
    const h = tongue.height * layer.height;
    const shape = flameShape(new Graphics(), 0, 0, 0, h, tongue.width * layer.width);
    piece.addChild(shape.fill({ color: layer.colour }));
  }
  return piece;
}

/**
 * A line of small flames on glowing coals with embers rising. Every shape is drawn once: tongues
 * lean, stretch and fade through skew, scale and alpha, glows scale with their flame, coals pulse by alpha.
 */
export class CampfireView extends LivingView {
  private readonly glow = new Container();
  private readonly fire = new Container();
  private readonly coalLayer = new Container();
  private readonly flameLayer = new Container();
  private readonly emberLayer = new Container();
  private model: CampfireModel = { flames: [], coals: [], sparks: [] };
  private readonly glows = new PieceObjects(this.glow, (i) => this.glowPiece(this.model.flames[i]));
  private readonly coalPieces = new PieceObjects(this.coalLayer, (i) => this.coalPiece(this.model.coals[i]));
  private readonly flamePieces = new PieceObjects(this.flameLayer, (i) => {
    const piece = new Container();
    for (const tongue of this.model.flames[i].tongues) piece.addChild(tonguePiece(tongue));
    return piece;
  });
  /** The tongue being leaned: its tip's offset, height and growth. */
  private tip = 0;
  private height = 0;
  private grown = 0;
  private readonly emberPieces = new PieceObjects(this.emberLayer, () => {
    const g = new Graphics();
    g.circle(0, 0, 2.8).fill({ color: emberLook.halo, alpha: emberLook.haloAlpha });
    return g.circle(0, 0, 1).fill({ color: emberLook.core, alpha: emberLook.coreAlpha });
  });

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.glow, this.fire);
    this.fire.addChild(this.coalLayer, this.flameLayer, this.emberLayer);
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
  }

  protected rebuild(): void {
    this.model = campfireModelOf(this.stroke);
    // Flames are ordered by y: a new point can reorder them, so their pieces are made again.
    for (const pieces of [this.glows, this.coalPieces, this.flamePieces, this.emberPieces]) pieces.reset();
    this.glows.grow(this.model.flames.length);
    this.coalPieces.grow(this.model.coals.length);
    this.flamePieces.grow(this.model.flames.length);
    this.emberPieces.grow(this.model.sparks.length);
  }

  protected draw(): void {
    const grownAt =
      this.lastPointTime + Math.max(timing.flameAfter + timing.flameGrow + 2 * timing.sideLag, timing.emberAfter + timing.emberFade);
    if (this.standsStill(grownAt)) return;
    const { coals, flames, sparks } = this.model;
    for (let i = 0; i < coals.length; i++) this.drawCoal(coals[i], this.coalPieces.all[i]);
    for (let i = 0; i < flames.length; i++) this.drawFlame(flames[i], this.glows.all[i], this.flamePieces.all[i]);
    for (let i = 0; i < sparks.length; i++) this.drawEmber(sparks[i], i, this.emberPieces.all[i]);
  }

  private seconds(bornAt: number): number {
    return this.reducedMotion ? 0 : (this.age - bornAt) / 1000;
  }

  private glowPiece(flame: Flame): Graphics {
    const width = flame.tongues[0].width;
    const g = this.keptPiece(new Graphics(), 1.3);
    // Drawn for the flame at its full reach; its shown height scales it.
    for (let k = 0; k < 4; k++) {
      g.circle(0, -flame.reach * (0.42 - 0.04 * k), (0.5 * flame.reach + width) * (1.5 - 0.3 * k) + 5);
      g.fill({ color: glowLook.colours[k], alpha: glowLook.alpha });
    }
    g.position.set(flame.x, flame.y);
    return g;
  }

  private coalPiece(coal: Coal): Container {
    const piece = new Container();
    const base = new Graphics();
    const { outer, inner, core } = coalLook;
    base.ellipse(0, 0, 1.35 * coal.radius, 0.85 * coal.radius).fill({ color: outer.colour, alpha: outer.alpha });
    base.ellipse(0, -0.1 * coal.radius, 0.85 * coal.radius, 0.5 * coal.radius).fill({ color: inner.colour, alpha: inner.alpha });
    const hot = new Graphics();
    hot.ellipse(0, -0.1 * coal.radius, 0.85 * coal.radius, 0.5 * coal.radius).fill({ color: inner.colour, alpha: inner.pulse });
    hot.circle(0, -0.1 * coal.radius, 0.3 * coal.radius).fill({ color: core.colour, alpha: core.alpha });
    piece.addChild(base, hot);
    piece.position.set(coal.x, coal.y);
    return piece;
  }

  private drawCoal(coal: Coal, piece: Container): void {
    const fade = this.reducedMotion ? 1 : clamp((this.age - coal.bornAt) / timing.coalFade);
    piece.visible = fade > 0;
    piece.alpha = fade;
    const o = 0.65 + 0.35 * Math.sin(this.seconds(coal.bornAt) * coal.rate + coal.phase);
    piece.children[1].alpha = o;
  }

  private drawFlame(flame: Flame, glowPiece: Graphics, piece: Container): void {
    const age = this.reducedMotion ? Infinity : this.age - flame.bornAt;
    const shown = age > 0;
    glowPiece.visible = shown;
    piece.visible = shown;
    if (!shown) return;
    const c = clamp(age / timing.flameGrow);
    const s = this.seconds(flame.bornAt);
    const H = flame.reach * easeOutBack(c, 1) * (1 + 0.05 * Math.sin(2.3 * s + 0.05 * flame.x));
    glowPiece.scale.set(Math.max(0.001, H / flame.reach));
    glowPiece.alpha = c;
    const wind = this.windAt(flame.x, flame.y);
    const still = this.reducedMotion;
    for (let i = 0; i < flame.tongues.length; i++) {
      const tongue = flame.tongues[i];
      const tonguePiece = piece.children[i];
      const ci = clamp((age - timing.sideLag * i) / timing.flameGrow);
      tonguePiece.visible = ci > 0;
      if (ci <= 0) continue;
      const phase = s * tongue.rate;
      const flare = still ? 0 : 0.18 * Math.max(0, Math.sin(0.37 * phase + 3 * tongue.phase)) ** 6;
      const flicker = 1 + 0.09 * Math.sin(phase + tongue.phase) + 0.05 * Math.sin(2.7 * phase + 1.7 * tongue.phase) + flare;
      const h = tongue.height * easeOutBack(ci, 1) * flicker;
      const tip = tongue.lean + 0.55 * tongue.width * Math.sin(0.8 * phase + tongue.phase) + 0.8 * h * wind.x;
      tonguePiece.position.set(flame.x + tongue.dx, flame.y);
      this.tip = tip;
      this.height = h;
      this.grown = ci;
      this.leanLayers(tonguePiece.children, tongue.height);
    }
  }

  /** Leans and fades a tongue's nested shapes, drawn `drawn` tall, to this frame's tip, height and growth. */
  private leanLayers(shapes: readonly Container[], drawn: number): void {
    for (let k = 0; k < shapes.length; k++) {
      const shape = shapes[k];
      const layer = layers[k];
      leanTo(shape, layer.tip * this.tip, layer.height * this.height, layer.height * drawn);
      shape.alpha = layer.alpha * this.grown;
    }
  }

  private drawEmber(ember: RisingEmber, i: number, piece: Graphics): void {
    const fade = this.reducedMotion ? 1 : clamp((this.age - ember.bornAt) / timing.emberFade);
    const f = this.reducedMotion ? 0.15 + 0.07 * i : cycle((this.age - ember.bornAt) / ember.cycle + ember.phase, 1) / emberLook.shown;
    piece.visible = fade > 0 && f < 1;
    if (!piece.visible) return;
    const wind = this.windAt(ember.x, ember.y);
    piece.position.set(
      ember.x + ember.drift * f + 2.5 * Math.sin(6 * f + 6 * ember.phase) + 60 * f * wind.x,
      ember.y - ember.rise * f * (2 - f) * 0.85 + 40 * f * wind.y,
    );
    piece.scale.set(Math.max(0.001, ember.size * (1 - 0.5 * f)));
    piece.alpha = (1 - f) ** 1.2 * fade;
  }
}
