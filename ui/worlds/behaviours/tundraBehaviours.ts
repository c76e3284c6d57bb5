import { Container, Graphics, type Sprite } from 'pixi.js';
import { clamp, seededRandom } from '../../document/brushHelpers';
import type { StrokePoint, StrokeRecord } from '../../document/types';
import type { BehaviourOptions, BehaviourSize, SceneBehaviour } from '../sceneTypes';
import {
  type BehaviourTable,
  channel,
  cleared,
  DiscMotes,
  graphicsNode,
  hiddenGlow,
  line,
  positiveMod,
  readOptions,
  seconds,
  starPoints,
  tau,
} from './behaviourKit';
import { FirstSeen, hasPoints, isFireStroke, lastStrokes, strokeOutline } from './strokeInputs';

// The tundra: a haze that passes now and then, falling snow and frost that gathers round strokes.

function passingHaze(options: BehaviourOptions, { width, height, unit }: BehaviourSize): SceneBehaviour {
  const o = readOptions(options, {
    r: channel(250),
    g: channel(247),
    b: channel(255),
    width: 70,
    height: 14,
    y: 0.66,
    every: seconds(79),
    after: 24,
    lasts: seconds(34),
    from: -0.3,
    to: 1.3,
    alpha: 0.6,
  });
  const haze = hiddenGlow([o.r, o.g, o.b].map(Math.round).join(','), o.width * unit, o.height * unit);
  haze.y = o.y * height;
  return {
    node: new Container({ label: 'passing-haze', children: [haze] }),
    update(t, frozen) {
      const a = frozen ? 0 : (positiveMod(t, o.every) - o.after) / o.lasts;
      haze.visible = a > 0 && a < 1;
      if (!haze.visible) return;
      haze.x = width * (o.from + a * (o.to - o.from));
      haze.alpha = Math.sin(Math.PI * a) * o.alpha;
    },
  };
}

function snowfall(options: BehaviourOptions, { width, height }: BehaviourSize): SceneBehaviour {
  const o = readOptions(options, {
    seed: 1,
    size: 3,
    speed: 15,
    edge: 0,
    count: [20, 0, 1000],
    halo: 2.4,
    haloAlpha: 0.12,
    coreAlpha: 0.8,
    soft: 0,
  });
  const random = seededRandom(o.seed);
  const flakes = Array.from({ length: Math.round(o.count) }, (_, index) => {
    const flake = {
      x: 1.3 * width * random(),
      y: 1.15 * height * random(),
      vx: 3 + 9 * random(),
      vy: o.speed * (0.7 + 0.6 * random()),
      size: o.size * (0.7 + 0.6 * random()),
      phase: tau * random(),
      sway: 10 + 24 * random(),
    };
    if (o.edge > 0) {
      flake.x = (index % 2 === 1 ? 0.88 * width : -0.02 * width) + 0.14 * width * random();
      flake.vx = 0;
      flake.sway = 6 + 10 * random();
    }
    return flake;
  });
  const largest = Math.max(0, ...flakes.map((flake) => Math.abs(flake.size)));
  const kinds = [
    { colour: 0xb4c4ec, alpha: o.haloAlpha, largest: o.halo * largest },
    ...(o.soft > 0 ? [{ colour: 0xf4f7ff, alpha: 0.3, largest: 1.5 * largest }] : []),
    { colour: 0xffffff, alpha: o.coreAlpha, largest },
  ];
  const discs = new DiscMotes(kinds, flakes.length);
  const node = new Container({ label: 'snowfall', children: [discs.node] });
  const [fall, across] = [Math.max(1, 1.15 * height), Math.max(1, 1.3 * width)];
  return {
    node,
    update(time, frozen) {
      const t = frozen ? 0 : time;
      for (const [k, flake] of flakes.entries()) {
        const v = positiveMod(flake.y + flake.vy * t, fall) / fall;
        const x = positiveMod(flake.x + flake.vx * t + flake.sway * Math.sin(0.2 * t + flake.phase), across) - 0.15 * width;
        const y = fall * v - 0.05 * height;
        const s = clamp(8 * Math.min(v, 1 - v));
        discs.place(k, 0, x, y, flake.size * o.halo, s);
        if (o.soft > 0) discs.place(k, 1, x, y, 1.5 * flake.size, s);
        discs.place(k, kinds.length - 1, x, y, flake.size, s);
      }
    },
  };
}

