import { Container, Graphics, Matrix } from 'pixi.js';
import { clamp, easeOutCubic, mixColour, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokePoint, StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { ageClock, LivingView } from '../kit/livingView';
import { PieceObjects } from '../kit/pieceObjects';
import { ValuesGate } from '../kit/redrawGates';
import { cycle } from '../kit/timing';
import { layDrawn, layScaledShapes, shapesDrawnBy, stillLook, type Drawing } from '../kit/drawnPieces';
import { leaning, type MotionLook } from '../kit/motionProgram';
import { LaidFalls, pieceFrame, placedOutline, placedShape, type PieceFrame, type PiecePainter, type Pose } from './fallingPieces';
import { clearDrawn, offsetAcross } from './plantParts';

const caps = { grains: 260, keys: 14, floaters: 18 };
const grainTones = [0xd6b46a, 0x8f6a46, 0x5e4a3a, 0xe8dcc0, 0xa4a47a];
const wingTones = [0xe6d3a4, 0xd9c08c, 0xefe0b8];
const colours = {
  wingVein: 0xb39a68,
  halo: 0xfff6e4,
  shadow: 0x4a3f30,
  sproutLeaves: [0x8fd070, 0x6aa860],
  stem: 0x7fae5a,
  puffShadow: 0x8896a2,
  stalk: 0xcfd6dc,
  puffSeed: 0x6e5a46,
  keySeed: 0x9a7a4a,
};
const grainModel = { fall: 260, fallPerPx: 9, sprouting: 0.22, sprout: 1800, sproutRandom: 3200, lean: 1.4 };
const sprouting = { grow: 3400, height: 5, heightRandom: 4, sway: 0.5, swayMs: 900 };
const tap = {
  grains: 9,
  spread: 2.4,
  reach: 3,
  reachRandom: 12,
  drop: 14,
  dropRandom: 18,
  radius: 1.5,
  radiusPressure: 0.8,
  radiusRandom: 0.6,
  apart: 60,
};
const tapKey = { dx: 12, dy: 2, later: 200, size: 7, sizePressure: 3 };
const tapPuff = { dx: -4, later: 320 };
const line = {
  spacing: 7,
  spacingSpeed: 14,
  scatter: 5,
  scatterSpeed: 26,
  scatterPressure: 4,
  count: 0.9,
  countPressure: 1.5,
  countSlow: 0.8,
  vertical: 0.6,
  delay: 120,
  drop: 12,
  dropRandom: 22,
  radius: 1.5,
  radiusPressure: 1.1,
  radiusSlow: 0.6,
  radiusRandom: 0.5,
  keyEvery: 7,
  keyAt: 3,
  keyAcross: 24,
  keyVertical: 14,
  keyLater: 60,
  keySize: 6,
  keySizePressure: 3,
  keySizeRandom: 2,
  puffEvery: 6,
  puffAt: 1,
  puffLater: 140,
};
const keyFlight = { down: 2.2, lift: 1.4, height: 34, rise: 16, fadeIn: 0.35, still: 3.2 };
const puffFlight = { grow: 1200, sink: 36 };

export interface Grain {
  readonly x: number;
  readonly y: number;
  readonly fromY: number;
  readonly radius: number;
  readonly length: number;
  readonly angle: number;
  readonly tone: number;
  readonly bornAt: number;
  readonly fallMs: number;
  /** Milliseconds after landing that its sprout starts; 0 for a grain that does not sprout. */
  readonly sprout: number;
  readonly lean: number;
  readonly phase: number;
}

export interface WingedSeed {
  readonly x: number;
  readonly y: number;
  readonly bornAt: number;
  readonly size: number;
  readonly drift: number;
  readonly angle: number;
  readonly spin: number;
  readonly period: number;
  readonly phase: number;
  readonly tone: number;
}

export interface SeedPuff {
  readonly x: number;
  readonly y: number;
  readonly bornAt: number;
  readonly reachX: number;
  readonly reachY: number;
  readonly pace: number;
  readonly size: number;
  readonly phase: number;
  readonly threads: number;
}

export interface SeedsModel {
  readonly grains: readonly Grain[];
  readonly keys: readonly WingedSeed[];
  readonly floaters: readonly SeedPuff[];
  readonly phase: number;
}

function grainOf(x: number, y: number, bornAt: number, drop: number, radius: number, o: number[]): Grain {
  return {
    x,
    y,
    fromY: y - drop,
    radius,
    length: radius * (1.1 + 0.9 * o[0]),
    angle: Math.PI * o[1],
    tone: Math.floor(5 * o[2]),
    bornAt,
    fallMs: grainModel.fall + grainModel.fallPerPx * drop,
    sprout: o[3] < grainModel.sprouting ? grainModel.sprout + grainModel.sproutRandom * o[4] : 0,
    lean: (o[5] - 0.5) * grainModel.lean,
    phase: 2 * Math.PI * o[6],
  };
}

function keyOf(x: number, y: number, bornAt: number, size: number, d: number[]): WingedSeed {
  return {
    x,
    y,
    bornAt,
    size,
    drift: (d[0] - 0.5) * 40,
    angle: 2 * Math.PI * d[1],
    spin: d[2] < 0.5 ? -1 : 1,
    period: 11 + 8 * d[3],
    phase: 12 * d[4],
    tone: Math.floor(3 * d[5]),
  };
}

function puffOf(x: number, y: number, bornAt: number, d: number[]): SeedPuff {
  return {
    x: x + (d[0] - 0.5) * 30,
    y: y - 22 - 34 * d[1],
    bornAt,
    reachX: 12 + 22 * d[2],
    reachY: 5 + 9 * d[3],
    pace: 0.22 + 0.22 * d[4],
    size: 5 + 3 * d[5],
    phase: 2 * Math.PI * d[6],
    threads: 8 + Math.floor(4 * d[7]),
  };
}

/** Grains, winged seeds and seed puffs sown along the stroke; a tap sows a small handful of each. */
export function seedsModelOf(stroke: { readonly seed: number; readonly points: readonly StrokePoint[] }): SeedsModel {
  const r = seededRandom(stroke.seed);
  const draws = (n: number) => Array.from({ length: n }, () => r());
  const phase = 2 * Math.PI * r();
  const grains: Grain[] = [];
  const keys: WingedSeed[] = [];
  const floaters: SeedPuff[] = [];
  const samples = resampleStroke(stroke, (s) => line.spacing + line.spacingSpeed * s.speed);
  if (samples.length === 1) {
    const p = samples[0];
    for (let j = 0; j < tap.grains; j++) {
      const o = draws(8);
      const angle = phase + tap.spread * j;
      const reach = tap.reach + tap.reachRandom * o[7];
      const radius = tap.radius + tap.radiusPressure * p.pressure + tap.radiusRandom * o[1];
      grains.push(
        grainOf(
          p.x + reach * Math.cos(angle),
          p.y + 0.5 * reach * Math.sin(angle),
          p.time + tap.apart * j,
          tap.drop + tap.dropRandom * o[0],
          radius,
          o,
        ),
      );
    }
    keys.push(keyOf(p.x + tapKey.dx, p.y + tapKey.dy, p.time + tapKey.later, tapKey.size + tapKey.sizePressure * p.pressure, draws(8)));
    floaters.push(puffOf(p.x + tapPuff.dx, p.y, p.time + tapPuff.later, draws(8)));
  } else {
    samples.forEach((s, j) => {
      const n = draws(5);
      const p = s.pressure;
      const speed = clamp(s.speed);
      const scatter = line.scatter + line.scatterSpeed * s.speed + line.scatterPressure * p;
      const count = Math.floor(line.count + line.countPressure * p + line.countSlow * (1 - speed) + n[0]);
      for (let k = 0; k < count && grains.length < caps.grains; k++) {
        const o = draws(8);
        const [dx, dy] = offsetAcross(s.angle, (o[7] + n[1] - 1) * scatter, 0, line.vertical);
        const radius = line.radius + line.radiusPressure * p + line.radiusSlow * (1 - speed) + line.radiusRandom * o[3];
        grains.push(grainOf(s.x + dx, s.y + dy, s.time + line.delay * o[5], line.drop + line.dropRandom * o[4], radius, o));
      }
      const d = draws(8);
      if (j % line.keyEvery === line.keyAt && keys.length < caps.keys) {
        const [dx, dy] = offsetAcross(s.angle, (n[2] - 0.5) * line.keyAcross, 0, line.keyVertical / line.keyAcross);
        const size = line.keySize + line.keySizePressure * p + line.keySizeRandom * d[6];
        keys.push(keyOf(s.x + dx, s.y + dy, s.time + line.keyLater, size, d));
      }
      const e = draws(8);
      if (j % line.puffEvery === line.puffAt && floaters.length < caps.floaters)
        floaters.push(puffOf(s.x, s.y, s.time + line.puffLater, e));
    });
  }
  grains.sort((a, b) => a.y - b.y);
  keys.sort((a, b) => a.y - b.y);
  floaters.sort((a, b) => a.y - b.y);
  return { grains, keys, floaters, phase };
}

/** A grain's ten-point oval, its front 20 % fuller, one unit long. */
const grainShape: readonly (readonly [number, number])[] = Array.from({ length: 10 }, (_, k) => {
  const a = (2 * Math.PI * k) / 10;
  const full = Math.cos(a) > 0 ? 1.2 : 1;
  return [0.5 * Math.cos(a), 0.32 * full * Math.sin(a)] as [number, number];
});

const grainPainter: PiecePainter<Grain> = {
  size: (grain) => grain.length,
  keyOf: (grain) => `${grain.x} ${grain.y} ${grain.length} ${grain.tone}`,
  liftGrowth: 0,
  shadowAt(lift, out) {
    out.dx = 0.15 + 0.4 * lift;
    out.dy = 0.3 + 1.6 * lift;
    out.alpha = 0.2 - 0.12 * lift;
  },
  shadow(g, _grain, frame, alpha) {
    g.poly(placedOutline(frame, grainShape)).fill({ color: colours.shadow, alpha });
  },
  body(g, grain, frame) {
    const colour = grainTones[grain.tone];
    const width = Math.max(0.3, 0.12 * frame.scale);
    g.poly(placedOutline(frame, grainShape)).stroke({ color: colours.halo, width: 2 * width, alpha: 0.35 });
    g.poly(placedOutline(frame, grainShape))
      .fill({ color: colour })
      .stroke({ color: mixColour(colour, 0x2c2018, 0.45), width, alpha: 0.7 });
    const [x0, y0] = frame.place(-0.3, 0.02);
    const [x1, y1] = frame.place(0.3, 0.02);
    g.moveTo(x0, y0)
      .lineTo(x1, y1)
      .stroke({ color: mixColour(colour, 0x2c2018, 0.35), width, alpha: 0.5 });
    const [hx, hy] = frame.place(-0.1, -0.12);
    g.ellipse(hx, hy, 0.16 * frame.scale, 0.07 * frame.scale).fill({ color: 0xffffff, alpha: 0.45 });
  },
};

/** Fills `pose` with where a grain is: dropping for 70 % of its fall, then bouncing once; false before it falls. */
export function grainPose(pose: Pose, grain: Grain, age: number): boolean {
  if (age < grain.bornAt) return false;
  const a = clamp((age - grain.bornAt) / grain.fallMs);
  const bounce = a > 0.7 ? 3.2 * Math.sin((Math.PI * (a - 0.7)) / 0.3) * (1 - (a - 0.7) / 0.3) : 0;
  const dropped = a < 0.7 ? (a / 0.7) ** 2 : 1;
  const height = (grain.y - grain.fromY) * (1 - dropped) + bounce;
  pose.x = grain.x;
  pose.y = grain.y - height;
  pose.angle = grain.angle;
  pose.flip = 1;
  pose.lift = clamp(height / 30);
  pose.alpha = clamp(6 * a);
  return true;
}

/** The sprout's growth 0..1 at an age; 1 once grown (and for a grain without a sprout, 0). */
function sproutGrowth(grain: Grain, age: number): number {
  if (grain.sprout === 0) return 0;
  return easeOutCubic(clamp((age - grain.bornAt - grain.fallMs - grain.sprout) / sprouting.grow));
}

/** A stem leaning from a grain with its two seed leaves, at a growth. */
function drawSprout(g: Drawing, grain: Grain, grown: number, sway: number): void {
  if (grown <= 0) return;
  const height = grown * (sprouting.height + sprouting.heightRandom * cycle(grain.phase, 1));
  const lean = grain.lean + sway;
  const tipX = grain.x + Math.sin(lean) * height;
  const tipY = grain.y - Math.cos(lean) * height;
  g.moveTo(grain.x, grain.y)
    .quadraticCurveTo(grain.x, grain.y - 0.6 * height, tipX, tipY)
    .stroke({ color: colours.stem, width: 0.9, cap: 'round' });
  const open = clamp(2 * grown - 0.6);
  if (open <= 0) return;
  colours.sproutLeaves.forEach((colour, k) => {
    const side = k === 0 ? -1 : 1;
    const frame = pieceFrame(
      tipX + side * 1.6 * open,
      tipY - 0.5 * open,
      lean + side * 0.5 - Math.PI / 2 - (side * Math.PI) / 2,
      3.2 * open,
    );
    g.ellipse(...frame.place(0, 0), 0.5 * frame.scale, 0.25 * frame.scale).fill({ color: colour });
  });
}

/** A winged seed: a seed with its one wing, a unit long along x. */
function drawKey(g: Graphics, tone: number, frame: PieceFrame): void {
  const wing: [number, number][] = [
    [-0.1, -0.1],
    [0.2, -0.22],
    [0.45, -0.18],
    [0.55, 0],
    [0.4, 0.12],
    [0.05, 0.14],
    [-0.2, 0.08],
  ];
  g.poly(placedOutline(frame, wing))
    .fill({ color: wingTones[tone], alpha: 0.92 })
    .stroke({ color: colours.wingVein, width: Math.max(0.3, 0.05 * frame.scale), alpha: 0.8 });
  const [x0, y0] = frame.place(-0.2, 0);
  const [x1, y1] = frame.place(0.5, -0.04);
  g.moveTo(x0, y0)
    .lineTo(x1, y1)
    .stroke({ color: colours.wingVein, width: Math.max(0.3, 0.04 * frame.scale), alpha: 0.7 });
  const [sx, sy] = frame.place(-0.3, 0.02);
  g.ellipse(sx, sy, 0.2 * frame.scale, 0.13 * frame.scale).fill({ color: colours.keySeed });
}

/** A seed puff: threads fanned over its top, its stalk and its brown seed, about the seed. */
function drawPuff(g: Drawing, puff: SeedPuff): void {
  const top = -puff.size;
  for (const [colour, dx, dy] of [
    [colours.puffShadow, 0.5, 0.5],
    [0xffffff, 0, 0],
  ] as const) {
    for (let k = 0; k < puff.threads; k++) {
      const a = -Math.PI / 2 + ((k / (puff.threads - 1)) * 2 - 1) * 1.25;
      const tx = dx + Math.cos(a) * puff.size;
      const ty = top + dy + Math.sin(a) * puff.size;
      g.moveTo(dx, top + dy).lineTo(tx, ty);
      g.stroke({ color: colour, width: 0.6, alpha: 0.85 });
      g.circle(tx, ty, 0.7).fill({ color: colour, alpha: 0.9 });
    }
  }
  g.moveTo(0, top).lineTo(0, 0).stroke({ color: colours.stalk, width: 0.6 });
  g.ellipse(0, 0.8, 0.7, 1.3).fill({ color: colours.puffSeed });
}

/** Where a puff is laid. */
const placed = new Matrix();

/** Pixels a puff is pushed by a unit of wind along x and y, and radians it leans a unit of wind x. */
const puffWind = { push: [80, 55] as const, turn: -0.5 };

/** Fills `pose` with how a landed grain lies. */
function grainRest(pose: Pose, grain: Grain): void {
  pose.x = grain.x;
  pose.y = grain.y;
  pose.angle = grain.angle;
  pose.flip = 1;
  pose.lift = 0;
  pose.alpha = 1;
}

/**
 * How a grown puff drifts in the kit's program: about its place by a sine along x and another of
 * its own along y, rocking with the first, pushed by the wind at its place.
 */
function puffLook(puff: SeedPuff, field: { readonly x: number; readonly y: number }): MotionLook {
  const look: MotionLook = {
    motion: 'pair',
    still: 1,
    rate: puff.pace,
    phase: puff.phase,
    move: [puff.reachX, puff.reachY],
    swing: [0.73 * puff.pace, 0.73 * puff.phase + 1.3, 0],
    turn: { by: 0.35, rate: puff.pace, phase: puff.phase + Math.PI / 2 },
  };
  return leaning(look, puff.x, puff.y, field, { push: [puffWind.push[0], 0, 0, puffWind.push[1]], steady: true });
}

/**
 * Grains that drop, bounce and now and then sprout, laid into one motion mesh with their grown
 * sprouts; winged seeds that spin down and lift off; seed puffs laid into a mesh of their own,
 * drifting in the kit's program.
 */
export class SeedsView extends LivingView {
  private model: SeedsModel = { grains: [], keys: [], floaters: [], phase: 0 };
  private readonly grainLayers = new LaidFalls(
    grainPainter,
    {
      falling: (grain) =>
        !this.reducedMotion && (this.age < grain.bornAt + grain.fallMs || (grain.sprout > 0 && sproutGrowth(grain, this.age) < 1)),
      pose: (grain, pose) => grainPose(pose, grain, this.age),
      rest: (grain, pose) => grainRest(pose, grain),
      stir: () => null,
      after: (lying) => {
        for (const grain of lying) if (grain.sprout > 0) layDrawn(this.grainLayers.mesh, stillLook, (g) => drawSprout(g, grain, 1, 0));
      },
    },
    this.motionMesh(),
  );
  private readonly sprouts = new Graphics();
  private readonly keyLayer = new Container();
  private readonly puffs = this.motionMesh();
  private readonly keyObjects = new PieceObjects(this.keyLayer, (i) => {
    const key = this.model.keys[i];
    const g = new Graphics();
    drawKey(g, key.tone, pieceFrame(0, 0, 0, key.size));
    return g;
  });
  /** Counts the changes the pieces are laid again for: a rebuild, an environment. */
  private changes = 0;
  private readonly puffGate = new ValuesGate();

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.grainLayers.mesh, this.sprouts, this.keyLayer, this.puffs);
    this.puffs.relay = () => this.layPuffs();
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
    this.changes++;
  }

  protected rebuild(): void {
    this.model = seedsModelOf(this.stroke);
    this.changes++;
    this.grainLayers.setPieces(this.model.grains, '');
    // Winged seeds are drawn once each: a rebuild that moves them draws them anew.
    this.keyObjects.reset();
    this.keyObjects.grow(this.model.keys.length);
  }

  protected draw(): void {
    // Under reduced motion every piece lies at rest, calm and at its wetness: the picture stands.
    this.settled = this.reducedMotion;
    const age = this.age;
    this.grainLayers.show(this.changes, +this.reducedMotion, 0);
    clearDrawn(this.sprouts);
    if (!this.reducedMotion) {
      for (const grain of this.model.grains) {
        const grown = sproutGrowth(grain, age);
        if (grown > 0 && grown < 1) drawSprout(this.sprouts, grain, grown, sprouting.sway * Math.sin(age / sprouting.swayMs + grain.phase));
      }
    }
    const { keys, floaters } = this.model;
    for (let i = 0; i < keys.length; i++) this.placeKey(this.keyObjects.all[i] as Graphics, keys[i]);
    const growing = !this.reducedMotion && floaters.some((puff) => age < puff.bornAt + puffFlight.grow);
    if (this.puffGate.changed(this.changes, this.reducedMotion, growing) || growing) this.layPuffs();
  }

  private placeKey(g: Graphics, key: WingedSeed): void {
    const seconds = (this.age - key.bornAt) / 1000;
    g.visible = this.reducedMotion || seconds >= 0;
    if (!g.visible) return;
    const u = this.reducedMotion ? keyFlight.still : cycle(seconds, key.period);
    const leaving = key.period - keyFlight.lift;
    // Spinning down over the first seconds, lying as it landed, lifting off at the end of its period.
    const down = Math.min(1, u / keyFlight.down);
    const up = clamp((u - leaving) / keyFlight.lift);
    const spun = down + up;
    g.position.set(
      key.x + 0.6 * key.drift * (1 - down) + 0.4 * key.drift * up,
      key.y - keyFlight.height * (1 - down) ** 1.6 - keyFlight.rise * easeOutCubic(up),
    );
    g.rotation = key.angle + 4.2 * spun * key.spin;
    g.scale.set(1, Math.max(0.15, Math.abs(Math.cos(9 * spun * key.spin + key.phase))));
    g.alpha = clamp(u / keyFlight.fadeIn) * (1 - up);
  }

  /** Lays the puffs shown as they now stand: growing, sinking in and fading in; or grown, drifting in the kit's program. */
  private layPuffs(): void {
    const still = this.reducedMotion;
    const mesh = this.puffs;
    mesh.begin();
    for (const puff of this.model.floaters) {
      const age = this.age - puff.bornAt;
      if (!still && age < 0) continue;
      const grown = still ? 1 : easeOutCubic(clamp(age / puffFlight.grow));
      // Standing still, a puff stands where its drift starts.
      const [dx, dy, turn] = still
        ? [puff.reachX * Math.sin(puff.phase), puff.reachY * Math.sin(0.73 * puff.phase + 1.3), 0.35 * Math.cos(puff.phase)]
        : [0, 0, 0];
      const field = this.laidFieldAt(puff.x, puff.y);
      const look = still ? stillLook : puffLook(puff, field);
      // It leans in the wind as laid (the wind's gusts push it, but do not lean it further).
      const cos = Math.cos(turn + puffWind.turn * field.x) * grown;
      const sin = Math.sin(turn + puffWind.turn * field.x) * grown;
      const shapes = shapesDrawnBy((g) => drawPuff(g, puff)).map((shape) => placedShape(shape, placed.set(cos, sin, -sin, cos, 0, 0)));
      layScaledShapes(mesh, shapes, puff.x + dx, puff.y + dy - puffFlight.sink * (1 - grown), grown, look);
    }
    mesh.end();
  }
}
