// @vitest-environment happy-dom
import { describe, expect, test, vi } from 'vitest';
import { fixtureStroke } from '../../../tests/fixtures/strokes';
import {
  environmentOf,
  expectFiniteFuzz,
  expectFiniteThroughWrappers,
  expectLiveEqualsReplay,
  expectSame,
  expectWholeDestroy,
  graphicsUnder,
  pictureAt,
  viewOf,
  waveStroke,
} from '../first/testing';
import { drawingFingerprint } from '../kit/drawingRecord';
import { family, moist, windy } from './testing';

/** Long after the fixture stroke: every piece has fallen, grown or landed. */
const settled = 12000;
const calm = environmentOf(0, { x: 0, y: 0 });
const breezy = environmentOf(0.6, { x: 0.4, y: -0.1 });
const wet = environmentOf(1, { x: 0, y: 0 });

describe('the same stroke and seed draw the same picture', () => {
  test.each(family)('%s: two views agree frame by frame', (material) => {
    const stroke = waveStroke(material);
    const a = viewOf(stroke, breezy);
    const b = viewOf(stroke, breezy);
    for (const clock of [0, 300, 800, 1600, 4000, settled]) {
      a.update(clock, clock / 1000, false);
      b.update(clock, clock / 1000, false);
      expectSame(drawingFingerprint(a.container), drawingFingerprint(b.container));
    }
  });

  test.each(family)('%s: a view grown live equals a replayed one once both settle', (material) =>
    expectLiveEqualsReplay(material, settled, breezy),
  );

  test.each(family)('%s: another seed lays other pieces', (material) => {
    expect(pictureAt(waveStroke(material, 1), settled)).not.toBe(pictureAt(waveStroke(material, 2), settled));
  });
});

describe('reduced motion', () => {
  test.each(family)('%s: a settled picture stands still and clears nothing more', (material) => {
    const stroke = waveStroke(material);
    expectSame(pictureAt(stroke, settled, true, 3, calm), pictureAt(stroke, settled + 2345, true, 9, calm));
    const view = viewOf(stroke, breezy);
    view.update(settled, 3, true);
    const clears = graphicsUnder(view.container).map((g) => vi.spyOn(g, 'clear'));
    for (let clock = settled + 16; clock < settled + 1000; clock += 16) view.update(clock, clock / 1000, true);
    expect(clears.filter((c) => c.mock.calls.length > 0)).toHaveLength(0);
  });

  test.each(family)('%s: under reduced motion everything lies at rest from the first frame', (material) => {
    const stroke = waveStroke(material);
    expectSame(pictureAt(stroke, 0, true, 1, calm), pictureAt(stroke, settled, true, 1, calm));
  });
});

describe('environment', () => {
  test.each(windy)('%s: wind stirs the settled pieces, except under reduced motion', (material) => {
    const stroke = waveStroke(material);
    const gusty = environmentOf(0, { x: 1, y: 0 });
    expect(pictureAt(stroke, settled, false, 1, gusty)).not.toBe(pictureAt(stroke, settled, false, 1, calm));
    expectSame(pictureAt(stroke, settled, true, 1, gusty), pictureAt(stroke, settled, true, 1, calm));
  });

  test.each(moist)('%s: wet ground changes the picture, at once when given late', (material) => {
    const stroke = waveStroke(material);
    expect(pictureAt(stroke, settled, true, 1, wet)).not.toBe(pictureAt(stroke, settled, true, 1, calm));
    const view = viewOf(stroke, calm);
    view.update(settled, 1, true);
    view.environment?.(wet);
    view.update(settled + 16, 1, true);
    expectSame(drawingFingerprint(view.container), pictureAt(stroke, settled, true, 1, wet));
    view.destroy();
  });
});

describe('sturdiness', () => {
  test.each(family)('%s: a stroke without points draws nothing and does not throw', (material) => {
    const view = viewOf(fixtureStroke(material, []), breezy);
    for (const reduced of [false, true]) expect(() => view.update(500, 1, reduced)).not.toThrow();
    expect(graphicsUnder(view.container).every((g) => g.context.instructions.length === 0)).toBe(true);
    view.destroy();
  });

  test.each(family)('%s: fuzzed strokes draw only finite numbers, bare and through the wrappers', (material) => {
    expectFiniteFuzz(material, breezy, settled);
    expectFiniteThroughWrappers(material, breezy, settled);
  });

  test.each(family)('%s: destroy frees the container and its graphics', (material) => {
    expectWholeDestroy(viewOf(waveStroke(material), breezy), settled);
  });
});
