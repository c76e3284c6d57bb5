// @vitest-environment happy-dom
import type { Container } from 'pixi.js';
import { describe, expect, test } from 'vitest';
import { fixtureStroke, pathPoints, straightPath } from '../../../tests/fixtures/strokes';
import type { StrokePoint } from '../../document/types';
import { environmentOf, graphicsUnder, laidColoursOf, motionMeshesUnder, viewOf } from '../first/testing';
import { barkModelOf } from './barkView';
import { motionOffset, motionTurn } from '../kit/motionProgram';
import { liftLook } from './fallingPieces';
import { leafPose, leafRest, leafStir, leavesModelOf } from './leavesView';
import { fraction, mushroomsModelOf, spotHash } from './mushroomsView';
import { petalPose, petalRest, petalStir, petalsModelOf } from './petalsView';
import { seedsModelOf } from './seedsView';

const tap: StrokePoint[] = [{ x: 200, y: 150, time: 0, pressure: 0.5, speed: 0, distance: 0 }];
const line = (length: number, speed = 0.3, pressure = 0.5) =>
  pathPoints(straightPath(100, 100 + length, 200)).map((p) => ({ ...p, speed, pressure }));
const seeds = [1, 2, 3, 77, 4242, 0xdeadbeef];
const calm = { x: 0, y: 0 };

describe('a tap drops a small fixed cluster', () => {
  test.each(seeds)('seed %i', (seed) => {
    const stroke = { seed, points: tap };
    const leaves = leavesModelOf(stroke).leaves.length;
    expect(leaves).toBeGreaterThanOrEqual(6);
    expect(leaves).toBeLessThanOrEqual(9);
    const petals = petalsModelOf(stroke).petals.length;
    expect(petals).toBeGreaterThanOrEqual(10);
    expect(petals).toBeLessThanOrEqual(14);
    const sown = seedsModelOf(stroke);
    expect([sown.grains.length, sown.keys.length, sown.floaters.length]).toEqual([9, 1, 1]);
    expect(mushroomsModelOf(stroke).mushrooms).toHaveLength(3);
    expect(barkModelOf(stroke).slices).toHaveLength(9);
  });
});

describe('mushroom spots', () => {
  test('the hash takes the fraction as x - floor(x), also where the sine is negative', () => {
    expect(fraction(-0.25)).toBe(0.75);
    expect(fraction(-3)).toBe(0);
    // The sine is negative here: a truncating fraction would give -0.428..., outside the cap.
    const x = Math.sin((1000 * 0.1 + 12.9898) * 78.233) * 43758.5453;
    expect(x).toBeLessThan(0);
    expect(spotHash(0.1, 1)).toBeCloseTo(0.5716651139, 8);
    for (let k = 0; k < 200; k++) {
      const h = spotHash(k / 200, k % 14);
      expect(h).toBeGreaterThanOrEqual(0);
      expect(h).toBeLessThan(1);
    }
  });

  test('red caps carry five spots on the cap, other kinds none', () => {
    const { mushrooms } = mushroomsModelOf({ seed: 5, points: line(600) });
    for (const m of mushrooms) {
      expect(m.spots).toHaveLength(m.kind === 0 ? 5 : 0);
      for (const spot of m.spots) {
        expect(Math.abs(spot.u)).toBeLessThanOrEqual(0.75);
        expect(spot.v).toBeGreaterThanOrEqual(0.15);
      }
    }
  });
});

