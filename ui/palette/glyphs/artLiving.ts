import { circle, dot, ellipse, faintPath, filledCircle, filledPath, placedOutline, placedShape, type GlyphParts } from './glyphParts';

const leaf = 'M0 0c3-3 8-3 10 0-2 3-7 3-10 0z';
const petal = 'M0 0c-2.5-3-2.5-7 0-9 2.5 2 2.5 6 0 9z';
const ring = (x: number, y: number, n: number, shape: string, scale = 1) =>
  Array.from({ length: n }, (_, i) => placedShape(shape, x, y, (360 * i) / n, 0.15, scale));

/** A stone outline with its own grain: a filled shape and faint marks. */
const stoneGlyph = (marks: string, shape = 'M4 22l3-9 9-4 10 3 2 9-7 5H10z'): GlyphParts => [filledPath(shape), faintPath(marks)];
/** A cut gem: outline, girdle and facets. */
const gem = (outline: string, facets: string): GlyphParts => [filledPath(outline), facets];
const brilliant = 'M9 7h14l5 6-12 14L4 13z';
const oval = 'M16 5c7 0 11 5 11 11s-4 11-11 11S5 22 5 16 9 5 16 5z';
const emeraldCut = 'M10 5h12l5 5v12l-5 5H10l-5-5V10z';
const trunk = 'M16 28v-9';

