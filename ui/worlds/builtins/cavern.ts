import { clamp, seededRandom } from '../../document/brushHelpers';
import type { SceneItem, SceneRecord, SceneSky } from '../../document/types';
import {
  behaviour,
  bend,
  centred,
  circle,
  draws,
  drift,
  ell,
  group,
  groupAt,
  light,
  line,
  outline,
  path,
  poly,
  q,
  sceneRecord,
  stepped,
  u,
  wake,
  type DesignShape,
  type Draws,
  type Point,
} from './builderKit';

// The cavern: a hall of columns lit by one shaft of daylight from an oculus, rimstone pools,
// stalagmites and stalactites whose tips glow as the painting comes near.

const floorLevel = 410.4;
const oculus = { x: 857.6, y: 46.8, r: 96 };
const shaftLength = (576 - oculus.y) / Math.cos(0.2);
/** Where the shaft lands on the floor. */
const shaftX = oculus.x - Math.sin(0.2) * shaftLength;
/** The side of a dripstone the oculus lights. */
const litSide = (x: number) => (x < oculus.x ? 1 : -1);

/** A stalactite (i = 1) or stalagmite (i = -1) with its lit edge. */
function dripstone(
  x: number,
  y: number,
  w: number,
  h: number,
  i: number,
  a: number,
  colour: string,
  alpha: number,
  c: number,
  l: number,
): DesignShape[] {
  const half = w / 2;
  const tipWidth = Math.max(2, 0.3 * half);
  const tip = y + i * h;
  const shapes = [
    path(
      outline(
        [x - half, y],
        [
          q([x - 0.7 * half, y + 0.5 * i * h], [x + a - tipWidth, tip - 1.2 * i * tipWidth]),
          q([x + a, tip + 0.4 * i * tipWidth], [x + a + tipWidth, tip - 1.2 * i * tipWidth]),
          q([x + 0.7 * half, y + 0.5 * i * h], [x + half, y]),
        ],
      ),
      colour,
      alpha,
    ),
  ];
  if (l > 0) {
    shapes.push(
      path(
        outline(
          [x + c * half, y],
          [
            q([x + 0.7 * c * half, y + 0.5 * i * h], [x + a + c * tipWidth, tip - 1.2 * i * tipWidth]),
            q([x + a + 0.2 * c * tipWidth, tip + 0.3 * i * tipWidth], [x + a, tip - 1.2 * i * tipWidth]),
            q([x + 0.06 * c * half, y + 0.5 * i * h], [x + 0.12 * c * half, y]),
          ],
        ),
        '#f1e3cf',
        l,
      ),
      line(
        bend(
          [x + 0.62 * c * half, y + 0.08 * i * h],
          [x + 0.4 * c * half, y + 0.55 * i * h],
          [x + a + 0.6 * c * tipWidth, tip - 2.4 * i * tipWidth],
          6,
        ),
        '#fffaf0',
        Math.max(1, 0.05 * w),
        0.8 * l,
      ),
    );
  }
  return shapes;
}

function column(
  x: number,
  y0: number,
  y1: number,
  t: number,
  m: number,
  b: number,
  o: number,
  colour: string,
  alpha: number,
): DesignShape[] {
  return Array.from({ length: 7 }, (_, j) => {
    const d = 2.1 - 0.185 * j;
    const rows = Array.from({ length: 19 }, (_, row) => {
      const v = row / 18;
      const half = m * d + (v < 0.5 ? (t * d - m * d) * (1 - 2 * v) ** 2.2 : (b * d - m * d) * (2 * v - 1) ** 2.2);
      return { y: y0 + (y1 - y0) * v, centre: x + o * Math.sin(Math.PI * v), half };
    });
    const pts = [...rows.map((r): Point => [r.centre - r.half, r.y]), ...rows.map((r): Point => [r.centre + r.half, r.y]).reverse()];
    return poly(pts, colour, 0.2 * alpha);
  });
}

