import type { ColorMatrixFilter } from 'pixi.js';

/** The colour grade of a mood; every field optional. */
export interface MoodGrade {
  /** Black and white. */
  readonly mono?: boolean;
  readonly sepia?: boolean;
  readonly saturation?: number;
  /** Rotation in degrees. */
  readonly hue?: number;
  readonly contrast?: number;
  /** Factor. */
  readonly brightness?: number;
  /** 24-bit colour the channels are multiplied by. */
  readonly tint?: number;
  /** Added to red, green and blue, in units of full intensity. */
  readonly lift?: readonly [number, number, number];
}

/** The grade of every mood but `natural`, which means no mood. */
export const moodGrades: Readonly<Record<string, MoodGrade>> = {
  dawn: { saturation: 0.1, brightness: 1.03, tint: 0xffe8e0, lift: [0.04, 0.02, 0.03] },
  golden: { saturation: 0.25, contrast: 0.05, brightness: 1.02, tint: 0xfff0c8 },
  sunset: { saturation: 0.3, contrast: 0.1, tint: 0xffd2b0, lift: [0.05, 0, -0.02] },
  dusk: { saturation: -0.1, contrast: 0.05, brightness: 0.85, tint: 0xd2c4ec },
  moonlit: { saturation: -0.3, contrast: 0.1, brightness: 0.8, tint: 0xb4c4f0 },
  foggy: { saturation: -0.5, contrast: -0.35, brightness: 1.05, lift: [0.1, 0.1, 0.11] },
  overcast: { saturation: -0.4, contrast: -0.1, brightness: 0.92, tint: 0xe4ecf4 },
  stormy: { saturation: -0.4, contrast: 0.2, brightness: 0.72, tint: 0xc4ccd8 },
  dreamy: { saturation: 0.2, contrast: -0.2, brightness: 1.06, tint: 0xf4e2ff, lift: [0.05, 0.03, 0.07] },
  warm: { saturation: 0.1, tint: 0xffe3c4 },
  cool: { tint: 0xcfe2ff },
  vivid: { saturation: 0.6, contrast: 0.15 },
  muted: { saturation: -0.5, contrast: -0.05 },
  vintage: { sepia: true, saturation: -0.2, contrast: -0.1, tint: 0xf6ead6, lift: [0.04, 0.03, 0] },
  sepia: { sepia: true },
  noir: { mono: true, contrast: 0.35, brightness: 0.9 },
  pastel: { saturation: -0.25, contrast: -0.25, brightness: 1.08, lift: [0.07, 0.06, 0.08] },
  eerie: { saturation: -0.35, hue: -10, contrast: 0.15, brightness: 0.82, tint: 0xcceedd },
  morning: { saturation: 0.12, brightness: 1.07, tint: 0xf4f5e4, lift: [0.025, 0.035, 0.03] },
  noon: { saturation: 0.08, contrast: 0.12, brightness: 1.1 },
  twilight: { saturation: 0.08, brightness: 0.81, tint: 0xbebbe8, lift: [0.025, 0.015, 0.055] },
  midnight: { saturation: -0.28, contrast: 0.08, brightness: 0.65, tint: 0x809acb, lift: [0.015, 0.02, 0.05] },
  misty: { saturation: -0.2, contrast: -0.18, brightness: 1.03, tint: 0xe6f1f0, lift: [0.045, 0.055, 0.055] },
  hazy: { saturation: -0.12, contrast: -0.2, tint: 0xffeacb, lift: [0.065, 0.045, 0.025] },
  rainy: { saturation: -0.25, contrast: -0.08, brightness: 0.88, tint: 0xbdd3dd, lift: [0.015, 0.03, 0.045] },
  snowy: { saturation: -0.28, contrast: -0.13, brightness: 1.12, tint: 0xe5f0ff, lift: [0.045, 0.055, 0.07] },
  frozen: { saturation: -0.12, contrast: 0.18, brightness: 1.02, tint: 0xb6e8f7 },
  cozy: { saturation: -0.08, contrast: -0.07, brightness: 0.97, tint: 0xffd7af, lift: [0.045, 0.02, 0.005] },
  fiery: { saturation: 0.35, contrast: 0.22, tint: 0xffbf8f, lift: [0.04, 0.005, -0.015] },
  faded: { saturation: -0.38, contrast: -0.22, brightness: 1.03, lift: [0.06, 0.055, 0.04] },
  neon: { saturation: 0.9, hue: -8, contrast: 0.3, brightness: 0.94, tint: 0xebd6ff },
  gloomy: { saturation: -0.55, contrast: -0.08, brightness: 0.76, tint: 0xa8b7c8 },
  cheerful: { saturation: 0.38, contrast: 0.04, brightness: 1.08, tint: 0xfff5dc },
  calm: { saturation: -0.15, contrast: -0.12, brightness: 1.01, tint: 0xd4ece9, lift: [0.02, 0.035, 0.04] },
  mysterious: { saturation: -0.14, contrast: 0.18, brightness: 0.78, tint: 0xc7b9e2, lift: [0.025, 0.005, 0.045] },
  haunted: { saturation: -0.6, contrast: 0.24, brightness: 0.7, tint: 0xa8d1c3, lift: [0.015, 0.04, 0.03] },
  tropical: { saturation: 0.42, hue: -4, contrast: 0.12, brightness: 1.04, tint: 0xe3ffe5 },
  spring: { saturation: 0.18, contrast: -0.06, brightness: 1.07, tint: 0xedf5da, lift: [0.025, 0.035, 0.015] },
  summer: { saturation: 0.32, contrast: 0.12, brightness: 1.08, tint: 0xffecc0 },
  autumn: { saturation: 0.18, hue: -6, contrast: 0.1, tint: 0xffd1a1, lift: [0.025, 0.005, -0.015] },
  winter: { saturation: -0.35, contrast: 0.04, brightness: 0.96, tint: 0xcddff5, lift: [0.025, 0.035, 0.06] },
};

