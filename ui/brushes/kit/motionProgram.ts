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
 * - `sway`: v 1, push sin θ, weighted per vertex (a stem fixed at its root);
 * - `drift`: v 1, push (sin θ, sin(0.7 θ + 1.3)) across the two axes of `move` (motes wandering about their place);
 * - `flow`: v sin(π f), push f: the piece travels along `move` once a turn, fading in and out (flow along the stroke);
 * - `orbit`: v 1, `move` turned by θ (a piece circling its place);
 * - `wake`: v 1 - f, the size grows with f (rings spreading and fading behind);
 * - `pass`: v max(0, 1 - power x the turn's fraction away from 0): a light passing the piece once
 *   a turn (along the stroke, with each piece's phase its place along it).
 * The strength shows the piece where it passes the piece's threshold, fades it by
 * gain x (v - bias), and sizes it by base + growth x v (x f for a wake).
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
} as const;
export type Motion = keyof typeof motions;

/** How one piece moves: its motion, wave and how the strength shows it. */
export interface MotionLook {
  readonly motion: Motion;
  /** Radians a second. */
  readonly rate?: number;
  readonly phase?: number;
  /** The piece's time starts at this age of its view, in seconds; never negative. */
  readonly bornAt?: number;
  /** Shown only where the strength passes this. */
  readonly from?: number;
  readonly bias?: number;
  readonly gain?: number;
  /** `glint`'s power of the sine; `pass`'s steepness. */
  readonly power?: number;
  /** The strength while time stands still (reduced motion); 1 for `still` pieces, else 0. */
  readonly still?: number;
  /** Size: base + growth x strength, scaling the piece's shape along its scaled offsets. */
  readonly sizeBase?: number;
  readonly sizeGrowth?: number;
  /** Pixels the piece slides along x: a `move` of (slide, 0). */
  readonly slide?: number;
  /** Pixels the push moves the piece by, x and y (none while time stands still). */
  readonly move?: readonly [number, number];
}

/** The strength a piece stands at while time stands still. */
export const stillStrength = (look: MotionLook) => look.still ?? (look.motion === 'still' ? 1 : 0);

const turn = 2 * Math.PI;
const fraction = (theta: number) => {
  const f = theta / turn;
  return f - Math.floor(f);
};
const flickerOf = (theta: number) => Math.min(1, Math.max(0, 0.5 + 0.3 * Math.sin(theta) + 0.2 * Math.sin(2.3 * theta + 1.7)));

/** Per motion: the strength and the push (along x and y of `move`) at θ. */
const waves: Record<Motion, (theta: number, power: number) => readonly [number, number, number]> = {
  still: () => [1, 0, 0],
  twinkle: (t) => [Math.max(0, Math.sin(t)), Math.cos(t), Math.cos(t)],
  glint: (t, power) => [Math.sin(t) > 0 ? Math.sin(t) ** power : 0, Math.cos(t), Math.cos(t)],
  pulse: (t) => [0.5 + 0.5 * Math.sin(t), Math.sin(t), Math.sin(t)],
  flicker: (t) => [flickerOf(t), 2 * flickerOf(t) - 1, 2 * flickerOf(t) - 1],
  sway: (t) => [1, Math.sin(t), Math.sin(t)],
  drift: (t) => [1, Math.sin(t), Math.sin(0.7 * t + 1.3)],
  flow: (t) => [Math.sin(Math.PI * fraction(t)), fraction(t), fraction(t)],
  orbit: () => [1, 0, 0],
  wake: (t) => [1 - fraction(t), 0, 0],
  pass: (t, power) => [Math.max(0, 1 - power * Math.min(fraction(t), 1 - fraction(t))), 0, 0],
};

const thetaOf = (look: MotionLook, seconds: number) => (look.rate ?? 0) * Math.max(0, seconds - (look.bornAt ?? 0)) + (look.phase ?? 0);
const moveOf = (look: MotionLook): readonly [number, number] => look.move ?? [look.slide ?? 0, 0];

/** The strength of a piece at `seconds` of its view's age: the motion the program runs, read on the CPU. */
export function motionStrength(look: MotionLook, seconds: number, frozen: boolean): number {
  if (frozen) return stillStrength(look);
  return waves[look.motion](thetaOf(look, seconds), look.power ?? 1)[0];
}

/** The size a piece's scaled offsets reach at `seconds`. */
export function motionSize(look: MotionLook, seconds: number, frozen: boolean): number {
  const v = frozen || look.motion !== 'wake' ? motionStrength(look, seconds, frozen) : fraction(thetaOf(look, seconds));
  return (look.sizeBase ?? 1) + (look.sizeGrowth ?? 0) * v;
}

/** Where the motion has pushed a piece (at a vertex of full weight) at `seconds`: x, y. */
export function motionOffset(look: MotionLook, seconds: number, frozen: boolean): readonly [number, number] {
  if (frozen) return [0, 0];
  const theta = thetaOf(look, seconds);
  const [mx, my] = moveOf(look);
  if (look.motion === 'orbit') return [mx * Math.cos(theta) - my * Math.sin(theta), mx * Math.sin(theta) + my * Math.cos(theta)];
  const [, px, py] = waves[look.motion](theta, look.power ?? 1);
  return [mx * px, my * py];
}

/** The move vector a look lays per vertex. */
export const laidMove = moveOf;

/** Whether a piece shows at a strength. */
export const motionShows = (look: MotionLook, strength: number) => strength > (look.from ?? -1);

const vertex = /* glsl */ `
in vec2 aPosition;
in vec2 aScaled;
in vec4 aColour;
in vec4 aWave;
in vec4 aLook;
in vec4 aSize;
in vec2 aMove;
in float aStill;

uniform mat3 uProjectionMatrix;
uniform mat3 uWorldTransformMatrix;
uniform vec4 uWorldColorAlpha;
uniform mat3 uTransformMatrix;
uniform vec4 uColor;
uniform float uAge;
uniform float uFrozen;

out vec4 vColour;

const float TURN = 6.28318530718;

void main() {
  // aWave: rate, phase, born at, motion; aLook: from, bias, gain, power; aSize: base, growth,
  // largest, weight of the push; aMove: the push's vector; aStill: the strength while frozen.
  float theta = aWave.x * max(0.0, uAge - aWave.z) + aWave.y;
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
    push = vec2(sine);
  } else if (motion == 6) {
    push = vec2(sine, sin(0.7 * theta + 1.3));
  } else if (motion == 7) {
    v = sin(3.14159265359 * f);
    push = vec2(f);
  } else if (motion == 9) {
    v = 1.0 - f;
  } else if (motion == 10) {
    v = max(0.0, 1.0 - aLook.w * min(f, 1.0 - f));
  }
  vec2 moved = aMove * push;
  if (motion == 8) moved = vec2(aMove.x * cos(theta) - aMove.y * sine, aMove.x * sine + aMove.y * cos(theta));
  float grown = motion == 9 ? f : v;
  if (uFrozen > 0.5) {
    v = aStill;
    grown = aStill;
    moved = vec2(0.0);
  }
  bool shown = v > aLook.x;
  float size = aSize.x + aSize.y * grown;
  vec2 position = aPosition + aScaled * (size - aSize.z) + moved * aSize.w;
  mat3 model = uProjectionMatrix * uWorldTransformMatrix * uTransformMatrix;
  gl_Position = vec4((model * vec3(position, 1.0)).xy, 0.0, 1.0);
  float alpha = shown ? clamp(aLook.z * (v - aLook.y), 0.0, 1.0) : 0.0;
  vColour = aColour * alpha * uColor * uWorldColorAlpha;
}
`;

/** The kit's fragment program: the colour its vertex program gives, premultiplied. */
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
