import { GlProgram, Shader, UniformGroup } from 'pixi.js';
import { gust, gustAt } from '../../surface/windField';

/**
 * The ambient motions the kit's program runs on the GPU, by their number in the `aWave`
 * attribute. Each turns a piece's own time into a strength v (which shows, fades and sizes the
 * piece) and a push (which moves it by its `move` vector), with θ = rate x its time + phase and
 * f = the fraction of θ's turn:
 * - `still`: v 1, no push (a piece that only appears, or a still body);
 * - `twinkle`: v max(0, sin θ), push cos θ;
 * - `glint`: v sin θ to a power where the sine is positive, push cos θ;
 * - `pulse`: v ½ + ½ sin θ, push sin θ (breathing, throbbing);
 * - `flicker`: v a jitter of two sines in 0..1, push 2v - 1 (a flame, a lamp);
 * - `sway`: v 1, push sin θ (plus a second sine, its `swing`), weighted per vertex (a stem fixed at
 *   its root), or turning the piece about its `pivot`;
 * - `drift`: v 1, push (sin θ, sin(0.7 θ + 1.3)) across the two axes of `move` (motes wandering about their place);
 * - `flow`: v sin(π f), push f, the size grows with f: the piece travels along `move` once a turn, fading in
 *   and out (flow along the stroke, a puff rising); with a power p, it travels over the first 1/p of each
 *   turn and is hidden for the rest;
 * - `orbit`: v 1, `move` turned by θ (a piece circling its place);
 * - `wake`: v 1 - f, the size grows with f (rings spreading and fading behind);
 * - `pass`: v max(0, 1 - power x the turn's fraction away from 0): a light passing the piece once
 *   a turn (along the stroke, with each piece's phase its place along it);
 * - `band`: v smoothstep(½ + ½ sin θ), push sin θ: a band's colour swelling in and out as bands flow;
 * - `wander`: push (sin θ, sin(0.7 θ + power)) across the two axes of `move`, v the push's length:
 *   a piece wandering about its place, fading (with a negative gain) away from it.
 * - `ramp`: v f, push f: a strength that grows over each turn and starts again (with a gain and
 *   bias, a piece fading in over its part of a cycle and staying till the cycle ends).
 * - `lick`: a flame tongue's height flickering and its tip swaying, on one of `tongueFlickers`.
 * - `flash`: v sin(π f / power)² while f < power, else 0: one soft pulse early in each turn (a
 *   lantern's beat).
 * A phase may `fade` (its seconds of time constant): pieces that start out of step fall into it.
 * - `leap`: v 1 - f, push (f, 4 f (1 - f)): a piece thrown along `move`'s x and up to its y and back
 *   once a turn, fading as it goes (a splash).
 * - `sweep`: v sin(π e) over the first 1/power of each turn (e = power x f running 0..1 there), else
 *   0, push e: a brief flash once a turn, sweeping along `move` as it shows.
 * - `chord`: push u = power x (2f - 1), v √(1 - u²): a chord sweeping across an ellipse once a
 *   turn along `move`, from `power` of its radius before it to as far past, as long as it spans.
 * - `spin`: v 1, no push, the scaled offsets turned by θ: a piece turning round its place at its
 *   rate (a wheel), standing unturned while time stands still.
 * - `rise`: v sin(π f)^power, push (sin(θ + phase), f (2 - f)): a mote rising along `move`'s y,
 *   slowing as it goes, swaying along its x, fading in and out once a turn.
 * - `spark`: v 1 - f, push (f, sin(a f + b)) for the look's `swing` (a, b): a spark rising along
 *   the first axis once a turn and wiggling along the second, fading as it goes; its size is
 *   max(base, growth x v), shrinking to no less than its base.
 * - `flutter`: v |cos θ|, push (sin(a t + b), sin(c t + d)) on the piece's own time t for the look's
 *   `swing` (a, b, c, d): a piece flying a loop of two waves while it beats on its own (a
 *   butterfly's wings open and close); with a `power` of ±1 its strength is -1 (hidden below a
 *   `from` of -½) while cos(a t + b) has the other sign, so it shows facing one way (0: either).
 * - `pair`: v 1, push (sin θ, sin θ₂) across the two axes of `move`, θ₂ from its `swing`'s rate and
 *   phase: two slow waves of their own rates (a bank's two edges wobbling); laid with phases and
 *   axes a vertex (`addTriangles`), a wave running along a line.
 * - `carry`: push g as `flow`'s (its `power` the turns of its travel), shown while g < 1 (v -1
 *   after), v max(0, sin θ₂)^s with θ₂ and s its `swing`'s rate, phase and share (a glint flashing
 *   on a clock of its own while it is carried along), or with no share the pulse ½ + ½ sin θ₂ (a
 *   streak's shimmer).
 * - `weave`: v sin(π f), push (f, sin(power x f + phase) x (1 + widen x f)): a mote travelling
 *   along `move`'s first axis once a turn, weaving across its second ever wider by its `widen`,
 *   fading in and out (motes drifting down a beam or a cone of light).
 * - `burst`: at s seconds into each turn, v smoothstep(s / rise) while rising, then
 *   e^(-(s - rise) / decay) until it ends, 0 after: a lamp firing once a turn, on one of `burstShapes`.
 * - `afloat`: v max(0, sin θ), push (sin θ, share x sin(rate x its time + phase)) by the look's `swing`
 *   across the two axes of `move`: a piece bobbing up and down and drifting aside on waves of
 *   their own (a stone afloat), its strength how high it stands.
 * - `drop`: over the first 1/power of each turn (e = power x f running 0..1 there) v 1 - e, push
 *   (e, e²), hidden for the rest: a piece let fall along `move`'s y (or thrown along its x) once a
 *   turn, fading and, with a negative growth, spreading as it goes (a crumb, a puff of dust).
 * - `arc`: over the first 1/power of each turn (g = power x f running 0..1 there) v sin(π g), push
 *   (g, g²), hidden for the rest: a piece thrown along an arc, `move`'s first axis carrying it along
 *   and its second bending it, fading in and out (a grain blown off a crest).
 * The strength shows the piece where it passes the piece's threshold, fades it by
 * gain x (v - bias), and sizes it by base + growth x v (x f for a wake or a flow).
 */
