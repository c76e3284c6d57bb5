import { Container, Graphics, type Sprite } from 'pixi.js';
import { clamp, mixColour, seededRandom } from '../../document/brushHelpers';
import { wakeKinds } from '../../document/materialIds';
import type { BehaviourOptions, BehaviourSize, SceneBehaviour } from '../sceneTypes';
import { glowSprite } from '../sceneTextures';
import {
  type BehaviourTable,
  channel,
  cleared,
  easeFactor,
  graphicsNode,
  optionalOption,
  positiveMod,
  readOptions,
  seconds,
  tau,
  TimeStep,
} from './behaviourKit';
import { faceRows, mountainFace } from './sceneCurves';
import { onePart } from '../eraseTargets';
import { crossShape } from '../../brushes/kit/motionMesh';
import { circleSides, DiscInstances } from '../../brushes/kit/discInstances';
import { sceneMotionMesh } from './sceneMeshes';
import { everyNth, isGrowingStroke, kindsOf, lastStrokes, middlePoint, paintedResponse, strokesSignature } from './strokeInputs';

// The mountains: the peak's evening glow, the banner cloud, an eagle, the cloud sea and alpine
// flowers; and lights that follow painted strokes (the desert has them too).

function alpenglow(options: BehaviourOptions, { width, height, unit }: BehaviourSize): SceneBehaviour {
  const o = readOptions(options, { x: 0.67, y: 0.13, foot: 0.7, halfL: 0.37, halfR: 0.33, seed: 3776 });
  const i = 170 * unit;
  const a = i / 100;
  const [peakX, peakY] = [o.x * width, o.y * height];
  const face = mountainFace(peakX, peakY, o.foot * height, o.halfL * i, o.halfR * i);
  const mask = new Graphics().poly(face.lit).fill(0xffffff);
  const warm = glowSprite('255,222,150', 0.34 * i, 0.3 * i, 0);
  const rose = glowSprite('255,170,178', 0.9 * i, 0.42 * height, 0);
  const orange = glowSprite('255,192,160', 1.1 * i, 0.4 * height, 0);
  const glows = new Container({ children: [orange, rose, warm] });
  glows.mask = mask;
  const sparkles = sceneMotionMesh(sparkleShape);
  const random = seededRandom(o.seed);
  const points = Array.from({ length: 16 }, () => {
    const row = 2 + Math.floor(18 * random());
    const u = row / faceRows;
    const left = face.left(u);
    return {
      x: left + (face.ridge(u) - left) * (0.1 + 0.8 * random()),
      y: face.rowY(row) + 6 * random(),
      phase: tau * random(),
      rate: 0.35 + 0.5 * random(),
      size: a * (0.28 + 0.3 * random()),
    };
  });
  let laidFor = Number.NaN;
  // A sparkle glints at sin³ of its wave, its arms reaching 2 (1 + glint) sizes; hidden below an alpha of .03.
  const laySparkles = (s: number) => {
    const alpha = 0.45 + 0.45 * s;
    sparkles.begin();
    for (const point of points) {
      const size = 2 * point.size;
      const look = {
        motion: 'glint',
        rate: point.rate,
        phase: point.phase,
        power: 3,
        from: 0.03 / alpha,
        still: 0.6,
        sizeBase: size,
        sizeGrowth: size,
      } as const;
      sparkles.add(point.x, point.y, 0xfff7e6, alpha, look);
    }
    sparkles.end();
  };
  return {
    node: new Container({ label: 'alpenglow', children: [mask, glows, sparkles] }),
    update(t, frozen, strokes) {
      const s = paintedResponse(strokes.length);
      const c = frozen ? 1 : 0.96 + 0.04 * Math.sin(0.23 * t);
      warm.alpha = (0.3 + 0.5 * s) * c;
      warm.position.set(peakX - 6 * a, peakY + height * (0.08 + 0.04 * s));
      rose.alpha = clamp(1.15 * s - 0.12) * 0.8 * c;
      rose.position.set(peakX - 10 * a, peakY + height * (0.14 + 0.2 * s));
      orange.alpha = clamp(s - 0.4) * 0.825 * c;
      orange.position.set(peakX - 12 * a, peakY + height * (0.3 + 0.12 * s));
      if (s !== laidFor) laySparkles((laidFor = s));
      sparkles.tick(t, frozen);
    },
  };
}

/** A sparkle's cross: two 1-px arms with round ends. */
const sparkleShape = crossShape([0, Math.PI / 2], 1, 0.5);

