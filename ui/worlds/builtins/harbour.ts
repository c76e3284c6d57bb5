import { clamp, seededRandom, smoothstep } from '../../document/brushHelpers';
import type { SceneItem, SceneRecord, SceneSky } from '../../document/types';
import {
  behaviour,
  bend,
  centred,
  circle,
  draws,
  drift,
  ell,
  glow,
  group,
  groupAt,
  l,
  light,
  line,
  outline,
  path,
  poly,
  q,
  rrect,
  sceneRecord,
  stepped,
  u,
  wake,
  type DesignShape,
  type Draws,
  type Point,
} from './builderKit';

// The harbour: a calm evening sea with a lighthouse on the mole, a headland of masts, drifting
// clouds and a sailing boat far out, and a quay of planks, bollards and a lamp in front.

const horizon = 309.6;
const colours = { A: '#c97f66', B: '#f1e6d0', G: '#caa769', C: '#7b9bb3', D: '#dfb561', E: '#faf4e6', L: '#fff0c6' };
const { A, B, G, L } = colours;
const quayLine = (x: number) => 720 * (0.79 + (0.15 * x) / 1280 + 0.02 * Math.sin((3.1 * x) / 1280 + 0.6));
const depth = (y: number) => clamp((y - horizon) / 410.4, 0, 1.2);
/** The mole's and the lighthouse's x on the design canvas. */
const moleX = 883.2;

const segment = (x0: number, y0: number, x1: number, y1: number, c: string, w: number, a?: number) =>
  line(
    [
      [x0, y0],
      [x1, y1],
    ],
    c,
    w,
    a,
  );

function clouds(draw: Draws): SceneItem[] {
  return Array.from({ length: 12 }, (_, n) => {
    const i = 1280 * (0.16 + 0.22 * draw());
    const y = 720 * (-0.22 + 0.55 * draw());
    const puffs = Array.from({ length: 5 }, () => ({
      x: 256 + 300 * (draw() - 0.5),
      y: 48 + 20 * (draw() - 0.5),
      rx: 90 + 110 * draw(),
      ry: 8 + 7 * draw(),
    }));
    const s = 1.3 * i;
    const c = 0.19 * s * (0.7 + 0.7 * draw());
    const sx = s / 512;
    const sy = c / 96;
    const shapes: DesignShape[] = puffs.flatMap((p) =>
      (
        [
          [5, '244,220,190', 0.5, 1, 1.5],
          [0, '204,213,220', 0.4, 1, 1.3],
          [-2, '253,249,240', 0.85, 0.9, 1],
        ] as const
      ).map(([dy, rgb, a, fx, fy]) => glow((p.x - 256) * sx, (p.y + dy - 48) * sy, 1.1 * fx * p.rx * sx, 1.1 * fy * p.ry * sy, rgb, a)),
    );
    shapes.push(ell(0, 0, 0.4 * i, 0.22 * c, '#ffffff', 0.001));
    const speed = 0.7 + 1.6 * draw();
    const start = 2816 * draw();
    return group(0, y / 720, shapes, { id: `cloud-${n}`, life: { drift: drift(speed, start, 2816, 768) } });
  });
}

function headland(draw: Draws): SceneItem {
  const skyline = (x: number) => {
    const k = smoothstep(clamp((345.6 - x) / 640));
    return horizon + 1.44 - k * 720 * (0.03 + 0.014 * Math.sin((7 * x) / 1280 + 0.5) + 0.008 * Math.sin((17 * x) / 1280 + 1.7));
  };
  const foot = horizon + 1.44;
  const shapes: DesignShape[] = [
    poly([[-768, foot], ...stepped(skyline, -768, 384, 12), [384, foot]], '#c9d3da', 0.92),
    poly([[-768, foot], ...stepped((x) => skyline(x + 25.6) + 2.16, -768, 256, 12), [256, foot]], '#d6dee3', 0.8),
  ];
  for (let t = 0; t < 9; t++) {
    const x = 1280 * (0.015 + 0.2 * draw()) - (t > 6 ? 179.2 : 0);
    const top = horizon - 720 * (0.012 + 0.03 * draw());
    shapes.push(segment(x, horizon + 1, x + 2 * (draw() - 0.5), top, '#b4c1cc', 1.1, 0.85));
    if (t % 3 === 0) {
      shapes.push(
        poly(
          [
            [x + 1, top + 2],
            [x + 8.2, horizon - 2.88],
            [x + 1, horizon - 2.88],
          ],
          '#e4e6e2',
          0.85,
        ),
      );
    }
  }
  return group(0, 0, shapes, { id: 'headland' });
}

