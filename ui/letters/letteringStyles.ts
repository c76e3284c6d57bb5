/** How a text brush reshapes a letter skeleton; every option is absent unless its style names it. */
export interface GlyphStyle {
  readonly kind?: 'bitmap' | 'rune';
  /** Corner-cutting passes; `soft` cuts corners too. */
  readonly smooth?: number;
  readonly soft?: boolean;
  /** Tolerance of the simplification that straightens the lines. */
  readonly flat?: number;
  readonly square?: { readonly columns: number; readonly rows: number; readonly bevel: number };
  readonly bevel?: number;
  readonly jag?: { readonly amount: number; readonly step: number };
  readonly wave?: { readonly amount: number; readonly every: number };
  readonly wobble?: number;
  readonly curls?: number;
  readonly pieces?: { readonly length: number; readonly gap: number };
  readonly wide?: number;
  readonly slant?: number;
}

/** The lettering style of each text brush. */
export const GlyphStyles: Readonly<Record<string, GlyphStyle>> = {
  'text-a': { smooth: 3, slant: 0.3, wide: 0.95 },
  'text-b': { smooth: 4, soft: true, wide: 1.2 },
  'text-c': { square: { columns: 4, rows: 6, bevel: 0.07 }, wide: 0.95 },
  'text-d': { kind: 'bitmap' },
  'text-e': { smooth: 2, wave: { amount: 0.018, every: 0.22 }, wide: 0.85 },
  'text-f': { flat: 0.075, slant: 0.1, wide: 0.9 },
  'text-g': { flat: 0.05, wide: 0.8 },
  'text-h': { flat: 0.1, bevel: 0.09, wide: 1.25 },
  'text-i': { smooth: 3, wobble: 0.035 },
  'text-j': { smooth: 3, soft: true, wide: 1.25 },
  'text-k': { flat: 0.06, pieces: { length: 0.42, gap: 0.055 }, wide: 1.05 },
  'text-l': { flat: 0.1, jag: { amount: 0.03, step: 0.14 }, wide: 0.95 },
  'text-m': { smooth: 3, wide: 1.1, wobble: 0.01 },
  'text-n': { smooth: 2, soft: true },
  'text-o': { smooth: 4, wide: 1.05 },
  'text-p': { smooth: 3, wide: 1.05, wobble: 0.015 },
  'text-q': { smooth: 3, soft: true, wide: 1.1 },
  'text-r': { kind: 'rune' },
  'text-s': { flat: 0.11, wide: 0.9 },
  'text-t': { smooth: 3, wave: { amount: 0.03, every: 0.28 } },
  'text-u': { smooth: 1, pieces: { length: 0.55, gap: 0.07 }, wide: 1.1 },
  'text-v': { smooth: 3, curls: 0.11, wide: 0.9 },
  'text-w': { smooth: 3, wide: 0.95 },
  'text-x': { flat: 0.05, wide: 1.1 },
  'text-y': { smooth: 3, wide: 1.1, wobble: 0.022 },
  'text-z': { smooth: 2, slant: 0.14, wide: 0.95 },
};

/** Width factor of each capital; a small letter uses its capital's. */
export const LetterWidths: Readonly<Record<string, number>> = {
  A: 0.78,
  B: 0.66,
  C: 0.7,
  D: 0.72,
  E: 0.6,
  F: 0.58,
  G: 0.74,
  H: 0.72,
  I: 0.32,
  J: 0.55,
  K: 0.7,
  L: 0.56,
  M: 0.92,
  N: 0.74,
  O: 0.8,
  P: 0.64,
  Q: 0.8,
  R: 0.68,
  S: 0.64,
  T: 0.7,
  U: 0.72,
  V: 0.76,
  W: 1,
  X: 0.74,
  Y: 0.74,
  Z: 0.66,
};
/** Width factor of anything that is not a letter. */
export const otherWidth = 0.7;

