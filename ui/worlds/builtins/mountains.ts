import { clamp, seededRandom } from '../../document/brushHelpers';
import type { SceneItem, SceneRecord, SceneSky } from '../../document/types';
import { faceRows, mountainFace } from '../behaviours/sceneCurves';
import {
  behaviour,
  centred,
  circle,
  draws,
  edgeTufts,
  ell,
  group,
  light,
  line,
  outline,
  path,
  poly,
  q,
  sceneRecord,
  u,
  wake,
  type DesignShape,
  type Draws,
  type Point,
} from './builderKit';

// The mountains: far ranges, one great peak in evening light, a sea of clouds below it, and an
// alpine ledge of grass, boulders and flowers in front.

type Curve = (x: number) => number;
interface Peak {
  readonly c: number;
  readonly hgt: number;
  readonly wd: number;
}

/** The face size: 170 units of 7.2. */
const faceSize = 1224;
const jag = 12.24;

/** The curve's points from -768 to 2048 every `step` pixels, with the extra x values inside that range. */
function points(curve: Curve, step = 28, extra: readonly number[] = []): Point[] {
  const xs: number[] = [];
  for (let i = 0; -768 + i * step <= 2048; i++) xs.push(-768 + i * step);
  xs.push(...extra.filter((x) => x >= -768 && x <= 2048));
  return xs.sort((a, b) => a - b).map((x): Point => [x, curve(x)]);
}

function range(base: number, peaks: readonly Peak[]): Curve {
  return (x) => {
    let top = 0;
    for (const p of peaks) top = Math.max(top, p.hgt * Math.max(0, 1 - Math.abs(x - p.c) / p.wd) ** 1.25);
    return 720 * base - 720 * top + 1.44 * Math.sin(0.031 * x);
  };
}

function snow(curve: Curve, peaks: readonly Peak[], depth: number, colour: string): DesignShape[] {
  return peaks
    .filter((p) => p.hgt >= 0.09)
    .map((p) => {
      const top = Array.from({ length: 11 }, (_, k): Point => {
        const x = p.c - p.wd / 2 + (p.wd * k) / 10;
        return [x, curve(x)];
      });
      const lower = top.map(([x, y], k): Point => {
        const drop = 720 * depth * (0.25 + 0.75 * (1 - Math.abs(k - 5) / 5)) * (k % 2 === 1 ? 0.6 : 1);
        return [x, y + drop];
      });
      return poly([...top, ...lower.reverse()], colour);
    });
}

const band = (rgb: string, y: number, h: number, a: number) => light(0.5, y / 720, 1664, h / 2, rgb, a);

function peaks(draw: Draws): { far: Peak[]; near: Peak[] } {
  const far = Array.from({ length: 15 }, (_, n): Peak => {
    const c = -768 + (2816 * (n + 0.2 + 0.6 * draw())) / 15;
    const hgt = 0.05 + 0.08 * draw();
    return { c, hgt, wd: faceSize * (0.09 + 0.1 * draw()) };
  });
  const near: Peak[] = [];
  for (let n = 0; n < 16; n++) {
    const c = -768 + (2816 * (n + 0.15 + 0.7 * draw())) / 16;
    const f = c / 1280;
    if (f >= 0.38 && f <= 0.94) continue;
    const hgt = (0.07 + 0.15 * draw()) * (Math.exp(-(((f - 0.1) / 0.34) ** 2)) + 0.55 * Math.exp(-(((f - 1.12) / 0.3) ** 2)) + 0.12) + 0.03;
    near.push({ c, hgt, wd: faceSize * (0.1 + 0.13 * draw()) });
  }
  return { far, near };
}

function rangeShapes(base: number, of: readonly Peak[], fill: string, depth: number, snowColour: string): DesignShape[] {
  const curve = range(base, of);
  return [
    poly(
      [
        [-768, 864],
        ...points(
          curve,
          28,
          of.map((p) => p.c),
        ),
        [2048, 864],
      ],
      fill,
    ),
    ...snow(curve, of, depth, snowColour),
  ];
}

