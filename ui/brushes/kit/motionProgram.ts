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
 * - `windfall`: v f (a ramp, ripening the piece by its gain and bias), over each turn of s seconds
 *   on one of `windfalls`: the piece grows in over `grow` seconds (its size and alpha by
 *   easeOutCubic), hangs, and `left` seconds before the turn ends falls along `move`'s second axis
 *   by min(1, (q / drop)²) over `fall` seconds, bouncing by its `swing`'s first share of that axis
 *   after `drop`, drifting `drift` of the first axis; then rolls the rest of the first axis in `roll`
 *   seconds by easeOutCubic, fading out over the last `fade` (a fruit falling from its tree); with
 *   its `swing`'s second part 1 it lies at the end of the second axis from the fall on (its shadow).
 * - `tumble`: over the first `share` of each turn (q = f / share running 0..1 there), on one of
 *   `tumbles`: push (`drift` q + `sway` (1 - `calm` q) sin(`waves` π q + φ), q^`fall`) across the
 *   two axes of `move`, its scaled offsets turned by `turns` q s + ψ and squashed across y by
 *   max(`floor`, |cos(`flips` q s + φ)|), for its `swing`'s (s, φ, ψ); v clamp(`fadeIn` q), fading
 *   out after `fadeOut`, -1 (hidden below a `from` of -½) for the rest of the turn: a petal or a
 *   leaf fluttering down from its tree.
 * - `lift`: over the first 1/power of each turn (e = power x f running 0..1 there) v sin(π e), else
 *   0; push v x (cos(2π e + a), sin(2π e + a)) across the two axes of `move`, plus (b, c) pixels x v,
 *   for the look's `swing` (a, b, c, d); its scaled offsets turned by d x e, and its `turn` on e
 *   in place of its seconds: a piece lying at its place lifted once a turn, looping as it rises
 *   and settles (a petal swirled up, a leaf stirred by a gust).
 * - `fall`: over the first 1/power of each turn (g = power x f running 0..1 there) v 1 - g^p, push
 *   (e², sin(π b) (1 - decay x b)) for the look's `swing` (land, decay, p), e = min(1, g / land) and
 *   b the share of the rest after it lands; v -1 after: a piece let fall along `move`'s first axis,
 *   landing and bouncing once along its second (an acorn, a coconut dropping).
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
  windfall: 30,
  tumble: 31,
  lift: 32,
  fall: 33,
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

/**
 * The years a `windfall` takes, named by its look's `windfall`, in seconds: it grows in over
 * `grow`, falls `left` before its turn ends over `fall` (bouncing after the `drop` share of it),
 * drifting `drift` of its roll, then rolls over `roll` and fades out over the last `fade`.
 */
export const windfalls = {
  apple: { grow: 1.5, left: 4, fall: 0.9, drop: 0.75, drift: 0.3, roll: 1.5, fade: 0.6 },
} as const;
export type Windfall = keyof typeof windfalls;
const windfallNames = Object.keys(windfalls) as Windfall[];

const easeOutCubic = (e: number) => 1 - (1 - e) ** 3;

/** The falls a `tumble` takes, named by its look's `tumble` (see `motions`). */
export const tumbles = {
  petal: { share: 0.8, fall: 1.15, drift: 0.5, sway: 0.5, waves: 2.2, calm: 0, flips: 3, floor: 0.25, turns: 0, fadeIn: 8, fadeOut: 0.92 },
  leaf: { share: 0.72, fall: 1.3, drift: 0.4, sway: 0.6, waves: 2.4, calm: 0.5, flips: 3, floor: 0.2, turns: 4, fadeIn: 8, fadeOut: 1 },
} as const;
export type Tumble = keyof typeof tumbles;
const tumbleNames = Object.keys(tumbles) as Tumble[];

/**
 * A tumbling piece at f, the fraction of its turn, for its swing's (s, φ, ψ): its strength, its
 * push along its two axes, the turn of its scaled offsets and their squash across y.
 */