function mole(draw: Draws): SceneItem {
  const c = horizon + 4.32;
  const shapes: DesignShape[] = [
    rrect(868.8, c, 1179.2, 14.4, 4.32, '#d0c8bb', 0.96),
    poly(
      [
        [moleX, c + 10.08],
        [2048, c + 10.08],
        [2048, c + 14.4],
        [moleX, c + 14.4],
      ],
      '#b8afa1',
      0.28,
    ),
    segment(868.8, c + 1, 2048, c + 1, '#fdf8ea', 2, 0.8),
  ];
  for (let x = 921.6; x < 2048;) {
    shapes.push(segment(x, c + 2, x + 4 * (draw() - 0.5), c + 11.52, '#a79d8e', 1, 0.22));
    x += 1280 * (0.03 + 0.03 * draw());
  }
  for (const e of [0.1, 0.24, 0.43, 0.78]) {
    const x = moleX + 1408 * e;
    shapes.push(segment(x, c, x, c - 8.64, '#a79d8e', 1.2, 0.8), circle(x, c - 10.8, 7, L, 0.13), circle(x, c - 10.8, 1.6, L, 0.95));
  }
  return group(0.69, 0, shapes, { id: 'mole', origin: [moleX, 0] });
}

/** The lighthouse's height, base and top half widths, foot and lamp. */
const tower = { u: 194.4, d: 16.524, f: 10.692, foot: horizon + 7.2 };
const lampY = tower.foot - 0.875 * tower.u;

function lighthouse(): SceneItem[] {
  const { u: h, d, f } = tower;
  const halfWidth = (y: number) => d + (f - d) * clamp((-y - 0.03 * h) / (0.77 * h));
  const shapes: DesignShape[] = [];
  for (let k = 0; k < 6; k++) {
    const half = 1.5 * f - 0.13 * f * k;
    shapes.push(rrect(-half, 720 * (0.016 + 0.016 * k), 2 * half, 5.76, 3, k % 2 === 1 ? A : B, 0.2 - 0.025 * k));
  }
  shapes.push(
    ell(0, 0, 0.24 * h, 0.04 * h, '#cdc3b3'),
    ell(-0.02 * h, -0.012 * h, 0.19 * h, 0.028 * h, '#e6dfd0'),
    path(
      outline(
        [-d, -0.03 * h],
        [q([-(d + f) / 2 - 1.6, -0.4 * h], [-f, -0.8 * h]), l([f, -0.8 * h]), q([(d + f) / 2 + 1.6, -0.4 * h], [d, -0.03 * h])],
      ),
      B,
    ),
  );
  for (const [lower, upper] of [
    [0.18 * h, 0.3 * h],
    [0.48 * h, 0.6 * h],
  ]) {
    const w = halfWidth(-lower);
    const w2 = halfWidth(-upper);
    shapes.push(
      poly(
        [
          [-w - 0.6, -lower],
          [w + 0.6, -lower],
          [w2 + 0.6, -upper],
          [-w2 - 0.6, -upper],
        ],
        A,
        0.9,
      ),
    );
  }
  shapes.push(
    poly(
      [
        [0, -0.03 * h],
        [d, -0.03 * h],
        [(d + f) / 2 + 1.2, -0.4 * h],
        [f, -0.8 * h],
        [0, -0.8 * h],
      ],
      '#cdbb9f',
      0.3,
    ),
    segment(-0.86 * d, -0.06 * h, -0.86 * f, -0.78 * h, '#fffaf0', 1.4, 0.6),
    circle(0, -0.39 * h, 0.2 * f, L, 0.95),
    rrect(-0.26 * d, -0.1 * h, 0.52 * d, 0.075 * h, 0.26 * d, '#a88f73', 0.5),
    rrect(-1.55 * f, -0.82 * h, 3.1 * f, 0.024 * h, 2, G),
    segment(-1.45 * f, -0.86 * h, 1.45 * f, -0.86 * h, G, 1.1, 0.85),
    ...Array.from({ length: 5 }, (_, k) => segment(-1.4 * f + 0.7 * f * k, -0.86 * h, -1.4 * f + 0.7 * f * k, -0.82 * h, G, 1, 0.8)),
    rrect(-0.82 * f, -0.94 * h, 1.64 * f, 0.122 * h, 3, '#ffe6a0'),
    ...[-0.27, 0.27].map((x) => segment(x * f, -0.94 * h, x * f, -0.818 * h, G, 1.2, 0.85)),
    path(outline([-1.05 * f, -0.94 * h], [q([0, -1.1 * h], [1.05 * f, -0.94 * h])]), A),
    segment(0, -h, 0, -1.045 * h, G, 1.4),
    circle(0, -1.05 * h, 2, G),
  );
  return [
    group(0.69, lampY / 720, [], {
      lit: [glow(0, 0, 1.7 * h, 1.3 * h, '255,228,166', 0.7), glow(0, 0, 0.45 * h, 0.45 * h, '255,243,206', 0.95)],
      wake: wake(['any'], 1000, 0.9, 0.03),
    }),
    group(0.69, tower.foot / 720, shapes, { id: 'lighthouse' }),
  ];
}

