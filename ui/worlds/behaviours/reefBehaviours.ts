import { Container, Graphics, Sprite, TilingSprite } from 'pixi.js';
import { clamp, mixColour, seededRandom } from '../../document/brushHelpers';
import type { StrokePoint, StrokeRecord } from '../../document/types';
import { circleSides, DiscInstances } from '../../brushes/kit/discInstances';
import type { BehaviourOptions, BehaviourSize, SceneBehaviour } from '../sceneTypes';
import { movedWhole, positiveMod, quadraticPoints, readOptions, tau, type BehaviourTable } from './behaviourKit';
import { bubbleTexture, causticTexture, pearlTexture } from './behaviourTextures';
import { coralHues, coralKinds, growingCoral, pickCoralHue, type CoralHue, type CoralKind } from './coralShapes';
import { everyNth, isFireStroke, isGrowingStroke, isWaterStroke } from './strokeInputs';
import { LineMesh } from '../../brushes/kit/lineMesh';
import { onePart } from '../eraseTargets';

// The reef: caustic light, sun shafts, living coral that grows and blooms where strokes are
// painted, marine snow, bubbles and a table anemone.

/** How much painted water brightens the reef's light: .05 a stroke, at most .3. */
const waterLight = (strokes: readonly StrokeRecord[]) => Math.min(0.3, 0.05 * strokes.filter(isWaterStroke).length);

function causticNet(options: BehaviourOptions, { width, height }: BehaviourSize): SceneBehaviour {
  const o = readOptions(options, { top: 0.605, seed: 91 });
  const layers = [
    { scale: 3.6, speed: 1, alpha: 0.1 },
    { scale: 2.4, speed: -1.3, alpha: 0.07 },
  ].map((layer) => {
    const sprite = new TilingSprite({ texture: causticTexture(o.seed), width: 2.2 * width, height: Math.max(1, (2.1 - o.top) * height) });
    sprite.position.set(-0.6 * width, o.top * height);
    sprite.tileScale.set(layer.scale, 0.55 * layer.scale);
    sprite.blendMode = 'add';
    sprite.alpha = layer.alpha;
    return { ...layer, sprite };
  });
  return {
    node: new Container({ label: 'caustic-net', children: layers.map((layer) => layer.sprite) }),
    update(time, frozen, strokes) {
      const t = frozen ? 0 : time;
      const w = waterLight(strokes);
      for (const [k, layer] of layers.entries()) {
        const down = k === 0 ? 1 : -1;
        layer.sprite.tilePosition.set(5 * t * layer.speed, down * 3.2 * t * Math.abs(layer.speed));
        layer.sprite.alpha = layer.alpha * (1 + 1.6 * w);
      }
    },
  };
}

function lightShafts(options: BehaviourOptions, { width, height, unit }: BehaviourSize): SceneBehaviour {
  const o = readOptions(options, { x: 0.7, y: 0.7, reach: 22, seed: 4208 });
  const unit100 = unit * 100;
  const spread = 0.3 * height;
  const [top, bottom] = [-0.35 * height, 1.1 * height];
  const random = seededRandom(o.seed);
  const shafts = Array.from({ length: 8 }, (_, j) => {
    const main = j === 3;
    let x = width * (-0.5 + 0.26 * j + 0.09 * random());
    if (main) x = o.x * width - 0.05 * unit100 - (spread * (o.y * height - o.reach * unit - top)) / (bottom - top);
    const w = main ? unit100 * 0.06 : unit100 * (0.018 + 0.03 * random());
    const v = main ? w * 3 : w * (2.4 + random());
    const graphics = new Graphics();
    graphics.position.set(x, top);
    for (const [scale, alpha] of [
      [1, 0.055],
      [0.66, 0.055],
      [0.36, 0.06],
    ]) {
      graphics
        .poly([-w * scale, 0, w * scale, 0, spread + v * scale, bottom - top, spread - v * scale, bottom - top])
        .fill({ color: 0xfff6d8, alpha: alpha * (main ? 1.5 : 1) });
    }
    const base = main ? 1 : 0.55 + 0.45 * random();
    return { graphics, base, phase: tau * random(), rate: 0.05 + 0.06 * random(), across: (x + spread / 2) / width };
  });
  return {
    node: new Container({ label: 'light-shafts', children: shafts.map((shaft) => shaft.graphics) }),
    update(t, frozen, strokes) {
      const w = waterLight(strokes);
      const a = (positiveMod(t, 57) - 46) / 11;
      const sweeping = a > 0 && a < 1;
      const centre = 1.8 * a - 0.4;
      for (const shaft of shafts) {
        const sweep = sweeping ? 0.9 * Math.exp(-(((shaft.across - centre) / 0.2) ** 2)) : 0;
        shaft.graphics.alpha = frozen
          ? shaft.base
          : shaft.base * (0.8 + 0.2 * Math.sin(2 * shaft.rate * t + shaft.phase) + sweep) + 0.3 * w;
        shaft.graphics.rotation = frozen ? 0 : 0.012 * Math.sin(shaft.rate * t + shaft.phase);
      }
    },
  };
}