export const motions = {
  still: 0,
  twinkle: 1,
  glint: 2,
  pulse: 3,
  flicker: 4,
  sway: 5,
  drift: 6,
  flow: 7,
  orbit: 8,
  wake: 9,
  pass: 10,
  band: 11,
  wander: 12,
  ramp: 13,
  lick: 14,
  flash: 15,
  leap: 16,
  sweep: 17,
  chord: 18,
  spin: 19,
  rise: 20,
  spark: 21,
  flutter: 22,
  pair: 23,
  carry: 24,
  weave: 25,
  burst: 26,
  afloat: 27,
  drop: 28,
  arc: 29,
} as const;
export type Motion = keyof typeof motions;

/**
 * The flickers a `lick` takes, named by its look's `flicker`. On a tongue's own time s x rate =
 * θ - phase: v 1 + a sin θ + b sin(c θ + d phase) + flare x max(0, sin(g θ + h phase))^6 (its
 * height, with a sudden flare), push sin(sway θ + (1 - sway) phase) (its tip).
 */
export const tongueFlickers = {
  campfire: { a: 0.09, b: 0.05, c: 2.7, d: -1, sway: 0.8, flare: 0.18, g: 0.37, h: 2.63 },
  candle: { a: 0.07, b: 0.04, c: 2.3, d: -2.3, sway: 0.7, flare: 0, g: 0, h: 0 },
  /** A candle on a stand (candelabra, chandelier). */
  taper: { a: 0.08, b: 0.05, c: 2.3, d: -1, sway: 0.7, flare: 0, g: 0, h: 0 },
  oillamp: { a: 0.06, b: 0.04, c: 2.3, d: -0.7, sway: 0.8, flare: 0, g: 0, h: 0 },
  /** A smouldering ember's tongue: its height at 1 ± 0.25 on its rate, its tip on a rate 2.9/3.7 of it. */
  ember: { a: 0.25, b: 0, c: 0, d: 0, sway: 2.9 / 3.7, flare: 0, g: 0, h: 0 },
  /** A shaft of sunlight breathing: 1 + 0.22 sin(0.7 s + phase) + 0.1 sin(1.9 s + 1.3 phase), no sway. */
  sunbeam: { a: 0.22, b: 0.1, c: 1.9 / 0.7, d: 1.3 - 1.9 / 0.7, sway: 0, flare: 0, g: 0, h: 0 },
  /** A standing lamp's light breathing: 1 + 0.03 sin(1.1 s + phase) + 0.015 sin(2.9 s + 2 phase), no sway. */
  lamp: { a: 0.03, b: 0.015, c: 2.9 / 1.1, d: 2 - 2.9 / 1.1, sway: 0, flare: 0, g: 0, h: 0 },
  /** A torch's flame: 1 + 0.12 sin θ + 0.08 sin(2.1 θ - 0.4 phase), its tip on 0.6 of its rate. */
  torch: { a: 0.12, b: 0.08, c: 2.1, d: -0.4, sway: 0.6, flare: 0, g: 0, h: 0 },
  /** A hung lantern's flame: 1 + 0.1 sin(8.3 s + phase) + 0.07 sin(13.7 s + 2 phase), no sway. */
  lantern: { a: 0.1, b: 0.07, c: 13.7 / 8.3, d: 2 - 13.7 / 8.3, sway: 0, flare: 0, g: 0, h: 0 },
} as const;
export type TongueFlicker = keyof typeof tongueFlickers;
const flickerRows = Object.values(tongueFlickers);
const flickerNames = Object.keys(tongueFlickers) as TongueFlicker[];

/** The bursts a `burst` takes, named by its look's `burst`: seconds it rises over, its decay constant, and when it has ended. */
export const burstShapes = {
  strobe: { rise: 0.16, decay: 0.42, end: 1.42 },
  flash: { rise: 0.16, decay: 0.45, end: 1.7 },
} as const;
export type BurstShape = keyof typeof burstShapes;
const burstNames = Object.keys(burstShapes) as BurstShape[];

/** A burst's strength `seconds` into it: a smoothstep rise, then an exponential fall, 0 once ended. */
export function burstAt(
  { rise, decay, end }: { readonly rise: number; readonly decay: number; readonly end: number },
  seconds: number,
): number {
  if (seconds < 0 || seconds >= end) return 0;
  if (seconds < rise) return (seconds / rise) ** 2 * (3 - (2 * seconds) / rise);
  return Math.exp(-(seconds - rise) / decay);
}

