import { colourNumber, finishColour } from '../document/colours';
import { isColourFinish } from '../document/materialIds';

/** The 35 patterns of the finish program, index = pattern number. */
export const finishPatterns = [
  'none',
  'noise',
  'cells',
  'stripes',
  'dots',
  'weave',
  'bricks',
  'grain',
  'cracks',
  'veins',
  'scales',
  'swirl',
  'flow',
  'spikes',
  'bubbles',
  'ridges',
  'knit',
  'quilt',
  'mesh',
  'lace',
  'speckle',
  'pits',
  'flakes',
  'static',
  'marble',
  'dapple',
  'barbs',
  'braid',
  'facets',
  'bumps',
  'droplets',
  'foam',
  'wisps',
  'fibres',
  'fleece',
] as const;

export type FinishPattern = (typeof finishPatterns)[number];

type Ramp = readonly [deep: number, mid: number, bright: number, shine: number];

/** How the finish program redraws a node; every field optional, defaults in `lookDefaults`. Colours are 24-bit. */
export interface FinishLook {
  readonly ramp?: Ramp;
  readonly pattern?: FinishPattern;
  readonly scale?: number;
  readonly stretch?: readonly [number, number];
  /** Degrees. */
  readonly angle?: number;
  readonly directional?: boolean;
  readonly relief?: number;
  readonly tone?: number;
  readonly ink?: number;
  readonly inkAmount?: number;
  /** Pixels per world second along x and y. */
  readonly flow?: readonly [number, number];
  readonly bend?: number;
  readonly cut?: number;
  readonly sparkle?: number;
  readonly soft?: number;
  readonly warp?: number;
  readonly fringe?: number;
  readonly rim?: number;
  readonly glow?: number;
  readonly flicker?: number;
  readonly veil?: number;
  readonly saturation?: number;
  readonly gain?: number;
  readonly shade?: number;
  readonly glass?: number;
  readonly bevel?: number;
  readonly glint?: number;
  readonly iridescence?: number;
  readonly rainbow?: number;
  readonly opacity?: number;
}

export interface FinishEntry {
  /** The swatch: the brush tip's colour while finishing. */
  readonly colour: number;
  readonly look: FinishLook;
}

/** The ramp without one: no recolouring. */
export const plainRamp: Ramp = [0x000000, 0x808080, 0xffffff, 0xffffff];

/** Every look field with its default; `shade` is 0.22 for a look with a ramp. */
export function lookDefaults(look: FinishLook): Required<FinishLook> {
  return {
    ramp: plainRamp,
    pattern: 'none',
    scale: 8,
    stretch: [1, 1],
    angle: 0,
    directional: false,
    relief: 0,
    tone: 0,
    ink: 0xffffff,
    inkAmount: 0,
    flow: [0, 0],
    bend: 0,
    cut: 0,
    sparkle: 0,
    soft: 0,
    warp: 0,
    fringe: 0,
    rim: 0,
    glow: 0,
    flicker: 0,
    veil: 0,
    saturation: 1,
    gain: 1,
    shade: look.ramp ? 0.22 : 0,
    glass: 0,
    bevel: 0,
    glint: 0,
    iridescence: 0,
    rainbow: 0,
    opacity: 1,
    ...look,
  };
}

type LookField = keyof FinishLook;
const hex = (word: string) => parseInt(word.slice(1), 16);
/** How each field's words read: most are one number. */
const readers: Partial<Record<LookField, (words: readonly string[]) => unknown>> = {
  ramp: (words) => words.map(hex),
  pattern: ([name]) => name,
  stretch: (words) => words.map(Number),
  flow: (words) => words.map(Number),
  directional: ([word]) => word === 'yes',
  ink: ([word]) => hex(word),
};

/** A look written as the table writes it: "pattern noise, scale 4, stretch 1 0.6, ramp #… #… #… #…". */
export function readLook(text: string): FinishLook {
  const look: Record<string, unknown> = {};
  for (const part of text.split(',')) {
    const [field, ...words] = part.trim().split(/\s+/) as [LookField, ...string[]];
    look[field] = (readers[field] ?? (([word]: readonly string[]) => Number(word)))(words);
  }
  return look as FinishLook;
}

type Row = readonly [id: string, swatch: number, look: string];

