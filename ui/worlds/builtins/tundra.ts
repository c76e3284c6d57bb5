import { seededRandom } from '../../document/brushHelpers';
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
  light,
  line,
  outline,
  path,
  poly,
  q,
  ring,
  sceneRecord,
  stepped,
  u,
  wake,
  type DesignShape,
  type Draws,
  type Point,
} from './builderKit';

// The tundra: a low winter sun with its halo and sun dogs over ice ridges, a snow plain of drifts
// and glitter, mist, frost and falling snow; its fire lights warm it but never answer.

type Curve = (x: number) => number;
const tau = 2 * Math.PI;

/** How far down the plain a depth of 0..1 lies. */
const depthY = (e: number) => 403.2 + 460.8 * e;

function ridgeCurve(base: number, amp: number, seed: number, dip = 0, dipAt = 0.8, bump = 0): Curve {
  const random = seededRandom(seed);
  const waves = [0, 1, 2, 3].map((n) => ({ k: 3 + 3.4 * n + 2 * random(), phase: tau * random(), amplitude: amp / (1 + 1.1 * n) }));
  return (x) => {
    const f = x / 1280;
    let sum = 0;
    for (const wave of waves) sum += wave.amplitude * Math.sin(wave.k * f + wave.phase);
    return 720 * (base - sum - dip * Math.exp(-((f - dipAt) ** 2) / 0.02) + bump * Math.exp(-((f - 0.3) ** 2) / 0.008));
  };
}

const firstRidge = ridgeCurve(0.455, 0.014, 11, 0.02, 0.8, 0.018);
const secondRidge = ridgeCurve(0.478, 0.014, 23, 0.008, 0.2, 0.006);
const plainEdge = ridgeCurve(0.518, 0.008, 37);

function iceRidge(of: Curve, fill: string, a: number, crest: string): DesignShape[] {
  const pts = stepped(of, -768, 2048, 24);
  return [poly([[-768, 1440], ...pts, [2048, 1440]], fill, a), line(pts, crest, 1.4, 0.5)];
}

function mist(draw: Draws, id: string, start: number, y: number, width: number, height: number, a: number, speed: number): SceneItem {
  const moving = speed * (0.8 + 0.4 * draw());
  return group(0, y / 720, [glow(0, 0, width / 2, height / 2, '246,242,252', a), ell(0, 0, 0.3 * width, 0.25 * height, '#ffffff', 0.001)], {
    id,
    life: { drift: drift(moving, start + 768, 2816, 768) },
  });
}

const sunGlow = wake(['any'], 1000, 0.738, 0.0081, true);
const fireGlow = wake(['fire'], 1000, 0, 0.3, true);

function sun(): SceneItem[] {
  const halo = group(
    0.3,
    0.42,
    [ring(0, 0, 144, 144, '#ffc9c8', 20, 0.12), ring(0, 0, 150, 150, '#fff6ee', 7, 0.42), ring(0, 0, 157, 157, '#c4ccff', 12, 0.18)],
    { wake: wake(['any'], 1000, 0.5, 0.025, true) },
  );
  const dogs = [-1, 1].map((e) =>
    group(
      (384 + 149.76 * e) / 1280,
      0.42,
      [
        glow(0, 0, 68.4, 68.4, '255,214,200', 1),
        ell(23.04 * e, 0, 31.68, 5.5, '#ffe9de', 0.3),
        ell(46.08 * e, 0, 21.6, 3.4, '#c4ccff', 0.3),
        ell(-4.32 * e, 0, 7.2, 5, '#ff9f9c', 0.4),
        ell(0, 0, 11.52, 3.4, '#ffffff', 0.75),
        circle(0, 0, 5, '#ffffff'),
      ],
      { wake: wake(['any'], 1000, 0.55, 0.0225, true) },
    ),
  );
  return [
    halo,
    light(0.3, 0.42, 640, 324, '255,184,160', 0.7, { pulse: 0.3, wake: sunGlow }),
    light(0.3, 0.42, 151.2, 151.2, '255,212,188', 0.95, { pulse: 0.3, wake: sunGlow }),
    light(0.3, 0.52, 832, 198, '255,200,160', 0.5, { wake: fireGlow }),
    light(0.3, 0.42, 252, 252, '255,188,128', 0.75, { wake: fireGlow }),
    group(0.3, 0.42, [circle(0, 0, 21, '#fffaf2')], { id: 'sun' }),
    ...dogs,
  ];
}

