import { seededRandom } from '../../document/brushHelpers';
import type { SceneItem, SceneRecord, SceneSky } from '../../document/types';
import {
  behaviour,
  bend,
  circle,
  draws,
  ell,
  glow,
  group,
  light,
  line,
  poly,
  sceneRecord,
  u,
  type DesignShape,
  type Draws,
  type Point,
} from './builderKit';

// The tiny planet: a round world with a village on its rim, circled by its sun, its moon and its
// clouds; the village lamps light on the side turned from the sun.

const centre = { x: 640, y: 345.6 };
const R = 216;
const sun = { sunRx: u(563.2), sunRy: u(288), sunRate: 0.03, sunPhase: -2.3 };
/** An angle stored as a phase: its fraction of a turn. */
const phaseOf = (angle: number) => (((angle / (2 * Math.PI)) % 1) + 1) % 1;
/** An angle wrapped to -pi..pi. */
const wrapped = (angle: number) => Math.atan2(Math.sin(angle), Math.cos(angle));

function sunAndMoon(): SceneItem[] {
  return [
    group(0.5, 0.48, [glow(0, 0, 367.2, 367.2, '255,236,186', 0.55), circle(0, 0, 21, '#fffbe8')], {
      id: 'sun',
      life: { orbit: { rx: u(563.2), ry: u(288), rate: 0.03, phase: phaseOf(-2.3) } },
    }),
    group(
      0.5,
      0.48,
      [
        glow(0, 0, 162, 162, '222,226,255', 0.6),
        circle(0, 0, 13, '#f6f2e4'),
        circle(-4, -3, 3, '#e0dac6', 0.8),
        circle(4, 4, 4, '#e0dac6', 0.8),
        circle(3, -6, 2, '#e0dac6', 0.8),
      ],
      { id: 'moon', life: { orbit: { rx: u(461.824), ry: u(236.16), rate: 0.03, phase: phaseOf(-2.3 + Math.PI + 0.45) } } },
    ),
  ];
}

function clouds(draw: Draws): SceneItem[] {
  return Array.from({ length: 7 }, (_, n) => {
    const puffs = 5 + Math.floor(2 * draw());
    const i = R * (0.07 + 0.05 * draw());
    const a = 1.1 * puffs * i;
    const shapes: DesignShape[] = [ell(0, 0.12 * i, 0.55 * a, 0.3 * i, '#d2c8e6', 0.45)];
    for (let t = 0; t < puffs; t++) {
      const x = (t - (puffs - 1) / 2) * 1.1 * i;
      const radius = i * (0.55 + 0.6 * Math.sin((Math.PI * (t + 0.5)) / puffs)) * (0.9 + 0.2 * draw());
      shapes.push(circle(x, -0.55 * radius, radius, '#ffffff', 0.82));
    }
    const phase = phaseOf(2 * Math.PI * draw());
    const rate = (0.012 + 0.014 * draw()) * (n % 2 === 1 ? 1 : -1);
    const l = 1.4 + 0.75 * draw();
    return group(0.5, 0.48, shapes, {
      id: `cloud-${n}`,
      life: { orbit: { rx: u(1.2 * R * l), ry: u(0.76 * R * l), rate, phase, lean: 0.22 } },
    });
  });
}

type Kind = 'house' | 'tree' | 'lamp' | 'pine' | 'flowers' | 'tower';
const village: readonly Kind[] = [
  'house',
  'tree',
  'lamp',
  'pine',
  'flowers',
  'tree',
  'house',
  'pine',
  'tower',
  'flowers',
  'lamp',
  'tree',
  'house',
  'pine',
  'flowers',
  'lamp',
  'tree',
  'house',
  'pine',
  'flowers',
  'tree',
  'lamp',
];

const rect = (x0: number, y0: number, x1: number, y1: number, colour: string): DesignShape =>
  poly(
    [
      [x0, y0],
      [x1, y0],
      [x1, y1],
      [x0, y1],
    ],
    colour,
  );

