import { Container, GraphicsContext } from 'pixi.js';
import { clamp, easeOutBack, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { layDrawing, layScaledShapes, shapesDrawnBy, stillLook, type BuiltShape } from '../kit/drawnPieces';
import { ageClock, LivingView } from '../kit/livingView';
import type { MotionMesh } from '../kit/motionMesh';
import { leaning, type MotionLook } from '../kit/motionProgram';
import { PieceObjects } from '../kit/pieceObjects';
import { SettleGate } from '../kit/redrawGates';
import { cycle } from '../kit/timing';
import { flameShape } from './flameShape';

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

/** A flame's four glow discs about its base, drawn for the flame at its full reach. */
function glowShapes(flame: Flame): BuiltShape[] {
  const width = flame.tongues[0].width;
  return shapesDrawnBy((g) => {
    for (let k = 0; k < 4; k++) {
      g.circle(0, -flame.reach * (0.42 - 0.04 * k), (0.5 * flame.reach + width) * (1.5 - 0.3 * k) + 5);
      g.fill({ color: glowLook.colours[k], alpha: glowLook.alpha });
    }
  });
}

/** A coal's ellipses where it lies: the base that stays and the hot part that pulses. */
function coalShapes(coal: Coal): { readonly base: BuiltShape[]; readonly hot: BuiltShape[] } {
  const { x, y, radius } = coal;
  const { outer, inner, core } = coalLook;
  return {
    base: shapesDrawnBy((g) => {
      g.ellipse(x, y, 1.35 * radius, 0.85 * radius).fill({ color: outer.colour, alpha: outer.alpha });
      g.ellipse(x, y - 0.1 * radius, 0.85 * radius, 0.5 * radius).fill({ color: inner.colour, alpha: inner.alpha });
    }),
    hot: shapesDrawnBy((g) => {
      g.ellipse(x, y - 0.1 * radius, 0.85 * radius, 0.5 * radius).fill({ color: inner.colour, alpha: inner.pulse });
      g.circle(x, y - 0.1 * radius, 0.3 * radius).fill({ color: core.colour, alpha: core.alpha });
    }),
  };
}

/** A tongue's three nested shapes, each upright above its base at the origin, its drawn height beside it. */
function tongueShapes(tongue: Tongue): { readonly shape: BuiltShape; readonly drawn: number }[] {
  return layers.flatMap((layer) => {
    const drawn = tongue.height * layer.height;
    return shapesDrawnBy((g) => flameShape(g, 0, 0, 0, drawn, tongue.width * layer.width).fill({ color: layer.colour })).map((shape) => ({
      shape,
      drawn,
    }));
  });
}

/** An ember's halo and core about its centre. */
const emberDrawing = (g: GraphicsContext) =>
  g
    .circle(0, 0, 2.8)
    .fill({ color: emberLook.halo, alpha: emberLook.haloAlpha })
    .circle(0, 0, 1)
    .fill({ color: emberLook.core, alpha: emberLook.coreAlpha });

/** The coal's pulse o = 0.65 + 0.35 sin(s x rate + phase) as the alpha of its hot part: 0.3 + 0.7 x the kit's pulse. */
const coalPulse = (coal: Coal): MotionLook => ({
  motion: 'pulse',
  rate: coal.rate,
  phase: coal.phase,
  bornAt: coal.bornAt / 1000,
  gain: 0.7,
  bias: -3 / 7,
  still: 0.5 + 0.5 * Math.sin(coal.phase),
});

/** A flame's glow breathing with its height, `grown` x (1 + 0.05 sin(2.3 s + 0.05 x)). */
const glowPulse = (flame: Flame, grown: number): MotionLook => ({
  motion: 'pulse',
  rate: 2.3,
  phase: 0.05 * flame.x,
  bornAt: flame.bornAt / 1000,
  bias: -1,
  sizeBase: 0.95 * grown,
  sizeGrowth: 0.1 * grown,
  still: 0.5 + 0.5 * Math.sin(0.05 * flame.x),
});

/** A tongue's flicker at rest under reduced motion: s = 0 and no flare. */
const stillFlicker = (tongue: Tongue) => 1 + 0.09 * Math.sin(tongue.phase) + 0.05 * Math.sin(1.7 * tongue.phase);

interface CampfireShapes {
  readonly glows: readonly BuiltShape[][];
  readonly coals: readonly ReturnType<typeof coalShapes>[];
  readonly tongues: readonly ReturnType<typeof tongueShapes>[][];
}

const noShapes: CampfireShapes = { glows: [], coals: [], tongues: [] };

/**
 * A line of small flames on glowing coals with embers rising. Glows, coals and tongues are laid
 * into two motion meshes while they grow (and when the wind at a flame changes) and then left:
 * the kit's program pulses the glows and coals and licks the tongues, each tongue's height
 * flickering and its tip swaying as its shape's skew did. Embers are drawn once and moved.
 */
export class CampfireView extends LivingView {
  private readonly glow = new Container();
  private readonly fire = new Container();
  private readonly glowMesh = this.glow.addChild(this.motionMesh());
  private readonly fireMesh = this.fire.addChild(this.motionMesh());
  private readonly emberLayer = this.fire.addChild(new Container());
  private model: CampfireModel = { flames: [], coals: [], sparks: [] };
  private shapes = noShapes;
  /** The wind's x at each flame as last laid. */
  private laidWind: number[] = [];
  private readonly laidGate = new SettleGate();
  private readonly emberPieces = new PieceObjects(this.emberLayer, () => {
    const mesh = this.motionMesh();
    const drawing = emberDrawing(new GraphicsContext());
    mesh.begin();
    layDrawing(mesh, drawing);
    mesh.end();
    drawing.destroy();
    return mesh;
  });
  /** Scratch of one shape's vertices as laid: points, offsets the flicker scales, weights of the sway. */
  private readonly points: number[] = [];
  private readonly scaled: number[] = [];
  private readonly weights: number[] = [];

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.glow, this.fire);
    // Zoomed in past what their curves were built for, the shapes are built again.
    this.glowMesh.relay = this.fireMesh.relay = () => {
      this.shapes = this.shapesOfModel();
      this.lay();
    };
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
  }

  protected rebuild(): void {
    this.model = campfireModelOf(this.stroke);
    this.shapes = this.shapesOfModel();
    this.laidWind = this.model.flames.map(() => 0);
    this.laidGate.unsettle();
    this.emberPieces.grow(this.model.sparks.length);
  }

  private shapesOfModel(): CampfireShapes {
    const { flames, coals } = this.model;
    return { glows: flames.map(glowShapes), coals: coals.map(coalShapes), tongues: flames.map((flame) => flame.tongues.map(tongueShapes)) };
  }

  protected draw(): void {
    const grownAt =
      this.lastPointTime + Math.max(timing.flameAfter + timing.flameGrow + 2 * timing.sideLag, timing.emberAfter + timing.emberFade);
    if (this.standsStill(grownAt)) return;
    if (this.motionChanged || this.environmentChanged) this.laidGate.unsettle();
    const { flames, sparks } = this.model;
    for (let i = 0; i < flames.length; i++) {
      const wind = this.laidFieldAt(flames[i].x, flames[i].y).x;
      if (wind !== this.laidWind[i]) {
        this.laidWind[i] = wind;
        this.laidGate.unsettle();
      }
    }
    if (this.laidGate.open) {
      this.lay();
      if (this.reducedMotion || this.age >= grownAt) this.laidGate.settle();
    }
    for (let i = 0; i < sparks.length; i++) this.drawEmber(sparks[i], i, this.emberPieces.all[i]);
  }

  /** Lays the glows, coals and tongues as they stand at this age and wind. */
  private lay(): void {
    const { coals, flames } = this.model;
    this.glowMesh.begin();
    this.fireMesh.begin();
    for (let i = 0; i < coals.length; i++) this.layCoal(coals[i], this.shapes.coals[i]);
    for (let i = 0; i < flames.length; i++) this.layFlame(flames[i], i);
    this.glowMesh.end();
    this.fireMesh.end();
  }

  private layCoal(coal: Coal, shapes: ReturnType<typeof coalShapes>): void {
    const fade = this.reducedMotion ? 1 : clamp((this.age - coal.bornAt) / timing.coalFade);
    if (fade <= 0) return;
    const pulse = coalPulse(coal);
    for (const shape of shapes.base) this.fireMesh.addTriangles(shape.points, shape.triangles, shape.colour, shape.alpha * fade, stillLook);
    for (const shape of shapes.hot) this.fireMesh.addTriangles(shape.points, shape.triangles, shape.colour, shape.alpha * fade, pulse);
  }

  private layFlame(flame: Flame, index: number): void {
    const age = this.reducedMotion ? Infinity : this.age - flame.bornAt;
    if (!(age > 0)) return;
    const c = clamp(age / timing.flameGrow);
    const grown = easeOutBack(c, 1);
    // The glow scales with the flame's height about its base.
    layScaledShapes(this.glowMesh, this.shapes.glows[index], flame.x, flame.y, c, glowPulse(flame, grown));
    // Only the wind's x blows the tongues.
    const wind = { x: this.laidWind[index], y: 0 };
    flame.tongues.forEach((tongue, i) => {
      const ci = clamp((age - timing.sideLag * i) / timing.flameGrow);
      if (ci > 0) this.layTongue(flame, tongue, this.shapes.tongues[index][i], ci, wind);
    });
  }

  /**
   * Lays a tongue's nested shapes as its skew stood them: a vertex a fraction e up its drawn
   * height moves aside by e x the tip's offset and stands e x h up. The program flickers h and
   * sways the tip, and the wind at the flame pushes the tip 0.8 x the tongue's height a unit,
   * growing with h.
   */
  private layTongue(
    flame: Flame,
    tongue: Tongue,
    shapes: ReturnType<typeof tongueShapes>,
    ci: number,
    wind: { readonly x: number; readonly y: number },
  ): void {
    const grown = easeOutBack(ci, 1);
    const still = this.reducedMotion;
    const lean = tongue.lean + (still ? 0.55 * tongue.width * Math.sin(tongue.phase) : 0);
    const x0 = flame.x + tongue.dx;
    const { points, scaled, weights } = this;
    shapes.forEach(({ shape, drawn }, k) => {
      const layer = layers[k];
      const lick: MotionLook = {
        motion: 'lick',
        rate: tongue.rate,
        phase: tongue.phase,
        bornAt: flame.bornAt / 1000,
        flicker: 'campfire',
        bias: -1,
        sizeBase: 0,
        sizeGrowth: grown,
        move: [0.55 * tongue.width * layer.tip, 0],
        still: stillFlicker(tongue),
      };
      const look = leaning(lick, flame.x, flame.y, wind, { push: [0.8 * tongue.height * layer.tip, 0, 0, 0] });
      const p = shape.points;
      points.length = scaled.length = p.length;
      weights.length = p.length / 2;
      for (let v = 0; v < p.length; v += 2) {
        const e = -p[v + 1] / drawn;
        points[v] = x0 + p[v] + layer.tip * e * lean;
        points[v + 1] = flame.y + grown * p[v + 1];
        scaled[v] = 0;
        scaled[v + 1] = p[v + 1];
        weights[v / 2] = e;
      }
      this.fireMesh.addTriangles(points, shape.triangles, shape.colour, layer.alpha * ci, look, weights, scaled);
    });
  }

  private drawEmber(ember: RisingEmber, i: number, piece: MotionMesh): void {
    const fade = this.reducedMotion ? 1 : clamp((this.age - ember.bornAt) / timing.emberFade);
    const f = this.reducedMotion ? 0.15 + 0.07 * i : cycle((this.age - ember.bornAt) / ember.cycle + ember.phase, 1) / emberLook.shown;
    // Hidden by its alpha, at rest: a mesh of no alpha is passed over without the view's drawing being gathered again.
    if (!(fade > 0 && f < 1)) {
      piece.alpha = 0;
      piece.position.set(0, 0);
      piece.scale.set(1);
      return;
    }
    const wind = this.windAt(ember.x, ember.y);
    piece.position.set(
      ember.x + ember.drift * f + 2.5 * Math.sin(6 * f + 6 * ember.phase) + 60 * f * wind.x,
      ember.y - ember.rise * f * (2 - f) * 0.85 + 40 * f * wind.y,
    );
    piece.scale.set(Math.max(0.001, ember.size * (1 - 0.5 * f)));
    piece.alpha = (1 - f) ** 1.2 * fade;
  }
}
