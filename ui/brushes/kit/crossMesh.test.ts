// @vitest-environment happy-dom
import { expect, test } from 'vitest';
import { CrossMesh } from './crossMesh';
import { LineMesh } from './lineMesh';

test('a cross lays its arm across and its upright arm as two lines through the point would', () => {
  const cross = new CrossMesh({ width: 1, colour: 0xffffff, ends: 'square' });
  const lines = new LineMesh(2, 2, { width: 1, colour: 0xffffff, ends: 'square' });
  cross.layCross(10, 20, 3);
  lines.lay(0, [7, 20, 13, 20]);
  lines.lay(1, [10, 17, 10, 23]);
  expect(Array.from(cross.vertices)).toEqual(Array.from(lines.vertices));
  cross.destroy();
  lines.destroy();
});
