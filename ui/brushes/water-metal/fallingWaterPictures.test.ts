// @vitest-environment happy-dom
import { Sprite, type Graphics } from 'pixi.js';
import { describe, expect, test } from 'vitest';
import { fixtureStroke, polylinePoints, tapPoints, wavePoints } from '../../../tests/fixtures/strokes';
import type { StrokePoint } from '../../document/types';
import type { MotionMesh } from '../kit/motionMesh';
import type { RigMesh } from '../kit/rigMesh';
import { environmentOf, graphicsUnder, instructionsOf, viewOf } from '../first/testing';
import { mistModelOf } from './mistView';
import { circleCrossings, ripplesModelOf, type RipplesView } from './ripplesView';
import { snowModelOf } from './snowView';
import { bowShimmer, waterfallModelOf } from './waterfallView';

const tap = (material: string, seed = 77) => fixtureStroke(material, tapPoints(100, 100), seed);
/** Points of an even stroke with one pressure and speed throughout. */
const evenPoints = (points: StrokePoint[], pressure: number, speed: number) => points.map((p) => ({ ...p, pressure, speed }));
const spritesOf = (view: { container: { children: readonly unknown[] } }) =>
  (view.container.children.slice(0, 3) as { children: unknown[] }[]).flatMap((deck) => deck.children as Sprite[]);

describe('waterfall', () => {
  test('a horizontal line falls as one wide curtain with an edge at each end', () => {
    const fall = waterfallModelOf(
      fixtureStroke(
        'waterfall',
        polylinePoints([
          [40, 100],
          [340, 100],
        ]),
      ),
    );
    const indices = fall.columns.map((c) => c.index);
    expect(new Set(fall.columns.map((c) => c.top)).size).toBe(1);
    expect(indices).toEqual(indices.map((_, i) => indices[0] + i));
    expect(fall.columns.filter((c) => c.edge).map((c) => c.index)).toEqual([indices[0], indices[indices.length - 1]]);
  });

  test('a sloped line stacks shorter columns; water drawn back over itself merges into the same columns', () => {
    const slope = waterfallModelOf(
      fixtureStroke(
        'waterfall',
        polylinePoints([
          [40, 60],
          [340, 160],
        ]),
      ),
    );
    const tops = slope.columns.map((c) => c.top);
    expect(tops).toEqual([...tops].sort((a, b) => a - b));
    const there = waterfallModelOf(
      fixtureStroke(
        'waterfall',
        polylinePoints([
          [40, 100],
          [340, 100],
        ]),
      ),
    );
    const back = waterfallModelOf(
      fixtureStroke(
        'waterfall',
        polylinePoints([
          [40, 100],
          [340, 100],
          [40, 101],
        ]),
      ),
    );
    expect(new Set(back.columns.map((c) => c.index)).size).toBe(back.columns.length);
    expect(back.columns.length).toBeGreaterThanOrEqual(there.columns.length);
    expect(back.columns.length).toBeLessThanOrEqual(there.columns.length + 1);
  });

  test('a slow firm fall shows a rainbow 400 ms after its main pool fills; a fast light one never does', () => {
    const slow = fixtureStroke('waterfall', evenPoints(wavePoints({ width: 300 }), 0.9, 0));
    const fall = waterfallModelOf(slow);
    expect(fall.bow).not.toBeNull();
    const main = fall.pools.reduce((a, b) => (b.flow * b.drop > a.flow * a.drop ? b : a));
    expect(fall.bow!.appearsAt).toBe(main.arrival + 400);
    const view = viewOf(slow);
    view.update(fall.bow!.appearsAt - 1, 1, false);
    const mesh = view.container.children[0] as MotionMesh;
    // The rainbow's pieces shimmer on the bow's own pulse.
    const shimmer = bowShimmer(0);
    const bowPieces = () => mesh.laidLooks().filter((look) => look.rate === shimmer.rate && look.gain === shimmer.gain).length;
    expect(bowPieces()).toBe(0);
    view.update(fall.bow!.appearsAt + 300, 1, false);
    expect(mesh.visible && bowPieces()).toBeGreaterThan(0);
    view.destroy();
    for (const seed of [1, 2, 3]) {
      expect(waterfallModelOf(fixtureStroke('waterfall', evenPoints(wavePoints({ width: 300 }), 0.1, 1), seed)).bow).toBeNull();
    }
  });

  test('a long lip keeps to 150 streaks; a tap is one narrow column with its pool', () => {
    const long = waterfallModelOf(fixtureStroke('waterfall', wavePoints({ width: 3000, duration: 4000 })));
    expect(long.streaks.length).toBe(150);
    const one = waterfallModelOf(tap('waterfall'));
    expect(one.lip).toHaveLength(1);
    expect(one.pools).toHaveLength(1);
    expect(one.columns.every((c) => c.bottom - c.top === 36 + 20 * tapPoints(100, 100)[0].pressure)).toBe(true);
  });
});