interface Colony {
  readonly node: Container;
  readonly x: number;
  readonly y: number;
  readonly hue: CoralHue;
  readonly kind: CoralKind;
  readonly rank: number;
  readonly size: number;
  readonly base: number;
  readonly phase: number;
  readonly lump: number;
  readonly sway: number;
  key: number;
  level: number;
  big: number;
  warm: number;
}

const coralSway: Readonly<Record<CoralKind, number>> = { anemone: 0.09, pipes: 0.02, beads: 0.03, dome: 0 };
const coralLimits = { colonies: 400, rebuilds: 28, pearls: 150, answers: 12, answerEvery: 18 };
const growthOf = (level: number, rank: number) => clamp((level - 0.5 * rank) / 0.5);
const bloomOf = (level: number, rank: number) => clamp((level - 0.95 - 0.25 * rank) * 1.6);

function livingCoral(options: BehaviourOptions, { width, height, unit }: BehaviourSize): SceneBehaviour {
  const o = readOptions(options, { seed: 4207, count: [132, 0, coralLimits.colonies] });
  const count = Math.round(o.count);
  const unit100 = unit * 100;
  const reach = 0.3 * unit100 + 0.07 * width;
  const random = seededRandom(o.seed);
  const colonies: Colony[] = Array.from({ length: count }, (_, j) => {
    const x = -0.6 * width + ((j + random()) / count) * 2.2 * width;
    const q = random() ** 1.15;
    const y = height * (0.745 + 0.235 * q);
    const hue = pickCoralHue(random());
    const kind = coralKinds[Math.min(3, Math.floor(4 * random()))];
    const rank = random();
    const standing = random() < 0.16;
    const size = unit100 * (0.017 + 0.023 * q) * (0.8 + 0.45 * random());
    const base = standing ? 0.5 * rank + 0.5 + 0.35 * random() : 0;
    const node = new Container({ visible: false });
    node.position.set(x, y);
    node.scale.set(unit);
    // Every colony is a group of its own: the pearls rising before them move every frame, and
    // would pack the colonies standing still again with them otherwise.
    movedWhole(node);
    return {
      node,
      x,
      y,
      hue,
      kind,
      rank,
      size,
      base,
      phase: tau * random(),
      lump: 6 * random(),
      sway: coralSway[kind],
      key: -1,
      level: 0,
      big: 1,
      warm: 0,
    };
  });
  const byDepth = [...colonies].sort((a, b) => a.y - b.y);
  const pearls = Array.from({ length: coralLimits.pearls }, () => new Sprite({ texture: pearlTexture(), anchor: 0.5, visible: false }));
  const nearness = new WeakMap<readonly StrokePoint[], { count: number; values: Float32Array }>();
  const nearnessOf = (points: readonly StrokePoint[]) => {
    const kept = nearness.get(points);
    if (kept && kept.count === points.length) return kept.values;
    const samples = everyNth(points, 10);
    const values = new Float32Array(count);
    for (const [j, colony] of colonies.entries()) {
      let best = 0;
      for (let k = 0; k < samples.length; k += 2)
        best = Math.max(best, clamp(1 - Math.hypot(samples[k] - colony.x, 0.4 * (samples[k + 1] - colony.y)) / reach) ** 1.5);
      values[j] = best;
    }
    nearness.set(points, { count: points.length, values });
    return values;
  };
  let answered = 0;
  return {
    node: new Container({ label: 'living-coral', children: [...byDepth.map((colony) => colony.node), ...pearls] }),
    answers: () => answered,
    update(t, frozen, strokes) {
      const sum = new Float32Array(count);
      const warmth = new Float32Array(count);
      for (const stroke of strokes) {
        if (stroke.points.length === 0) continue;
        const values = nearnessOf(stroke.points);
        const weight = isGrowingStroke(stroke) ? 1.2 : 1;
        const fire = isFireStroke(stroke);
        for (let j = 0; j < count; j++) {
          sum[j] += values[j] * weight;
          if (fire) warmth[j] = Math.max(warmth[j], values[j]);
        }
      }
      const s = Math.min(0.14, 0.018 * strokes.length);
      let grown = 0;
      let bloomed = 0;
      let rebuilds = 0;
      for (const [j, colony] of colonies.entries()) {
        const r = clamp(colony.base + s + sum[j], 0, 1.7);
        const g = growthOf(r, colony.rank);
        const b = bloomOf(r, colony.rank);
        const w = Math.round(3 * clamp(1.6 * warmth[j])) / 3;
        const big = 1 + 0.5 * clamp((r - 1) / 0.7);
        if (g > 0.04 && !(growthOf(colony.base, colony.rank) > 0.04)) grown += 1;
        if (b > 0 && !(bloomOf(colony.base, colony.rank) > 0)) bloomed += 1;
        colony.level = r;
        const key = (Math.round(18 * g) * 100 + Math.round(8 * b) * 10 + Math.round(3 * w)) * 10 + Math.round(12 * (big - 1));
        if (key !== colony.key && (frozen || rebuilds < coralLimits.rebuilds)) {
          rebuilds += 1;
          colony.key = key;
          colony.big = big;
          colony.warm = w;
          for (const old of colony.node.removeChildren()) old.destroy();
          colony.node.addChild(...growingCoral(colony.kind, colony.size / unit, big, colony.hue, g, b, w, colony.lump));
        }
        colony.node.visible = g > 0.04;
        colony.node.skew.x = frozen ? 0 : Math.sin(0.5 * t + colony.phase) * colony.sway;
      }
      answered = Math.min(coralLimits.answers, Math.floor((grown + 2 * bloomed) / coralLimits.answerEvery));
      let used = 0;
      for (const colony of colonies) {
        const e = clamp(colony.level - 0.3);
        if (e <= 0 || !colony.node.visible) continue;
        const tint = mixColour(mixColour(colony.hue.tip, 0xfff6e2, 0.5), 0xffd37a, 0.8 * colony.warm);
        const many = Math.min(3, Math.floor(2.6 * e) + (e > 0.1 ? 1 : 0));
        for (let n = 0; n < many && used < pearls.length; n++) {
          const pearl = pearls[used++];
          const a = positiveMod(colony.phase * (3.1 + n) + 0.37 * n, 1);
          const c = frozen ? 0.15 + 0.7 * a : positiveMod(t * (0.016 + 0.012 * a) + a + n / 3, 1);
          const rise = height * (0.3 + 0.3 * positiveMod(7 * colony.phase + 0.31 * n, 1));
          pearl.visible = true;
          pearl.position.set(colony.x + 12 * (0.4 + c) * Math.sin(7 * c + 3 * colony.phase + n), colony.y - 1.2 * colony.size - c * rise);
          const side = 13 * (1.6 + 1.6 * a + 0.5 * colony.big);
          pearl.setSize(side, side);
          pearl.tint = tint;
          pearl.alpha = Math.sin(Math.PI * c) ** 0.8 * Math.min(1, 1.3 * e);
        }
      }
      for (let k = used; k < pearls.length; k++) pearls[k].visible = false;
    },
  };
}