function bannerCloud(options: BehaviourOptions, { width, height, unit }: BehaviourSize): SceneBehaviour {
  const o = readOptions(options, { x: 0.67, y: 0.17, seed: 3777 });
  const i = 1.7 * unit;
  const glow = glowSprite('255,250,244', 46 * i, 14 * i, 0);
  glow.position.set(17 * i, -3 * i);
  const random = seededRandom(o.seed);
  const specks = Array.from({ length: 18 }, () => ({
    phase: random(),
    rate: 0.03 + 0.03 * random(),
    across: (random() - 0.5) * 2,
    size: 0.7 + 0.9 * random(),
  }));
  // The puffs and motes stream every frame but keep their shapes: each ellipse is a disc a frame
  // places, sizes and fades (a puff's shadow, then its body of three).
  const puffCount = 14;
  const puffDiscs = new DiscInstances(4 * puffCount, circleSides(2.2 * 8.7 * i));
  const dots = new DiscInstances(specks.length, circleSides(0.44 * i * 1.6));
  const node = new Container({ label: 'banner-cloud', children: [glow, onePart(puffDiscs), onePart(dots)] });
  node.position.set(o.x * width, o.y * height);
  return {
    node,
    update(t, frozen, strokes) {
      const a = paintedResponse(strokes.length);
      glow.alpha = 0.45 + 0.2 * a;
      const tint = mixColour(0xffffff, 0xffd6b8, 0.75 * a);
      for (let e = 0; e < puffCount; e++) {
        const n = frozen ? (e + 0.5) / puffCount : positiveMod(0.016 * t + e / puffCount, 1);
        const r = i * (2.2 + 6.5 * Math.sin(Math.PI * n) ** 0.8);
        const h = 0.32 * r;
        const x = 40 * i * n + 0.8 * i * Math.sin(2.3 * e);
        const y = -3 * i * n + 0.5 * i * Math.sin(5 * n + e);
        const q = Math.min(1, 8 * n) * (1 - n) ** 0.6;
        puffDiscs.place(e, x + 0.5 * i, y + 0.6 * h, r, 0xc9d5ea, 0.7 * q, 0, h);
        const body = puffCount + 3 * e;
        puffDiscs.place(body, x, y, r, 0xffffff, 0.92 * q, 0, h);
        puffDiscs.place(body + 1, x - 0.15 * r, y - 0.32 * h, 0.7 * r, tint, 0.8 * q, 0, 0.55 * h);
        puffDiscs.place(body + 2, x + 0.5 * r, y + ((e % 3) - 1) * 0.5 * h, 2.2 * r, 0xffffff, 0.5 * q, 0, 0.13 * h);
      }
      for (const [k, speck] of specks.entries()) {
        const n = frozen ? speck.phase : positiveMod(t * speck.rate + speck.phase, 1);
        const r = 0.44 * i * speck.size * ((1 + n) / 2);
        dots.place(k, 44 * i * n ** 0.9 - 2 * i, -5 * i * n + speck.across * i * (1 + 3.5 * n), r, 0xffffff, 0.85 * Math.sin(Math.PI * n));
      }
    },
  };
}

function eagle(options: BehaviourOptions, { width, height, unit }: BehaviourSize): SceneBehaviour {
  const o = readOptions(options, { every: seconds(53), lasts: seconds(24), y: 0.27 });
  const { node, graphics } = graphicsNode('eagle');
  const h = 4.42 * unit;
  return {
    node,
    update(t, frozen) {
      cleared(graphics);
      const c = positiveMod(t, o.every) / o.lasts;
      if (frozen || c >= 1) return;
      const u = Math.floor(t / o.every);
      const d = positiveMod(u, 2) === 1 ? 1 : -1;
      const f = d === 1 ? c : 1 - c;
      const x = -0.15 * width + 1.3 * width * f;
      const y = height * (o.y + positiveMod(17 * u, 9) / 100) + 0.016 * height * Math.sin(9.4 * c) - 0.03 * height * c;
      const g = Math.sin(Math.PI * c) ** 0.6;
      const w = 0.14 * h * Math.sin(9.4 * c + 1.5);
      graphics
        .moveTo(x - h, y + 0.16 * h - w)
        .quadraticCurveTo(x - 0.52 * h, y - 0.3 * h, x, y - 0.05 * h)
        .quadraticCurveTo(x + 0.52 * h, y - 0.3 * h, x + h, y + 0.16 * h + w)
        .quadraticCurveTo(x + 0.5 * h, y + 0.02 * h, x, y + 0.1 * h)
        .quadraticCurveTo(x - 0.5 * h, y + 0.02 * h, x - h, y + 0.16 * h - w)
        .closePath()
        .fill({ color: 0x59658a, alpha: 0.8 * g });
      const lean = 0.06 * d * h;
      graphics
        .poly([x - 0.1 * h, y, x + 0.1 * h, y, x + 0.13 * h - lean, y + 0.34 * h, x - 0.13 * h - lean, y + 0.34 * h])
        .fill({ color: 0x59658a, alpha: 0.75 * g });
      graphics.circle(x + 0.1 * d * h, y - 0.05 * h, 0.09 * h).fill({ color: 0x59658a, alpha: 0.8 * g });
    },
  };
}

