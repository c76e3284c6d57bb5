// @vitest-environment happy-dom
import { describe, expect, test } from 'vitest';
import { LineMesh } from './lineMesh';
import { RingMesh } from './ringMesh';

describe('RingMesh', () => {
  test.each([
    [1, 12.5, 1.6],
    [0.36, 40, 1],
    [0.3, 0.2, 2.5],
  ])('squash %f, radius %f, width %f: the ring lies where a closed line mesh lays the ellipse', (squash, radius, width) => {
    const ring = new RingMesh(2, 24, squash, { width, colour: 0xffffff });
    const line = new LineMesh(1, 24, { width, colour: 0xffffff, ends: 'closed' });
    ring.layRing(1, 30, -7, radius);
    line.layEllipse(0, 30, -7, radius, squash * radius);
    const laid = Array.from(ring.vertices);
    expect(laid.slice(0, 96).every((v) => v === 0)).toBe(true);
    laid.slice(96).forEach((v, i) => expect(v).toBeCloseTo(line.vertices[i], 4));
    ring.destroy();
    line.destroy();
  });

  test('a ring laid wider stands that width across; a ring of no radius collapses', () => {
    const ring = new RingMesh(1, 8, 1, { width: 1, colour: 0xffffff });
    ring.layRing(0, 0, 0, 10, 4);
    const v = ring.vertices;
    for (let j = 0; j < 8; j++) expect(Math.hypot(v[4 * j] - v[4 * j + 2], v[4 * j + 1] - v[4 * j + 3])).toBeCloseTo(4, 5);
    ring.layRing(0, 5, 5, 0);
    expect(Array.from(v).every((x) => x === 0)).toBe(true);
    ring.destroy();
  });
});
