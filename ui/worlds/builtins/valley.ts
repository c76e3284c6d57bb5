import { seededRandom } from '../../document/brushHelpers';
import type { SceneItem, SceneRecord, SceneSky } from '../../document/types';
import { ridgeCurve } from '../sceneItems';
import {
  behaviour,
  circle,
  design,
  draws,
  drift,
  edgeTufts,
  ell,
  glow,
  group,
  groupAt,
  light,
  line,
  poly,
  sampled,
  sceneRecord,
  wake,
  type DesignShape,
  type Draws,
  type Point,
} from './builderKit';

// The valley: layered ridges in a warm haze, poplars, a lake that answers water, and a meadow.

type Ridge = Extract<SceneItem, { t: 'ridge' }>;
const ridge = (
  id: string,
  base: number,
  amp: number,
  rise: number,
  dip: number,
  seed: number,
  c: string,
  crest: string,
  a?: number,
): Ridge => ({
  t: 'ridge',
  id,
  base,
  amp,
  rise,
  dip,
  seed,
  c,
  a,
  crest,
});

const farRidges = ridge('far-ridges', 0.4, 0.03, 0.08, 0.02, 11, '#c9d4e6', '#fff4d8', 0.95);
const behindRidges = ridge('behind-ridges', 0.47, 0.04, 0.15, 0.03, 23, '#b2c9da', '#fff0d0', 0.96);
const valleyHills = ridge('valley-hills', 0.55, 0.045, 0.25, 0.04, 37, '#9fc2b8', '#fff0cc');
const nearHills = ridge('near-hills', 0.63, 0.04, 0.34, 0.06, 41, '#88b49c', '#fff2d0');
const [r1, r2, r3, r4] = [farRidges, behindRidges, valleyHills, nearHills].map((item) => ridgeCurve(item, design.width, design.height));

/** The meadow's edge. */
function ground(x: number): number {
  const s = (x - 640) / 640;
  return 720 * (0.745 - 0.012 * Math.sin(2.4 * s + 0.6) - 0.13 * s * s);
}

/** A cloud of light drifting along a ridge: id, y, width, height, alpha, speed. */
function cloudLight(draw: Draws, id: string, y: number, width: number, height: number, a: number, speed: number): SceneItem {
  const moving = speed * (0.8 + 0.4 * draw());
  const start = 2816 * draw();
  return light(0, y / 720, width / 2, height / 2, '255,250,236', a, { id, life: { drift: drift(moving, start, 2816, 768) } });
}

const poplarTiers = [
  [0, 0.5],
  [0.34, 0.4],
  [0.66, 0.27],
] as const;

/** Poplars standing on a ridge curve. */
function poplars(
  draw: Draws,
  count: number,
  curve: (x: number) => number,
  size: number,
  inner: number,
  reach: number,
  colour: string,
): SceneItem[] {
  return Array.from({ length: count }, () => {
    const side = draw() < 0.5 ? -1 : 1;
    const x = 640 + side * (inner + draw() * reach) * 640;
    const y = curve(x) + 3;
    const h = size * (0.6 + 0.8 * draw());
    const tiers = poplarTiers.map(([e, w]) =>
      poly(
        [
          [-h * w, -h * e],
          [0, -h * (e + 0.55)],
          [h * w, -h * e],
        ],
        colour,
        0.9,
      ),
    );
    return groupAt(x, y, tiers);
  });
}

function glints(): SceneItem[] {
  return Array.from({ length: 12 }, (_, e) => {
    const x = 640 + (((37 * e) % 11) - 5) * 23.936;
    const y = 450 + (((17 * e) % 7) - 3) * 2.16;
    const half = 6 + 4 * (e % 4);
    const glint = line(
      [
        [-half, 0],
        [half, 0],
      ],
      '#ffffff',
      1.3,
    );
    return groupAt(x, y, [glint], {
      life: { twinkle: { rate: 1.4, phase: ((1.9 * e) % (2 * Math.PI)) / (2 * Math.PI) } },
      wake: wake(['water'], 1000, 0.22, 0.08),
    });
  });
}

function sunRays(): SceneItem {
  const rays = Array.from({ length: 7 }, (_, j) => {
    const a = Math.PI / 2 + 0.21 * (j - 3);
    const spread = 0.03 + 0.008 * (j % 3);
    const at = (angle: number): Point => [792 * Math.cos(angle), 792 * Math.sin(angle)];
    return poly([[0, 0], at(a - spread), at(a + spread)], '#fff3cc', 0.136);
  });
  return group(0.5, 0.32, rays, { life: { sway: { amp: 0.025, rate: 0.1 } }, wake: wake(['any'], 1000, 0.59, 0.05) });
}