/** Plants, trees, stones and minerals. */
export const livingArt: Record<string, GlyphParts> = {
  vine: [
    'M6 28c0-8 8-8 8-14s-6-6-4-10M14 14c4 0 8-2 10-6',
    placedShape(leaf, 14, 20, -20),
    placedShape(leaf, 9, 9, -160, 0.15, 0.8),
    placedShape(leaf, 22, 10, -60, 0.15, 0.7),
  ],
  ivy: [
    'M4 28C10 22 14 12 28 4',
    ...[
      [9, 21, -90],
      [14, 14, 0],
      [20, 9, -100],
    ].map(([x, y, a]) => placedShape('M0 0l-3-4 3-1 1-3 2 3 3 0-2 4z', x, y, a, 0.15, 1.1)),
  ],
  moss: [
    filledPath('M3 24c1-4 3-5 5-4 1-3 4-4 6-2 2-3 5-3 7 0 2-2 5-1 6 2 2 0 2 3 2 4z'),
    dot(9, 22, 0.7),
    dot(15, 20, 0.7),
    dot(22, 21, 0.7),
  ],
  grass: ['M6 28c0-6-2-10-4-14M10 28c0-8 1-13 3-18M15 28c0-6 2-10 5-13M20 28c0-8-1-14-4-20M25 28c0-5 2-9 5-11', faintPath('M2 28h28')],
  reeds: [
    'M9 29V9M16 29V5M23 29V10',
    ellipse(9, 10, 1.5, 4, true),
    ellipse(16, 6, 1.5, 4, true),
    ellipse(23, 11, 1.5, 4, true),
    faintPath('M16 20c3-2 6-6 8-5M9 22c-2-2-5-3-6-2'),
  ],
  bamboo: [
    'M10 29V3M20 29V3M10 10h0M8 10h4M8 19h4M18 7h4M18 16h4M18 25h4',
    placedShape(leaf, 20, 7, -30, 0.15, 0.8),
    placedShape(leaf, 10, 19, -150, 0.15, 0.8),
  ],
  ferns: [
    'M6 28C12 20 16 12 26 4',
    ...[0.2, 0.35, 0.5, 0.65, 0.8].flatMap((f) => {
      const [x, y] = [6 + 20 * f, 28 - 24 * f];
      return [placedShape('M0 0c1-2 4-3 6-2-1 2-4 3-6 2z', x, y, -90), placedShape('M0 0c1-2 4-3 6-2-1 2-4 3-6 2z', x, y, 10)];
    }),
  ],
  flowers: ['M16 28V17', ...ring(16, 11, 5, petal, 0.8), filledCircle(16, 11, 2, 0.4), placedShape(leaf, 16, 23, -30, 0.15, 0.8)],
  roses: [filledCircle(16, 11, 7), 'M16 11c-2 0-2-3 0-3 3 0 4 3 2 5-3 2-7 0-7-3', 'M16 18v10', placedShape(leaf, 16, 23, -150, 0.15, 0.8)],
  lilies: [
    'M16 29V18',
    placedShape('M0 0c-5-2-8-7-7-11 3 2 6 6 7 11z', 16, 18, 0),
    placedShape('M0 0c5-2 8-7 7-11-3 2-6 6-7 11z', 16, 18, 0),
    placedShape(petal, 16, 18, 0, 0.2, 1.2),
    faintPath('M14 12l-1-3M18 12l1-3'),
  ],
  sunflowers: ['M16 29V18', ...ring(16, 11, 10, 'M0 0c-1.5-2-1.5-4 0-5 1.5 1 1.5 3 0 5z', 1), filledCircle(16, 11, 3.5, 0.45)],
  sprouts: [
    'M16 28V17',
    placedShape('M0 0c-2-5-7-6-10-5 1 4 6 6 10 5z', 16, 17, 0),
    placedShape('M0 0c2-5 7-6 10-5-1 4-6 6-10 5z', 16, 17, 0),
    faintPath('M8 28h16'),
  ],
  bushes: [filledPath('M4 26c-2-4 1-8 5-8 0-5 5-8 9-6 3-2 9 0 9 5 3 1 4 6 1 9z'), dot(11, 19), dot(20, 16), dot(22, 22)],
  brambles: [
    'M4 26c6-10 12-14 24-16M10 20c-2-4-1-8 2-10M18 14c0 3 3 6 6 6',
    'M8 22l-2-2M14 17l1-3M21 13l2 2M25 11l0-3',
    filledCircle(12, 9, 1.6),
    filledCircle(25, 21, 1.6),
  ],
  cacti: [filledPath('M13 28V8a3 3 0 0 1 6 0v20z'), 'M13 18H9a2 2 0 0 1-2-2v-4M19 14h4a2 2 0 0 0 2-2V9', faintPath('M16 8v18M7 28h18')],
  seaweed: ['M10 29c-4-5 4-8 0-13s4-8 0-13M18 29c-4-5 4-8 0-13s3-7 1-11M25 29c-3-4 3-6 0-10', faintPath('M3 29h26')],
  mushrooms: [
    filledPath('M5 15a8 7 0 0 1 16 0z'),
    'M11 15v10a2 2 0 0 0 4 0V15',
    filledPath('M19 20a5 4 0 0 1 10 0z'),
    'M23 20v6M25 20v6',
    dot(10, 11),
    dot(15, 10),
  ],

  trees: [filledCircle(11, 13, 6), filledCircle(22, 11, 7), 'M11 19v9M22 18v10', faintPath('M4 28h24')],
  oak: [filledPath('M6 16a5 5 0 0 1 4-7 6 6 0 0 1 12 0 5 5 0 0 1 3 8 4 4 0 0 1-5 4H11a5 5 0 0 1-5-5z'), 'M16 21v7M16 24l-3-3M16 23l3-2'],
  pine: [filledPath('M16 3l7 9h-3l5 7h-4l5 7H6l5-7H7l5-7H9z'), 'M16 26v3'],
  birch: [
    'M14 29V5M18 29V5',
    faintPath('M14 10h2M16 16h2M14 21h3'),
    placedShape(leaf, 18, 8, -30, 0.15, 0.9),
    placedShape(leaf, 14, 12, -150, 0.15, 0.9),
    placedShape(leaf, 18, 16, -10, 0.15, 0.8),
  ],
  willow: [filledPath('M6 16c0-7 5-11 10-11s10 4 10 11'), faintPath('M7 15v9M11 12v13M16 11v12M21 12v13M25 15v9'), 'M16 12v17'],
  palm: [
    'M16 29c0-8 1-14 0-19',
    filledPath('M16 10c-4-3-9-3-12 1 4-1 8-1 12-1z'),
    filledPath('M16 10c4-3 9-3 12 1-4-1-8-1-12-1z'),
    'M16 10c-2-3-5-5-8-5M16 10c2-3 5-5 8-5',
    dot(15, 12),
    dot(17, 12),
  ],
  'tree-maple': [...ring(16, 12, 5, 'M0 0l-3-4 1-4 2 1 2-1 1 4z', 1.3), 'M16 16v12'],
  'tree-cherry': [
    filledPath('M5 16a6 6 0 0 1 5-8 7 7 0 0 1 13 1 5 5 0 0 1 1 9H9a4 4 0 0 1-4-2z'),
    dot(10, 13, 0.8),
    dot(15, 11, 0.8),
    dot(20, 14, 0.8),
    dot(23, 11, 0.8),
    trunk,
  ],
  'tree-apple': [
    filledCircle(16, 12, 8),
    filledCircle(12, 12, 1.4, 0.6),
    filledCircle(19, 9, 1.4, 0.6),
    filledCircle(19, 15, 1.4, 0.6),
    'M16 20v8',
  ],
  'tree-cedar': [filledPath('M16 4l5 6h-3l6 6h-4l7 6H5l7-6H8l6-6h-3z'), faintPath('M9 19h4M19 13h3'), 'M16 22v7'],
  'tree-baobab': [
    filledPath('M12 29c1-6 1-12 0-16h8c-1 4-1 10 0 16z'),
    'M12 13c-3-1-5-4-6-7M20 13c3-1 5-4 6-7M16 13V7',
    filledCircle(6, 5, 2.5),
    filledCircle(16, 5, 2.5),
    filledCircle(26, 5, 2.5),
  ],
  'tree-acacia': [filledPath('M3 11c2-4 8-5 13-5s11 1 13 5z'), 'M16 29V18l-5-7M16 18l6-7', faintPath('M2 29h28')],
  'tree-redwood': [filledPath('M16 2l4 8h-2l4 8h-3l3 6h-12l3-6h-3l4-8h-2z'), 'M15 24h2v5h-2z'],
  'tree-banyan': [filledPath('M3 13c0-5 6-8 13-8s13 3 13 8z'), 'M16 13v15M8 13v15M24 13v15M12 13v11M20 13v11', faintPath('M3 28h26')],

  'stone-granite': [
    ...stoneGlyph('M10 16h0M13 19l1 0M19 14l1 1M21 20h1M9 21l1 0M16 22l1 0'),
    dot(12, 15, 0.8),
    dot(18, 18, 0.8),
    dot(22, 15, 0.6),
  ],
  'stone-marble': stoneGlyph('M7 20c4-3 6 0 9-4s5-3 8-1M12 24c2-2 4-3 6-2'),
  'stone-limestone': stoneGlyph('M6 16h20M5 20h22M8 24h14'),
  'stone-sandstone': stoneGlyph('M6 16c4 1 8-1 12 0s6 1 9 0M5 20c4 1 8-1 12 0s6 1 10 0', 'M4 25V13l6-3h12l6 3v12z'),
  'stone-slate': [filledPath('M3 18l12-5 14 2-12 5z'), filledPath('M3 22l12-5 14 2-12 5z'), faintPath('M3 26l12-5 14 2')],
  'stone-basalt': [filledPath('M6 26V10l3-2 3 2v16zM12 26V8l3-2 3 2v18zM18 26V11l3-2 3 2v15z'), faintPath('M24 26v-10l3-2 3 2')],
  'stone-obsidian': [filledPath('M5 24l6-16 10-3 6 9-4 12z', 0.35), 'M11 8l4 9 8 9M15 17l12-3', faintPath('M9 15l2-4')],
  'stone-quartz': [filledPath('M10 28l-2-12 4-9 4 9-2 12zM16 28l0-14 5-8 4 8-3 14z'), faintPath('M12 7v21M21 6v22')],
  'stone-flint': [
    filledPath('M5 22c0-7 5-13 12-14 5 0 10 4 10 9 0 6-6 9-12 9-5 0-10-1-10-4z'),
    faintPath('M10 18c2-3 5-4 8-4M12 22c3-1 6-1 9-3'),
  ],
  'stone-chalk': [filledPath('M6 20l14-12 6 6-14 12z'), 'M9 23l-3 3M6 20l6 6', faintPath('M3 29c3-1 5 0 8-1')],
  'stone-pumice': [
    ...stoneGlyph('', 'M5 20c0-6 5-11 11-11s11 4 11 10-5 8-11 8-11-2-11-7z'),
    circle(11, 17, 1.2),
    circle(17, 14, 1),
    circle(21, 20, 1.4),
    circle(14, 22, 0.9),
    circle(23, 15, 0.8),
  ],
  'stone-jade': [
    filledPath('M16 4c6 0 10 5 10 12s-4 12-10 12S6 23 6 16 10 4 16 4z', 0.3),
    circle(16, 16, 4),
    faintPath('M11 8c-2 2-3 5-3 8'),
  ],

  'gem-diamond': gem(brilliant, 'M4 13h24M12 7l-3 6 7 14 7-14-3-6M12 7l4 6 4-6'),
  'gem-ruby': gem(oval, 'M10 11h12l4 5-4 5H10l-4-5zM10 11l6 5 6-5M10 21l6-5 6 5'),
  'gem-emerald': gem(emeraldCut, 'M11 9h10v14H11z'),
  'gem-sapphire': gem('M16 4l10 6v12l-10 6-10-6V10z', 'M16 4v8M6 10l6 3M26 10l-6 3M12 13h8l2 7-6 4-6-4z'),
  'gem-amethyst': gem('M8 28l-2-14 4-8 3 8M13 28l0-18 4-7 4 7 0 18M21 28l2-12 3-4 2 4-2 12z', 'M4 28h24'),
  'gem-topaz': gem('M16 3l9 8-9 18-9-18z', 'M7 11h18M12 11l4 18 4-18M12 11l4-8 4 8'),
  'gem-opal': [filledPath(oval), faintPath('M10 14c2-3 5-3 7 0s5 3 7 0M9 20c3-2 6-2 8 0'), dot(13, 11, 0.7), dot(21, 20, 0.7)],
  'gem-garnet': gem('M16 5l11 8-11 14L5 13z', 'M5 13h22M11 13l5-8 5 8-5 14z'),
  'gem-turquoise': [
    filledPath('M6 18c0-7 5-12 11-12s9 5 9 10-4 10-10 10S6 23 6 18z'),
    faintPath('M9 14l5 2 3-4M14 16l1 6 6 1M21 11l0 6 4 1'),
  ],
  'gem-aquamarine': gem('M12 4h8l4 5v14l-4 5h-8l-4-5V9z', 'M12 4v24M20 4v24M8 9h16M8 23h16'),
  'gem-citrine': gem('M16 3l12 10-12 16L4 13z', 'M4 13h24M10 13l6 16 6-16M10 13l6-10 6 10'),
  'gem-peridot': gem('M16 5c6 0 10 4 10 10 0 7-5 12-10 12S6 22 6 15c0-6 4-10 10-10z', 'M10 12h12l-6 14z'),
  'gem-onyx': [filledPath(oval, 0.45), ellipse(16, 16, 6, 7), faintPath('M12 11c-1 2-1 4 0 6')],
  'gem-lapis': [
    filledPath('M5 20c0-8 5-13 12-13 6 0 10 4 10 10s-5 10-11 10S5 26 5 20z', 0.3),
    dot(12, 15, 0.8),
    dot(19, 13, 0.6),
    dot(21, 20, 0.8),
    dot(13, 22, 0.6),
  ],
  'gem-malachite': [filledPath(oval), 'M8 18a8 8 0 0 1 16 0', faintPath('M11 18a5 5 0 0 1 10 0M14 18a2 2 0 0 1 4 0')],
  'gem-pyrite': [filledPath('M6 12l8-5 12 4v11l-8 5-12-4z'), 'M6 12l12 4 8-5M18 16v11', faintPath('M9 19l3 1M21 20l2-1')],
};