function marineSnow(options: BehaviourOptions, { width, height, unit }: BehaviourSize): SceneBehaviour {
  const o = readOptions(options, { seed: 4209, count: [84, 0, 1000] });
  const random = seededRandom(o.seed);
  const unit100 = unit * 100;
  const flakes = Array.from({ length: Math.round(o.count) }, () => {
    const e = random();
    return {
      sprite: new Sprite({ texture: pearlTexture(), anchor: 0.5, tint: 0xfffbea, alpha: 0 }),
      x: random(),
      y: random(),
      sink: 0.004 + 0.008 * random(),
      drift: 0.0035 + 0.004 * random(),
      phase: tau * random(),
      alpha: 0.3 + 0.45 * random(),
      size: (0.8 + 1.6 * e) * (unit100 / 760 + 0.3) * (e > 0.8 ? 20 : 14),
      soft: e > 0.8,
    };
  });
  return {
    node: new Container({ label: 'marine-snow', children: flakes.map((flake) => flake.sprite) }),
    update(time, frozen) {
      const t = frozen ? 0 : time;
      for (const flake of flakes) {
        const u = positiveMod(flake.x + flake.drift * t, 1);
        const v = positiveMod(flake.y + flake.sink * t, 1);
        const d = Math.sin(Math.PI * u) ** 0.6 * Math.sin(Math.PI * v) ** 0.5;
        // Faded out, not hidden: a flake shown or hidden every frame would build the reef's instructions again.
        if (d < 0.02) {
          flake.sprite.alpha = 0;
          continue;
        }
        flake.sprite.position.set(-0.3 * width + 1.9 * width * u + (frozen ? 0 : 6 * Math.sin(0.3 * t + flake.phase)), v * height);
        flake.sprite.setSize(flake.size, flake.size);
        flake.sprite.alpha = flake.alpha * d * (flake.soft ? 0.8 : 1);
      }
    },
  };
}

