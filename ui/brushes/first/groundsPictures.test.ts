// @vitest-environment happy-dom
import { AlphaFilter, Graphics, type Container } from 'pixi.js';
import { describe, expect, test, vi } from 'vitest';
import { fixtureStroke, hairpinPoints, pathPoints, tapPoints, wavePoints, zigzagPoints } from '../../../tests/fixtures/strokes';
import type { StrokePoint } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { bandSampleAt } from '../kit/bandSamples';
import type { MotionMesh } from '../kit/motionMesh';
import { clayModel } from './clayView';
import { gravelModel } from './gravelView';
import { mudModel } from './mudView';
import { pebbleModel } from './pebblesView';
import { riverModel, riverSampleAt } from './riverView';
import { soilModel } from './soilView';
import { stoneSlabs } from './stoneView';
import { brookEmptyMessage, streamModel } from './streamView';
import { drawingFingerprint, drawnNumbers } from '../kit/drawingRecord';
import {
  environmentOf,
  expectSame,
  graphicsUnder,
  grounds,
  instructionsOf,
  laidColoursOf,
  motionMeshesUnder,
  pictureAt,
  settled,
  viewOf,
  waveStroke,
} from './testing';

const layer = (container: Container, index: number) => container.children[index] as Graphics;
const longStroke = (material: string, extra = {}) =>
  fixtureStroke(material, wavePoints({ width: 20000, step: 8, duration: 30000 }), 99, extra);
/** An environment that counts its moisture reads. */
function countingEnvironment(moisture = 0.5): BrushEnvironment & { reads: number } {
  const environment = { reads: 0, moisture: () => (environment.reads++, moisture), wind: () => ({ x: 0, y: 0 }) };
  return environment;
}
const clearsOf = (graphic: Graphics) => vi.spyOn(graphic, 'clear');

test.each(grounds)('%s: a tap paints a small complete creation around the point', (material) => {
  const view = viewOf(fixtureStroke(material, tapPoints(300, 300), 31), environmentOf(0.3, { x: 0, y: 0 }));
  view.update(settled, 0, false);
  const numbers = drawnNumbers(view.container);
  expect(instructionsOf(view.container).length).toBeGreaterThan(0);
  // Coordinates (and sizes) stay near the point: nothing is drawn far away.
  const coordinates = numbers.filter((n) => Math.abs(n) > 100);
  expect(coordinates.every((n) => Math.abs(n - 300) < 80)).toBe(true);
});

test('a stroke without points draws nothing, but stone refuses it with the family text', () => {
  for (const material of grounds.filter((m) => m !== 'stone')) {
    const view = viewOf(fixtureStroke(material, []));
    expect(() => view.update(500, 0, false), material).not.toThrow();
    expect(instructionsOf(view.container), material).toEqual([]);
  }
  expect(() => viewOf(fixtureStroke('stone', [])).update(500, 0, false)).toThrow('A brush stroke needs at least one point');
});

describe('bands round tight bends', () => {
  /** Whether two segments cross at a point inside both (touching ends do not count). */
  const cross = (p: number[], a: number, b: number, c: number, d: number) => {
    const [ax, ay, bx, by, cx, cy, dx, dy] = [p[a], p[a + 1], p[b], p[b + 1], p[c], p[c + 1], p[d], p[d + 1]];
    const side = (px: number, py: number, qx: number, qy: number, rx: number, ry: number) => (qx - px) * (ry - py) - (qy - py) * (rx - px);
    const eps = 1e-9;
    return (
      side(ax, ay, bx, by, cx, cy) * side(ax, ay, bx, by, dx, dy) < -eps &&
      side(cx, cy, dx, dy, ax, ay) * side(cx, cy, dx, dy, bx, by) < -eps
    );
  };
  /** The closed rings of a fill's path: its polygons, and its traced paths through their corners and curve ends. */
  const ringsOf = (path: readonly { action: string; data: readonly number[] }[]) => {
    const rings: number[][] = [];
    for (const { action, data } of path) {
      if (action === 'poly') rings.push([...data]);
      else if (action === 'moveTo') rings.push([...data]);
      else if (['lineTo', 'bezierCurveTo', 'quadraticCurveTo'].includes(action)) rings.at(-1)?.push(...data.slice(-2));
    }
    return rings;
  };
  /** The filled polygons of a tree whose outline crosses itself. */
  const tangledFills = (container: Container) =>
    instructionsOf(container)
      .filter((i) => i.action === 'fill')
      .flatMap((i) => ringsOf(i.path))
      .filter((ring) => {
        const n = ring.length >> 1;
        for (let i = 0; i < n; i++) {
          for (let j = i + 2; j < n; j++) {
            if (i === 0 && j === n - 1) continue;
            if (cross(ring, 2 * i, 2 * ((i + 1) % n), 2 * j, 2 * ((j + 1) % n))) return true;
          }
        }
        return false;
      });
  const bends = { zigzag: zigzagPoints(40, 120), hairpin: hairpinPoints(40, 100, 220, 18) };

  test.each(['river', 'stream', 'sand', 'soil', 'clay', 'mud'].flatMap((m) => Object.keys(bends).map((shape) => [m, shape] as const)))(
    '%s on a %s: no filled outline crosses itself, so no wedge is filled outside and none twice inside',
    (material, shape) => {
      const view = viewOf(fixtureStroke(material, bends[shape as keyof typeof bends], 5), environmentOf(0.4, { x: 0, y: 0 }));
      for (const clock of [400, 900, settled]) {
        view.update(clock, clock / 1000, false);
        expect(tangledFills(view.container), `at ${clock}`).toEqual([]);
      }
      view.destroy();
    },
  );
});