describe('mist', () => {
  test('over wet ground veils are 35 % more opaque, never above 0.9', () => {
    const stroke = fixtureStroke('mist', wavePoints());
    const alphas = (moisture: number) => {
      const view = viewOf(stroke, environmentOf(moisture, { x: 0, y: 0 }));
      view.update(9000, 3, true);
      const shown = spritesOf(view).map((s) => s.alpha);
      view.destroy();
      return shown;
    };
    const dry = alphas(0);
    const wet = alphas(1);
    expect(dry.some((a) => a > 0)).toBe(true);
    dry.forEach((a, i) => expect(wet[i]).toBeCloseTo(Math.min(0.9, 1.35 * a), 9));
  });

  test('wind pushes the veils 45 px sideways at wind 1', () => {
    const stroke = fixtureStroke('mist', wavePoints());
    const xs = (wind: number) => {
      const view = viewOf(stroke, environmentOf(0, { x: wind, y: 0 }));
      view.update(9000, 3, false);
      const placed = spritesOf(view).map((s) => s.x);
      view.destroy();
      return placed;
    };
    const calm = xs(0);
    xs(1).forEach((x, i) => expect(x - calm[i]).toBeCloseTo(45, 9));
  });

  test('every stroke tints one veil texture, which outlives the views that use it', () => {
    const a = viewOf(fixtureStroke('mist', wavePoints(), 1));
    const b = viewOf(fixtureStroke('mist', wavePoints(), 2));
    for (const view of [a, b]) view.update(2000, 2, false);
    const texture = spritesOf(a)[0].texture;
    expect(spritesOf(b).every((s) => s.texture === texture)).toBe(true);
    a.destroy();
    expect(texture.destroyed).toBe(false);
    b.update(2100, 2.1, false);
    b.destroy();
    const c = viewOf(fixtureStroke('mist', wavePoints(), 3));
    c.update(2000, 2, false);
    expect(spritesOf(c)[0].texture).toBe(texture);
    c.destroy();
  });

  test('a tap: six veils, every third rising, six droplets and one swirl; a stroke keeps to 150 samples', () => {
    const one = mistModelOf(tap('mist'));
    expect(one.veils).toHaveLength(6);
    expect(one.veils.filter((v) => v.rise > 0)).toHaveLength(2);
    expect([one.droplets.length, one.swirls.length]).toEqual([6, 1]);
    const long = mistModelOf(fixtureStroke('mist', wavePoints({ width: 6000, duration: 8000 })));
    expect(long.veils.filter((v) => v.rise === 0)).toHaveLength(150);
  });
});

describe('snow', () => {
  test('a tap is a row of seven samples with eight flakes; a long stroke keeps to its caps', () => {
    const one = snowModelOf(tap('snow'));
    expect(one.samples).toHaveLength(7);
    expect(one.flakes).toHaveLength(8);
    const long = snowModelOf(fixtureStroke('snow', wavePoints({ width: 4000, duration: 5000 })));
    expect(long.folds.length).toBeLessThanOrEqual(14);
    expect(long.folds.length).toBeGreaterThan(5);
    expect(long.sparkles).toHaveLength(28);
    expect(long.flakes.length).toBeLessThanOrEqual(110);
    expect(long.flakes.length).toBeGreaterThan(80);
  });

  test('flakes that do not stay fade out once their time is over; staying flakes keep falling', () => {
    const stroke = fixtureStroke('snow', wavePoints(), 5);
    const { flakes } = snowModelOf(stroke);
    const view = viewOf(stroke);
    const air = view.container.children[2];
    const late = Math.max(...flakes.map((f) => f.bornAt + f.lasts)) + 3000;
    let shownStaying = 0;
    for (let clock = late; clock < late + 6000; clock += 100) {
      view.update(clock, clock / 1000, false);
      // The flakes are posed off the stage under the rig meshes that draw them.
      const pieces = air.children.flatMap((mesh) => (mesh as RigMesh).rig.children);
      flakes.forEach((flake, i) => {
        const piece = pieces[i];
        if (!flake.stays) expect(piece.visible).toBe(false);
        else if (piece.visible) shownStaying++;
      });
    }
    expect(shownStaying).toBeGreaterThan(0);
    for (const flake of flakes) expect(flake.lasts).toBeGreaterThanOrEqual(7000);
    view.destroy();
  });

  test('under reduced motion the drift shows at 112 % at once', () => {
    const stroke = fixtureStroke(
      'snow',
      polylinePoints([
        [40, 100],
        [340, 100],
      ]),
    );
    const widest = (reduced: boolean, clock: number) => {
      const view = viewOf(stroke);
      view.update(clock, 1, reduced);
      const ys = (view.container.children[0] as MotionMesh).laid().aPosition.filter((_, k) => k % 2 === 1);
      view.destroy();
      return Math.max(...ys) - Math.min(...ys);
    };
    // Long after the last point the drift has swelled by (nearly) 12 % as well.
    expect(widest(true, 2000)).toBeCloseTo(widest(false, 40000), 1);
    expect(widest(true, 2000)).toBeGreaterThan(widest(false, 2000) + 1);
  });
});

