import { Matrix, type GraphicsContext } from 'pixi.js';
import { clamp, easeOutCubic, mixColour, resampleStroke, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { layShapes, shapesDrawnBy, stillLook, type BuiltShape } from '../kit/drawnPieces';
import { ovalPoints } from '../kit/drawing';
import { LivingView, type ClockRule } from '../kit/livingView';
import { leaning, type MotionLook } from '../kit/motionProgram';
import { ValuesGate } from '../kit/redrawGates';
import { steppedSeed } from '../kit/seeds';
import { PlantLayer, PlantWeather, swayAbout } from './plantLayer';

/** Brambles sway with the world's time. */
const clockRule: ClockRule = { ambient: 'world', still: 0 };

const caps = {
  canes: 40,
  all: { thorns: 190, leaves: 120, blossoms: 18, berries: 36 },
  main: { thorns: 130, leaves: 70, blossoms: 8, berries: 14 },
};
const steps = { cane: 2654435761, kind: 2246822507 };
const kinds = { thorns: 0, leaves: 1, blossoms: 2, berries: 3 } as const;
const timing = { lag: 25, arrive: 380, arrivePerPx: 5, thorn: 260, leaf: 520, blossom: 520, berry: 700, berryAfter: 300, settle: 900 };
const colours = {
  cane: 0xb5716a,
  green: 0x8fac6a,
  leaf: 0x6f9c55,
  leafLight: 0x93bd72,
  yellowed: 0xc9b860,
  thorn: 0xd9b3a0,
  blossom: 0xfffaf2,
  blossomCentre: 0xe8cf78,
  berries: [0xb04560, 0x8452a0, 0xc65a6e, 0x6c4c93],
  dry: 0xd8d2b2,
};
const wet = { thicker: 0.3, leaves: 0.38 };

export interface BrambleCane {
  /** Points about the cane's root, with the time each is reached. */
  readonly points: readonly { readonly x: number; readonly y: number; readonly time: number; readonly f: number }[];
  readonly x: number;
  readonly y: number;
  readonly width: number;
  readonly tone: number;
  readonly sway: number;
  readonly main: boolean;
  readonly length: number;
}

export interface BramblePiece {
  readonly cane: number;
  /** Index into the cane's points where it sits. */
  readonly at: number;
  readonly side: number;
  readonly size: number;
  readonly kind: number;
}

export interface BramblesModel {
  readonly canes: readonly BrambleCane[];
  readonly thorns: readonly BramblePiece[];
  readonly leaves: readonly BramblePiece[];
  readonly blossoms: readonly BramblePiece[];
  readonly berries: readonly BramblePiece[];
  readonly phase: number;
}

type Point = { x: number; y: number; time: number };

/** An arch from (0, 0) leaving at `angle`, turning down as it goes, `count` points over `length`, maybe hooked at its end. */
function archOf(
  angle: number,
  length: number,
  count: number,
  bend: number,
  hooked: boolean,
  start: number,
  arrive: number,
): BrambleCane['points'] {
  const points: { x: number; y: number; time: number; f: number }[] = [{ x: 0, y: 0, time: start, f: 0 }];
  let a = angle;
  const step = length / (count - 1);
  for (let k = 1; k < count; k++) {
    const f = k / (count - 1);
    a += bend / count + (hooked && f > 0.75 ? 3.2 * bend * (f - 0.75) : 0);
    const last = points[k - 1];
    points.push({ x: last.x + step * Math.cos(a), y: last.y + step * Math.sin(a), time: start + arrive * f, f });
  }
  return points;
}

/** Decorations along a cane every `gap()` px, from its own generator. */
function along(cane: BrambleCane, gap: () => number, make: (at: number, k: number) => BramblePiece | null, cap: number): BramblePiece[] {
  const pieces: BramblePiece[] = [];
  let d = gap() * 0.6;
  const stepLength = cane.length / Math.max(1, cane.points.length - 1);
  for (let k = 0; pieces.length < cap && d < cane.length; k++) {
    const piece = make(Math.min(cane.points.length - 1, Math.round(d / stepLength)), k);
    if (piece) pieces.push(piece);
    d += gap();
  }
  return pieces;
}

/** Thorny arching canes: the main cane along the stroke and side canes arching off it. */
export function bramblesModelOf(stroke: StrokeRecord): BramblesModel {
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const empty = { canes: [], thorns: [], leaves: [], blossoms: [], berries: [], phase };
  const { points } = stroke;
  if (points.length === 0) return empty;
  const length = strokeLength(stroke);
  const mean = (field: 'pressure' | 'speed') => points.reduce((sum, p) => sum + p[field], 0) / points.length;
  const heftOf = (p: number, speed: number) => 0.55 * p + 0.65 * (1 - speed);
  const canes: BrambleCane[] = [];
  if (length < 14) {
    const p = points[0].pressure;
    const caneLength = 34 + 16 * p + 10 * r();
    const h = heftOf(p, 0);
    const arch = archOf(
      -Math.PI / 2 + 0.7 * (r() < 0.5 ? -1 : 1),
      caneLength,
      12,
      1.9,
      true,
      points[0].time + timing.lag,
      timing.arrive + timing.arrivePerPx * caneLength,
    );
    canes.push({
      points: arch,
      x: points[0].x,
      y: points[0].y,
      width: 1.2 + 1.8 * h,
      tone: r(),
      sway: (1.2 + caneLength / 70) * (0.7 + 0.6 * r()),
      main: false,
      length: caneLength,
    });
  } else {
    // The main cane: samples every 7 px, averaged over two neighbours each side, with a wobble.
    const samples = resampleStroke(stroke, () => 7);
    const at = (i: number) => samples[clamp(i, 0, samples.length - 1)];
    const main: Point[] = samples.map((s, i) => {
      let x = 0;
      let y = 0;
      for (let k = -2; k <= 2; k++) {
        x += at(i + k).x;
        y += at(i + k).y;
      }
      const wobble = 1.6 * Math.sin(s.distance / 26 + phase);
      return { x: x / 5 - Math.sin(s.angle) * wobble, y: y / 5 + Math.cos(s.angle) * wobble, time: s.time + timing.lag };
    });
    // A 6-step hook at its end.
    const last = samples[samples.length - 1];
    const h = heftOf(mean('pressure'), mean('speed'));
    let a = last.angle;
    const turn = Math.sin(a) > 0 ? -1 : 1;
    for (let k = 0; k < 6; k++) {
      a += turn * 0.42;
      const prev = main[main.length - 1];
      main.push({ x: prev.x + 4 * Math.cos(a), y: prev.y + 4 * Math.sin(a), time: prev.time + 12 });
    }
    const origin = main[0];
    canes.push({
      points: main.map((p, i) => ({ x: p.x - origin.x, y: p.y - origin.y, time: p.time, f: i / (main.length - 1) })),
      x: origin.x,
      y: origin.y,
      width: 1.2 + 1.8 * h,
      tone: r(),
      sway: 0,
      main: true,
      length: length + 24,
    });
    // Side canes arch off the stroke.
    for (const s of resampleStroke(stroke, (q) => 34 + 58 * q.speed - 12 * q.pressure)) {
      if (canes.length >= caps.canes) break;
      const hs = heftOf(s.pressure, s.speed);
      if (r() > clamp(2.2 * (hs - 0.22))) continue;
      const caneLength = (42 + 46 * r()) * (0.65 + 0.7 * hs);
      const leave = 0.35 + 1.1 * r();
      const backwards = r() < 0.2;
      const base = backwards ? s.angle + Math.PI : s.angle;
      // Canes arch upward off the path.
      const up = Math.sin(base - leave) < Math.sin(base + leave) ? -1 : 1;
      const angle = base + up * leave;
      const hooked = r() < 0.22 + 0.3 * hs;
      const count = Math.round(clamp(caneLength / 6.5 + 2, 9, 22));
      const bend = -up * (1.2 + 0.8 * r());
      const arrive = timing.arrive + timing.arrivePerPx * caneLength;
      const sway = (1.2 + caneLength / 70) * (0.7 + 0.6 * r());
      const tone = r();
      const cane = {
        points: archOf(angle, caneLength, count, bend, hooked, s.time + timing.lag, arrive),
        x: s.x,
        y: s.y,
        width: 1.2 + 1.8 * hs,
        tone,
        sway,
        main: false,
        length: caneLength,
      };
      canes.push(cane);
      if (r() < clamp(1.2 * (hs - 0.3), 0, 0.75) && canes.length < caps.canes) {
        const mid = cane.points[Math.floor(count / 2)];
        const offLength = 0.72 * caneLength;
        canes.push({
          points: archOf(angle - up * 0.6, offLength, Math.max(9, Math.round(0.72 * count)), bend, false, mid.time, 0.72 * arrive),
          x: s.x + mid.x,
          y: s.y + mid.y,
          width: 0.72 * cane.width,
          tone,
          sway: 0.72 * sway,
          main: false,
          length: offLength,
        });
      }
    }
  }
  // Each cane's decorations from its own generators, so new canes never change those drawn.
  const totals = { thorns: 0, leaves: 0, blossoms: 0, berries: 0 };
  const lists: Record<keyof typeof totals, BramblePiece[]> = { thorns: [], leaves: [], blossoms: [], berries: [] };
  const h = heftOf(mean('pressure'), mean('speed'));
  canes.forEach((cane, c) => {
    const rng = (kind: number) => seededRandom(steppedSeed(steppedSeed(stroke.seed, c + 1, steps.cane), kind + 1, steps.kind));
    const capOf = (kind: keyof typeof totals) => Math.min(cane.main ? caps.main[kind] : Infinity, caps.all[kind] - totals[kind]);
    const add = (kind: keyof typeof totals, pieces: BramblePiece[]) => {
      totals[kind] += pieces.length;
      lists[kind].push(...pieces);
    };
    const rt = rng(kinds.thorns);
    add(
      'thorns',
      along(
        cane,
        () => 9 + 5 * rt(),
        (at, k) => ({ cane: c, at, side: k % 2 === 0 ? 1 : -1, size: 1.6 + 1.4 * rt(), kind: 0 }),
        capOf('thorns'),
      ),
    );
    const rl = rng(kinds.leaves);
    add(
      'leaves',
      along(
        cane,
        () => 13 + 11 * (1 - h) + 6 * rl(),
        (at, k) => ({ cane: c, at, side: k % 2 === 0 ? -1 : 1, size: 5 + 3 * rl(), kind: rl() < 0.1 ? 1 : 0 }),
        capOf('leaves'),
      ),
    );
    const rb = rng(kinds.blossoms);
    add(
      'blossoms',
      along(
        cane,
        () => 38 + 40 * rb(),
        (at) => (rb() < 0.5 ? { cane: c, at, side: rb() < 0.5 ? -1 : 1, size: 3 + 1.5 * rb(), kind: 0 } : null),
        capOf('blossoms'),
      ),
    );
    const rr = rng(kinds.berries);
    add(
      'berries',
      along(
        cane,
        () => 30 + 36 * rr(),
        (at) => (rr() < 0.55 ? { cane: c, at, side: 1, size: 3 + Math.floor(4 * rr()), kind: Math.floor(4 * rr()) } : null),
        capOf('berries'),
      ),
    );
  });
  return { canes, ...lists, phase };
}

const grownBy = (age: number, cane: BrambleCane, piece: BramblePiece, delay: number, span: number) =>
  clamp((age - cane.points[piece.at].time - delay) / span);

/** Wetness steps a cane is drawn at. */
const wetSteps = 5;
/** A side cane turns about its root by (12 + 2 sway) / its length a unit of wind x, at most this far either way. */
const windTurn = 0.6;

/** A cane's three layers, as built for its age and wetness step: the cane and thorns, the leaves, the blossoms and berries. */
interface BuiltCane {
  readonly cane: readonly BuiltShape[];
  readonly foliage: readonly BuiltShape[];
  readonly fruit: readonly BuiltShape[];
}

const noCane: BuiltCane = { cane: [], foliage: [], fruit: [] };

/**
 * Thorny arching canes with leaves, flowers and berries, laid into one motion mesh. Each cane and
 * its decorations are built about its root while they grow and when its wetness step changes,
 * and laid again then and when the wind strokes change; the kit's program sways the side canes
 * about their roots and turns them in the gusting wind; the main cane lies along the stroke.
 */
export class BramblesView extends LivingView {
  private model: BramblesModel = { canes: [], thorns: [], leaves: [], blossoms: [], berries: [], phase: 0 };
  private readonly weather = new PlantWeather(wetSteps);
  private drawnGates: ValuesGate[] = [];
  private built: BuiltCane[] = [];
  private settledAt: number[] = [];
  private settledBy = 0;
  private readonly plants = new PlantLayer(this.motionMesh(), () => {
    this.built = this.built.map(() => noCane);
    this.drawnGates = this.drawnGates.map(() => new ValuesGate());
    this.lay();
  });
  private readonly placement = new Matrix();

  constructor(stroke: StrokeRecord) {
    super(stroke, clockRule);
    this.container.addChild(this.plants.mesh);
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
  }

  /** A point of a cane and its direction, reused while a cane is drawn. */
  private readonly frame = { x: 0, y: 0, a: 0 };

  protected rebuild(): void {
    this.model = bramblesModelOf(this.stroke);
    const count = this.model.canes.length;
    this.drawnGates = this.model.canes.map(() => new ValuesGate());
    this.built = this.model.canes.map(() => noCane);
    this.weather.rebuild(count, count);
    // A cane has settled once its last decoration is fully grown.
    const last = this.model.canes.map((cane) => cane.points[cane.points.length - 1].time + timing.leaf);
    for (const berry of this.model.berries) {
      const cane = this.model.canes[berry.cane];
      last[berry.cane] = Math.max(last[berry.cane], cane.points[berry.at].time + timing.berryAfter + timing.berry);
    }
    this.settledAt = last.map((t) => t + timing.settle);
    this.settledBy = Math.max(0, ...this.settledAt);
  }

  protected draw(): void {
    // Under reduced motion every piece shows grown at once: the picture stands once the last point is reached.
    if (this.standsStill(this.lastPointTime + timing.lag)) return;
    const changed = this.weather.takeAll(
      this.model.canes,
      (w, x, y) => this.wetnessToward(w, x, y),
      (x, y) => this.laidFieldAt(x, y),
    );
    const still = this.reducedMotion;
    const growing = !still && this.age < this.settledBy;
    if (this.plants.due(growing, changed, this.stroke.points.length, still)) this.lay();
  }

  /** Lays every cane, then every cane's leaves, then their blossoms and berries, each about its root. */
  private lay(): void {
    const still = this.reducedMotion;
    const age = still ? Infinity : this.age;
    const { canes } = this.model;
    const { plants, weather } = this;
    for (let c = 0; c < canes.length; c++) {
      const growing = age < this.settledAt[c];
      const step = Math.round(wetSteps * weather.wet(c));
      // A growing cane is built at each new age, a settled one at each new wetness step.
      if (this.drawnGates[c].changed(growing, growing ? this.age : 0, step, still)) this.built[c] = this.buildCane(c, age, step / wetSteps);
    }
    plants.begin();
    for (const layer of ['cane', 'foliage', 'fruit'] as const)
      for (let c = 0; c < canes.length; c++) {
        const cane = canes[c];
        const look = still || cane.main ? stillLook : this.sideCaneLook(cane, weather.wind(c));
        const m = this.placement.set(1, 0, 0, 1, cane.x, cane.y);
        const tint = layer === 'foliage' ? mixColour(colours.dry, 0xffffff, weather.wet(c)) : 0xffffff;
        layShapes(plants.mesh, this.built[c][layer], look, m, 1, undefined, tint);
      }
    plants.end();
  }

  /** A side cane swaying about its root and turning in the wind field there, which the program gusts. */
  private sideCaneLook(cane: BrambleCane, wind: { readonly x: number; readonly y: number }): MotionLook {
    const sway = swayAbout(cane.x, cane.y, cane.sway / cane.length, 0.8, this.model.phase + 6 * cane.tone);
    return leaning(sway, cane.x, cane.y, wind, { turn: (12 + 2 * cane.sway) / cane.length, limit: windTurn });
  }

  /** Builds a cane's layers about its root as they stand at `age` and wetness `w`. */
  private buildCane(c: number, age: number, w: number): BuiltCane {
    const cane = this.model.canes[c];
    const reached = cane.points.filter((p) => p.time <= age);
    if (reached.length < 2) return noCane;
    return {
      cane: shapesDrawnBy((g) => this.drawCane(g, cane, c, reached, age, w)),
      foliage: shapesDrawnBy((g) => this.drawLeaves(g, cane, c, age, w)),
      fruit: shapesDrawnBy((g) => this.drawFruit(g, cane, c, age)),
    };
  }

  private frameAt(cane: BrambleCane, at: number): { x: number; y: number; a: number } {
    const frame = this.frame;
    const p = cane.points[at];
    const q = cane.points[Math.min(cane.points.length - 1, at + 1)];
    const o = cane.points[Math.max(0, at - 1)];
    frame.x = p.x;
    frame.y = p.y;
    frame.a = Math.atan2(q.y - o.y, q.x - o.x);
    return frame;
  }

  private drawCane(g: GraphicsContext, cane: BrambleCane, c: number, reached: BrambleCane['points'], age: number, w: number): void {
    const thick = 1 + wet.thicker * w;
    // In runs of three segments, each its own width and colour along the cane.
    for (let i = 0; i < reached.length - 1; i += 3) {
      const f = reached[i].f;
      g.moveTo(reached[i].x, reached[i].y);
      for (let j = i + 1; j < Math.min(reached.length, i + 4); j++) g.lineTo(reached[j].x, reached[j].y);
      g.stroke({
        color: mixColour(colours.cane, colours.green, clamp(0.45 * cane.tone + 0.55 * f + 0.3 * w)),
        width: Math.max(0.6, cane.width * (1 - 0.35 * f)) * thick,
        cap: 'round',
        join: 'round',
      });
    }
    for (const thorn of this.model.thorns) {
      if (thorn.cane !== c) continue;
      const grown = grownBy(age, cane, thorn, 0, timing.thorn);
      if (grown <= 0) continue;
      const { x, y, a } = this.frameAt(cane, thorn.at);
      const nx = -Math.sin(a) * thorn.side;
      const ny = Math.cos(a) * thorn.side;
      const size = thorn.size * grown * thick;
      g.poly([
        x - 1.1 * Math.cos(a),
        y - 1.1 * Math.sin(a),
        x + size * nx - 0.8 * size * Math.cos(a),
        y + size * ny - 0.8 * size * Math.sin(a),
        x + 1.1 * Math.cos(a),
        y + 1.1 * Math.sin(a),
      ]).fill({ color: colours.thorn });
    }
  }

  private drawLeaves(g: GraphicsContext, cane: BrambleCane, c: number, age: number, w: number): void {
    const leafScale = 1 + wet.leaves * w;
    for (const leaf of this.model.leaves) {
      if (leaf.cane !== c) continue;
      const grown = easeOutCubic(grownBy(age, cane, leaf, 60, timing.leaf));
      if (grown <= 0) continue;
      const { x, y, a } = this.frameAt(cane, leaf.at);
      const out = a + leaf.side * 1.1;
      const stalk = 3 * grown;
      const cx = x + stalk * Math.cos(out);
      const cy = y + stalk * Math.sin(out);
      const size = leaf.size * grown * leafScale;
      const colour = leaf.kind === 1 ? colours.yellowed : colours.leaf;
      g.moveTo(x, y).lineTo(cx, cy).stroke({ color: colours.green, width: 0.7 });
      for (const turn of [-0.75, 0, 0.75]) {
        const la = out + turn;
        const d = turn === 0 ? 0.75 * size : 0.55 * size;
        g.poly(ovalPoints(cx + d * Math.cos(la), cy + d * Math.sin(la), (turn === 0 ? 0.75 : 0.6) * size, 0.42 * size, la, 10)).fill({
          color: turn === 0 ? colour : mixColour(colour, colours.leafLight, 0.35),
        });
      }
    }
  }

  private drawFruit(g: GraphicsContext, cane: BrambleCane, c: number, age: number): void {
    for (const blossom of this.model.blossoms) {
      if (blossom.cane !== c) continue;
      const grown = easeOutCubic(grownBy(age, cane, blossom, 200, timing.blossom));
      if (grown <= 0) continue;
      const { x, y, a } = this.frameAt(cane, blossom.at);
      const out = a + blossom.side * 1.3;
      const bx = x + 4 * Math.cos(out);
      const by = y + 4 * Math.sin(out);
      g.moveTo(x, y).lineTo(bx, by).stroke({ color: colours.green, width: 0.6 });
      for (let k = 0; k < 5; k++) {
        const pa = (2 * Math.PI * k) / 5;
        g.circle(
          bx + 0.9 * blossom.size * grown * Math.cos(pa),
          by + 0.9 * blossom.size * grown * Math.sin(pa),
          0.75 * blossom.size * grown,
        ).fill({
          color: colours.blossom,
        });
      }
      g.circle(bx, by, 0.45 * blossom.size * grown).fill({ color: colours.blossomCentre });
    }
    for (const cluster of this.model.berries) {
      if (cluster.cane !== c) continue;
      const grown = easeOutCubic(grownBy(age, cane, cluster, timing.berryAfter, timing.berry));
      if (grown <= 0) continue;
      const { x, y } = this.frameAt(cane, cluster.at);
      // Berries hang below their cane in a small cluster.
      g.moveTo(x, y)
        .lineTo(x, y + 4)
        .stroke({ color: colours.green, width: 0.6 });
      for (let k = 0; k < cluster.size; k++) {
        const bx = x + 2.3 * Math.cos(2.3 * k) * Math.min(1, k);
        const by = y + 5.5 + 2.1 * Math.sin(2.3 * k) * Math.min(1, k) + 1.2 * k * 0.4;
        g.circle(bx, by, 1.9 * grown).fill({ color: colours.berries[cluster.kind] });
        g.circle(bx - 0.6 * grown, by - 0.6 * grown, 0.6 * grown).fill({ color: 0xffffff, alpha: 0.55 });
      }
    }
  }
}
