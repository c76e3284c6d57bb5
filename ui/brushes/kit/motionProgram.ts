import { GlProgram, Shader, UniformGroup } from 'pixi.js';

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
 * - `bob`: v max(0, sin θ), push (sin θ, share x sin(rate x its time + phase)) by the look's `swing`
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
  bob: 19,
  drop: 20,
  arc: 21,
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
} as const;
export type TongueFlicker = keyof typeof tongueFlickers;
const flickerRows = Object.values(tongueFlickers);
const flickerNames = Object.keys(tongueFlickers) as TongueFlicker[];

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
  /** `glint`'s power of the sine; `pass`'s steepness; `wander`'s phase of its second axis; `flash`'s share of the turn; for `sweep`, 1 / the share of a turn it lasts; `chord`'s reach; for `drop` and `arc`, 1 / the share of a turn it falls or flies. */
  readonly power?: number;
  /** `lick`'s flicker. */
  readonly flicker?: TongueFlicker;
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
   * a piece swings by a sum of two waves; a bob's push along its second axis.
   */
  readonly swing?: readonly [number, number, number];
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
  look.motion === 'lick' ? flickerNames.indexOf(look.flicker ?? 'campfire') : (look.power ?? 1);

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
const waves: Record<Motion, (theta: number, power: number, look: MotionLook) => readonly [number, number, number]> = {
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
  bob: (t) => [Math.max(0, Math.sin(t)), Math.sin(t), 0],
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

/** The strength of a piece at `seconds` of its view's age: the motion the program runs, read on the CPU. */
export function motionStrength(look: MotionLook, seconds: number, frozen: boolean): number {
  if (frozen) return stillStrength(look);
  return waves[look.motion](thetaOf(look, seconds), look.power ?? 1, look)[0];
}

/** The size a piece's scaled offsets reach at `seconds`. */
export function motionSize(look: MotionLook, seconds: number, frozen: boolean): number {
  const v = frozen || !growsWithTurn(look.motion) ? motionStrength(look, seconds, frozen) : fraction(thetaOf(look, seconds));
  return (look.sizeBase ?? 1) + (look.sizeGrowth ?? 0) * v;
}

/**
 * Where the motion has pushed a piece (at a vertex of full weight) at `seconds`: x, y; a vertex
 * at (x, y) of a piece turned about its pivot.
 */
export function motionOffset(look: MotionLook, seconds: number, frozen: boolean, x = 0, y = 0): readonly [number, number] {
  if (frozen) return [0, 0];
  const theta = thetaOf(look, seconds);
  const [ax, ay, bx, by] = laidMove(look, x, y);
  if (look.motion === 'orbit') return [ax * Math.cos(theta) - by * Math.sin(theta), ax * Math.sin(theta) + by * Math.cos(theta)];
  const [, wx, wy] = waves[look.motion](theta, look.power ?? 1, look);
  const swing = look.motion === 'sway' ? swingOf(look, seconds) : 0;
  const [px, py] = look.motion === 'bob' ? [wx, swingOf(look, seconds)] : [wx + swing, wy + swing];
  return [ax * px + bx * py, ay * px + by * py];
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
  if (!look.turn || frozen) return 0;
  return look.turn.by * Math.sin(look.turn.rate * Math.max(0, seconds - (look.bornAt ?? 0)) + look.turn.phase);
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

uniform mat3 uProjectionMatrix;
uniform mat3 uWorldTransformMatrix;
uniform vec4 uWorldColorAlpha;
uniform mat3 uTransformMatrix;
uniform vec4 uColor;
uniform float uAge;
uniform float uFrozen;

out vec4 vColour;

const float TURN = 6.28318530718;

// The pure colour at a turn round the colour wheel.
vec3 hueOf(float turn) {
  float h = fract(turn) * 6.0;
  return clamp(abs(mod(h + vec3(0.0, 4.0, 2.0), 6.0) - 3.0) - 1.0, 0.0, 1.0);
}

void main() {
  // aWave: rate, phase, born at, motion; aLook: from, bias, gain, power; aSize: base, growth,
  // largest, weight of the push; aMove: the push's two axes; aStill: the strength while frozen and
  // the phase's fade; aSwing: a sway's second sine (rate, phase, share).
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
  } else if (motion == 19) {
    v = max(0.0, sine);
    push = vec2(sine, aSwing.z * sin(aSwing.x * lived + aSwing.y));
  } else if (motion == 20) {
    float e = aLook.w * f;
    v = e < 1.0 ? 1.0 - e : 0.0;
    push = vec2(min(e, 1.0), min(e * e, 1.0));
  } else if (motion == 21) {
    float g = aLook.w * f;
    v = g < 1.0 ? sin(3.14159265359 * g) : 0.0;
    push = vec2(min(g, 1.0), min(g * g, 1.0));
  }
  vec2 moved = aMove.xy * push.x + aMove.zw * push.y;
  if (motion == 8) moved = vec2(aMove.x * cos(theta) - aMove.w * sine, aMove.x * sine + aMove.w * cos(theta));
  float grown = motion == 9 || motion == 7 ? f : v;
  if (uFrozen > 0.5) {
    v = aStill.x;
    grown = aStill.x;
    moved = vec2(0.0);
  }
  bool shown = v > aLook.x;
  float size = aSize.x + aSize.y * grown;
  // aTurn: how far the scaled offsets swing, its rate and phase.
  vec2 scaled = aScaled * size;
  if (aTurn.x != 0.0 && uFrozen < 0.5) {
    float angle = aTurn.x * sin(aTurn.y * max(0.0, uAge - aWave.z) + aTurn.z);
    scaled = mat2(cos(angle), sin(angle), -sin(angle), cos(angle)) * scaled;
  }
  vec2 position = aPosition + scaled - aScaled * aSize.z + moved * aSize.w;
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
 * The time of one view's motion meshes: its ambient age in seconds, and whether it stands still.
 * Each stroke keeps a clock of its own (a paused world holds them one by one), so the time is
 * the view's; the program is shared by every view, and a settled view's frame writes these two
 * numbers and nothing else.
 */
export class MotionClock {
  readonly uniforms = new UniformGroup({
    uAge: { value: 0, type: 'f32' },
    uFrozen: { value: 0, type: 'f32' },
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