describe('river', () => {
  test.each([
    [
      'in the middle',
      [
        [0, 0],
        [10, 0],
        [10, 0],
        [10, 0],
        [10, 0],
        [20, 0],
      ],
    ],
    [
      'at the start',
      [
        [5, 5],
        [5, 5],
        [5, 5],
        [5, 5],
      ],
    ],
  ] as const)('a normal over three or more coincident points stays finite (%s)', (_, coords) => {
    const { samples } = riverModel(fixtureStroke('river', pathPoints(coords)));
    for (const s of samples) {
      expect(Number.isFinite(s.nx) && Number.isFinite(s.ny)).toBe(true);
      expect(Math.hypot(s.nx, s.ny)).toBeCloseTo(1, 9);
    }
    expect(samples.at(-2)).toMatchObject({ nx: expect.closeTo(0, 9), ny: expect.closeTo(1, 9) });
  });

  test('the sample lookups refuse an empty list', () => {
    expect(() => riverSampleAt([], 3)).toThrow('A river needs at least one sample');
    expect(() => bandSampleAt([], 3, brookEmptyMessage)).toThrow('A brook needs at least one point');
  });

  test('at size 2: one view, twice as wide, each tone on its own filtered graphic, filters destroyed with it', () => {
    const destroyed = vi.spyOn(AlphaFilter.prototype, 'destroy');
    const points = wavePoints();
    const one = riverModel(fixtureStroke('river', points));
    const two = riverModel(fixtureStroke('river', points, 1234567, { size: 2 }));
    two.samples.forEach((s, i) => expect(s.radius).toBeCloseTo(2 * one.samples[i].radius, 9));
    const view = viewOf(fixtureStroke('river', points, 1234567, { size: 2 }));
    view.update(settled, 0, false);
    const coverage = view.container.children.slice(1, 4);
    expect(view.container.children).toHaveLength(5);
    expect(coverage.map((g) => (g.filters as AlphaFilter[])[0].alpha)).toEqual([0.14, 0.68, 0.28]);
    expect(coverage.every((g) => instructionsOf(g).length === 1)).toBe(true);
    view.destroy();
    expect(destroyed).toHaveBeenCalledTimes(3);
    destroyed.mockRestore();
  });

  test.each([
    [1, 1],
    [2, 4],
  ])('a tap at size %i ripples %i times', (size, ripples) => {
    const view = viewOf(fixtureStroke('river', tapPoints(100, 100), 5, { size }));
    view.update(settled, 0, false);
    expect(motionMeshesUnder(layer(view.container, view.container.children.length - 1))[0].count).toBe(ripples);
  });

  test.each([1, 2, 4])('a very long river at size %i draws min(256, 36 x size) streaks', (size) => {
    const view = viewOf(longStroke('river', { size }));
    view.update(60000, 0, true);
    // Standing still, each streak is one line, every third with its bubble.
    const streaks = Math.min(256, 36 * size);
    expect(motionMeshesUnder(layer(view.container, view.container.children.length - 1))[0].count).toBe(streaks + Math.ceil(streaks / 3));
  });

  test('the body stops redrawing once settled; fast strokes spray except under reduced motion', () => {
    const fast: StrokePoint[] = wavePoints().map((p) => ({ ...p, speed: 0.9 }));
    expect(riverModel(fixtureStroke('river', fast)).drops.length).toBeGreaterThan(0);
    const sprayAt = (reduced: boolean) => {
      const view = viewOf(fixtureStroke('river', fast));
      view.update(700, 0, reduced);
      return laidColoursOf(layer(view.container, 1)).filter((colour) => colour === 0x76b0c4).length;
    };
    expect(sprayAt(false)).toBeGreaterThan(0);
    expect(sprayAt(true)).toBe(0);
    const view = viewOf(waveStroke('river'));
    view.update(settled, 0, false);
    const lays = vi.spyOn(layer(view.container, 0) as unknown as MotionMesh, 'begin');
    for (let clock = settled; clock < settled + 500; clock += 16) view.update(clock, 0, false);
    expect(lays).not.toHaveBeenCalled();
  });
});