/** A village piece's shapes and, when it has one, where its lamp hangs and how big it is. */
function piece(kind: Kind, o: number, c: number): { shapes: DesignShape[]; lamp?: { at: Point; size: number } } {
  switch (kind) {
    case 'tree':
      return {
        shapes: [
          line(
            [
              [0, 0],
              [0, -0.55 * c],
            ],
            '#a98b6c',
            0.07 * c,
          ),
          circle(0, -0.78 * c, 0.33 * c, ['#a9d48e', '#8fc7a0', '#d0dc92', '#b7d99f'][o % 4]),
          circle(-0.1 * c, -0.88 * c, 0.16 * c, '#ffffff', 0.3),
          circle(0.12 * c, -0.66 * c, 0.1 * c, '#6faa84', 0.3),
        ],
      };
    case 'pine':
      return {
        shapes: [
          rect(-0.03 * c, -0.12 * c, 0.03 * c, 0, '#a98b6c'),
          ...(
            [
              [0.08, 0.26],
              [0.3, 0.2],
              [0.5, 0.14],
            ] as const
          ).map(([e, w]) =>
            poly(
              [
                [-c * w, -c * e],
                [0, -c * (e + 0.34)],
                [c * w, -c * e],
              ],
              o % 2 === 1 ? '#84bf9f' : '#74b093',
            ),
          ),
        ],
      };
    case 'house':
      return {
        shapes: [
          rect(-0.22 * c, -0.3 * c, 0.22 * c, 0, ['#f6e9c9', '#f3d9d2', '#e4e8cf'][o % 3]),
          poly(
            [
              [-0.29 * c, -0.3 * c],
              [0, -0.56 * c],
              [0.29 * c, -0.3 * c],
            ],
            ['#e5a894', '#8fb7bd', '#cf9fb4'][o % 3],
          ),
          rect(-0.17 * c, -0.2 * c, -0.1 * c, 0, '#b78f78'),
          rect(0.03 * c, -0.2 * c, 0.13 * c, -0.1 * c, '#cdbfa0'),
        ],
        lamp: { at: [0.08 * c, -0.15 * c], size: 0.07 * c },
      };
    case 'lamp':
      return {
        shapes: [
          line(
            [
              [0, 0],
              [0, -0.5 * c],
            ],
            '#8a8f9e',
            0.035 * c,
          ),
          circle(0, -0.52 * c, 0.05 * c, '#cfc9b0'),
        ],
        lamp: { at: [0, -0.52 * c], size: 0.06 * c },
      };
    case 'tower':
      return {
        shapes: [
          poly(
            [
              [-0.13 * c, 0],
              [-0.09 * c, -0.62 * c],
              [0.09 * c, -0.62 * c],
              [0.13 * c, 0],
            ],
            '#f8f1e2',
          ),
          poly(
            [
              [-0.115 * c, -0.26 * c],
              [-0.1 * c, -0.38 * c],
              [0.1 * c, -0.38 * c],
              [0.115 * c, -0.26 * c],
            ],
            '#e8a09a',
          ),
          poly(
            [
              [-0.13 * c, -0.62 * c],
              [0, -0.8 * c],
              [0.13 * c, -0.62 * c],
            ],
            '#8fb7bd',
          ),
        ],
        lamp: { at: [0, -0.68 * c], size: 0.06 * c },
      };
    case 'flowers':
      return {
        shapes: (
          [
            [-0.09, -0.05, 0.3, '#f7c9d6'],
            [0, 0, 0.4, '#fff0b0'],
            [0.1, 0.06, 0.27, '#d9cdf2'],
          ] as const
        ).flatMap(([x, lean, height, colour]) => [
          line(bend([c * x, 0], [c * (x + lean / 2), (-c * height) / 2], [c * (x + lean), -c * height], 5), '#6fa98c', 0.025 * c),
          circle(c * (x + lean), -c * height, 0.06 * c, colour),
          circle(c * (x + lean), -c * height, 0.025 * c, '#f4b04e'),
        ]),
      };
  }
}

function villageItems(draw: Draws): { groups: SceneItem[]; lamps: SceneItem[] } {
  const groups: SceneItem[] = [];
  const lamps: SceneItem[] = [];
  village.forEach((kind, o) => {
    const s = (2 * Math.PI * o) / 22 + 0.09 * (draw() - 0.5);
    const c = R * (0.27 + 0.15 * draw());
    const made = piece(kind, o, c);
    const turn = s + Math.PI / 2;
    if (made.lamp) {
      const [ox, oy] = made.lamp.at;
      const foot: Point = [centre.x + 0.975 * R * Math.cos(s), centre.y + 0.975 * R * Math.sin(s)];
      const x = foot[0] + ox * Math.cos(turn) - oy * Math.sin(turn);
      const y = foot[1] + ox * Math.sin(turn) + oy * Math.cos(turn);
      lamps.push(
        behaviour('village-lamp', {
          dx: u(x - centre.x),
          dy: u(y - centre.y),
          size: u(made.lamp.size),
          angle: s,
          phase: 2 * Math.PI * draw(),
          index: lamps.length,
          centreX: 0.5,
          centreY: 0.48,
          radius: u(R),
          ...sun,
        }),
      );
    }
    draw.skip(1);
    groups.push(
      group(0.5, 0.48, made.shapes, {
        r: wrapped(turn),
        life: { sway: { amp: 0.025, rate: 0.8, wind: 0 }, orbit: { rx: u(210.6), ry: u(210.6), rate: 0, phase: phaseOf(s) } },
      }),
    );
  });
  return { groups, lamps };
}

export function buildPlanet(seed: number, sky: SceneSky): SceneRecord {
  const draw = draws(seededRandom(seed));
  const items: SceneItem[] = [...sunAndMoon(), light(0.5, 0.48, 356.4, 356.4, '255,250,236', 0.65), ...clouds(draw)];
  const { groups, lamps } = villageItems(draw);
  items.push(
    ...groups,
    ...lamps,
    behaviour('planet-ground', { x: 0.5, y: 0.48, radius: u(R), ...sun }, 'tiny-planet'),
    behaviour('planet-life', { x: 0.5, y: 0.48, radius: u(R), seed: 2028, count: 22 }),
  );
  return sceneRecord(seed, sky, items);
}