function sailingBoat(): SceneItem {
  const s = 11.52;
  return group(
    0,
    (horizon + 12.24) / 720,
    [
      path(
        outline(
          [-1.1 * s, -0.3 * s],
          [
            q([0, -0.165 * s], [1.056 * s, -0.405 * s]),
            q([1.144 * s, -0.03 * s], [0.495 * s, 0.186 * s]),
            q([0, 0.27 * s], [-0.792 * s, 0.156 * s]),
            q([-1.166 * s, 0], [-1.1 * s, -0.3 * s]),
          ],
        ),
        '#cfc6b7',
      ),
      segment(0.1 * s, -0.3 * s, 0.1 * s, -2.1 * s, '#b7aea0', 1),
      poly(
        [
          [0.1 * s, -2 * s],
          [0.1 * s, -0.5 * s],
          [-0.9 * s, -0.5 * s],
        ],
        '#faf3e3',
        0.95,
      ),
      poly(
        [
          [0.25 * s, -1.8 * s],
          [0.25 * s, -0.5 * s],
          [s, -0.5 * s],
        ],
        '#f0e6d2',
        0.9,
      ),
      ell(0, 0.22 * s, 1.5 * s, 0.12 * s, '#f6f3e8', 0.5),
    ],
    { life: { drift: drift(2.4, 192, 3072, 768) } },
  );
}

function mists(draw: Draws): SceneItem[] {
  return (
    [
      [horizon - 4.32, 1408, 72, 0.8, 2.6],
      [horizon + 8.64, 1024, 57.6, 0.55, -2],
      [horizon - 2.88, 1152, 57.6, 0.7, 3.4],
    ] as const
  ).map(([y, width, height, a, speed]) => {
    const moving = speed * (0.8 + 0.4 * draw());
    const start = 3072 * draw();
    return light(0, y / 720, width / 2, height / 2, '255,250,240', a, { life: { drift: drift(moving, start, 3072, 768) } });
  });
}

function seaSparkles(draw: Draws): SceneItem[] {
  const odd: DesignShape[] = [];
  const even: DesignShape[] = [];
  for (let t = 0; t < 130; t++) {
    const n = draw() ** 1.7;
    const warm = draw() < 0.35;
    const x = -768 + 2816 * draw();
    const a = (6 + 50 * n) * (0.5 + draw());
    const y = horizon + 720 * (0.014 + 0.62 * n);
    const under = y + 4 + a / 14;
    (t % 2 === 1 ? odd : even).push(
      segment(x - a, y, x + a, y, warm ? '#fff4de' : '#f4f6f1', 1.3 + a / 40, warm ? 0.3 : 0.22),
      segment(x - 0.6 * a, under, x + 0.5 * a, under, '#7f939f', 1.2, 0.11),
    );
  }
  return [
    group(0, 0, odd, { life: { wander: { rx: u(26), ry: 0, rate: 0.09, phase: 0 } } }),
    group(0, 0, even, { life: { wander: { rx: -u(34), ry: 0, rate: 0.07, phase: 0 } } }),
  ];
}

function glints(draw: Draws): SceneItem[] {
  return Array.from({ length: 44 }, (_, g) => {
    const near = g < 26;
    const i = draw() ** 1.3;
    const x = near ? moleX + 128 * (0.3 + i) * (draw() - 0.5) : -768 + 2816 * draw();
    const y = horizon + 720 * (0.012 + i * (near ? 0.4 : 0.6));
    const half = 4 + 26 * i + 8 * draw();
    const phase = 2 * Math.PI * draw();
    const rate = 0.5 + 0.7 * draw();
    return groupAt(x, y, [segment(-half, 0, half, 0, near ? '#fff6dc' : '#ffffff', 1.3, near ? 0.36 : 0.18)], {
      life: { twinkle: { rate, phase: phase / (2 * Math.PI) } },
    });
  });
}

