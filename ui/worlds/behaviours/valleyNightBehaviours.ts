import { Container } from 'pixi.js';
import { clamp, seededRandom } from '../../document/brushHelpers';
import type { BehaviourOptions, BehaviourSize, SceneBehaviour } from '../sceneTypes';
import { circleSides, DiscInstances } from '../../brushes/kit/discInstances';
import { LineMesh } from '../../brushes/kit/lineMesh';
import { onePart } from '../eraseTargets';
import { type BehaviourTable, DiscMotes, positiveMod, readOptions, seconds, tau, wingPoints, wingsPath } from './behaviourKit';
import { hasPoints, isFireStroke, lastStrokes, middlePoint } from './strokeInputs';

// The night sky's shooting star and the valley's motes and passing birds.

function shootingStar(options: BehaviourOptions, { width, height }: BehaviourSize): SceneBehaviour {
  const o = readOptions(options, { every: seconds(15), lasts: seconds(1.2) });
  // Its trail and head: a line and a disc a frame moves while it falls.
  const trail = new LineMesh(1, 2, { width: 1.6, colour: 0xffffff, ends: 'square' });
  const head = new DiscInstances(1, circleSides(1.8));
  const path = new Float64Array(4);
  let falling = true;
  return {
    node: new Container({ label: 'shooting-star', children: [onePart(new Container({ children: [trail, head] }))] }),
    update(t, frozen) {
      const s = positiveMod(t, o.every) / o.lasts;
      if (frozen || s >= 1) {
        if (falling) {
          trail.hide(0);
          head.place(0, 0, 0, 0, 0, 0);
        }
        falling = false;
        return;
      }
      falling = true;
      const c = Math.floor(t / o.every);
      const x = width * (0.45 + positiveMod(37 * c, 50) / 100) - 0.28 * width * s;
      const y = height * (0.06 + positiveMod(53 * c, 20) / 100) + 0.2 * height * s;
      const fade = Math.sin(Math.PI * s);
      path.set([x, y, x + 70, y - (height / width) * 70.4]);
      trail.lay(0, path);
      trail.alpha = 0.7 * fade;
      head.place(0, x, y, 1.8, 0xffffff, fade);
    },
  };
}

function risingMotes(options: BehaviourOptions, { width, height }: BehaviourSize): SceneBehaviour {
  const o = readOptions(options, {
    count: [40, 1, 200],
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
    colour: 0xfff6cf,
    warm: 0xffd9a0,
    gather: 1,
    seed: 1,
  });
  const random = seededRandom(o.seed);
  const between = (a: number, b: number) => a + random() * (b - a);
  const motes = Array.from({ length: Math.round(o.count) }, () => ({
    x: width * between(o.x0, o.x1),
    y: height * between(o.y0, o.y1),
    phase: tau * random(),
    rate: between(o.rate0, o.rate1),
    rise: height * between(o.rise0, o.rise1),
    size: between(o.size0, o.size1),
  }));
  const largest = Math.max(0, ...motes.map((mote) => Math.abs(mote.size)));
  const discs = new DiscMotes(
    [
      { colour: 0xffffff, alpha: 0.1, largest: 4.5 * largest },
      { colour: 0xffffff, alpha: 0.9, largest: 1.6 * largest },
    ],
    motes.length,
  );
  const reach = 0.22 * width;
  return {
    node: new Container({ label: 'rising-motes', children: [discs.node] }),
    update(t, frozen, strokes) {
      const gathering = o.gather > 0 ? lastStrokes(strokes, 14, hasPoints) : [];
      const pulls = gathering.map((stroke) => ({ ...middlePoint(stroke), fire: isFireStroke(stroke) }));
      const anyFire = pulls.some((pull) => pull.fire);
      for (const [k, mote] of motes.entries()) {
        const r = frozen ? 0.4 : positiveMod(t * mote.rate + mote.phase, 1);
        let x = mote.x + Math.sin(9 * r + mote.phase) * 16;
        let y = mote.y - r * mote.rise;
        let most = 0;
        let nearFire = false;
        for (const pull of pulls) {
          const n = clamp(1 - Math.hypot(pull.x - x, pull.y - y) / reach) ** 2;
          x += (pull.x - x) * n * 0.5;
          y += (pull.y - y) * n * 0.5;
          if (n > most) {
            most = n;
            nearFire = pull.fire;
          }
        }
        const d = Math.sin(Math.PI * r) * (0.5 + 0.5 * most);
        const colour = nearFire || anyFire ? o.warm : o.colour;
        discs.place(k, 0, x, y, 4.5 * mote.size, d, colour);
        discs.place(k, 1, x, y, mote.size * (1 + 0.6 * most), d, colour);
      }
    },
  };
}

function birdFlock(options: BehaviourOptions, { width, height }: BehaviourSize): SceneBehaviour {
  const o = readOptions(options, {
    every: seconds(38),
    lasts: seconds(15),
    count: [5, 1, 12],
    high: 0.14,
    colour: 0x6d7e9c,
  });
  const count = Math.round(o.count);
  // The flock's birds: lines a frame lays again while it passes.
  const birds = onePart(new LineMesh(count, 2 * wingPoints - 1, { width: 1.4, colour: o.colour, ends: 'square' }));
  const path = new Float64Array(2 * (2 * wingPoints - 1));
  let flying = true;
  return {
    node: new Container({ label: 'bird-flock', children: [birds] }),
    update(t, frozen) {
      const u = positiveMod(t, o.every) / o.lasts;
      if (frozen || u >= 1) {
        if (flying) for (let n = 0; n < count; n++) birds.hide(n);
        flying = false;
        return;
      }
      flying = true;
      const d = Math.floor(t / o.every);
      const f = height * (o.high + positiveMod(29 * d, 14) / 100);
      const p = (count - 1) / 2;
      birds.alpha = 0.75 * Math.sin(Math.PI * u);
      for (let n = 0; n < count; n++) {
        const x = -0.1 * width + 1.2 * width * u - 26 * Math.abs(n - p) - 8 * n;
        const y = f + 14 * Math.abs(n - p) + 5 * Math.sin(8 * u + n);
        const a = Math.sin(6.5 * t + 1.3 * n);
        birds.lay(n, wingsPath(path, x, y, 9, 3, y - 6 * a, y - 4 + 2 * a));
      }
    },
  };
}

export const valleyNightBehaviours: BehaviourTable = {
  'shooting-star': shootingStar,
  'rising-motes': risingMotes,
  'bird-flock': birdFlock,
};