/** How one piece moves: its motion, wave and how the strength shows it. */
export interface MotionLook {
  readonly motion: Motion;
  /** Radians a second. */
  readonly rate?: number;
  readonly phase?: number;
  /** Seconds over which the phase fades toward 0 (e-fold); none by default. */
  readonly fade?: number;
  /** The piece's time starts at this age of its view, in seconds; never negative. */
  readonly bornAt?: number;
  /** Shown only where the strength passes this. */
  readonly from?: number;
  readonly bias?: number;
  readonly gain?: number;
  /** `glint`'s power of the sine; `pass`'s steepness; `wander`'s phase of its second axis; `flash`'s share of the turn; for `sweep`, 1 / the share of a turn it lasts; `chord`'s reach; `weave`'s radians of weave over its travel; for `drop` and `arc`, 1 / the share of a turn it falls or flies. */
  readonly power?: number;
  /** `lick`'s flicker. */
  readonly flicker?: TongueFlicker;
  /** `burst`'s shape. */
  readonly burst?: BurstShape;
  /** The strength while time stands still (reduced motion); 1 for `still` pieces, else 0. */
  readonly still?: number;
  /** Size: base + growth x strength, scaling the piece's shape along its scaled offsets. */
  readonly sizeBase?: number;
  readonly sizeGrowth?: number;
  /** Pixels the piece slides along x: a `move` of (slide, 0). */
  readonly slide?: number;
  /** Pixels the push moves the piece by, x and y (none while time stands still). */
  readonly move?: readonly [number, number];
  /**
   * In place of `move`, the two axes the push moves the piece along, as x, y pairs: its first
   * part along the first, its second along the second (`move` (x, y) is the axes (x, 0), (0, y)).
   */
  readonly axes?: readonly [number, number, number, number];
  /**
   * A colour running round the colour wheel: `pure` of the pure hue at `turn` + `turns` a second
   * of the piece's own time (standing at `turn` while time stands still), over its laid colour.
   */
  readonly hue?: { readonly turn: number; readonly turns: number; readonly pure: number };
  /**
   * A sway's second sine: rate (radians a second), phase, and its share of the first's push, so
   * a piece swings by a sum of two waves; a spark's wiggle (a, b); a flutter's two waves (a, b, c, d);
   * a pair's second wave (its share unused); an afloat piece's push along its second axis.
   */
  readonly swing?: readonly [number, number, number] | readonly [number, number, number, number];
  /**
   * The point a sway turns its piece about: the push turns each vertex by `move`'s x in radians
   * (a small turn, laid as the push across the vertex's arm from this point).
   */
  readonly pivot?: readonly [number, number];
  /**
   * A swing of the piece's scaled offsets about its place: turned by `by` x sin(`rate` x the
   * piece's own seconds + `phase`) radians (not while time stands still).
   */
  readonly turn?: { readonly by: number; readonly rate: number; readonly phase: number };
  /** How much wider a `weave` weaves by the end of its travel: its weave times 1 + widen x f. */
  readonly widen?: number;
  /** How the piece leans in the wind at its root. */
  readonly lean?: WindLean;
  /**
   * A bob of the whole piece on top of its motion: (dx, dy) pixels x sin(rate x the piece's own
   * seconds + phase), as [rate, phase, dx, dy] (not while time stands still).
   */
  readonly bob?: readonly [number, number, number, number];
}

/**
 * A piece leaning in the wind: the wind field at its root (before its gusts: the program
 * multiplies it by the gust there at the world time), and what a unit of wind does to it. Its
 * scaled offsets are pushed by `push` (a unit of wind x, then of wind y, x and y, at a vertex of
 * full weight) and grown by `lift` of the motion's size a unit of wind y; then its x and y axes
 * are turned about the root by `turn` radians a unit of wind x (one number: both alike). No wind
 * reaches it while time stands still. A `steady` lean's push stands apart from the size: it
 * shifts the piece whole, as big as it flickers.
 */
export interface WindLean {
  readonly root: readonly [number, number];
  readonly field: { readonly x: number; readonly y: number };
  readonly turn?: number | readonly [number, number];
  readonly push?: readonly [number, number, number, number];
  readonly lift?: number;
  readonly steady?: boolean;
}

/** `look` leaning in the wind `field` (before its gusts) at its root (x, y), as `lean` says. */
export const leaning = (
  look: MotionLook,
  x: number,
  y: number,
  field: { readonly x: number; readonly y: number },
  lean: Omit<WindLean, 'root' | 'field'> = {},
): MotionLook => ({ ...look, lean: { root: [x, y], field: { x: field.x, y: field.y }, ...lean } });

/** What a lean lays per vertex, before the vertex's weight: root and field; turns, lift and steadiness; pushes. */
export function laidLean(lean: WindLean | undefined): {
  readonly wind: readonly [number, number, number, number];
  readonly lean: readonly [number, number, number, number];
  readonly push: readonly [number, number, number, number];
} {
  if (!lean) return noLean;
  const turn = typeof lean.turn === 'number' ? [lean.turn, lean.turn] : (lean.turn ?? [0, 0]);
  return {
    wind: [lean.root[0], lean.root[1], lean.field.x, lean.field.y],
    lean: [turn[0], turn[1], lean.lift ?? 0, lean.steady ? 1 : 0],
    push: lean.push ?? [0, 0, 0, 0],
  };
}
const noLean = { wind: [0, 0, 0, 0], lean: [0, 0, 0, 0], push: [0, 0, 0, 0] } as const;

/** The wind a piece laid with `wind` (root x, y, field x, y) meets at `world` seconds: none while frozen. */
export function gustedWind(wind: ArrayLike<number>, world: number, gusts: boolean, frozen: boolean): readonly [number, number] {
  if (frozen) return [0, 0];
  const g = gusts ? gustAt(world, wind[0], wind[1]) : 1;
  return [wind[2] * g, wind[3] * g];
}

/**
 * Where the wind (wx, wy) stands a vertex the motion stands at (x, y) before its push `pushed`,
 * of scaled offset (sx, sy) at `size`, laid with `wind`, `lean` and `blow` (its weighted
 * pushes): as the program leans it. The push across the vertex's arm from the root turns as the
 * arm does: its x by the y axis's turn, its y by the x axis's.
 */
