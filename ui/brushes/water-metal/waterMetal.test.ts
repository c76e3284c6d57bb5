// @vitest-environment happy-dom
import { describe, expect, test, vi } from 'vitest';
import { fixtureStroke } from '../../../tests/fixtures/strokes';
import { drawingFingerprint } from '../kit/drawingRecord';
import {
  environmentOf,
  expectFiniteFuzz,
  expectFiniteThroughWrappers,
  expectSame,
  expectWholeDestroy,
  graphicsUnder,
  pictureAt,
  viewOf,
  waveStroke,
  expectLiveEqualsReplay,
} from '../first/testing';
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

  test.each(everyView)('%s: a view grown live equals a replayed one once both settle', (material) =>
    expectLiveEqualsReplay(material, settled),
  );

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
    expectWholeDestroy(viewOf(waveStroke(material), breezy), settled);
  });
});

describe('fuzz: strokes with coincident points draw only finite numbers', () => {
  const shape = { most: 40, reach: 30 };

  test.each(everyView)('%s', (material) => expectFiniteFuzz(material, breezy, settled, shape));

  test.each(everyView)('%s through the size and opacity wrappers, and without points', (material) => {
    expectFiniteThroughWrappers(material, breezy, settled, shape);
    const empty = viewOf(fixtureStroke(material, []));
    expect(() => empty.update(100, 0.1, false)).not.toThrow();
    empty.destroy();
  });
});
