// @vitest-environment happy-dom
import { describe, expect, test, vi } from 'vitest';
import { fixtureStroke, wavePoints } from '../../../tests/fixtures/strokes';
import type { StrokePoint } from '../../document/types';
import { drawingFingerprint, drawnNumbers } from '../kit/drawingRecord';
import { wrappedBrushRegistry } from '../registry';
import { environmentOf, expectSame, graphicsUnder, pictureAt, viewOf, waveStroke } from '../first/testing';
import { waterMetalViews } from './waterMetal';

const everyView = Object.keys(waterMetalViews);
/** Long enough after the fixture stroke for every piece to have arrived. */
const settled = 12000;
const breezy = environmentOf(0.6, { x: 0.4, y: -0.1 });

describe('the same stroke and seed draw the same picture', () => {
  test.each(everyView)('%s: two views agree frame by frame', (material) => {
    const stroke = waveStroke(material);
    const a = viewOf(stroke, breezy);
    const b = viewOf(stroke, breezy);
    for (const clock of [0, 300, 800, 1600, 4000, settled]) {
      a.update(clock, clock / 1000, false);
      b.update(clock, clock / 1000, false);
      expectSame(drawingFingerprint(a.container), drawingFingerprint(b.container));
    }
  });

  test.each(everyView)('%s: a view grown live equals a replayed one once both settle', (material) => {
    const full = wavePoints();
    const growing: StrokePoint[] = [];
    const live = viewOf(fixtureStroke(material, growing));
    for (const point of full) {
      growing.push(point);
      live.update(point.time, point.time / 1000, false);
    }
    const replayed = viewOf(fixtureStroke(material, full));
    for (const view of [live, replayed]) view.update(settled, 4, false);
    expectSame(drawingFingerprint(live.container), drawingFingerprint(replayed.container));
  });

  test.each(everyView)('%s: another seed changes the pieces', (material) => {
    expect(pictureAt(waveStroke(material, 1), settled)).not.toBe(pictureAt(waveStroke(material, 2), settled));
  });
});

describe('reduced motion', () => {
  test.each(everyView)('%s: a settled picture stands still and draws nothing more', (material) => {
    const stroke = waveStroke(material);
    expectSame(pictureAt(stroke, settled, true, 3), pictureAt(stroke, settled + 2345, true, 9));
    const view = viewOf(stroke, breezy);
    view.update(settled, 3, true);
    const picture = drawingFingerprint(view.container);
    const clears = graphicsUnder(view.container).map((g) => vi.spyOn(g, 'clear'));
    for (let clock = settled + 16; clock < settled + 2000; clock += 16) view.update(clock, clock / 1000, true);
    expect(clears.filter((c) => c.mock.calls.length > 0)).toHaveLength(0);
    expectSame(drawingFingerprint(view.container), picture);
  });
});

describe('destroy', () => {
  test.each(everyView)('%s: frees the container, its graphics and their contexts', (material) => {
    const view = viewOf(waveStroke(material), breezy);
    view.update(settled, 1, false);
    const graphics = graphicsUnder(view.container);
    const contexts = graphics.map((g) => g.context);
    view.destroy();
    expect(view.container.destroyed).toBe(true);
    expect(graphics.every((g) => g.destroyed)).toBe(true);
    expect(contexts.every((c) => c.destroyed)).toBe(true);
  });
});

describe('fuzz: strokes with coincident points draw only finite numbers', () => {
  function fuzzPoints(seed: number): StrokePoint[] {
    let s = seed;
    const next = () => (s = (Math.imul(s, 1103515245) + 12345) >>> 0) / 4294967296;
    const count = 1 + Math.floor(next() * 40);
    const points: StrokePoint[] = [];
    let x = 100;
    let y = 100;
    let distance = 0;
    let time = 0;
    for (let i = 0; i < count; i++) {
      // Often the pointer does not move at all.
      if (next() > 0.45) {
        const dx = (next() - 0.5) * 30;
        const dy = (next() - 0.5) * 30;
        x += dx;
        y += dy;
        distance += Math.hypot(dx, dy);
      }
      time += next() < 0.3 ? 0 : next() * 40;
      points.push({ x, y, time, pressure: next(), speed: next(), distance });
    }
    return points;
  }

  test.each(everyView)('%s', (material) => {
    for (let seed = 1; seed <= 25; seed++) {
      const view = viewOf(fixtureStroke(material, fuzzPoints(seed), seed * 7919), breezy);
      for (const [clock, reduced] of [
        [0, false],
        [40, false],
        [700, true],
        [settled, false],
      ] as const) {
        view.update(clock, clock / 1000, reduced);
        const bad = drawnNumbers(view.container).filter((n) => !Number.isFinite(n));
        expect(bad, `seed ${seed} at ${clock}`).toEqual([]);
      }
      view.destroy();
    }
  });

  test.each(everyView)('%s through the size and opacity wrappers, and without points', (material) => {
    for (const [seed, size] of [
      [3, 2],
      [4, 0.5],
      [5, 4],
    ] as const) {
      const view = wrappedBrushRegistry.get(material)!.view(fixtureStroke(material, fuzzPoints(seed), seed, { size, opacity: 0.5 }));
      view.environment?.(breezy);
      for (const clock of [0, 500, settled]) {
        view.update(clock, clock / 1000, false);
        expect(
          drawnNumbers(view.container).filter((n) => !Number.isFinite(n)),
          `size ${size} at ${clock}`,
        ).toEqual([]);
      }
      view.destroy();
    }
    const empty = viewOf(fixtureStroke(material, []));
    expect(() => empty.update(100, 0.1, false)).not.toThrow();
    empty.destroy();
  });
});
