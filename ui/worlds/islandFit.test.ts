// @vitest-environment happy-dom
import { describe, expect, it } from 'vitest';
import { readScene } from '../document/sceneRecord';
import type { SceneItem, SceneRecord } from '../document/types';
import { worldBackdrops } from './backdrops';
import { fitIslandScene } from './islandFit';

const cloud: SceneItem = { t: 'group', x: 0.2, y: 0.1, items: [{ k: 'ell', x: 0, y: 0, rx: 10, ry: 4, c: '#ffffff' }] };
/** An island like the built-in one: a cloud before it, the island group, a tree standing on it. */
const island: SceneRecord = {
  seed: 2026,
  sky: worldBackdrops.island,
  items: [
    cloud,
    {
      t: 'group',
      id: 'island',
      x: 0.5,
      y: 0.55,
      items: [
        { k: 'ell', x: 0, y: 20, rx: 40, ry: 6, c: '#7a6a55' },
        {
          k: 'poly',
          pts: [
            [-40, 0],
            [40, 0],
            [0, 30],
          ],
          c: '#8a7a60',
        },
        { k: 'ell', x: 10, y: -2, rx: 6, ry: 2, c: '#6f9a4f' },
        {
          k: 'line',
          pts: [
            [-30, 2],
            [-10, 4],
            [10, 3],
            [30, 2],
            [35, 2],
          ],
          c: '#5a4a3a',
          w: 0.5,
        },
      ],
    },
    { t: 'group', id: 'tree', x: 0.6, y: 0.5, items: [] },
  ],
};

const groups = (record: SceneRecord) => record.items as Extract<SceneItem, { t: 'group' }>[];

describe('fitIslandScene', () => {
  it('keeps the design on a 1280 x 720 canvas: k = 1, unit 7.2, exact curves', () => {
    const fit = fitIslandScene(island, 1280, 720, island);
    expect([fit.unit, fit.originalCurves]).toEqual([7.2, true]);
    expect(groups(fit.record)[1].items).toEqual(groups(island)[1].items);
    expect(groups(fit.record)[2].x).toBeCloseTo(0.6);
  });

  it('halves the island on a 640 x 360 canvas while the clouds before it keep their size', () => {
    const fit = fitIslandScene(island, 640, 360, island);
    expect(fit.unit).toBe(7.2);
    const [keptCloud, shrunk, tree] = groups(fit.record);
    expect(keptCloud).toBe(cloud);
    const [rim, body, bush, strata] = shrunk.items as never as Record<string, unknown>[];
    // The rim keeps its x and height; its width halves and it stays hung 60 design pixels down.
    expect(rim).toMatchObject({ x: 0, ry: 6, rx: 20 });
    expect(rim.y).toBeCloseTo((20 - 60 / 7.2) * 0.5 + 60 / 7.2);
    expect(body.pts).toEqual([
      [-20, 0],
      [20, 0],
      [0, 15],
    ]);
    expect(bush).toMatchObject({ x: 5, y: -1, rx: 3, ry: 1 });
    const offsets = [0, 10, 8, -2, 0].map((p) => p / 7.2);
    const lineYs = [2, 4, 3, 2, 2];
    (strata.pts as [number, number][]).forEach(([, y], i) => expect(y).toBeCloseTo((lineYs[i] - offsets[i]) * 0.5 + offsets[i]));
    // Later groups move about (.5 W, .55 H) by k: the tree is 128 design pixels right of the anchor.
    expect(tree.x * 640).toBeCloseTo(320 + 128 * 0.5);
    expect(tree.y * 360).toBeCloseTo(0.55 * 360 + (0.5 * 720 - 396) * 0.5);
  });

  it('recognises the island by its data, and its validated copy too; any other record keeps the usual unit', () => {
    const copy = JSON.parse(JSON.stringify(island)) as SceneRecord;
    expect(fitIslandScene(copy, 640, 360, island).unit).toBe(7.2);
    expect(fitIslandScene(readScene(copy)!, 640, 360, island).originalCurves).toBe(true);
    const other = { ...island, seed: 2027 };
    expect(fitIslandScene(other, 640, 360, island)).toEqual({ record: other, unit: 3.6, originalCurves: false });
    // Without the island's record (a record that cannot be the island's), no record is fitted.
    expect(fitIslandScene(island, 640, 360, null)).toEqual({ record: island, unit: 3.6, originalCurves: false });
  });
});
