import { mixColour, seededRandom } from '../../document/brushHelpers';
import type { BandStop, SceneItem, SceneRecord, SceneShape, SceneSky } from '../../document/types';
import { coralDome, coralHues, standingCoral, type CoralKind } from '../behaviours/coralShapes';
import {
  behaviour,
  centred,
  circle,
  draws,
  drift,
  ell,
  group,
  groupAt,
  light,
  line,
  poly,
  sceneRecord,
  stepped,
  u,
  type DesignShape,
  type Draws,
  type Point,
} from './builderKit';

// The reef: sunlit shallows over a rippled sand bed, rock mounds, standing corals and one great
// table coral; living coral grows where the painting comes near.

/** The seabed line. */
const b = 421.2;
const hex = (colour: number) => `#${colour.toString(16).padStart(6, '0')}`;
const mixHex = (from: string, to: string, t: number) => hex(mixColour(parseInt(from.slice(1), 16), parseInt(to.slice(1), 16), t));
const band = (y0: number, y1: number, stops: readonly BandStop[], id?: string): SceneItem => ({ t: 'band', id, y0, y1, stops });
/** A shape list moved by (dx, dy). */
const shifted = (shapes: readonly SceneShape[], dx: number, dy: number): SceneShape[] =>
  shapes.map((shape) => {
    if ('pts' in shape) return { ...shape, pts: shape.pts.map(([x, y]): Point => [x + dx, y + dy]) };
    return { ...shape, x: shape.x + dx, y: shape.y + dy };
  });

function surfaceRipples(): SceneItem[] {
  return Array.from({ length: 9 }, (_, e) =>
    light(0, 0.012 + 0.017 * (e % 5), 640 * (0.2 + 0.08 * (e % 3)), 10.08, '255,252,236', 0.55, {
      life: { drift: drift(1920 * (0.006 + 0.002 * (e % 4)) * (e % 2 === 1 ? 1 : -1), 1920 * ((0.137 * e + 0.05) % 1), 1920, 320) },
    }),
  );
}

function sandRipples(draw: Draws): SceneItem[] {
  const groups: SceneItem[] = [];
  let shapes: DesignShape[] = [];
  for (let n = 0; n < 15; n++) {
    const i = ((n + 1) / 16) ** 1.8;
    const rowY = b + 1008 * i + 12.96;
    const o = ((1.2 + 9 * i) * 720) / 700;
    const q = 1 / (1280 * (0.12 + 0.08 * i));
    const phase = 6.28 * draw();
    for (let x = -768; x < 2048;) {
      const length = 1280 * (0.05 + 0.2 * draw());
      const gap = 1280 * (0.02 + 0.1 * draw());
      const pts = stepped((px) => rowY + o * Math.sin(q * px + phase) + 0.35 * o * Math.sin(2.3 * q * px + phase), x, x + length, 18);
      if (pts.length >= 2) {
        shapes.push(
          line(pts, '#c9966a', 0.8 + 2.2 * i, 0.22 + 0.16 * i),
          line(
            pts.map(([px, py]): Point => [px, py + 2 + 3 * i]),
            '#fff4da',
            0.8 + 1.6 * i,
            0.3,
          ),
        );
      }
      x += length + gap;
    }
    if (n % 5 === 4) {
      groups.push(centred(shapes));
      shapes = [];
    }
  }
  return groups;
}

function lightPools(draw: Draws): SceneItem[] {
  return Array.from({ length: 9 }, (_, n) => {
    const width = 1280 * (0.3 + 0.4 * draw());
    const height = 720 * (0.05 + 0.07 * draw());
    const x = (-768 + 2816 * draw()) / 1280;
    const y = (b + 720 * (0.12 + 0.5 * draw())) / 720;
    return n % 3 === 0 ? light(x, y, width / 2, height / 2, '255,244,214', 0.35) : light(x, y, width / 2, height / 2, '226,172,120', 0.2);
  });
}

const shellColours = ['#fff1dc', '#f4cdb0', '#f2b9a8', '#e9d4b8'];

function shells(draw: Draws): SceneItem {
  const shapes: DesignShape[] = [];
  for (let s = 0; s < 70; s++) {
    const n = draw() ** 0.8;
    const x = -768 + 2816 * draw();
    const y = b + 720 * (0.06 + 0.55 * n);
    const o = (1.2 + 2.6 * draw()) * (0.5 + 1.1 * n) * (720 / 760 + 0.3);
    shapes.push(
      ell(x + 0.3 * o, y + 0.35 * o, 1.1 * o, 0.55 * o, '#a8774f', 0.22),
      ell(x, y, o, 0.62 * o, shellColours[s % 4]),
      ell(x - 0.25 * o, y - 0.2 * o, 0.4 * o, 0.22 * o, '#ffffff', 0.7),
    );
  }
  return centred(shapes);
}

