import {
  circle,
  dot,
  ellipse,
  faintPath,
  filledCircle,
  filledPath,
  placedShape,
  rectangle,
  sparkle,
  star,
  type GlyphParts,
} from './glyphParts';

const flame = 'M16 5c1 5 7 8 7 14a7 7 0 0 1-14 0c0-4 2-6 3-9 1 2 2 3 3 3-1-3 0-6 1-8z';
const leaf = 'M0 0c3-3 8-3 10 0-2 3-7 3-10 0z';
const petal = 'M0 0c-2-3-2-6 0-8 2 2 2 5 0 8z';
const bulb = (y: number) => `M11 ${y}a5 5 0 1 1 10 0c0 3-2 4-2 6h-6c0-2-2-3-2-6z`;
const rays = faintPath('M16 2v2M5 8l1.5 1.5M27 8l-1.5 1.5M3 18h2M27 18h2');

/** Fires, lights, weather and plant parts; the light brushes; woods and metals. */
export const materialArt: Record<string, GlyphParts> = {
  fog: ['M3 9h20M7 14h22', faintPath('M3 19h22M7 24h18M3 29h14')],
  seeds: [ellipse(10, 12, 2.5, 4, true), ellipse(21, 10, 2.5, 4, true), ellipse(15, 22, 2.5, 4, true), faintPath('M10 8v8M21 6v8M15 18v8')],
  petals: [placedShape(petal, 10, 14, -30), placedShape(petal, 21, 11, 40), placedShape(petal, 16, 25, 10), faintPath('M6 24c2-1 3 0 4 1')],
  leaves: [placedShape(leaf, 5, 20, -35, 0.15, 1.3), placedShape(leaf, 16, 24, -70, 0.15, 1.1), faintPath('M5 20l11-8M16 24l4-11')],
  candle: [rectangle(12, 16, 8, 12, 1, true), 'M16 16v-2', filledPath('M16 4c2 3 3 5 3 7a3 3 0 0 1-6 0c0-2 1-4 3-7z')],
  campfire: [filledPath('M16 5c1 4 6 6 6 12a6 6 0 0 1-12 0c0-3 2-5 3-7 1 2 2 2 2 2 0-3 0-5 1-7z'), 'M6 28l20-5M6 23l20 5'],
  embers: [dot(10, 20, 1.5), dot(18, 24, 1.3), dot(23, 18, 1.1), dot(14, 13, 0.9), dot(21, 9, 0.7), faintPath('M5 28h22')],
  roaring: [
    filledPath('M16 2c2 6 10 9 10 17a10 10 0 0 1-20 0c0-6 3-8 5-13 1 4 3 5 4 5-1-4 0-7 1-9z'),
    faintPath('M16 14c2 3 4 5 4 8a4 4 0 0 1-8 0c0-2 2-4 4-8z'),
  ],
  floating: [filledPath(flame), faintPath('M10 29c2-1 4-1 6 0s4 1 6 0')],
  sparks: [sparkle(10, 12, 4), sparkle(22, 20, 3), dot(20, 8), dot(12, 24), dot(26, 12, 0.8)],
  torch: [filledPath('M16 3c1 3 5 5 5 9a5 5 0 0 1-10 0c0-3 2-4 3-6 1 1 1 2 2 2 0-2 0-3 0-5z'), 'M12 16h8l-2 13h-4z'],
  lava: [filledPath('M3 20c4-3 7 1 10-1s5-4 9-2 5 3 7 2v9H3z'), dot(10, 24), dot(20, 25), 'M14 14c0-2 2-3 2-5M20 13c0-2 1-3 1-4'],
  smoke: [faintPath('M14 28c-4-3 4-6 0-9s4-6 0-9 3-5 1-7'), 'M19 28c-4-3 4-6 0-9s4-6 0-9'],
  glow: [
    filledCircle(16, 16, 5, 0.35),
    faintPath('M16 16m-9 0a9 9 0 1 0 18 0 9 9 0 1 0-18 0'),
    faintPath('M16 16m-13 0a13 13 0 1 0 26 0 13 13 0 1 0-26 0', 0.25),
  ],
  starlight: [star(16, 14, 7), dot(6, 25), dot(26, 25), dot(25, 6, 0.8), faintPath('M16 22v7')],
  lightning: [filledPath('M18 3L8 18h7l-3 11 12-16h-7z')],

  'lt-lamp': [filledPath('M9 12l3-8h8l3 8z'), 'M16 12v13M11 28h10M16 25v3'],
  'lt-oil-lamp': [
    filledPath('M6 20c0-3 5-5 10-5s10 2 10 5-4 4-10 4-10-1-10-4z'),
    'M24 18l4-2',
    filledPath('M16 5c2 3 3 5 3 7a3 3 0 0 1-6 0c0-2 1-4 3-7z'),
  ],
  'lt-bulb': [filledPath(bulb(12)), 'M13 21h6M13 24h6M14 27h4', faintPath('M14 12l2 3 2-3')],
  'lt-flash': [filledPath('M18 3L9 17h6l-2 12 10-15h-6z'), rays],
  'lt-spot': [rectangle(6, 6, 8, 8, 1, true), faintPath('M14 8l14 10M14 12l10 16'), 'M10 14v14'],
  'lt-chandelier': [
    'M16 3v6M6 13c0 4 20 4 20 0M6 13v4M16 15v4M26 13v4',
    dot(6, 20),
    dot(16, 22),
    dot(26, 20),
    faintPath('M11 15v3M21 15v3'),
  ],
  'lt-candelabra': [
    'M16 28V12M8 12v6c0 3 16 3 16 0v-6M11 28h10',
    filledPath(
      'M8 6c1 2 2 3 2 4a2 2 0 0 1-4 0c0-1 1-2 2-4zM16 6c1 2 2 3 2 4a2 2 0 0 1-4 0c0-1 1-2 2-4zM24 6c1 2 2 3 2 4a2 2 0 0 1-4 0c0-1 1-2 2-4z',
    ),
  ],
  'lt-neon': ['M5 20c0-8 4-10 6-5s6 6 6-2 6-6 6 1 4 6 4 6', faintPath('M5 22c0-8 4-10 6-5s6 6 6-2 6-6 6 1 4 6 4 6'), 'M4 26v2M28 24v2'],
  'lt-street-lamp': ['M10 29V6c0-2 2-3 4-3h6', filledPath('M17 3h8l2 5H15z'), faintPath('M17 10l-2 6M21 10v6M25 10l2 6'), 'M7 29h6'],
  'lt-beacon': [
    filledPath('M12 12h8l2 16H10z'),
    rectangle(12, 7, 8, 5, 1),
    'M16 7V4',
    faintPath('M20 9l9-4M20 10l9 4M12 9L3 5M12 10l-9 4'),
  ],
  'lt-sunbeam': [filledCircle(8, 8, 4), faintPath('M11 11l16 16M9 13l10 15M13 9l15 10')],
  'lt-moonbeam': [filledPath('M12 3a7 7 0 1 0 7 10 6 6 0 0 1-7-10z'), faintPath('M13 15l8 13M17 13l10 12')],
  'lt-glow-stick': [placedShape('M-2-11h4v22h-4z', 16, 16, 35, 0.3), faintPath('M16 16m-11 0a11 11 0 1 0 22 0 11 11 0 1 0-22 0', 0.3)],
  'lt-strobe': [rectangle(10, 10, 12, 12, 2, true), faintPath('M16 2v5M16 25v5M2 16h5M25 16h5M6 6l3 3M26 6l-3 3M6 26l3-3M26 26l-3-3')],
  lantern: ['M16 3v3M12 6h8', filledPath('M11 9h10l1 14H10z'), 'M10 9h12M10 23h12M13 26h6', faintPath('M16 12c2 2 2 5 0 7-2-2-2-5 0-7z')],

  log: [ellipse(8, 16, 4, 7, true), 'M8 9h17a4 7 0 0 1 0 14H8', faintPath('M8 13a2 3 0 1 1 0 6M14 12h6M12 20h8')],
  stump: [
    ellipse(16, 11, 9, 3.5, true),
    'M7 11v12l-3 4M25 11v12l3 4M7 23c3 2 15 2 18 0',
    faintPath('M16 11m-4 0a4 1.5 0 1 0 8 0 4 1.5 0 1 0-8 0'),
  ],
  driftwood: [filledPath('M3 19c6-4 10-2 15-4s9-3 11-1c-2 3-7 2-12 5s-10 4-14 0z'), 'M20 15l3-5', faintPath('M3 27c4-2 8-2 12 0s8 2 14 0')],
  roots: ['M16 3v10c0 4-6 6-8 10s-4 6-4 6M16 13c0 4 6 6 8 10M16 15v13M10 21l-4 1M22 21l5-1', faintPath('M3 7h26')],
  branch: [
    'M4 26c8-4 14-10 24-20M13 19l-3-7M19 13l7 1',
    placedShape(leaf, 10, 12, -100),
    placedShape(leaf, 26, 14, 10),
    placedShape(leaf, 28, 6, -40, 0.15, 0.8),
  ],
  twigs: ['M4 26L20 8M12 17l-5-5M15 13l7 1M20 8l1-4M20 8l5-1M7 22l5 2'],
  bark: [filledPath('M7 3h18v26H7z'), 'M11 3c1 6-1 10 0 16s-1 8 0 10M16 3c-1 5 1 9 0 14s1 8 0 12M21 3c1 6-1 10 0 16s-1 8 0 10'],
  planks: [
    rectangle(4, 6, 24, 6, 0, true),
    rectangle(4, 13, 24, 6),
    rectangle(4, 20, 24, 6, 0, true),
    dot(7, 9, 0.6),
    dot(25, 16, 0.6),
    dot(7, 23, 0.6),
  ],

  'iron-gate': ['M5 28V12M11 28V8M16 28V6M21 28V8M27 28V12M5 14c4-6 18-6 22 0M5 24h22', dot(16, 5)],
  'bronze-bell': ['M16 3v3', filledPath('M9 22c0-10 2-16 7-16s7 6 7 16l3 3H6z'), dot(16, 28, 1.5)],
  'copper-spiral': ['M16 16a2 2 0 1 1 2-2 5 5 0 1 1-5 5 8 8 0 1 1 8-8 11 11 0 1 1-11 11'],
  'silver-chain': [ellipse(8, 10, 3, 5), ellipse(16, 16, 5, 3, true), ellipse(24, 22, 3, 5)],
  'golden-arch': [filledPath('M5 28V15a11 11 0 0 1 22 0v13h-5V15a6 6 0 0 0-12 0v13z'), dot(16, 6, 1.2)],
  wire: ['M3 20c4-10 6-10 9 0s6 10 9 0 5-8 8-4', faintPath('M3 24h4M25 24h4')],
  coil: ['M6 8c0-3 6-3 6 0v16c0 3 6 3 6 0V8c0-3 6-3 6 0v16', faintPath('M3 8h3M24 24h5')],
  gears: [
    circle(12, 13, 6),
    circle(12, 13, 2),
    circle(22, 22, 4),
    dot(22, 22),
    'M12 4v3M12 19v3M3 13h3M18 13h3M6 7l2 2M18 7l-2 2M6 19l2-2M22 15v2M22 27v2M15 22h2M27 22h2',
  ],
  key: [filledCircle(9, 11, 5), circle(9, 11, 1.8), 'M13 14l14 14M21 22l3-3M24 25l3-3'],
  anchor: [circle(16, 6, 2.5), 'M16 9v19M10 13h12M5 19c0 5 5 9 11 9s11-4 11-9M3 21l2-3 3 2M29 21l-2-3-3 2'],
  chime: [
    'M4 4h24M9 4v6M14 4v10M19 4v14M24 4v8',
    rectangle(7.5, 10, 3, 9, 1, true),
    rectangle(12.5, 14, 3, 10, 1, true),
    rectangle(17.5, 18, 3, 10, 1, true),
    rectangle(22.5, 12, 3, 9, 1, true),
  ],
  ring: [ellipse(16, 19, 9, 8), ellipse(16, 19, 6.5, 5.5), filledPath('M12 11l4-6 4 6z')],
  compass: [circle(16, 16, 12), filledPath('M16 6l3 10h-6z'), 'M16 26l3-10h-6z', dot(16, 16)],
};