describe('ripples', () => {
  test('a single tap: 3 to 5 rings reaching 34 to 54 px for 2.8 s, with shimmer, and echoes 0.9 s after the stroke', () => {
    for (const seed of [1, 2, 3, 4, 5, 6]) {
      const stroke = tap('ripples', seed);
      const { touches, echoes, end } = ripplesModelOf(stroke);
      expect(touches).toHaveLength(1);
      const [touch] = touches;
      expect(touch.rings).toBeGreaterThanOrEqual(3);
      expect(touch.rings).toBeLessThanOrEqual(5);
      expect(touch.reach).toBeGreaterThanOrEqual(34);
      expect(touch.reach).toBeLessThanOrEqual(54);
      expect([touch.life, touch.shimmer]).toEqual([2800, true]);
      expect(echoes[0].start).toBe(end + 900);
    }
  });

  test('a long stroke keeps to 72 touches, 20 resting rings, 12 echoes and 120 beads a frame', () => {
    const stroke = fixtureStroke('ripples', evenPoints(wavePoints({ width: 3000, wave: 10, duration: 9000 }), 1, 0));
    const model = ripplesModelOf(stroke);
    expect(model.touches).toHaveLength(72);
    expect(model.resting.length).toBeLessThanOrEqual(20);
    expect(model.echoes).toHaveLength(12);
    const view = viewOf(stroke) as RipplesView;
    let most = 0;
    for (let clock = 0; clock < 10000; clock += 250) {
      view.update(clock, clock / 1000, false);
      most = Math.max(most, view.beads);
    }
    expect(most).toBeGreaterThan(0);
    expect(most).toBeLessThanOrEqual(120);
    view.destroy();
  });

  test.each([
    ['concentric', [0, 0, 10, 0, 0, 20], 0],
    ['apart', [0, 0, 10, 40, 0, 10], 0],
    ['one inside the other', [0, 0, 30, 5, 0, 10], 0],
    ['crossing', [0, 0, 10, 12, 5, 9], 2],
  ] as const)('crossings of circles %s', (_, [ax, ay, ar, bx, by, br], count) => {
    const points = circleCrossings(ax, ay, ar, bx, by, br);
    expect(points).toHaveLength(count);
    for (const [x, y] of points) {
      expect(Math.hypot(x - ax, y - ay)).toBeCloseTo(ar, 9);
      expect(Math.hypot(x - bx, y - by)).toBeCloseTo(br, 9);
    }
  });

  test('under reduced motion only the resting rings show, still', () => {
    const stroke = fixtureStroke('ripples', wavePoints());
    const view = viewOf(stroke);
    view.update(500, 0.5, true);
    const [sheen, resting, rings, light, flashes] = view.container.children as [Graphics, MotionMesh, Graphics, Graphics, MotionMesh];
    expect([sheen, rings, light].flatMap((g) => graphicsUnder(g)).flatMap((g) => instructionsOf(g))).toEqual([]);
    // Every resting ring is laid whole, at its still strength, and no flash.
    const looks = resting.laidLooks();
    expect(looks.length).toBeGreaterThanOrEqual(ripplesModelOf(stroke).resting.length);
    expect(new Set(resting.laidColours().filter((_, k) => k % 4 === 3))).toEqual(new Set([0.26, 0.15].map(Math.fround)));
    expect(flashes.count).toBe(0);
    view.destroy();
  });
});
