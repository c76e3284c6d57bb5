// @vitest-environment happy-dom
import { describe, expect, test } from 'vitest';
import { fixtureStroke, pathPoints, straightPath, tapPoints } from '../../../tests/fixtures/strokes';
import type { StrokePoint } from '../../document/types';
import { environmentOf, instructionsOf, settled, viewOf } from '../first/testing';
import { grassModelOf } from './grassView';

/** A straight stroke of `length` px along y = 200, with one speed and pressure throughout. */
function line(length: number, speed: number, pressure: number): StrokePoint[] {
  return pathPoints(straightPath(100, 100 + length, 200)).map((p) => ({ ...p, speed, pressure }));
}
const calm = environmentOf(0, { x: 0, y: 0 });

describe('grass', () => {
  test('a tap is one tuft of seven blades', () => {
    const { tufts } = grassModelOf(fixtureStroke('grass', tapPoints(50, 50)));
    expect(tufts).toHaveLength(1);
    expect(tufts[0].blades).toHaveLength(7);
    expect(tufts[0].spread).toBe(6);
  });

  test('a stroke of more than 110 spacing steps stops at 110 tufts', () => {
    expect(grassModelOf(fixtureStroke('grass', line(9000, 0, 0.5))).tufts).toHaveLength(110);
  });

  test('drawn fast, fewer and smaller tufts than drawn slowly with more pressure', () => {
    const fast = grassModelOf(fixtureStroke('grass', line(600, 1, 0.2))).tufts;
    const slow = grassModelOf(fixtureStroke('grass', line(600, 0, 0.9))).tufts;
    const tallest = (tufts: typeof fast) => Math.max(...tufts.flatMap((t) => t.blades.map((b) => b.height)));
    expect(fast.length).toBeLessThan(slow.length);
    expect(tallest(fast)).toBeLessThan(tallest(slow));
  });

  test('tufts rise behind the pen in drawing order', () => {
    const { tufts } = grassModelOf(fixtureStroke('grass', line(400, 0.3, 0.5)));
    expect(tufts.every((tuft, i) => i === 0 || tuft.bornAt >= tufts[i - 1].bornAt)).toBe(true);
    const view = viewOf(fixtureStroke('grass', line(400, 0.3, 0.5)), calm);
    view.update(tufts[3].bornAt + 1, 1, false);
    const blades = view.container.children[2].children;
    expect(blades.filter((g) => g.visible)).toHaveLength(4);
  });

  test('the wind bends the blades to its side', () => {
    const stroke = fixtureStroke('grass', line(300, 0.3, 0.5));
    const meanTurn = (wind: number) => {
      const view = viewOf(stroke, environmentOf(0, { x: wind, y: 0 }));
      view.update(60 * settled, 0, false);
      const tufts = view.container.children[2].children;
      return tufts.reduce((sum, g) => sum + g.rotation, 0) / tufts.length;
    };
    expect(meanTurn(1)).toBeGreaterThan(meanTurn(0) + 0.3);
    expect(meanTurn(-1)).toBeLessThan(meanTurn(0) - 0.3);
  });

  test('on wet ground blades stand 40 % taller, and at once under reduced motion', () => {
    const stroke = fixtureStroke('grass', tapPoints(100, 100));
    const reach = (moisture: number) => {
      const view = viewOf(stroke, environmentOf(moisture, { x: 0, y: 0 }));
      view.update(settled, 0, true);
      const polygons = instructionsOf(view.container.children[2]).flatMap((i) => i.path.filter((c) => c.action === 'poly'));
      const ys = polygons.flatMap((c) => c.data.filter((_, k) => k % 2 === 1));
      return 100 - Math.min(...ys);
    };
    expect(reach(1) / reach(0)).toBeCloseTo(1.4, 1);
  });
});
