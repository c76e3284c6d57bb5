import type { GraphicsContext } from 'pixi.js';
import { clamp, mixColour, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { shapesDrawnBy, type BuiltShape } from '../kit/drawnPieces';
import { ovalPoints } from '../kit/drawing';
import type { MotionMesh } from '../kit/motionMesh';
import { LivingView, type ClockRule } from '../kit/livingView';
import { leaning, type MotionLook } from '../kit/motionProgram';
import { reachedCount } from '../kit/timing';
import { heightShare, place, PlantLayer, PlantWeather, swayAside } from './plantLayer';

/** Roses sway with the world's time. */
const clockRule: ClockRule = { ambient: 'world', still: 0 };

const caps = { canes: 36 };
const timing = { after: 40, grow: 420, growPerPx: 4.5, open: 700, openPerPx: 45, trailLag: 30 };
/** Rose colours (outer, inner, edge) and the odds of each. */
const roseColours = [
  { weight: 0.38, outer: 0xf6c1cd, inner: 0xe0829d, edge: 0xc2617f },
  { weight: 0.24, outer: 0xeba0b4, inner: 0xcc5d82, edge: 0xa84568 },
  { weight: 0.2, outer: 0xfcf3dc, inner: 0xeed3a2, edge: 0xcdb078 },
  { weight: 0.18, outer: 0xfbd2b8, inner: 0xea8f75, edge: 0xcb7258 },
];
const colours = {
  stems: [0x8d9c63, 0x78a15e, 0x7fae68],
  leaf: 0x6f9d58,
  leafLight: 0x8fb76c,
  thorns: 0xd8a09a,
  trail: 0xa98772,
  dry: 0xe4e2c8,
  sepal: 0x6f9a57,
};
const wetLarger = 0.3;
/** Wetness is laid in these steps. */
const wetSteps = 20;
/** A cane's settling spring 2.2 e^(-2.2 t) sin(7 t) is laid anew each frame for this long after its birth. */
const springFor = 2500;
/** A cane leans 0.22 of its height a unit of wind x, the spring and the wind shearing it by at most 0.9. */
const windLean = 0.22;
const mostShear = 0.9;
/** A petal drops every 9 to 15 s from a full bloom this large, and falls during this share of its cycle. */
const petals = { radius: 9, fall: 0.38, drop: 36 };
/** The main stem's steps; a side stem's. */
const steps = { main: 9, side: 5 };

export interface RoseBloom {
  readonly radius: number;
  readonly colour: number;
  readonly rows: 3 | 4;
  /** How far it opens: 1 for an open bloom, 0.03 to 0.11 for a bud. */
  readonly opens: number;
  readonly delay: number;
  readonly cycle: number;
  readonly phase: number;
}

export interface RoseStem {
  /** Where it leaves the main stem (a fraction of it); 0 for the main stem. */
  readonly from: number;
  readonly angle: number;
  readonly bend: number;
  readonly length: number;
  /** Its window of the cane's growth. */
  readonly start: number;
  readonly end: number;
  readonly leaves: readonly { readonly at: number; readonly side: number; readonly size: number; readonly leaflets: 3 | 5 }[];
  readonly thorns: readonly { readonly at: number; readonly side: number }[];
  readonly bloom: RoseBloom;
}

export interface RoseCane {
  readonly x: number;
  readonly y: number;
  readonly height: number;
  readonly stems: readonly RoseStem[];
  readonly stemColour: number;
  readonly bornAt: number;
  readonly grow: number;
}

export interface RosesModel {
  readonly trail: readonly { readonly x: number; readonly y: number; readonly time: number }[];
  readonly canes: readonly RoseCane[];
  readonly phase: number;
}

function pickColour(r: () => number): number {
  let u = r();
  const index = roseColours.findIndex((c) => (u -= c.weight) < 0);
  return index === -1 ? roseColours.length - 1 : index;
}

function bloomOf(r: () => number, strokeColour: number, open: boolean, slow: number, p: number): RoseBloom {
  const colour = r() < 0.45 ? strokeColour : pickColour(r);
  const radius = clamp((5 + 5.5 * slow + 2.5 * r()) * (0.75 + 0.55 * p), 3, 15);
  return {
    radius,
    colour,
    rows: open && radius > 8.5 ? 4 : 3,
    opens: open ? 1 : 0.03 + 0.08 * r(),
    delay: 120 + 160 * r(),
    cycle: 9000 + 6000 * r(),
    phase: r(),
  };
}

/** Rose canes along the stroke, each a curving stem ending in a bloom or bud, with leaves, thorns and up to two side stems. */
export function rosesModelOf(stroke: StrokeRecord): RosesModel {
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const strokeColour = pickColour(r);
  // The first cane reads the pen from the fourth point: the first has no speed of its own yet.
  const fourth = stroke.points[Math.min(3, stroke.points.length - 1)];
  const canes = resampleStroke(stroke, (s) => 26 + 30 * s.speed)
    .slice(0, caps.canes)
    .map((s, i): RoseCane => {
      const pen = i === 0 && fourth ? fourth : s;
      const slow = 1 - pen.speed;
      const p = pen.pressure;
      const height = (26 + 34 * slow + 16 * r()) * (0.7 + 0.6 * p) * (i === 0 ? 0.8 : 1);
      const open = i === 0 || r() < clamp(0.7 * slow + 0.2 * p - 0.03, 0.05, 0.85);
      const leafCount = clamp(Math.round(height / 24), 2, 4);
      const leafOf = (at: number, side: number, size: number) => ({ at, side, size, leaflets: (size > 13 ? 5 : 3) as 3 | 5 });
      const main: RoseStem = {
        from: 0,
        angle: 0.3 * (r() - 0.5),
        bend: 0.5 * (r() - 0.5),
        length: height,
        start: 0,
        end: 0.75,
        leaves: Array.from({ length: leafCount }, (_, k) => leafOf(0.22 + (0.55 * k) / leafCount, k % 2 === 0 ? -1 : 1, 9 + 8 * r())),
        thorns: Array.from({ length: 2 + Math.floor(3 * r()) }, (_, k) => ({ at: 0.12 + 0.6 * r(), side: k % 2 === 0 ? 1 : -1 })),
        bloom: bloomOf(r, strokeColour, open, slow, p),
      };
      const sideOdds = 0.18 + 0.4 * slow + 0.15 * p;
      const sides: RoseStem[] = [];
      for (const odds of [sideOdds, 0.6 * sideOdds]) {
        if (r() >= odds) break;
        const from = 0.4 + 0.25 * r();
        const side = sides.length === 0 ? (r() < 0.5 ? -1 : 1) : -Math.sign(sides[0].angle);
        sides.push({
          from,
          angle: side * (0.5 + 0.4 * r()),
          bend: -side * 0.3 * r(),
          length: height * (0.35 + 0.2 * r()),
          start: 0.75 * from,
          end: 1,
          leaves: Array.from({ length: 1 + Math.floor(2 * r()) }, (_, k) =>
            leafOf(0.35 + 0.3 * k, k % 2 === 0 ? side : -side, 7 + 6 * r()),
          ),
          thorns: [{ at: 0.3 + 0.3 * r(), side: -side }],
          bloom: bloomOf(r, strokeColour, r() < 0.6, slow, p * 0.85),
        });
      }
      return {
        x: s.x,
        y: s.y,
        height,
        stems: [main, ...sides],
        stemColour: colours.stems[Math.floor(3 * r())],
        bornAt: s.time + timing.after,
        grow: timing.grow + timing.growPerPx * height,
      };
    });
  return { trail: stroke.points, canes, phase };
}

type Spine = { x: number; y: number; a: number }[];

/** A stem's points about the cane's root, the side stems starting on the main stem. */
function spineOf(stem: RoseStem, main: Spine | null): Spine {
  const count = main ? steps.side : steps.main;
  const base = main ? main[Math.round(stem.from * steps.main)] : { x: 0, y: 0, a: 0 };
  const points: Spine = [{ x: base.x, y: base.y, a: base.a + stem.angle }];
  for (let k = 0; k < count; k++) {
    const a = base.a + stem.angle + stem.bend * ((k + 1) / count) + 0.12 * Math.sin(2.2 * k + stem.angle * 7);
    const last = points[points.length - 1];
    points.push({ x: last.x + (stem.length / count) * Math.sin(a), y: last.y - (stem.length / count) * Math.cos(a), a });
  }
  return points;
}

/** The point a share `f` along a spine. */
function along(spine: Spine, f: number, out = { x: 0, y: 0, a: 0 }): { x: number; y: number; a: number } {
  const at = clamp(f) * (spine.length - 1);
  const i = Math.min(spine.length - 2, Math.floor(at));
  const u = at - i;
  const a = spine[i];
  const b = spine[i + 1];
  out.x = a.x + (b.x - a.x) * u;
  out.y = a.y + (b.y - a.y) * u;
  out.a = b.a;
  return out;
}

const stemGrowth = (stem: RoseStem, c: number) => {
  const x = clamp((c - stem.start) / (stem.end - stem.start));
  return 1 - (1 - x) ** 2;
};

/** A cane's stems and thorns, or its leaves, about its root, grown to `c`; its spines. */
function drawCane(g: GraphicsContext, cane: RoseCane, c: number, part: 'stems' | 'leaves'): Spine[] {
  const main = spineOf(cane.stems[0], null);
  const spines = cane.stems.map((stem, k) => (k === 0 ? main : spineOf(stem, main)));
  cane.stems.forEach((stem, k) => {
    const grown = stemGrowth(stem, c);
    if (grown <= 0) return;
    const spine = spines[k];
    if (part === 'stems') drawStem(g, cane, stem, spine, grown, k === 0);
    else drawLeaves(g, cane, stem, spine, grown);
  });
  return spines;
}

function drawStem(g: GraphicsContext, cane: RoseCane, stem: RoseStem, spine: Spine, grown: number, main: boolean): void {
  const shown = Math.max(1, Math.ceil(grown * (spine.length - 1)));
  g.moveTo(spine[0].x, spine[0].y);
  for (let i = 1; i < shown; i++) g.lineTo(spine[i].x, spine[i].y);
  const tip = along(spine, grown);
  g.lineTo(tip.x, tip.y).stroke({ color: cane.stemColour, width: main ? 1.8 : 1.3, cap: 'round', join: 'round' });
  for (const thorn of stem.thorns) {
    if (thorn.at > grown) continue;
    const at = along(spine, thorn.at);
    const nx = Math.cos(at.a) * thorn.side;
    const ny = Math.sin(at.a) * thorn.side;
    g.poly([
      at.x + 0.9 * Math.sin(at.a),
      at.y - 0.9 * Math.cos(at.a),
      at.x + 2.6 * nx,
      at.y + 2.6 * ny - 1.2,
      at.x - 0.9 * Math.sin(at.a),
      at.y + 0.9 * Math.cos(at.a),
    ]).fill({ color: colours.thorns });
  }
}

function drawLeaves(g: GraphicsContext, cane: RoseCane, stem: RoseStem, spine: Spine, grown: number): void {
  for (const leaf of stem.leaves) {
    const shown = clamp((grown - leaf.at) / 0.25);
    if (shown <= 0) continue;
    const at = along(spine, leaf.at);
    const a = at.a + leaf.side * 1.05;
    const size = leaf.size * shown;
    const ux = Math.sin(a);
    const uy = -Math.cos(a);
    g.moveTo(at.x, at.y)
      .lineTo(at.x + size * ux, at.y + size * uy)
      .stroke({ color: cane.stemColour, width: 0.8 });
    const pairs = (leaf.leaflets - 1) / 2;
    const leaflet = 0.3 * size;
    for (let j = 0; j <= pairs; j++) {
      const f = j === pairs ? 1 : 0.45 + (0.5 * j) / pairs;
      const cx = at.x + size * f * ux;
      const cy = at.y + size * f * uy;
      const sides = j === pairs ? [0] : [-1, 1];
      for (const side of sides) {
        const la = a + side * 1.1;
        const x = cx + 0.55 * leaflet * Math.sin(la);
        const y = cy - 0.55 * leaflet * Math.cos(la);
        g.poly(ovalPoints(x, y, 0.38 * leaflet, 0.62 * leaflet, la, 10)).fill({ color: j % 2 === 0 ? colours.leaf : colours.leafLight });
      }
    }
  }
}

/** A bloom at openness o about its centre: a closed bud with sepals, or rows of petals opening outward. */
function drawBloom(g: GraphicsContext, bloom: RoseBloom, o: number): void {
  const { outer, inner, edge } = roseColours[bloom.colour];
  const R = bloom.radius;
  if (o < 0.2) {
    const s = 0.55 + 1.5 * o;
    for (const side of [-1, 0, 1])
      g.poly(ovalPoints(0.35 * R * side * s, 0.1 * R, 0.18 * R, 0.42 * R * s, 0.5 * side, 8)).fill({ color: colours.sepal });
    g.poly(ovalPoints(0, -0.3 * R * s, 0.34 * R * s, 0.55 * R * s, 0, 14)).fill({ color: outer });
    g.poly(ovalPoints(0.05 * R, -0.4 * R * s, 0.14 * R * s, 0.36 * R * s, 0.2, 10)).fill({ color: inner, alpha: 0.8 });
    return;
  }
  for (let k = 0; k < bloom.rows; k++) {
    const ok = clamp(1.25 * o - 0.12 * k);
    const rk = R * (1 - 0.2 * k) * (0.45 + 0.55 * ok);
    const count = 5 - Math.min(2, k);
    const colour = mixColour(outer, inner, k / (bloom.rows - 1));
    for (let i = 0; i < count; i++) {
      const a = (2 * Math.PI * i) / count + 0.6 * k;
      const x = 0.42 * rk * Math.cos(a);
      const y = 0.42 * rk * Math.sin(a) * 0.85;
      const petal = ovalPoints(x, y, 0.56 * rk, 0.42 * rk, a, 12);
      g.poly(petal).fill({ color: colour });
      g.poly(petal).stroke({ color: edge, width: 0.6, alpha: 0.35 });
    }
  }
  g.circle(0, 0, 0.22 * R).fill({ color: mixColour(inner, edge, 0.4) });
  g.circle(-0.06 * R, -0.06 * R, 0.09 * R).fill({ color: roseColours[bloom.colour].outer, alpha: 0.6 });
}

/** A petal dropping from a bloom every 9 to 15 s of world time, falling 36 px (and 8 px with a unit of wind x) over 38 % of that. */
const petalFall = (bloom: RoseBloom): MotionLook => ({
  motion: 'flow',
  rate: (2 * Math.PI * 1000) / bloom.cycle,
  phase: 2 * Math.PI * bloom.phase,
  power: 1 / petals.fall,
  from: 0,
  move: [0, petals.drop],
});
/** Px a falling petal drifts a unit of wind x. */
const petalDrift = 8;

/**
 * Lays shapes drawn about the origin at (x, y), scaled by `size`, upright on a cane that the
 * lean turns by `turn` radians a unit of wind x: each vertex is pushed against the turn by its
 * height over (x, y), so the piece moves with the cane's turn without turning.
 */
function layUpright(
  mesh: MotionMesh,
  shapes: readonly BuiltShape[],
  look: MotionLook,
  x: number,
  y: number,
  size: number,
  turn: number,
): void {
  for (const shape of shapes) {
    const p = shape.points;
    const points = new Array<number>(p.length);
    const pushes = new Array<number>(2 * p.length).fill(0);
    for (let k = 0; k < p.length; k += 2) {
      points[k] = x + size * p[k];
      points[k + 1] = y + size * p[k + 1];
      pushes[2 * k] = size * p[k + 1] * turn;
    }
    mesh.addTriangles(points, shape.triangles, shape.colour, shape.alpha, look, undefined, undefined, { pushes });
  }
}

/** A bloom's shapes at its last step of openness, built again only when the step changes. */
interface BuiltBloom {
  step: number;
  shapes: readonly BuiltShape[];
}

/**
 * Rose canes with leaves, thorns, buds and blooms; petals drop from full blooms. Laid into one
 * motion mesh while canes grow, blooms open and their spring settles, and again only when a
 * cane's wetness step or the wind strokes change; the kit's program sways each cane in
 * proportion to the height above its root, leans it in the wind field it gusts and drops the
 * petals, drifting with the wind. A bloom is built again only when its openness passes a step
 * of 1/40.
 */
export class RosesView extends LivingView {
  private model: RosesModel = { trail: [], canes: [], phase: 0 };
  private readonly weather = new PlantWeather(wetSteps);
  private blooms: BuiltBloom[][] = [];
  private petalShapes: (readonly BuiltShape[])[][] = [];
  /** The view's age by which every cane has grown, opened and settled. */
  private settledBy = 0;
  private readonly plants = new PlantLayer(this.motionMesh(), () => this.lay());

  constructor(stroke: StrokeRecord) {
    super(stroke, clockRule);
    this.container.addChild(this.plants.mesh);
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
  }

  protected rebuild(): void {
    const before = this.blooms;
    this.model = rosesModelOf(this.stroke);
    const { canes } = this.model;
    // Canes are kept by count; while the stroke has fewer than four points every cane starts afresh.
    const kept = this.stroke.points.length < 4 ? 0 : Math.min(before.length, canes.length);
    this.weather.rebuild(canes.length, kept);
    this.blooms = canes.map((cane, i) => (i < kept ? before[i] : cane.stems.map(() => ({ step: -1, shapes: [] }))));
    this.petalShapes = canes.map((cane) =>
      cane.stems.map(({ bloom }) =>
        shapesDrawnBy((g) =>
          g.poly(ovalPoints(0, 0, 0.4 * bloom.radius, 0.28 * bloom.radius, 0.4, 10)).fill({ color: roseColours[bloom.colour].outer }),
        ),
      ),
    );
    const opened = (cane: RoseCane) =>
      Math.max(...cane.stems.map(({ bloom }) => bloom.delay + timing.open + timing.openPerPx * bloom.radius));
    this.settledBy = Math.max(
      this.lastPointTime + timing.trailLag,
      ...canes.map((cane) => cane.bornAt + Math.max(springFor, cane.grow + opened(cane))),
    );
  }

  protected draw(): void {
    // Under reduced motion every piece shows grown at once: the picture stands once the last point is reached.
    if (this.standsStill(this.lastPointTime + timing.trailLag)) return;
    const { canes } = this.model;
    const changed = this.weather.takeAll(
      canes,
      (wet, x, y) => this.wetnessToward(wet, x, y),
      (x, y) => this.laidFieldAt(x, y),
    );
    const still = this.reducedMotion;
    const settling = !still && this.age < this.settledBy;
    if (this.plants.due(settling, changed, this.stroke.points.length, still)) this.lay();
  }

  /** Lays the trail, then every cane's stems, leaves, blooms and falling petals as they now stand. */
  private lay(): void {
    const { canes } = this.model;
    const { points } = this.stroke;
    const plants = this.plants;
    plants.begin();
    const reached = this.reducedMotion ? points.length : reachedCount(points, this.age, timing.trailLag);
    plants.path(points.slice(0, reached), colours.trail, 1.5, 0.4);
    const stands = canes.map((cane, i) => this.standOf(cane, i));
    for (const part of ['stems', 'leaves'] as const)
      canes.forEach((cane, i) => {
        const stand = stands[i];
        if (!stand) return;
        const tint = part === 'leaves' ? mixColour(colours.dry, 0xffffff, this.weather.wet(i)) : 0xffffff;
        plants.part(stand.look, (g) => drawCane(place(g, cane.x, cane.y, 0, stand.scale, stand.scale, stand.skew), cane, stand.c, part), {
          tint,
          weigh: heightShare(cane.y, cane.height * stand.scale),
        });
      });
    canes.forEach((cane, i) => stands[i] && this.layBlooms(cane, i, stands[i], false));
    canes.forEach((cane, i) => stands[i] && this.layBlooms(cane, i, stands[i], true));
    plants.end();
  }

  /**
   * How a cane stands now: its growth, wet size, the shear of its spring, and its sway leaning
   * in the wind; none before its birth. The wind leans the top aside 0.22 of the cane's height a
   * unit of wind x: the program turns its upright about the root by the angle of that shear (to
   * first order), held within the largest shear's, so each point shifts by its height.
   */
  private standOf(cane: RoseCane, i: number) {
    const still = this.reducedMotion;
    const age = still ? Infinity : this.age - cane.bornAt;
    if (!(age > 0)) return null;
    const scale = 1 + wetLarger * this.weather.wet(i);
    const t = age / 1000;
    const spring = still ? 0 : 2.2 * Math.exp(-2.2 * t) * Math.sin(7 * t);
    const shear = clamp(spring / (cane.height * scale), -mostShear, mostShear);
    const phase = this.model.phase;
    const turn = windLean / scale;
    const lean = { turn: [0, turn] as const, limit: Math.asin(mostShear) };
    const look = leaning(swayAside(1.5, 1.05, phase, [0.57, 1.7 * phase, 0.8 / 1.5]), cane.x, cane.y, this.weather.wind(i), lean);
    return { c: clamp(age / cane.grow), age, scale, shear, skew: -Math.asin(shear), look, lean, turn };
  }

  /** Lays a cane's blooms at their stems' tips, or the petals falling from its full blooms, upright as the cane leans. */
  private layBlooms(cane: RoseCane, i: number, stand: NonNullable<ReturnType<RosesView['standOf']>>, falling: boolean): void {
    const still = this.reducedMotion;
    const { scale, shear, c, age, turn } = stand;
    const main = spineOf(cane.stems[0], null);
    const upright = Math.sqrt(1 - shear * shear);
    const mesh = this.plants.mesh;
    cane.stems.forEach((stem, k) => {
      const grown = stemGrowth(stem, c);
      if (grown <= 0.6) return;
      const openAge = still ? Infinity : age - cane.grow - stem.bloom.delay;
      const o = grown < 1 ? 0 : stem.bloom.opens * clamp(openAge / (timing.open + timing.openPerPx * stem.bloom.radius));
      const tip = along(k === 0 ? main : spineOf(stem, main), grown);
      // The tip where the spring's shear and the wet size put it, swaying as the cane does there.
      const x = cane.x + scale * (tip.x - tip.y * shear);
      const y = cane.y + scale * tip.y * upright;
      if (falling) {
        if (!still && o >= 1 && stem.bloom.radius >= petals.radius) {
          const look = leaning(petalFall(stem.bloom), cane.x, cane.y, this.weather.wind(i), { ...stand.lean, carry: [petalDrift, 0] });
          layUpright(mesh, this.petalShapes[i][k], look, x, y, 1, turn);
        }
        return;
      }
      const built = this.blooms[i][k];
      const step = Math.round(40 * o);
      if (step !== built.step) {
        built.step = step;
        built.shapes = shapesDrawnBy((g) => drawBloom(g, stem.bloom, step / 40));
      }
      const size = scale * (0.5 + 0.5 * clamp((grown - 0.6) / 0.4));
      // The bloom sways as the cane does at its tip.
      const sway = { ...stand.look, move: [1.5 * (-tip.y / cane.height), 0] as const };
      layUpright(mesh, built.shapes, sway, x, y, size, turn);
    });
  }
}