describe('falling pieces', () => {
  test('a petal stroke swirls in a wave along it: 0.006 s later per pixel', () => {
    const { petals } = petalsModelOf({ seed: 9, points: line(400) });
    // On a straight stroke a petal lies straight across from its sample.
    for (const p of petals) {
      expect(p.lag - 0.006 * (p.x - 100)).toBeGreaterThanOrEqual(-1e-9);
      expect(p.lag - 0.006 * (p.x - 100)).toBeLessThanOrEqual(0.5);
    }
  });

  /** How many landed pieces move in the kit's program: each lays its body and its shadow with a look of its own. */
  const movingCount = (container: Container) =>
    new Set(
      motionMeshesUnder(container)
        .flatMap((mesh) => mesh.laidLooks())
        .filter((look) => look.motion !== 'still' || look.lean),
    ).size / 2;

  test.each(['leaves', 'petals'])(
    '%s: lie still once fallen unless stirred; wind lifts them all and they settle when it fades',
    (material) => {
      const stroke = fixtureStroke(material, line(300), 31);
      const view = viewOf(stroke, environmentOf(0, { x: 0, y: 0 }));
      const model = material === 'leaves' ? leavesModelOf(stroke).leaves : petalsModelOf(stroke).petals;
      const stirring = model.filter((p) => ('gust' in p ? p.gust > 0 : p.swirl > 0)).length;
      view.update(20000, 20, false);
      expect(movingCount(view.container)).toBe(stirring);
      view.environment!(environmentOf(0, { x: 0.3, y: 0 }));
      view.update(20016, 20, false);
      expect(movingCount(view.container)).toBe(model.length);
      view.environment!(environmentOf(0, { x: 0, y: 0 }));
      view.update(20032, 20, false);
      expect(movingCount(view.container)).toBe(stirring);
      view.destroy();
    },
  );

  // A landed piece's lift in the kit's program follows its pose: place and turn, through a lift and after it.
  test.each(['leaves', 'petals'])('%s: the kit lifts a landed piece as its pose does', (material) => {
    const stroke = fixtureStroke(material, line(300), 31);
    const pose = { x: 0, y: 0, angle: 0, flip: 1, lift: 0, alpha: 1 };
    const rest = { ...pose };
    const petals = petalsModelOf(stroke);
    const pieces = material === 'leaves' ? leavesModelOf(stroke).leaves : petals.petals;
    let lifted = 0;
    for (const piece of pieces) {
      const stir = 'gust' in piece ? leafStir(piece, calm, 0) : petalStir(piece, petals.period, calm, 0);
      if (!stir?.lift) continue;
      const look = liftLook(stir.lift);
      for (let seconds = 20; seconds < 40; seconds += 0.37) {
        if ('gust' in piece) {
          leafPose(pose, piece, 1000 * seconds, 0, calm);
          leafRest(rest, piece, calm);
        } else {
          petalPose(pose, piece, 1000 * seconds, 0, petals.period, calm);
          petalRest(rest, piece, true, calm);
        }
        const [dx, dy] = motionOffset(look, seconds, false);
        expect(Math.hypot(rest.x + dx - pose.x, rest.y + dy - pose.y)).toBeLessThan(1e-6);
        expect(motionTurn(look, seconds, false)).toBeCloseTo(pose.angle - piece.angle, 6);
        if (pose.lift > 0) lifted++;
      }
    }
    expect(lifted).toBeGreaterThan(10);
  });

  test('grains that sprout stay moving until the sprout has grown, then rest with it', () => {
    const stroke = fixtureStroke('seeds', line(300), 12);
    const { grains } = seedsModelOf(stroke);
    expect(grains.some((g) => g.sprout > 0)).toBe(true);
    const view = viewOf(stroke);
    // Growing, a sprout is drawn each frame; grown, it is laid with the grains lying still.
    const laidAt = (clock: number) => (view.update(clock, clock / 1000, false), motionMeshesUnder(view.container)[0].count);
    const sprouts = view.container.children[1] as Container;
    const sprouting = grains.find((g) => g.sprout > 0)!;
    laidAt(sprouting.bornAt + sprouting.fallMs + sprouting.sprout + 1000);
    expect(graphicsUnder(sprouts).some((g) => g.context.instructions.length > 0)).toBe(true);
    laidAt(30000);
    expect(graphicsUnder(sprouts).every((g) => g.context.instructions.length === 0)).toBe(true);
    // Every grain lies still, its sprout's stem laid with it.
    expect(new Set(motionMeshesUnder(view.container)[0].laidLooks()).size).toBe(1);
    expect(laidColoursOf(view.container)).toContain(0x7fae5a);
    view.destroy();
  });
});

describe('bark', () => {
  const beetleDrawn = (points: StrokePoint[]) => {
    const view = viewOf(fixtureStroke('bark', points, 3));
    view.update(8000, 8, false);
    const drawn = view.container.children[1].visible;
    view.destroy();
    return drawn;
  };

  test('a strip of at least 18 slices carries a beetle, a shorter one none', () => {
    expect(barkModelOf({ seed: 3, points: line(90) }).slices.length).toBeLessThan(18);
    expect(beetleDrawn(line(90))).toBe(false);
    expect(beetleDrawn(line(300))).toBe(true);
  });

  test('furrows close by the last slice and keep to their lanes', () => {
    for (const seed of seeds) {
      const model = barkModelOf({ seed, points: line(900) });
      expect(model.slices).toHaveLength(151);
      for (const furrow of model.furrows) {
        expect(furrow.to).toBeGreaterThan(furrow.from);
        expect(furrow.to).toBeLessThan(model.slices.length);
      }
      for (const slice of model.slices) {
        expect(Math.abs(slice.left)).toBeLessThanOrEqual(0.3);
        expect(Math.abs(slice.right)).toBeLessThanOrEqual(0.3);
      }
    }
  });
});