const highlight = '#e6eefb';

function mound(x: number, y: number, rx: number, ry: number, colour: string, a: number): DesignShape[] {
  const pts = Array.from({ length: 21 }, (_, k): Point => {
    const angle = Math.PI + (Math.PI * k) / 20;
    return [x + rx * Math.cos(angle), y + ry * (1 + 0.05 * Math.sin(1.9 * k + x)) * Math.sin(angle)];
  });
  return [poly(pts, colour, a), ell(x - 0.25 * rx, y - 0.55 * ry, 0.5 * rx, 0.34 * ry, mixHex(colour, highlight, 0.5), 0.7 * a)];
}

function spire(x: number, y: number, w: number, h: number, colour: string, a: number): DesignShape[] {
  const top = Array.from({ length: 15 }, (_, k): Point => {
    const angle = Math.PI + (Math.PI * k) / 14;
    return [x + 0.55 * w * Math.cos(angle), y - h + 0.3 * w + 0.6 * w * Math.sin(angle)];
  });
  return [
    poly([[x - w, y], [x - 0.62 * w, y - 0.6 * h], ...top, [x + 0.62 * w, y - 0.55 * h], [x + w, y]], colour, a),
    ell(x - 0.22 * w, y - 0.7 * h, 0.2 * w, 0.22 * h, mixHex(colour, highlight, 0.5), 0.6 * a),
  ];
}

const farGroups = [
  [-0.46, 0.06, '#9fb8e2', 0.7, 0],
  [-0.2, 0.08, '#9bb5e1', 0.74, 0.006],
  [-0.02, 0.045, '#a7bee4', 0.66, 0.002],
  [0.2, 0.05, '#a3bbe3', 0.66, 0.004],
  [0.42, 0.075, '#9bb5e1', 0.72, 0.008],
  [0.66, 0.045, '#a7bee4', 0.62, 0],
  [0.86, 0.085, '#98b2e0', 0.76, 0.006],
  [1.1, 0.055, '#a3bbe3', 0.68, 0.003],
  [1.32, 0.09, '#9bb5e1', 0.74, 0.008],
  [1.5, 0.06, '#9fb8e2', 0.7, 0],
] as const;
const smallMounds = [
  [-0.34, 0.05],
  [0.12, 0.04],
  [0.33, 0.035],
  [0.74, 0.042],
  [1.2, 0.05],
  [1.42, 0.04],
] as const;

function farReef(draw: Draws): SceneItem {
  const moundGroup = (x: number, y: number, r: number, colour: string, a: number, withSpire: boolean): DesignShape[] => {
    const shapes = [
      ...mound(x, y, 1.15 * r, 0.62 * r, colour, a),
      ...mound(x - r, y, 0.7 * r, 0.42 * r, colour, a),
      ...mound(x + 0.95 * r, y, 0.55 * r, 0.34 * r, colour, a),
    ];
    if (withSpire) {
      const sx = x + 0.5 * r * (draw() - 0.3);
      shapes.push(...spire(sx, y, 0.3 * r, r * (1.5 + 0.9 * draw()), colour, a));
    }
    return shapes;
  };
  const shapes = [
    ...farGroups.flatMap(([x, size, colour, a, dy], k) => moundGroup(1280 * x, b + 720 * dy, 720 * size, colour, a, k % 3 !== 1)),
    ...smallMounds.flatMap(([x, size]) => moundGroup(1280 * x, b + 15.84, 720 * size, '#b4c4e6', 0.82, false)),
  ];
  return centred(shapes, { id: 'far-reef' });
}