export function tumbleAt(
  { share, fall, drift, sway, waves, calm, flips, floor, turns, fadeIn, fadeOut }: (typeof tumbles)[Tumble],
  f: number,
  [spin, phase, turnPhase]: readonly number[],
): { readonly v: number; readonly push: readonly [number, number]; readonly angle: number; readonly squash: number } {
  const q = f / share;
  const v = q < 1 ? Math.min(1, fadeIn * q) * (q > fadeOut ? Math.min(1, Math.max(0, (1 - q) / (1 - fadeOut))) : 1) : -1;
  const g = Math.min(q, 1);
  return {
    v,
    push: [drift * g + sway * (1 - calm * g) * Math.sin(waves * Math.PI * g + phase), g ** fall],
    angle: turns * g * spin + turnPhase,
    squash: Math.max(floor, Math.abs(Math.cos(flips * g * spin + phase))),
  };
}

/**
 * A windfall's push along its two axes, its share of alpha and its size `seconds` into a turn of
 * `period`; `bounce` its bounce in shares of the second axis, `lies` 1 for a piece lying at the
 * fall's end from its start.
 */
export function windfallAt(
  { grow, left, fall, drop, drift, roll, fade }: (typeof windfalls)[Windfall],
  seconds: number,
  period: number,
  bounce: number,
  lies: number,
): { readonly push: readonly [number, number]; readonly keep: number; readonly size: number } {
  if (seconds < grow) {
    const e = easeOutCubic(seconds / grow);
    return { push: [0, 0], keep: e, size: e };
  }
  const q = seconds - (period - left);
  if (q < 0) return { push: [0, 0], keep: 1, size: 1 };
  if (q < fall) {
    const g = q / fall;
    const down = Math.min(1, (g / drop) ** 2) - (g > drop ? bounce * Math.sin(((g - drop) / (1 - drop)) * Math.PI) : 0);
    return { push: [drift * g, lies > 0.5 ? 1 : down], keep: 1, size: 1 };
  }
  const rolled = easeOutCubic(Math.min(1, (q - fall) / roll));
  const rest = period - seconds;
  return { push: [drift + (1 - drift) * rolled, 1], keep: rest < fade ? rest / fade : 1, size: 1 };
}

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
  /** `windfall`'s year. */
  readonly windfall?: Windfall;
  /** `tumble`'s fall. */
  readonly tumble?: Tumble;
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
  // A lift's turn runs on the share of its lift e, 0..1, in place of its seconds (see `motionTurn`).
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
 * reaches it while time stands still. A `steady` lean's push stands apart from the size and
 * the turns: it shifts the piece whole, as big as it flickers, once it has turned (a flower's
 * head turned about its centre and carried with its stem's top).
 */
export interface WindLean {
  readonly root: readonly [number, number];
  readonly field: { readonly x: number; readonly y: number };
  readonly turn?: number | readonly [number, number];
  readonly push?: readonly [number, number, number, number];
  readonly lift?: number;
  readonly steady?: boolean;
  /** The largest turn of either axis, in radians either way; none by default. */
  readonly limit?: number;
  /**
   * A lean that saturates: the piece meets wind x as soft x tanh(wind x), in its turns, its pushes
   * and its carry alike; wind y it meets as it blows (a tuft bent far by a breeze, no further by a gale).
   */
  readonly soft?: number;
  /**
   * Pixels the motion's first axis (what its push's first part moves it along; not an orbit's)
   * gains a unit of wind x and of wind y: a falling drop slants and a rising spark bends with the
   * wind, a mote is carried along.
   */
  readonly carry?: readonly [number, number];
}

/** `look` leaning in the wind `field` (before its gusts) at its root (x, y), as `lean` says. */
export const leaning = (
  look: MotionLook,
  x: number,
  y: number,
  field: { readonly x: number; readonly y: number },
  lean: Omit<WindLean, 'root' | 'field'> = {},
): MotionLook => ({ ...look, lean: { root: [x, y], field: { x: field.x, y: field.y }, ...lean } });

/**
 * What a lean lays per vertex, before the vertex's weight: root and field; turns, lift and
 * steadiness; pushes; limit, softness and carry (0 for no limit, no softness).
 */
export function laidLean(lean: WindLean | undefined): {
  readonly wind: readonly [number, number, number, number];
  readonly lean: readonly [number, number, number, number];
  readonly push: readonly [number, number, number, number];
  readonly yields: readonly [number, number, number, number];
} {
  if (!lean) return noLean;
  const turn = typeof lean.turn === 'number' ? [lean.turn, lean.turn] : (lean.turn ?? [0, 0]);
  const [cx, cy] = lean.carry ?? [0, 0];
  return {
    wind: [lean.root[0], lean.root[1], lean.field.x, lean.field.y],
    lean: [turn[0], turn[1], lean.lift ?? 0, lean.steady ? 1 : 0],
    push: lean.push ?? [0, 0, 0, 0],
    yields: [lean.limit ?? 0, lean.soft ?? 0, cx, cy],
  };
}
const noLean = { wind: [0, 0, 0, 0], lean: [0, 0, 0, 0], push: [0, 0, 0, 0], yields: [0, 0, 0, 0] } as const;

/**
 * The wind a piece laid with `wind` (root x, y, field x, y) meets at `world` seconds, its x
 * through soft x tanh when `soft` is laid: none while frozen.
 */
export function gustedWind(wind: ArrayLike<number>, world: number, gusts: boolean, frozen: boolean, soft = 0): readonly [number, number] {
  if (frozen) return [0, 0];
  const g = gusts ? gustAt(world, wind[0], wind[1]) : 1;
  return [soft > 0 ? soft * Math.tanh(wind[2] * g) : wind[2] * g, wind[3] * g];
}

/**
 * Where the wind (wx, wy) stands a vertex the motion stands at (x, y) before its push `pushed`,
 * of scaled offset (sx, sy) at `size`, laid with `wind`, `lean` and `blow` (its weighted
 * pushes): as the program leans it. The push across the vertex's arm from the root turns as the
 * arm does: its x by the y axis's turn, its y by the x axis's. Each turn is held within ±`limit`
 * where one is laid.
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
  limit = 0,
): readonly [number, number] {
  const lift = 1 + lean[2] * wy;
  const steady = lean[3] ?? 0;
  const [bx, by] = [blow[0] * wx + blow[2] * wy, blow[1] * wx + blow[3] * wy];
  const px = x + ((sx + bx * (1 - steady)) * lift - sx) * size;
  const py = y + ((sy + by * (1 - steady)) * lift - sy) * size;
  const [shiftX, shiftY] = [bx * steady, by * steady];
  if (lean[0] === 0 && lean[1] === 0) return [px + mx + shiftX, py + my + shiftY];
  const [dx, dy] = [px - wind[0], py - wind[1]];
  const held = (turn: number) => (limit > 0 ? Math.min(limit, Math.max(-limit, turn * wx)) : turn * wx);
  const [a, b] = [held(lean[0]), held(lean[1])];
  const [ca, sa, cb, sb] = [Math.cos(a), Math.sin(a), Math.cos(b), Math.sin(b)];
  return [wind[0] + dx * ca - dy * sb + mx * cb - my * sa + shiftX, wind[1] + dx * sa + dy * cb + mx * sb + my * ca + shiftY];
}

/** A gain so small that a fade of gain x (strength - bias) is its bias's share alone. */
const steadyGain = 1e-4;

/** A fade that stands at `alpha` whatever the strength 0..1: for a piece the strength only shows, sizes or moves. */
export const steadyFade = (alpha: number) => ({ gain: steadyGain, bias: -alpha / steadyGain });

/** A `carry`'s swing that holds its strength at 1 while carried (its shimmer's sine standing at its peak). */
export const steadyCarry = [0, Math.PI / 2, 0] as const;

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
      : look.motion === 'windfall'
        ? windfallNames.indexOf(look.windfall ?? 'apple')
        : look.motion === 'tumble'
          ? tumbleNames.indexOf(look.tumble ?? 'petal')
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
  windfall: (t, _, look) => [fraction(t), ...windfallOf(look, t).push],
  tumble: (t, _, look) => {
    const { v, push } = tumbleOf(look, t);
    return [v, ...push];
  },
  lift: (t, power, look) => {
    const e = liftShare(t, power);
    const v = e < 1 ? Math.sin(Math.PI * e) : 0;
    const loop = 2 * Math.PI * e + (look.swing?.[0] ?? 0);
    return [v, v * Math.cos(loop), v * Math.sin(loop)];
  },
  fall: (t, power, look) => {
    const g = power * fraction(t);
    if (g >= 1) return [-1, 1, 0];
    const [land, decay, p] = look.swing ?? [0, 0, 0];
    const e = land > 0 ? Math.min(1, g / land) : 1;
    const b = land < 1 ? Math.min(1, Math.max(0, (g - land) / (1 - land))) : 0;
    return [1 - g ** p, e * e, Math.sin(Math.PI * b) * (1 - decay * b)];
  },
};

