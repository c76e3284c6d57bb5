import { describe, expect, it } from 'vitest';
import { PaintingEngine } from './paintingEngine';
import { readWorld } from './worldFile';
import { worldLimits, worldOverflow, type WorldLimit } from './worldLimits';

const { strokes: maxStrokes, pointsPerStroke, points: maxPoints, sceneParts } = worldLimits;

const line = (count: number, from = 0) =>
  Array.from({ length: count }, (_, i) => ({ x: from + i, y: 0, time: from + i, pressure: 0.5, speed: 0, distance: from + i }));
const stroke = (points: number) => ({ material: 'vine', seed: 1, points: line(points) });
/** Strokes of `each` points, `count` of them. */
const strokes = (count: number, each = 1) => {
  const one = stroke(each);
  return Array.from({ length: count }, () => one);
};
const world = (fields: Record<string, unknown>) => ({
  format: 'ovla',
  version: 3,
  width: 800,
  height: 600,
  world: 'reef',
  strokes: [],
  ...fields,
});
const parts = (count: number, value: unknown, prefix = 'part') =>
  Object.fromEntries(Array.from({ length: count }, (_, i) => [`${prefix}-${i}`, value]));

/** Each limit: a world just within it, and one just past it. */
const edges: [WorldLimit, (over: number) => Record<string, unknown>][] = [
  ['strokes', (over) => world({ strokes: strokes(maxStrokes + over) })],
  ['pointsPerStroke', (over) => world({ strokes: [stroke(pointsPerStroke + over)] })],
  ['points', (over) => world({ strokes: [...strokes(maxPoints / pointsPerStroke, pointsPerStroke), ...strokes(over)] })],
  ['sceneParts', (over) => world({ scenery: parts(sceneParts + over, 'gold') })],
  [
    'sceneParts',
    (over) =>
      world({ scenery: parts(sceneParts / 2, 'gold'), surfaces: parts(sceneParts / 2 + over, { material: { base: 'gold' } }, 'painted') }),
  ],
];

/** A document with one stroke of its own, to see that a refused world leaves it as it was. */
function openDocument() {
  const doc = new PaintingEngine(800, 600);
  doc.begin({ material: 'river', x: 10, y: 10, pressure: 0.5, startedAt: 0, seed: 3 });
  doc.append(60, 10, 0.5, 20);
  doc.end();
  return doc;
}

describe('the limits of a world', () => {
  it.each(edges)('%s: a world just within opens, one just past is refused and the open world stays', (limit, make) => {
    expect(worldOverflow(make(0))).toBeNull();
    const within = openDocument();
    expect(within.replaceWith(make(0), 0)).toBe(true);
    expect(within.world).toBe('reef');

    const over = make(1);
    expect(worldOverflow(over)).toMatchObject({ limit });
    const doc = openDocument();
    const before = { strokes: doc.strokes, steps: doc.historySteps(), world: doc.world, scenery: doc.scenery, surfaces: doc.surfaces };
    expect(doc.replaceWith(over, 0)).toBe(false);
    expect(doc.restore(over, 0)).toBe(false);
    expect(doc.join(over, 0, 'ann')).toBe(false);
    expect({ strokes: doc.strokes, steps: doc.historySteps(), world: doc.world, scenery: doc.scenery, surfaces: doc.surfaces }).toEqual(
      before,
    );
    expect(doc.strokes).toBe(before.strokes);
  });

  it('tells the count it found', () => {
    expect(worldOverflow(world({ strokes: strokes(maxStrokes + 5) }))).toEqual({ limit: 'strokes', count: maxStrokes + 5 });
    expect(worldOverflow(world({ strokes: [stroke(3), stroke(pointsPerStroke + 2)] }))).toEqual({
      limit: 'pointsPerStroke',
      count: pointsPerStroke + 2,
    });
  });

  it('turns an inflated world away before reading any of its entries', () => {
    let reads = 0;
    const counted = <T extends object>(target: T): T =>
      new Proxy(target, {
        get: (t, key, receiver) => {
          if (typeof key === 'string' && /^\d+$/.test(key)) reads += 1;
          return Reflect.get(t, key, receiver);
        },
      });
    const point = line(1)[0];
    const inflated = [
      world({ strokes: counted(new Array(2_000_000).fill(stroke(1))) }),
      world({ strokes: [{ material: 'vine', seed: 1, points: counted(new Array(3_000_000).fill(point)) }] }),
      world({
        strokes: counted(
          Array.from({ length: 40 }, () => ({ material: 'vine', seed: 1, points: counted(new Array(pointsPerStroke).fill(point)) })),
        ),
      }),
    ];
    for (const file of inflated) {
      reads = 0;
      expect(readWorld(file, 0)).toBeNull();
      // Only the 40 strokes of the last world are looked at, for their point counts.
      expect(reads).toBeLessThanOrEqual(40);
    }
    const huge: Record<string, string> = {};
    for (let i = 0; i < 500_000; i++) huge[`p${i}`] = 'gold';
    let values = 0;
    const scenery = new Proxy(huge, { get: (t, key) => ((values += 1), Reflect.get(t, key)) });
    expect(readWorld(world({ scenery }), 0)).toBeNull();
    expect(values).toBe(0);
  });
});