type Coral = readonly [x: number, y: number, size: number, hue: number, kind: CoralKind];
const reefMounds: readonly Coral[] = [
  [0.04, 0.655, 0.06, 1, 'dome'],
  [0.135, 0.675, 0.042, 2, 'dome'],
  [0.085, 0.698, 0.03, 0, 'beads'],
  [0.21, 0.66, 0.05, 1, 'pipes'],
  [0.285, 0.705, 0.02, 4, 'beads'],
  [-0.14, 0.665, 0.07, 2, 'dome'],
  [-0.05, 0.69, 0.04, 0, 'pipes'],
  [-0.3, 0.68, 0.055, 3, 'dome'],
  [-0.42, 0.66, 0.06, 1, 'pipes'],
  [1.02, 0.67, 0.052, 0, 'dome'],
  [1.12, 0.695, 0.036, 2, 'beads'],
  [1.26, 0.66, 0.066, 1, 'dome'],
  [1.4, 0.68, 0.05, 3, 'pipes'],
  [0.5, 0.625, 0.026, 2, 'dome'],
  [0.57, 0.64, 0.02, 1, 'beads'],
];
const frontCorals: readonly Coral[] = [
  [-0.012, 1, 0.1, 0, 'dome'],
  [0.075, 1.015, 0.058, 3, 'dome'],
  [0.04, 1.03, 0.06, 2, 'beads'],
  [0.975, 1, 0.07, 1, 'dome'],
  [0.93, 1.02, 0.075, 5, 'pipes'],
];

function standingMounds(draw: Draws): SceneItem {
  const shapes = reefMounds.flatMap(([x, y, size, hue, kind]) =>
    shifted(standingCoral(kind, 720 * size, coralHues[hue % 4].hue, 6 * draw()), 1280 * x, 720 * y),
  );
  return centred(shapes, { id: 'reef-mounds' });
}

/** The great coral's point, width, plate thickness and trunk height. */
const coral = { x: 896, y: 504, f: 144, p: 0.17 * 144, m: 144 };

function plate(draw: Draws, t: number, n: number, r: number): DesignShape[] {
  const rim = Array.from({ length: 48 }, (_, k): Point => {
    const a = (2 * Math.PI * k) / 48;
    const radius = 1 + 0.06 * Math.sin(5 * a + n) + 0.04 * Math.sin(7 * a + 2.3 * n) + 0.022 * Math.sin(13 * a + 0.7 * n);
    return [t * Math.cos(a) * radius, 0.22 * t * Math.sin(a) * radius];
  });
  const moved = (scale: number, dx: number, dy: number) => rim.map(([x, y]): Point => [scale * x + dx, scale * y + dy]);
  const shapes: DesignShape[] = [];
  for (let k = 16; k >= 1; k--) shapes.push(poly(moved(1, 0, (r * k) / 16), mixHex('#e99389', '#b85b72', (k / 16) ** 0.8)));
  shapes.push(
    poly(rim, '#f5a58c'),
    poly(moved(0.88, -0.04 * t, -0.008 * t), '#f8bb9f'),
    poly(moved(0.58, -0.12 * t, -0.03 * t), '#fbd0b2', 0.75),
    poly(moved(0.3, -0.2 * t, -0.045 * t), '#fde6cf', 0.6),
  );
  for (let k = 0; k < 20; k++) {
    const angle = (2 * Math.PI * k) / 20 + 0.15 * draw();
    const from = 0.22 + 0.15 * draw();
    const to = 0.78 + 0.18 * draw();
    const at = (f: number): Point => [t * f * Math.cos(angle), 0.22 * t * f * Math.sin(angle)];
    shapes.push(line([at(from), at(to)], '#d9776f', 1.2, 0.2));
  }
  for (let k = 0; k < 150; k++) {
    const angle = 2 * Math.PI * draw();
    const distance = Math.sqrt(draw()) * 0.94;
    const radius = 0.6 + 1.1 * draw();
    const x = t * distance * Math.cos(angle);
    const y = 0.22 * t * distance * Math.sin(angle);
    shapes.push(k % 2 === 1 ? circle(x, y, radius, '#fff0e0', 0.5) : circle(x, y, radius, '#d9776f', 0.32));
  }
  shapes.push(line([...rim, rim[0]], '#fff1dc', 1.5, 0.55));
  return shapes;
}