export function leanVertex(
  x: number,
  y: number,
  sx: number,
  sy: number,
  size: number,
  [wx, wy]: readonly [number, number],
  wind: ArrayLike<number>,
  lean: ArrayLike<number>,
  blow: ArrayLike<number>,
  [mx, my]: readonly [number, number] = [0, 0],
): readonly [number, number] {
  const lift = 1 + lean[2] * wy;
  const steady = lean[3] ?? 0;
  const [bx, by] = [blow[0] * wx + blow[2] * wy, blow[1] * wx + blow[3] * wy];
  const px = x + ((sx + bx * (1 - steady)) * lift - sx) * size + bx * steady;
  const py = y + ((sy + by * (1 - steady)) * lift - sy) * size + by * steady;
  if (lean[0] === 0 && lean[1] === 0) return [px + mx, py + my];
  const [dx, dy] = [px - wind[0], py - wind[1]];
  const [ca, sa, cb, sb] = [Math.cos(lean[0] * wx), Math.sin(lean[0] * wx), Math.cos(lean[1] * wx), Math.sin(lean[1] * wx)];
  return [wind[0] + dx * ca - dy * sb + mx * cb - my * sa, wind[1] + dx * sa + dy * cb + mx * sb + my * ca];
}

/** A gain so small that a fade of gain x (strength - bias) is its bias's share alone. */
const steadyGain = 1e-4;

/** A fade that stands at `alpha` whatever the strength 0..1: for a piece the strength only shows, sizes or moves. */
export const steadyFade = (alpha: number) => ({ gain: steadyGain, bias: -alpha / steadyGain });

/** The strength a piece stands at while time stands still. */
export const stillStrength = (look: MotionLook) => look.still ?? (look.motion === 'still' ? 1 : 0);

const turn = 2 * Math.PI;
const fraction = (theta: number) => {
  const f = theta / turn;
  return f - Math.floor(f);
};
/** smoothstep(½ + ½ s) written out in the sine s, as the program works it. */
const bandOf = (s: number) => 0.5 + 0.75 * s - 0.25 * s * s * s;
const flickerOf = (theta: number) => Math.min(1, Math.max(0, 0.5 + 0.3 * Math.sin(theta) + 0.2 * Math.sin(2.3 * theta + 1.7)));

/** What the program reads in a look's `power` slot: a lick's flicker by its number, else the power. */
export const laidPower = (look: MotionLook) =>
  look.motion === 'lick'
    ? flickerNames.indexOf(look.flicker ?? 'campfire')
    : look.motion === 'burst'
      ? burstNames.indexOf(look.burst ?? 'strobe')
      : (look.power ?? 1);

function lickOf(t: number, look: MotionLook): readonly [number, number, number] {
  const { a, b, c, d, sway, flare, g, h } = tongueFlickers[look.flicker ?? 'campfire'];
  const phase = look.phase ?? 0;
  const v = 1 + a * Math.sin(t) + b * Math.sin(c * t + d * phase) + flare * Math.max(0, Math.sin(g * t + h * phase)) ** 6;
  const push = Math.sin(sway * t + (1 - sway) * phase);
  return [v, push, push];
}
/** A flow's strength and push at g, the share of its travel: hidden once it has travelled. */
const flowOf = (g: number): [number, number, number] => [g < 1 ? Math.sin(Math.PI * g) : 0, Math.min(g, 1), Math.min(g, 1)];

/** Per motion: the strength and the push (along x and y of `move`) at θ. */
const waves: Record<Motion, (theta: number, power: number, look: MotionLook, lived: number) => readonly [number, number, number]> = {
  still: () => [1, 0, 0],
  twinkle: (t) => [Math.max(0, Math.sin(t)), Math.cos(t), Math.cos(t)],
  glint: (t, power) => [Math.sin(t) > 0 ? Math.sin(t) ** power : 0, Math.cos(t), Math.cos(t)],
  pulse: (t) => [0.5 + 0.5 * Math.sin(t), Math.sin(t), Math.sin(t)],
  flicker: (t) => [flickerOf(t), 2 * flickerOf(t) - 1, 2 * flickerOf(t) - 1],
  sway: (t) => [1, Math.sin(t), Math.sin(t)],
  drift: (t) => [1, Math.sin(t), Math.sin(0.7 * t + 1.3)],
  flow: (t, power) => flowOf(fraction(t) * power),
  orbit: () => [1, 0, 0],
  wake: (t) => [1 - fraction(t), 0, 0],
  pass: (t, power) => [Math.max(0, 1 - power * Math.min(fraction(t), 1 - fraction(t))), 0, 0],
  band: (t) => [bandOf(Math.sin(t)), Math.sin(t), Math.sin(t)],
  wander: (t, power) => [Math.hypot(Math.sin(t), Math.sin(0.7 * t + power)), Math.sin(t), Math.sin(0.7 * t + power)],
  ramp: (t) => [fraction(t), fraction(t), fraction(t)],
  lick: (t, _, look) => lickOf(t, look),
  flash: (t, power) => [fraction(t) < power ? Math.sin((Math.PI * fraction(t)) / power) ** 2 : 0, 0, 0],
  leap: (t) => [1 - fraction(t), fraction(t), 4 * fraction(t) * (1 - fraction(t))],
  sweep: (t, power) => {
    const e = Math.min(1, power * fraction(t));
    return [e < 1 ? Math.sin(Math.PI * e) : 0, e, e];
  },
  chord: (t, power) => {
    const u = power * (2 * fraction(t) - 1);
    return [Math.sqrt(Math.max(0, 1 - u * u)), u, u];
  },
  spin: () => [1, 0, 0],
  rise: (t, power, look) => {
    const f = fraction(t);
    return [Math.sin(Math.PI * f) ** power, Math.sin(t + (look.phase ?? 0)), f * (2 - f)];
  },
  spark: (t, _, look) => {
    const [a, b] = look.swing ?? [0, 0];
    return [1 - fraction(t), fraction(t), Math.sin(a * fraction(t) + b)];
  },
  flutter: (t, power, look, lived) => {
    const [a, b, c = 0, d = 0] = look.swing ?? [0, 0, 0, 0];
    const v = power * Math.cos(a * lived + b) < 0 ? -1 : Math.abs(Math.cos(t));
    return [v, Math.sin(a * lived + b), Math.sin(c * lived + d)];
  },
  // The second sine runs on the swing's own clock: see `motionOffset`.
  pair: (t) => [1, Math.sin(t), 0],
  // Its strength runs on the swing's own clock: see `motionStrength`.
  carry: (t, power) => flowOf(fraction(t) * power),
  weave: (t, power, look) => {
    const f = fraction(t);
    return [Math.sin(Math.PI * f), f, Math.sin(power * f + (look.phase ?? 0)) * (1 + (look.widen ?? 0) * f)];
  },
  burst: (t, _, look) => [burstAt(burstShapes[look.burst ?? 'strobe'], (fraction(t) * turn) / (look.rate ?? 1)), 0, 0],
  afloat: (t) => [Math.max(0, Math.sin(t)), Math.sin(t), 0],
  drop: (t, power) => {
    const e = power * fraction(t);
    return e < 1 ? [1 - e, e, e * e] : [0, 1, 1];
  },
  arc: (t, power) => {
    const g = power * fraction(t);
    return g < 1 ? [Math.sin(Math.PI * g), g, g * g] : [0, 1, 1];
  },
};

