import { seededRandom } from '../../document/brushHelpers';
import type { SceneItem, SceneRecord, SceneSky } from '../../document/types';
import {
  behaviour,
  circle,
  draws,
  drift,
  ell,
  glow,
  group,
  poly,
  sceneRecord,
  u,
  type DesignShape,
  type Draws,
  type Point,
} from './builderKit';

// Starfield: stars, the moon, faint clouds, dark hills and fireflies; creations are moonlit.

const tau = 2 * Math.PI;

function stars(draw: Draws): SceneItem[] {
  return Array.from({ length: 230 }, () => {
    const x = 1280 * draw();
    const y = 619.2 * draw();
    const size = 0.4 + 1.7 * draw() ** 3;
    const phase = tau * draw();
    const rate = 0.6 + 1.8 * draw();
    return group(x / 1280, y / 720, [circle(0, 0, size, size > 1.4 ? '#fff4d6' : '#dfe8ff')], {
      life: { twinkle: { rate, phase: phase / tau } },
    });
  });
}

function moon(): SceneItem {
  const craters = [
    [-14, -10, 9],
    [12, 8, 12],
    [-6, 20, 6],
    [18, -18, 5],
  ];
  return group(
    0.2,
    0.2,
    [
      ...Array.from({ length: 10 }, (_, j) => circle(0, 0, 48 + 20 * j, '#dfe6ff', 0.035)),
      circle(0, 0, 46, '#f6f1dc'),
      ...craters.map(([x, y, r]) => circle(x, y, r, '#e3dcc0', 0.7)),
    ],
    { id: 'moon' },
  );
}

function clouds(draw: Draws): SceneItem[] {
  return Array.from({ length: 6 }, (_, n) => {
    const puffs = 6 + Math.floor(3 * draw());
    const k = 0.8 + 1.2 * draw();
    const shapes: DesignShape[] = [];
    for (let t = 0; t < puffs; t++) {
      const y = 8 * (draw() - 0.5);
      const rx = (34 + 26 * draw()) * k;
      const ry = (6 + 5 * draw()) * k;
      shapes.push(ell((t - puffs / 2) * 46 * k, y, rx, ry, '#aab7e0', 0.12));
    }
    const y = 720 * (0.14 + 0.5 * draw());
    const speed = 3 + 6 * draw();
    const start = 1980 * draw();
    return group(0, y / 720, shapes, { id: `cloud-${n}`, life: { drift: drift(speed, start, 1980, 350) } });
  });
}

const hillLayers = [
  { level: 0.9, height: 0.05, colour: '#1d2848', phase: 0 },
  { level: 0.95, height: 0.04, colour: '#131b34', phase: 1.7 },
];

function hills(): SceneItem[] {
  return hillLayers.map(({ level, height, colour, phase }) => {
    const pts: Point[] = [[-512, 1152]];
    for (let i = 0; i <= 58; i++) {
      const x = -512 + (i * 2304) / 58;
      pts.push([x, 720 * level - 720 * height * Math.sin((5 * x) / 1280 + phase) - 216 * height * Math.sin((13 * x) / 1280 + phase)]);
    }
    pts.push([1792, 1152]);
    return group(0, 0, [poly(pts, colour, 0.96)]);
  });
}

function fireflies(draw: Draws): SceneItem[] {
  return Array.from({ length: 14 }, () => {
    const x = 1280 * draw();
    const y = 720 * (0.78 + 0.14 * draw());
    const rx = 30 + 70 * draw();
    const ry = 14 + 30 * draw();
    const phase = tau * draw();
    const rate = 0.15 + 0.25 * draw();
    return group(x / 1280, y / 720, [glow(0, 0, 7, 7, '246,229,138', 0.1), circle(0, 0, 1.6, '#fff3a8', 0.7)], {
      life: { wander: { rx: u(rx), ry: u(ry), rate }, twinkle: { rate: 1.3, phase: phase / tau } },
    });
  });
}

export function buildNight(seed: number, sky: SceneSky): SceneRecord {
  const draw = draws(seededRandom(seed));
  const items = [
    ...stars(draw),
    moon(),
    ...clouds(draw),
    ...hills(),
    ...fireflies(draw),
    behaviour('shooting-star', { every: 15, lasts: 1.2 }),
  ];
  return sceneRecord(seed, sky, items);
}
