import { seededRandom } from '../../document/brushHelpers';
import type { SceneItem, SceneRecord, SceneSky } from '../../document/types';
import {
  behaviour,
  centred,
  draws,
  ell,
  glow,
  group,
  groupAt,
  light,
  line,
  poly,
  ring,
  sceneRecord,
  u,
  type DesignShape,
  type Draws,
  type Point,
} from './builderKit';

// The dreamscape: auroras over a still mirror, a glowing ring standing on the horizon like a door
// with hills seen through it, lamps on the far shore and their reflections.

const horizon = 460.8;
const door = { x: 819.2, y: 237.6, r: 128, rx: 120.32, ry: 128 };

function auroras(draw: Draws): SceneItem[] {
  return (
    [
      [0.13, 0.045, 1.3, 0.07, 7332036, 1],
      [0.23, 0.05, 0.95, -0.052, 13143280, 0.8],
      [0.33, 0.035, 1.6, 0.04, 9427199, 0.65],
    ] as const
  ).map(([base, amp, length, rate, colour, alpha], n) =>
    behaviour('aurora-ribbon', { base, amp, length, phase: 6 * draw(), rate, colour, alpha }, `aurora-${n}`),
  );
}

const throughHills = [
  ['#a9d9a4', 0.6, 0.4, 0.1, 2.1, 0.5],
  ['#8ec99b', 0.66, 0.56, 0.08, 3, 2.2],
] as const;

function ringGroup(): SceneItem {
  const { r, rx, ry } = door;
  const hills = throughHills.map(([colour, a, level, amp, frequency, phase]) => {
    const xs = Array.from({ length: 29 }, (_, k) => -rx + (2 * rx * k) / 28);
    const edge = xs.map((x): Point => [x, 0.98 * ry * Math.sqrt(Math.max(0, 1 - (x / rx) ** 2))]);
    const tops = edge.map(([x, e]): Point => [x, Math.min(e, r * (level + amp * Math.sin((frequency * x) / r + phase)))]);
    return poly([...tops, ...edge.reverse()], colour, a);
  });
  return group(
    0.64,
    0.33,
    [
      ell(0, 0, rx - 2, ry - 2, '#dff8dc', 0.07),
      glow(0, 64, 96, 51.2, '245,255,206', 0.8),
      glow(-38.4, 58.88, 35.2, 35.2, '255,255,235', 0.9),
      ...hills,
      ring(0, 0, rx, ry, '#fff1c9', 16, 0.1),
      ring(0, 0, rx, ry, '#fff6dd', 7, 0.22),
      ring(0, 0, rx, ry, '#fffaf0', 2.6, 0.96),
    ],
    { id: 'ring', r: -0.16, life: { sway: { amp: 0.035, rate: 0.045, wind: 0 } } },
  );
}

/** The shore lamps, and their reflections kept for the mirror. */
function lamps(draw: Draws): { item: SceneItem; reflections: DesignShape[] } {
  const shapes: DesignShape[] = [];
  const reflections: DesignShape[] = [];
  for (let tries = 0; tries < 7; tries++) {
    const x = -768 + 2309.12 * draw() + 153.6;
    if (Math.abs(x - door.x) < 64) continue;
    const count = 2 + Math.floor(3 * draw());
    for (let k = 0; k < count; k++) {
      const lx = x + 64 * (draw() - 0.5);
      const r = 0.8 + 1.3 * draw();
      const haloY = 459.8 - 2 * draw();
      shapes.push(ell(lx, haloY, 4.5 * r, 4.5 * r, '#ffeec2', 0.1), ell(lx, 459.3, r, r, '#fff3d2', 0.85));
      reflections.push(
        line(
          [
            [lx - 2, 465.8 + r],
            [lx + 2, 465.8 + r],
          ],
          '#fff3d2',
          1.4,
          0.26,
        ),
      );
    }
  }
  return { item: centred(shapes), reflections };
}

function glints(): SceneItem[] {
  return Array.from({ length: 34 }, (_, e) => {
    const under = e < 18;
    const span = under ? 180.48 : 1152;
    const x = (under ? door.x : 640) + (((53 * e) % 29) / 28 - 0.5) * span;
    const o = ((37 * e) % 23) / 22;
    const y = 463.8 + o * (under ? 166.07 : 259.2);
    const half = 5 + 3 * (e % 5) + 8 * o;
    const glint = line(
      [
        [-half, 0],
        [half, 0],
      ],
      under ? '#fff6dc' : '#dff7ff',
      1.2,
      ((under ? 0.34 : 0.16) * 0.7) / 0.75,
    );
    return groupAt(x, y, [glint], {
      life: { twinkle: { rate: 0.5 + 0.09 * (e % 7), phase: ((2.1 * e) % (2 * Math.PI)) / (2 * Math.PI) } },
    });
  });
}

function wanderers(draw: Draws): SceneItem[] {
  return (
    [
      [-0.02, 0.9, 0.2, '190,255,225'],
      [1.03, 0.84, 0.24, '205,235,255'],
    ] as const
  ).map(([x, y, size, rgb]) => {
    const reach = 10 + 14 * draw();
    draw.skip(1);
    return light(x, y, 360 * size, 360 * size, rgb, 0.16, { life: { wander: { rx: u(reach), ry: u(0.6 * reach), rate: 0.05, phase: 0 } } });
  });
}

export function buildDreamscape(seed: number, sky: SceneSky): SceneRecord {
  const draw = draws(seededRandom(seed));
  const items: SceneItem[] = [
    ...auroras(draw),
    light(0.64, 0.33, 294.4, 294.4, '214,255,230', 0.378, { pulse: 0.31 }),
    light(0.64, 0.33, 172.8, 172.8, '255,244,205', 0.45, { pulse: 0.31 }),
    group(0.64, 0.33, [ring(0, 0, 135.96, 124.4, '#e9fff3', 1.1, 0.4)], { r: 0.34, life: { sway: { amp: 0.05, rate: 0.037, wind: 0 } } }),
    ringGroup(),
    light(0.5, 0.63, 1216, 72, '196,236,236', 0.9),
  ];
  const shore = lamps(draw);
  items.push(
    shore.item,
    {
      t: 'band',
      id: 'mirror',
      y0: 0.64,
      y1: 1.74,
      stops: [
        [0, '#eafaf4', 0.42],
        [0.1, '#e4f6f2', 0.2],
        [0.3, '#a0b9d7', 0.06],
        [0.6, '#5b6fa8', 0.12],
        [1, '#5062a0', 0.26],
      ],
    },
    centred([
      line(
        [
          [-768, horizon],
          [2048, horizon],
        ],
        '#f2fffb',
        1.5,
        0.7,
      ),
    ]),
    light(0.64, (horizon + 0.372 * 223.2) / 720, 96, 165.6, '244,255,226', 0.375),
    behaviour('door-light', { x: 0.64, y: 0.33, size: u(128), horizon: 0.64, tilt: -0.16 }),
    ...glints(),
    centred(shore.reflections),
    behaviour('floor-reflections', { horizon: 0.64 }),
    behaviour('wisps', { count: 8, seed: 2719, horizon: 0.64 }),
  );
  draw.skip(56);
  return sceneRecord(seed, sky, items, wanderers(draw));
}
