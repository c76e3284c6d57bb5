/** A point of a letter skeleton, in a unit box with y downward. */
export interface GlyphPoint {
  readonly x: number;
  readonly y: number;
}

export type GlyphPolyline = readonly GlyphPoint[];
export type GlyphPaths = readonly GlyphPolyline[];

export interface GlyphBox {
  readonly left: number;
  readonly top: number;
  readonly width: number;
  readonly height: number;
}

/** Skeleton text: "x,y" pairs separated by blanks form a polyline; polylines are separated by "|". */
export function parseGlyphPaths(text: string): GlyphPolyline[] {
  return text.split('|').map((line) =>
    line
      .trim()
      .split(/\s+/)
      .filter((pair) => pair.length > 0)
      .map((pair) => {
        const [x, y] = pair.split(',').map(Number);
        return { x, y };
      }),
  );
}

const ring = '.5,0 .15,.05 0,.3 0,.7 .15,.95 .5,1 .85,.95 1,.7 1,.3 .85,.05 .5,0';
const bowlG = '1,.15 .7,0 .25,.05 0,.3 0,.7 .25,.95 .7,1 1,.8 1,.55 .55,.55';
const bowlP = '0,1 0,0 .7,0 1,.15 1,.4 .7,.55 0,.55';

/** The capitals' skeletons. */
export const LetterGlyphs: Readonly<Record<string, string>> = {
  A: '0,1 .5,0 1,1|.2,.6 .8,.6',
  B: '0,1 0,0 .6,0 .9,.12 .9,.32 .6,.48 0,.48|.6,.48 1,.62 1,.85 .7,1 0,1',
  C: '1,.1 .7,0 .25,.05 0,.3 0,.7 .25,.95 .7,1 1,.9',
  D: '0,1 0,0 .55,0 .9,.2 1,.5 .9,.8 .55,1 0,1',
  E: '1,0 0,0 0,1 1,1|0,.48 .8,.48',
  F: '0,1 0,0 1,0|0,.48 .8,.48',
  G: bowlG,
  H: '0,0 0,1|1,0 1,1|0,.5 1,.5',
  I: '.5,0 .5,1|.15,0 .85,0|.15,1 .85,1',
  J: '.1,0 1,0|.8,0 .8,.75 .6,1 .2,1 0,.8',
  K: '0,0 0,1|1,0 0,.55 1,1',
  L: '0,0 0,1 1,1',
  M: '0,1 0,0 .5,.55 1,0 1,1',
  N: '0,1 0,0 1,1 1,0',
  O: ring,
  P: bowlP,
  Q: `${ring}|.6,.7 1.1,1.1`,
  R: `${bowlP}|.5,.55 1,1`,
  S: '1,.1 .7,0 .25,0 0,.2 .1,.4 .8,.6 1,.8 .8,1 .3,1 0,.9',
  T: '0,0 1,0|.5,0 .5,1',
  U: '0,0 0,.75 .2,1 .8,1 1,.75 1,0',
  V: '0,0 .5,1 1,0',
  W: '0,0 .25,1 .5,.45 .75,1 1,0',
  X: '0,0 1,1|1,0 0,1',
  Y: '0,0 .5,.5 1,0|.5,.5 .5,1',
  Z: '0,0 1,0 0,1 1,1',
};