function bubbleVent(options: BehaviourOptions, { width, height }: BehaviourSize): SceneBehaviour {
  const o = readOptions(options, { x: 0.3, y: 0.9, rate: 0.03, phase: 0, rise: 0.5 });
  const bubbles = Array.from({ length: 6 }, () => new Sprite({ texture: bubbleTexture(), anchor: 0.5, visible: false }));
  return {
    node: new Container({ label: 'bubble-vent', children: bubbles }),
    update(t, frozen) {
      for (const [j, bubble] of bubbles.entries()) {
        const a = frozen ? (j + 0.5) / 6 : positiveMod(t * o.rate + o.phase + j / 6, 1);
        const alpha = Math.sin(Math.PI * a) ** 0.7;
        bubble.visible = alpha > 0.02;
        bubble.position.set(o.x * width + (3 + 8 * a) * Math.sin(9 * a + 2 * j), o.y * height - a * o.rise * height);
        const side = 2.4 * (1.8 + 3.2 * a);
        bubble.setSize(side, side);
        bubble.alpha = alpha;
      }
    },
  };
}

/** Points along each of the anemone's tentacles. */
const tentaclePoints = 9;

function tableAnemone(options: BehaviourOptions, { width, height, unit }: BehaviourSize): SceneBehaviour {
  const o = readOptions(options, { size: 10, phase: 0, x: 0.5, y: 0.5 });
  const hue = coralHues[3].hue;
  const a = o.size * unit;
  const base = new Graphics();
  base.ellipse(0, 0.1 * a, 1.1 * a, 0.22 * a).fill({ color: 0x9a4e74, alpha: 0.22 });
  base.poly([-0.34 * a, 0, -0.22 * a, -0.6 * a, 0.22 * a, -0.6 * a, 0.34 * a, 0]).fill(hue.dark);
  // The tentacles sway every frame: each keeps its vertices and triangles, laid again, and its
  // tip's glow and dot are shapes made once that follow it.
  const tentacles = Array.from(
    { length: 13 },
    (_, j) => new LineMesh(1, tentaclePoints, { width: Math.max(1, 0.14 * a), colour: j % 2 === 1 ? hue.body : hue.light, ends: 'square' }),
  );
  // Each tip's glow and dot: discs that follow it.
  const tips = new DiscInstances(2 * tentacles.length, circleSides(0.26 * a));
  const part = onePart(new Container({ children: [base, ...tentacles, tips] }));
  part.position.set(o.x * width, o.y * height);
  const curve = new Float64Array(2 * tentaclePoints);
  /** The time and strength the tentacles were laid for: none yet; the time null while frozen. */
  let laidAt: number | null | undefined;
  let laidC = -1;
  return {
    node: new Container({ label: 'table-anemone', children: [part] }),
    update(t, frozen, strokes) {
      const c = 0.35 + Math.min(0.65, 0.08 * strokes.length);
      const time = frozen ? null : t;
      if (time === laidAt && c === laidC) return;
      laidAt = time;
      laidC = c;
      const dot = mixColour(hue.tip, 0xfff1c0, 0.5 * c);
      for (const [j, tentacle] of tentacles.entries()) {
        const n = (j / 12 - 0.5) * 2.3;
        const sway = frozen ? 0 : 0.12 * Math.sin(0.8 * t + o.phase + 0.6 * j);
        const length = a * (1.5 + 0.2 * Math.sin(1.9 * j + o.phase));
        const [tx, ty] = [0.85 * length * Math.sin(n + sway), -0.6 * a - length * Math.cos(n + sway)];
        tentacle.lay(
          0,
          quadraticPoints(curve, tentaclePoints, 0.14 * a * Math.sin(n), -0.6 * a, 0.35 * tx, -0.6 * a - 0.62 * length, tx, ty),
        );
        tips.place(2 * j, tx, ty, 0.26 * a, 0xfff1d0, 0.16 * c);
        tips.place(2 * j + 1, tx, ty, Math.max(1, 0.12 * a), dot, 1);
      }
    },
  };
}

export const reefBehaviours: BehaviourTable = {
  'caustic-net': causticNet,
  'light-shafts': lightShafts,
  'living-coral': livingCoral,
  'marine-snow': marineSnow,
  'bubble-vent': bubbleVent,
  'table-anemone': tableAnemone,
};
