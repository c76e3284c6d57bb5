import { clamp, seededRandom } from '../../document/brushHelpers';
import type { SceneItem, SceneRecord, SceneSky } from '../../document/types';
import { duneCurve } from '../behaviours/sceneCurves';
import {
  behaviour,
  centred,
  circle,
  design,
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
  stepped,
  u,
  wake,
  type DesignShape,
  type Draws,
  type Point,
} from './builderKit';

// The desert: a hot sun over mesas and four rows of dunes with their lee shadows, a stone arch,
// heat shimmer and sand veils; water makes flowers bloom and fire warms the sun.

type Curve = (x: number) => number;
const crestColour = '#fff3dc';
const shadowColour = '#c98d7c';
const dune = (base: number, amp: number, tilt: number, seed: number, skew: number): Curve =>
  duneCurve(base, amp, tilt, seed, skew, design.width, design.height);
const d1 = dune(0.505, 0.012, 0, 5, 0.6);
const d2 = dune(0.565, 0.02, -0.02, 12, 0.75);
const d3 = dune(0.65, 0.036, 0.03, 23, 0.8);
const d4 = dune(0.77, 0.03, -0.03, 31, 0.75);

/** Runs of lee shadow in three layers (depth factor, alpha factor). */
const leeLayers = [
  [1, 0.9],
  [0.62, 1],
  [0.3, 1],
] as const;
const longestRun = 60;

function duneShapes(curve: Curve, fill: string, depth: number, alpha: number): DesignShape[] {
  const pts = stepped(curve, -768, 2048, 24);
  const shapes = [poly([[-768, 1440], ...pts, [2048, 1440]], fill), line(pts, crestColour, 1.4, 0.5)];
  for (const [depthFactor, alphaFactor] of leeLayers) {
    const flush = (run: readonly (readonly [number, number, number])[]) => {
      if (run.length <= 2) return;
      const top = run.map(([x, y]): Point => [x, y]);
      const lowered = run.map(([x, y, d]): Point => [x, y + d]).reverse();
      shapes.push(poly([...top, ...lowered], shadowColour, alpha * alphaFactor));
    };
    let run: [number, number, number][] = [];
    for (let x = -768; x <= 2048; x += 12) {
      const slope = (curve(x + 3) - curve(x - 3)) / 6;
      const i = clamp(-slope / 0.32);
      if (i > 0.03) {
        run.push([x, curve(x), depth * depthFactor * i ** 0.8]);
        if (run.length === longestRun) {
          flush(run);
          run = [run[run.length - 1]];
        }
      } else {
        flush(run);
        run = [];
      }
    }
    flush(run);
  }
  return shapes;
}

/** The part of a polygon where a x + b y - c is at most 0, with the crossing points added. */
export function clipPolygon(pts: readonly Point[], a: number, b: number, c: number): Point[] {
  const side = ([x, y]: Point) => a * x + b * y - c;
  const kept: Point[] = [];
  pts.forEach((p, index) => {
    const next = pts[(index + 1) % pts.length];
    const sp = side(p);
    const sn = side(next);
    if (sp <= 0) kept.push(p);
    if ((sp < 0 && sn > 0) || (sp > 0 && sn < 0)) {
      const t = sp / (sp - sn);
      kept.push([p[0] + (next[0] - p[0]) * t, p[1] + (next[1] - p[1]) * t]);
    }
  });
  return kept;
}

const haze = (rgb: string, y: number, w: number, h: number, a: number, x = 640) => light(x / 1280, y / 720, w / 2, h / 2, rgb, a);

const mesas = [
  [-25.6, 360, 307.2, 61.2, '#d9ccd0'],
  [217.6, 360, 128, 32.4, '#dfd2d3'],
  [716.8, 360, 102.4, 20.16, '#e3d7d2'],
  [1305.6, 360, 256, 43.2, '#dfd2d3'],
] as const;

function mesaShapes(): DesignShape[] {
  return mesas.flatMap(([x, y, w, h, colour]) => [
    poly(
      [
        [x - 0.62 * w, y],
        [x - 0.5 * w, y - 0.35 * h],
        [x - 0.4 * w, y - 0.38 * h],
        [x - 0.36 * w, y - 0.8 * h],
        [x - 0.3 * w, y - h],
        [x + 0.12 * w, y - 1.02 * h],
        [x + 0.3 * w, y - 0.97 * h],
        [x + 0.36 * w, y - 0.62 * h],
        [x + 0.46 * w, y - 0.58 * h],
        [x + 0.6 * w, y],
      ],
      colour,
      0.9,
    ),
    poly(
      [
        [x - 0.3 * w, y - h],
        [x + 0.12 * w, y - 1.02 * h],
        [x + 0.3 * w, y - 0.97 * h],
        [x + 0.36 * w, y - 0.62 * h],
        [x - 0.34 * w, y - 0.66 * h],
      ],
      '#f3e6dc',
      0.35,
    ),
  ]);
}