/** Animal glyphs: simple side views and outlines. */
export const animalArt: Record<string, GlyphParts> = {
  bird: [filledPath('M5 18c4-6 12-6 17-2l6-2-4 5c-4 5-13 6-19-1z'), 'M14 15c1-5 4-8 9-9-2 4-4 7-9 9z', dot(21, 16, 0.8)],
  owl: [
    filledPath('M8 12c0-5 4-8 8-8s8 3 8 8v8c0 5-4 8-8 8s-8-3-8-8z'),
    circle(12.5, 12, 3),
    circle(19.5, 12, 3),
    dot(12.5, 12),
    dot(19.5, 12),
    'M15 16l1 2 1-2M8 8l3 2M24 8l-3 2',
  ],
  swan: [
    filledPath('M6 20c4 6 16 6 21 0-5 2-10 1-13-2'),
    'M14 18c-1-4 0-9 3-11s5 0 5 2c0 3-4 4-3 9',
    'M22 9l3 1',
    faintPath('M4 27c4-1 8 1 12 0s8-1 12 0'),
  ],
  hummingbird: [
    filledPath('M8 20c3-4 8-5 12-3l3-3 6-2-6 4c-2 5-8 8-13 7l-5 4z'),
    'M12 17c-2-5-2-9 0-13 2 4 3 8 2 12M15 16c2-5 5-8 9-9-2 4-4 7-7 9',
    dot(22, 15, 0.7),
  ],
  fish: [filledPath('M4 16c4-6 14-8 20 0-6 8-16 6-20 0z'), 'M24 16l5-5v10z', dot(9, 15)],
  koi: [
    filledPath('M4 16c5-5 13-6 19 0-6 6-14 5-19 0z'),
    'M23 16l6-4-2 4 2 4z',
    faintPath('M11 13c2 2 2 4 0 6M16 12c2 2 2 6 0 8'),
    dot(8, 15, 0.8),
  ],
  whale: [
    filledPath('M3 19c0-7 8-10 15-8 6 2 8 7 8 9h-8l-1 3c-7 1-14 2-14-4z'),
    'M26 20c2-3 4-4 4-6-2 0-4 1-4 3',
    'M12 9c0-2 1-3 2-4M12 9c-1-2-2-3-4-3',
    dot(8, 17, 0.8),
  ],
  jellyfish: [
    filledPath('M6 16a10 10 0 0 1 20 0c-2 1-4-1-5 0s-3 1-5 0-3-1-5 0-3 1-5 0z'),
    'M10 17c-1 4 1 7-1 11M16 17c1 4-1 7 1 11M22 17c-1 4 1 7-1 11',
  ],
  seahorse: [
    filledPath('M14 4c4 0 6 3 5 6l-3 3c4 2 5 6 3 10-2 3-7 3-7 0 0-2 3-2 3 0'),
    'M14 4l-5 3h5M19 10l2 1M18 16l2 1',
    dot(15, 7, 0.8),
  ],
  butterfly: [
    filledPath('M16 14c-3-6-8-9-11-7-2 3 1 8 11 9z'),
    filledPath('M16 14c3-6 8-9 11-7 2 3-1 8-11 9z'),
    filledPath('M16 17c-4 0-8 3-7 7 2 2 6-1 7-5zM16 17c4 0 8 3 7 7-2 2-6-1-7-5z'),
    'M16 11v14M16 11l-2-4M16 11l2-4',
  ],
  moth: [
    filledPath('M16 12C11 7 5 8 4 13c2 5 8 6 12 3zM16 12c5-5 11-4 12 1-2 5-8 6-12 3z', 0.25),
    'M16 10v14M15 10l-4-5M17 10l4-5',
    faintPath('M9 12l3 2M23 12l-3 2'),
  ],
  bee: [ellipse(16, 18, 7, 5, true), 'M13 13v10M17 13v10', ellipse(12, 10, 4, 3), ellipse(20, 10, 4, 3), 'M23 18l3 0', dot(10, 17, 0.8)],
  dragonfly: [
    'M16 6v22',
    filledCircle(16, 6, 2),
    filledPath('M16 10c-4-2-10-2-12 0 2 2 8 2 12 0zM16 10c4-2 10-2 12 0-2 2-8 2-12 0z'),
    faintPath('M16 14c-4-1-9 0-11 2 3 1 8 0 11-2zM16 14c4-1 9 0 11 2-3 1-8 0-11-2z'),
  ],
  firefly: [
    ellipse(16, 14, 3, 5, true),
    filledCircle(16, 21, 3, 0.5),
    faintPath('M16 21m-7 0a7 7 0 1 0 14 0 7 7 0 1 0-14 0'),
    'M14 10l-3-4M18 10l3-4',
  ],
  ladybird: [
    filledPath('M6 18a10 9 0 0 1 20 0c0 5-4 8-10 8S6 23 6 18z'),
    'M16 9v17M12 7a4 3 0 0 1 8 0',
    dot(11, 16, 1.3),
    dot(21, 16, 1.3),
    dot(12, 22, 1.1),
    dot(20, 22, 1.1),
  ],
  snail: [filledCircle(17, 16, 7), 'M17 16a3 3 0 1 1 3-1M4 24h22c2 0 3-1 3-3M6 24c-2 0-2-4 0-5l4-2M7 19l-2-5M9 18l0-5'],
  fox: [filledPath('M6 6l5 6h10l5-6 1 10-11 12L5 16z'), 'M12 17h0', dot(12, 16, 0.9), dot(20, 16, 0.9), dot(16, 23, 1)],
  deer: [
    'M11 3v5l-3-3M11 8l3-3M21 3v5l3-3M21 8l-3-3',
    filledPath('M10 10c2-1 10-1 12 0l-2 10c-1 4-7 4-8 0z'),
    dot(13, 14, 0.8),
    dot(19, 14, 0.8),
    dot(16, 21, 1),
  ],
  rabbit: [
    ellipse(12, 8, 2.2, 6, true),
    ellipse(20, 8, 2.2, 6, true),
    filledCircle(16, 20, 7),
    dot(13, 19, 0.8),
    dot(19, 19, 0.8),
    'M15 23l1 1 1-1',
  ],
  wolf: [filledPath('M5 4l7 7h8l7-7-1 12-10 13L6 16z'), dot(12, 15, 0.9), dot(20, 15, 0.9), 'M14 22l2 2 2-2', faintPath('M16 11v6')],
  cat: [
    filledPath('M6 5l5 6h10l5-6v14c0 5-4 8-10 8S6 24 6 19z'),
    dot(12, 16, 1),
    dot(20, 16, 1),
    'M15 20l1 1 1-1M5 20l6 1M5 23l6-1M27 20l-6 1M27 23l-6-1',
  ],
  frog: [
    filledPath('M5 22c0-7 5-11 11-11s11 4 11 11c0 3-5 4-11 4S5 25 5 22z'),
    circle(11, 10, 3),
    circle(21, 10, 3),
    dot(11, 10),
    dot(21, 10),
    'M11 20c3 2 7 2 10 0',
  ],
  turtle: [filledPath('M6 20a9 8 0 0 1 18 0z'), 'M10 14l4 3h4l4-3M14 17l-2 3M18 17l2 3M24 18c2-1 4-1 5 1l-4 1M8 20l-2 4M22 20l2 4'],
  hedgehog: [
    filledPath('M5 22c0-6 5-11 11-11 7 0 11 5 11 11z'),
    'M8 14l-2-3M12 11l-1-4M17 10l0-4M22 12l2-4M25 16l3-2',
    dot(22, 18, 0.8),
    dot(27, 21, 1),
  ],
  dragon: [
    filledPath('M4 24c4 0 6-3 8-6s6-5 10-3l4-4 2 6-4 1c-2 5-8 9-14 9-3 0-6-1-6-3z'),
    'M13 17c-1-5 1-10 6-13-1 4-1 7 1 10M22 15l0 0',
    dot(24, 13, 0.8),
  ],
  phoenix: [
    filledPath('M16 12c-5-6-11-6-13-3 3 0 6 1 8 4-3 0-6 2-7 4 4-1 8 0 12 1zM16 12c5-6 11-6 13-3-3 0-6 1-8 4 3 0 6 2 7 4-4-1-8 0-12 1z'),
    'M16 10v12M16 22c-2 2-2 5 0 7M16 22c2 2 2 5 0 7',
    dot(16, 9),
  ],
  'magical-creature': [
    filledPath('M6 22c0-6 4-10 10-10s10 4 10 10c0 3-4 5-10 5S6 25 6 22z'),
    'M16 12L13 3l5 7',
    dot(12, 19),
    dot(20, 19),
    placedOutline('M0-2l.6 1.4L2 0 .6.6 0 2-.6.6-2 0-.6-.6z', 25, 7, 0, 1.5),
  ],
};
