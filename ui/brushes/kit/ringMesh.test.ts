// @vitest-environment happy-dom
import { expect, test } from 'vitest';
import { LineMesh } from './lineMesh';
import { RingMesh } from './ringMesh';

test.each([
  [12, 0.6, 10, -4, 3],
  [32, 0.8, 0, 0, 0.1],
  [7, 2, 250.5, 90, 40],
])('a ring of %i points, width %d, lays what a line round an ellipse of equal radii lays', (points, width, x, y, radius) => {
  const ring = new RingMesh(points, { width, colour: 0xffffff });
  const line = new LineMesh(1, points, { width, colour: 0xffffff, ends: 'closed' });
  ring.layCircle(x, y, radius);
  line.layEllipse(0, x, y, radius, radius);
  Array.from(ring.vertices).forEach((v, i) => expect(v).toBeCloseTo(line.vertices[i], 9));
  // Laid again elsewhere, the same vertices move.
  const vertices = ring.vertices;
  ring.layCircle(x + 5, y, radius * 2);
  expect(ring.vertices).toBe(vertices);
  expect(ring.vertices[0]).toBeCloseTo(x + 5 + 2 * radius - width / 2, 4);
  ring.destroy();
  line.destroy();
});
