import { describe, expect, it } from 'vitest';
import { maxCanvasSide } from '../surface/canvasLimits';
import { thumbnailSize } from './thumbnails';

describe('thumbnail size', () => {
  it.each([
    [2560, 1440, 360, 203],
    [3840, 2160, 360, 203],
    [1280, 720, 360, 203],
    [100, 50, 100, 50],
    [1, 1, 1, 1],
    [4000, 1, 360, 1],
  ])('%i x %i becomes %i x %i, never enlarged', (width, height, w, h) => {
    expect(thumbnailSize(width, height)).toEqual({ width: w, height: h });
  });

  it('caps a picture far taller than wide where its canvas is built', () => {
    const size = thumbnailSize(200, 1_000_000);
    expect(size.height).toBe(maxCanvasSide);
    expect(size.width).toBeGreaterThanOrEqual(1);
  });
});
