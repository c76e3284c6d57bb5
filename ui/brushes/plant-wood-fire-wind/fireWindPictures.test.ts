// @vitest-environment happy-dom
import type { Container } from 'pixi.js';
import { describe, expect, test } from 'vitest';
import { fixtureStroke, pathPoints, straightPath, tapPoints } from '../../../tests/fixtures/strokes';
import { line } from './testing';
import { environmentOf, settled, viewOf } from '../first/testing';
import { campfireModelOf } from './campfireView';

const calm = environmentOf(0, { x: 0, y: 0 });
const windy = environmentOf(0, { x: 1, y: 0 });

describe('campfire', () => {
  test('a tap is one flame of three tongues at 0.62 of the height on at least seven coals', () => {
    const model = campfireModelOf(fixtureStroke('campfire', tapPoints(80, 80)));
    expect(model.flames).toHaveLength(1);
    expect(model.flames[0].tongues).toHaveLength(3);
    expect(model.flames[0].x).toBe(80);
    expect(model.coals.length).toBeGreaterThanOrEqual(7);
    // At pressure 0.5 and speed 0 the reach is 49 x (0.78 + 0.42 r) x 1.0 x 0.62.
    expect(model.flames[0].reach).toBeGreaterThanOrEqual(49 * 0.78 * 0.62);
    expect(model.flames[0].reach).toBeLessThanOrEqual(49 * 1.2 * 0.62);
  });

  test('past the 60th flame sample the stroke adds no flames but keeps adding coals up to 100', () => {
    const model = campfireModelOf(fixtureStroke('campfire', line(3000, 0.2, 0.5)));
    expect(model.flames).toHaveLength(60);
    expect(model.coals).toHaveLength(100);
    expect(model.sparks.length).toBeLessThanOrEqual(14);
    expect(model.sparks.length).toBeGreaterThanOrEqual(2);
  });

  test('flames are drawn nearest last: ordered by y', () => {
    const { flames } = campfireModelOf(fixtureStroke('campfire', pathPoints(straightPath(100, 400, 100).map(([x]) => [x, 100 + x / 3]))));
    expect(flames.every((flame, i) => i === 0 || flame.y >= flames[i - 1].y)).toBe(true);
  });

  test('the wind leans the flames and carries the embers to its side; without one they rise straight', () => {
    const stroke = fixtureStroke('campfire', line(300, 0.2, 0.6));
    const shapes = (environment = calm) => {
      const view = viewOf(stroke, environment);
      view.update(settled, 1, false);
      const [, fire] = view.container.children as Container[];
      const [, flames, embers] = fire.children as Container[];
      const skews = flames.children.flatMap((flame) => flame.children.map((tongue) => tongue.children[0].skew.x));
      return { skew: skews.reduce((a, b) => a + b, 0) / skews.length, embers: embers.children.map((e) => e.x) };
    };
    const still = shapes();
    const blown = shapes(windy);
    // A negative skew of the vertical axis moves the tip toward +x.
    expect(blown.skew).toBeLessThan(still.skew - 0.2);
    expect(blown.embers.every((x, i) => x >= still.embers[i])).toBe(true);
  });
});
