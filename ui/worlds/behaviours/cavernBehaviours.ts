import { Container, Graphics, Sprite } from 'pixi.js';
import { seededRandom } from '../../document/brushHelpers';
import { isFire } from '../../document/materialIds';
import type { StrokeRecord } from '../../document/types';
import type { BehaviourOptions, BehaviourSize, SceneBehaviour } from '../sceneTypes';
import { isWater } from '../wetnessField';
import { onePart } from '../eraseTargets';
import { circleSides, DiscInstances } from '../../brushes/kit/discInstances';
import { LineMesh } from '../../brushes/kit/lineMesh';
import { type BehaviourTable, cleared, graphicsNode, line, positiveMod, readOptions, seconds } from './behaviourKit';
import { shaftTexture } from './behaviourTextures';
import { hasPoints, isPlanting, lastStrokes, strokeOutline } from './strokeInputs';

// The cavern: a shaft of daylight with its motes, a drop that falls and ripples, and echoes of
// every stroke rising into the dark.

/** A sprite of the shaft texture in a light colour, anchored at its top centre. */
function shaftSprite(rgb: string, width: number, length: number, alpha: number): Sprite {
  const sprite = new Sprite({ texture: shaftTexture(rgb), anchor: { x: 0.5, y: 0 }, alpha });
  sprite.setSize(Math.max(1e-3, width), Math.max(1e-3, length));
  return sprite;
}

function lightShaft(options: BehaviourOptions, { width, height, unit }: BehaviourSize): SceneBehaviour {
  const o = readOptions(options, { hole: 13.3, slant: [0.2, -1.4, 1.4], x: 0.67, y: 0.065, land: 0.8, seed: 3141 });
  const hole = o.hole * unit;
  const c = (o.land * height - o.y * height) / Math.cos(o.slant);
  const random = seededRandom(o.seed);
  const rays = Array.from({ length: 4 }, () => {
    const sprite = shaftSprite('255,248,222', hole * (0.18 + 0.3 * random()), c * (0.7 + 0.25 * random()), 0.5);
    sprite.x = (random() - 0.5) * 1.7 * hole;
    return { sprite, phase: 6.28 * random(), rate: 0.05 + 0.08 * random() };
  });
  const hit = new Graphics().rect(-1.3 * hole, Math.min(0, c), 2.6 * hole, Math.abs(c)).fill({ color: 0xffffff, alpha: 0.001 });
  const beam = new Container({
    label: 'shaft',
    children: [
      shaftSprite('255,230,162', 3.2 * hole, c, 0.66),
      shaftSprite('255,246,214', 1.5 * hole, 0.96 * c, 0.72),
      ...rays.map((ray) => ray.sprite),
      hit,
    ],
  });
  const origin = { x: o.x * width, y: o.y * height };
  beam.position.copyFrom(origin);
  beam.rotation = o.slant;
  const motes = Array.from({ length: 44 }, (_, k) => {
    const wide = k >= 32;
    return {
      wide,
      along: random(),
      across: (random() - 0.5) * (wide ? 4.4 : 0.9),
      phase: 6.28 * random(),
      rate: 0.006 + 0.014 * random(),
      size: 0.8 + 1.3 * random(),
    };
  });
  const motesDiscs = new DiscInstances(2 * motes.length, circleSides(3.6 * 2.1));
  const [down, side] = [
    { x: -Math.sin(o.slant), y: Math.cos(o.slant) },
    { x: Math.cos(o.slant), y: Math.sin(o.slant) },
  ];
  return {
    node: new Container({ label: 'light-shaft', children: [beam, onePart(motesDiscs)] }),
    targets: () => [{ id: 'shaft', node: beam }],
    update(t, frozen) {
      beam.alpha = frozen ? 0.95 : 0.93 + 0.05 * Math.sin(0.23 * t);
      for (const ray of rays) ray.sprite.alpha = frozen ? 0.55 : 0.55 + 0.4 * Math.sin(6.28 * ray.rate * t + ray.phase);
      for (const [k, mote] of motes.entries()) {
        const a = frozen ? 0.8 * mote.along + 0.1 : positiveMod(mote.along + mote.rate * t, 1);
        const across = frozen
          ? mote.across
          : mote.across + 0.06 * Math.sin(0.2 * t + mote.phase) + 0.03 * Math.sin(0.13 * t + 2 * mote.phase);
        const g = mote.wide ? 0.5 : 1 - Math.min(1, 1.1 * Math.abs(across)) ** 2;
        const flicker = frozen ? 0.85 : 0.65 + 0.35 * Math.sin(t * (0.6 + 30 * mote.rate) + 3 * mote.phase);
        const v = Math.sin(Math.PI * a) ** 0.7 * (0.25 + 0.75 * g) * flicker;
        const shown = v < 0.02 ? 0 : v;
        const [along, off] = [0.96 * c * a, across * 2.1 * hole * (mote.wide ? 0.55 : 0.42)];
        const x = origin.x + down.x * along + side.x * off;
        const y = origin.y + down.y * along + side.y * off;
        motesDiscs.place(2 * k, x, y, 3.6 * mote.size, 0xfff1c4, 0.1 * shown);
        motesDiscs.place(2 * k + 1, x, y, mote.size, 0xfffaea, 0.9 * shown);
      }
    },
  };
}

