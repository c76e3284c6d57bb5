import { seededRandom } from '../../document/brushHelpers';
import type { SceneItem, SceneRecord, SceneSky } from '../../document/types';
import { groundCurve } from '../behaviours/sceneCurves';
import {
  behaviour,
  bend,
  centred,
  circle,
  design,
  draws,
  drift,
  ell,
  group,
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

// The meadow: rolling hills of grass and flowers under big clouds, a windmill, bees, and a warm
// light that answers fire.

type Curve = (x: number) => number;
const curve = (base: number, amp: number, seed: number, bump?: { at: number; width: number; height: number }): Curve =>
  groundCurve(base, amp, seed, design.width, design.height, bump);
const g1 = curve(0.515, 0.012, 5);
const g2 = curve(0.565, 0.016, 9, { at: 0.73, width: 0.17, height: 0.06 });
const g3 = curve(0.625, 0.02, 14);
const g4 = curve(0.7, 0.022, 21);
const g5 = curve(0.79, 0.016, 27);
/** The ground the meadow behaviours stand on (g4). */
const ground = { groundBase: 0.7, groundAmp: 0.022, groundSeed: 21 };

function hill(of: Curve, fill: string, crest: string | null, offset = 0, a?: number): DesignShape[] {
  const pts = stepped((x) => of(x) + offset, -768, 2048, 24);
  const shapes = [poly([[-768, 1440], ...pts, [2048, 1440]], fill, a)];
  if (crest) shapes.push(line(pts, crest, 1.6, 0.5));
  return shapes;
}

const bladeColours = ['#a5cb66', '#e6dc82', '#8dbb62'];
const clumpColours = ['#f8d23c', '#e2503f', '#fffaf0', '#7a9ce6', '#f8d23c'];

function grassAndFlowers(draw: Draws, of: Curve, from: number, to: number, blades: number, clumps: number, k: number): DesignShape[] {
  const shapes: DesignShape[] = [];
  const at = (): Point => {
    const x = 1280 * (-0.1 + 1.2 * draw());
    return [x, of(x) + 720 * (from + draw() * (to - from))];
  };
  for (let b = 0; b < blades; b++) {
    const [x, y] = at();
    const lean = 5 * k * (draw() - 0.5);
    const h = (3 + 4 * draw()) * k;
    shapes.push(line(bend([x, y], [x + 0.4 * lean, y - 0.6 * h], [x + lean, y - h], 3), bladeColours[b % 3], Math.max(0.8, 0.9 * k), 0.55));
  }
  for (let c = 0; c < clumps; c++) {
    const [x, y] = at();
    const colour = clumpColours[Math.floor(5 * draw())];
    const dots = 5 + Math.floor(6 * draw());
    for (let d = 0; d < dots; d++) {
      const r = (0.9 + 0.8 * draw()) * k;
      const dx = 34 * k * (draw() - 0.5);
      const dy = 9 * k * (draw() - 0.3);
      shapes.push(circle(x + dx, y + dy, r, colour, 0.85));
    }
  }
  return shapes;
}

const haze = (y: number, w: number, h: number, a: number) => light(0.5, y / 720, w / 2, h / 2, '244,248,214', a);

interface CloudPath {
  readonly speed: number;
  readonly start: number;
}

const cloudRows = [
  { y: 0.15, size: 0.44, speed: 5 },
  { y: 0.255, size: 0.34, speed: 3.4 },
  { y: 0.2, size: 0.26, speed: 7.5 },
  { y: 0.345, size: 0.2, speed: 4.4 },
];

function clouds(draw: Draws, paths: CloudPath[]): SceneItem[] {
  return cloudRows.map(({ y, size, speed }, number) => {
    const w = 720 * size;
    const puffs = Array.from({ length: 10 }, (_, j) => {
      const f = (j + 0.3 + 0.4 * draw()) / 10;
      const r = w * (0.05 + 0.15 * Math.sin(Math.PI * f) ** 1.2 * (0.6 + 0.7 * draw()));
      return { x: (f - 0.5) * 1.2 * w, y: -0.8 * r - 0.02 * w * draw(), r };
    });
    const shapes = [
      ell(0, -0.02 * w, 0.62 * w, 0.05 * w, '#cddced', 0.85),
      ...puffs.map((p) => circle(p.x, p.y + 0.16 * p.r, p.r, '#d3e0ee', 0.9)),
      ...puffs.map((p) => circle(p.x, p.y, 0.97 * p.r, '#f6fafc')),
      ...puffs.map((p) => circle(p.x - 0.18 * p.r, p.y - 0.24 * p.r, 0.64 * p.r, '#fffbea', 0.92)),
    ];
    const start = 2816 * draw();
    paths.push({ speed, start });
    return group(0, y, shapes, { id: `cloud-${number}`, life: { drift: drift(speed, start, 2816, 768) } });
  });
}

/** The windmill's track down the hill, and the height of its top. */
function windmillPath(): { item: SceneItem; top: number } {
  const m = 934.4;
  const top = g2(m) + 2.88;
  const left: Point[] = [];
  const right: Point[] = [];
  for (let j = 0; j <= 18; j++) {
    const f = j / 18;
    const x = m - 2.88 + 36 * f * Math.sin(5.4 * f + 0.6) - 14.4 * f;
    const y = top + f * (g3(x) - top) * 0.98;
    const half = 720 * (0.0025 + 0.014 * f);
    left.push([x - half, y]);
    right.push([x + half, y]);
  }
  return { item: group(0.73, 0, [poly([...left, ...right.reverse()], '#f0e6b4', 0.8)], { origin: [m, 0] }), top };
}

const shadowRows = [
  { cloud: 0, y: 0.76, width: 0.34 },
  { cloud: 1, y: 0.88, width: 0.26 },
  { cloud: 2, y: 0.68, width: 0.22 },
];

const tuftSides = [
  { count: 36, from: -0.05, to: 0.26, greatest: 0.24 },
  { count: 20, from: 1.05, to: 0.84, greatest: 0.15 },
];
const tuftColours = ['#9cc866', '#e0d474', '#6cb558', '#7db25a'];

function tufts(draw: Draws): SceneItem[] {
  return tuftSides.flatMap(({ count, from, to, greatest }) =>
    Array.from({ length: count }, () => {
      const t = draw() ** 1.5;
      const x = 1280 * (from + (to - from) * t);
      const s = draw();
      const h = 720 * (0.04 + (greatest - 0.04) * (1 - 0.8 * t) * draw());
      const w = 720 * (0.006 + 0.005 * draw());
      draw.skip(1);
      const lean = 21.6 * (draw() - 0.5) + 0.088 * h;
      const colour = tuftColours[s < 0.2 ? 3 : s < 0.45 ? 1 : 0];
      const blade = path(
        outline([-w, 0], [q([0.3 * lean, -0.6 * h], [lean, -h]), q([0.4 * lean + 0.3 * w, -0.5 * h], [w, 0])]),
        colour,
        0.94,
      );
      return group(x / 1280, 1.01, [blade], { life: { sway: { amp: Math.min(0.15, 2.88 / h), rate: 1.1 } } });
    }),
  );
}

const largeFlowers = [
  [0.02, 0, 0.2],
  [0.055, 1, 0.13],
  [0.1, 2, 0.22],
  [0.15, 1, 0.1],
  [0.03, 3, 0.12],
  [0.19, 0, 0.09],
  [0.075, 2, 0.08],
  [0.97, 1, 0.13],
  [0.925, 0, 0.1],
  [0.885, 2, 0.07],
] as const;
const headColours = ['#e2503f', '#f8d23c', '#6f94e6', '#fffaf0'];
const centreColours = ['#8a2e2a', '#fff2a2', '#c0d2f6', '#f0b92e'];

function flowers(draw: Draws): SceneItem[] {
  return largeFlowers.map(([x, kind, height]) => {
    draw.skip(1);
    const a = 720 * (0.012 + 0.006 * draw());
    const o = 720 * height * (0.9 + 0.3 * draw());
    const t = 0.08 * o;
    const shapes: DesignShape[] = [line(bend([0, 0], [0.0192 * o, -0.55 * o], [t, -o], 5), '#7fae56', 2.2, 0.9)];
    if (kind === 1 || kind === 3) {
      for (let j = 0; j < 5; j++)
        shapes.push(circle(t + 0.85 * a * Math.cos(j * 1.2566), -o + 0.85 * a * Math.sin(j * 1.2566), 0.55 * a, headColours[kind]));
    }
    shapes.push(circle(t, -o, a, headColours[kind]), circle(t, -o, 0.38 * a, centreColours[kind], 0.95));
    return group(x, 1.01, shapes, { life: { sway: { amp: 0.03, rate: 1.1 } } });
  });
}

const risingGlows = (): SceneItem[] =>
  Array.from({ length: 5 }, (_, e) =>
    group(0.06 + 0.21 * e, 1.02, [circle(0, 0, 720 * (0.018 + 0.01 * (e % 3)), '#fff6c0', 0.13)], {
      life: { rise: { height: u(360), rate: 0.012 + 0.002 * e, phase: 0.21 * e } },
    }),
  );

export function buildMeadow(seed: number, sky: SceneSky): SceneRecord {
  const draw = draws(seededRandom(seed));
  const paths: CloudPath[] = [];
  const items: SceneItem[] = [
    light(0.2, 0.105, 576, 448, '255,241,196', 0.5, { pulse: 0.3 }),
    light(0.2, 0.105, 166.4, 166.4, '255,251,230', 0.95, { pulse: 0.3 }),
    group(0.2, 0.105, [circle(0, 0, 15.84, '#fffdf0')], { id: 'sun' }),
    ...clouds(draw, paths),
    centred([...hill(g1, '#bddcc6', '#fff6d8'), ...hill(g2, '#a6d392', '#fff6d8')], { id: 'far-hills' }),
    haze(g1(640) + 14.4, 2176, 86.4, 0.5),
  ];
  const windmill = windmillPath();
  items.push(
    windmill.item,
    behaviour('windmill', { x: 0.73, y: windmill.top / 720, size: 100 }, 'windmill'),
    haze(g2(384) + 32.4, 2176, 79.2, 0.4),
    centred([...hill(g3, '#aad577', '#fff4cc'), ...grassAndFlowers(draw, g3, 0.008, 0.06, 36, 10, 0.55)], { id: 'mid-hills' }),
    centred([...hill(g4, '#bddb74', '#fff4cc'), ...grassAndFlowers(draw, g4, 0.01, 0.08, 60, 14, 0.8)]),
    haze(g3(768) + 21.6, 2176, 72, 0.3),
    centred(
      [
        ...hill(g5, '#d0e585', '#fff7d6'),
        ...grassAndFlowers(draw, g5, 0.012, 0.2, 70, 22, 1.15),
        ...hill(g5, '#bfdb78', null, 64.8, 0.85),
        ...hill(g5, '#aed069', null, 144, 0.7),
      ],
      { id: 'meadow' },
    ),
    behaviour('wind-grass', {
      middleBase: 0.7,
      middleAmp: 0.022,
      middleSeed: 21,
      frontBase: 0.79,
      frontAmp: 0.016,
      frontSeed: 27,
      seed: 1066,
    }),
  );
  draw.skip(736);
  items.push(behaviour('wildflowers', { ...ground, seed: 1067, count: 34 }));
  for (let i = 0; i < 34; i++) {
    const x = 1280 * (-0.08 + 1.16 * draw());
    draw.skip(Math.abs(x - 640) < 230.4 ? 4 : 3);
  }
  items.push(behaviour('pollen-drift', { seed: 1068, count: 40, seeds: 11 }));
  draw.skip(280);
  items.push(
    behaviour('bee', { ...ground, x: 0.3, y: 0.87, phase: 0, side: -1, index: 0 }),
    behaviour('bee', { ...ground, x: 0.66, y: 0.8, phase: 2.4, side: 1, index: 1 }),
    ...shadowRows.map(({ cloud, y, width }) =>
      light(0, y, 640 * width, 36, '72,128,96', 0.2, { life: { drift: drift(paths[cloud].speed, paths[cloud].start, 2816, 691.2) } }),
    ),
    light(0.5, 0.6, 1792, 612, '255,190,118', 0.3, { wake: wake(['fire'], 1000, 0, 0.22, true) }),
  );
  const front = [...tufts(draw), ...flowers(draw), ...risingGlows()];
  return sceneRecord(seed, sky, items, front);
}