function drifts(draw: Draws): SceneItem {
  const shapes: DesignShape[] = [];
  for (let d = 0; d < 24; d++) {
    const t = draw() ** 1.5;
    const x = -512 + 2304 * draw();
    const near = Math.abs(x - 640) < 307.2 && t > 0.3;
    const y = depthY(t);
    const o = 1280 * (0.03 + 0.2 * t) * (0.7 + 0.6 * draw());
    const s = o * (0.075 + 0.035 * t);
    const c = near ? 0.35 : 1;
    shapes.push(
      path(
        outline(
          [x - 0.1 * o, y + 0.1 * s],
          [q([x + 1.05 * o, y + 0.55 * s], [x + 2.1 * o, y + 0.15 * s]), q([x + 1.1 * o, y - 0.05 * s], [x - 0.1 * o, y + 0.1 * s])],
        ),
        '#7f8dca',
        (0.2 + 0.12 * t) * c,
      ),
      path(
        outline(
          [x - o, y + 0.15 * s],
          [q([x - 0.1 * o, y - 1.9 * s], [x + 0.95 * o, y + 0.1 * s]), q([x, y + 0.45 * s], [x - o, y + 0.15 * s])],
        ),
        '#fff7f3',
        (0.34 + 0.1 * t) * c,
      ),
    );
  }
  for (let w = 0; w < 46; w++) {
    const t = draw() ** 1.3;
    const x = -512 + 2304 * draw();
    const y = depthY(t);
    const a = 1280 * (0.012 + 0.05 * t) * (0.6 + 0.8 * draw());
    const colour = draw() < 0.5 ? '#9aa6d8' : '#ffffff';
    shapes.push(line(bend([x, y], [x + 0.5 * a, y - 0.05 * a], [x + a, y + 0.01 * a], 4), colour, 1 + t, 0.13));
  }
  return centred(shapes);
}

function ice(): SceneItem {
  const rx = 147.2;
  const ry = 30.24;
  const stroke = (x0: number, y0: number, x1: number, y1: number, c: string, w: number, a: number) =>
    line(
      [
        [x0 * rx, y0 * ry],
        [x1 * rx, y1 * ry],
      ],
      c,
      w,
      a,
    );
  return group(
    0.73,
    0.78,
    [
      ell(0, 0, 1.06 * rx, 1.12 * ry, '#f1f5fb', 0.55),
      ell(0, 0, rx, ry, '#b9d2ec', 0.85),
      ell(-0.05 * rx, -0.28 * ry, 0.86 * rx, 0.55 * ry, '#dceaf7', 0.8),
      stroke(-0.5, -0.1, -0.1, -0.6, '#ffffff', 3, 0.6),
      stroke(0.1, 0.2, 0.5, -0.1, '#ffffff', 1.6, 0.5),
      stroke(-0.25, 0.35, 0.25, 0.1, '#9db6dc', 1, 0.45),
      ell(-0.72 * rx, 0, 0.12 * rx, 0.2 * ry, '#fff1e6', 0.7),
    ],
    { id: 'ice' },
  );
}

function iceRocks(draw: Draws): SceneItem {
  const shapes = [0.08, 0.13, 0.56, 0.62, 0.9, 0.95, 1.1].flatMap((t) => {
    const x = 1280 * t + 25.6 * (draw() - 0.5);
    const y = plainEdge(x) + 2.88;
    const i = 720 * (0.007 + 0.011 * draw());
    return [
      poly(
        [
          [x - i, y],
          [x - 0.6 * i, y - 1.1 * i],
          [x + 0.3 * i, y - 1.4 * i],
          [x + i, y - 0.5 * i],
          [x + 1.1 * i, y],
        ],
        '#c3cbe8',
        0.9,
      ),
      poly(
        [
          [x - i, y],
          [x - 0.6 * i, y - 1.1 * i],
          [x - 0.1 * i, y - 1.25 * i],
          [x - 0.2 * i, y],
        ],
        '#fff4ec',
        0.7,
      ),
    ];
  });
  return centred(shapes);
}