function greatCoral(draw: Draws): SceneItem[] {
  const { x, y, f, p, m } = coral;
  const top = y - m - p;
  const trunk = Array.from({ length: 17 }, (_, k) => {
    const t = k / 16;
    const half = f * (0.14 + 0.02 * Math.sin(8 * t) - 0.035 * Math.sin((Math.PI * t) / 2) + 0.07 * (1 - t) ** 3 + 0.05 * t ** 6);
    return { y: -t * (m + 0.5 * p), centre: 0.16 * f * Math.sin(0.9 * Math.PI * t) + 0.035 * f * Math.sin(5.5 * t), half };
  });
  const trunkPoly = (pull: number): Point[] => [
    ...trunk.map((s): Point => [s.centre - s.half, s.y]),
    ...trunk.map((s): Point => [s.centre + s.half - pull, s.y]).reverse(),
  ];
  const domes = [
    [-0.25, 0.17, 2],
    [0.3, 0.13, 1],
    [0.02, 0.1, 0],
  ].flatMap(([dx, size, hue]) => shifted(coralDome(f * size, coralHues[hue].hue, 40 * size), dx * f, 0.03 * f));
  const lower = groupAt(x - 0.62 * f, y - 0.52 * m, plate(draw, 0.48 * f, 2.4, 0.7 * p), { r: -0.05 });
  const body = groupAt(
    x,
    y,
    [
      poly(trunkPoly(0), '#d9707a'),
      poly(trunkPoly(0.12 * f), '#ea8d85', 0.75),
      ...domes,
      ell(-0.52 * f, -0.5 * m, 0.5 * f, 0.1 * f, '#8a5a7a', 0.16),
    ],
    {
      id: 'great-coral',
    },
  );
  const table = groupAt(x, top, plate(draw, f, 0.6, p), { r: -0.035 });
  const lx = (x - 0.12 * f) / 1280;
  const ly = (top - 0.1 * f) / 720;
  return [
    groupAt(x, y, [ell(0.05 * f, 0.03 * f, 1.05 * f, 0.13 * f, '#b98a6a', 0.1), ell(0, 0.02 * f, 0.6 * f, 0.08 * f, '#8a6a8a', 0.12)]),
    lower,
    body,
    table,
    light(lx, ly, 1.65 * f, 0.9 * f, '255,236,200', 0.495, { pulse: 0.31 }),
    light(lx, ly, 0.75 * f, 0.4 * f, '255,246,222', 0.54, { pulse: 0.31 }),
    ...[
      [-0.4, -0.01, 0.09, 0],
      [0.22, 0.03, 0.11, 1.9],
      [0.5, -0.005, 0.075, 4.1],
    ].map(([dx, dy, size, phase]) =>
      behaviour('table-anemone', { x: (x + f * dx) / 1280, y: (top + f * dy) / 720, size: u(f * size), phase }),
    ),
  ];
}

export function buildReef(seed: number, sky: SceneSky): SceneRecord {
  const draw = draws(seededRandom(seed));
  const items: SceneItem[] = [
    ...surfaceRipples(),
    band(
      (b - 14.4) / 720,
      (b - 14.4) / 720 + (1656 - b) / 720,
      [
        [0, '#dee9f4', 0],
        [0.05, '#dee9f4', 0.9],
        [0.14, '#e9dccb'],
        [0.32, '#eed0a0'],
        [0.7, '#e8b886'],
        [1, '#dea974'],
      ],
      'seabed',
    ),
    ...sandRipples(draw),
    ...lightPools(draw),
    shells(draw),
    light(0.5, 0.585, 1280, 93.6, '226,239,252', 0.85),
    behaviour('caustic-net', { top: (b + 14.4) / 720, seed: 91 }),
    band((b - 21.6) / 720, (b - 21.6) / 720 + 0.36, [
      [0, '#e9dccb', 0],
      [0.2, '#e9dccb', 0.95],
      [0.5, '#efd2a6', 0.55],
      [1, '#f2d9b0', 0],
    ]),
    farReef(draw),
    behaviour('light-shafts', { x: 0.7, y: 0.7, reach: 22, seed: 4208 }),
  ];
  draw.skip(44);
  items.push(standingMounds(draw), ...greatCoral(draw), behaviour('living-coral', { seed: 4207, count: 132 }));
  draw.skip(1188);
  items.push(behaviour('marine-snow', { seed: 4209, count: 84 }));
  draw.skip(588);
  items.push(
    ...[
      [0.31, 0.905, 0.035, 0.2, 0.5],
      [1.08, 0.84, 0.028, 0.7, 0.46],
      [-0.24, 0.87, 0.03, 0.45, 0.5],
    ].map(([x, y, rate, phase, rise]) => behaviour('bubble-vent', { x, y, rate, phase, rise })),
  );
  const front = frontCorals.map(([x, y, size, hue, kind]) => group(x, y, standingCoral(kind, 720 * size, coralHues[hue].hue, 6 * draw())));
  return sceneRecord(seed, sky, items, front);
}