function shimmers(draw: Draws): SceneItem[] {
  return Array.from({ length: 16 }, () => {
    const x = 1280 * (1.1 * draw() - 0.05);
    const y = 720 * (0.465 + 0.08 * draw());
    const i = 1280 * (0.04 + 0.09 * draw());
    const a = 2 * Math.PI * draw();
    const pts: Point[] = [[0, 0]];
    for (let k = 1; k <= 4; k++) pts.push([(i * k) / 4, 1.2 * Math.sin(1.7 * k + a)]);
    return group(x / 1280, y / 720, [line(pts, '#fff6e0', 1.4, 0.16)], {
      life: { wander: { rx: u(15.36), ry: 0, rate: 0.5, phase: 0 }, twinkle: { rate: 0.7, phase: ((3 * a) / (2 * Math.PI)) % 1 } },
    });
  });
}

const veils = (
  base: number,
  amp: number,
  tilt: number,
  seed: number,
  skew: number,
  count: number,
  extra: number,
  speed: number,
  alpha: number,
  lift: number,
  flow: number,
) => behaviour('sand-veils', { base, amp, tilt, seed, skew, count, extra, speed, alpha, lift, flow });

/** The arch's foot, height and half width. */
const arch = { x: 384, d: 216, f: 118.8 };

function archY(): number {
  let lowest = -Infinity;
  for (let x = arch.x - 1.4 * arch.f; x <= arch.x + 3 * arch.f; x += 6) lowest = Math.max(lowest, d3(x));
  return lowest + 8.64;
}

/** A rock: the polygon, its shaded sides and its strata, shifted by (dx, dy). */
function rock(draw: Draws, polygon: readonly Point[], n: number, r: number, dx = 0, dy = 0): DesignShape[] {
  const moved = (pts: readonly Point[]) => pts.map(([x, y]): Point => [x + dx, y + dy]);
  const shapes = [poly(moved(polygon), '#e6ae90')];
  for (const [e, a] of [
    [0.25, 0.1],
    [-0.2, 0.12],
    [-0.6, 0.14],
  ]) {
    const side = clipPolygon(polygon, 1, 0.15, e * r);
    if (side.length >= 3) shapes.push(poly(moved(side), shadowColour, a));
  }
  let c = -0.03 * n;
  let light = true;
  while (c > -n) {
    const t = n * (0.008 + 0.022 * draw());
    const stratum = clipPolygon(clipPolygon(polygon, 0, 1, c), 0, -1, -(c - t));
    if (stratum.length >= 3) shapes.push(light ? poly(moved(stratum), '#f7d6b8', 0.28) : poly(moved(stratum), '#be7e6c', 0.16));
    light = !light;
    c -= t + n * (0.03 + 0.07 * draw());
  }
  return shapes;
}

function archItems(draw: Draws): { items: SceneItem[]; y: number } {
  const { d, f } = arch;
  const y = archY();
  const m = 2 * Math.PI * draw();
  const h = 2 * Math.PI * draw();
  const wobble = (a: number) => 1 + 0.03 * Math.sin(7 * a + m) + 0.018 * Math.sin(13 * a + h);
  const outer = Array.from({ length: 31 }, (_, k): Point => {
    const a = Math.PI * (1 - k / 30);
    const n = Math.max(0, Math.sin(a));
    const c = Math.cos(a);
    return [(c * f + Math.sign(c) * 0.18 * f * (1 - n) ** 4 - 0.12 * f * n) * wobble(a), -d * n ** 0.7 * wobble(1.3 * a)];
  });
  const opening = Array.from({ length: 31 }, (_, k): Point => {
    const a = (Math.PI * k) / 30;
    return [(0.04 * f + 0.66 * f * Math.cos(a)) * wobble(0.8 * a), -0.66 * d * Math.max(0, Math.sin(a)) ** 0.8 * wobble(0.7 * a)];
  });
  const s = 0.38 * d;
  const spire: Point[] = [
    [-0.2 * s, 0],
    [-0.17 * s, -0.5 * s],
    [-0.1 * s, -0.88 * s],
    [0, -s],
    [0.1 * s, -0.82 * s],
    [0.17 * s, -0.45 * s],
    [0.2 * s, 0],
  ];
  const shapes = [
    ...rock(draw, spire, s, 0.2 * s, 2.5 * f, 4.32),
    ...rock(draw, [...outer, ...opening], d, f),
    line(
      opening.slice(4, 27).map(([x, oy]): Point => [1.06 * x, 1.1 * oy]),
      shadowColour,
      5,
      0.2,
    ),
    line(outer.slice(16, 31), '#fff1d8', 2, 0.7),
  ];
  return {
    items: [
      group(arch.x / 1280, y / 720, shapes, { id: 'arch' }),
      haze('255,236,196', y - 0.3 * d, 2.2 * f, 0.5 * d, 0.35, arch.x + 0.04 * f),
    ],
    y,
  };
}

function archShadows(): DesignShape[] {
  return [
    [1.15, 1.2, 0.018],
    [1.9, 0.9, 0.014],
    [2.6, 0.6, 0.011],
  ].map(([e, t, n]) => {
    const x = arch.x - arch.f * e;
    return ell(x, d3(x) + 720 * n, arch.f * t, 8.64, shadowColour, 0.2);
  });
}