/** A tumble's fall at θ, read from its look. */
const tumbleOf = (look: MotionLook, theta: number) => tumbleAt(tumbles[look.tumble ?? 'petal'], fraction(theta), look.swing ?? [0, 0, 0]);

/**
 * How a piece's motion shapes its scaled offsets at `seconds`: turned by an angle, then squashed
 * across y (a tumbling leaf); none for the others and while time stands still.
 */
export function motionShaping(look: MotionLook, seconds: number, frozen: boolean): { readonly angle: number; readonly squash: number } {
  if (frozen || look.motion !== 'tumble') return { angle: 0, squash: 1 };
  const { angle, squash } = tumbleOf(look, thetaOf(look, seconds));
  return { angle, squash };
}

/** A windfall's year at θ, read from its look. */
function windfallOf(look: MotionLook, theta: number) {
  const period = turn / (look.rate ?? 1);
  const [bounce, lies] = look.swing ?? [0, 0];
  return windfallAt(windfalls[look.windfall ?? 'apple'], fraction(theta) * period, period, bounce, lies);
}

/** How far a lift has gone through its lift at θ: 0..1 while lifted, 1 for the rest of the turn. */
const liftShare = (theta: number, power: number) => Math.min(1, power * fraction(theta));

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

/** The share of its alpha a piece's motion holds it at `seconds` (a windfall growing in and fading out); 1 for the others. */
export function motionKeep(look: MotionLook, seconds: number, frozen: boolean): number {
  return frozen || look.motion !== 'windfall' ? 1 : windfallOf(look, thetaOf(look, seconds)).keep;
}