/** Each row's look is read when first wanted, so that the page starts without reading the tables. */
const entriesOf = (rows: readonly Row[]): ReadonlyMap<string, FinishEntry> =>
  new Map(
    rows.map(([id, colour, text]) => {
      let look: FinishLook | undefined;
      return [
        id,
        {
          colour,
          get look() {
            return (look ??= readLook(text));
          },
        },
      ];
    }),
  );

/** The 50 textures, in the order of the texture finish ids. */
export const textureFinishTable = entriesOf([
  ['smooth', 0xe4dff0, 'soft 1.4, bevel 0.45, glint 0.3, saturation 1.03'],
  ['rough', 0xb7a18f, 'pattern noise, scale 4, relief 1.1, tone 0.35'],
  ['bumpy', 0xc9b79f, 'pattern bumps, scale 14, relief 0.65, tone 0.2'],
  ['grainy', 0xd2bfa0, 'pattern static, scale 1.2, relief 0.3, tone 0.35'],
  ['fuzzy', 0xe2cdd8, 'pattern noise, scale 2, relief 0.3, tone 0.18, fringe 0.65, soft 1.4'],
  ['furry', 0xcfa77b, 'pattern fibres, scale 6, directional yes, relief 0.65, tone 0.4, fringe 0.7, soft 1.8'],
  [
    'feathery',
    0xe9e1f2,
    'pattern barbs, scale 18, directional yes, relief 0.65, tone 0.4, ink #ffffff, inkAmount 0.18, fringe 0.35, soft 0.9',
  ],
  [
    'silky',
    0xf0d6ea,
    'pattern flow, scale 70, stretch 0.4 1.1, relief 0.35, tone 0.15, bevel 0.2, glint 1, soft 0.8, saturation 1.05, iridescence 0.15, flow 3 1',
  ],
  ['velvet', 0xa7567a, 'pattern noise, scale 2, relief 0.4, tone 0.25, rim 0.4, saturation 1.3, soft 1, gain 0.88'],
  ['woolly', 0xefe6d3, 'pattern fleece, scale 5, relief 0.55, tone 0.25, fringe 0.5, soft 1.2'],
  ['scaly', 0x7fb8a0, 'pattern scales, scale 13, relief 0.65, tone 0.2, ink #31433f, inkAmount 0.3'],
  ['spiky', 0xa7b28a, 'pattern spikes, scale 11, relief 1.5, tone 0.4, fringe 0.5, soft 2'],
  ['prickly', 0x9fb582, 'pattern spikes, scale 6, relief 1.4, tone 0.4, fringe 0.4, soft 1.8'],
  ['ridged', 0xc7b9a5, 'pattern ridges, scale 8, bend 0.25, relief 1.2, tone 0.35'],
  ['wrinkled', 0xcdb4a0, 'pattern ridges, scale 14, bend 1.8, angle 30, relief 1.2, tone 0.4'],
  ['cracked', 0xb9a58f, 'pattern cracks, scale 32, ink #20150f, inkAmount 0.85, relief 0.6'],
  ['crumbly', 0xc5ab88, 'pattern flakes, scale 9, relief 1, tone 0.3, fringe 0.6, soft 1.5'],
  ['flaky', 0xe0c9a3, 'pattern flakes, scale 20, relief 1.1, tone 0.4, fringe 0.3, soft 1.2'],
  ['peeling', 0xd9b99a, 'pattern flakes, scale 40, relief 1.5, tone 0.5, cut 0.45'],
  ['dotted', 0xf4c7d7, 'pattern dots, scale 11, tone 0.6, ink #ffffff, inkAmount 0.55, relief 0.4'],
  ['speckled', 0xd8c8b0, 'pattern speckle, scale 6, ink #201810, inkAmount 0.55, relief 0.2'],
  ['striped', 0xf0b8a0, 'pattern stripes, scale 12, angle 45, tone 0.5, ink #ffffff, inkAmount 0.35, relief 0.15'],
  ['swirled', 0xc9b2ee, 'pattern swirl, scale 40, tone 0.55, ink #ffffff, inkAmount 0.3, relief 0.4'],
  ['woven', 0xd6b98a, 'pattern weave, scale 6, relief 1.1, tone 0.4'],
  ['knitted', 0xe8a9b5, 'pattern knit, scale 7, relief 1.1, tone 0.4'],
  ['quilted', 0xb9c9e8, 'pattern quilt, scale 30, relief 0.45, tone 0.2, ink #685c68, inkAmount 0.2, soft 0.3'],
  ['lacy', 0xfaf3f0, 'pattern lace, scale 34, cut 0.9, relief 0.6'],
  ['braided', 0xcfa27a, 'pattern braid, scale 18, relief 1.1, tone 0.5'],
  ['mesh', 0xb8c4cc, 'pattern mesh, scale 9, angle 45, cut 0.95, relief 0.4'],
  ['dappled', 0xe0d49a, 'pattern dapple, scale 80, tone 0.7, ink #fff2c0, inkAmount 0.2'],
  ['marbled', 0xe6e2f0, 'pattern marble, scale 90, ink #ffffff, inkAmount 0.55, relief 0.1, tone 0.2, glint 0.3, bevel 0.3'],
  ['veined', 0x8fbf84, 'pattern veins, scale 45, ink #2a3a22, inkAmount 0.45, relief 0.2, tone 0.2'],
  ['pitted', 0xb5a597, 'pattern pits, scale 16, relief 1.2, tone 0.3, ink #30241c, inkAmount 0.35'],
  ['pebbled', 0xc2b6a6, 'pattern cells, scale 7, relief 1.4, tone 0.3, ink #1a1814, inkAmount 0.25'],
  ['sandy', 0xe3cf9f, 'pattern static, scale 1.4, relief 0.4, tone 0.5, sparkle 0.2, saturation 0.95'],
  ['powdery', 0xf2e9e0, 'pattern static, scale 1, tone 0.25, soft 1.5, saturation 0.8, gain 1.1, fringe 0.35'],
  [
    'sticky',
    0xe6b96b,
    'pattern flow, scale 45, stretch 1 0.35, flow 0 0.35, relief 0.25, bevel 0.5, glint 0.65, saturation 1.05, soft 0.35, rim 0.12, warp 0.35',
  ],
  [
    'slimy',
    0x9de08a,
    'pattern flow, scale 26, stretch 1 0.45, flow 0 3, relief 0.35, bevel 0.7, glint 0.9, saturation 1.05, rim 0.18, soft 0.6, warp 1.1, ink #9de08a, inkAmount 0.1',
  ],
  ['dewy', 0xbfe4f0, 'pattern droplets, scale 14, relief 0.4, tone 0.1, ink #ffffff, inkAmount 0.7, glint 0.12'],
  [
    'frosted',
    0xdff1fb,
    'pattern veins, scale 22, ink #eaf6ff, inkAmount 0.6, sparkle 0.5, tone 0.1, relief 0.3, saturation 0.7, gain 1.1, soft 1, fringe 0.3',
  ],
  ['glossy', 0xffffff, 'bevel 0.65, glint 0.8, saturation 1.05, rim 0.2'],
  ['matte', 0xcfc7bd, 'pattern static, scale 1.5, tone 0.06, relief 0.1, saturation 0.9, gain 0.98, soft 0.8'],
  ['shimmering', 0xd8d0f6, 'pattern flow, scale 60, flow 6 2, tone 0.2, relief 0.2, glint 1, iridescence 0.45, sparkle 0.15'],
  ['sparkling', 0xfff6c8, 'sparkle 1.2, glint 0.3, bevel 0.2'],
  ['glittery', 0xf6c8f0, 'pattern static, scale 2.2, tone 0.5, ink #ffffff, inkAmount 0.25, sparkle 2.2, iridescence 0.25'],
  ['misty', 0xdfe8f0, 'pattern flow, scale 90, flow 4 1, tone 0.5, cut 0.5, opacity 0.72, saturation 0.75, warp 2, veil 0.35, soft 5'],
  ['hazy', 0xe8e4dc, 'pattern noise, scale 140, tone 0.15, opacity 0.85, saturation 0.85, warp 1.2, veil 0.3, soft 3.5'],
  ['bubbly', 0xcfeaf6, 'pattern bubbles, scale 22, relief 0.25, tone 0.12, ink #ffffff, inkAmount 0.55, iridescence 0.2, glint 0.15'],
  ['foamy', 0xf2f8fa, 'pattern foam, scale 9, relief 0.25, tone 0.12, ink #ffffff, inkAmount 0.4, veil 0.25, fringe 0.3, soft 0.8'],
  ['starry', 0x9fb4ff, 'pattern noise, scale 70, tone 0.3, ink #141c58, inkAmount 0.4, sparkle 2.2'],
]);

