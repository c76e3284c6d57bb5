// @vitest-environment happy-dom
import { Buffer } from 'pixi.js';
import { describe, expect, test, vi } from 'vitest';
import { circleSides, DiscInstances } from './discInstances';

describe('DiscInstances', () => {
  test('bound and hit only the discs drawn: none of radius or alpha 0', () => {
    const discs = new DiscInstances(3, circleSides(4));
    discs.place(0, 10, 20, 4, 0xffffff, 1);
    discs.place(1, 100, 100, 0, 0xffffff, 1);
    discs.place(2, -50, 0, 6, 0xffffff, 0);
    expect([discs.bounds.minX, discs.bounds.minY, discs.bounds.maxX, discs.bounds.maxY].map((v) => Math.round(v * 1e6) / 1e6)).toEqual([
      6, 16, 14, 24,
    ]);
    expect(
      [
        [10, 20],
        [13.9, 20],
        [13, 23],
        [100, 100],
        [-50, 0],
      ].map(([x, y]) => discs.hits({ x, y })),
    ).toEqual([true, true, false, false, false]);
    discs.destroy();
  });

  test('write their places and premultiplied colours into their instance buffers, uploaded once before a render', () => {
    const discs = new DiscInstances(1, 8);
    discs.place(0, 1, 2, 3, 0xff8000, 0.5);
    expect(Array.from(discs.geometry.getBuffer('aPlace').data)).toEqual([1, 2, 3, 3]);
    expect(Array.from(discs.geometry.getBuffer('aTint').data)).toEqual([0.5, (0x80 / 255) * 0.5, 0, 0.5].map(Math.fround));
    const update = vi.spyOn(Buffer.prototype, 'update');
    discs.onRender?.(null as never);
    discs.onRender?.(null as never);
    expect(update).toHaveBeenCalledTimes(3);
    update.mockRestore();
    discs.destroy();
  });
});