function cloudLayer(options: BehaviourOptions, { width, height }: BehaviourSize): SceneBehaviour {
  const o = readOptions(options, {
    top: 0.7,
    period: [1.3, 0.05, 10],
    amp: 0.09,
    speed: 3,
    seed: 301,
    lit: 0xffffff,
    shade: 0xc0cde6,
  });
  const period = Math.max(1, o.period * width);
  const random = seededRandom(o.seed);
  const waves = [
    [3, 2, 1],
    [6, 3, 0.5],
    [11, 3, 0.22],
  ].map(([least, spread, weight]) => ({ k: least + Math.floor(spread * random()), phase: Math.PI * random(), weight }));
  const [f, p, m] = [random(), random(), random()];
  const x0 = random() * period;
  const surface = (x: number) => {
    const u = x / period;
    const n = u + 0.09 * Math.sin(tau * (2 * u + f)) + 0.045 * Math.sin(tau * (3 * u + p));
    const r = 0.62 + 0.38 * Math.sin(tau * (2 * u + m));
    let sum = 0;
    for (const wave of waves) sum += wave.weight * Math.abs(Math.sin(wave.k * Math.PI * n + wave.phase)) ** 0.7;
    return height * (o.top - (o.amp * r * sum) / 1.72);
  };
  const crest: number[] = [];
  const [from, to] = [-0.6 * width, 1.6 * width + period];
  for (let x = from; x < to; x += 7) crest.push(x, surface(x));
  crest.push(to, surface(to));
  const shifted = (dx: number, dy: number) => [
    ...crest.map((v, k) => v + (k % 2 === 0 ? dx : dy)),
    to + dx,
    2 * height,
    from + dx,
    2 * height,
  ];
  const amp = o.amp * height;
  const graphics = new Graphics()
    .poly([...crest, to, 2 * height, from, 2 * height])
    .fill(o.lit)
    .poly(shifted(0.5 * amp, 0.4 * amp))
    .fill({ color: o.shade, alpha: 0.45 })
    .poly(shifted(0.9 * amp, 1.1 * amp))
    .fill({ color: o.shade, alpha: 0.4 })
    .poly(crest, false)
    .stroke({ width: 2, color: 0xffffff, alpha: 0.75, join: 'round' });
  return {
    node: new Container({ label: 'cloud-layer', children: [graphics] }),
    update(t, frozen) {
      graphics.x = -period + positiveMod((x0 + o.speed * (frozen ? 0 : t)) / period, 1) * period;
    },
  };
}

const alpineColours = [0x86aaf0, 0xfffaf0, 0xf4a9c2, 0xf8d57c, 0xb1a3ea];