/** The 49 materials, in the order of the material finish ids. */
export const materialFinishTable = entriesOf([
  ['gold', 0xf0c75a, 'ramp #4d2c05 #c78a17 #ffd661 #fff7c7, bevel 0.55, glint 1'],
  ['silver', 0xdfe4ec, 'ramp #4d5259 #b8bfcc #f2f6ff #ffffff, bevel 0.55, glint 0.9'],
  ['copper', 0xe08a5c, 'ramp #401c0d #bd6638 #faad75 #ffe6c7, bevel 0.5, glint 0.8'],
  ['ice', 0xbfe4f7, 'ramp #739fc7 #b8e0f7 #edfaff #ffffff, bevel 0.7, glint 0.7, opacity 0.88'],
  ['pearl', 0xf3e6e0, 'ramp #b8a8a8 #ede3db #fffaf2 #ffffff, bevel 0.3, glint 0.5, iridescence 0.6'],
  ['stone', 0x9a9a9a, 'ramp #3c3c40 #8a8a8c #c4c2bd #e9e6df, pattern noise, scale 10, relief 0.5, tone 0.45, bevel 0.35'],
  ['marble', 0xf0eeee, 'ramp #9aa0a8 #e6e3e0 #ffffff #ffffff, pattern marble, scale 60, ink #5c6272, inkAmount 0.7, bevel 0.3, glint 0.5'],
  ['brick', 0xb0583c, 'ramp #4a1f16 #a8482f #d9704c #f0c0a0, pattern bricks, scale 14, ink #cfc6b4, inkAmount 1, relief 0.6, bevel 0.3'],
  ['clay', 0xc0683c, 'ramp #5a2c1a #c0683c #e49a68 #f6cfb0, pattern noise, scale 20, relief 0.25, tone 0.2, bevel 0.35, glint 0.15'],
  [
    'wood',
    0xb07c46,
    'ramp #3b2210 #9a6a3a #d6a868 #f0d8a8, pattern grain, scale 16, directional yes, ink #4b2a12, inkAmount 0.35, relief 0.2, tone 0.35, bevel 0.3',
  ],
  [
    'bark',
    0x7a5c40,
    'ramp #2a1c12 #6b4e36 #a4825c #cfb28a, pattern ridges, scale 9, angle 90, directional yes, bend 1.4, relief 0.7, tone 0.4, bevel 0.2',
  ],
  [
    'bamboo',
    0xb6c24a,
    'ramp #59631f #aec45a #e3ecaa #f6fad0, pattern fibres, scale 4, directional yes, relief 0.35, tone 0.3, bevel 0.35, glint 0.3',
  ],
  ['straw', 0xe0b84e, 'ramp #7a5a1a #d9b04a #f5dc88 #fff1bd, pattern fibres, scale 5, directional yes, relief 0.45, tone 0.5, bevel 0.25'],
  ['paper', 0xf1ead8, 'ramp #c9c0a8 #f1ead8 #fffaee #ffffff, pattern noise, scale 3, relief 0.15, tone 0.12, bevel 0.15, shade 0.08'],
  ['cloth', 0xd4c7ab, 'ramp #8a7c66 #d4c7ab #f1e8d2 #ffffff, pattern weave, scale 4, relief 0.5, tone 0.25, bevel 0.15'],
  [
    'silk',
    0xc46fa8,
    'ramp #6b2b5c #c46fa8 #ffc2e6 #ffffff, pattern flow, scale 70, stretch 0.6 0.2, flow 3 1, relief 0.35, bevel 0.2, glint 1, iridescence 0.35',
  ],
  ['leather', 0x7c4a2a, 'ramp #2c160c #7c4a2a #b07846 #e0b080, pattern cells, scale 5, relief 0.6, tone 0.35, bevel 0.35, glint 0.25'],
  ['wool', 0xeee4cf, 'ramp #b9a98e #eee4cf #fffaf0 #ffffff, pattern fleece, scale 4, relief 0.45, tone 0.25, fringe 0.5, soft 1.2'],
  ['rope', 0xb89a62, 'ramp #5a4426 #b89a62 #e6cf98 #fff0c8, pattern braid, scale 10, directional yes, relief 0.65, tone 0.4, bevel 0.3'],
  ['glass', 0xcfeaf4, 'ramp #537c99 #aad4e4 #f2fcff #ffffff, opacity 0.28, glass 1, glint 0.22, bevel 0.3, shade 0.04'],
  [
    'crystal',
    0xbfa8ff,
    'ramp #6a4fb5 #bfa8ff #f0e8ff #ffffff, pattern facets, scale 22, relief 0.45, sparkle 0.6, glint 0.8, bevel 0.7, opacity 0.92, rim 0.5, iridescence 0.3',
  ],
  [
    'snow',
    0xf2f7fc,
    'ramp #b8cce6 #eef4fb #ffffff #ffffff, pattern noise, scale 6, relief 0.25, tone 0.08, sparkle 0.5, soft 1.2, fringe 0.5, bevel 0.5, shade 0.1',
  ],
  [
    'water',
    0x5db4e4,
    'ramp #1c5a96 #4aa6dc #a8e0ff #ffffff, pattern flow, scale 40, stretch 1 0.6, flow 6 3, relief 0.8, tone 0.5, opacity 0.82, warp 3, rim 0.2, glint 0.5',
  ],
  ['bronze', 0xcd9a52, 'ramp #3a2210 #9c6a32 #d9a35a #f7dcae, bevel 0.5, glint 0.7'],
  ['iron', 0x6a6c72, 'ramp #1c1d20 #585a60 #8e9096 #cfd2d8, pattern noise, scale 6, relief 0.25, tone 0.2, bevel 0.5, glint 0.35'],
  [
    'steel',
    0xb4bac6,
    'ramp #383c44 #9da3ae #e4e9f2 #ffffff, pattern noise, scale 3, stretch 0.03 1, relief 0.15, tone 0.1, bevel 0.6, glint 1',
  ],
  [
    'amber',
    0xe0902a,
    'ramp #6b3306 #e0902a #ffcf6a #fff0b8, pattern noise, scale 40, relief 0.1, tone 0.3, opacity 0.9, glint 0.6, bevel 0.6, rim 0.4, sparkle 0.1',
  ],
  [
    'jade',
    0x4cae7e,
    'ramp #1d5a3f #4cae7e #a8e6c2 #e6fff0, pattern veins, scale 50, relief 0.1, ink #e8fff0, inkAmount 0.25, glint 0.5, bevel 0.5, opacity 0.95',
  ],
  [
    'ruby',
    0xd22a48,
    'ramp #4a0610 #c41e3a #ff7088 #ffd0d8, pattern facets, scale 40, relief 0.2, glint 0.9, bevel 0.8, sparkle 0.3, opacity 0.94',
  ],
  [
    'opal',
    0xe6e3f6,
    'ramp #b8c0d8 #f0eef4 #ffffff #ffffff, pattern noise, scale 30, tone 0.3, iridescence 1, sparkle 0.3, glint 0.6, bevel 0.4',
  ],
  ['obsidian', 0x34344a, 'ramp #050508 #1a1a24 #4a4a62 #cfd0ff, pattern noise, scale 60, relief 0.3, bevel 0.8, glint 1, iridescence 0.15'],
  [
    'ceramic',
    0x4a9bb0,
    'ramp #1f4f63 #4a9bb0 #a0d8e2 #ffffff, pattern cracks, scale 25, ink #2a4048, inkAmount 0.12, bevel 0.6, glint 0.9',
  ],
  ['porcelain', 0xf4f4f8, 'ramp #b9c4d6 #f4f4f8 #ffffff #ffffff, bevel 0.55, glint 0.8, shade 0.12'],
  ['wax', 0xf1dc96, 'ramp #c9a95a #f1dc96 #fff2c4 #fffbe8, pattern noise, scale 50, relief 0.1, bevel 0.35, glint 0.3, opacity 0.96'],
  [
    'honey',
    0xe89a1a,
    'ramp #8a4a06 #e89a1a #ffd35a #fff1b0, pattern flow, scale 60, flow 0 2, relief 0.3, opacity 0.92, glint 0.8, bevel 0.8, rim 0.3',
  ],
  ['jelly', 0xff6fa0, 'ramp #d0306a #ff6fa0 #ffc0d8 #ffffff, opacity 0.72, warp 2, glint 0.8, bevel 1, rim 0.5'],
  [
    'candy',
    0xff4d6d,
    'ramp #d01c3c #ff4d6d #ffd0d8 #ffffff, pattern stripes, scale 12, angle 35, ink #ffffff, inkAmount 0.85, glint 0.9, bevel 0.6',
  ],
  ['chocolate', 0x5a3220, 'ramp #1e0f08 #5a3220 #8a5a3c #d9a98a, pattern quilt, scale 28, angle 45, relief 0.6, glint 0.7, bevel 0.6'],
  [
    'smoke',
    0x8a8f98,
    'ramp #444d60 #798698 #a6b0bd #dce2eb, pattern wisps, scale 32, flow 0 4, stretch 1 0.7, tone 0.45, cut 0.55, opacity 0.62, soft 3.5, warp 1.5, shade 0.03',
  ],
  [
    'cloud',
    0xf0f4fa,
    'ramp #b9c6dc #f0f4fa #ffffff #ffffff, pattern noise, scale 70, flow 3 0, tone 0.3, relief 0.4, opacity 0.95, soft 3, fringe 0.6, shade 0.1',
  ],
  ['light', 0xfff2b0, 'ramp #d99332 #ffd36a #fff0bb #fffbe9, glow 0.12, soft 3, sparkle 0.2, flicker 0.04, rim 0.12, shade 0.04'],
  [
    'shadow',
    0x3a3558,
    'ramp #05040a #1a1830 #3a3558 #6a6490, pattern noise, scale 80, flow 2 1, tone 0.4, opacity 0.82, soft 3, fringe 0.3, warp 1.5, shade 0',
  ],
  [
    'starlight',
    0x7a92ff,
    'ramp #070c24 #1b2a68 #4a62c0 #ffffff, pattern noise, scale 60, tone 0.4, ink #b8d0ff, inkAmount 0.2, sparkle 1.4, glow 0.3, glint 0.3',
  ],
  ['moonstone', 0xc9d6ea, 'ramp #8a9bb8 #c9d6ea #f2f6ff #bfe0ff, pattern flow, scale 60, tone 0.25, iridescence 0.5, glint 0.8, bevel 0.6'],
  ['rainbow', 0xff9ad0, 'ramp #402060 #a080c0 #ffffff #ffffff, rainbow 0.75, glint 0.5, bevel 0.4'],
  [
    'flame',
    0xff7a1a,
    'ramp #a81c08 #ff5c10 #ffb830 #fff0b0, pattern flow, scale 30, stretch 1 0.5, flow 0 -60, tone 0.6, glow 0.15, flicker 0.35, warp 3, soft 2, opacity 0.95, shade 0',
  ],
  [
    'lava',
    0xff6a1a,
    'ramp #1a0a08 #3a1a14 #6a2c1c #ffd070, pattern cracks, scale 30, flow 0 2, ink #ffb347, inkAmount 1, relief 0.4, glow 0.2, flicker 0.2, shade 0',
  ],
  [
    'ink',
    0x2a3a78,
    'ramp #02030a #0a1030 #1c2a60 #8aa6ff, pattern noise, scale 80, flow 0 1.5, tone 0.3, bevel 0.6, glint 0.5, soft 1, fringe 0.3, opacity 0.94',
  ],
  ['watercolour', 0x9ec9e6, 'pattern dapple, scale 40, tone 0.25, soft 2.5, fringe 0.5, rim -0.5, saturation 0.85, opacity 0.88'],
]);

const eraseEntry: FinishEntry = { colour: 0xe8e0d6, look: { opacity: 0, shade: 0 } };

const scaled = (colour: number, factor: number) =>
  [16, 8, 0].reduce((sum, shift) => sum + (Math.round(((colour >> shift) & 0xff) * factor) << shift), 0);

/** The entry of a finish id: `erase`, a colour finish (its ramp from the colour) or a table row; undefined for anything else. */
export function finishEntryOf(id: string): FinishEntry | undefined {
  if (id === 'erase') return eraseEntry;
  if (isColourFinish(id)) {
    const c = colourNumber(finishColour(id));
    return { colour: c, look: { ramp: [scaled(c, 0.25), scaled(c, 0.7), c, 0xffffff], shade: 0 } };
  }
  return textureFinishTable.get(id) ?? materialFinishTable.get(id);
}

/** The style a finish gives the brush tip. */
export function finishStyleOf(id: string): { readonly colour: number } | undefined {
  const entry = finishEntryOf(id);
  return entry && { colour: entry.colour };
}