/** Six inner points of a jagged line, from their own generator. */
function jagged(from: Point, to: Point, seed: number): Point[] {
  const random = seededRandom(seed);
  return Array.from({ length: 6 }, (_, i): Point => {
    const k = i + 1;
    const x = from[0] + ((to[0] - from[0]) * k) / 7 + 2 * jag * (random() - 0.5);
    const offset = jag * (0.3 + 0.7 * random());
    return [x, from[1] + ((to[1] - from[1]) * k) / 7 + (k % 2 === 1 ? offset : -offset)];
  });
}

function peak(): SceneItem {
  const face = mountainFace(857.6, 93.6, 504, 0.37 * faceSize, 0.33 * faceSize);
  const Y = face.rowY;
  const rows = (from: number, to: number) => {
    const list: number[] = [];
    for (let r = from; from <= to ? r <= to : r >= to; r += from <= to ? 1 : -1) list.push(r);
    return list;
  };
  const along =
    (edge: (v: number) => number) =>
    (row: number): Point => [edge(row / faceRows), Y(row)];
  const L = along(face.left);
  const A = along(face.ridge);
  const R = along(face.right);
  const between = (row: number, f: number, to: (v: number) => number) => {
    const v = row / faceRows;
    return face.left(v) + (to(v) - face.left(v)) * f;
  };
  const litPoints: Point[] = [];
  for (let i = 0; i < face.lit.length; i += 2) litPoints.push([face.lit[i], face.lit[i + 1]]);
  const shapes: DesignShape[] = [
    poly([...rows(0, 40).map(L), ...rows(40, 0).map(R)], '#9aa3c6'),
    poly(litPoints, '#bdb9d4'),
    poly([...rows(0, 40).map(A), ...rows(40, 0).map(R)], '#9fa9cb'),
  ];
  const gullies = seededRandom(97);
  for (let g = 0; g < 9; g++) {
    const e = 0.08 + 0.84 * gullies();
    const r = 21 + Math.floor(4 * gullies());
    const position = (v: number) => face.left(v) + (face.right(v) - face.left(v)) * clamp(e + (v - r / 40) * (gullies() - 0.5) * 1.4);
    const pts: Point[] = [
      [position(r / 40), Y(r)],
      [position(r / 40 + 0.12), Y(Math.min(40, r + 5))],
      [position(0.97), Y(39)],
    ];
    shapes.push(line(pts, '#7f88b3', 1.2 + 2 * gullies(), 0.2));
  }
  shapes.push(
    poly([...rows(0, 24).map(A), ...jagged(A(24), R(19), 83), ...rows(19, 0).map(R)], '#c8d5ef'),
    poly([...rows(0, 21).map(L), ...jagged(L(21), A(24), 71), ...rows(24, 0).map(A)], '#f8f6fa'),
    poly([...rows(0, 21).map(A), ...rows(21, 0).map((row): Point => [between(row, 0.7, face.ridge), Y(row)])], '#e4eaf7', 0.9),
  );
  const streaks = seededRandom(131);
  for (let e = 0; e < 6; e++) {
    const lit = e % 3 !== 2;
    const n = lit ? 22 : 20;
    const f = lit ? 0.15 + 0.7 * streaks() : 0.2 + 0.6 * streaks();
    const s = 2 + Math.floor(4 * streaks());
    const at = (row: number, fraction: number) => {
      const v = row / faceRows;
      return lit ? between(row, fraction, face.ridge) : face.ridge(v) + (face.right(v) - face.ridge(v)) * fraction;
    };
    const tip = f + (streaks() - 0.5) * 0.12;
    shapes.push(
      poly(
        [
          [at(n, f - 0.035), Y(n) - 3],
          [at(n, f + 0.035), Y(n) - 3],
          [at(n + s, tip), Y(n + s)],
        ],
        lit ? '#f3f2f8' : '#c2d0ec',
      ),
    );
  }
  for (const e of [0.3, 0.55, 0.8]) {
    const bandRows = rows(3, 20 - Math.floor(3 * e));
    shapes.push(
      line(
        bandRows.map((row): Point => [between(row, e + 0.06 * Math.sin((11 * row) / faceRows + 9 * e), face.ridge), Y(row)]),
        '#b9c5e4',
        1.3,
        0.3,
      ),
    );
  }
  shapes.push(line(rows(0, 21).map(L), '#fff0d6', 1.6, 0.75), line(rows(0, 22).map(A), '#ffffff', 1.1, 0.55));
  return group(0.67, 0, shapes, { id: 'peak', origin: [857.6, 0] });
}

