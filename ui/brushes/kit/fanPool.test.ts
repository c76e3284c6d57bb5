// @vitest-environment happy-dom
import { Container, type MeshSimple } from 'pixi.js';
import { describe, expect, test } from 'vitest';
import { clipInto, FanPool } from './fanPool';

const pairs = (v: ArrayLike<number>, count = v.length / 2) => Array.from({ length: count }, (_, i) => [v[2 * i], v[2 * i + 1]]);

describe('FanPool', () => {
  test('a polygon lays its points in order, the points left over on its last one, with its colour and alpha', () => {
    const layer = new Container();
    const pool = new FanPool(layer, 6);
    pool.begin();
    pool.polygon([0, 0, 4, 0, 4, 3, 0, 3], 4, 0x336699, 0.4);
    pool.end();
    const [fan] = layer.children as MeshSimple[];
    expect(pairs(fan.vertices)).toEqual([
      [0, 0],
      [4, 0],
      [4, 3],
      [0, 3],
      [0, 3],
      [0, 3],
    ]);
    expect([fan.tint, fan.alpha, fan.visible]).toEqual([0x336699, 0.4, true]);
    layer.destroy({ children: true });
  });

  test('reserved polygons stand hidden; those not asked for again are hidden', () => {
    const layer = new Container();
    const pool = new FanPool(layer, 4);
    pool.reserve(3);
    expect(layer.children.map((fan) => fan.visible)).toEqual([false, false, false]);
    pool.begin();
    pool.polygon([0, 0, 1, 0, 1, 1], 3, 0xffffff, 1);
    pool.polygon([0, 0, 1, 0], 2, 0xffffff, 1);
    pool.end();
    expect(layer.children.map((fan) => fan.visible)).toEqual([true, false, false]);
    pool.reserve(1);
    expect(layer.children).toHaveLength(1);
    layer.destroy({ children: true });
  });
});

describe('clipInto', () => {
  test.each([
    [
      'cuts a square by a line across it',
      1,
      0,
      0.5,
      [
        [-1, -1],
        [0.5, -1],
        [0.5, 1],
        [-1, 1],
      ],
    ],
    [
      'keeps a square wholly inside',
      1,
      0,
      2,
      [
        [-1, -1],
        [1, -1],
        [1, 1],
        [-1, 1],
      ],
    ],
    ['leaves nothing of a square wholly outside', 1, 0, -2, []],
    [
      'cuts a corner off along a slant',
      1,
      1,
      1,
      [
        [-1, -1],
        [1, -1],
        [1, 0],
        [0, 1],
        [-1, 1],
      ],
    ],
  ])('%s', (_, a, b, c, expected) => {
    const to = new Float64Array(12);
    const count = clipInto([-1, -1, 1, -1, 1, 1, -1, 1], 4, a, b, c, to);
    expect(pairs(to, count)).toEqual(expected);
  });
});
