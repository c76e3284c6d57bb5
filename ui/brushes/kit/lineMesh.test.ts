// @vitest-environment happy-dom
import { describe, expect, test } from 'vitest';
import { LineMesh } from './lineMesh';

const pairs = (v: ArrayLike<number>) => Array.from({ length: v.length / 2 }, (_, i) => [v[2 * i], v[2 * i + 1]]);

describe('LineMesh', () => {
  test('an open line stands its width across each point, its ends carried out by half the width', () => {
    const mesh = new LineMesh(2, 3, { width: 2, colour: 0xffffff, alpha: 0.5, ends: 'square' });
    mesh.lay(1, [10, 0, 20, 0, 30, 0]);
    const [first, second] = [pairs(mesh.vertices).slice(0, 6), pairs(mesh.vertices).slice(6)];
    expect(first.every(([x, y]) => x === 0 && y === 0)).toBe(true);
    expect(second).toEqual([
      [9, 1],
      [9, -1],
      [20, 1],
      [20, -1],
      [31, 1],
      [31, -1],
    ]);
    mesh.takeMoved();
    mesh.hide(1);
    expect(Array.from(mesh.vertices).every((v) => v === 0)).toBe(true);
    expect(mesh.takeMoved()).toBe(true);
    // Hidden again, it has nothing to upload.
    mesh.hide(1);
    expect(mesh.takeMoved()).toBe(false);
    mesh.destroy();
  });

  test('butt ends stop at the end points; a line can be laid from further on in the points given', () => {
    const mesh = new LineMesh(1, 2, { width: 2, colour: 0xffffff });
    mesh.lay(0, [99, 99, 0, 0, 0, 10], 1);
    expect(pairs(mesh.vertices)).toEqual([
      [-1, 0],
      [1, 0],
      [-1, 10],
      [1, 10],
    ]);
    mesh.destroy();
  });

  test('a line laid through its first points only folds the rest of its slot onto the last, its end carried out there', () => {
    const mesh = new LineMesh(1, 4, { width: 2, colour: 0xffffff, ends: 'square' });
    mesh.lay(0, [10, 0, 20, 0, 30, 0, 40, 0], 0, 2);
    expect(pairs(mesh.vertices)).toEqual([
      [9, 1],
      [9, -1],
      [21, 1],
      [21, -1],
      [21, 1],
      [21, -1],
      [21, 1],
      [21, -1],
    ]);
    mesh.lay(0, [10, 0], 0, 0);
    expect(Array.from(mesh.vertices).every((v) => v === 0)).toBe(true);
    mesh.destroy();
  });

  test('a closed line joins its last point to its first and keeps its width all round', () => {
    const mesh = new LineMesh(1, 4, { width: 1, colour: 0xffffff, ends: 'closed' });
    expect(mesh.geometry.indices.length).toBe(4 * 6);
    mesh.lay(0, [10, 0, 0, 10, -10, 0, 0, -10]);
    const v = pairs(mesh.vertices);
    for (let i = 0; i < 4; i++) expect(Math.hypot(v[2 * i][0] - v[2 * i + 1][0], v[2 * i][1] - v[2 * i + 1][1])).toBeCloseTo(1, 9);
    expect(Math.max(...mesh.geometry.indices)).toBe(7);
    const laid = Array.from(mesh.vertices);
    mesh.layEllipse(0, 0, 0, 10, 10);
    Array.from(mesh.vertices).forEach((x, i) => expect(x).toBeCloseTo(laid[i], 9));
    mesh.destroy();
  });
});