/** Motions whose size grows with the turn's fraction rather than the strength. */
const growsWithTurn = (motion: Motion) => motion === 'wake' || motion === 'flow';

/** How much of its phase a piece keeps after `time` seconds of its own. */
export const phaseKept = (fade: number, time: number) => (fade > 0 ? Math.exp(-time / fade) : 1);

const livedOf = (look: MotionLook, seconds: number) => Math.max(0, seconds - (look.bornAt ?? 0));
const thetaOf = (look: MotionLook, seconds: number) => {
  const time = Math.max(0, seconds - (look.bornAt ?? 0));
  return (look.rate ?? 0) * time + (look.phase ?? 0) * phaseKept(look.fade ?? 0, time);
};
const axesOf = (look: MotionLook): readonly [number, number, number, number] => {
  if (look.axes) return look.axes;
  const [mx, my] = look.move ?? [look.slide ?? 0, 0];
  return [mx, 0, 0, my];
};
/** A sway's second sine at `seconds`, in shares of the first's push. */
const swingOf = (look: MotionLook, seconds: number) => {
  const [rate, phase, share] = look.swing ?? [0, 0, 0];
  return share * Math.sin(rate * Math.max(0, seconds - (look.bornAt ?? 0)) + phase);
};

/** A pair's second sine at `seconds`. */
const secondOf = (look: MotionLook, seconds: number) => {
  const [rate, phase] = look.swing ?? [0, 0, 0];
  return Math.sin(rate * Math.max(0, seconds - (look.bornAt ?? 0)) + phase);
};

/** The strength of a piece at `seconds` of its view's age: the motion the program runs, read on the CPU. */
export function motionStrength(look: MotionLook, seconds: number, frozen: boolean): number {
  if (frozen) return stillStrength(look);
  const v = waves[look.motion](thetaOf(look, seconds), look.power ?? 1, look, livedOf(look, seconds))[0];
  if (look.motion !== 'carry') return v;
  const flash = secondOf(look, seconds);
  const share = look.swing?.[2] ?? 0;
  if (fraction(thetaOf(look, seconds)) * (look.power ?? 1) >= 1) return -1;
  return share > 0 ? Math.max(0, flash) ** share : 0.5 + 0.5 * flash;
}

/** The size a piece's scaled offsets reach at `seconds`. */
export function motionSize(look: MotionLook, seconds: number, frozen: boolean): number {
  const v = frozen || !growsWithTurn(look.motion) ? motionStrength(look, seconds, frozen) : fraction(thetaOf(look, seconds));
  const base = look.sizeBase ?? 1;
  const growth = (look.sizeGrowth ?? 0) * v;
  return look.motion === 'spark' ? Math.max(base, growth) : base + growth;
}

/**
 * Where the motion has pushed a piece (at a vertex of full weight) at `seconds`: x, y; a vertex
 * at (x, y) of a piece turned about its pivot.
 */
export function motionOffset(look: MotionLook, seconds: number, frozen: boolean, x = 0, y = 0): readonly [number, number] {
  if (frozen) return [0, 0];
  const theta = thetaOf(look, seconds);
  const [ax, ay, bx, by] = laidMove(look, x, y);
  const [rate, phase, dx, dy] = look.bob ?? [0, 0, 0, 0];
  const bob = Math.sin(rate * Math.max(0, seconds - (look.bornAt ?? 0)) + phase);
  if (look.motion === 'orbit')
    return [ax * Math.cos(theta) - by * Math.sin(theta) + dx * bob, ax * Math.sin(theta) + by * Math.cos(theta) + dy * bob];
  const [, wx, wy] = waves[look.motion](theta, look.power ?? 1, look, livedOf(look, seconds));
  const swing = look.motion === 'sway' ? swingOf(look, seconds) : 0;
  const [px, py] =
    look.motion === 'pair'
      ? [wx, secondOf(look, seconds)]
      : look.motion === 'afloat'
        ? [wx, swingOf(look, seconds)]
        : [wx + swing, wy + swing];
  return [ax * px + bx * py + dx * bob, ay * px + by * py + dy * bob];
}
/** One channel 0..1 of the pure colour at `h` (0..6) round the wheel, `offset` sixths along. */
const hueChannel = (h: number, offset: number) => Math.min(1, Math.max(0, Math.abs(((h + offset) % 6) - 3) - 1));