function meadow(): SceneItem {
  const fill = (offset: number, c: string, a?: number) =>
    poly([...sampled((x) => ground(x) + offset, -768, 2048, 2816 / 58), [2048, 1440], [-768, 1440]], c, a);
  return group(
    0,
    0,
    [
      fill(0, '#d2e3a2'),
      fill(25.2, '#bbd88f', 0.85),
      fill(79.2, '#9fc887', 0.6),
      line(sampled(ground, -768, 2048, 2816 / 62), '#fffadd', 2, 0.6),
    ],
    { id: 'meadow' },
  );
}

const flowerColours = ['#fff6d8', '#f6c9d4', '#d9cdf0'];

function meadowPlants(draw: Draws): SceneItem[] {
  return Array.from({ length: 150 }, (_, t) => {
    const x = -768 + 2393.6 * draw() + 128;
    const d = draw();
    const y = ground(x) + 4 + d * (756 - ground(x));
    const scale = 0.55 + 1.1 * d;
    const shapes: DesignShape[] = [];
    if (t % 3 === 0) shapes.push(circle(0, 0, 1.3 * scale, flowerColours[Math.floor((t % 9) / 3)], 0.9));
    else {
      for (const k of [-1, 0, 1]) {
        const tip = -(5 + 5 * draw()) * scale;
        const colour = draw() < 0.5 ? '#86b676' : '#a7cf88';
        shapes.push(
          line(
            [
              [2 * k * scale, 0],
              [3.5 * k * scale, tip],
            ],
            colour,
            1.1,
          ),
        );
      }
    }
    return groupAt(x, y, shapes);
  });
}

const tufts = (draw: Draws): SceneItem[] =>
  edgeTufts(draw, {
    sides: [
      [-0.04, 0.13],
      [0.87, 1.04],
    ],
    count: 16,
    low: 0.05,
    spread: 0.1,
    lean: 30,
    blade: (h, o, index) =>
      poly(
        [
          [-2.5, 0],
          [0.4 * o, -0.6 * h],
          [o, -h],
          [0.5 * o, -0.5 * h],
          [2.5, 0],
        ],
        index % 3 === 0 ? '#93bf83' : '#6ea184',
        0.9,
      ),
    sway: () => ({ amp: 0.1, rate: 0.9 }),
  });

export function buildValley(seed: number, sky: SceneSky): SceneRecord {
  const draw = draws(seededRandom(seed));
  const items: SceneItem[] = [
    group(0.5, 0.32, [], {
      lit: [glow(0, 0, 608, 288, '255,236,184', 0.55), glow(0, 0, 217.6, 217.6, '255,246,214', 0.9)],
      wake: wake(['any'], 1000, 0.85, 0.03),
    }),
    group(0.5, 0.32, [circle(0, 0, 24, '#fffbe8')], { id: 'sun' }),
    farRidges,
    behindRidges,
    light(0.5, 0.42, 512, 151.2, '255,244,206', 0.75),
    cloudLight(draw, 'cloud-2', r1(640) + 28.8, 1408, 187.2, 0.9, 3),
    cloudLight(draw, 'cloud-3', r2(281.6) + 28.8, 1024, 144, 0.8, 4.5),
    cloudLight(draw, 'cloud-4', r2(1049.6) + 21.6, 896, 129.6, 0.75, -3.5),
    valleyHills,
    ...poplars(draw, 30, r3, 21.6, 0.45, 1.1, '#7ea9a1'),
    cloudLight(draw, 'cloud-6', r3(384) + 21.6, 1088, 144, 0.8, 5),
    cloudLight(draw, 'cloud-7', 432, 1152, 100.8, 0.75, -4),
    group(0.5, 0.625, [ell(0, 0, 217.6, 14.4, '#dceee4', 0.92), ell(0, 2.88, 174.08, 8.64, '#f8f3d4', 0.75)], { id: 'valley-lake' }),
    ...glints(),
    nearHills,
    ...poplars(draw, 36, r4, 36, 0.38, 1.17, '#5f9380'),
    sunRays(),
    meadow(),
    ...meadowPlants(draw),
    behaviour('rising-motes', {
      seed: 1618,
      count: 46,
      x0: 0.05,
      x1: 0.95,
      y0: 0.7,
      y1: 1,
      rate0: 0.018,
      rate1: 0.048,
      rise0: 0.35,
      rise1: 0.75,
      size0: 0.9,
      size1: 2.4,
      gather: 1,
    }),
    behaviour('bird-flock', { every: 38, lasts: 15, count: 5, high: 0.14 }),
  ];
  draw.skip(276);
  return sceneRecord(seed, sky, items, tufts(draw));
}
