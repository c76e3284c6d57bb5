import { seededRandom } from '../../document/brushHelpers';
import { worldBackdrops } from '../backdrops';
import { worldSeeds } from '../worldSeeds';
import type { SceneItem, SceneRecord, SceneSky } from '../../document/types';
import {
  circle,
  curvedLine,
  draws,
  drift,
  ell,
  group,
  groupAt,
  path,
  poly,
  sceneRecord,
  u,
  type DesignShape,
  type Draws,
} from './builderKit';

// The Floating Island: a rock of meadow floating in haze under drifting clouds, the default world.

/** Where the island's top stands on the design canvas; its later parts are placed around it. */
const centre = { x: 640, y: 396 };
const span = Math.min(896, 1008) * 0.62;
const half = span / 2;
const rim = 0.075 * span;
const depth = 0.4 * span;

const sunHalo = (): SceneItem =>
  group(
    0.82,
    0.15,
    Array.from({ length: 9 }, (_, j) => circle(0, 0, 30 + 22 * j, '#fff1c9', 0.07)),
  );

function islet(n: number, draw: Draws): SceneItem {
  const r = 50 + 60 * draw();
  const y = 720 * (0.1 + 0.13 * n + 0.05 * draw());
  const speed = 1 + 1.4 * draw();
  const start = 1580 * draw();
  return group(
    0,
    y / 720,
    [
      ell(0, 0, r / 2, 0.06 * r, '#bcd6c6', 0.85),
      path(
        [
          [-r / 2, 0],
          [-0.4 * r, 0.22 * r],
          [-0.1 * r, 0.34 * r],
          [0.02 * r, 0.42 * r],
          [0.2 * r, 0.3 * r],
          [0.42 * r, 0.18 * r],
          [r / 2, 0],
        ],
        '#b5c8d6',
        0.8,
      ),
    ],
    { id: `islet-${n}`, life: { drift: drift(speed, start, 1580, 150) } },
  );
}

/** The clouds' layers: count, size, alpha, speed and height. */
const cloudLayers = [
  { count: 4, size: 1.35, alpha: 0.6, speed: 5, height: 0.12 },
  { count: 4, size: 1, alpha: 0.72, speed: 9, height: 0.3 },
  { count: 3, size: 0.7, alpha: 0.85, speed: 15, height: 0.5 },
];
const cloudXs = [-0.18, 0.455, 0.125, 0.89, 0.015, 0.46, 0.395, 1.025, 1.17, 0.81, -0.16];

function clouds(draw: Draws): SceneItem[] {
  const made: SceneItem[] = [];
  for (const layer of cloudLayers) {
    const o = layer.size;
    for (let c = 0; c < layer.count; c++) {
      const puffs = 5 + Math.floor(3 * draw());
      const shapes: DesignShape[] = [];
      for (let t = 0; t < puffs; t++) {
        const x = (t - puffs / 2) * 34 * o + 12 * (draw() - 0.5);
        const r = (20 + 18 * draw()) * o;
        const y = 14 * o * (draw() - 0.5);
        shapes.push(ell(x, y + 0.2 * r, r, r, '#c9d9e8', 0.5 * layer.alpha), ell(x, y, r, r, '#ffffff', layer.alpha));
      }
      const y = 720 * (layer.height + 0.18 * draw());
      const speed = layer.speed * (0.8 + 0.4 * draw());
      draw.skip(1);
      const x = cloudXs[made.length];
      made.push(
        group(x, y / 720, shapes, {
          id: `cloud-${made.length + 3}`,
          s: 0.55,
          life: { drift: { speed: u(0.55 * speed), at: (x + 0.6) / 2.2 } },
        }),
      );
    }
  }
  return made;
}