/** A wobbly ellipse of `count` points whose two phases come from its own seed. */
function wobbly(
  x: number,
  y: number,
  rx: number,
  ry: number,
  seed: number,
  count: number,
  w1: [number, number],
  w2: [number, number],
): Point[] {
  const random = seededRandom(seed);
  const p1 = 6.28 * random();
  const p2 = 6.28 * random();
  return Array.from({ length: count }, (_, k): Point => {
    const a = (2 * Math.PI * k) / count;
    const radius = 1 + w1[0] * Math.sin(w1[1] * a + p1) + w2[0] * Math.sin(w2[1] * a + p2);
    return [x + rx * radius * Math.cos(a), y + ry * radius * Math.sin(a)];
  });
}
const blob = (x: number, y: number, rx: number, ry: number, seed: number) => wobbly(x, y, rx, ry, seed, 40, [0.07, 3], [0.04, 5]);

const hallPositions = [-0.5, -0.36, -0.24, -0.1, 0.06, 0.26, 0.36, 0.49, 0.62, 0.8, 0.9, 1.04, 1.18, 1.34, 1.5];

function farHall(draw: Draws): SceneItem {
  const shapes: DesignShape[] = [];
  hallPositions.forEach((t, n) => {
    const x = 1280 * (t + 0.05 * (draw() - 0.5));
    const i = 1280 * (0.01 + 0.016 * draw());
    const colour = n % 3 === 0 ? '#ccd1d9' : '#c0cad3';
    if (draw() < 0.6) shapes.push(...column(x, -36, 413.4, 2 * i, 0.7 * i, 2.2 * i, i * (draw() - 0.5), colour, 0.75));
    else {
      shapes.push(...column(x, -36, 720 * (0.3 + 0.12 * draw()), 2 * i, 0.7 * i, 0.55 * i, 0, colour, 0.75));
      shapes.push(...column(x, 720 * (0.4 + 0.1 * draw()), 413.4, 0.5 * i, 0.7 * i, 2.2 * i, 0, colour, 0.66));
    }
  });
  const edge = stepped(
    (x) => floorLevel - 720 * (0.02 + 0.012 * Math.sin((5.3 * x) / 1280 + 1.1) + 0.008 * Math.sin((11 * x) / 1280 + 0.4)),
    -768,
    2048,
    24,
  );
  shapes.push(poly([[-768, 414.4], ...edge, [2048, 414.4]], '#cfd3d6', 0.6));
  return centred(shapes, { id: 'far-hall' });
}

const floorLine = (x: number) => floorLevel + 720 * (0.012 * Math.sin((3.7 * x) / 1280 + 0.3) + 0.008 * Math.sin((8 * x) / 1280 + 1));

function floor(): SceneItem {
  const pts = stepped(floorLine, -768, 2048, 24);
  return centred([poly([[-768, 1440], ...pts, [2048, 1440]], '#d8d3ca'), line(pts, '#f8f2e6', 1.6, 0.65)], { id: 'floor' });
}

function floorDetail(draw: Draws): SceneItem {
  const shapes: DesignShape[] = [];
  for (let p = 0; p < 9; p++) {
    const x = -768 + 2816 * draw();
    const n = 0.1 + 0.85 * draw();
    const y = floorLevel + 792 * n;
    const i = 1280 * (0.1 + 0.2 * draw()) * (0.5 + 0.8 * n);
    const h = i * (0.07 + 0.05 * draw());
    shapes.push(ell(x - 0.08 * i, y + 0.35 * h, i, h, '#b59c88', 0.07), ell(x + 0.04 * i, y - 0.1 * h, 0.96 * i, 0.8 * h, '#f7ecd9', 0.16));
  }
  for (let p = 0; p < 12; p++) {
    const x = -768 + 2816 * draw();
    const n = 0.55 + 0.7 * draw();
    const y = floorLevel + 612 * n;
    const a = (3 + 6 * draw()) * (0.6 + 0.5 * n);
    shapes.push(
      ell(x + 0.3 * a, y + 0.45 * a, 1.2 * a, 0.4 * a, '#8a7a72', 0.14),
      ell(x, y, a, 0.72 * a, p % 3 === 0 ? '#d9cbbb' : '#cdbdac'),
      ell(x - 0.25 * a, y - 0.22 * a, 0.5 * a, 0.3 * a, '#f6efe3', 0.8),
    );
  }
  return centred(shapes);
}