/** The colour (r, g, b in 0..1) a piece of laid colour `colour` shows at `seconds` of its view's age. */
export function motionColour(look: MotionLook, colour: number, seconds: number, frozen: boolean): readonly [number, number, number] {
  const laid = [(colour >> 16) & 0xff, (colour >> 8) & 0xff, colour & 0xff].map((c) => c / 255);
  if (!look.hue) return [laid[0], laid[1], laid[2]];
  const own = frozen ? 0 : Math.max(0, seconds - (look.bornAt ?? 0));
  const turn = look.hue.turn + look.hue.turns * own;
  const h = (turn - Math.floor(turn)) * 6;
  const pure = look.hue.pure;
  const mix = (k: number, offset: number) => laid[k] + pure * (hueChannel(h, offset) - laid[k]);
  return [mix(0, 0), mix(1, 4), mix(2, 2)];
}

/** The angle a piece's scaled offsets are turned by at `seconds` of its view's age. */
export function motionTurn(look: MotionLook, seconds: number, frozen: boolean): number {
  if (frozen) return 0;
  const spun = look.motion === 'spin' ? thetaOf(look, seconds) : 0;
  if (!look.turn) return spun;
  return spun + look.turn.by * Math.sin(look.turn.rate * Math.max(0, seconds - (look.bornAt ?? 0)) + look.turn.phase);
}

/**
 * The push's axes a look lays at a vertex at (x, y): its axes or move, or for a piece turned about
 * its pivot the turn across the vertex's arm from it.
 */
export function laidMove(look: MotionLook, x = 0, y = 0): readonly [number, number, number, number] {
  if (!look.pivot) return axesOf(look);
  const turn = (look.move ?? [look.slide ?? 0, 0])[0];
  return [-turn * (y - look.pivot[1]), 0, 0, turn * (x - look.pivot[0])];
}

/** Whether a piece shows at a strength. */
export const motionShows = (look: MotionLook, strength: number) => strength > (look.from ?? -1);

const glslFloat = (n: number) => (Number.isInteger(n) ? n.toFixed(1) : String(n));
const glslVec4 = (row: readonly number[]) => `vec4(${row.map(glslFloat).join(', ')})`;
/** The program picks a lick's flicker by its number: (a, b, c, d) as `wave`, (sway, flare, g, h) as `sway`. */
const lickRows = flickerRows
  .map(
    ({ a, b, c, d, sway, flare, g, h }, k) =>
      `if (row == ${k}) { wave = ${glslVec4([a, b, c, d])}; sway = ${glslVec4([sway, flare, g, h])}; }`,
  )
  .join('\n    ');

/** The gust of the world's wind at a point and a time, written from the one table `windAt` reads too. */
const gustGlsl = `float gustAt(float t, vec2 p) {
  return ${glslFloat(gust.base)}${gust.waves
    .map(({ share, rate, x, y }) => ` + ${glslFloat(share)} * sin(${glslFloat(rate)} * t + ${glslFloat(x)} * p.x + ${glslFloat(y)} * p.y)`)
    .join('')};
}`;
/** The program picks a burst's shape by its number: (rise, decay, end). */
const burstRows = Object.values(burstShapes)
  .map(({ rise, decay, end }, k) => `if (row == ${k}) shape = vec3(${[rise, decay, end].map(glslFloat).join(', ')});`)
  .join('\n    ');