interface Spark {
  readonly x: number;
  readonly y: number;
  readonly crystal: boolean;
  readonly size: number;
  readonly phase: number;
  readonly rate: number;
  readonly rank: number;
  readonly blue: boolean;
}

interface FrostModel {
  readonly count: number;
  readonly sparks: readonly Spark[];
  readonly streaks: readonly { dx: number; dy: number; length: number; phase: number; rate: number }[];
  readonly left: number;
  readonly right: number;
  readonly top: number;
  readonly bottom: number;
  readonly cell: string;
}

const frostLimits = { groups: 24, glows: 10, melts: 4, sparks: 420, cells: 9, strokes: 16 };

function frostModel(stroke: StrokeRecord, cellSize: number): FrostModel {
  const points: readonly StrokePoint[] = stroke.points;
  const sparks: Spark[] = [];
  let groups = 0;
  let d = 0;
  for (let k = 0; k < points.length && groups < frostLimits.groups; k++) {
    if (k > 0) d += Math.hypot(points[k].x - points[k - 1].x, points[k].y - points[k - 1].y);
    while (groups < frostLimits.groups && d >= 34 * groups) {
      const random = seededRandom((stroke.seed + 7919 * groups + 17) >>> 0);
      for (let s = 0; s < 2; s++) {
        const angle = tau * random();
        const distance = 14 + 56 * random();
        const crystal = random() < 0.3;
        sparks.push({
          x: points[k].x + Math.cos(angle) * distance,
          y: points[k].y + Math.sin(angle) * distance * 0.8,
          crystal,
          size: (3.6 + 4 * random()) * (crystal ? 1.4 : 1),
          phase: tau * random(),
          rate: 0.5 + 1.4 * random(),
          rank: (groups / frostLimits.groups) * 0.55 + 0.45 * random(),
          blue: random() < 0.45,
        });
      }
      groups += 1;
    }
  }
  const random = seededRandom((stroke.seed + 99) >>> 0);
  const streaks = Array.from({ length: 7 }, () => ({
    dx: random() - 0.5,
    dy: random() - 0.5,
    length: 5 + 9 * random(),
    phase: tau * random(),
    rate: 0.8 + 1.4 * random(),
  }));
  const xs = points.map((p) => p.x);
  const ys = points.map((p) => p.y);
  const cell = `${Math.floor(points[0].x / cellSize)},${Math.floor(points[0].y / cellSize)}`;
  return {
    count: points.length,
    sparks,
    streaks,
    left: Math.min(...xs),
    right: Math.max(...xs),
    top: Math.min(...ys),
    bottom: Math.max(...ys),
    cell,
  };
}