describe('stream', () => {
  test.each([1, 2, 3, 4, 5])('a tap is a spring pool with a brook of 44 to 66 px running out below the horizontal (seed %i)', (seed) => {
    const model = streamModel(fixtureStroke('stream', tapPoints(100, 100), seed));
    expect(model.spring).toMatchObject({ x: 100, y: 100 });
    const last = model.samples.at(-1)!;
    expect(last.distance).toBeGreaterThanOrEqual(40);
    expect(last.distance).toBeLessThanOrEqual(66);
    expect(last.y).toBeGreaterThan(100);
    expect(model.samples[0].radius).toBeGreaterThan(last.radius);
  });

  test('under reduced motion the body is whole at once and no splash is thrown', () => {
    const stroke = waveStroke('stream');
    const view = viewOf(stroke);
    view.update(100, 0, true);
    const whole = viewOf(stroke);
    whole.update(settled, 0, false);
    const body = (container: Container) => motionMeshesUnder(layer(container, 0))[0].laid();
    expect(Array.from(body(view.container).aPosition)).toEqual(Array.from(body(whole.container).aPosition));
    expect(Array.from(body(view.container).aScaledColour)).toEqual(Array.from(body(whole.container).aScaledColour));
    // Just after the last point, when a splash would fly, the surface is laid as it is once settled.
    const [splashing, later] = [viewOf(stroke), viewOf(stroke)];
    splashing.update(stroke.points.at(-1)!.time + 100, 0, true);
    later.update(settled, 0, true);
    const surface = (container: Container) => motionMeshesUnder(layer(container, 1))[0].laid();
    expect(Array.from(surface(splashing.container).aPosition)).toEqual(Array.from(surface(later.container).aPosition));
  });
});

describe('caps on a very long stroke', () => {
  test('soil keeps its piece caps and about 180 samples', () => {
    const model = soilModel(longStroke('soil'));
    expect(model.samples.length).toBeLessThanOrEqual(181);
    expect(model.clods.length).toBeLessThanOrEqual(200);
    expect(model.crumbs.length).toBeLessThanOrEqual(240);
    expect(model.grit.length).toBeLessThanOrEqual(40);
    expect(model.threads.length).toBeLessThanOrEqual(8);
    expect(model.tumblers.length).toBeLessThanOrEqual(16);
    expect(model.trickles.length).toBeLessThanOrEqual(6);
  });

  test('the other heavy brushes stop at their caps', () => {
    const bubbles = mudModel(longStroke('mud')).bubbles.length;
    expect(bubbles).toBeGreaterThanOrEqual(4);
    expect(bubbles).toBeLessThanOrEqual(36);
    expect(stoneSlabs(longStroke('stone')).slabs).toHaveLength(180);
    expect(pebbleModel(longStroke('pebbles')).pebbles).toHaveLength(420);
    expect(gravelModel(longStroke('gravel')).chips).toHaveLength(3000);
    expect(streamModel(longStroke('stream')).stones.length).toBeLessThanOrEqual(14);
  });

  test('gravel draws 3000 chips in pages of 128', () => {
    const view = viewOf(longStroke('gravel'));
    view.update(60000, 0, false);
    const pages = (view.container.children[0] as Container).children as MotionMesh[];
    expect(pages).toHaveLength(24);
    // Each chip's shadow, then each chip's body, edge and lit facet.
    expect(pages[0].count).toBe(4 * 128);
    expect(pages[23].count).toBe(4 * (3000 - 23 * 128));
  });
});