function lightDrop(options: BehaviourOptions, { width, height }: BehaviourSize): SceneBehaviour {
  const o = readOptions(options, { x: 0.5, y: 0.2, landX: 0.5, landY: 0.75, period: seconds(15), offset: 0 });
  // The falling drop's glow and core, its streak and the ripple it lands in: shapes a frame moves.
  const drop = new DiscInstances(2, circleSides(5));
  const streak = new LineMesh(1, 2, { width: 1.2, colour: 0xfff1c4 });
  const ripple = new LineMesh(1, rippleSegments, { width: 1.4, colour: 0xfff6dc, ends: 'closed' });
  const path = new Float64Array(4);
  const hide = () => {
    drop.place(0, 0, 0, 0, 0, 0);
    drop.place(1, 0, 0, 0, 0, 0);
    streak.hide(0);
    ripple.hide(0);
  };
  hide();
  let showing = false;
  return {
    node: new Container({ label: 'light-drop', children: [onePart(new Container({ children: [drop, streak, ripple] }))] }),
    update(t, frozen) {
      const n = frozen ? Infinity : positiveMod(t + o.offset, o.period);
      if (n >= 4.7) {
        if (showing) hide();
        showing = false;
        return;
      }
      showing = true;
      if (n < 1.7) {
        const e = n / 1.7;
        const x = o.x * width;
        const y = o.y * height + (o.landY * height - o.y * height) * e * e;
        drop.place(0, x, y, 5, 0xfff1c4, 0.12);
        drop.place(1, x, y, 1.9, 0xfffaea, 0.9);
        path.set([x, y - 3, x, y - 3 - 14 * e]);
        streak.lay(0, path);
        streak.alpha = 0.35 * e;
        ripple.hide(0);
      } else {
        const e = (n - 1.7) / 3;
        const r = 4 + 34 * e;
        drop.place(0, 0, 0, 0, 0, 0);
        drop.place(1, 0, 0, 0, 0, 0);
        streak.hide(0);
        ripple.layEllipse(0, o.landX * width, o.landY * height, r, 0.26 * r);
        ripple.alpha = 0.6 * (1 - e) ** 1.5;
      }
    },
  };
}

/** Points round a drop's ripple. */
const rippleSegments = 40;

const echoColour = (material: string) =>
  isFire(material) ? 0xffd596 : isWater(material) ? 0xc4e8f6 : isPlanting(material) ? 0xd6efb4 : 0xfff2d2;

