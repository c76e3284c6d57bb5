import { Graphics, Matrix } from 'pixi.js';
import { clamp, easeOutBack, mixColour, resampleStroke, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { starShape } from '../kit/drawing';
import { layShapes, shapesDrawnBy, stillLook, type BuiltShape } from '../kit/drawnPieces';
import { ageClock, LivingView } from '../kit/livingView';
import type { MotionMesh } from '../kit/motionMesh';
import type { MotionLook } from '../kit/motionProgram';
import { KeyGate, SettleGate } from '../kit/redrawGates';
import { reachedCount } from '../kit/timing';
import { hangingSway, wavering } from '../light/lightKit';
import { glintStarLook, shapesOf } from './restingMetal';

const most = 48;
const tapBelow = 12;
const sizeModel = { base: 5.5, pressure: 5, slow: 4.5, randomBase: 0.9, random: 0.22 };
const lanternModel = {
  bracketChain: 2.7,
  chainBase: 1.5,
  chainRandom: 0.5,
  tallBase: 0.92,
  tallRandom: 0.24,
  lightBase: 0.5,
  lightPressure: 0.3,
  lightSlow: 0.25,
  lightRandom: 0.12,
  leanBase: 0.3,
  leanRandom: 0.14,
  swingBase: 2.6,
  swingRandom: 0.5,
  bronzeChance: 0.38,
  tapAbove: 3.6,
  tapDelay: 40,
  delay: 30,
  cordLeast: 8,
  cordPer: 360,
  spacingSizes: 2.4,
  spacingBase: 8,
  spacingSpeed: 45,
};
const timing = { drop: 420, overshoot: 1.4, most: 1.15, chainRate: 1.2, lightFrom: 260, lightTime: 650, fade: 3, settle: 1150 };
const sway = { a: 0.05, aRate: 0.9, b: 0.018, bRate: 1.7 };
/** A flame's flicker: one plus its waves; the kit's `lantern` lick runs the first two, the third and smallest is left out. */
const flickerWaves = [
  { amount: 0.1, rate: 8.3, phase: 1 },
  { amount: 0.07, rate: 13.7, phase: 2 },
  { amount: 0.04, rate: 21.3, phase: 3 },
];
const breath = { amount: 0.07, rate: 1.25 };
const cordLook = [
  { colour: 0x9c7442, width: 1.6, alpha: 0.45, dx: 0.5, dy: 0.3 },
  { colour: 0xcfa763, width: 1.1, alpha: 0.9, dx: 0, dy: 0 },
  { colour: 0xffeab6, width: 0.6, alpha: 0.7, dx: -0.5, dy: -0.3 },
];
/** The lantern's heights below its chain, in sizes: the cap, the glass and the base. */
const body = { capTop: 0.6, capBottom: 1.32, glassTall: 2.1, glassBottomShare: 0.86, base: 0.22, knob: 0.16, bar: 0.12 };
const palettes = {
  brass: { dark: 0x9c6e2e, main: 0xe4b653, light: 0xfff1bf },
  bronze: { dark: 0x7f5636, main: 0xc28f5c, light: 0xf6d6a6 },
};
const glassLook = { cold: 0xdcecf1, warm: 0xffd06e, coldPane: 0xf2fafc, warmPane: 0xffe9a6, alphaBase: 0.26, alphaLight: 0.4 };
const haloLook = { discs: 8, base: 1.4, step: 0.36, inner: 0xffc65c, outer: 0xffe7a0, alpha: 0.042 };
const flameLook = {
  above: 0.3,
  heightBase: 0.42,
  heightLight: 0.38,
  tongues: [
    { colour: 0xffb347, alpha: 0.9, width: 0.34, height: 1 },
    { colour: 0xffd975, alpha: 0.95, width: 0.24, height: 0.74 },
    { colour: 0xfffbe6, alpha: 1, width: 0.13, height: 0.45 },
  ],
  glow: 0xffe9a8,
  lean: 0.6,
  side: 0.04,
};
const glintLook = { periodBase: 5, periodRandom: 4, share: 0.1, size: 3 };

export interface Lantern {
  /** The point it hangs from. */
  readonly x: number;
  readonly y: number;
  readonly size: number;
  readonly chain: number;
  readonly tall: number;
  readonly light: number;
  readonly lean: number;
  readonly swing: number;
  readonly sway: number;
  readonly flicker: number;
  readonly bronze: boolean;
  readonly bornAt: number;
  /** The wall side of a bracket (+1 or -1), 0 on a cord. */
  readonly bracket: number;
}

export interface LanternsModel {
  readonly phase: number;
  readonly cord: readonly { readonly x: number; readonly y: number; readonly time: number }[];
  readonly lanterns: readonly Lantern[];
}

const emptyLanterns: LanternsModel = { phase: 0, cord: [], lanterns: [] };

const sizeOf = (pressure: number, speed: number) => sizeModel.base + sizeModel.pressure * pressure + sizeModel.slow * (1 - speed);

/** Lanterns hung on chains below a cord along the path, or one lantern on a wall bracket for a tap. */
export function lanternsModelOf(stroke: StrokeRecord): LanternsModel {
  const first = stroke.points[0];
  if (!first) return emptyLanterns;
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const m = lanternModel;
  const lantern = (x: number, y: number, pressure: number, speed: number, side: number, bornAt: number, bracket: number): Lantern => {
    const size = sizeOf(pressure, speed) * (sizeModel.randomBase + sizeModel.random * r());
    return {
      x,
      y,
      size,
      chain: size * (bracket !== 0 ? m.bracketChain : m.chainBase + m.chainRandom * r()),
      tall: m.tallBase + m.tallRandom * r(),
      light: clamp(m.lightBase + m.lightPressure * pressure + m.lightSlow * (1 - speed) + m.lightRandom * (r() - 0.5)),
      lean: -side * (m.leanBase + m.leanRandom * r()),
      swing: m.swingBase + m.swingRandom * r(),
      sway: 2 * Math.PI * r(),
      flicker: 2 * Math.PI * r(),
      bronze: r() < m.bronzeChance,
      bornAt,
      bracket,
    };
  };
  const length = strokeLength(stroke) - first.distance;
  if (length < tapBelow) {
    const side = r() < 0.5 ? -1 : 1;
    const above = m.tapAbove * sizeOf(first.pressure, first.speed);
    return {
      phase,
      cord: [],
      lanterns: [lantern(first.x, first.y - above, first.pressure, first.speed, side, first.time + m.tapDelay, side)],
    };
  }
  const cord = resampleStroke(stroke, () => Math.max(m.cordLeast, length / m.cordPer)).map(({ x, y, time }) => ({ x, y, time }));
  const lanterns = resampleStroke(stroke, (s) => sizeOf(s.pressure, s.speed) * m.spacingSizes + m.spacingBase + m.spacingSpeed * s.speed)
    .slice(0, most)
    .map((s) => lantern(s.x, s.y, s.pressure, s.speed, Math.cos(s.angle) >= 0 ? 1 : -1, s.time + m.delay, 0));
  return { phase, cord, lanterns };
}

type Palette = (typeof palettes)['brass'];

/** A bar stroked in three passes: shade, body and a highlight toward the light. */
function bar(g: Graphics, points: readonly number[], width: number, palette: Palette): void {
  const passes = [
    { colour: palette.dark, width, dx: 0.3 * width, dy: 0.3 * width },
    { colour: palette.main, width: 0.7 * width, dx: 0, dy: 0 },
    { colour: palette.light, width: 0.3 * width, dx: -0.28 * width, dy: -0.28 * width },
  ];
  for (const pass of passes) {
    g.moveTo(points[0] + pass.dx, points[1] + pass.dy);
    for (let k = 2; k < points.length; k += 2) g.lineTo(points[k] + pass.dx, points[k + 1] + pass.dy);
    g.stroke({ color: pass.colour, width: pass.width, cap: 'round', join: 'round' });
  }
}

/** The glass's corners below the cap, at full size: top half-width one size, bottom 0.86 sizes. */
function glassOf(l: Lantern): { top: number; bottom: number; outline: number[] } {
  const m = l.size;
  const top = body.capBottom * m;
  const bottom = top + body.glassTall * m * l.tall;
  const low = body.glassBottomShare * m;
  return { top, bottom, outline: [-m, top, m, top, low, bottom, -low, bottom] };
}

function chainPiece(l: Lantern, palette: Palette): Graphics {
  const g = new Graphics();
  const m = l.size;
  const links = Math.max(2, Math.round(l.chain / (0.6 * m)));
  const step = l.chain / links;
  for (let k = 0; k < links; k++) {
    const wide = k % 2 === 0 ? 0.17 * m : 0.06 * m;
    g.ellipse(0, (k + 0.5) * step, wide, 0.34 * m).stroke({ color: palette.dark, width: 0.9 });
    g.ellipse(-0.2, (k + 0.5) * step - 0.2, wide, 0.34 * m).stroke({ color: palette.main, width: 0.5 });
  }
  return g;
}

/** Cap, frame bars and base of a lantern about the end of its chain, at full size. */
function metalPiece(l: Lantern, palette: Palette): Graphics {
  const g = new Graphics();
  const m = l.size;
  const { top, bottom } = glassOf(l);
  const low = body.glassBottomShare * m;
  g.moveTo(0, 0)
    .quadraticCurveTo(0.25 * m, 0.3 * m, 0, body.capTop * m)
    .stroke({ color: palette.dark, width: 1 });
  g.poly([0, body.capTop * m, 1.15 * m, top - 0.1 * m, -1.15 * m, top - 0.1 * m]).fill(palette.main);
  g.poly([0, body.capTop * m, -1.15 * m, top - 0.1 * m, -0.3 * m, top - 0.1 * m]).fill({ color: palette.light, alpha: 0.6 });
  g.circle(0, body.capTop * m, body.knob * m).fill(palette.main);
  bar(g, [-1.2 * m, top, 1.2 * m, top], body.bar * m * 2, palette);
  bar(g, [-m, top, -low, bottom], body.bar * m, palette);
  bar(g, [m, top, low, bottom], body.bar * m, palette);
  for (const share of [-0.33, 0.33]) bar(g, [share * m, top, share * low, bottom], 0.6 * body.bar * m, palette);
  bar(g, [-1.05 * low, bottom, 1.05 * low, bottom], body.bar * m * 2, palette);
  g.rect(-0.7 * low, bottom + 0.1 * m, 1.4 * low, body.base * m).fill(palette.dark);
  g.circle(0, bottom + (0.1 + body.base) * m + 0.1 * m, body.knob * m).fill(palette.main);
  g.poly([-0.75 * m, top + 0.2 * m, -0.62 * m, top + 0.2 * m, -0.55 * low, bottom - 0.25 * m, -0.66 * low, bottom - 0.25 * m]).fill({
    color: 0xffffff,
    alpha: 0.55,
  });
  return g;
}

function glassPiece(l: Lantern, warm: boolean): Graphics {
  const { outline } = glassOf(l);
  const inset = 0.14 * l.size;
  const pane = outline.map((v, k) => (k % 2 === 0 ? v * 0.8 : v + (k < 4 ? inset : -inset)));
  return new Graphics()
    .poly(outline)
    .fill({ color: warm ? glassLook.warm : glassLook.cold, alpha: glassLook.alphaBase + glassLook.alphaLight * l.light })
    .poly(pane)
    .fill({ color: warm ? glassLook.warmPane : glassLook.coldPane, alpha: 0.5 });
}

function haloPiece(l: Lantern): Graphics {
  const g = new Graphics();
  for (let k = haloLook.discs - 1; k >= 0; k--) {
    g.circle(0, 0, l.size * (haloLook.base + haloLook.step * k)).fill({
      color: mixColour(haloLook.inner, haloLook.outer, k / (haloLook.discs - 1)),
      alpha: haloLook.alpha * l.light,
    });
  }
  return g;
}

/** The flame at unit height, its base at the origin: three nested tongues over a glow disc. */
function flamePiece(): Graphics {
  const g = new Graphics().ellipse(0, -0.4, 0.55, 0.6).fill({ color: flameLook.glow, alpha: 0.45 });
  for (const tongue of flameLook.tongues) {
    const w = tongue.width;
    const h = tongue.height;
    g.moveTo(0, 0)
      .bezierCurveTo(-1.3 * w, -0.1 * h, -0.6 * w, -0.7 * h, 0, -h)
      .bezierCurveTo(0.6 * w, -0.7 * h, 1.3 * w, -0.1 * h, 0, 0)
      .fill({ color: tongue.colour, alpha: tongue.alpha });
  }
  return g;
}

function bracketPiece(l: Lantern, palette: Palette): Graphics {
  const g = new Graphics();
  const m = l.size;
  const wall = l.bracket * 2.2 * m;
  g.rect(wall - 0.2 * m, -0.9 * m, 0.4 * m, 1.8 * m).fill(palette.dark);
  bar(g, [wall, 0, 0, 0], 0.22 * m, palette);
  bar(g, [wall, 0.7 * m, 0.5 * wall, 0], 0.14 * m, palette);
  return g.circle(0, 0, 0.18 * m).stroke({ color: palette.dark, width: 1 });
}

/**
 * A lantern `since` ms after its birth: how far it has dropped (c), its growth, its chain's
 * length, how far its light is on (u) and its fade.
 */
export function lanternState(l: Lantern, since: number) {
  const c = clamp(since / timing.drop);
  return {
    c,
    grown: 0.5 + 0.5 * clamp(easeOutBack(c, timing.overshoot), 0, timing.most),
    h: l.chain * (0.4 + 0.6 * clamp(timing.chainRate * c)),
    u: clamp((since - timing.lightFrom) / timing.lightTime),
    alpha: clamp(timing.fade * c),
  };
}

/** One lantern's pieces, built once: chain, halo, cold and warm glass, flame, metal and its bracket. */
interface LanternShapes {
  readonly chain: readonly BuiltShape[];
  readonly halo: readonly BuiltShape[];
  readonly cold: readonly BuiltShape[];
  readonly warm: readonly BuiltShape[];
  readonly flame: readonly BuiltShape[];
  readonly metal: readonly BuiltShape[];
  readonly bracket: readonly BuiltShape[];
}

function lanternShapes(l: Lantern): LanternShapes {
  const palette = l.bronze ? palettes.bronze : palettes.brass;
  return {
    chain: shapesOf(chainPiece(l, palette)),
    halo: shapesOf(haloPiece(l)),
    cold: shapesOf(glassPiece(l, false)),
    warm: shapesOf(glassPiece(l, true)),
    flame: shapesOf(flamePiece()),
    metal: shapesOf(metalPiece(l, palette)),
    bracket: l.bracket !== 0 ? shapesOf(bracketPiece(l, palette)) : [],
  };
}

/** Milliseconds after its birth by which a lantern's first swing has died away (to a quarter of a percent). */
const settledAfter = 6000;
const star = starShape();

/** A placement within a parent's: `local`, then `parent`. */
const within = (parent: Matrix, local: Matrix) => parent.clone().append(local);

/** Scratch of one shape's vertices as laid: points, and offsets its flicker scales. */
const laid = { points: [] as number[], scaled: [] as number[] };

/**
 * Lays shapes placed by `matrix`, their alphas times `alpha`; with `upward`, the offsets of their
 * points along the matrix's y axis are what the look's size scales (a flame flickering in height).
 */
function layPlaced(mesh: MotionMesh, shapes: readonly BuiltShape[], matrix: Matrix, look: MotionLook, alpha = 1, upward = false): void {
  if (!upward) return layShapes(mesh, shapes, look, matrix, alpha);
  const { a, b, c, d, tx, ty } = matrix;
  const { points, scaled } = laid;
  for (const shape of shapes) {
    const p = shape.points;
    points.length = scaled.length = p.length;
    for (let k = 0; k < p.length; k += 2) {
      points[k] = a * p[k] + c * p[k + 1] + tx;
      points[k + 1] = b * p[k] + d * p[k + 1] + ty;
      scaled[k] = c * p[k + 1];
      scaled[k + 1] = d * p[k + 1];
    }
    mesh.addTriangles(points, shape.triangles, shape.colour, shape.alpha * alpha, look, undefined, scaled);
  }
}

/**
 * Lanterns hanging on chains below a cord drawn along the path, their flames flickering. Cord,
 * brackets, lanterns and glints are laid into one motion mesh every frame while the lanterns
 * drop, light and swing in, and then once: the kit's program sways each lantern about where it
 * hangs, flickers its flame and breathes its halo, which ride the sway on its first wave, and
 * flashes the glint on its cap.
 */
export class LanternView extends LivingView {
  private readonly mesh = this.container.addChild(this.motionMesh());
  private model: LanternsModel = emptyLanterns;
  private shapes: LanternShapes[] = [];
  private cordShapes: BuiltShape[] = [];
  private readonly cordReached = new KeyGate();
  private readonly laidGate = new SettleGate();

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    // Zoomed in past what their curves were built for, the pieces are built and laid again.
    this.mesh.relay = () => {
      this.shapes = this.model.lanterns.map(lanternShapes);
      this.cordReached.changed(Number.NaN);
      this.lay();
    };
  }

  protected rebuild(): void {
    this.model = lanternsModelOf(this.stroke);
    this.shapes = this.model.lanterns.map(lanternShapes);
    this.cordReached.changed(Number.NaN);
    this.laidGate.unsettle();
  }

  protected draw(): void {
    const last = this.model.lanterns[this.model.lanterns.length - 1];
    const grownAt = Math.max(this.lastPointTime, last?.bornAt ?? 0) + settledAfter;
    if (this.standsStill(grownAt)) return;
    if (this.laidGate.due(this.motionChanged, this.reducedMotion || this.age >= grownAt)) this.lay();
  }

  private lay(): void {
    const mesh = this.mesh;
    const { lanterns } = this.model;
    mesh.begin();
    this.layCord();
    // A bracket is up on its wall before its lantern drops onto it.
    for (let i = 0; i < lanterns.length; i++)
      layShapes(mesh, this.shapes[i].bracket, stillLook, new Matrix().translate(lanterns[i].x, lanterns[i].y));
    for (let i = 0; i < lanterns.length; i++) this.layLantern(i, false);
    for (let i = 0; i < lanterns.length; i++) this.layLantern(i, true);
    mesh.end();
  }

  /** The cord up to the points reached (all under reduced motion), built again only when another is reached. */
  private layCord(): void {
    const { cord } = this.model;
    const reached = this.reducedMotion ? cord.length : reachedCount(cord, this.age, 0);
    if (this.cordReached.changed(reached))
      this.cordShapes = shapesDrawnBy((g) => {
        if (reached < 2) return;
        for (const look of cordLook) {
          g.moveTo(cord[0].x + look.dx, cord[0].y + look.dy);
          for (let i = 1; i < reached; i++) g.lineTo(cord[i].x + look.dx, cord[i].y + look.dy);
          g.stroke({ color: look.colour, width: look.width, alpha: look.alpha, cap: 'round', join: 'round' });
        }
      });
    layShapes(this.mesh, this.cordShapes);
  }

  /** Lays lantern i as it drops, lights and settles at this age (or its glint, with `glint`). */
  private layLantern(i: number, glint: boolean): void {
    const l = this.model.lanterns[i];
    const since = this.reducedMotion ? Infinity : this.age - l.bornAt;
    if (!(since >= 0)) return;
    const mesh = this.mesh;
    const { c, grown, h, u, alpha } = lanternState(l, since);
    // The first swing dies away on the CPU; the idle sway runs in the kit's program.
    const settling = Number.isFinite(since) ? l.lean * Math.exp(-since / timing.settle) * Math.cos((l.swing * since) / 1000) : 0;
    const hanging = {
      x: l.x,
      y: l.y,
      rate: sway.aRate,
      phase: l.sway,
      bornAt: 0,
      swing: [sway.bRate, 2 * l.sway, sway.b / sway.a] as const,
    };
    const group = new Matrix().rotate(settling).translate(l.x, l.y);
    /** The idle sway's first wave carries a piece whose middle hangs `below` the lantern's hook. */
    const carried = (below: number, bornAt = 0): MotionLook['bob'] => [sway.aRate, l.sway + sway.aRate * bornAt, -sway.a * below, 0];
    if (glint) {
      if (this.reducedMotion || c < 1) return;
      const period = glintLook.periodBase + glintLook.periodRandom * (l.flicker / (2 * Math.PI));
      const y = h + body.capTop * l.size * grown + 0.3 * l.size;
      const bornAt = l.bornAt / 1000;
      mesh.addShaped(star, l.x - y * Math.sin(settling) - 0.4 * l.size, l.y + y * Math.cos(settling), 0xffffff, 1, {
        ...glintStarLook(period, l.sway, bornAt, glintLook.share, glintLook.size),
        bob: carried(y, bornAt),
      });
      return;
    }
    const shapes = this.shapes[i];
    const swaying: MotionLook = { ...hangingSway(hanging), still: 1 };
    layPlaced(mesh, shapes.chain, within(group, new Matrix().scale(grown, h / l.chain)), swaying, alpha);
    const hung = within(group, new Matrix().scale(grown, grown).translate(0, h));
    const { top, bottom } = glassOf(l);
    const middle = h + (grown * (top + bottom)) / 2;
    // The halo breathes by 1 + 0.07 sin(1.25 t + flicker): laid 1.07 bright, faded to its breath / 1.07.
    const breathing = wavering(breath.rate, l.flicker, 0, 1 / (1 + breath.amount), breath.amount / (1 + breath.amount));
    const haloAt = within(hung, new Matrix().translate(0, (top + bottom) / 2));
    layPlaced(mesh, shapes.halo, haloAt, { ...breathing, still: 0.5, bob: carried(middle) }, alpha * u * (1 + breath.amount));
    layPlaced(mesh, shapes.cold, hung, swaying, alpha);
    layPlaced(mesh, shapes.warm, hung, swaying, alpha * u);
    const height = l.size * (flameLook.heightBase + flameLook.heightLight * l.light) * u;
    if (height > 0) {
      const base = bottom - flameLook.above * l.size;
      const flameAt = within(
        hung,
        new Matrix()
          .scale(l.size * (flameLook.heightBase + flameLook.heightLight * l.light), height)
          .rotate(-flameLook.lean * settling)
          .translate(0, base),
      );
      const flicker: MotionLook = {
        motion: 'lick',
        flicker: 'lantern',
        rate: flickerWaves[0].rate,
        phase: l.flicker,
        bias: -1,
        sizeBase: 0,
        sizeGrowth: 1,
        turn: { by: flameLook.side, rate: 11, phase: l.flicker },
        bob: carried(h + grown * base),
        still: 1,
      };
      layPlaced(mesh, shapes.flame, flameAt, flicker, alpha, true);
    }
    layPlaced(mesh, shapes.metal, hung, swaying, alpha);
  }
}