function frost(options: BehaviourOptions, { width, height }: BehaviourSize): SceneBehaviour {
  const o = readOptions(options, { horizon: 0.5 });
  const i = Math.min(width, 1.4 * height);
  const cellSize = Math.max(80, 0.14 * width);
  const cold = Array.from({ length: frostLimits.glows }, () => hiddenGlow('198,222,252', 1, 1));
  const pools = Array.from({ length: frostLimits.melts }, () => hiddenGlow('255,196,150', 1, 1));
  const warm = Array.from({ length: frostLimits.melts }, () => hiddenGlow('255,196,150', 1, 1));
  const graphics = new Graphics();
  const node = new Container({ label: 'frost', children: [...cold, ...pools, ...warm, graphics] });
  const models = new Map<readonly StrokePoint[], FrostModel>();
  const seen = new FirstSeen();
  let cells = 0;
  const show = (sprite: Sprite, x: number, y: number, w: number, h: number, alpha: number) => {
    sprite.visible = true;
    sprite.position.set(x, y);
    sprite.setSize(Math.max(1, w), Math.max(1, h));
    sprite.alpha = alpha;
  };
  return {
    node,
    answers: () => cells,
    update(t, frozen, strokes) {
      const recent = lastStrokes(strokes, frostLimits.strokes).filter(hasPoints);
      seen.stamp(recent, t);
      const kept = new Set<readonly StrokePoint[]>();
      const modelOf = (stroke: StrokeRecord) => {
        kept.add(stroke.points);
        let model = models.get(stroke.points);
        if (!model || model.count !== stroke.points.length) {
          model = frostModel(stroke, cellSize);
          models.set(stroke.points, model);
        }
        return model;
      };
      const made = recent.map((stroke) => ({ stroke, model: modelOf(stroke) }));
      for (const points of models.keys()) if (!kept.has(points)) models.delete(points);
      cells = Math.min(frostLimits.cells, new Set(made.map(({ model }) => model.cell)).size);
      for (const sprite of [...cold, ...pools, ...warm]) sprite.visible = false;
      cleared(graphics);
      let glows = 0;
      let melts = 0;
      let sparks = 0;
      for (let k = made.length - 1; k >= 0; k--) {
        const { stroke, model } = made[k];
        const s = frozen ? 1 : clamp((t - seen.of(stroke, t)) / 3.2);
        const [w, h] = [model.right - model.left, model.bottom - model.top];
        const [cx, cy] = [(model.left + model.right) / 2, (model.top + model.bottom) / 2];
        if (glows < frostLimits.glows) show(cold[glows++], cx, cy, w * 1.3 + 0.16 * i, h * 1.3 + 0.12 * i, 0.55 * s);
        for (const spark of model.sparks) {
          if (sparks >= frostLimits.sparks) break;
          const n = clamp((s - 0.7 * spark.rank) / 0.3);
          if (n <= 0) continue;
          sparks += 1;
          const r = frozen ? 0.8 : 0.55 + 0.45 * Math.sin(spark.rate * t + spark.phase);
          const q = spark.size * n * (0.75 + 0.4 * r);
          graphics.circle(spark.x, spark.y, 1.9 * q).fill({ color: 0xcfe2ff, alpha: 0.16 * n });
          const colour = spark.blue ? 0x9db8f0 : 0xffffff;
          const alpha = Math.min(1, (spark.blue ? 0.95 : 0.9) * r * n + 0.15 * n);
          if (spark.crystal) {
            for (const a of [0, Math.PI / 3, (2 * Math.PI) / 3]) {
              graphics
                .moveTo(spark.x - Math.cos(a) * q, spark.y - Math.sin(a) * q)
                .lineTo(spark.x + Math.cos(a) * q, spark.y + Math.sin(a) * q);
            }
            graphics.stroke(line(1.6, colour, alpha));
            graphics.circle(spark.x, spark.y, 0.22 * q).fill({ color: 0xffffff, alpha });
          } else graphics.poly(starPoints(spark.x, spark.y, q, 0.22 * q)).fill({ color: colour, alpha });
        }
        if (!isFireStroke(stroke) || melts >= frostLimits.melts) continue;
        show(warm[melts], cx, cy, 0.3 * i + 0.6 * w, 0.3 * i + 0.6 * w, 0.8 * s);
        const poolY = clamp(model.bottom + 0.03 * height, o.horizon * height + 0.07 * height, 1.02 * height);
        show(pools[melts], cx, poolY, Math.max(0.28 * i, 1.3 * w), 0.1 * height, 0.95 * s);
        melts += 1;
        for (const streak of model.streaks) {
          const m = frozen ? 0.7 : Math.max(0, Math.sin(streak.rate * t + streak.phase)) ** 2;
          const sx = cx + streak.dx * Math.max(0.16 * i, 0.9 * w);
          const sy = poolY + streak.dy * 0.04 * height;
          graphics
            .moveTo(sx - streak.length, sy)
            .lineTo(sx + streak.length, sy)
            .stroke({ width: 2, color: 0xe6f8ff, alpha: s * (0.35 + 0.65 * m) });
        }
      }
    },
  };
}

export const tundraBehaviours: BehaviourTable = {
  'passing-haze': passingHaze,
  snowfall,
  frost,
};
