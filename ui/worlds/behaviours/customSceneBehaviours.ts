import type { Graphics } from 'pixi.js';
import { seededRandom } from '../../document/brushHelpers';
import { isFire } from '../../document/materialIds';
import type { StrokePoint } from '../../document/types';
import { isWater } from '../wetnessField';
import type { BehaviourOptions, BehaviourSize, SceneBehaviour } from '../sceneTypes';
import { type BehaviourTable, cleared, graphicsNode, line, positiveMod, readOptions, tau } from './behaviourKit';
import { paintedAmount, strokeProximity, strokeSummaries, type StrokeSummary } from './strokeInputs';

// Behaviours that no built-in world uses; worlds that carry their own scene may name them.

const lerp = (a: number, b: number, u: number) => a + (b - a) * u;

/** The point at fraction c along a summary's points, linear between them. */
function alongPoints(points: readonly StrokePoint[], c: number): { x: number; y: number } {
  const at = c * (points.length - 1);
  const i = Math.min(points.length - 1, Math.floor(at));
  const j = Math.min(points.length - 1, i + 1);
  const u = at - i;
  return { x: lerp(points[i].x, points[j].x, u), y: lerp(points[i].y, points[j].y, u) };
}

/** A fixed point of the scene, given as fractions of the world plus units. */
function pointOf(options: { x: number; y: number; dx: number; dy: number }, { width, height, unit }: BehaviourSize) {
  return { x: options.x * width + options.dx * unit, y: options.y * height + options.dy * unit };
}

function batFlight(options: BehaviourOptions, { width, height, unit }: BehaviourSize): SceneBehaviour {
  const o = readOptions(options, { seed: 1, x: 0.5, y: 0.25, rx: 12, ry: 3, rate: 0.24, size: 3.4, colour: 0x1a2a37 });
  const { node, graphics } = graphicsNode('bat-flight');
  const random = seededRandom(o.seed);
  const s = tau * random();
  const beat = 5.5 + 2 * random();
  const m = o.size * unit;
  return {
    node,
    update(t, frozen) {
      const r = (frozen ? 0 : t) * o.rate + s;
      node.position.set(
        o.x * width + (Math.sin(r) - Math.sin(s)) * o.rx * unit,
        o.y * height + (Math.sin(0.83 * r) - Math.sin(0.83 * s)) * o.ry * unit,
      );
      node.rotation = frozen ? 0 : Math.sin(0.7 * r) * 0.09;
      const lift = frozen ? 0.25 : Math.sin(beat * t + s) * 0.65;
      cleared(graphics);
      for (const e of [-1, 1]) {
        graphics
          .moveTo(0, -0.1 * m)
          .quadraticCurveTo(0.35 * e * m, -(0.18 + 0.4 * lift) * m, e * m, -(0.35 + lift) * m)
          .quadraticCurveTo(0.88 * e * m, 0.22 * m, 0.64 * e * m, 0.12 * m)
          .quadraticCurveTo(0.48 * e * m, -0.04 * m, 0.4 * e * m, 0.2 * m)
          .quadraticCurveTo(0.2 * e * m, 0.04 * m, 0, 0.25 * m)
          .closePath()
          .fill(o.colour);
      }
      graphics.ellipse(0, 0, 0.12 * m, 0.26 * m).fill(o.colour);
      graphics.poly([-0.12 * m, -0.1 * m, -0.1 * m, -0.35 * m, 0, -0.2 * m, 0.1 * m, -0.35 * m, 0.12 * m, -0.1 * m]).fill(o.colour);
    },
  };
}

/** A behaviour that draws something for every stroke summary and answers with their number. */
function perSummary(label: string, draw: (graphics: Graphics, summary: StrokeSummary, t: number, frozen: boolean) => void): SceneBehaviour {
  const { node, graphics } = graphicsNode(label);
  let count = 0;
  return {
    node,
    answers: () => count,
    update(t, frozen, strokes) {
      const summaries = strokeSummaries(strokes);
      count = summaries.length;
      cleared(graphics);
      for (const summary of summaries) draw(graphics, summary, t, frozen);
    },
  };
}

function guidingLights(options: BehaviourOptions, size: BehaviourSize): SceneBehaviour {
  const target = pointOf(readOptions(options, { x: 0.28, y: 0.7, dx: 0, dy: 0 }), size);
  const { unit } = size;
  return perSummary('guiding-lights', (graphics, summary, t, frozen) => {
    for (let i = 0; i < 3; i++) {
      const c = frozen ? 0.2 + 0.28 * i : positiveMod(0.045 * t + positiveMod(summary.seed, 97) / 97 + i / 3, 1);
      const on = alongPoints(summary.points, c);
      const h = Math.max(0, (c - 0.7) / 0.3);
      const x = lerp(on.x, target.x, h);
      const y = lerp(on.y, target.y, h) - Math.sin(Math.PI * c) * 2 * unit;
      graphics.circle(x, y, 1.5 * unit).fill({ color: 0xffdca0, alpha: 0.07 * summary.strength });
      graphics.circle(x, y, 0.55 * unit).fill({ color: 0xffdd9b, alpha: 0.23 * summary.strength });
      graphics.circle(x, y, 0.16 * unit).fill({ color: 0xfff3c4, alpha: 0.9 });
    }
  });
}

const brewColour = (material: string) => (isFire(material) ? 0xffd399 : isWater(material) ? 0xbcebea : 0xd6e8b4);