/** The size a piece's scaled offsets reach at `seconds`. */
export function motionSize(look: MotionLook, seconds: number, frozen: boolean): number {
  const v =
    !frozen && look.motion === 'windfall'
      ? windfallOf(look, thetaOf(look, seconds)).size
      : frozen || !growsWithTurn(look.motion)
        ? motionStrength(look, seconds, frozen)
        : fraction(thetaOf(look, seconds));
  const base = look.sizeBase ?? 1;
  const growth = (look.sizeGrowth ?? 0) * v;
  return look.motion === 'spark' ? Math.max(base, growth) : base + growth;
}

/**
 * Where the motion has pushed a piece (at a vertex of full weight) at `seconds`: x, y; a vertex
 * at (x, y) of a piece turned about its pivot; its first axis carried by the `wind` it meets
 * (`gustedWind`) as its lean's carry says.
 */
export function motionOffset(
  look: MotionLook,
  seconds: number,
  frozen: boolean,
  x = 0,
  y = 0,
  [windX, windY]: readonly [number, number] = [0, 0],
): readonly [number, number] {
  if (frozen) return [0, 0];
  const theta = thetaOf(look, seconds);
  const [cx, cy] = look.lean?.carry ?? [0, 0];
  const [mx, my, bx, by] = laidMove(look, x, y);
  const [ax, ay] = [mx + cx * windX, my + cy * windY];
  const [rate, phase, dx, dy] = look.bob ?? [0, 0, 0, 0];
  const bob = Math.sin(rate * Math.max(0, seconds - (look.bornAt ?? 0)) + phase);
  if (look.motion === 'orbit')
    return [mx * Math.cos(theta) - by * Math.sin(theta) + dx * bob, mx * Math.sin(theta) + by * Math.cos(theta) + dy * bob];
  const [, wx, wy] = waves[look.motion](theta, look.power ?? 1, look, livedOf(look, seconds));
  const swing = look.motion === 'sway' ? swingOf(look, seconds) : 0;
  const [px, py] =
    look.motion === 'pair'
      ? [wx, secondOf(look, seconds)]
      : look.motion === 'afloat'
        ? [wx, swingOf(look, seconds)]
        : [wx + swing, wy + swing];
  const lifted = look.motion === 'lift' ? motionStrength(look, seconds, false) : 0;
  const [, liftX = 0, liftY = 0] = look.motion === 'lift' ? (look.swing ?? []) : [];
  return [ax * px + bx * py + dx * bob + liftX * lifted, ay * px + by * py + dy * bob + liftY * lifted];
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
  if (look.motion === 'lift') {
    const e = liftShare(thetaOf(look, seconds), look.power ?? 1);
    const turned = e < 1 ? e : 0;
    return (look.swing?.[3] ?? 0) * turned + (look.turn ? look.turn.by * Math.sin(look.turn.rate * turned + look.turn.phase) : 0);
  }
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
/** The program picks a tumble's fall by its number: (share, fall, drift, sway) as `path`, (waves, calm, flips, floor) as `wave`, (turns, fadeIn, fadeOut) as `spin`. */
const tumbleRows = Object.values(tumbles)
  .map(
    ({ share, fall, drift, sway, waves, calm, flips, floor, turns, fadeIn, fadeOut }, k) =>
      `if (row == ${k}) { path = ${glslVec4([share, fall, drift, sway])}; wave = ${glslVec4([waves, calm, flips, floor])}; spin = vec3(${[turns, fadeIn, fadeOut].map(glslFloat).join(', ')}); }`,
  )
  .join('\n    ');
/** The program picks a windfall's year by its number: (grow, left, fall, drop) as `year`, (drift, roll, fade) as `rolls`. */
const windfallRows = Object.values(windfalls)
  .map(
    ({ grow, left, fall, drop, drift, roll, fade }, k) =>
      `if (row == ${k}) { year = ${glslVec4([grow, left, fall, drop])}; rolls = vec3(${[drift, roll, fade].map(glslFloat).join(', ')}); }`,
  )
  .join('\n    ');

const vertex = /* glsl */ `
in vec2 aPosition;
in vec4 aScaledColour;
in vec4 aWave;
in vec4 aLook;
in vec4 aSize;
in vec4 aMove;
in vec4 aSwing;
in vec4 aBob;
in vec4 aHue;
in vec3 aTurn;
in vec4 aWind;
in vec4 aLean;
in vec4 aBlow;
in vec4 aYield;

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
  // aWave: rate, phase, born at, motion; aLook: from, bias, gain, power; aSize: base, growth, the
  // strength while frozen, weight of the push; aMove: the push's two axes; aHue.w: the phase's
  // fade; aSwing: a sway's second sine (rate, phase, share) and a weave's widening.
  float lived = max(0.0, uAge - aWave.z);
  float theta = aWave.x * lived + aWave.y * (aHue.w > 0.0 ? exp(-lived / aHue.w) : 1.0);
  float sine = sin(theta);
  float f = fract(theta / TURN);
  int motion = int(aWave.w + 0.5);
  float v = 1.0;
  vec2 push = vec2(0.0);
  // The share of its alpha and its size a windfall holds its piece at.
  vec2 held = vec2(1.0);
  // How the motion shapes the scaled offsets (a tumbling leaf turned and squashed).
  mat2 shaped = mat2(1.0);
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
  } else if (motion == ${motions.windfall}) {
    int row = int(aLook.w + 0.5);
    vec4 year = vec4(1.0);
    vec3 rolls = vec3(1.0);
    ${windfallRows}
    float period = TURN / aWave.x;
    float s = f * period;
    float q = s - (period - year.y);
    v = f;
    if (s < year.x) {
      float e = 1.0 - pow(1.0 - s / year.x, 3.0);
      held = vec2(e);
    } else if (q >= 0.0 && q < year.z) {
      float g = q / year.z;
      float bounce = g > year.w ? aSwing.x * sin((g - year.w) / (1.0 - year.w) * 3.14159265359) : 0.0;
      push = vec2(rolls.x * g, aSwing.y > 0.5 ? 1.0 : min(1.0, (g / year.w) * (g / year.w)) - bounce);
    } else if (q >= 0.0) {
      float rolled = 1.0 - pow(1.0 - min(1.0, (q - year.z) / rolls.y), 3.0);
      push = vec2(rolls.x + (1.0 - rolls.x) * rolled, 1.0);
      held.x = period - s < rolls.z ? (period - s) / rolls.z : 1.0;
    }
  } else if (motion == ${motions.tumble}) {
    int row = int(aLook.w + 0.5);
    vec4 path = vec4(1.0);
    vec4 wave = vec4(1.0);
    vec3 spin = vec3(1.0);
    ${tumbleRows}
    float q = f / path.x;
    v = q < 1.0 ? min(1.0, spin.y * q) * (q > spin.z ? clamp((1.0 - q) / (1.0 - spin.z), 0.0, 1.0) : 1.0) : -1.0;
    float g = min(q, 1.0);
    push = vec2(path.z * g + path.w * (1.0 - wave.y * g) * sin(wave.x * 3.14159265359 * g + aSwing.y), pow(g, path.y));
    float angle = spin.x * g * aSwing.x + aSwing.z;
    float squash = max(wave.w, abs(cos(wave.z * g * aSwing.x + aSwing.y)));
    shaped = mat2(1.0, 0.0, 0.0, squash) * mat2(cos(angle), sin(angle), -sin(angle), cos(angle));
  } else if (motion == ${motions.lift}) {
    float e = min(1.0, aLook.w * f);
    v = e < 1.0 ? sin(3.14159265359 * e) : 0.0;
    float loop = TURN * e + aSwing.x;
    push = v * vec2(cos(loop), sin(loop));
  } else if (motion == ${motions.fall}) {
    float g = aLook.w * f;
    float e = aSwing.x > 0.0 ? min(1.0, g / aSwing.x) : 1.0;
    float b = aSwing.x < 1.0 ? clamp((g - aSwing.x) / (1.0 - aSwing.x), 0.0, 1.0) : 0.0;
    v = g < 1.0 ? 1.0 - pow(g, aSwing.z) : -1.0;
    push = vec2(e * e, g < 1.0 ? sin(3.14159265359 * b) * (1.0 - aSwing.y * b) : 0.0);
  }
  // aWind: the root the piece leans about and the wind field there, gusted at the world time;
  // aYield.y: the softness its wind x saturates by, soft x tanh(wind x) (written out: the
  // program's GLSL has no tanh).
  vec2 wind = vec2(0.0);
  if (uFrozen < 0.5) wind = aWind.zw * (uGusts > 0.5 ? gustAt(uWorld, aWind.xy) : 1.0);
  if (aYield.y > 0.0) wind.x = aYield.y * (1.0 - 2.0 / (exp(2.0 * wind.x) + 1.0));
  // aYield.zw: what the first axis gains a unit of wind x and of wind y.
  vec2 moved = (aMove.xy + aYield.zw * wind) * push.x + aMove.zw * push.y;
  if (motion == 8) moved = vec2(aMove.x * cos(theta) - aMove.w * sine, aMove.x * sine + aMove.w * cos(theta));
  // aBob: a bob of the whole piece, rate, phase and its pixels along x and y.
  moved += aBob.zw * sin(aBob.x * lived + aBob.y);
  // A lift's swing: its loop's phase, the pixels it rises by at full strength, its turn over the lift.
  if (motion == ${motions.lift}) moved += aSwing.yz * v;
  float grown = motion == 9 || motion == 7 ? f : motion == ${motions.windfall} ? held.y : v;
  if (uFrozen > 0.5) {
    v = aSize.z;
    grown = aSize.z;
    moved = vec2(0.0);
    held = vec2(1.0);
    shaped = mat2(1.0);
  }
  bool shown = v > aLook.x;
  float size = motion == ${motions.spark} ? max(aSize.x, aSize.y * grown) : aSize.x + aSize.y * grown;
  // aBlow: the weighted pushes of a unit of wind x and of wind y; aLean.z: the size's share a unit
  // of wind y; aLean.w: 1 where the push stands apart from the size.
  vec2 blown = aBlow.xy * wind.x + aBlow.zw * wind.y;
  // aScaledColour.xy: the offset the size scales, laid at the largest size, base + growth.
  vec2 offset = aScaledColour.xy;
  vec2 scaled = (offset + blown * (1.0 - aLean.w)) * size * (1.0 + aLean.z * wind.y);
  scaled = shaped * scaled;
  // aTurn: how far the scaled offsets swing, its rate and phase.
  if ((aTurn.x != 0.0 || motion == ${motions.spin} || motion == ${motions.lift}) && uFrozen < 0.5) {
    bool lift = motion == ${motions.lift};
    float lifted = lift && aLook.w * f < 1.0 ? aLook.w * f : 0.0;
    float own = lift ? lifted : max(0.0, uAge - aWave.z);
    float angle = aTurn.x * sin(aTurn.y * own + aTurn.z) + (motion == ${motions.spin} ? theta : 0.0) + (lift ? aSwing.w * lifted : 0.0);
    scaled = mat2(cos(angle), sin(angle), -sin(angle), cos(angle)) * scaled;
  }
  vec2 position = aPosition + scaled - offset * (aSize.x + aSize.y);
  vec2 pushed = moved * aSize.w;
  // aLean.xy: the turns of the piece's x and y axes about its root a unit of wind x, within
  // ±aYield.x where it is laid; the push across its arm turns as the arm does.
  if (aLean.x != 0.0 || aLean.y != 0.0) {
    vec2 arm = position - aWind.xy;
    vec2 turns = aLean.xy * wind.x;
    if (aYield.x > 0.0) turns = clamp(turns, -aYield.x, aYield.x);
    vec2 a = vec2(cos(turns.x), sin(turns.x));
    vec2 b = vec2(cos(turns.y), sin(turns.y));
    position = aWind.xy + arm.x * a + arm.y * vec2(-b.y, b.x);
    pushed = pushed.x * b + pushed.y * vec2(-a.y, a.x);
  }
  // A steady push shifts the piece whole, turned or not.
  position += pushed + blown * aLean.w;
  mat3 model = uProjectionMatrix * uWorldTransformMatrix * uTransformMatrix;
  gl_Position = vec4((model * vec3(position, 1.0)).xy, 0.0, 1.0);
  float alpha = shown ? clamp(aLook.z * (v - aLook.y), 0.0, 1.0) * held.x : 0.0;
  // aScaledColour.zw: the laid colour's 24 bits (whole numbers, exact in a float) and its alpha,
  // which it is premultiplied by.
  float rgb = aScaledColour.z;
  vec3 tone = vec3(floor(rgb / 65536.0), mod(floor(rgb / 256.0), 256.0), mod(rgb, 256.0)) / 255.0;
  vec4 colour = vec4(tone * aScaledColour.w, aScaledColour.w);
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
