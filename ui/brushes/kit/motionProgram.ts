import { GlProgram, Shader, UniformGroup } from 'pixi.js';

/**
 * The ambient motions the kit's program runs on the GPU, by their number in the `aWave`
 * attribute. Each turns a piece's own time into a strength v:
 * - `still`: 1 (a piece that only appears);
 * - `twinkle`: max(0, sin θ);
 * - `glint`: sin θ to a power, where the sine is positive;
 * with θ = rate x its time + phase. The strength shows the piece where it passes the piece's
 * threshold, fades it by gain x (v - bias), sizes it by base + growth x v, and slides it along x
 * by slide x cos θ.
 */
export const motions = { still: 0, twinkle: 1, glint: 2 } as const;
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
  /** `glint`'s power of the sine. */
  readonly power?: number;
  /** The strength while time stands still (reduced motion). */
  readonly still?: number;
  /** Size: base + growth x strength, scaling the piece's shape along its scaled offsets. */
  readonly sizeBase?: number;
  readonly sizeGrowth?: number;
  /** Pixels the piece slides along x: slide x cos θ (none while time stands still). */
  readonly slide?: number;
}

/** The strength of a piece at `seconds` of its view's age: the motion the program runs, read on the CPU. */
export function motionStrength(look: MotionLook, seconds: number, frozen: boolean): number {
  if (frozen) return look.still ?? 0;
  if (look.motion === 'still') return 1;
  const sine = Math.sin((look.rate ?? 0) * Math.max(0, seconds - (look.bornAt ?? 0)) + (look.phase ?? 0));
  if (look.motion === 'twinkle') return Math.max(0, sine);
  return sine > 0 ? sine ** (look.power ?? 1) : 0;
}

/** Whether a piece shows at a strength. */
export const motionShows = (look: MotionLook, strength: number) => strength > (look.from ?? -1);

const vertex = /* glsl */ `
in vec2 aPosition;
in vec2 aScaled;
in vec4 aColour;
in vec4 aWave;
in vec4 aLook;
in vec4 aSize;
in float aStill;

uniform mat3 uProjectionMatrix;
uniform mat3 uWorldTransformMatrix;
uniform vec4 uWorldColorAlpha;
uniform mat3 uTransformMatrix;
uniform vec4 uColor;
uniform float uAge;
uniform float uFrozen;

out vec4 vColour;

void main() {
  // aWave: rate, phase, born at, motion; aLook: from, bias, gain, power; aSize: base, growth, largest, slide; aStill: the strength while frozen.
  float theta = aWave.x * max(0.0, uAge - aWave.z) + aWave.y;
  float sine = sin(theta);
  float v = 1.0;
  if (aWave.w > 1.5) v = sine > 0.0 ? pow(sine, aLook.w) : 0.0;
  else if (aWave.w > 0.5) v = max(0.0, sine);
  float slide = aSize.w * cos(theta);
  if (uFrozen > 0.5) {
    v = aStill;
    slide = 0.0;
  }
  bool shown = v > aLook.x;
  float size = aSize.x + aSize.y * v;
  vec2 position = aPosition + aScaled * (size - aSize.z) + vec2(slide, 0.0);
  mat3 model = uProjectionMatrix * uWorldTransformMatrix * uTransformMatrix;
  gl_Position = vec4((model * vec3(position, 1.0)).xy, 0.0, 1.0);
  float alpha = shown ? clamp(aLook.z * (v - aLook.y), 0.0, 1.0) : 0.0;
  vColour = aColour * alpha * uColor * uWorldColorAlpha;
}
`;

const fragment = /* glsl */ `
in vec4 vColour;
out vec4 finalColor;

void main() {
  finalColor = vColour;
}
`;

let program: GlProgram | undefined;
/** The one program every motion mesh of every brush draws with. */
export const motionProgram = () => (program ??= GlProgram.from({ vertex, fragment, name: 'living-motion' }));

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
