import { Container, Graphics } from 'pixi.js';
import { clamp, seededRandom } from '../../document/brushHelpers';
import { isFire } from '../../document/materialIds';
import type { StrokeRecord } from '../../document/types';
import type { BehaviourOptions, BehaviourSize, SceneBehaviour } from '../sceneTypes';
import { glowSprite } from '../sceneTextures';
import { isWater } from '../wetnessField';
import { LineMesh } from '../../brushes/kit/lineMesh';
import { circleSides, DiscInstances } from '../../brushes/kit/discInstances';
import { onePart } from '../eraseTargets';
import { type BehaviourTable, cleared, line, positiveMod, readOptions, tau } from './behaviourKit';
import { FirstSeen, hasPoints, isPlanting, lastStrokes, strokeOutline } from './strokeInputs';

// The dreamscape: ribbons of aurora, a door of light on the mirror floor, reflections of what is
// painted and wisps that circle it.

/** The newest strokes the mirror floor shows. */
const mirrored = 14;
/** Where a point above the horizon shows on the mirror floor. */
const reflectedY = (horizon: number, y: number) => horizon + 0.62 * (horizon - y);
const reflectionColour = (material: string) =>
  isFire(material) ? 0xffdca0 : isPlanting(material) ? 0xa8f0c8 : isWater(material) ? 0x9fe3f5 : 0xe0d4ff;

/** When each mirrored stroke arrived: its reflection and wisps fade in over 2.2 s. */
class Arrivals {
  private readonly seen = new FirstSeen();

  strokes(strokes: readonly StrokeRecord[], t: number): StrokeRecord[] {
    const recent = lastStrokes(strokes, mirrored, hasPoints);
    this.seen.stamp(recent, t);
    return recent;
  }

  arrival(stroke: StrokeRecord, t: number, frozen: boolean): number {
    return frozen ? 1 : clamp((t - this.seen.of(stroke, t)) / 2.2);
  }
}

/** The aurora's strokes, widest first: width in pixels and alpha. */
const auroraStrokes = [
  [84, 0.03],
  [46, 0.045],
  [20, 0.07],
  [7, 0.1],
] as const;

function auroraRibbon(options: BehaviourOptions, { width, height }: BehaviourSize): SceneBehaviour {
  const o = readOptions(options, { base: 0.2, amp: 0.04, length: [1.2, 0.05, 100], phase: 0, rate: 0.05, colour: 0xffffff, alpha: 1 });
  const k = tau / (o.length * Math.max(1, width));
  const step = Math.max(26, (2.2 * width) / 2048);
  const xs: number[] = [];
  for (let x = -0.6 * width; x <= 1.6 * width; x += step) xs.push(x);
  // The ribbon changes shape every frame: its strokes keep their vertices and triangles, and a
  // frame lays the same points again, ending off the world's edges on either side.
  const strokes = auroraStrokes.map(([w, a]) => new LineMesh(1, xs.length, { width: w, colour: o.colour, alpha: a * o.alpha }));
  const points = new Float64Array(2 * xs.length);
  let laidAt: number | null = null;
  return {
    node: new Container({ label: 'aurora-ribbon', children: [onePart(new Container({ children: strokes }))] }),
    update(time, frozen) {
      const t = frozen ? 0 : time;
      if (t === laidAt) return;
      laidAt = t;
      for (const [i, x] of xs.entries()) {
        points[2 * i] = x;
        points[2 * i + 1] =
          o.base * height +
          o.amp * height * Math.sin(k * x + o.rate * t + o.phase) +
          0.3 * o.amp * height * Math.sin(2.3 * k * x - 0.7 * o.rate * t + 2 * o.phase);
      }
      for (const stroke of strokes) stroke.lay(0, points);
    },
  };
}