/** The small letters that have a shape of their own (c, k, o, s, v, w, x and z use their capitals). */
export const SmallLetterGlyphs: Readonly<Record<string, string>> = {
  a: '.85,.3 .6,.2 .25,.25 .08,.5 .1,.8 .3,.95 .65,.9 .85,.65 .85,.2 .85,1',
  b: '.12,0 .12,1|.12,.5 .4,.3 .75,.35 .95,.6 .85,.9 .5,1 .12,.9',
  d: '.85,0 .85,1|.85,.45 .6,.3 .25,.35 .05,.6 .15,.9 .5,1 .85,.85',
  e: '.05,.55 .85,.55 .8,.3 .5,.2 .2,.3 .05,.6 .2,.9 .55,1 .9,.85',
  f: '.25,1 .35,.15 .6,0 .85,.05|0,.4 .8,.4',
  g: '.85,.1 .55,0 .2,.1 .05,.35 .15,.6 .5,.65 .85,.45 .85,0 .85,.8 .6,1 .2,.95',
  h: '.1,0 .1,1|.1,.65 .3,.4 .6,.35 .85,.5 .9,1',
  i: '.5,.35 .5,1|.5,0 .5,.025',
  j: '.7,.25 .7,.8 .5,1 .2,.9|.7,0 .7,.025',
  l: '.45,0 .4,.85 .55,1 .8,.95',
  m: '0,1 0,.15 0,.4 .2,.05 .4,.15 .45,1 .45,.4 .65,.05 .9,.15 1,1',
  n: '.05,1 .05,.1 .05,.4 .35,.05 .65,.05 .9,.3 .95,1',
  p: '.1,1 .1,0|.1,.2 .4,.05 .75,.1 .95,.35 .8,.6 .4,.65 .1,.5',
  q: '.85,.2 .6,.05 .25,.1 .05,.35 .2,.6 .55,.65 .85,.45 .85,0 .85,1',
  r: '.1,1 .1,.1 .1,.4 .35,.1 .65,.05 .9,.2',
  t: '.45,0 .4,.8 .55,1 .85,.9|.05,.3 .85,.3',
  u: '.05,0 .05,.75 .25,1 .6,.95 .9,.65 .9,0 .9,1',
  y: '.05,0 .3,.6 .65,.6 .9,.15 .9,0 .8,.8 .5,1 .2,.9',
};

/** Other ways of writing some capitals, for recognition only. */
export const AlternateGlyphs: readonly (readonly [letter: string, skeleton: string])[] = [
  ['A', '0,1 .45,.05 .6,0 1,1|.18,.65 .82,.65'],
  ['A', '.05,1 .5,0 .95,1 .75,.6 .25,.6'],
  ['G', `${bowlG}|1,.55 1,1`],
  ['J', '.8,0 .8,.75 .6,1 .2,1 0,.8'],
  ['M', '0,1 .05,0 .45,.65 .55,.65 .95,0 1,1'],
  ['R', '0,1 0,0 .7,0 1,.2 .8,.5 .1,.5 .95,1'],
  ['U', '0,0 0,.8 .2,1 .7,1 1,.7 1,0 1,1'],
  ['Y', '0,0 .5,.5 1,0|1,0 .5,.5 .5,1'],
];

/** The single straight stroke that is also an I. */
export const PlainI = '.5,0 .5,1';

const parsed = new Map<string, GlyphPaths>();
function parsedOnce(text: string): GlyphPaths {
  let paths = parsed.get(text);
  if (!paths) {
    paths = parseGlyphPaths(text);
    parsed.set(text, paths);
  }
  return paths;
}

/** The capital's polylines, else the small letter's, else the capital of the upper-cased letter. */
export function letterSkeleton(letter: string): GlyphPaths | null {
  const text = own(LetterGlyphs, letter) ?? own(SmallLetterGlyphs, letter) ?? own(LetterGlyphs, letter.toUpperCase());
  return text === undefined ? null : parsedOnce(text);
}

function own(table: Readonly<Record<string, string>>, key: string): string | undefined {
  return Object.hasOwn(table, key) ? table[key] : undefined;
}

/** Bounds over every point of the polylines; an empty box at 0 when there are none. */
export function glyphBounds(polylines: readonly (readonly GlyphPoint[])[]): GlyphBox {
  let left = Infinity;
  let top = Infinity;
  let right = -Infinity;
  let bottom = -Infinity;
  for (const line of polylines) {
    for (const { x, y } of line) {
      if (x < left) left = x;
      if (x > right) right = x;
      if (y < top) top = y;
      if (y > bottom) bottom = y;
    }
  }
  if (left > right) return { left: 0, top: 0, width: 0, height: 0 };
  return { left, top, width: right - left, height: bottom - top };
}
