// @vitest-environment happy-dom
import { describe, expect, test, vi } from 'vitest';
import { fixtureStroke } from '../../../tests/fixtures/strokes';
import { drawingFingerprint, drawnNumbers } from '../kit/drawingRecord';
import { wrappedBrushRegistry } from '../registry';
import {
  environmentOf,
  expectLiveEqualsReplay,
  expectSettledMotionMeshes,
  expectSame,
  fuzzPoints,
  graphicsUnder,
  motionMeshesUnder,
  pictureAt,
  settled,
  viewOf,
  waveStroke,
} from '../first/testing';
import { family, fires, plants, windless, winds, woods } from './testing';

const breezy = environmentOf(0.6, { x: 0.4, y: -0.1 });

describe('the same stroke and seed draw the same picture', () => {
  test.each(family)('%s: two views agree frame by frame', (material) => {
    const stroke = waveStroke(material);
    const a = viewOf(stroke, breezy);
    const b = viewOf(stroke, breezy);
    for (const clock of [0, 300, 800, 1600, settled]) {
      a.update(clock, clock / 1000, false);
      b.update(clock, clock / 1000, false);
      expectSame(drawingFingerprint(a.container), drawingFingerprint(b.container));
    }
  });

  // On dry ground: a plant that starts dry swells on wet ground over its first second, live or replayed.
  const windyDry = environmentOf(0, { x: 0.4, y: -0.1 });

  test.each(family)('%s: a view grown live equals a replayed one once both settle', (material) =>
    expectLiveEqualsReplay(material, settled, windyDry),
  );

  test.each(family)('%s: another seed grows other pieces', (material) => {
    expect(pictureAt(waveStroke(material, 1), settled)).not.toBe(pictureAt(waveStroke(material, 2), settled));
  });
});

describe('clocks and reduced motion', () => {
  test.each(family)('%s: a settled picture stands still under reduced motion', (material) => {
    const stroke = waveStroke(material);
    expectSame(pictureAt(stroke, settled, true, 3), pictureAt(stroke, settled + 2345, true, 9));
  });

  test.each(family)('%s: under reduced motion a grown picture clears nothing more', (material) => {
    const view = viewOf(waveStroke(material), breezy);
    view.update(settled, 3, true);
    const clears = graphicsUnder(view.container).map((g) => vi.spyOn(g, 'clear'));
    for (let clock = settled + 16; clock < settled + 1000; clock += 16) view.update(clock, clock / 1000, true);
    expect(clears.filter((c) => c.mock.calls.length > 0)).toHaveLength(0);
  });

  test.each(plants)('%s: sways with the world time, not the stroke clock', (material) => {
    // Long after the stroke: young plants sway more, by their age.
    const stroke = waveStroke(material);
    const late = 60 * settled;
    expectSame(pictureAt(stroke, late, false, 2), pictureAt(stroke, late + 1500, false, 2));
    expect(pictureAt(stroke, late, false, 2)).not.toBe(pictureAt(stroke, late, false, 3));
  });

  test.each([...woods, ...fires, ...winds])('%s: moves on the stroke clock, not the world time', (material) => {
    const stroke = waveStroke(material);
    expectSame(pictureAt(stroke, 1500, false, 2), pictureAt(stroke, 1500, false, 7));
    expect(pictureAt(stroke, 1500, false, 2)).not.toBe(pictureAt(stroke, 1700, false, 2));
  });
});

describe('environment', () => {
  const calm = environmentOf(0, { x: 0, y: 0 });
  const windy = environmentOf(0, { x: 1, y: 0 });

  test.each([...plants.filter((m) => !windless.includes(m)), ...fires])(
    '%s: the wind bends it, except under reduced motion',
    (material) => {
      const stroke = waveStroke(material);
      // Sparks are spent after about 2.8 s: the wind is seen while they fly.
      const at = material === 'sparks' ? 1200 : settled;
      expect(pictureAt(stroke, at, false, 1, windy)).not.toBe(pictureAt(stroke, at, false, 1, calm));
      expectSame(pictureAt(stroke, at, true, 1, windy), pictureAt(stroke, at, true, 1, calm));
    },
  );

  test.each(plants.filter((m) => m !== 'cacti'))('%s: wet ground changes it at once under reduced motion', (material) => {
    const stroke = waveStroke(material);
    expect(pictureAt(stroke, settled, true, 1, environmentOf(1, { x: 0, y: 0 }))).not.toBe(pictureAt(stroke, settled, true, 1, calm));
  });
});

/** Brushes laid into motion meshes and moved by the kit's program. */
const laidByTheKit = ['sprouts', 'reeds', 'seaweed', 'bamboo', 'cacti', 'bushes', 'ferns', 'lilies', 'ivy', 'planks'];

describe('settled views of motion meshes', () => {
  // Two minutes in, sprouts have matured.
  test.each(laidByTheKit)('%s: a settled frame writes its time and uploads nothing, and draws through motion meshes alone', (material) =>
    expectSettledMotionMeshes(material, 120_000),
  );

  test.each(laidByTheKit)('%s: under reduced motion every piece laid stands upright at its full colour', (material) => {
    const view = viewOf(waveStroke(material), breezy);
    view.update(settled, 3, true);
    const meshes = motionMeshesUnder(view.container);
    expect(meshes.every((mesh) => mesh.clockTime() === -1)).toBe(true);
    // aSize: base, growth, the strength while frozen, the weight of the push.
    expect(meshes.flatMap((mesh) => [...new Set(mesh.laid().aSize.filter((_, k) => k % 4 === 2))])).toEqual(meshes.map(() => 1));
    view.destroy();
  });
});

describe('sturdiness', () => {
  test.each(family)('%s: a stroke without points draws nothing and does not throw', (material) => {
    const view = viewOf(fixtureStroke(material, []), breezy);
    for (const reduced of [false, true]) expect(() => view.update(500, 1, reduced)).not.toThrow();
    view.destroy();
  });

  test.each(family)('%s: strokes with coincident points, through the wrappers, draw only finite numbers', (material) => {
    for (let seed = 1; seed <= 12; seed++) {
      const stroke = fixtureStroke(material, fuzzPoints(seed), seed * 7919, { size: [0.5, 1, 3][seed % 3], opacity: 0.5 });
      const view = wrappedBrushRegistry.get(material)!.view(stroke);
      view.environment?.(breezy);
      for (const [clock, reduced] of [
        [0, false],
        [40, false],
        [700, true],
        [settled, false],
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

  test.each(family)('%s: destroy frees the container and its graphics', (material) => {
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