describe('painting within the limits', () => {
  it('begins no stroke in a world full of strokes, and none for another painter', () => {
    const doc = new PaintingEngine(800, 600);
    expect(doc.restore(world({ strokes: strokes(maxStrokes - 1) }), 0)).toBe(true);
    expect(doc.beginFor('ann', stroke(2), 0)).toBe(true);
    expect(doc.begin({ material: 'vine', x: 1, y: 1, pressure: 0.5, startedAt: 0 })).toBeNull();
    expect(doc.beginFor('ann', stroke(2), 0)).toBe(false);
    expect(doc.beginFor('bea', stroke(2), 0)).toBe(false);
    expect(doc.strokeCount).toBe(maxStrokes);
    expect(doc.incoming.get('ann')?.points).toHaveLength(2);
  });

  it('stops a stroke at its point limit with its points still evenly spaced', () => {
    const doc = new PaintingEngine(800, 600);
    doc.begin({ material: 'vine', x: 0, y: 0, pressure: 0.5, startedAt: 0 });
    for (let k = 1; k <= 6; k += 1) doc.append(20_000 * k, 0, 0.5, k * 100);
    const points = doc.active!.points;
    expect(points).toHaveLength(pointsPerStroke);
    const gaps = new Set(points.slice(1, 4097).map((p, i) => Math.round(p.x - points[i].x)));
    expect([...gaps]).toEqual([5]);
    doc.append(200_000, 0, 0.5, 1000);
    expect(doc.active!.points).toHaveLength(pointsPerStroke);
  });

  it('keeps all points of the world within the limit, local and streamed', () => {
    const doc = new PaintingEngine(800, 600);
    expect(doc.restore(world({ strokes: strokes(maxPoints / pointsPerStroke - 1, pointsPerStroke) }), 0)).toBe(true);
    expect(
      doc.restore(world({ strokes: [...strokes(maxPoints / pointsPerStroke - 1, pointsPerStroke), stroke(pointsPerStroke - 10)] }), 0),
    ).toBe(true);
    expect(doc.pointCount).toBe(maxPoints - 10);
    doc.begin({ material: 'vine', x: 0, y: 0, pressure: 0.5, startedAt: 0 });
    doc.append(100, 0, 0.5, 50);
    expect(doc.pointCount).toBe(maxPoints);
    doc.end();
    expect(doc.begin({ material: 'vine', x: 0, y: 0, pressure: 0.5, startedAt: 0 })).toBeNull();
    expect(doc.beginFor('ann', stroke(1), 0)).toBe(false);
  });

  it('refuses streamed points past the world limit', () => {
    const doc = new PaintingEngine(800, 600);
    expect(doc.restore(world({ strokes: strokes(maxPoints / pointsPerStroke - 1, pointsPerStroke) }), 0)).toBe(true);
    expect(doc.beginFor('ann', stroke(pointsPerStroke - 2), 0)).toBe(true);
    expect(doc.addPointsFor('ann', line(3, pointsPerStroke))).toBe(false);
    expect(doc.addPointsFor('ann', line(2, pointsPerStroke))).toBe(true);
    expect(doc.pointCount).toBe(maxPoints);
  });

  it('refuses a finish that would take the scene parts past their limit', () => {
    const doc = new PaintingEngine(800, 600);
    expect(doc.restore(world({ scenery: parts(sceneParts - 1, 'gold') }), 0)).toBe(true);
    expect(doc.finish('gold', [], ['one-more'])).toBe(true);
    expect(doc.finish('gold', [], ['one-too-many'])).toBe(false);
    expect(doc.paintFinish('silver', [], [{ id: 'painted', points: [{ x: 0.5, y: 0.5, rx: 0.1, ry: 0.1 }] }])).toBe(false);
    expect(Object.keys(doc.scenery)).toHaveLength(sceneParts);
  });
});