function quay(draw: Draws): SceneItem {
  const Q = quayLine;
  const shapes: DesignShape[] = (
    [
      [0, '#eee3cd', undefined],
      [32.4, '#e6d8bd', 0.85],
      [93.6, '#dccaa9', 0.6],
    ] as const
  ).map(([offset, c, a]) => poly([[-768, 1584], ...stepped((x) => Q(x) + offset, -768, 2048, 24), [2048, 1584]], c, a));
  for (let x = -729.6; x < 2048;) {
    const top = Q(x) + 3;
    shapes.push(
      line(bend([x, top], [x + 0.06 * (x - 1216), top + (1152 - top) / 2], [x + 0.22 * (x - 1216), 1368], 6), '#b9a688', 1.2, 0.16),
    );
    x += 1280 * (0.05 + 0.05 * draw());
  }
  for (let k = 0; k < 5; k++) {
    const n = 0.05 + 0.06 * k + 0.02 * draw();
    shapes.push(
      line(
        stepped((x) => Q(x) + 720 * n * (1 + (0.5 * x) / 1280), -768, 2048, 28),
        '#b9a688',
        1.1,
        0.1,
      ),
    );
  }
  for (let k = 0; k < 60; k++) {
    const x = -768 + 2816 * draw();
    const y = Q(x) + 720 * (0.012 + 0.3 * draw());
    const rx = 5 + 9 * draw();
    const ry = 1.5 + 2.5 * draw();
    shapes.push(ell(x, y, rx, ry, draw() < 0.5 ? '#c9b99b' : '#faf1de', 0.16));
  }
  shapes.push(
    line(
      stepped((x) => Q(x) - 5, -768, 2048, 24),
      '#8497a4',
      9,
      0.17,
    ),
    line(
      stepped((x) => Q(x) + 1, -768, 2048, 24),
      '#fffaf0',
      3.4,
      0.95,
    ),
    line(
      stepped((x) => Q(x) + 5, -768, 2048, 24),
      '#c5b392',
      1.2,
      0.32,
    ),
  );
  const bollards = [-0.3, -0.17, -0.02, 0.13, 0.31, 0.52, 0.74].map((t) => {
    const x = 1280 * t + 25.6 * (draw() - 0.5);
    const y = Q(x) + 21.6 * (1 + depth(Q(x)));
    const s = depth(y);
    return { x, y, s, top: [x, y - 17.712 * (0.4 + s)] as Point };
  });
  for (const [from, to] of [
    [1, 2],
    [3, 4],
  ]) {
    const a = bollards[from].top;
    const b = bollards[to].top;
    // The rope passes 25.92 below the midpoint of its ends.
    const control: Point = [(a[0] + b[0]) / 2, (a[1] + b[1]) / 2 + 2 * 25.92];
    shapes.push(
      line(bend(a, control, b, 8), '#b69b72', 2.2),
      line(
        bend(a, control, b, 8).map(([x, y]): Point => [x, y - 1]),
        '#e0cda6',
        0.9,
        0.7,
      ),
    );
  }
  for (const { x, y, s } of bollards) {
    const t = 21.6 * (0.4 + s);
    const n = 0.5 * t;
    shapes.push(
      ell(x + 0.3 * n, y, 1.15 * n, 0.32 * n, '#9d8d73', 0.22),
      poly(
        [
          [x - 0.55 * n, y],
          [x + 0.55 * n, y],
          [x + 0.4 * n, y - 0.8 * t],
          [x - 0.4 * n, y - 0.8 * t],
        ],
        '#e0d2b6',
      ),
      poly(
        [
          [x, y],
          [x + 0.55 * n, y],
          [x + 0.4 * n, y - 0.8 * t],
          [x, y - 0.8 * t],
        ],
        '#bfae8f',
        0.45,
      ),
      ell(x, y - 0.82 * t, 0.68 * n, 0.26 * n, '#f4ebd8'),
      ell(x - 0.12 * n, y - 0.84 * t, 0.3 * n, 0.1 * n, '#ffffff', 0.6),
    );
  }
  const T: Point = [96, Q(96) + 36];
  const e = 151.2 * (0.4 + depth(T[1]));
  const lamp = T[1] - e - 13;
  shapes.push(
    glow(96, lamp, 55, 55, '255,228,166', 0.5),
    ell(T[0] + 4, T[1], 14, 4, '#9d8d73', 0.2),
    segment(T[0], T[1], T[0], T[1] - e, '#9a8670', 3.2),
    rrect(T[0] - 5, T[1] - 12, 10, 12, 3, '#9a8670'),
    rrect(T[0] - 7, T[1] - e - 4, 14, 5, 2.5, A),
    circle(T[0], lamp, 8, L),
    poly(
      [
        [T[0] - 9, T[1] - e - 20],
        [T[0] + 9, T[1] - e - 20],
        [T[0] + 4, T[1] - e - 26],
        [T[0] - 4, T[1] - e - 26],
      ],
      A,
    ),
  );
  return centred(shapes, { id: 'quay' });
}