function alpineFlowers(options: BehaviourOptions, { width, height }: BehaviourSize): SceneBehaviour {
  const o = readOptions(options, { seed: 1, x: 0.5, y: 0.9, scale: 1 });
  const random = seededRandom(o.seed);
  const [cx, cy] = [o.x * width, o.y * height];
  const flowers = Array.from({ length: 11 }, () => ({
    x: cx + (random() - 0.5) * 2 * 0.028 * width * o.scale,
    y: cy + (random() - 0.5) * 2 * 0.012 * height * o.scale,
    rank: random(),
    colour: alpineColours[Math.floor(5 * random())],
  }));
  const { node, graphics } = graphicsNode('alpine-flowers');
  const time = new TimeStep(0.25);
  const reach = 0.2 * width + 0.06 * height;
  let warmth = 0;
  let warmthKey = -1;
  let warmthOf: readonly unknown[] = [];
  let growth = 0;
  let drawn = -1;
  let answering = false;
  const e = o.scale;
  return {
    node,
    answers: () => (answering ? 1 : 0),
    update(t, frozen, strokes) {
      const dt = time.step(t, frozen);
      const growing = strokes.filter(isGrowingStroke);
      const key = strokesSignature(growing);
      if (key !== warmthKey || growing.some((stroke, k) => stroke !== warmthOf[k])) {
        warmthKey = key;
        warmthOf = growing;
        let sum = 0;
        for (const stroke of growing) {
          const samples = everyNth(stroke.points, 10);
          let d = Infinity;
          for (let j = 0; j < samples.length; j += 2) d = Math.min(d, Math.hypot(samples[j] - cx, (samples[j + 1] - cy) * 1.6));
          sum += clamp(1 - d / reach) ** 1.3 * 0.9;
        }
        warmth = clamp(sum);
      }
      if (warmth >= 0.32) answering = true;
      else if (warmth < 0.24) answering = false;
      if (frozen || Math.abs(warmth - growth) < 0.004) growth = warmth;
      else {
        const most = dt * (0.2 + 0.5 * Math.abs(warmth - growth));
        growth += clamp(warmth - growth, -most, most);
      }
      if (drawn >= 0 && Math.abs(growth - drawn) <= 0.003) return;
      drawn = growth;
      cleared(graphics);
      for (const flower of flowers) {
        const n = clamp((growth - 0.85 * flower.rank) * 4);
        if (n <= 0) continue;
        const { x, y } = flower;
        graphics.ellipse(x - 2.6 * e, y, 3.2 * e * n, 1.2 * e * n).fill(0x79b865);
        graphics.ellipse(x + 2.6 * e, y, 3.2 * e * n, 1.2 * e * n).fill(0x9ed47c);
        const top = y - (4.5 + 3 * flower.rank) * e * n;
        graphics.moveTo(x, y).lineTo(x, top).stroke({ width: 1, color: 0x79b865 });
        const c = 3 * e * n;
        for (let k = 0; k < 5; k++) {
          const a = (k * tau) / 5 + 3 * flower.rank;
          graphics.circle(x + Math.cos(a) * 0.9 * c, top + Math.sin(a) * 0.9 * c, 0.72 * c);
        }
        graphics.fill(flower.colour);
        graphics.circle(x, top, 0.5 * c).fill(0xf6c95a);
      }
    },
  };
}

/** Strokes the lights look among, newest last. */
const lightStrokes = 16;

function strokeLights(options: BehaviourOptions, { width, height, unit }: BehaviourSize): SceneBehaviour {
  const o = readOptions(options, {
    kind: [0, 0, wakeKinds.length - 1],
    count: [4, 1, lightStrokes],
    ground: 0.56,
    alpha: 0.55,
    r: channel(255),
    g: channel(205),
    b: channel(150),
    width: 48,
    height: 24,
  });
  const fixedY = optionalOption(options, 'y');
  const margin = optionalOption(options, 'margin');
  const kind = wakeKinds[Math.round(o.kind)];
  const rgb = [o.r, o.g, o.b].map(Math.round).join(',');
  const slots: Sprite[] = Array.from({ length: Math.round(o.count) }, () => glowSprite(rgb, o.width * unit, o.height * unit, 0));
  const time = new TimeStep(0.25);
  return {
    node: new Container({ label: 'stroke-lights', children: slots }),
    update(t, frozen, strokes) {
      const dt = time.step(t, frozen);
      const followed = lastStrokes(
        lastStrokes(strokes, lightStrokes),
        slots.length,
        (stroke) => stroke.points.length > 0 && kindsOf(stroke).includes(kind),
      );
      const f = frozen ? 1 : easeFactor(2, dt);
      for (const [j, slot] of slots.entries()) {
        const stroke = followed[j];
        if (stroke) {
          const point = middlePoint(stroke);
          const x = margin === null ? point.x : clamp(point.x, -margin * width, (1 + margin) * width);
          slot.position.set(x, fixedY === null ? Math.max(point.y, o.ground * height) : fixedY * height);
        }
        slot.alpha += ((stroke ? o.alpha : 0) - slot.alpha) * f;
      }
    },
  };
}

export const mountainBehaviours: BehaviourTable = {
  alpenglow,
  'banner-cloud': bannerCloud,
  eagle,
  'cloud-layer': cloudLayer,
  'alpine-flowers': alpineFlowers,
  'stroke-lights': strokeLights,
};