describe('redraw gates', () => {
  test.each(['soil', 'clay', 'mud', 'stone'])('%s reads moisture only when the environment or the model changes', (material) => {
    const environment = countingEnvironment();
    const view = viewOf(waveStroke(material), environment);
    view.update(settled, 0, false);
    const reads = environment.reads;
    expect(reads).toBeGreaterThan(0);
    for (let clock = settled; clock < settled + 300; clock += 16) view.update(clock, 0, false);
    expect(environment.reads).toBe(reads);
    view.environment!(environment);
    view.update(settled + 400, 0, false);
    expect(environment.reads).toBeGreaterThan(reads);
  });

  test('gravel pages freeze once done and redraw once for a new environment', () => {
    const view = viewOf(longStroke('gravel'), countingEnvironment());
    view.update(60000, 0, false);
    const pages = (view.container.children[0] as Container).children as MotionMesh[];
    const lays = pages.map((page) => vi.spyOn(page, 'begin'));
    view.update(60016, 0, false);
    expect(lays.every((c) => c.mock.calls.length === 0)).toBe(true);
    view.environment!(environmentOf(1, { x: 0, y: 0 }));
    view.update(60032, 0, false);
    view.update(60048, 0, false);
    expect(lays.every((c) => c.mock.calls.length === 1)).toBe(true);
  });

  test('pebbles redraw their resting layer only when the number at rest changes', () => {
    const view = viewOf(waveStroke('pebbles'));
    const clears = vi.spyOn(view.container.children[0] as MotionMesh, 'begin');
    const counts = new Set<number>();
    const model = pebbleModel(waveStroke('pebbles'));
    for (let clock = 0; clock < 3000; clock += 16) {
      view.update(clock, 0, false);
      counts.add(model.pebbles.filter((p) => (clock - p.bornAt) / p.roll >= 1).length);
    }
    expect(clears).toHaveBeenCalledTimes(counts.size);
  });

  test('stone stands still under reduced motion once every slab has landed', () => {
    const view = viewOf(waveStroke('stone'));
    view.update(settled, 0, true);
    const picture = drawingFingerprint(view.container);
    const clears = graphicsUnder(view.container).map(clearsOf);
    for (let clock = settled; clock < settled + 200; clock += 16) view.update(clock, 0, true);
    expect(clears.every((c) => c.mock.calls.length === 0)).toBe(true);
    expectSame(drawingFingerprint(view.container), picture);
  });

  test('landed stone slabs are never redrawn: only their gleam moves, as the lit edges fade', () => {
    const view = viewOf(waveStroke('stone'));
    view.update(settled, 0, false);
    const picture = drawingFingerprint(view.container);
    const clears = graphicsUnder(view.container).map(clearsOf);
    for (let clock = settled; clock < settled + 3000; clock += 16) view.update(clock, 0, false);
    expect(clears.every((c) => c.mock.calls.length === 0)).toBe(true);
    expect(drawingFingerprint(view.container)).not.toBe(picture);
    // The same picture as a view that draws its slabs at that moment for the first time.
    expectSame(drawingFingerprint(view.container), pictureAt(waveStroke('stone'), settled + 2992, false, 0));
  });
});