function birds(draw: Draws): SceneItem[] {
  return (
    [
      [0.3, 0.2, 0.16, 0.05, 0.06, 1.3],
      [0.44, 0.13, 0.12, 0.035, -0.05, 1],
      [0.15, 0.31, 0.1, 0.03, 0.075, 0.9],
    ] as const
  ).map(([x, y, rx, ry, rate, size]) =>
    behaviour('soaring-bird', { x, y, rx, ry, rate, size, phase: 6.28 * draw(), wobble: 1.3, colour: 8820392 }),
  );
}

const pennantColours = [A, B, colours.D, colours.C, colours.E, A, colours.D, B];

function bunting(draw: Draws): SceneItem {
  const shapes: DesignShape[] = [line(bend([0, 0], [-153.6, 61.2], [-307.2, 14.4], 12), '#b69b72', 1.6)];
  for (let k = 0; k < 8; k++) {
    const v = 0.08 + 0.115 * k + 0.03 * draw();
    const x = -307.2 * v;
    const y = 14.4 * v + 108 * v * (1 - v);
    const r = 720 * (0.014 + 0.005 * draw());
    shapes.push(
      poly(
        [
          [x - 0.8 * r, y],
          [x + 0.8 * r, y + 0.1 * r],
          [x + 0.05 * r, y + 2.1 * r],
        ],
        pennantColours[k],
        0.96,
      ),
    );
  }
  return group(1.03, 0.012, shapes, { life: { sway: { amp: 0.006, rate: 0.4, wind: 0 } } });
}

export function buildHarbour(seed: number, sky: SceneSky): SceneRecord {
  const draw = draws(seededRandom(seed));
  const items: SceneItem[] = [
    {
      t: 'band',
      y0: (horizon - 446.4) / 720,
      y1: (horizon + 14.4) / 720,
      stops: [
        [0, '#eeece2', 0],
        [0.55, '#f0eada', 0.55],
        [1, '#f4ecda', 0.92],
      ],
    },
    light(0.6, (horizon - 36) / 720, 960, 216, '255,240,212', 0.62),
    ...clouds(draw),
    {
      t: 'band',
      id: 'sea',
      y0: 0.43,
      y1: 2.13,
      stops: [
        [0, '#ebe8dd'],
        [0.035, '#dedfda'],
        [0.1, '#cbd2d2'],
        [0.2, '#b9c4c9'],
        [0.32, '#adb9c2'],
        [1, '#a8b4bf'],
      ],
    },
    light(0.55, (horizon + 2.88) / 720, 1216, 46.8, '255,246,226', 0.85),
    headland(draw),
    mole(draw),
    ...lighthouse(),
    sailingBoat(),
    ...mists(draw),
    behaviour('lighthouse-beam', { x: 0.69, y: lampY / 720, reach: 0.62 }),
    ...seaSparkles(draw),
    group(0.69, (horizon + 158.4) / 720, [glow(0, 0, 83.2, 180, '255,234,182', 0.5), glow(0, 0, 28.8, 165.6, '255,246,216', 0.55)]),
    ...glints(draw),
    behaviour('water-glints', { horizon: 0.43 }),
    behaviour('boats', { seed: 1851, horizon: 0.43, quayBase: 0.79, quayRun: 0.15, quayWave: 0.02 }),
  ];
  draw.skip(16);
  items.push(quay(draw), ...birds(draw));
  return sceneRecord(seed, sky, items, [bunting(draw)]);
}