const vertex = /* glsl */ `
in vec2 aPosition;
in vec2 aScaled;
in vec4 aColour;
in vec4 aWave;
in vec4 aLook;
in vec4 aSize;
in vec4 aMove;
in vec2 aStill;
in vec3 aHue;
in vec4 aSwing;
in vec3 aTurn;
in vec4 aWind;
in vec4 aLean;
in vec4 aBlow;
in vec4 aBob;

uniform mat3 uProjectionMatrix;
uniform mat3 uWorldTransformMatrix;
uniform vec4 uWorldColorAlpha;
uniform mat3 uTransformMatrix;
uniform vec4 uColor;
uniform float uAge;
uniform float uFrozen;
uniform float uWorld;
uniform float uGusts;

out vec4 vColour;

const float TURN = 6.28318530718;

// The pure colour at a turn round the colour wheel.
vec3 hueOf(float turn) {
  float h = fract(turn) * 6.0;
  return clamp(abs(mod(h + vec3(0.0, 4.0, 2.0), 6.0) - 3.0) - 1.0, 0.0, 1.0);
}

${gustGlsl}

void main() {
  // aWave: rate, phase, born at, motion; aLook: from, bias, gain, power; aSize: base, growth,
  // largest, weight of the push; aMove: the push's two axes; aStill: the strength while frozen and
  // the phase's fade; aSwing: a sway's second sine (rate, phase, share) and a weave's widening.
  float lived = max(0.0, uAge - aWave.z);
  float theta = aWave.x * lived + aWave.y * (aStill.y > 0.0 ? exp(-lived / aStill.y) : 1.0);
  float sine = sin(theta);
  float f = fract(theta / TURN);
  int motion = int(aWave.w + 0.5);
  float v = 1.0;
  vec2 push = vec2(0.0);
  if (motion == 1) {
    v = max(0.0, sine);
    push = vec2(cos(theta));
  } else if (motion == 2) {
    v = sine > 0.0 ? pow(sine, aLook.w) : 0.0;
    push = vec2(cos(theta));
  } else if (motion == 3) {
    v = 0.5 + 0.5 * sine;
    push = vec2(sine);
  } else if (motion == 4) {
    v = clamp(0.5 + 0.3 * sine + 0.2 * sin(2.3 * theta + 1.7), 0.0, 1.0);
    push = vec2(2.0 * v - 1.0);
  } else if (motion == 5) {
    push = vec2(sine + aSwing.z * sin(aSwing.x * lived + aSwing.y));
  } else if (motion == 6) {
    push = vec2(sine, sin(0.7 * theta + 1.3));
  } else if (motion == 7) {
    float g = f * aLook.w;
    v = g < 1.0 ? sin(3.14159265359 * g) : 0.0;
    push = vec2(min(g, 1.0));
  } else if (motion == 9) {
    v = 1.0 - f;
  } else if (motion == 10) {
    v = max(0.0, 1.0 - aLook.w * min(f, 1.0 - f));
  } else if (motion == 11) {
    v = 0.5 + 0.75 * sine - 0.25 * sine * sine * sine;
    push = vec2(sine);
  } else if (motion == 12) {
    push = vec2(sine, sin(0.7 * theta + aLook.w));
    v = length(push);
  } else if (motion == 13) {
    v = f;
    push = vec2(f);
  } else if (motion == 14) {
    int row = int(aLook.w + 0.5);
    vec4 wave = vec4(0.0);
    vec4 sway = vec4(0.0);
    ${lickRows}
    float flare = max(0.0, sin(sway.z * theta + sway.w * aWave.y));
    v = 1.0 + wave.x * sine + wave.y * sin(wave.z * theta + wave.w * aWave.y) + (flare > 0.0 ? sway.y * pow(flare, 6.0) : 0.0);
    push = vec2(sin(sway.x * theta + (1.0 - sway.x) * aWave.y));
  } else if (motion == 15) {
    float beat = sin(3.14159265359 * f / aLook.w);
    v = f < aLook.w ? beat * beat : 0.0;
  } else if (motion == 16) {
    v = 1.0 - f;
    push = vec2(f, 4.0 * f * (1.0 - f));
  } else if (motion == 17) {
    float e = min(1.0, aLook.w * f);
    v = e < 1.0 ? sin(3.14159265359 * e) : 0.0;
    push = vec2(e);
  } else if (motion == 18) {
    float u = aLook.w * (2.0 * f - 1.0);
    v = sqrt(max(0.0, 1.0 - u * u));
    push = vec2(u);
  } else if (motion == ${motions.rise}) {
    v = pow(max(0.0, sin(3.14159265359 * f)), aLook.w);
    push = vec2(sin(theta + aWave.y), f * (2.0 - f));
  } else if (motion == ${motions.spark}) {
    v = 1.0 - f;
    push = vec2(f, sin(aSwing.x * f + aSwing.y));
  } else if (motion == ${motions.flutter}) {
    float flight = aSwing.x * lived + aSwing.y;
    v = aLook.w * cos(flight) < 0.0 ? -1.0 : abs(cos(theta));
    push = vec2(sin(flight), sin(aSwing.z * lived + aSwing.w));
  } else if (motion == ${motions.pair}) {
    push = vec2(sine, sin(aSwing.x * lived + aSwing.y));
  } else if (motion == ${motions.carry}) {
    float g = f * aLook.w;
    float flash = sin(aSwing.x * lived + aSwing.y);
    v = g >= 1.0 ? -1.0 : aSwing.z > 0.0 ? (flash > 0.0 ? pow(flash, aSwing.z) : 0.0) : 0.5 + 0.5 * flash;
    push = vec2(min(g, 1.0));
  } else if (motion == ${motions.weave}) {
    v = sin(3.14159265359 * f);
    push = vec2(f, sin(aLook.w * f + aWave.y) * (1.0 + aSwing.w * f));
  } else if (motion == ${motions.burst}) {
    int row = int(aLook.w + 0.5);
    vec3 shape = vec3(1.0);
    ${burstRows}
    float s = f * TURN / aWave.x;
    v = s < shape.x ? smoothstep(0.0, 1.0, s / shape.x) : s < shape.z ? exp(-(s - shape.x) / shape.y) : 0.0;
  } else if (motion == ${motions.afloat}) {
    v = max(0.0, sine);
    push = vec2(sine, aSwing.z * sin(aSwing.x * lived + aSwing.y));
  } else if (motion == ${motions.drop}) {
    float e = aLook.w * f;
    v = e < 1.0 ? 1.0 - e : 0.0;
    push = vec2(min(e, 1.0), min(e * e, 1.0));
  } else if (motion == ${motions.arc}) {
    float g = aLook.w * f;
    v = g < 1.0 ? sin(3.14159265359 * g) : 0.0;
    push = vec2(min(g, 1.0), min(g * g, 1.0));
  }
  vec2 moved = aMove.xy * push.x + aMove.zw * push.y;
  if (motion == 8) moved = vec2(aMove.x * cos(theta) - aMove.w * sine, aMove.x * sine + aMove.w * cos(theta));
  // aBob: a bob of the whole piece, rate, phase and its pixels along x and y.
  moved += aBob.zw * sin(aBob.x * lived + aBob.y);
  float grown = motion == 9 || motion == 7 ? f : v;
  if (uFrozen > 0.5) {
    v = aStill.x;
    grown = aStill.x;
    moved = vec2(0.0);
  }
  bool shown = v > aLook.x;
  float size = motion == ${motions.spark} ? max(aSize.x, aSize.y * grown) : aSize.x + aSize.y * grown;
  // aWind: the root the piece leans about and the wind field there, gusted at the world time.
  vec2 wind = vec2(0.0);
  if (uFrozen < 0.5) wind = aWind.zw * (uGusts > 0.5 ? gustAt(uWorld, aWind.xy) : 1.0);
  // aBlow: the weighted pushes of a unit of wind x and of wind y; aLean.z: the size's share a unit
  // of wind y; aLean.w: 1 where the push stands apart from the size.
  vec2 blown = aBlow.xy * wind.x + aBlow.zw * wind.y;
  vec2 scaled = (aScaled + blown * (1.0 - aLean.w)) * size * (1.0 + aLean.z * wind.y) + blown * aLean.w;
  // aTurn: how far the scaled offsets swing, its rate and phase.
  if ((aTurn.x != 0.0 || motion == ${motions.spin}) && uFrozen < 0.5) {
    float angle = aTurn.x * sin(aTurn.y * max(0.0, uAge - aWave.z) + aTurn.z) + (motion == ${motions.spin} ? theta : 0.0);
    scaled = mat2(cos(angle), sin(angle), -sin(angle), cos(angle)) * scaled;
  }
  vec2 position = aPosition + scaled - aScaled * aSize.z;
  vec2 pushed = moved * aSize.w;
  // aLean.xy: the turns of the piece's x and y axes about its root a unit of wind x; the push
  // across its arm turns as the arm does.
  if (aLean.x != 0.0 || aLean.y != 0.0) {
    vec2 arm = position - aWind.xy;
    vec2 a = vec2(cos(aLean.x * wind.x), sin(aLean.x * wind.x));
    vec2 b = vec2(cos(aLean.y * wind.x), sin(aLean.y * wind.x));
    position = aWind.xy + arm.x * a + arm.y * vec2(-b.y, b.x);
    pushed = pushed.x * b + pushed.y * vec2(-a.y, a.x);
  }
  position += pushed;
  mat3 model = uProjectionMatrix * uWorldTransformMatrix * uTransformMatrix;
  gl_Position = vec4((model * vec3(position, 1.0)).xy, 0.0, 1.0);
  float alpha = shown ? clamp(aLook.z * (v - aLook.y), 0.0, 1.0) : 0.0;
  vec4 colour = aColour;
  // aHue: the turn of a running hue at the piece's birth, turns a second, and its share.
  if (aHue.z > 0.0) {
    float own = uFrozen > 0.5 ? 0.0 : max(0.0, uAge - aWave.z);
    colour.rgb = mix(colour.rgb, hueOf(aHue.x + aHue.y * own) * colour.a, aHue.z);
  }
  vColour = colour * alpha * uColor * uWorldColorAlpha;
}
`;