/** A 4 x 5 colour matrix, rows red, green, blue, alpha; each row four factors and an offset. */
export type ColourMatrix = number[];

const identity = (): ColourMatrix => [1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0];

/** A matrix from its red, green and blue rows; the alpha row is (0, 0, 0, 1, 0). */
const rows = (...rgb: number[]): ColourMatrix => [...rgb, 0, 0, 0, 1, 0];

const mono = rows(0.3, 0.6, 0.1, 0, 0, 0.3, 0.6, 0.1, 0, 0, 0.3, 0.6, 0.1, 0, 0);
const sepia = rows(0.393, 0.7689999, 0.18899999, 0, 0, 0.349, 0.6859999, 0.16799999, 0, 0, 0.272, 0.5339999, 0.13099999, 0, 0);

function saturation(s: number): ColourMatrix {
  const x = (2 * s) / 3 + 1;
  const y = (x - 1) * -0.5;
  return rows(x, y, y, 0, 0, y, x, y, 0, 0, y, y, x, 0, 0);
}

function hue(degrees: number): ColourMatrix {
  const h = (degrees * Math.PI) / 180;
  const c = Math.cos(h);
  const sn = Math.sin(h);
  const w = 1 / 3;
  const v = Math.sqrt(1 / 3);
  const a = c + (1 - c) * w;
  const b = w * (1 - c) - v * sn;
  const d = w * (1 - c) + v * sn;
  return rows(a, b, d, 0, 0, d, a, b, 0, 0, b, d, a, 0, 0);
}

function contrast(k: number): ColourMatrix {
  const n = k + 1;
  const o = -0.5 * (n - 1);
  return rows(n, 0, 0, 0, o, 0, n, 0, 0, o, 0, 0, n, 0, o);
}

const brightness = (b: number) => rows(b, 0, 0, 0, 0, 0, b, 0, 0, 0, 0, 0, b, 0, 0);

const tint = (colour: number) => {
  const [r, g, b] = [16, 8, 0].map((shift) => ((colour >> shift) & 0xff) / 255);
  return rows(r, 0, 0, 0, 0, 0, g, 0, 0, 0, 0, 0, b, 0, 0);
};

/** A x B as 5 x 5 affine maps: the pixel passes through B first. */
export function composeColour(a: ColourMatrix, b: ColourMatrix): ColourMatrix {
  const out: ColourMatrix = [];
  for (let row = 0; row < 4; row++) {
    for (let col = 0; col < 5; col++) {
      let sum = col === 4 ? a[row * 5 + 4] : 0;
      for (let k = 0; k < 4; k++) sum += a[row * 5 + k] * b[k * 5 + col];
      out.push(sum);
    }
  }
  return out;
}

/** The operations of a grade in the order they are composed: mono first, so tint acts on the pixel first. */
const operations: readonly ((grade: MoodGrade) => ColourMatrix | null)[] = [
  (g) => (g.mono ? mono : null),
  (g) => (g.sepia ? sepia : null),
  (g) => (g.saturation ? saturation(g.saturation) : null),
  (g) => (g.hue ? hue(g.hue) : null),
  (g) => (g.contrast ? contrast(g.contrast) : null),
  (g) => (g.brightness !== undefined ? brightness(g.brightness) : null),
  (g) => (g.tint !== undefined ? tint(g.tint) : null),
];

/** The colour matrix of a mood: identity for none, `natural` or an unknown id. */
export function moodMatrix(mood: string | null): ColourMatrix {
  const grade = mood === null ? undefined : Object.hasOwn(moodGrades, mood) ? moodGrades[mood] : undefined;
  let matrix = identity();
  if (!grade) return matrix;
  for (const operation of operations) {
    const m = operation(grade);
    if (m) matrix = composeColour(matrix, m);
  }
  grade.lift?.forEach((lift, channel) => (matrix[channel * 5 + 4] += lift));
  return matrix;
}

/** Whether a mood grades the picture at all. */
export const isGraded = (mood: string | null): boolean => mood !== null && Object.hasOwn(moodGrades, mood);

/** Rebuilds the grade for a mood, from identity. */
export function applyMood(grade: ColorMatrixFilter, mood: string | null): void {
  grade.matrix = moodMatrix(mood) as ColorMatrixFilter['matrix'];
}
