import { seededRandom } from '../../document/brushHelpers';
import { tau } from './behaviourKit';

// Ground, mountain and dune shapes that behaviours stand on, and the planet's sun.

/** A bump added to a ground curve: where (fraction of W), how wide (fraction of W), how high (fraction of H). */
export interface GroundBump {
  readonly at: number;
  readonly width: number;
  readonly height: number;
}

/** The meadow's hills: height in pixels at x, from three seeded waves. */
export function groundCurve(
  base: number,
  amp: number,
  seed: number,
  width: number,
  height: number,
  bump?: GroundBump,
): (x: number) => number {
  const random = seededRandom(seed);
  const waves = [0, 1, 2].map((n) => ({ k: 0.7 + 1.1 * n + 0.5 * random(), phase: random(), amplitude: amp / (1 + 0.9 * n) }));
  return (x) => {
    let sum = 0;
    for (const wave of waves) sum += wave.amplitude * Math.sin(tau * ((wave.k * x) / width + wave.phase));
    const raised = bump ? bump.height * Math.exp(-(((x / width - bump.at) / bump.width) ** 2)) : 0;
    return height * (base - sum - raised);
  };
}

export const faceRows = 40;

/** A mountain's lit face: its left edge, right edge and ridge at fraction u (0 at the peak, 1 at the foot). */
export interface MountainFace {
  rowY(row: number): number;
  left(u: number): number;
  right(u: number): number;
  ridge(u: number): number;
  /** The left edge from the peak down, then the ridge line back up: x, y interleaved. */
  readonly lit: number[];
}

function roughness(seed: number, amp: number): (u: number) => number {
  const random = seededRandom(seed);
  const waves = [0, 1, 2, 3].map((n) => ({ k: 6 + 5 * n + 4 * random(), phase: 6.28 * random(), amplitude: amp / (1 + 0.8 * n) }));
  return (u) => {
    let sum = 0;
    for (const wave of waves) sum += wave.amplitude * Math.sin(wave.k * u + wave.phase);
    return Math.min(1, (2.5 * u) ** 2) * sum;
  };
}

const faceBump = (u: number, c: number, w: number, h: number) => h * Math.exp(-(((u - c) / w) ** 2));

export function mountainFace(peakX: number, peakY: number, footY: number, halfLeft: number, halfRight: number): MountainFace {
  const r1 = roughness(5, 0.045);
  const r2 = roughness(9, 0.04);
  const left = (u: number) => peakX - halfLeft * Math.max(0.55 * u, u ** 1.02 + r1(u) + faceBump(u, 0.6, 0.05, 0.05));
  const right = (u: number) =>
    peakX + halfRight * Math.max(0.55 * u, u ** 1.08 + r2(u) + faceBump(u, 0.45, 0.04, 0.07) + faceBump(u, 0.8, 0.08, 0.1));
  const ridge = (u: number) => left(u) + (right(u) - left(u)) * (0.55 + 0.09 * Math.sin(7 * u + 0.6));
  const rowY = (row: number) => peakY + ((footY - peakY) * row) / faceRows;
  const lit: number[] = [];
  for (let row = 0; row <= faceRows; row++) lit.push(row === 0 ? peakX : left(row / faceRows), rowY(row));
  for (let row = faceRows; row >= 0; row--) lit.push(row === 0 ? peakX : ridge(row / faceRows), rowY(row));
  return { rowY, left, right, ridge, lit };
}

/** The desert's dunes: height in pixels at x; skewed waves give sharp crests. */
export function duneCurve(
  base: number,
  amp: number,
  tilt: number,
  seed: number,
  skew: number,
  width: number,
  height: number,
): (x: number) => number {
  const s = Math.min(height, 0.75 * width);
  const random = seededRandom(seed);
  const waves = [0, 1, 2].map((n) => ({ k: 1.3 + 1.9 * n + 0.8 * random(), phase: tau * random(), amplitude: amp / (1 + 1.1 * n) }));
  return (x) => {
    let sum = 0;
    for (const wave of waves) {
      const q = wave.k * (x / ((4 * s) / 3)) * tau + wave.phase;
      sum += wave.amplitude * Math.sin(q + skew * Math.sin(q));
    }
    return height * (base - tilt * (x / width - 0.5)) - s * sum;
  };
}

export interface SunOptions {
  readonly sunPhase: number;
  readonly sunRate: number;
  readonly sunRx: number;
  readonly sunRy: number;
}

export const sunDefaults = { sunPhase: -2.3, sunRate: 0.03, sunRx: 78, sunRy: 40 } as const;

/** Where the planet's sun shines from at world time t: a unit vector (zero when its ellipse is). */
export function sunDirection(t: number, unit: number, options: SunOptions): { x: number; y: number } {
  const r = options.sunPhase + t * options.sunRate;
  const x = Math.cos(r) * options.sunRx * unit;
  const y = Math.sin(r) * options.sunRy * unit;
  const length = Math.hypot(x, y) || 1;
  return { x: x / length, y: y / length };
}