/** Every max(1, floor(n / 24))-th point, and the last point of a stroke of two or more. */
function echoSamples(stroke: StrokeRecord): number[] {
  const { points } = stroke;
  const step = Math.max(1, Math.floor(points.length / 24));
  const samples: number[] = [];
  for (let i = 0; i < points.length; i += step) samples.push(points[i].x, points[i].y);
  const last = points.length - 1;
  if (points.length >= 2 && last % step !== 0) samples.push(points[last].x, points[last].y);
  return samples;
}

/** A smooth path through the midpoints of the points, ending straight at the last one. */
function smoothPath(graphics: Graphics, points: readonly number[], dx: number, dy: number): void {
  graphics.moveTo(points[0] + dx, points[1] + dy);
  for (let k = 2; k + 2 < points.length; k += 2) {
    graphics.quadraticCurveTo(
      points[k] + dx,
      points[k + 1] + dy,
      (points[k] + points[k + 2]) / 2 + dx,
      (points[k + 1] + points[k + 3]) / 2 + dy,
    );
  }
  const end = points.length - 2;
  graphics.lineTo(points[end] + dx, points[end + 1] + dy);
}

const shadowColour = 0x8a7a72;

function strokeEchoes(_options: BehaviourOptions, { height }: BehaviourSize): SceneBehaviour {
  const { node, graphics } = graphicsNode('stroke-echoes');
  const cache = new WeakMap<StrokeRecord['points'], { count: number; samples: number[] }>();
  const samplesOf = (stroke: StrokeRecord) => {
    const kept = cache.get(stroke.points);
    if (kept && kept.count === stroke.points.length) return kept.samples;
    const samples = echoSamples(stroke);
    cache.set(stroke.points, { count: stroke.points.length, samples });
    return samples;
  };
  return {
    node,
    update(t, frozen, strokes) {
      cleared(graphics);
      for (const stroke of lastStrokes(strokes, 14, hasPoints)) {
        const samples = samplesOf(stroke);
        const { centreX, centreY } = strokeOutline(stroke);
        const colour = echoColour(stroke.material);
        const period = 9 + positiveMod(stroke.seed, 4);
        const offset = positiveMod(stroke.seed, 97) / 97;
        for (let k = 0; k < 3; k++) {
          const r = frozen ? 0.22 + 0.27 * k : positiveMod(t / period + offset + k / 3, 1);
          const f = Math.sin(Math.PI * r) ** 1.4;
          if (f < 0.02) continue;
          const scale = 1 + 0.75 * r;
          const lift = 0.09 * height * r;
          if (samples.length === 2) {
            const radius = 14 + 46 * r;
            const [x, y] = [samples[0], samples[1] - lift];
            graphics.ellipse(x + 1.5, y + 2, radius, 0.9 * radius).stroke({ width: 3, color: shadowColour, alpha: 0.18 * f });
            graphics.ellipse(x, y, radius, 0.9 * radius).stroke({ width: 14, color: colour, alpha: 0.12 * f });
            graphics.ellipse(x, y, radius, 0.9 * radius).stroke({ width: 2.4, color: colour, alpha: 0.9 * f });
            continue;
          }
          const scaled = samples.map((v, j) => (j % 2 === 0 ? centreX + (v - centreX) * scale : centreY + (v - centreY) * scale - lift));
          for (const [dx, dy, width, tone, alpha] of [
            [1.5, 2, 3, shadowColour, 0.16],
            [0, 0, 20, colour, 0.09],
            [0, 0, 8, colour, 0.14],
            [0, 0, 2.2, colour, 0.85],
          ]) {
            smoothPath(graphics, scaled, dx, dy);
            graphics.stroke(line(width, tone, alpha * f));
          }
        }
      }
    },
  };
}

export const cavernBehaviours: BehaviourTable = {
  'light-shaft': lightShaft,
  'light-drop': lightDrop,
  'stroke-echoes': strokeEchoes,
};