/** The pixel font: seven rows of five cells, "#" lit, rows joined by "|" (capitals only). */
export const PixelFont: Readonly<Record<string, string>> = {
  A: '.###.|#...#|#...#|#####|#...#|#...#|#...#',
  B: '####.|#...#|#...#|####.|#...#|#...#|####.',
  C: '.###.|#...#|#....|#....|#....|#...#|.###.',
  D: '####.|#...#|#...#|#...#|#...#|#...#|####.',
  E: '#####|#....|#....|####.|#....|#....|#####',
  F: '#####|#....|#....|####.|#....|#....|#....',
  G: '.###.|#...#|#....|#.###|#...#|#...#|.###.',
  H: '#...#|#...#|#...#|#####|#...#|#...#|#...#',
  I: '#####|..#..|..#..|..#..|..#..|..#..|#####',
  J: '..###|...#.|...#.|...#.|...#.|#..#.|.##..',
  K: '#...#|#..#.|#.#..|##...|#.#..|#..#.|#...#',
  L: '#....|#....|#....|#....|#....|#....|#####',
  M: '#...#|##.##|#.#.#|#.#.#|#...#|#...#|#...#',
  N: '#...#|##..#|#.#.#|#..##|#...#|#...#|#...#',
  O: '.###.|#...#|#...#|#...#|#...#|#...#|.###.',
  P: '####.|#...#|#...#|####.|#....|#....|#....',
  Q: '.###.|#...#|#...#|#...#|#.#.#|#..#.|.##.#',
  R: '####.|#...#|#...#|####.|#.#..|#..#.|#...#',
  S: '.####|#....|#....|.###.|....#|....#|####.',
  T: '#####|..#..|..#..|..#..|..#..|..#..|..#..',
  U: '#...#|#...#|#...#|#...#|#...#|#...#|.###.',
  V: '#...#|#...#|#...#|#...#|#...#|.#.#.|..#..',
  W: '#...#|#...#|#...#|#.#.#|#.#.#|##.##|#...#',
  X: '#...#|#...#|.#.#.|..#..|.#.#.|#...#|#...#',
  Y: '#...#|#...#|.#.#.|..#..|..#..|..#..|..#..',
  Z: '#####|....#|...#.|..#..|.#...|#....|#####',
};

/** Rune skeletons of the capitals, in skeleton text; a small letter uses its capital's. */
export const RuneShapes: Readonly<Record<string, string>> = {
  A: '.3,0 .3,1|.3,.1 .85,.35|.3,.4 .85,.65',
  B: '.2,0 .2,1|.2,0 .8,.25 .2,.5 .8,.75 .2,1',
  C: '.8,.15 .2,.5 .8,.85',
  D: '.15,0 .15,1|.85,0 .85,1|.15,0 .85,1|.85,0 .15,1',
  E: '.15,0 .15,1|.85,0 .85,1|.15,0 .5,.4 .85,0',
  F: '.25,0 .25,1|.25,.3 .8,0|.25,.6 .8,.3',
  G: '.15,.1 .85,.9|.85,.1 .15,.9',
  H: '.2,0 .2,1|.8,0 .8,1|.2,.35 .8,.65',
  I: '.5,0 .5,1',
  J: '.35,.1 .65,.3 .35,.5 .65,.7 .35,.9',
  K: '.8,.15 .25,.5 .8,.85|.25,.5 .8,.5',
  L: '.3,0 .3,1|.3,0 .8,.3',
  M: '.15,0 .15,1|.85,0 .85,1|.15,0 .85,.6|.85,0 .15,.6',
  N: '.5,0 .5,1|.2,.3 .8,.6',
  O: '.5,0 .2,.4 .5,.8 .8,.4 .5,0|.2,1 .5,.55|.8,1 .5,.55',
  P: '.2,0 .2,1|.2,0 .8,.2 .8,.8 .2,1',
  Q: '.5,0 .5,1|.5,.1 .85,.35 .5,.6|.5,.6 .2,1',
  R: '.2,0 .2,1|.2,0 .75,.3 .2,.55 .8,1',
  S: '.75,0 .25,.45 .75,.55 .25,1',
  T: '.5,0 .5,1|.15,.35 .5,0 .85,.35',
  U: '.2,1 .2,0 .8,.3 .8,1',
  V: '.2,0 .5,1 .8,0|.35,.35 .65,.35',
  W: '.25,0 .25,1|.25,0 .75,.25 .25,.5',
  X: '.5,.05 .15,.5 .5,.95 .85,.5 .5,.05',
  Y: '.5,0 .5,1|.5,.6 .15,.95|.5,.6 .85,.95',
  Z: '.5,1 .5,.1|.5,.5 .15,.1|.5,.5 .85,.1',
};