function glitters(draw: Draws): SceneItem[] {
  return Array.from({ length: 84 }, (_, n) => {
    const a = draw() ** 0.9;
    const x = n % 2 === 0 ? 384 + 281.6 * (draw() + draw() - 1) : -384 + 2048 * draw();
    const c = 1.4 + 2.6 * a;
    const l = tau * draw();
    const rate = 0.5 + 1.5 * draw();
    const blue = n % 2 === 1 && draw() < 0.5;
    const f = 0.6 * (0.5 + 0.5 * Math.sin(l)) ** 2;
    const p = c * (0.6 + 0.6 * f);
    const star: Point[] = [
      [0, -p],
      [0.2 * p, -0.2 * p],
      [1.7 * p, 0],
      [0.2 * p, 0.2 * p],
      [0, p],
      [-0.2 * p, 0.2 * p],
      [-1.7 * p, 0],
      [-0.2 * p, -0.2 * p],
    ];
    return group(x / 1280, depthY(a) / 720, [poly(star, blue ? '#cfe4ff' : '#fff6ea', Math.min(1, Math.max((f * 0.95) / 0.75, 0.3)))], {
      life: { twinkle: { rate, phase: l / tau } },
    });
  });
}

function windStreaks(draw: Draws): SceneItem[] {
  return Array.from({ length: 14 }, () => {
    const n = draw();
    const start = 2048 * draw();
    const a = 1280 * (0.03 + 0.09 * n);
    const speed = 14 + 34 * n + 10 * draw();
    const alpha = 0.1 + 0.1 * draw();
    const streak = line(
      [
        [0, 0],
        [a, -0.01 * a],
      ],
      '#ffffff',
      1 + 1.6 * n,
      alpha,
    );
    return group(0, depthY(0.9 * n) / 720, [streak], { life: { drift: drift(speed, start, 2304, 512) } });
  });
}

export function buildTundra(seed: number, sky: SceneSky): SceneRecord {
  const draw = draws(seededRandom(seed));
  const plainLine = stepped(plainEdge, -768, 2048, 24);
  const items: SceneItem[] = [
    ...sun(),
    centred([...iceRidge(firstRidge, '#c7cdec', 0.96, '#fff0e6'), ...iceRidge(secondRidge, '#b7c1e6', 0.98, '#fff0e6')], {
      id: 'ice-ridges',
    }),
    light(0.3, 0.46, 480, 86.4, '255,222,214', 0.7),
    mist(draw, 'mist-2', 704, secondRidge(640) + 7.2, 1408, 93.6, 0.85, 2.2),
    mist(draw, 'mist-3', 1408, firstRidge(1024) + 21.6, 1024, 72, 0.7, -1.6),
    centred([poly([[-768, 432], ...plainLine, [2048, 432]], '#e6e1ee'), line(plainLine, '#fff6ee', 1.6, 0.6)]),
    {
      t: 'band',
      id: 'plain',
      y0: 0.545,
      y1: 1.745,
      stops: [
        [0, '#e6e1ee'],
        [0.1, '#dcdeef'],
        [0.32, '#ccd3ea'],
        [0.62, '#bcc7e6'],
        [1, '#aab7dc'],
      ],
    },
    light(0.3, 0.72, 192, 180, '255,214,196', 0.45),
    light(0.3, 0.545, 512, 43.2, '255,226,214', 0.5),
    drifts(draw),
    ice(),
    iceRocks(draw),
    mist(draw, 'mist-6', 192, 432, 1152, 72, 0.75, 3.2),
    ...glitters(draw),
    ...windStreaks(draw),
    behaviour('passing-haze', {
      r: 250,
      g: 247,
      b: 255,
      y: 0.66,
      width: u(704),
      height: u(72),
      from: -0.3,
      to: 1.3,
      every: 79,
      after: 24,
      lasts: 34,
      alpha: 0.6,
    }),
    behaviour('snowfall', { seed: 1067, count: 80, size: 1.2, speed: 9, halo: 2.4, haloAlpha: 0.1, coreAlpha: 0.8 }),
    behaviour('snowfall', { seed: 1068, count: 26, size: 3.6, speed: 15, halo: 2.6, haloAlpha: 0.14, coreAlpha: 0.9, soft: 1 }),
    behaviour('frost', { horizon: 0.5 }),
  ];
  const front = [behaviour('snowfall', { seed: 1069, count: 9, size: 8, speed: 24, halo: 2.2, haloAlpha: 0.12, coreAlpha: 0.42, edge: 1 })];
  return sceneRecord(seed, sky, items, front);
}