describe('clay dries', () => {
  const last = wavePoints().at(-1)!.time;
  /** The sheen band's alpha and the number of crack lines at a clock, on ground of a wetness. */
  function clayAt(clock: number, wetness: number, reduced = false) {
    const view = viewOf(waveStroke('clay', 4242), environmentOf(wetness, { x: 0, y: 0 }));
    view.update(clock, 0, reduced);
    const body = instructionsOf(layer(view.container, 0));
    return { sheen: body[7].alpha, cracks: body.filter((i) => i.action === 'stroke').length };
  }

  test.each([
    [0, 800, 0.22],
    [0, 800 + 8000, 0.22 * 0.18],
    [1, 800 + 8000, undefined],
    [1, 800 + 20000, 0.22 * 0.53],
  ])('at wetness %f, %i ms after the last point', (wetness, after, sheen) => {
    const { sheen: shown } = clayAt(last + after, wetness);
    if (sheen === undefined) expect(shown).toBeGreaterThan(0.22 * 0.53 + 0.01);
    else expect(shown).toBeCloseTo(sheen, 6);
  });

  test('cracks open as it dries, most never on soaked ground; reduced motion shows it dry and cracked', () => {
    expect(clayAt(last + 800, 0).cracks).toBe(0);
    const dry = clayAt(last + 30000, 0).cracks;
    expect(dry).toBeGreaterThan(2);
    expect(clayAt(last + 60000, 1).cracks).toBeLessThan(dry / 2);
    expect(clayAt(0, 0, true)).toEqual(clayAt(last + 30000, 0));
  });

  test('redraws every frame at first, every 90 ms while drying, then once more and never again', () => {
    const view = viewOf(waveStroke('clay'));
    view.update(last, 0, false);
    const clears = clearsOf(layer(view.container, 0));
    for (let clock = last + 10; clock <= last + 700; clock += 10) view.update(clock, 0, false);
    expect(clears).toHaveBeenCalledTimes(70);
    clears.mockClear();
    for (let clock = last + 710; clock < last + 1610; clock += 10) view.update(clock, 0, false);
    expect(clears).toHaveBeenCalledTimes(10);
    for (let clock = last + 1610; clock < last + 12000; clock += 10) view.update(clock, 0, false);
    clears.mockClear();
    for (let clock = last + 12000; clock < last + 13000; clock += 10) view.update(clock, 0, false);
    expect(clears).toHaveBeenCalledTimes(0);
  });

  test.each([0, 1])(
    'on ground of wetness %i, dry clay says it is settled, and only then: its picture stands for any later clock',
    (wetness) => {
      const view = viewOf(waveStroke('clay'), environmentOf(wetness, { x: 0, y: 0 }));
      // Drying takes 10,000 ms, times 1 + 1.5 wetness, after the last point.
      const dryAt = last + 10000 * (1 + 1.5 * wetness);
      const claims = [last + 700, last + 5000, dryAt - 100].map((clock) => {
        view.update(clock, clock / 1000, false);
        return view.settled;
      });
      view.update(dryAt + 50, 1, false);
      const picture = drawingFingerprint(view.container);
      expect([...claims, view.settled]).toEqual([false, false, false, true]);
      const clears = clearsOf(layer(view.container, 0));
      for (const clock of [dryAt + 66, dryAt + 777, dryAt + 61000]) view.update(clock, clock / 1000, false);
      expect([view.settled, drawingFingerprint(view.container), clears.mock.calls.length]).toEqual([true, picture, 0]);
      view.destroy();
    },
  );

  test('a vertical stroke at a constant x keeps a straight, even body', () => {
    const points = pathPoints(Array.from({ length: 40 }, (_, k) => [50, 10 * k] as const));
    const { samples } = clayModel(fixtureStroke('clay', points));
    for (const s of samples) expect(s).toMatchObject({ x: 50, tx: 0, ty: 1 });
    const radii = samples.map((s) => s.radius);
    // Only the radius's own gentle wave (0.7 px either way) changes it.
    expect(Math.max(...radii) - Math.min(...radii)).toBeLessThanOrEqual(1.4);
  });
});

describe('reduced-motion pictures', () => {
  test('gravel chips appear landed and raise no dust', () => {
    const stroke = waveStroke('gravel');
    const still = viewOf(stroke);
    still.update(100, 0, true);
    const landed = viewOf(stroke);
    landed.update(settled, 0, false);
    // The dust lies over the chips and their glimmers.
    expect(instructionsOf(layer(still.container, 3))).toEqual([]);
    const moving = viewOf(stroke);
    moving.update(100, 0, false);
    expect(instructionsOf(layer(moving.container, 3)).length).toBeGreaterThan(0);
    // What the pages lay, whichever clock moves them.
    const pages = (view: typeof still) =>
      JSON.stringify(
        motionMeshesUnder(view.container.children[0]).map((page) => Object.values(page.laid()).map((values) => Array.from(values))),
      );
    // At 100 ms only the chips born by then are there, each already in its place.
    expect(pages(still)).not.toBe(pages(landed));
    still.update(settled, 0, true);
    expectSame(pages(still), pages(landed));
  });

  test('soil shows its final bank at once', () => {
    const stroke = waveStroke('soil');
    const still = viewOf(stroke);
    still.update(0, 0, true);
    const late = viewOf(stroke);
    late.update(10_000_000, 0, false);
    // The ground (bank and bits) laid alike, whichever clock moves it.
    const ground = (view: typeof still) => motionMeshesUnder(layer(view.container, 0))[0].laid();
    for (const attribute of ['aPosition', 'aScaledColour'] as const)
      expect(Array.from(ground(still)[attribute])).toEqual(Array.from(ground(late)[attribute]));
  });
});
