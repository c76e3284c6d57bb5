import { describe, expect, it } from 'vitest';
import { dataUrlOf, previewLadder, previewSize } from './previewImage';

/** An encoder whose output at each quality has the given size (and type). */
function fakeEncoder(sizes: Partial<Record<number, number | null>>, type = 'image/jpeg') {
  const asked: number[] = [];
  const encode = async (quality: number) => {
    asked.push(quality);
    const size = sizes[quality];
    return size === null || size === undefined ? null : new Blob([new Uint8Array(size)], { type });
  };
  return { encode, asked };
}

describe('the preview ladder', () => {
  it.each([
    {
      name: 'the first quality that fits',
      sizes: { 0.82: 45_000, 0.7: 38_000, 0.55: 30_000, 0.4: 20_000 },
      chosen: 0.7,
      asked: [0.82, 0.7],
    },
    { name: 'exactly 40,000 bytes', sizes: { 0.82: 40_000 }, chosen: 0.82, asked: [0.82] },
    { name: 'an encoding that fails', sizes: { 0.82: null, 0.7: 50_000, 0.55: 39_999 }, chosen: 0.55, asked: [0.82, 0.7, 0.55] },
    {
      name: 'nothing small enough',
      sizes: { 0.82: 90_000, 0.7: 80_000, 0.55: 70_000, 0.4: 60_000 },
      chosen: null,
      asked: [0.82, 0.7, 0.55, 0.4],
    },
  ])('takes $name', async ({ sizes, chosen, asked }) => {
    const encoder = fakeEncoder(sizes);
    const blob = await previewLadder(encoder.encode);
    expect(encoder.asked).toEqual(asked);
    expect(blob?.size ?? null).toBe(chosen === null ? null : (sizes as Partial<Record<number, number>>)[chosen]);
  });

  it('refuses an encoding that is not a JPEG (a platform that falls back to PNG)', async () => {
    expect(await previewLadder(fakeEncoder({ 0.82: 100, 0.7: 100, 0.55: 100, 0.4: 100 }, 'image/png').encode)).toBeNull();
  });

  it.each([
    [1280, 800, 360, 225],
    [200, 100, 200, 100],
    [3000, 1, 360, 1],
    [1001, 701, 360, 252],
  ])('scales %i x %i to %i x %i, never enlarging', (width, height, w, h) => {
    expect(previewSize(width, height)).toEqual({ width: w, height: h });
  });

  it('writes a Base64 data URL of the blob', async () => {
    expect(await dataUrlOf(new Blob([new Uint8Array([255, 216, 255])], { type: 'image/jpeg' }))).toBe('data:image/jpeg;base64,/9j/');
  });
});