function island(draw: Draws): SceneItem {
  const c = half;
  const shapes: DesignShape[] = [
    ell(0, 282.208, 0.7 * c, 14, '#8aa6bd', 0.1),
    path(
      [
        [-277.76, 0],
        [-286.0928, 0.35 * depth],
        [-152.768, 0.75 * depth],
        [0.04 * c, depth],
        [0.55 * c, 0.72 * depth],
        [1.03 * c, 0.32 * depth],
        [c, 0],
      ],
      '#b59b78',
    ),
  ];
  for (let i = 0; i < 9; i++) {
    const f = 0.2 + 0.5 * draw();
    const n = depth * f;
    const r = 1.05 * c * (1 - f);
    const x = 1.4 * r * (draw() - 0.5);
    const s = Math.min(c * (0.12 + 0.14 * draw()), 0.35 * r);
    shapes.push(
      poly(
        [
          [x, n - 0.6 * s],
          [x + s, n + 0.3 * s],
          [x + 0.2 * s, n + s],
          [x - 0.8 * s, n + 0.4 * s],
        ],
        '#8e8479',
        0.28 + 0.16 * draw(),
      ),
    );
  }
  for (let e = 0; e < 3; e++) {
    const y = depth * (0.18 + 0.16 * e);
    const w = c * (0.95 - 0.26 * e);
    shapes.push(
      curvedLine(
        [
          [-w, y],
          [-0.3 * w, y + 10],
          [0.3 * w, y + 8],
          [w, y - 2],
        ],
        '#7e7062',
        1,
        0.3,
      ),
    );
  }
  shapes.push(
    ell(0, 0.35 * rim, c, 1.05 * rim, '#9d8466'),
    ell(0, 0, c, rim, '#a9d18d'),
    ell(0, -0.12 * rim, 0.94 * c, 0.8 * rim, '#bcdfa0'),
  );
  return group(0.5, 0.55, shapes, { id: 'island' });
}

function roots(draw: Draws): SceneItem[] {
  return Array.from({ length: 7 }, () => {
    const x = centre.x + 1.3 * half * (draw() - 0.5);
    const y = centre.y + depth * (0.2 + 0.25 * draw()) + 0.05 * Math.abs(x - centre.x);
    const i = 22 + 40 * draw();
    const a = 14 * (draw() - 0.5);
    const b = 18 * (draw() - 0.5);
    const d = 10 * (draw() - 0.5);
    const root = curvedLine(
      [
        [0, 0],
        [a, 0.4 * i],
        [b, 0.7 * i],
        [d, i],
      ],
      '#6f8a52',
      1.2,
      0.75,
    );
    return groupAt(x, y, [root], { life: { sway: { amp: 0, rate: 1, wind: 0.3 } } });
  });
}

function grass(draw: Draws): SceneItem[] {
  return Array.from({ length: 70 }, () => {
    const g = Math.PI * draw();
    const x = centre.x + 0.985 * half * Math.cos(g);
    const y = centre.y + 0.985 * rim * Math.sin(g);
    const h = 3 + 6 * draw();
    const w = 3 * (draw() - 0.5);
    const colour = draw() < 0.5 ? '#86b56a' : '#9ccb80';
    const blade = curvedLine(
      [
        [0, 0],
        [0.5 * w, -0.5 * h],
        [w, -h],
      ],
      colour,
      1.1,
    );
    return groupAt(x, y, [blade], { life: { sway: { amp: 0, rate: 1, wind: 0.65 } } });
  });
}

function motes(draw: Draws): SceneItem[] {
  return Array.from({ length: 14 }, () => {
    const x = centre.x + 1.5 * half * (draw() - 0.5);
    const phase = draw();
    const rate = 0.03 + 0.03 * draw();
    const height = 90 + 150 * draw();
    return group(x / 1280, 0.55, [circle(0, 0, 1.5, '#fffbe0', 0.7)], { life: { rise: { height: u(height), rate, phase } } });
  });
}

let shared: SceneRecord | undefined;

/** The island's record, built once (by `build` when it is the first to ask) and shared by every island scene. */
export function islandWorld(build = () => buildIsland(worldSeeds.island, worldBackdrops.island)): SceneRecord {
  return (shared ??= build());
}

export function buildIsland(seed: number, sky: SceneSky): SceneRecord {
  const draw = draws(seededRandom(seed));
  const items = [
    sunHalo(),
    ...[0, 1, 2].map((n) => islet(n, draw)),
    ...clouds(draw),
    island(draw),
    ...roots(draw),
    ...grass(draw),
    ...motes(draw),
  ];
  return sceneRecord(seed, sky, items);
}
