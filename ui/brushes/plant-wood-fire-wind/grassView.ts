import type { GraphicsContext } from 'pixi.js';
import { clamp, easeOutCubic, mixColour, resampleStroke, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { shapesDrawnBy, stillLook, type BuiltShape } from '../kit/drawnPieces';
import { LivingView, type ClockRule } from '../kit/livingView';
import { leaning, type MotionLook } from '../kit/motionProgram';
import { reachedCount } from '../kit/timing';
import { PlantLayer, PlantWeather, swayAbout } from './plantLayer';

/** Grass sways with the world's time. */
const clockRule: ClockRule = { ambient: 'world', still: 0 };

const caps = { tufts: 110, segments: 4, tipFrom: 2, tapLength: 12 };
const palette: readonly (readonly [number, number])[] = [
  [0x70ae68, 0xb8de84],
  [0x8cba5e, 0xd4e68f],
  [0x62a67a, 0xa6d6a2],
  [0x96b865, 0xdce89c],
  [0x78b987, 0xc0e4a8],
];
const colours = {
  wet: 0x58b078,
  seedBody: 0xd9c97c,
  seedTip: 0xf0e4a8,
  trail: 0x9fc77a,
  mound: 0x86b56a,
};
const trail = {
  lag: 35,
  dotRadius: 2,
  dotAlpha: 0.7,
  width: 1.6,
  alpha: 0.6,
  fadeFrom: 250,
  fadeOver: 900,
  fadeBy: 0.75,
};
const growth = { bornAfter: 40, blade: 520, delay: 220 };

export interface GrassBlade {
  readonly dx: number;
  readonly dy: number;
  readonly lean: number;
  readonly curl: number;
  readonly height: number;
  readonly width: number;
  readonly shade: number;
  readonly delay: number;
  readonly phase: number;
  readonly seed: boolean;
}

export interface GrassTuft {
  readonly x: number;
  readonly y: number;
  readonly along: number;
  readonly spread: number;
  readonly bornAt: number;
  readonly blades: readonly GrassBlade[];
  /** Age by which every blade has grown, in ms. */
  readonly grownBy: number;
}

export interface GrassModel {
  readonly tufts: readonly GrassTuft[];
  readonly phase: number;
}

/** The tufts of a grass stroke: one per sample, at most 110; a tap is one tuft of seven blades. */
export function grassModelOf(stroke: StrokeRecord): GrassModel {
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const tap = strokeLength(stroke) < caps.tapLength;
  const samples = resampleStroke(stroke, (s) => (11 + 16 * s.speed) * (1 + s.distance / 450));
  const used = tap ? samples.slice(0, 1) : samples.slice(0, caps.tufts);
  const tufts = used.map((s): GrassTuft => {
    const slow = 1 - s.speed;
    const p = s.pressure;
    const vigour = tap ? 0.35 + 0.4 * p : 0.6 * slow + 0.4 * p;
    const count = tap ? 7 : 4 + Math.round(4 * vigour + 2 * r());
    const tuftHeight = tap ? 20 + 10 * p + 6 * r() : (14 + 30 * slow + 10 * r()) * (0.65 + 0.7 * p);
    const spread = tap ? 6 : 3.5 + 5.5 * vigour;
    const tuftLean = tap ? 0 : 0.1 * Math.cos(s.angle) + 0.2 * (r() - 0.5);
    const widthBase = (2.2 + 1.2 * slow + 0.8 * p) * (tap ? 0.9 : 1);
    const seedStalk = r() < (tap ? 0.4 : 0.14 + 0.12 * slow) ? Math.floor(count / 2) : -1;
    const blades: GrassBlade[] = [];
    for (let i = 0; i < count; i++) {
      const t = clamp((count === 1 ? 0 : (i / (count - 1)) * 2 - 1) + 0.25 * (r() - 0.5), -1, 1);
      const side = t === 0 ? (r() < 0.5 ? -1 : 1) : Math.sign(t);
      const seed = i === seedStalk;
      const dx = t * spread;
      const dy = 3 * (r() - 0.5);
      const lean = tuftLean + t * (0.3 + 0.3 * r());
      const curlSize = side * (0.2 + 0.6 * r());
      const curl = curlSize * (seed ? 0.35 : r() < 0.2 ? -0.6 : 1);
      const height = tuftHeight * (0.55 + 0.45 * (1 - Math.abs(t) ** 1.5)) * (0.85 + 0.3 * r()) * (seed ? 1.12 : 1);
      const width = widthBase * (0.8 + 0.4 * r()) * (seed ? 0.45 : 1);
      const shade = r();
      const delay = growth.delay * r();
      const bladePhase = 2 * Math.PI * r();
      blades.push({ dx, dy, lean, curl, height, width, shade, delay, phase: bladePhase, seed });
    }
    const grownBy = Math.max(...blades.map((blade) => blade.delay)) + growth.blade;
    return { x: s.x, y: s.y + 2 * (r() - 0.5), along: s.distance, spread, bornAt: s.time + growth.bornAfter, blades, grownBy };
  });
  return { tufts, phase };
}

/** How a blade stands this frame: its sway, bend and wind already applied. */
interface BladePose {
  readonly o: number;
  readonly lean: number;
  readonly curl: number;
  readonly bend: number;
  readonly length: number;
  readonly width: number;
  readonly wet: number;
}

const joints = Array.from({ length: caps.segments + 1 }, () => ({ x: 0, y: 0, angle: 0 }));

/** Four segments bending up from the root; each joint the previous one moved a quarter of the length. */
function placeJoints(x: number, y: number, pose: BladePose): void {
  const step = pose.length / caps.segments;
  joints[0].x = x;
  joints[0].y = y;
  for (let k = 0; k < caps.segments; k++) {
    const s = (k + 0.5) / caps.segments;
    const angle = pose.lean + pose.curl * s ** 1.6 + pose.bend * s ** 2;
    joints[k].angle = angle;
    joints[k + 1].x = joints[k].x + step * Math.sin(angle);
    joints[k + 1].y = joints[k].y - step * Math.cos(angle);
  }
  joints[caps.segments].angle = joints[caps.segments - 1].angle;
}

/** The blade's body from joint `from` to the tip: up the left edge, down the right (a new array: a drawn polygon keeps it). */
function bladeOutline(pose: BladePose, from: number): number[] {
  const outline: number[] = [];
  const n = caps.segments;
  const half = (k: number) => (pose.width / 2) * (1 - k / n) ** 0.85;
  for (let k = from; k <= n; k++) {
    const { x, y, angle } = joints[k];
    outline.push(x - half(k) * Math.cos(angle), y - half(k) * Math.sin(angle));
  }
  for (let k = n; k >= from; k--) {
    const { x, y, angle } = joints[k];
    outline.push(x + half(k) * Math.cos(angle), y + half(k) * Math.sin(angle));
  }
  return outline;
}

function drawBlade(g: GraphicsContext, blade: GrassBlade, pose: BladePose): void {
  const [base, tip] = palette[Math.min(palette.length - 1, Math.floor(blade.shade * palette.length))];
  const body = blade.seed ? mixColour(base, colours.seedBody, 0.55) : mixColour(base, colours.wet, 0.35 * pose.wet);
  const tipColour = blade.seed ? colours.seedTip : mixColour(tip, colours.wet, 0.2 * pose.wet);
  placeJoints(blade.dx, blade.dy, pose);
  g.poly(bladeOutline(pose, 0)).fill({ color: body });
  g.poly(bladeOutline(pose, caps.tipFrom)).fill({ color: tipColour, alpha: 0.9 });
  if (!blade.seed || pose.o <= 0.85) return;
  const step = pose.length / caps.segments;
  for (let a = 0; a < 6; a++) {
    // Grain a sits (0.7 + 0.05 a) of the way up the four segments, on alternate sides.
    const along = (0.7 + 0.05 * a) * caps.segments;
    const k = Math.min(caps.segments - 1, Math.floor(along));
    const u = along - k;
    const { x, y, angle } = joints[k];
    const side = a % 2 === 0 ? -1.1 : 1.1;
    const gx = x + u * step * Math.sin(angle) + side * Math.cos(angle);
    const gy = y - u * step * Math.cos(angle) + side * Math.sin(angle);
    g.circle(gx, gy, 1.7 - 0.12 * a).fill({ color: a <= 3 ? colours.seedBody : colours.seedTip });
  }
}

/** Wetness steps a grown tuft is built at. */
const wetSteps = 50;
/** A tuft's sway grows 0.75 + 0.9 e^(-age / 1.8 s): laid anew each frame for this long after its birth. */
const settleFor = 8100;

/**
 * A tuft's sway about its root, 0.18 x (0.75 + 0.9 e^(-age / 1.8 s)) x (0.55 + 0.45 sin A) sin B
 * radians (A = 0.45 t - 0.008 along, B = 1.3 t - 0.022 along + phase) at `age`, written as the
 * sines it sums: 0.55 sin B and 0.225 cos(B - A) as the kit's sway and its swing, and
 * -0.225 cos(B + A) as a turn.
 */
function tuftSway(tuft: GrassTuft, phase: number, age: number): MotionLook {
  const reach = 0.18 * (0.75 + 0.9 * Math.exp(-Math.max(0, age) / 1800));
  const a = -0.008 * tuft.along;
  const b = -0.022 * tuft.along + phase;
  return {
    ...swayAbout(tuft.x, tuft.y, 0.55 * reach, 1.3, b, [0.85, b - a + Math.PI / 2, 0.225 / 0.55]),
    turn: { by: 0.225 * reach, rate: 1.75, phase: b + a - Math.PI / 2 },
  };
}

/**
 * How the wind bends a blade: wind x by u = 1.3 tanh(wind x), leaning it 0.3 u and bending it
 * 0.8 u more, growing with the square of the height; wind y shortens it by 0.2 a unit.
 */
const bladeWind = { soft: 1.3, lean: 0.3, bend: 0.8, shorten: 0.2 };
/** A grown tuft turns about its root by its blades' lean and about half their bend, as they stand at their tip. */
const tuftTurn = bladeWind.lean + 0.5 * bladeWind.bend;

/** Scratch of a grown tuft's vertices as laid: points, and their pushes in the wind. */
const laidPoints: number[] = [];
const laidPushes: number[] = [];

/**
 * Tufts of grass blades laid into one motion mesh: a growing tuft blade by blade each frame, bent
 * by the wind, a grown one built once at rest for its wetness step; the kit's program sways each
 * grown tuft about its root and leans it in the gusting wind.
 */
export class GrassView extends LivingView {
  private model: GrassModel = { tufts: [], phase: 0 };
  private readonly weather = new PlantWeather(wetSteps);
  /** Per tuft: its grown shapes about its root and the wetness step they were built at. */
  private grown: ({ step: number; shapes: readonly BuiltShape[] } | null)[] = [];
  /** When the last tuft has grown and the trail is laid; when the last tuft's sway has settled. */
  private grownBy = 0;
  private settledBy = 0;
  private readonly plants = new PlantLayer(this.motionMesh(), () => {
    this.grown = this.grown.map(() => null);
    this.lay();
  });

  constructor(stroke: StrokeRecord) {
    super(stroke, clockRule);
    this.container.addChild(this.plants.mesh);
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
  }

  protected rebuild(): void {
    const before = this.model.tufts;
    this.model = grassModelOf(this.stroke);
    const { tufts } = this.model;
    const lastPoint = this.lastPointTime;
    this.grownBy = Math.max(lastPoint + trail.lag, ...tufts.map((tuft) => tuft.bornAt + tuft.grownBy));
    this.settledBy = Math.max(this.grownBy, lastPoint + trail.fadeFrom + trail.fadeOver, ...tufts.map((tuft) => tuft.bornAt + settleFor));
    // Tufts already laid keep their shapes and wetness while they come out the same.
    const same = tufts.findIndex((tuft, i) => before[i]?.x !== tuft.x || before[i]?.bornAt !== tuft.bornAt);
    const kept = same === -1 ? Math.min(before.length, tufts.length) : same;
    this.grown = tufts.map((_, i) => (i < kept ? (this.grown[i] ?? null) : null));
    this.weather.rebuild(tufts.length, kept, (i) => this.moistureAt(tufts[i].x, tufts[i].y));
  }

  protected draw(): void {
    const { tufts } = this.model;
    // Blades grow even under reduced motion; the picture stands once the last tuft has grown.
    if (this.standsStill(this.grownBy)) return;
    const born = this.bornCount();
    const changed = this.weather.takeAll(
      tufts.slice(0, born),
      (wet, x, y) => this.wetnessToward(wet, x, y),
      (x, y) => this.laidFieldAt(x, y),
    );
    const still = this.reducedMotion;
    const settling = !still && this.age < this.settledBy;
    if (this.plants.due(settling, changed, this.stroke.points.length, still, born)) this.lay();
  }

  private bornCount(): number {
    const { tufts } = this.model;
    for (let i = 0; i < tufts.length; i++) if (tufts[i].bornAt > this.age) return i;
    return tufts.length;
  }

  /** Lays the trail, the mounds of the tufts born and every tuft as it stands now. */
  private lay(): void {
    const { tufts } = this.model;
    const born = this.bornCount();
    const plants = this.plants;
    plants.begin();
    this.layTrail();
    if (born > 0)
      plants.part(stillLook, (g) => {
        for (const tuft of tufts.slice(0, born)) g.ellipse(tuft.x, tuft.y + 1, 1.5 * tuft.spread + 4, 2.3);
        g.fill({ color: colours.mound, alpha: 0.28 });
      });
    for (let i = 0; i < born; i++) this.layTuft(i);
    plants.end();
  }

  private layTrail(): void {
    const { points } = this.stroke;
    const reached = this.reducedMotion ? points.length : reachedCount(points, this.age, trail.lag);
    const stopped = this.age - this.lastPointTime - trail.fadeFrom;
    const shown = this.reducedMotion ? 1 - trail.fadeBy : 1 - trail.fadeBy * clamp(stopped / trail.fadeOver);
    if (reached === 1)
      this.plants.part(
        stillLook,
        (g) => g.circle(points[0].x, points[0].y, trail.dotRadius).fill({ color: colours.trail, alpha: trail.dotAlpha }),
        {
          alpha: shown,
        },
      );
    if (reached > 1)
      this.plants.part(
        stillLook,
        (g) => {
          g.moveTo(points[0].x, points[0].y);
          for (let k = 1; k < reached; k++) g.lineTo(points[k].x, points[k].y);
          g.stroke({ color: colours.trail, width: trail.width, alpha: trail.alpha, cap: 'round', join: 'round' });
        },
        { alpha: shown },
      );
  }

  private layTuft(i: number): void {
    const tuft = this.model.tufts[i];
    const wet = this.weather.wetness[i];
    const age = this.age - tuft.bornAt;
    const world = this.ambient;
    const still = this.reducedMotion;
    const look = still ? stillLook : tuftSway(tuft, this.model.phase, age);
    if (still || age < tuft.grownBy) {
      // Growing: every blade laid as it stands this frame in the wind blowing now, swaying on the program.
      const wind = this.laidWindAt(tuft.x, tuft.y);
      const u = bladeWind.soft * Math.tanh(wind.x);
      this.plants.part(look, (g) => {
        for (const blade of tuft.blades) {
          const grown = still ? 1 : clamp((age - blade.delay) / growth.blade);
          if (grown <= 0) continue;
          const flutter = still ? 0 : 0.025 * Math.sin(2.1 * world + blade.phase);
          drawBlade(
            g,
            { ...blade, dx: tuft.x + blade.dx, dy: tuft.y + blade.dy },
            this.pose(blade, easeOutCubic(grown), 0, u, flutter, wind.y, wet),
          );
        }
      });
      return;
    }
    // Grown: built once at rest for its wetness step, then leaning in the wind field at its root.
    const step = Math.round(this.weather.wet(i) * wetSteps);
    let built = this.grown[i];
    if (!built || built.step !== step) {
      const shapes = shapesDrawnBy((g) => {
        for (const blade of tuft.blades) drawBlade(g, blade, this.pose(blade, 1, 0, 0, 0, 0, step / wetSteps));
      });
      built = this.grown[i] = { step, shapes };
    }
    const leant = leaning(look, tuft.x, tuft.y, this.weather.wind(i), { turn: tuftTurn, soft: bladeWind.soft });
    for (const shape of built.shapes) {
      const p = shape.points;
      laidPoints.length = p.length;
      laidPushes.length = 2 * p.length;
      laidPushes.fill(0);
      for (let k = 0; k < p.length; k += 2) {
        laidPoints[k] = tuft.x + p[k];
        laidPoints[k + 1] = tuft.y + p[k + 1];
        // A unit of wind y draws each vertex toward the root's level.
        laidPushes[2 * k + 3] = -bladeWind.shorten * p[k + 1];
      }
      // Its offsets from the root, which the sway's turn swings, are its built points.
      this.plants.mesh.addTriangles(laidPoints, shape.triangles, shape.colour, shape.alpha, leant, undefined, p, { pushes: laidPushes });
    }
  }

  private pose(blade: GrassBlade, o: number, c: number, u: number, flutter: number, windY: number, wet: number): BladePose {
    return {
      o,
      lean: blade.lean + 0.05 * c + bladeWind.lean * u,
      curl: blade.curl * (1 + 1.2 * (1 - o)),
      bend: 0.26 * c + flutter + bladeWind.bend * u,
      length: blade.height * o * (1 + 0.4 * wet) * (1 - bladeWind.shorten * windY),
      width: blade.width * Math.min(1, 2 * o) * (1 + 0.15 * wet),
      wet,
    };
  }
}
