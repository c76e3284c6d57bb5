import { seededRandom } from '../../document/brushHelpers';
import type { SceneItem, SceneRecord, SceneSky } from '../../document/types';
import {
  behaviour,
  centred,
  circle,
  draws,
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
  type DesignShape,
  type Draws,
  type Point,
} from './builderKit';

// The orchard: a morning sun over soft ridges, rows of fruit trees running to the horizon, light
// patches on the grass and a fruiting branch reaching in from the top left.

const farRidges = [
  [0.485, 0.018, '#cfe0c9', 0.9, 3],
  [0.505, 0.014, '#bfd6b6', 0.9, 7],
] as const;

function ridgeShape(base: number, amp: number, colour: string, a: number, seed: number): DesignShape {
  const random = seededRandom(seed);
  const waves = [0, 1, 2].map((n) => ({ k: 2.4 + 3.1 * n + random(), phase: 6.28 * random(), amplitude: amp / (1 + n) }));
  const curve = (x: number) => {
    let sum = 0;
    for (const wave of waves) sum += wave.amplitude * Math.sin((3 * wave.k * x) / 1280 + wave.phase);
    return 720 * (base - sum);
  };
  return poly([[-768, 432], ...stepped(curve, -768, 2048, 28), [2048, 432]], colour, a);
}

function rowStripes(draw: Draws): SceneItem {
  const stripes = Array.from({ length: 4 }, (_, t) => {
    const n = 0.46 * (t - 1.6) + 0.1 * (draw() - 0.5);
    const r = n + 0.13 + 0.08 * draw();
    return poly(
      [
        [0, 0],
        [2816 * n, 648],
        [2816 * r, 648],
      ],
      t % 2 === 1 ? '#8fbf74' : '#f3f6cf',
      0.06,
    );
  });
  return group(0.37, 0.5, stripes);
}

function farTrees(draw: Draws): SceneItem {
  const shapes = Array.from({ length: 70 }, (_, n): DesignShape[] => {
    const x = -768 + 2816 * draw();
    const r = 720 * (0.011 + 0.012 * draw());
    const y = 360 + 7.2 * (draw() - 0.3);
    return [
      poly(
        [
          [x - 1, y - 0.3 * r],
          [x + 1, y - 0.3 * r],
          [x + 1, y + 0.6 * r],
          [x - 1, y + 0.6 * r],
        ],
        '#b9ad94',
        0.5,
      ),
      circle(x, y - 1.1 * r, r, n % 3 === 0 ? '#c1d8b6' : '#b4cdb0', 0.88),
    ];
  });
  return centred(shapes.flat(), { id: 'far-trees' });
}

function lightPatches(draw: Draws): SceneItem[] {
  return Array.from({ length: 30 }, () => {
    const n = 0.12 + 0.88 * draw();
    const x = 473.6 + 1056 * n * (draw() - 0.45);
    const i = (14 + 30 * draw()) * (0.35 + n);
    const a = 2 * Math.PI * draw();
    const rate = 0.08 + 0.12 * draw();
    return group(
      x / 1280,
      (364 + 360 * n) / 720,
      [ell(0.05 * i, 0, i, 0.26 * i, '#fff3c0', 0.227), ell(0, 0, 0.6 * i, 0.156 * i, '#fffbe4', 0.227)],
      {
        life: { wander: { rx: u(12 * n), ry: 0, rate, phase: 0 }, twinkle: { rate: 1.7 * rate, phase: ((2 * a) / (2 * Math.PI)) % 1 } },
      },
    );
  });
}

/** The cubic bough from the top left corner. */
function boughPoint(t: number): Point {
  const p: Point[] = [
    [0, 0],
    [89.6, 14.4],
    [179.2, 50.4],
    [256, 72],
  ];
  const s = 1 - t;
  const w = [s * s * s, 3 * s * s * t, 3 * s * t * t, t * t * t];
  return [w.reduce((sum, k, i) => sum + k * p[i][0], 0), w.reduce((sum, k, i) => sum + k * p[i][1], 0)];
}

function branch(): SceneItem {
  const random = seededRandom(24462);
  const shapes: DesignShape[] = [
    line(
      Array.from({ length: 11 }, (_, i) => boughPoint(i / 10)),
      '#7d6049',
      5.5,
    ),
  ];
  for (let k = 0; k < 9; k++) {
    const t = (k + 1) / 10;
    const at: Point = [256 * t, 720 * (0.1 * t + 0.02 * (1 - t) * Math.sin(3 * t))];
    const angle = (k % 2 === 1 ? 1 : -1) * (0.7 + 0.5 * random()) + 0.35;
    const a = 720 * (0.032 + 0.02 * random());
    const tip: Point = [at[0] + a * Math.cos(angle), at[1] + a * Math.sin(angle)];
    const mid: Point = [(at[0] + tip[0]) / 2, (at[1] + tip[1]) / 2];
    const bulge: Point = [-0.32 * a * Math.sin(angle), 0.32 * a * Math.cos(angle)];
    shapes.push(
      path(
        outline(at, [q([mid[0] + bulge[0], mid[1] + bulge[1]], tip), q([mid[0] - bulge[0], mid[1] - bulge[1]], at)]),
        k % 3 === 0 ? '#9cc47c' : '#7fae6c',
        0.96,
      ),
      line([at, tip], '#5f8f5c', 0.8, 0.5),
    );
  }
  for (const [t, colour, drop] of [
    [0.78, '#d9534f', 0.035],
    [0.95, '#e8b64a', 0.03],
  ] as const) {
    const top: Point = [256 * t, 72 * t + 2.88];
    const end: Point = [top[0], top[1] + 252 * drop];
    const fruit: Point = [end[0], end[1] + 7];
    shapes.push(
      line([top, end], '#6f5a3e', 1.4),
      circle(fruit[0], fruit[1], 7, colour),
      circle(fruit[0] - 2.5, fruit[1] - 2.5, 2.2, '#ffd9c8', 0.75),
    );
  }
  return group(-0.02, 0.02, shapes, { life: { sway: { amp: 0.008, rate: 0.36, wind: 0 } } });
}

export function buildOrchard(seed: number, sky: SceneSky): SceneRecord {
  const draw = draws(seededRandom(seed));
  const items: SceneItem[] = [
    light(0.19, 0.17, 576, 306, '255,233,178', 0.55, { pulse: 0.27 }),
    light(0.19, 0.17, 179.2, 179.2, '255,246,214', 0.9, { pulse: 0.27 }),
    group(0.19, 0.17, [circle(0, 0, 22, '#fffbe6')], { id: 'sun' }),
    centred(
      farRidges.map(([base, amp, colour, a, ridgeSeed]) => ridgeShape(base, amp, colour, a, ridgeSeed)),
      { id: 'ridges' },
    ),
    light(0.37, 0.5, 832, 108, '255,244,206', 0.85),
    {
      t: 'band',
      id: 'meadow',
      y0: 0.5,
      y1: 1.7,
      stops: [
        [0, '#eaf0c6'],
        [0.12, '#dbe9b2'],
        [0.36, '#c3dc9b'],
        [0.62, '#a9cc84'],
        [1, '#98c076'],
      ],
    },
    rowStripes(draw),
    farTrees(draw),
    ...lightPatches(draw),
    behaviour('fruit-trees', { seed: 1492, vanishX: 0.37, horizon: 0.5, reachLeft: -0.3, reachRight: 1.3 }),
  ];
  return sceneRecord(seed, sky, items, [branch()]);
}