/** The ledge's grass line and its rock's thickness. */
function ledgeLine(x: number): number {
  const f = x / 1280;
  return 720 * (0.81 + 0.012 * Math.sin(3.3 * f + 0.5) - 0.115 * Math.exp(-(((f + 0.1) / 0.27) ** 2)) - 0.05 * Math.max(0, f - 1) ** 1.2);
}
const thickness = (x: number) => 108 * Math.exp(-(((x / 1280 + 0.1) / 0.3) ** 2));

function ledge(draw: Draws): SceneItem {
  const D = ledgeLine;
  const O = thickness;
  const grass = (offset: number, c: string, a?: number) => poly([[-768, 1440], ...points((x) => D(x) + offset), [2048, 1440]], c, a);
  const rock = (upper: Curve, lower: Curve, c: string) => poly([...points(upper, 48), ...points(lower, 48).reverse()], c);
  const shapes: DesignShape[] = [
    grass(0, '#cbdcb6'),
    grass(25.2, '#b6d78f'),
    grass(86.4, '#a3d07e', 0.85),
    grass(216, '#95c875', 0.55),
    line(points(D), '#fff6dc', 2, 0.6),
    rock((x) => D(x) + O(x), D, '#b8b7d3'),
    rock((x) => D(x) + 0.55 * O(x), D, '#cbc7de'),
    rock(D, (x) => D(x) + 8.64, '#eeebf4'),
  ];
  for (let b = 0; b < 22; b++) {
    const x = -768 + (draw() < 0.55 ? 1152 * draw() : 2816 * draw()) + 64;
    const n = D(x) + 0.5 * O(x);
    const r = draw();
    const y = n + 4 + r * r * (748.8 - n);
    const a = (6 + 16 * draw()) * (0.5 + 1.3 * r) * (1 + (0.8 * O(x)) / 108);
    shapes.push(
      ell(x + 0.08 * a, y + 0.12 * a, a, 0.4 * a, '#b2b3d0'),
      ell(x - 0.06 * a, y - 0.06 * a, 0.9 * a, 0.34 * a, '#dedbea'),
      ell(x - 0.22 * a, y - 0.16 * a, 0.45 * a, 0.14 * a, '#f2f0f7', 0.8),
    );
  }
  return centred(shapes, { id: 'ledge' });
}

const alpineColours = ['#fffaf0', '#a4c0f2', '#f5b9cc'];

function alpineMeadow(draw: Draws): SceneItem[] {
  const plants = Array.from({ length: 190 }, (_, n): DesignShape[] => {
    const x = -768 + 2816 * draw();
    const ground = ledgeLine(x) + 0.9 * thickness(x);
    const a = draw();
    const y = ground + 4 + a * (756 - ground);
    const s = 0.55 + 1.1 * a;
    if (n % 6 === 0) return [circle(x, y, 1.2 * s, alpineColours[Math.floor((n % 18) / 6)], 0.9)];
    return [-1, 0, 1].map((k) => {
      const tip = y - (4 + 5 * draw()) * s;
      const colour = draw() < 0.5 ? '#79b865' : '#9ed47c';
      return line(
        [
          [x + 1.8 * k * s, y],
          [x + 3.2 * k * s, tip],
        ],
        colour,
        1.1,
      );
    });
  });
  return [0, 50, 100, 150].map((from) => centred(plants.slice(from, from + 50).flat()));
}

