import type { GlyphPoint } from '../../letters/glyphSkeletons';
import type { GlyphPart, GlyphParts } from './glyphParts';

/** What a letter style's recipe draws from: the placed letter on the 32-unit grid. */
export interface LetterGlyphFrame {
  /** Units one letter height spans. */
  readonly s: number;
  /** The pixel style's placed cell centres and their side. */
  readonly cells: readonly GlyphPoint[];
  readonly cellSize: number;
  /** The path of all strokes, optionally shifted. */
  path(dx?: number, dy?: number): string;
  /** Points every `step` units along the strokes, with their segment's angle. */
  along(step: number): readonly { readonly x: number; readonly y: number; readonly angle: number }[];
  /** Stroke starts, sharp turns and stroke ends. */
  readonly marks: readonly GlyphPoint[];
  readonly box: { readonly left: number; readonly top: number; readonly right: number; readonly bottom: number };
}

type Recipe = (f: LetterGlyphFrame) => GlyphParts;

const r1 = (n: number) => Math.round(n * 10) / 10;

/** The letter's strokes in one colour, width and opacity. */
const ink = (
  f: LetterGlyphFrame,
  colour: string,
  width: number,
  opacity = 1,
  extra: Record<string, string | number> = {},
  dx = 0,
  dy = 0,
): GlyphPart => ['path', { d: f.path(dx, dy), stroke: colour, 'stroke-width': width, ...(opacity < 1 && { opacity }), ...extra }];
const disc = (x: number, y: number, r: number, colour: string, opacity = 1): GlyphPart => [
  'circle',
  { cx: r1(x), cy: r1(y), r, fill: colour, stroke: 'none', ...(opacity < 1 && { opacity }) },
];
const ring = (x: number, y: number, r: number, colour: string, width = 0.6, opacity = 1): GlyphPart => [
  'circle',
  { cx: r1(x), cy: r1(y), r, stroke: colour, 'stroke-width': width, ...(opacity < 1 && { opacity }) },
];
const line = (d: string, colour: string, width: number, opacity = 1): GlyphPart => [
  'path',
  { d, stroke: colour, 'stroke-width': width, ...(opacity < 1 && { opacity }) },
];

/** A star of `points` tips, alternately at r and .42 r, filled. */
function starShape(x: number, y: number, r: number, points: number, colour: string): GlyphPart {
  const corners = Array.from({ length: 2 * points }, (_, i) => {
    const a = -Math.PI / 2 + (Math.PI * i) / points;
    const reach = i % 2 ? 0.42 * r : r;
    return `${r1(x + reach * Math.cos(a))} ${r1(y + reach * Math.sin(a))}`;
  });
  return ['path', { d: `M${corners.join('L')}Z`, fill: colour, stroke: 'none' }];
}

/** A diamond of half-diagonal r. */
const diamond = (x: number, y: number, r: number, colour: string): GlyphPart => [
  'path',
  { d: `M${r1(x)} ${r1(y - r)}L${r1(x + r)} ${r1(y)}L${r1(x)} ${r1(y + r)}L${r1(x - r)} ${r1(y)}Z`, fill: colour, stroke: 'none' },
];

/** A small leaf or petal at a point, turned to an angle in radians. */
const blade = (x: number, y: number, angle: number, length: number, width: number, colour: string): GlyphPart => [
  'ellipse',
  {
    cx: 0,
    cy: 0,
    rx: r1(length / 2),
    ry: r1(width / 2),
    fill: colour,
    stroke: 'none',
    transform: `translate(${r1(x)} ${r1(y)}) rotate(${Math.round((angle * 180) / Math.PI)}) translate(${r1(length / 2)} 0)`,
  },
];

/** The lowest points of the letter, for drips and ripples. */
const lowest = (f: LetterGlyphFrame, count: number) =>
  [...f.along(1.5)]
    .sort((a, b) => b.y - a.y)
    .filter((p, i, all) => all.slice(0, i).every((q) => Math.abs(q.x - p.x) > 3))
    .slice(0, count);

