// @vitest-environment happy-dom
import { Container } from 'pixi.js';
import { describe, expect, test } from 'vitest';
import { LineMesh } from './lineMesh';
import { RingPool } from './ringPool';

describe('RingPool', () => {
  test.each([
    [32, 0.35, 1, 12],
    [24, 1, 0.6, 3.5],
  ])(
    'a ring of %i points, ratio %f, width %f, radius %f lies where a closed line round the ellipse lies',
    (points, ratio, width, radius) => {
      const layer = new Container();
      const pool = new RingPool(layer, points, ratio, { width, colour: 0x123456, alpha: 0.5 });
      const line = new LineMesh(1, points, { width, colour: 0x123456, ends: 'closed' });
      line.layEllipse(0, 40, -7, radius, ratio * radius);
      pool.begin();
      pool.ring(40, -7, radius, 0xabcdef, 0.4);
      pool.end();
      const [ring] = layer.children as LineMesh[];
      expect(ring.tint).toBe(0xabcdef);
      expect(ring.alpha).toBeCloseTo(0.2, 9);
      Array.from(line.vertices).forEach((v, i) => expect(ring.vertices[i]).toBeCloseTo(v, 4));
      line.destroy();
      layer.destroy({ children: true });
    },
  );

  test('rings not asked for again are hidden, and shown again when asked', () => {
    const layer = new Container();
    const pool = new RingPool(layer, 16, 0.5, { width: 1, colour: 0xffffff });
    pool.begin();
    pool.ring(0, 0, 5, 0xffffff, 1);
    pool.ring(0, 0, 9, 0xffffff, 1);
    pool.end();
    pool.begin();
    pool.ring(0, 0, 6, 0xffffff, 1);
    pool.end();
    expect(layer.children.map((ring) => ring.visible)).toEqual([true, false]);
    layer.destroy({ children: true });
  });
});
