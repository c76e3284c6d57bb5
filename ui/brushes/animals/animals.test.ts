// @vitest-environment happy-dom
import { describe, expect, test } from 'vitest';
import { fixtureStroke, tapPoints, wavePoints } from '../../../tests/fixtures/strokes';
import type { StrokePoint } from '../../document/types';
import { drawingFingerprint, drawnNumbers } from '../kit/drawingRecord';
import { wrappedBrushRegistry } from '../registry';
import { expectSame, graphicsUnder } from '../first/testing';
import { animalViews } from './animals';
import { creaturesOf, frameStep, run, viewOf, viewRunTo, waveStroke, wetOf } from './testing';

const everyAnimal = Object.keys(animalViews);
const wet = wetOf(0.7);

describe('the same stroke and seed draw the same picture', () => {
  test.each(everyAnimal)('%s: two views run with one frame step agree frame by frame', (material) => {
    const stroke = waveStroke(material);
    const a = viewOf(stroke, wet);
    const b = viewOf(stroke, wet);
    for (let clock = 0; clock <= 6000; clock += frameStep) {
      a.update(clock, clock / 1000, false);
      b.update(clock, clock / 1000, false);
      if (clock % 1000 < frameStep) expectSame(drawingFingerprint(a.container), drawingFingerprint(b.container));
    }
  });

  test.each(everyAnimal)('%s: under reduced motion a view grown live equals a replayed one', (material) => {
    const full = wavePoints();
    const growing: StrokePoint[] = [];
    const live = viewOf(fixtureStroke(material, growing));
    let clock = 0;
    for (const point of full) {
      growing.push(point);
      for (; clock <= point.time; clock += frameStep) live.update(clock, clock / 1000, true);
    }
    run(live, clock, 8000, true);
    const replayed = viewRunTo(fixtureStroke(material, full), 8000, true);
    expectSame(drawingFingerprint(live.container), drawingFingerprint(replayed.container));
  });

  test.each(everyAnimal)('%s: another seed changes the creatures', (material) => {
    const one = viewRunTo(waveStroke(material, 1), 4000);
    const other = viewRunTo(waveStroke(material, 2), 4000);
    expect(drawingFingerprint(one.container)).not.toBe(drawingFingerprint(other.container));
  });
});

describe('creatures come to life behind the pen and keep moving', () => {
  test.each(everyAnimal)('%s: nothing shows before the first creature is born; something moves afterwards', (material) => {
    const view = viewOf(waveStroke(material));
    view.update(0, 0, false);
    expect(creaturesOf(view).some((c) => c.visible)).toBe(false);
    run(view, frameStep, 5000);
    const before = drawingFingerprint(view.container);
    run(view, 5000 + frameStep, 5500);
    expect(creaturesOf(view).some((c) => c.visible)).toBe(true);
    expect(drawingFingerprint(view.container)).not.toBe(before);
  });

  test.each(everyAnimal)('%s: under reduced motion the creatures stand where they stood', (material) => {
    const view = viewRunTo(waveStroke(material), 5000, true);
    const places = () => creaturesOf(view).map((c) => [c.visible, c.x, c.y, c.scale.x, c.rotation]);
    const before = places();
    run(view, 5000 + frameStep, 7000, true);
    expect(places()).toEqual(before);
  });
});

describe('strokes without points or with coincident points', () => {
  test.each(everyAnimal)('%s: a stroke without points draws nothing and throws nothing, then grows when points come', (material) => {
    const points: StrokePoint[] = [];
    const view = viewOf(fixtureStroke(material, points), wet);
    expect(() => run(view, 0, 500)).not.toThrow();
    expect(graphicsUnder(view.container).every((g) => g.context.instructions.length === 0 || !g.visible)).toBe(true);
    points.push(...tapPoints(100, 100));
    run(view, 516, 3000);
    expect(creaturesOf(view).some((c) => c.visible)).toBe(true);
  });

  function fuzzPoints(seed: number): StrokePoint[] {
    let s = seed;
    const next = () => (s = (Math.imul(s, 1103515245) + 12345) >>> 0) / 4294967296;
    const points: StrokePoint[] = [];
    let [x, y, distance, time] = [100, 100, 0, 0];
    for (let i = 0, count = 1 + Math.floor(next() * 30); i < count; i++) {
      // Often the pointer does not move at all.
      if (next() > 0.45) {
        const [dx, dy] = [(next() - 0.5) * 20, (next() - 0.5) * 20];
        [x, y, distance] = [x + dx, y + dy, distance + Math.hypot(dx, dy)];
      }
      time += next() < 0.3 ? 0 : next() * 40;
      points.push({ x, y, time, pressure: next(), speed: next(), distance });
    }
    return points;
  }

  test.each(everyAnimal)('%s: draws only finite numbers, also through the size and opacity wrappers', (material) => {
    for (let seed = 1; seed <= 12; seed++) {
      const stroke = fixtureStroke(material, fuzzPoints(seed), seed * 7919, seed % 3 === 0 ? { size: 2.5, opacity: 0.5 } : {});
      const view = wrappedBrushRegistry.get(material)!.view(stroke);
      view.environment?.(wet);
      for (const [clock, reduced] of [
        [0, false],
        [40, false],
        [700, true],
        [3000, false],
        [9000, false],
      ] as const) {
        view.update(clock, clock / 1000, reduced);
        expect(
          drawnNumbers(view.container).filter((n) => !Number.isFinite(n)),
          `seed ${seed} at ${clock}`,
        ).toEqual([]);
      }
      view.destroy();
    }
  });
});

describe('destroy', () => {
  test.each(everyAnimal)('%s: frees the container, its graphics and their contexts', (material) => {
    const view = viewRunTo(waveStroke(material), 3000, false, wet);
    const owned = [view.container, ...graphicsUnder(view.container).flatMap((g) => [g, g.context])];
    view.destroy();
    expect(owned.filter((o) => !o.destroyed)).toEqual([]);
  });
});

describe('moving creatures are moved, not drawn again', () => {
  test.each(everyAnimal)('%s: once grown, a creature keeps its drawing from frame to frame', (material) => {
    const view = viewRunTo(waveStroke(material), 5000);
    const creatures = creaturesOf(view).filter((c) => c.visible);
    const drawings = () => creatures.map((c) => graphicsUnder(c).map((g) => g.context.instructions.length));
    const contexts = creatures.flatMap((c) => graphicsUnder(c).map((g) => g.context));
    const before = drawings();
    run(view, 5000 + frameStep, 6000);
    expect(drawings()).toEqual(before);
    expect(creatures.flatMap((c) => graphicsUnder(c).map((g) => g.context))).toEqual(contexts);
  });
});
