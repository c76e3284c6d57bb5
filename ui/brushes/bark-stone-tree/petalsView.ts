import { clamp, mixColour, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokePoint, StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { ageClock, LivingView } from '../kit/livingView';
import { cycle } from '../kit/timing';
import { LaidFalls, placedOutline, type PieceStir, windStir, type WindLift, type PiecePainter, type Pose } from './fallingPieces';
import { dropAlong, offsetAcross, type Wind } from './plantParts';

const most = 340;
/** Per kind: the two petal colours and the darker one (cherry, lilac, peach, white). */
const kinds = [
  [0xf6c3d0, 0xfbe3e8, 0xeba3bb],
  [0xd9c3ec, 0xeadcf6, 0xbfa6e0],
  [0xf8cdb4, 0xfbe0cf, 0xf2b393],
  [0xfdf2e6, 0xffffff, 0xf0d9bd],
];
const colours = { shadow: 0x6b5560 };
const look = { body: 0.95, outlineMix: 0.6, vein: 0.35, sheen: 0.35 };
const tap = {
  base: 10,
  random: 5,
  spread: 2.4,
  reach: 8,
  reachRandom: 26,
  vertical: 0.45,
  size: 5,
  sizePressure: 3,
  sizeRandom: 2.5,
  apart: 70,
};
const tapFall = { base: 40, random: 40 };
const line = {
  spacing: 11,
  spacingSpeed: 20,
  count: 0.9,
  countPressure: 1.6,
  countSlow: 1.2,
  scatter: 7,
  scatterSpeed: 30,
  scatterPressure: 4,
  vertical: 0.55,
  size: 3.6,
  sizePressure: 3.4,
  sizeSlow: 1.5,
  sizeRandom: 2,
  delay: 220,
  fall: 36,
  fallRandom: 54,
};
const drift = {
  spread: 22,
  loops: 1.5,
  loopsRandom: 2,
  sway: 10,
  swayRandom: 20,
  time: 2400,
  timePerPx: 14,
  timeRandom: 1800,
  swirl: 16,
  swirlRandom: 26,
  lagPerPx: 0.006,
  lagRandom: 0.5,
  period: 11,
  periodRandom: 7,
  rise: 3.4,
};

export interface Petal {
  readonly fromX: number;
  readonly fromY: number;
  readonly x: number;
  readonly y: number;
  readonly angle: number;
  readonly size: number;
  readonly tone: number;
  readonly loops: number;
  readonly sway: number;
  readonly turn: number;
  readonly bornAt: number;
  readonly fallMs: number;
  /** How far the petal swirls up with each wave; 0 for a petal that lies still. */
  readonly swirl: number;
  /** Seconds the swirl wave comes later to this petal, further along the stroke. */
  readonly lag: number;
  readonly phase: number;
}

export interface PetalsModel {
  readonly petals: readonly Petal[];
  readonly kind: number;
  readonly period: number;
  readonly phase: number;
}

function petalOf(
  x: number,
  y: number,
  dx: number,
  dy: number,
  size: number,
  bornAt: number,
  height: number,
  distance: number,
  l: number[],
): Petal {
  return {
    fromX: x + (l[0] - 0.5) * drift.spread,
    fromY: y - height,
    x: x + dx,
    y: y + dy,
    angle: 2 * Math.PI * l[1],
    size,
    tone: Math.floor(3 * l[2]),
    loops: drift.loops + drift.loopsRandom * l[3],
    sway: drift.sway + drift.swayRandom * l[4],
    turn: 1 + Math.floor(3 * l[5]),
    bornAt,
    fallMs: drift.time + drift.timePerPx * height + drift.timeRandom * l[6],
    swirl: l[7] < 0.5 ? drift.swirl + drift.swirlRandom * l[8] : 0,
    lag: drift.lagPerPx * distance + drift.lagRandom * l[9],
    phase: 2 * Math.PI * l[9],
  };
}

/** Petals of one kind drifting down along the stroke; a tap drops a small cluster. */
export function petalsModelOf(stroke: { readonly seed: number; readonly points: readonly StrokePoint[] }): PetalsModel {
  const r = seededRandom(stroke.seed);
  const draws = (n: number) => Array.from({ length: n }, () => r());
  const phase = 2 * Math.PI * r();
  const kind = Math.floor(4 * r());
  const period = drift.period + drift.periodRandom * r();
  const petals: Petal[] = [];
  const samples = resampleStroke(stroke, (s) => line.spacing + line.spacingSpeed * s.speed);
  if (samples.length === 1) {
    const p = samples[0];
    const count = tap.base + Math.floor(tap.random * r());
    for (let j = 0; j < count; j++) {
      const l = draws(10);
      const angle = phase + tap.spread * j;
      const reach = tap.reach + tap.reachRandom * l[0];
      const size = tap.size + tap.sizePressure * p.pressure + tap.sizeRandom * l[1];
      const height = tapFall.base + tapFall.random * l[2];
      petals.push(
        petalOf(
          p.x,
          p.y,
          reach * Math.cos(angle),
          tap.vertical * reach * Math.sin(angle),
          size,
          p.time + tap.apart * j,
          height,
          p.distance,
          l,
        ),
      );
    }
  } else {
    petals.push(
      ...dropAlong(samples, r, {
        most,
        sampleDraws: 3,
        pieceDraws: 10,
        count: ({ sample: s, n }) =>
          Math.floor(line.count + line.countPressure * s.pressure + line.countSlow * (1 - clamp(s.speed)) + n[0]),
        piece: ({ sample: s, n }, l) => {
          const p = s.pressure;
          const scatter = (l[0] + n[1] - 1) * (line.scatter + line.scatterSpeed * s.speed + line.scatterPressure * p);
          const [dx, dy] = offsetAcross(s.angle, scatter, 0, line.vertical);
          const size = line.size + line.sizePressure * p + line.sizeSlow * (1 - clamp(s.speed)) + line.sizeRandom * l[2];
          return petalOf(s.x, s.y, dx, dy, size, s.time + line.delay * l[3], line.fall + line.fallRandom * l[4], s.distance, l);
        },
      }),
    );
  }
  petals.sort((a, b) => a.y - b.y);
  return { petals, kind, period, phase };
}

/** A petal's outline, base at -0.5 and its notched tip at 0.5. */
const petalShape: readonly (readonly [number, number])[] = (() => {
  const half = (s: number) => Math.sin(Math.PI * Math.min(1, 1.02 * s)) ** 0.7 * 0.36 * (1 - 0.3 * s);
  const side = Array.from({ length: 9 }, (_, k) => k / 8);
  const tip = (s: number) => (s === 1 ? 0.91 : s) - 0.5;
  return [
    ...side.map((s) => [tip(s), -half(s)] as [number, number]),
    [0.43, 0] as [number, number],
    ...side
      .slice(0, -1)
      .reverse()
      .map((s) => [tip(s), half(s)] as [number, number]),
  ];
})();

function petalPainter(kind: () => number): PiecePainter<Petal> {
  return {
    size: (petal) => petal.size,
    keyOf: (petal) => `${petal.x} ${petal.y} ${petal.size} ${petal.tone} ${kind()}`,
    liftGrowth: 0.1,
    shadowAt(lift, out) {
      out.dx = 0.2 + 0.6 * lift;
      out.dy = 0.25 + 0.9 * lift;
      out.alpha = 0.14 - 0.06 * lift;
    },
    shadow(g, _petal, frame, alpha) {
      g.poly(placedOutline(frame, petalShape)).fill({ color: colours.shadow, alpha });
    },
    body(g, petal, frame) {
      const [first, second, dark] = kinds[kind()];
      const colour = petal.tone % 2 === 0 ? first : second;
      const width = Math.max(0.35, 0.05 * frame.scale);
      g.poly(placedOutline(frame, petalShape))
        .fill({ color: colour, alpha: look.body })
        .stroke({ color: mixColour(colour, dark, look.outlineMix), width, alpha: 0.8 });
      const [x0, y0] = frame.place(-0.46, 0);
      const [x1, y1] = frame.place(0.2, 0);
      g.moveTo(x0, y0)
        .lineTo(x1, y1)
        .stroke({ color: dark, width: 0.8 * width, alpha: look.vein });
      const [sx, sy] = frame.place(-0.05, -0.1);
      g.ellipse(sx, sy, 0.16 * frame.scale, 0.07 * frame.scale).fill({ color: 0xffffff, alpha: look.sheen });
    },
  };
}

/** Fills `pose` with where a petal is this frame; false before it starts to fall. */
export function petalPose(pose: Pose, petal: Petal, age: number, world: number, period: number, wind: Wind): boolean {
  if (age < petal.bornAt) return false;
  const windSize = Math.sqrt(wind.x * wind.x + wind.y * wind.y);
  if (age < petal.bornAt + petal.fallMs) {
    const a = clamp((age - petal.bornAt) / petal.fallMs);
    const sideways = Math.sin(2 * Math.PI * petal.loops * a + petal.phase) * petal.sway * (1 - 0.85 * a) + 65 * wind.x * a;
    pose.x = petal.fromX + (petal.x - petal.fromX) * a + sideways;
    pose.y = petal.fromY + (petal.y - petal.fromY) * (0.35 * a * (2 - a) + 0.65 * a) + 45 * wind.y * a;
    pose.angle = petal.angle + 3 * petal.turn * a;
    pose.flip = Math.max(0.22, Math.abs(Math.cos(2 * Math.PI * petal.turn * a + petal.phase)));
    pose.lift = 1 - a;
    pose.alpha = clamp(8 * a);
    return true;
  }
  // The swirl runs along the stroke as a wave: petals further along rise later.
  const q = cycle(age / 1000 - petal.lag + 4 * period, period);
  const o = q < drift.rise ? q / drift.rise : 0;
  const c = Math.sin(Math.PI * o) + windSize * (0.7 + 0.3 * Math.sin(1.8 * world + petal.phase));
  const turn = 2 * Math.PI * o + petal.phase;
  pose.x = petal.x + Math.cos(turn) * petal.swirl * 0.5 * c + 60 * wind.x;
  pose.y = petal.y - c * (0.8 * petal.swirl + 14 * windSize) + 5 * Math.sin(turn) * c + 40 * wind.y;
  pose.angle = petal.angle + 5 * o + windSize * Math.sin(2.7 * world + petal.phase);
  pose.flip = Math.max(0.25, Math.abs(Math.cos(3 * Math.PI * o + petal.phase)));
  pose.lift = Math.min(1, c);
  pose.alpha = 1;
  return true;
}

/** How high the wind holds a landed petal: steadily, and on a wave of this rate (radians a world second). */
const windLift: WindLift = { steady: 0.7, wave: 0.3, rate: 1.8, rock: 2.7 };

/** Where the wind's lift moves a landed petal, a unit of it: aside on its swirl's loop and up. */
const windLiftMove = (petal: Petal, windSize: number): [number, number] => [
  Math.cos(petal.phase) * petal.swirl * 0.5,
  -(0.8 * petal.swirl + 14 * windSize) + 5 * Math.sin(petal.phase),
];

/**
 * Fills `pose` with how a landed petal lies between its swirls, in the wind (before its push)
 * held up by the wind's steady lift: face-on when it lies still, else tipped by its phase.
 */
export function petalRest(pose: Pose, petal: Petal, stirs: boolean, field: Wind): void {
  const c = windLift.steady * Math.hypot(field.x, field.y);
  const [dx, dy] = windLiftMove(petal, Math.hypot(field.x, field.y));
  pose.x = petal.x + dx * c;
  pose.y = petal.y + dy * c;
  pose.angle = petal.angle;
  pose.flip = stirs ? Math.max(0.25, Math.abs(Math.cos(petal.phase))) : 1;
  pose.lift = Math.min(1, c);
  pose.alpha = 1;
}

/** Pixels a landed petal is pushed by a unit of wind, along x and y. */
const windPush = [60, 40] as const;

/**
 * How a landed petal stirs in the kit's program: swirled up once its period, the wave coming
 * later further along the stroke, looping and turning as it rises and settles (the lift of
 * `petalPose`); pushed, held up and bobbed by the wind at its place (its rocking in the wind is
 * left to the lift's turn).
 */
export function petalStir(petal: Petal, period: number, field: Wind, worldAhead: number): PieceStir | null {
  const windy = field.x !== 0 || field.y !== 0;
  const windSize = Math.hypot(field.x, field.y);
  if (petal.swirl === 0 && !windy) return null;
  const rate = (2 * Math.PI) / period;
  return {
    // In the wind a petal that does not swirl of itself is lifted by its wave too, as high as the wind.
    lift: {
      rate,
      phase: rate * (4 * period - petal.lag),
      power: period / drift.rise,
      lift: 1,
      loop: [0.5 * petal.swirl, 5, petal.phase],
      rise: [0, -(0.8 * petal.swirl + 14 * windSize)],
      spin: 5,
    },
    wind: windy ? windStir(field, windPush, windLift, windLiftMove(petal, windSize), petal.phase, worldAhead) : undefined,
  };
}

/** Petals of one kind that drift down slowly and swirl up in waves running along the stroke. */
export class PetalsView extends LivingView {
  private model: PetalsModel = { petals: [], kind: 0, period: 11, phase: 0 };
  private readonly layers = new LaidFalls(
    petalPainter(() => this.model.kind),
    {
      falling: (petal) => !this.reducedMotion && this.age < petal.bornAt + petal.fallMs,
      pose: (petal, pose) => petalPose(pose, petal, this.age, this.worldSeconds, this.model.period, this.windAt(petal.x, petal.y)),
      rest: (petal, pose, stirs) => petalRest(pose, petal, stirs, this.laidFieldAt(petal.x, petal.y)),
      stir: (petal) =>
        this.reducedMotion ? null : petalStir(petal, this.model.period, this.laidFieldAt(petal.x, petal.y), this.worldAhead),
    },
    this.motionMesh(),
  );
  /** Counts the changes the petals are laid again for: a rebuild, an environment. */
  private changes = 0;

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.layers.mesh);
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
    this.changes++;
  }

  protected rebuild(): void {
    this.model = petalsModelOf(this.stroke);
    this.changes++;
    this.layers.setPieces(this.model.petals, '');
  }

  /** Seconds the world's clock runs ahead of the petals' own: the wind's waves run on the world's. */
  private get worldAhead(): number {
    return this.worldSeconds - this.age / 1000;
  }

  protected draw(): void {
    // Under reduced motion every piece lies at rest, calm: the picture stands.
    this.settled = this.reducedMotion;
    this.layers.show(this.changes, +this.reducedMotion, 0);
  }
}