function brewBubbles(options: BehaviourOptions, size: BehaviourSize): SceneBehaviour {
  const from = pointOf(readOptions(options, { x: 0.235, y: 0.585, dx: 0, dy: 0 }), size);
  const { unit } = size;
  return perSummary('brew-bubbles', (graphics, summary, t, frozen) => {
    const middle = summary.points[Math.floor(summary.points.length / 2)];
    const colour = brewColour(summary.material);
    for (let i = 0; i < 2; i++) {
      const c = frozen ? 0.32 + 0.29 * i : positiveMod(0.035 * t + positiveMod(summary.seed, 71) / 71 + 0.5 * i, 1);
      const rise = Math.sin(Math.PI * c);
      const x = lerp(from.x, middle.x, c) + Math.sin(tau * c + summary.seed) * unit;
      const y = lerp(from.y, middle.y, c) - rise * 14 * unit;
      const r = unit * (0.45 + 0.1 * positiveMod(summary.seed + i, 7)) * (0.6 + 0.4 * rise);
      const m = rise * summary.strength;
      graphics.circle(x, y, 2.1 * r).fill({ color: colour, alpha: 0.1 * m });
      graphics
        .circle(x, y, r)
        .fill({ color: colour, alpha: 0.23 * m })
        .stroke({ width: 0.12 * unit, color: colour, alpha: 0.65 * m });
      graphics.circle(x - 0.3 * r, y - 0.35 * r, 0.25 * r).fill({ color: 0xfffae5, alpha: 0.8 * m });
    }
  });
}

function paintingClock(options: BehaviourOptions, size: BehaviourSize): SceneBehaviour {
  const o = readOptions(options, { x: 0.358, y: 0.38, dx: 0, dy: 0, radius: 3.5 });
  const { unit } = size;
  const { node, graphics } = graphicsNode('painting-clock');
  node.position.copyFrom(pointOf(o, size));
  const radius = o.radius * unit;
  let lit = 0;
  let drawn = -1;
  return {
    node,
    targets: () => [{ id: 'clock-hands', node }],
    answers: () => lit,
    update(_t, _frozen, strokes) {
      const p = paintedAmount(strokes);
      lit = Math.min(12, Math.floor(12 * p));
      if (p === drawn) return;
      drawn = p;
      const angle = tau * p - Math.PI / 2;
      const short = angle / 12 + 0.3;
      cleared(graphics);
      graphics
        .moveTo(0, 0)
        .lineTo(Math.cos(angle) * 0.7 * radius, Math.sin(angle) * 0.7 * radius)
        .stroke(line(0.42 * unit, 0x84766e));
      graphics
        .moveTo(0, 0)
        .lineTo(Math.cos(short) * 0.45 * radius, Math.sin(short) * 0.45 * radius)
        .stroke(line(0.5 * unit, 0x84766e));
      for (let k = 0; k < 12; k++) {
        const at = -Math.PI / 2 + (k * tau) / 12;
        graphics
          .circle(Math.cos(at) * 0.88 * radius, Math.sin(at) * 0.88 * radius, 0.16 * unit)
          .fill(k < lit ? { color: 0xffecc0, alpha: 1 } : { color: 0xb69a7a, alpha: 0.45 });
      }
    },
  };
}

/** The chapel's six misty places: x, y (fractions) and size. */
const chapelPlaces = [
  [0.283, 0.644, 0.5],
  [0.428, 0.625, 0.37],
  [0.232, 0.75, 1],
  [0.176, 0.853, 1.18],
  [0.818, 0.813, 1.04],
  [0.88, 0.646, 0.49],
] as const;

const chapelArches = [
  [1.2, 0.05],
  [1, 0.13],
  [0.87, 0.2],
] as const;

function chapelMist(_options: BehaviourOptions, { width, height, unit }: BehaviourSize): SceneBehaviour {
  const { node, graphics } = graphicsNode('chapel-mist');
  const goal = { x: 0.75 * width - (26 / 7.2) * unit, y: 0.625 * height - (145 / 7.2) * unit };
  let count = 0;
  return {
    node,
    answers: () => count,
    update(t, frozen, strokes) {
      cleared(graphics);
      count = 0;
      for (const [index, [fx, fy, place]] of chapelPlaces.entries()) {
        const [x, y] = [fx * width, fy * height];
        const m = strokeProximity(strokes, x, y, 32 * unit);
        if (m <= 0.01) continue;
        if (m > 0.35) count += 1;
        const g = unit * (4 + 3 * place);
        const top = y - unit * (8 + 4 * place);
        const foot = y - unit;
        const apex = top - 2 * unit;
        for (const [e, alpha] of chapelArches) {
          graphics
            .moveTo(x - g * e, foot)
            .quadraticCurveTo(x, 2 * apex - foot, x + g * e, foot)
            .stroke(line((e === 1.2 ? 1.1 : 0.3) * unit, 0xc0ddd8, alpha * m));
        }
        const h = frozen ? 0.5 : 0.5 + 0.12 * Math.sin(0.18 * t + index);
        const mx = lerp(x, goal.x, h);
        const my = lerp(top, goal.y, h) - 8 * unit * Math.sin(Math.PI * h);
        graphics.circle(mx, my, 0.9 * unit).fill({ color: 0xd3e5d4, alpha: 0.12 * m });
        graphics.circle(mx, my, 0.15 * unit).fill({ color: 0xecf5df, alpha: 0.75 * m });
      }
    },
  };
}

export const customSceneBehaviours: BehaviourTable = {
  'bat-flight': batFlight,
  'guiding-lights': guidingLights,
  'brew-bubbles': brewBubbles,
  'painting-clock': paintingClock,
  'chapel-mist': chapelMist,
};
