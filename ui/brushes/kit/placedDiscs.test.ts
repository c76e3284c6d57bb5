// @vitest-environment happy-dom
import { Buffer } from 'pixi.js';
import { expect, test, vi } from 'vitest';
import { PlacedDiscs } from './placedDiscs';

test('placed discs upload once a render after one moved, and bound the discs that show', () => {
  const discs = new PlacedDiscs(3, 0xd2ef5c);
  const uploads = vi.spyOn(Buffer.prototype, 'update');
  discs.place(0, 10, 20, 2, 0.5);
  discs.place(2, 40, 5, 1, 1);
  discs.onRender?.(null as never);
  discs.onRender?.(null as never);
  expect(uploads).toHaveBeenCalledTimes(1);
  expect([discs.bounds.minX, discs.bounds.minY, discs.bounds.maxX, discs.bounds.maxY]).toEqual([8, 4, 41, 22]);
  // Placed as it stands, or hidden while hidden: nothing to upload.
  discs.place(0, 10, 20, 2, 0.5);
  discs.hide(1);
  discs.onRender?.(null as never);
  expect(uploads).toHaveBeenCalledTimes(1);
  discs.hide(2);
  discs.onRender?.(null as never);
  expect(uploads).toHaveBeenCalledTimes(2);
  expect(discs.bounds.maxX).toBe(12);
  uploads.mockRestore();
  discs.destroy();
});