/** A fragment of the colour its vertices pass on, premultiplied: the kit's programs share it. */
export const colourFragment = /* glsl */ `
in vec4 vColour;
out vec4 finalColor;

void main() {
  finalColor = vColour;
}
`;

let program: GlProgram | undefined;
/** The one program every motion mesh of every brush draws with. */
export const motionProgram = () => (program ??= GlProgram.from({ vertex, fragment: colourFragment, name: 'living-motion' }));

/**
 * The time of one view's motion meshes: its ambient age in seconds, and whether it stands still;
 * and the world time its laid winds gust at. Each stroke keeps a clock of its own (a paused world
 * holds them one by one), so the time is the view's; the program is shared by every view, and a
 * settled view's frame writes these numbers and nothing else.
 */
export class MotionClock {
  readonly uniforms = new UniformGroup({
    uAge: { value: 0, type: 'f32' },
    uFrozen: { value: 0, type: 'f32' },
    uWorld: { value: 0, type: 'f32' },
    uGusts: { value: 0, type: 'f32' },
  });
  private shaderMade: Shader | null = null;

  /** The shader of this clock's meshes, made on first need. */
  get shader(): Shader {
    return (this.shaderMade ??= new Shader({ glProgram: motionProgram(), resources: { motion: this.uniforms } }));
  }

  get age(): number {
    return this.uniforms.uniforms.uAge;
  }

  get frozen(): boolean {
    return this.uniforms.uniforms.uFrozen > 0.5;
  }

  /** The world seconds the wind's gust is read at; whether the laid winds gust. */
  get world(): number {
    return this.uniforms.uniforms.uWorld;
  }

  get gusts(): boolean {
    return this.uniforms.uniforms.uGusts > 0.5;
  }

  /** Sets the world time the laid winds gust at, or that they stand steady (then the time is not written). */
  setWind(world: number, gusts: boolean): void {
    const uniforms = this.uniforms.uniforms;
    const g = gusts ? 1 : 0;
    if (uniforms.uGusts === g && (!gusts || uniforms.uWorld === world)) return;
    uniforms.uWorld = world;
    uniforms.uGusts = g;
    this.uniforms.update();
  }

  /** Sets the age in seconds; `frozen` holds every piece at its still strength. */
  set(seconds: number, frozen: boolean): void {
    const uniforms = this.uniforms.uniforms;
    const f = frozen ? 1 : 0;
    if (uniforms.uAge === seconds && uniforms.uFrozen === f) return;
    uniforms.uAge = seconds;
    uniforms.uFrozen = f;
    this.uniforms.update();
  }

  destroy(): void {
    // The program is shared and stays; the shader holds only this clock's group.
    this.shaderMade?.destroy(false);
    this.shaderMade = null;
  }
}