interface Sparkle {
  readonly x: number;
  readonly y: number;
  readonly size: number;
  readonly phase: number;
  readonly rate: number;
}

const pools = [
  [0.1, 0.665, 0.05],
  [0.07, 0.7, 0.065],
  [0.13, 0.745, 0.085],
  [0.06, 0.805, 0.11],
  [0.15, 0.885, 0.15],
  [0.02, 0.975, 0.19],
  [0.9, 0.64, 0.045],
  [0.96, 0.68, 0.06],
  [0.87, 0.725, 0.075],
  [0.98, 0.78, 0.1],
  [0.9, 0.86, 0.135],
  [1.04, 0.95, 0.17],
  [0.47, 0.625, 0.025],
  [0.52, 0.645, 0.035],
  [0.43, 0.665, 0.04],
] as const;

function terraces(draw: Draws, sparkles: Sparkle[]): SceneItem {
  const shapes: DesignShape[] = [];
  pools.forEach(([px, py, size], g) => {
    const X = 1280 * px;
    const Y = 720 * py;
    const rx = 1024 * size;
    const ry = Math.max(0.2 * rx, 8.64) * (1 + 0.3 * py);
    const seed = 700 + g;
    const d = clamp(1 - Math.hypot(X - shaftX, 2 * (Y - 576)) / 704);
    shapes.push(
      poly(blob(X, Y + 0.7 * ry, 1.01 * rx, 1.05 * ry, seed), '#8a7a72', 0.17),
      poly(blob(X, Y + 0.12 * ry, rx, ry, seed), '#faf4e8'),
      poly(blob(X, Y - 0.12 * ry, 0.93 * rx, 0.8 * ry, seed), '#dce8e4'),
      poly(blob(X + 0.08 * rx, Y - 0.24 * ry, 0.66 * rx, 0.42 * ry, seed), d > 0.25 ? '#f3f5e3' : '#e6efec', 0.45 + 0.4 * d),
    );
    if (d > 0.15) {
      for (let k = 0; k < 3; k++) {
        const x = X + 1.1 * rx * (draw() - 0.5);
        const y = Y - ry * (0.1 + 0.25 * draw());
        const sparkleSize = 4 + 6 * draw() + 0.03 * rx;
        const phase = 6.28 * draw();
        sparkles.push({ x, y, size: sparkleSize, phase, rate: 0.35 + 0.5 * draw() });
      }
    }
    shapes.push(line(bend([X - 0.7 * rx, Y + 0.5 * ry], [X, Y + 1.05 * ry], [X + 0.7 * rx, Y + 0.5 * ry], 8), '#ffffff', 1.4, 0.6));
  });
  return centred(shapes, { id: 'terraces' });
}

const formations = [
  [0.03, 0.17, 0.085, 0.25, -5],
  [0.19, 0.05, 0.04, 0.1, 3],
  [0.35, 0.01, 0.028, 0.07, -2],
  [0.97, 0.21, 0.095, 0.3, 6],
  [0.84, 0.035, 0.045, 0.12, -3],
] as const;

const formationItems = (): SceneItem[] =>
  formations.map(([x, n, width, height, lean], number) =>
    group(
      x,
      (floorLevel + 720 * (0.02 + 0.7 * n)) / 720,
      [
        ell(0, 1, 1216 * width, 179.2 * width, '#8a7a72', 0.15),
        ...dripstone(0, 0, 1280 * width, 720 * height, -1, lean, '#b7aaa2', 1, litSide(1280 * x), 0.9),
      ],
      { id: `formation-${number}` },
    ),
  );

interface Tip {
  readonly x: number;
  readonly y: number;
  readonly size: number;
}

function ceilingLine(e: number): (x: number) => number {
  return (x) => {
    const f = x / 1280;
    return (
      720 *
      (0.085 +
        e +
        0.028 * Math.sin(3.1 * f + 0.7) +
        0.016 * Math.sin(7.3 * f + 2.1) +
        0.05 * Math.exp(-(((f - 0.02) / 0.22) ** 2)) -
        0.028 * Math.exp(-(((f - 0.67) / 0.16) ** 2)))
    );
  };
}