function alpineFlowers(draw: Draws): SceneItem[] {
  return Array.from({ length: 9 }, (_, n) => {
    const x = 1280 * (0.05 + (0.9 * (n + 0.15 + 0.7 * draw())) / 9);
    const g = ledgeLine(x) + 0.6 * thickness(x);
    const y = g + (712.8 - g) * (0.2 + 0.65 * draw());
    const o = clamp((y - g) / (720 - g));
    draw.skip(44);
    return behaviour('alpine-flowers', { x: x / 1280, y: y / 720, scale: 0.75 + 0.75 * o, seed: 3780 + n });
  });
}

const tufts = (draw: Draws): SceneItem[] =>
  edgeTufts(draw, {
    sides: [
      [-0.04, 0.12],
      [0.88, 1.04],
    ],
    count: 14,
    low: 0.04,
    spread: 0.08,
    lean: 26,
    blade: (h, w, index) =>
      path(
        outline([-2.5, 0], [q([0.4 * w, -0.6 * h], [w, -h]), q([0.5 * w, -0.5 * h], [2.5, 0])]),
        index % 3 === 0 ? '#a6d782' : '#7ebc6c',
        0.92,
      ),
    sway: (h) => ({ amp: Math.min(0.2, 6 / h), rate: 0.8 }),
  });

export function buildMountains(seed: number, sky: SceneSky): SceneRecord {
  const draw = draws(seededRandom(seed));
  const { far, near } = peaks(draw);
  const items: SceneItem[] = [
    centred(rangeShapes(0.52, far, '#d2deee', 0.035, '#ffffff'), { id: 'far-ranges' }),
    band('236,243,252', 360, 144, 0.75),
    centred(rangeShapes(0.6, near, '#b6c5de', 0.05, '#f8f1f3')),
    band('232,240,250', 410.4, 144, 0.8),
    peak(),
    behaviour('alpenglow', { x: 0.67, y: 0.13, foot: 0.7, halfL: 0.37, halfR: 0.33, seed: 3776 }),
  ];
  draw.skip(96);
  items.push(behaviour('banner-cloud', { x: (857.6 + 18.36) / 1280, y: (93.6 + 28.8) / 720, seed: 3777 }, 'banner-cloud'));
  draw.skip(72);
  const cloudSea = (id: string, top: number, period: number, amp: number, lit: number, shade: number, speed: number, layerSeed: number) =>
    behaviour('cloud-layer', { top, period, amp, lit, shade, speed, seed: layerSeed }, id);
  items.push(
    behaviour('eagle', { every: 53, lasts: 24, y: 0.27 }),
    cloudSea('cloud-sea-far', 0.625, 1.15, 0.085, 15397113, 11912674, 2.2, 301),
    band('232,240,251', 475.2, 86.4, 0.6),
    cloudSea('cloud-sea-near', 0.7, 1.4, 0.095, 15987962, 12635622, 3.4, 302),
    band('246,246,251', 532.8, 86.4, 0.6),
    cloudSea('cloud-sea', 0.775, 1.3, 0.1, 16775926, 13687020, 5, 303),
    light(0.55, 0.66, 832, 108, '255,214,190', 0.4, { wake: wake(['any'], 1000, 0.4, 0.04, true) }),
    light(0.5, 0.7, 1152, 122.4, '255,196,128', 0.45, { wake: wake(['fire'], 1000, 0, 0.1556, true) }),
    behaviour('stroke-lights', {
      kind: 0,
      count: 6,
      r: 255,
      g: 188,
      b: 120,
      width: u(486.4),
      height: u(158.4),
      alpha: 0.6,
      y: 0.7,
      margin: 0.1,
    }),
    ledge(draw),
    ...alpineMeadow(draw),
    ...alpineFlowers(draw),
  );
  return sceneRecord(seed, sky, items, tufts(draw));
}