/** The recipe of each text brush's palette glyph, in the style's own colours. */
export const letterGlyphStyles: Readonly<Record<string, Recipe>> = {
  'text-a': (f) => [
    ink(f, '#45c9a4', 4, 0.3),
    ink(f, '#7fe8c8', 2.2, 0.75),
    ink(f, '#e0fff6', 0.8),
    starShape(f.box.right + 1.5, f.box.top + 1, 2.2, 8, '#e0fff6'),
    starShape(f.box.left - 1, f.box.top + 6, 1.5, 8, '#9ff0d8'),
    starShape(f.box.right - 1, f.box.bottom - 3, 1.3, 8, '#9ff0d8'),
  ],
  'text-b': (f) => [
    ink(f, '#9fd8f4', 4.4),
    ink(f, '#2b2b2e', 2.4),
    ink(f, '#ffffff', 0.6, 0.85, {}, -0.6, -0.6),
    ring(f.box.right + 2, f.box.top + 2, 1.6, '#9fd8f4'),
    ring(f.box.right + 3.5, f.box.top + 6.5, 1, '#9fd8f4'),
    ring(f.box.left - 1.5, f.box.top + 3, 1.2, '#9fd8f4'),
  ],
  'text-c': (f) => [
    ink(f, '#35d08a', 1.1),
    ...f.marks.flatMap((m) => [disc(m.x, m.y, 1.4, '#0f4a30'), ring(m.x, m.y, 1.4, '#35d08a', 0.7)]),
  ],
  'text-d': (f) =>
    f.cells.map(
      (c) =>
        [
          'rect',
          {
            x: r1(c.x - 0.42 * f.cellSize),
            y: r1(c.y - 0.42 * f.cellSize),
            width: r1(0.84 * f.cellSize),
            height: r1(0.84 * f.cellSize),
            fill: '#5a8cff',
            stroke: 'none',
          },
        ] as GlyphPart,
    ),
  'text-e': (f) => [
    ink(f, '#ff6a10', 3.8, 0.35),
    ink(f, '#ff9a2e', 1.9),
    ink(f, '#fff0b0', 0.7),
    disc(f.box.right + 1, f.box.top, 0.8, '#ffb04a'),
    disc(f.box.right - 2, f.box.top - 2.5, 0.6, '#ffd27a'),
    disc(f.box.left + 1, f.box.top - 1.5, 0.7, '#ffb04a'),
  ],
  'text-f': (f) => [
    ink(f, '#5fa6dc', 2.6),
    ink(f, '#e2f4ff', 1.1),
    ...f.marks.map((m) =>
      line(`M${r1(m.x - 1.3)} ${r1(m.y)}H${r1(m.x + 1.3)}M${r1(m.x)} ${r1(m.y - 1.3)}V${r1(m.y + 1.3)}`, '#e2f4ff', 0.5),
    ),
    starShape(f.box.right + 1.5, f.box.top + 1.5, 2, 4, '#ffffff'),
  ],
  'text-g': (f) => [
    ink(f, '#b49aec', 3.4, 1, { 'stroke-linecap': 'butt', 'stroke-linejoin': 'miter' }),
    ink(f, '#2a1450', 2.2, 1, { 'stroke-linecap': 'butt', 'stroke-linejoin': 'miter' }),
    ...f.marks.map((m) => diamond(m.x, m.y, 1.3, '#f0c850')),
  ],
  'text-h': (f) => [
    ink(f, '#4a6cff', 1.6, 0.6, { 'stroke-linecap': 'square' }, -0.9, 0),
    ink(f, '#ff5a7a', 1.6, 0.55, { 'stroke-linecap': 'square' }, 0.9, 0),
    ink(f, '#35d2e8', 1.5, 1, { 'stroke-linecap': 'square' }),
    ...[0.3, 0.55, 0.8].map((k) =>
      line(`M${r1(f.box.left - 2)} ${r1(f.box.top + k * (f.box.bottom - f.box.top))}H${r1(f.box.right + 2)}`, '#7ff6ff', 0.4, 0.35),
    ),
  ],
  'text-i': (f) => [
    ink(f, '#1f4d26', 2.6),
    ink(f, '#6fc060', 0.9),
    ...f.along(10).map((p, i) => blade(p.x, p.y, p.angle + (i % 2 ? 1 : -1) * 1.1, 3.4, 1.6, '#5fae50')),
  ],
  'text-j': (f) => [
    ink(f, '#38c8c0', 5, 0.25),
    ink(f, '#38c8c0', 3, 0.45),
    ink(f, '#bafff6', 1),
    ...lowest(f, 3).flatMap((p, i) => [
      line(`M${r1(p.x)} ${r1(p.y)}v${1.5 + i}`, '#7af0e8', 0.7),
      disc(p.x, p.y + 2.2 + i, 0.6, '#bafff6'),
    ]),
  ],
  'text-k': (f) => [
    ink(f, '#7d6e5a', 3.2),
    ink(f, '#f8f2e6', 2.2),
    ink(f, '#d9a93a', 0.7, 1, { 'stroke-dasharray': '2 1.6' }),
    disc(f.box.right + 1.5, f.box.bottom - 1, 1, '#f0c850'),
  ],
  'text-l': (f) => [
    ink(f, '#9a7cf0', 4, 0.3),
    ink(f, '#cbb8ff', 1.8),
    ink(f, '#ffffff', 0.6),
    line(`M${r1(f.box.right + 1)} ${r1(f.box.top - 2)}l-1.6 2.6h1.6l-1.4 2.8`, '#f4efff', 0.7),
  ],
  'text-m': (f) => [
    ink(f, '#7f96bc', 5, 0.18),
    ink(f, '#93a8c8', 3.2, 0.35),
    ink(f, '#dfe8f6', 1.3, 0.85),
    ['ellipse', { cx: r1(f.box.right + 1), cy: r1(f.box.top), rx: 2.6, ry: 1.4, fill: '#b4c6e2', stroke: 'none', opacity: 0.3 }],
    ['ellipse', { cx: r1(f.box.left), cy: r1(f.box.top - 1.5), rx: 2, ry: 1.1, fill: '#b4c6e2', stroke: 'none', opacity: 0.25 }],
  ],
  'text-n': (f) => {
    const ends = f.marks.length > 0 ? [f.marks[0], f.marks[f.marks.length - 1]] : [];
    return [
      ink(f, '#ff4fa8', 4.2, 0.3),
      ink(f, '#ff4fa8', 1.8),
      ink(f, '#ffd6ea', 0.6),
      ...ends.flatMap((m) => [disc(m.x, m.y, 1.2, '#50586a'), ring(m.x, m.y, 1.2, '#b8c0d0', 0.5)]),
    ];
  },
  'text-o': (f) => {
    const cx = (f.box.left + f.box.right) / 2;
    const cy = (f.box.top + f.box.bottom) / 2;
    return [
      ink(f, '#6a76e8', 0.9),
      [
        'ellipse',
        {
          cx: r1(cx),
          cy: r1(cy),
          rx: 13,
          ry: 4.5,
          stroke: '#6a6ee0',
          'stroke-width': 0.6,
          opacity: 0.7,
          transform: `rotate(-25 ${r1(cx)} ${r1(cy)})`,
        },
      ],
      disc(cx + 11, cy - 6.5, 1.3, '#ffe49a'),
      disc(cx - 11.5, cy + 5, 1, '#b6c4ff'),
      ...f.marks.map((m) => disc(m.x, m.y, 0.7, '#dde2ff')),
    ];
  },
  'text-p': (f) => [
    ink(f, '#4e8a4a', 0.8),
    ...f.along(3.6).map((p, i) => blade(p.x, p.y, p.angle + (i % 2 ? 0.75 : -0.75), 2.8, 1.2, i % 3 ? '#f4a8c0' : '#f8c4d4')),
    blade(f.box.right + 1, f.box.bottom + 1, 0.6, 2.6, 1.1, '#ee88aa'),
  ],
  'text-q': (f) => [
    ink(f, '#2f3644', 3.4),
    ink(f, '#c8d2e2', 2.2),
    ink(f, '#ffffff', 0.6, 0.9, {}, -0.5, -0.5),
    disc(f.box.right + 1.5, f.box.bottom, 1.5, '#c8d2e2'),
    ring(f.box.right + 1.5, f.box.bottom, 1.5, '#2f3644', 0.5),
  ],
  'text-r': (f) => [
    ink(f, '#7d7060', 3.6, 0.35),
    ink(f, '#2a2118', 2.2),
    ink(f, '#f0a020', 1.2),
    ink(f, '#fff0c0', 0.4),
    disc(f.box.right + 1.5, f.box.top + 1, 0.7, '#ffc850'),
    disc(f.box.left - 1, f.box.top - 1, 0.55, '#ffc850'),
  ],
  'text-s': (f) => [
    ink(f, '#3a48a8', 0.7),
    ...f.marks.flatMap((m) => [disc(m.x, m.y, 1.7, '#1c2670'), starShape(m.x, m.y, 1.5, 5, '#f0c850')]),
  ],
  'text-t': (f) => {
    const cx = (f.box.left + f.box.right) / 2;
    return [
      ink(f, '#15518f', 3),
      ink(f, '#2a86d8', 1.8),
      ink(f, '#a6e4ff', 0.6, 1, { 'stroke-dasharray': '1.5 1.8' }),
      ['ellipse', { cx: r1(cx), cy: r1(f.box.bottom + 2), rx: 4, ry: 1, stroke: '#7fc6f2', 'stroke-width': 0.5 }],
      ['ellipse', { cx: r1(cx), cy: r1(f.box.bottom + 2), rx: 7, ry: 1.8, stroke: '#7fc6f2', 'stroke-width': 0.4, opacity: 0.6 }],
    ];
  },
  'text-u': (f) => [
    ink(f, '#a050f0', 4, 0.3),
    ink(f, '#2a1054', 2.4),
    ink(f, '#b070ff', 0.9),
    disc(f.box.left - 1.5, f.box.top + 2, 1, '#7dff6a'),
    disc(f.box.right + 1.5, f.box.top + 4, 0.9, '#ff5ad0'),
    disc(f.box.left, f.box.bottom + 1, 0.8, '#4de6ff'),
    disc(f.box.right + 0.5, f.box.bottom - 2, 0.9, '#ffe85a'),
  ],
  'text-v': (f) => {
    const [x, y] = [f.box.right + 1, f.box.top + 1];
    const spiral = Array.from({ length: 13 }, (_, k) => {
      const a = 0.9 * k;
      const reach = 3.2 * (1 - k / 14);
      return `${r1(x + reach * Math.cos(a))} ${r1(y + reach * Math.sin(a))}`;
    });
    return [ink(f, '#2a1f6a', 3.2), ink(f, '#7a5ad8', 1.8), ink(f, '#e6deff', 0.6), line(`M${spiral.join('L')}`, '#9a86ff', 0.6)];
  },
  'text-w': (f) => {
    const dots = f.along(3.4);
    return [
      ...dots.map((p, i) => {
        const k = dots.length > 1 ? i / (dots.length - 1) : 0;
        return disc(p.x, p.y, r1(1.3 - 0.8 * k), '#8ed07a', r1(1 - 0.7 * k));
      }),
      disc(f.box.right + 2, f.box.top + 1, 2, '#a4e888', 0.3),
      disc(f.box.right + 2, f.box.top + 1, 0.8, '#faffe0'),
    ];
  },
  'text-x': (f) => [
    ink(f, '#4ab4f0', 3.6, 0.3),
    ink(f, '#0e2a5a', 2.2),
    ink(f, '#daf8ff', 0.7),
    line(`M${r1(f.box.left - 1.5)} ${r1(f.box.top - 2)}V${r1(f.box.bottom + 2)}`, '#cff4ff', 0.6, 0.7),
  ],
  'text-y': (f) => {
    const end = f.marks[f.marks.length - 1] ?? { x: 16, y: 16 };
    return [
      ink(f, '#8a3020', 3.2),
      ink(f, '#e0654a', 2.3),
      ink(f, '#f4b0a0', 0.5, 1, { 'stroke-dasharray': '1 1.2' }),
      line(`M${r1(end.x)} ${r1(end.y)}c1.5 1 2.5-0.5 3.5 0.8s1 2 2.2 1.6`, '#e0654a', 0.8),
    ];
  },
  'text-z': (f) => [
    ink(f, '#ffffff', 3.4, 0.25),
    ink(f, '#c9ced8', 2),
    ink(f, '#1a1e2a', 1.2, 1, {}, 0, 0.5),
    ['rect', { x: r1(f.box.right + 0.5), y: r1(f.box.bottom - 3), width: 3, height: 3, fill: '#c8302a', stroke: 'none' }],
  ],
};