function ceiling(draw: Draws, tips: Tip[]): SceneItem {
  const shapes: DesignShape[] = (
    [
      [0.035, '#c5c9d0', 0.5],
      [0.012, '#b4a7a0', 0.7],
      [0, '#a4958d', 0.8],
    ] as const
  ).map(([e, c, a]) => poly([[-768, -216], ...stepped(ceilingLine(e), -768, 2048, 24), [2048, -216]], c, a));
  const edge = ceilingLine(0);
  shapes.push(line(stepped(edge, -768, 2048, 24), '#f1dfc8', 1.6, 0.45));
  let x = -768 + 64 * draw();
  for (let k = 0; k < 34 && x < 2048; k++) {
    x += 1280 * (0.02 + 0.085 * draw());
    if (Math.abs(x - oculus.x) < 182.4) continue;
    if (draw() < 0.15) continue;
    const length = 720 * (0.03 + 0.1 * draw()) * (1 + 0.8 * Math.exp(-(((x / 1280 - 0.03) / 0.18) ** 2)));
    const width = 1280 * (0.016 + 0.022 * draw());
    const offset = 0.4 * width * (draw() - 0.5);
    const top = edge(x) - 3;
    shapes.push(...dripstone(x, top, width, length, 1, offset, '#9f9088', 0.92, litSide(x), 0.55));
    tips.push({ x: x + offset, y: top + length, size: Math.max(2, 0.12 * width) });
    draw.skip(1);
  }
  return centred(shapes, { id: 'ceiling' });
}

function oculusGroup(): SceneItem {
  const rim = (rx: number, ry: number, seed: number, dy = 0) => wobbly(0, dy, rx, ry, seed, 44, [0.03, 3], [0.018, 7]);
  const inner = rim(110.4, 46.08, 92);
  return group(
    0.67,
    0.065,
    [
      poly(rim(122.88, 54.72, 91, 5.76), '#bfa898', 0.8),
      poly(inner, '#f6ecd8'),
      poly(rim(97.92, 38.4, 93, -1.92), '#e9f3f2'),
      poly(rim(59.52, 21.12, 94, -5.76), '#fffaf0', 0.95),
      line([...inner, inner[0]], '#fff6e2', 1.6, 0.85),
    ],
    { id: 'oculus' },
  );
}

const sparkleItems = (sparkles: readonly Sparkle[]): SceneItem[] =>
  sparkles.map(({ x, y, size, phase, rate }) =>
    groupAt(
      x,
      y,
      [
        line(
          [
            [-size, 0],
            [size, 0],
          ],
          '#ffffff',
          1.3,
          0.62,
        ),
        line(
          [
            [0, -0.6 * size],
            [0, 0.6 * size],
          ],
          '#ffffff',
          1.1,
          0.44,
        ),
      ],
      { life: { twinkle: { rate, phase: phase / 6.28 } } },
    ),
  );

const mists = [
  ['228,234,238', 1408, 144, 0.5, 374.4, 3],
  ['255,240,214', 1152, 93.6, 0.4, 518.4, -2.5],
  ['236,238,240', 1536, 115.2, 0.4, 662.4, 2],
] as const;

function mistItems(draw: Draws): SceneItem[] {
  return mists.map(([rgb, width, height, a, y, speed]) => {
    const moving = speed * (0.8 + 0.4 * draw());
    const start = 2816 * draw();
    return light(0, y / 720, width / 2, height / 2, rgb, a, { life: { drift: drift(moving, start, 2816, 768) } });
  });
}

const tipGlows = (tips: readonly Tip[]): SceneItem[] =>
  tips.map(({ x, y, size }) =>
    groupAt(x, y, [], {
      lit: [circle(0, 0, 6 * size, '#ffe9b0', 0.1), circle(0, 0, 2.6 * size, '#ffeebb', 0.32), circle(0, 0, 1.1 * size, '#fffaea', 0.6)],
      wake: wake(['any'], u(612), 0, 1, true),
    }),
  );

