// @vitest-environment happy-dom
import { expect, test } from 'vitest';
import { bandOutline } from './geometry';
import { coveredAreas, crossesItself } from './outlineFill';
import { OutlineMesh } from './outlineMesh';

/** The area of a flat x, y outline. */
function areaOf(points: ArrayLike<number>): number {
  let twice = 0;
  for (let k = 0; k < points.length; k += 2) {
    const l = (k + 2) % points.length;
    twice += points[k] * points[l + 1] - points[l] * points[k + 1];
  }
  return Math.abs(twice) / 2;
}

/** A band along a half turn of radius 10, 30 px wide each side: its inner edge folds over itself. */
const folded = Array.from({ length: 13 }, (_, i) => {
  const a = (Math.PI * i) / 12;
  return { x: 100 + 10 * Math.cos(a), y: 100 + 10 * Math.sin(a), nx: Math.cos(a), ny: Math.sin(a), half: 30 };
});

test('a folded band is filled once over every point it covers, and laid again in the buffers it has', () => {
  expect(crossesItself(bandOutline(folded))).toBe(true);
  const mesh = new OutlineMesh(0x3366aa, 0.5);
  for (const band of [folded, folded.map((p) => ({ ...p, half: 24 })), folded]) {
    mesh.fillBand(band);
    const positions = mesh.geometry.getBuffer('aPosition').data as Float32Array;
    const triangles = (mesh.geometry.indexBuffer.data as Uint32Array).subarray(0, mesh.geometry.indexCount);
    let filled = 0;
    for (let t = 0; t < triangles.length; t += 3) {
      const corners = [triangles[t], triangles[t + 1], triangles[t + 2]].flatMap((v) => [positions[2 * v], positions[2 * v + 1]]);
      filled += areaOf(corners);
    }
    const covered = coveredAreas([bandOutline(band)]).reduce(
      (sum, area) => sum + areaOf(area.outer) - area.holes.reduce((holes, hole) => holes + areaOf(hole), 0),
      0,
    );
    expect(filled).toBeCloseTo(covered, 0);
    expect(mesh.visible).toBe(true);
  }
  mesh.destroy();
});