function doorLight(options: BehaviourOptions, { width, height, unit }: BehaviourSize): SceneBehaviour {
  const o = readOptions(options, { size: 17.8, x: 0.64, y: 0.33, horizon: 0.64, tilt: -0.16 });
  const size = o.size * unit;
  const [cx, cy, horizon] = [o.x * width, o.y * height, o.horizon * height];
  const outer = glowSprite('214,255,230', 4.6 * size, 4.6 * size, 0);
  const inner = glowSprite('255,244,205', 2.7 * size, 2.7 * size, 0);
  for (const glow of [outer, inner]) glow.position.set(cx, cy);
  const column = glowSprite('244,255,226', 1.5 * size, 0.46 * height, 0);
  column.position.set(cx, horizon + 0.6 * 0.62 * (horizon - cy));
  // The door's reflected ring, wavering, and the ripple running from it: lines a frame lays again.
  const ring = onePart(
    new Container({
      children: [
        new LineMesh(1, ringPoints, { width: 11, colour: 0xfff1c9, alpha: 0.06, ends: 'closed' }),
        new LineMesh(1, ringPoints, { width: 3, colour: 0xfff6dd, alpha: 0.22, ends: 'closed' }),
      ],
    }),
  );
  const ripple = onePart(new LineMesh(1, rippleLine, { width: 2, colour: 0xfff6dc, alpha: 0.22, ends: 'closed' }));
  ripple.hide(0);
  let rippling = false;
  const points = new Float64Array(2 * ringPoints);
  return {
    node: new Container({ label: 'door-light', children: [outer, inner, column, ring, ripple] }),
    update(time, frozen) {
      const t = frozen ? 0 : time;
      const turn = o.tilt + (frozen ? 0 : 0.035 * Math.sin(0.045 * t));
      const [cos, sin] = [Math.cos(turn), Math.sin(turn)];
      for (let j = 0; j < ringPoints; j++) {
        const a = (j / ringPoints) * tau;
        const [ex, ey] = [0.94 * size * Math.cos(a), size * Math.sin(a)];
        const y = reflectedY(horizon, cy + ex * sin + ey * cos);
        points[2 * j] = cx + ex * cos - ey * sin + Math.sin(0.11 * y + 0.9 * t);
        points[2 * j + 1] = y;
      }
      for (const line of ring.children as LineMesh[]) line.lay(0, points);
      const c = frozen ? 0 : clamp((positiveMod(t, 53) - 20) / 11);
      const p = Math.sin(Math.PI * c);
      outer.alpha = 0.084 * p;
      inner.alpha = 0.1 * p;
      column.alpha = 0.125 * p;
      if (p <= 0) {
        if (rippling) ripple.hide(0);
        rippling = false;
        return;
      }
      rippling = true;
      const across = width * (0.1 + 0.6 * c);
      ripple.layEllipse(0, cx, horizon + 0.31 * (horizon - cy), across / 2, (0.13 * across) / 2);
      ripple.alpha = 0.22 * p;
    },
  };
}

/** Points round the door's reflected ring, and round its ripple. */
const [ringPoints, rippleLine] = [57, 64];

function floorReflections(options: BehaviourOptions, { width, height }: BehaviourSize): SceneBehaviour {
  const o = readOptions(options, { horizon: 0.64 });
  const horizon = o.horizon * height;
  const [reflections, rings] = [new Graphics(), new Graphics()];
  const arrivals = new Arrivals();
  return {
    node: new Container({ label: 'floor-reflections', children: [reflections, rings] }),
    update(t, frozen, strokes) {
      cleared(reflections);
      cleared(rings);
      for (const stroke of arrivals.strokes(strokes, t)) {
        const outline = strokeOutline(stroke);
        const f = arrivals.arrival(stroke, t, frozen);
        const colour = reflectionColour(stroke.material);
        const p = Math.max(outline.bottom, horizon);
        const points: number[] = [];
        for (let j = 0; j < outline.samples.length; j += 2) {
          const y = p + 0.62 * (p - outline.samples[j + 1]);
          points.push(outline.samples[j] + (frozen ? 0 : 2 * Math.sin(0.12 * y + 0.8 * t)), y);
        }
        if (points.length === 2) points.push(points[0] + 0.1, points[1]);
        reflections.poly(points, false).stroke(line(14, colour, 0.05 * f));
        reflections.poly(points, false).stroke(line(4, colour, 0.16 * f));
        const y = Math.max(outline.bottom + 0.04 * height, horizon + 0.05 * height);
        const h = Math.min(0.16 * width, Math.max(70, 0.6 * Math.max(60, outline.right - outline.left)));
        const period = 7 + positiveMod(stroke.seed, 5);
        const offset = positiveMod(stroke.seed, 97) / 97;
        for (const e of [0, 0.5]) {
          const q = frozen ? 0.35 + 0.4 * e : positiveMod(t / period + offset + e, 1);
          const r = h * (0.15 + 0.85 * q);
          rings
            .ellipse(outline.centreX, y, r, 0.2 * r)
            .stroke({ width: 1.6, color: colour, alpha: 0.38 * f * (1 - q) ** 1.4 * (frozen ? 0.7 : 1) });
        }
      }
    },
  };
}

interface Wisp {
  readonly cx: number;
  readonly cy: number;
  readonly rx: number;
  readonly ry: number;
  readonly phase: number;
  readonly rate: number;
  readonly size: number;
  readonly colour: number;
}

const wispColours = [0xcff7e6, 0xe6d8ff, 0xcff7e6, 0xfff0c8, 0xe6d8ff, 0xcff7e6, 0xdff8ff, 0xe6d8ff];

