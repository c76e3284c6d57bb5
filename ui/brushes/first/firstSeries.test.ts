// @vitest-environment happy-dom
import { describe, expect, test, vi } from 'vitest';
import { effectMaterials } from '../../document/materialIds';
import { drawingFingerprint } from '../kit/drawingRecord';
import { motionShows, motionStrength } from '../kit/motionProgram';
import {
  creations,
  grounds,
  environmentOf,
  expectFiniteFuzz,
  expectFiniteThroughWrappers,
  expectSame,
  expectWholeDestroy,
  drawsSomething,
  graphicsUnder,
  motionMeshesUnder,
  pictureAt,
  settled,
  viewOf,
  waveStroke,
  expectLiveEqualsReplay,
} from './testing';

const everyView = [...creations, ...grounds, 'colour', ...effectMaterials, 'sound-tone', 'sound-melody', 'sound-rhythm', 'sound-kick-long'];
/** Brushes whose settled picture draws no random value: another seed draws the same. */
const unseeded = new Set(['chain', 'spiral', 'colour', ...['glow', 'flare', 'blur', 'shadow', 'outline', 'prism'].map((e) => `fx-${e}`)]);
const breezy = environmentOf(0.6, { x: 0.4, y: -0.1 });

describe('the same stroke and seed draw the same picture', () => {
  test.each(everyView)('%s: two views agree frame by frame', (material) => {
    const stroke = waveStroke(material);
    const a = viewOf(stroke, breezy);
    const b = viewOf(stroke, breezy);
    for (const clock of [0, 300, 800, 1600, settled]) {
      a.update(clock, clock / 1000, false);
      b.update(clock, clock / 1000, false);
      expectSame(drawingFingerprint(a.container), drawingFingerprint(b.container));
    }
  });

  test.each(everyView)('%s: a view grown live equals a replayed one once both settle', (material) =>
    expectLiveEqualsReplay(material, settled),
  );

  test.each(everyView)('%s: another seed changes the pieces, never the path', (material) => {
    const one = waveStroke(material, 1);
    const other = waveStroke(material, 2);
    const changed = pictureAt(one, settled) !== pictureAt(other, settled);
    expect(changed).toBe(!unseeded.has(material) && !material.startsWith('sound-'));
  });

  test.each(['vine', 'flowers', 'embers', 'rain', 'fish'])('%s: the path layer does not depend on the seed', (material) => {
    const bottom = (seed: number) => {
      const view = viewOf(waveStroke(material, seed));
      view.update(settled, 1, false);
      return drawingFingerprint(view.container.children[0]);
    };
    expectSame(bottom(1), bottom(99));
  });
});

describe('reduced motion', () => {
  test.each(everyView.filter((m) => !m.startsWith('sound-')))('%s: a settled picture stands still', (material) => {
    const stroke = waveStroke(material);
    expectSame(pictureAt(stroke, settled, true, 3), pictureAt(stroke, settled + 2345, true, 9));
  });

  test.each(['candle', 'embers', 'rain', 'fish', 'butterfly', 'flowers', 'chain', 'river', 'stream', 'spiral', 'roots', 'branch', 'sand'])(
    '%s: a grown picture draws nothing more, and draws again once motion is back',
    (material) => {
      const view = viewOf(waveStroke(material), breezy);
      view.update(settled, 3, true);
      const picture = drawingFingerprint(view.container);
      const clears = graphicsUnder(view.container).map((g) => vi.spyOn(g, 'clear'));
      for (let clock = settled + 16; clock < settled + 2000; clock += 16) view.update(clock, clock / 1000, true);
      expect(clears.filter((c) => c.mock.calls.length > 0)).toHaveLength(0);
      expectSame(drawingFingerprint(view.container), picture);
      view.update(settled + 2016, 5, false);
      expect(drawingFingerprint(view.container)).not.toBe(picture);
    },
  );

  // Every creation but breeze, and mud.
  test.each([...creations.filter((material) => material !== 'breeze'), 'mud'])(
    '%s: says it is settled once grown under reduced motion, and not while its motion plays',
    (material) => {
      const view = viewOf(waveStroke(material), breezy);
      view.update(100, 0, true);
      expect(view.settled).toBe(false);
      view.update(settled, 3, true);
      expect(view.settled).toBe(true);
      view.update(settled + 16, 3.016, false);
      expect(view.settled).toBe(false);
    },
  );

  test.each(['vine', 'flowers', 'embers', 'rain', 'clouds', 'butterfly', 'candle'])(
    '%s: every piece laid under reduced motion shows at its still strength',
    (material) => {
      const view = viewOf(waveStroke(material), breezy);
      view.update(settled, 3, true);
      const looks = motionMeshesUnder(view.container).flatMap((mesh) => [...mesh.laidLooks()]);
      expect(looks.length).toBeGreaterThan(0);
      for (const look of looks) {
        const v = motionStrength(look, 3, true);
        expect(motionShows(look, v) && (look.gain ?? 1) * (v - (look.bias ?? 0)) > 0, look.motion).toBe(true);
      }
    },
  );

  test.each(['vine', 'flowers', 'candle'])('%s: growth still plays', (material) => {
    const stroke = waveStroke(material);
    expect(pictureAt(stroke, 200, true)).not.toBe(pictureAt(stroke, settled, true));
  });

  test.each(['vine', 'flowers', 'embers', 'rain', 'clouds', 'candle'])('%s: no wind reaches it', (material) => {
    const stroke = waveStroke(material);
    const calm = environmentOf(0, { x: 0, y: 0 });
    const windy = environmentOf(0, { x: 1, y: 0.5 });
    expectSame(pictureAt(stroke, settled, true, 1, windy), pictureAt(stroke, settled, true, 1, calm));
    expect(pictureAt(stroke, settled, false, 1, windy)).not.toBe(pictureAt(stroke, settled, false, 1, calm));
  });
});

describe('destroy', () => {
  test.each(everyView)('%s: frees the container, its graphics and their contexts', (material) => {
    expectWholeDestroy(viewOf(waveStroke(material), breezy), settled);
  });
});

describe('fuzz: strokes with coincident points draw only finite numbers', () => {
  test.each(everyView)('%s', (material) => expectFiniteFuzz(material, breezy, settled));

  test.each(everyView)('%s through the size and opacity wrappers', (material) => expectFiniteThroughWrappers(material, breezy, settled));
});

test('every creation draws something once settled', () => {
  for (const material of creations) {
    const view = viewOf(waveStroke(material));
    view.update(settled, 1, false);
    expect(drawsSomething(view.container), material).toBe(true);
  }
});