function lightDrops(draw: Draws, tips: readonly Tip[]): SceneItem[] {
  const inside = tips.filter(({ x, y }) => x > 153.6 && x < 1152 && y > 86.4);
  const every = Math.max(1, Math.floor(inside.length / 3));
  return inside
    .filter((_, k) => k % every === 1)
    .slice(0, 3)
    .map(({ x, y }, r) => {
      const period = 13 + 4.3 * r + 3 * draw();
      const offset = 20 * draw();
      const landX = (x + 30 * (draw() - 0.5)) / 1280;
      const landY = 0.66 + 0.2 * draw();
      return behaviour('light-drop', { x: x / 1280, y: y / 720, landX, landY, period, offset });
    });
}

const hangingFront = [
  [0.03, 0.17, 0.035, -3],
  [0.1, 0.1, 0.026, 2],
  [0.175, 0.07, 0.02, 1],
] as const;

function front(draw: Draws): SceneItem[] {
  const overhang = group(0, 0, [
    poly(
      [
        [-64, -36],
        [307.2, -36],
        [192, 14.4],
        [76.8, 39.6],
        [-64, 79.2],
      ],
      '#978882',
      0.6,
    ),
    ...hangingFront.flatMap(([x, height, width, lean]) =>
      dripstone(1280 * x, 14.4, 1280 * width, 720 * height, 1, lean, '#968780', 0.8, 1, 0.4),
    ),
  ]);
  const glows = (
    [
      [0.94, 0.3, 0.16],
      [0.04, 0.62, 0.13],
    ] as const
  ).map(([x, y, size]) => {
    const reach = 8 + 10 * draw();
    draw.skip(1);
    return light(x, y, 360 * size, 360 * size, '255,238,196', 0.2, {
      life: { wander: { rx: u(reach), ry: u(0.6 * reach), rate: 0.05, phase: 0 } },
    });
  });
  return [overhang, ...glows];
}

export function buildCavern(seed: number, sky: SceneSky): SceneRecord {
  const draw = draws(seededRandom(seed));
  const sparkles: Sparkle[] = [];
  const tips: Tip[] = [];
  const items: SceneItem[] = [
    farHall(draw),
    light(0.45, (floorLevel - 43.2) / 720, 1216, 136.8, '228,233,237', 0.8),
    light(0.38, 0.36, 1408, 280.8, '220,226,232', 0.42),
    light(0.1, (floorLevel - 86.4) / 720, 512, 122.4, '204,230,236', 0.7),
    floor(),
    {
      t: 'band',
      y0: (floorLevel + 10.8) / 720,
      y1: (floorLevel + 10.8) / 720 + 1.1,
      stops: [
        [0, '#ded0be', 0],
        [0.25, '#dacab6', 0.5],
        [0.6, '#d4bfa7', 0.8],
        [1, '#ccb499', 0.92],
      ],
    },
    floorDetail(draw),
    terraces(draw, sparkles),
    light((shaftX - 14.4) / 1280, 0.8, 268.8, 54, '255,226,160', 0.76, { pulse: 0.23 }),
    light((shaftX - 14.4) / 1280, 0.8, 128, 25.2, '255,243,212', 0.855, { pulse: 0.23 }),
    ...formationItems(),
    ceiling(draw, tips),
    light(0.5, 0.2, 1152, 79.2, '236,226,214', 0.75),
    light(0.67, 0.065, 336, 211.2, '255,238,190', 0.57, { pulse: 0.19 }),
    light(0.67, 0.065, 163.2, 105.6, '255,248,225', 0.855, { pulse: 0.19 }),
    oculusGroup(),
    behaviour('light-shaft', { x: 0.67, y: 0.065, hole: u(96), slant: 0.2, land: 0.8, seed: 3141 }),
  ];
  draw.skip(240);
  items.push(...sparkleItems(sparkles), ...mistItems(draw), ...tipGlows(tips), behaviour('stroke-echoes', {}), ...lightDrops(draw, tips));
  return sceneRecord(seed, sky, items, front(draw));
}