function wisps(options: BehaviourOptions, { width, height }: BehaviourSize): SceneBehaviour {
  const o = readOptions(options, { count: [8, 0, 1000], horizon: 0.64, seed: 2719 });
  const horizon = o.horizon * height;
  const random = seededRandom(o.seed);
  const free: Wisp[] = Array.from({ length: Math.round(o.count) }, (_, index) => ({
    cx: width * (0.08 + 0.84 * random()),
    cy: height * (0.2 + 0.4 * random()),
    rx: 40 + 110 * random(),
    ry: 14 + 40 * random(),
    phase: tau * random(),
    rate: 0.05 + 0.08 * random(),
    size: 0.8 + 0.7 * random(),
    colour: wispColours[index % wispColours.length],
  }));
  const painted = new WeakMap<StrokeRecord['points'], { count: number; wisps: Wisp[] }>();
  const paintedOf = (stroke: StrokeRecord): Wisp[] => {
    const kept = painted.get(stroke.points);
    if (kept && kept.count === stroke.points.length) return kept.wisps;
    const outline = strokeOutline(stroke);
    const draw = seededRandom((stroke.seed + 11) >>> 0);
    const made = [1, -1].map((turn) => ({
      cx: outline.centreX,
      cy: outline.centreY - 8,
      rx: 36 + 60 * draw() + 0.12 * (outline.right - outline.left),
      ry: 18 + 30 * draw(),
      phase: tau * draw(),
      rate: turn * (0.07 + 0.07 * draw()),
      size: 1 + 0.6 * draw(),
      colour: reflectionColour(stroke.material),
    }));
    painted.set(stroke.points, { count: stroke.points.length, wisps: made });
    return made;
  };
  // Every wisp as up to eight discs a frame places (its trail, its glow, halo and core, its
  // reflection), in one set of discs that grows as painted wisps arrive.
  const holder = onePart(new Container());
  const node = new Container({ label: 'wisps', children: [holder] });
  let discs: DiscInstances | null = null;
  let used = 0;
  let shown = 0;
  const disc = (x: number, y: number, r: number, colour: number, alpha: number) => discs!.place(used++, x, y, r, colour, alpha);
  const arrivals = new Arrivals();
  const at = (wisp: Wisp, t: number) => {
    const s = wisp.phase + wisp.rate * t;
    return { x: wisp.cx + wisp.rx * Math.cos(s) + 0.2 * wisp.rx * Math.sin(0.7 * s), y: wisp.cy + wisp.ry * Math.sin(1.3 * s) };
  };
  const drawWisp = (wisp: Wisp, alpha: number, t: number, frozen: boolean) => {
    const here = at(wisp, frozen ? 0 : t);
    if (!frozen) {
      for (let j = 4; j >= 1; j--) {
        const trail = at(wisp, t - 1.1 * j);
        disc(trail.x, trail.y, wisp.size * (1.2 - 0.17 * j), wisp.colour, 0.16 * alpha * (1 - j / 5));
      }
    }
    const v = frozen ? 1 : 0.8 + 0.2 * Math.sin(0.9 * t + 3 * wisp.phase);
    disc(here.x, here.y, 8 * wisp.size, wisp.colour, 0.07 * v * alpha);
    disc(here.x, here.y, 3.4 * wisp.size, wisp.colour, 0.2 * v * alpha);
    disc(here.x, here.y, wisp.size, 0xffffff, 0.9 * v * alpha);
    if (here.y < horizon) {
      disc(
        here.x + 1.5 * Math.sin(0.1 * here.y + (frozen ? 0 : t)),
        reflectedY(horizon, here.y),
        1.6 * wisp.size,
        wisp.colour,
        0.2 * v * alpha,
      );
    }
  };
  return {
    node,
    update(t, frozen, strokes) {
      const drawn: [Wisp, number][] = free.map((wisp) => [wisp, 1]);
      for (const stroke of arrivals.strokes(strokes, t)) {
        const alpha = arrivals.arrival(stroke, t, frozen);
        for (const wisp of paintedOf(stroke)) drawn.push([wisp, alpha]);
      }
      if (!discs || discs.count < 8 * drawn.length) {
        discs?.destroy();
        discs = holder.addChild(new DiscInstances(Math.max(8, 16 * drawn.length), circleSides(12.8)));
        shown = 0;
      }
      used = 0;
      for (const [wisp, alpha] of drawn) drawWisp(wisp, alpha, t, frozen);
      for (let k = used; k < shown; k++) discs.place(k, 0, 0, 0, 0, 0);
      shown = used;
    },
  };
}

export const dreamBehaviours: BehaviourTable = {
  'aurora-ribbon': auroraRibbon,
  'door-light': doorLight,
  'floor-reflections': floorReflections,
  wisps,
};