function scrub(draw: Draws): SceneItem {
  const shapes: DesignShape[] = [];
  for (let tries = 0; tries < 9; tries++) {
    const x = -640 + 2252.8 * draw();
    if (Math.abs(x - arch.x) < 1.6 * arch.f) continue;
    const y = d3(x) + 720 * (0.012 + 0.02 * draw());
    const r = 720 * (0.006 + 0.006 * draw());
    shapes.push(
      ell(x, y + 1, 1.6 * r, 0.35 * r, shadowColour, 0.18),
      circle(x - 0.5 * r, y - 0.4 * r, 0.75 * r, '#c2b88e'),
      circle(x + 0.5 * r, y - 0.5 * r, 0.85 * r, '#cdc29a'),
      circle(x, y - 0.9 * r, 0.7 * r, '#d9cfa8'),
    );
  }
  return centred(shapes);
}

function nearDunes(draw: Draws): SceneItem {
  const shapes = [
    ...duneShapes(d4, '#f3d8b0', 25.2, 0.2),
    poly([[-768, 1440], ...stepped((x) => d4(x) + 72, -768, 2048, 24), [2048, 1440]], '#f7e0bb', 0.75),
  ];
  for (let i = 0; i < 44; i++) {
    const start = -768 + 2432 * draw();
    const length = 1280 * (0.07 + 0.2 * draw());
    const r = 720 * (0.012 + 0.2 * draw());
    const phase = 2 * Math.PI * draw();
    const pts = stepped((x) => d4(x) + r + 1.6 * Math.sin(0.03 * x + phase), start, start + length, 12);
    shapes.push(
      line(pts, '#d2a186', 1.2, 0.22),
      line(
        pts.map(([x, y]): Point => [x, y - 2.5]),
        '#fff6e2',
        1.5,
        0.45,
      ),
    );
  }
  return centred(shapes, { id: 'dunes' });
}

const tufts = (draw: Draws): SceneItem[] =>
  edgeTufts(draw, {
    sides: [
      [-0.03, 0.09],
      [0.9, 1.03],
    ],
    count: 9,
    low: 0.04,
    spread: 0.08,
    lean: 26,
    blade: (h, w, index) =>
      path(
        outline([-2.2, 0], [q([0.4 * w, -0.6 * h], [w, -h]), q([0.5 * w, -0.5 * h], [2.2, 0])]),
        ['#c9c08c', '#a9bd92', '#d8c78f'][index % 3],
        0.9,
      ),
    sway: (h) => ({ amp: Math.min(0.2, 5 / h), rate: 0.9 }),
  });

export function buildDesert(seed: number, sky: SceneSky): SceneRecord {
  const draw = draws(seededRandom(seed));
  const items: SceneItem[] = [
    light(0.76, 0.14, 672, 342, '255,244,216', 0.45, { pulse: 0.3 }),
    light(0.76, 0.14, 192, 192, '255,250,232', 0.855, { pulse: 0.3 }),
    light(0.76, 0.14, 608, 270, '255,192,124', 0.7, { wake: wake(['fire'], 1000, 0, 0.35, true) }),
    group(0.76, 0.14, [circle(0, 0, 21, '#fffaec')], { id: 'sun' }),
    behaviour('soaring-bird', { x: 0.46, y: 0.22, rx: 0.2, ry: 0.045, rate: 0.07, phase: 0.6, size: 1.4, wobble: 1, colour: 10125176 }),
    centred(mesaShapes(), { id: 'mesas' }),
    haze('252,236,210', 352.8, 1792, 86.4, 0.8),
    centred(duneShapes(d1, '#f1dcc0', 10.08, 0.14)),
    ...shimmers(draw),
    centred(duneShapes(d2, '#ecd0aa', 15.84, 0.18), { id: 'far-dunes' }),
    veils(0.565, 0.02, -0.02, 12, 0.75, 3, 0, 16, 0.42, 0.008, 2718),
    haze('252,232,200', 414, 1536, 72, 0.55),
    ...archItems(draw).items,
    centred([...duneShapes(d3, '#e9c4a0', 21.6, 0.22), ...archShadows()], { id: 'middle-dunes' }),
    veils(0.65, 0.036, 0.03, 23, 0.8, 4, 3, 28, 0.5, 0.013, 2719),
    haze('252,230,198', 504, 1664, 72, 0.5),
    scrub(draw),
    nearDunes(draw),
    veils(0.77, 0.03, -0.03, 31, 0.75, 4, 3, 40, 0.55, 0.018, 2720),
    haze('255,236,196', 446.4, 1216, 360, 0.4, 1075.2),
    behaviour('sand-bloom', { ground: 0.56 }),
    behaviour('stroke-lights', { kind: 0, count: 4, r: 255, g: 205, b: 150, width: u(435.2), height: u(172.8), alpha: 0.55, ground: 0.56 }),
  ];
  draw.skip(102);
  return sceneRecord(seed, sky, items, tufts(draw));
}
