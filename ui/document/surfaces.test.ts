import { describe, expect, it } from 'vitest';
import { applyFinish, erasureCovers, finishChannel, isErased, readPaintPoints, readSurface, surfaceOf } from './surfaces';
import type { SurfaceRecord } from './types';

const touch = (x: number, y: number, r = 0.1) => ({ x, y, rx: r, ry: r });

describe('surfaceOf', () => {
  it('lets the surface win when it holds the legacy finish channel, else puts the finish first', () => {
    const silver: SurfaceRecord = { material: { base: 'silver' } };
    expect(surfaceOf('gold', silver)).toBe(silver);
    const coloured: SurfaceRecord = { colour: { base: 'colour-aabbcc' } };
    const both = surfaceOf('gold', coloured);
    expect(both).toEqual({ material: { base: 'gold' }, colour: { base: 'colour-aabbcc' } });
    expect(Object.keys(both)).toEqual(['material', 'colour']);
    expect(surfaceOf(undefined, undefined)).toBe(surfaceOf(undefined, undefined));
    expect(surfaceOf(undefined, coloured)).toBe(coloured);
  });

  it('places each finish in its one channel', () => {
    expect(['erase', 'colour-000000-glossy', 'glossy', 'gold', 'stone'].map(finishChannel)).toEqual([
      'erasure',
      'colour',
      'texture',
      'material',
      'material',
    ]);
  });
});

describe('applyFinish', () => {
  const empty: SurfaceRecord = {};

  it('keeps identity when nothing changes', () => {
    const gold = applyFinish(empty, 'gold');
    expect(gold).toEqual({ material: { base: 'gold' } });
    expect(applyFinish(gold, 'gold')).toBe(gold);
    expect(applyFinish(gold, 'gold', [touch(0.5, 0.5)])).toBe(gold);
    expect(applyFinish(gold, 'silver', [])).toBe(gold);
    const painted = applyFinish(gold, 'silver', [touch(0.2, 0.2)]);
    expect(applyFinish(painted, 'silver', [touch(0.2, 0.2)])).toBe(painted);
    expect(painted.material?.paint).toHaveLength(1);
    expect(applyFinish(painted, 'silver', [touch(0.3, 0.2)]).material?.paint).toHaveLength(2);
  });

  it('replaces painted touches with a whole finish', () => {
    const painted = applyFinish(empty, 'rough', [touch(0.2, 0.2)]);
    expect(applyFinish(painted, 'rough')).toEqual({ texture: { base: 'rough' } });
  });

  it('turns an erase touch covering the whole target into a whole erase', () => {
    const partly = applyFinish({ colour: { base: 'colour-123456' } }, 'erase', [touch(0.1, 0.1)]);
    expect(partly.erasure?.paint).toHaveLength(1);
    const whole = applyFinish(partly, 'erase', [touch(0.5, 0.5, 0.95)]);
    expect(whole).toEqual({ colour: { base: 'colour-123456' }, erasure: { base: 'erase' } });
    expect(applyFinish(whole, 'erase', [touch(0.5, 0.5, 0.95)])).toBe(whole);
    expect(isErased({ surface: whole })).toBe(true);
    expect(isErased({ finish: 'erase' })).toBe(true);
    expect(isErased({ surface: partly })).toBe(false);
  });
});

describe('erasureCovers', () => {
  const swept: SurfaceRecord = { erasure: { paint: [{ finish: 'erase', points: [touch(0.1, 0.5), touch(0.9, 0.5)] }] } };
  it.each([
    [0.1, 0.5, true],
    [0.5, 0.5, true],
    [0.5, 0.57, true],
    [0.5, 0.7, false],
    [0.95, 0.5, true],
    [0.99, 0.5, false],
  ])('(%d, %d) -> %s', (u, v, expected) => {
    expect(erasureCovers(swept, u, v)).toBe(expected);
  });

  it('skips a pair of touches at one place and covers all with a whole erase', () => {
    const still: SurfaceRecord = { erasure: { paint: [{ finish: 'erase', points: [touch(0.5, 0.5), touch(0.5, 0.5)] }] } };
    expect(erasureCovers(still, 0.5, 0.5)).toBe(true);
    expect(erasureCovers(still, 0.9, 0.9)).toBe(false);
    expect(erasureCovers({ erasure: { base: 'erase' } }, 7, 7)).toBe(true);
    expect(erasureCovers({}, 0.5, 0.5)).toBe(false);
  });
});

describe('readers', () => {
  it.each([
    [[touch(-1024, 1024, 1024)], true],
    [[{ x: 0, y: 0, rx: 0, ry: 1 }], false],
    [[{ x: 0, y: 0, rx: 1, ry: 1025 }], false],
    [[{ x: Number.NaN, y: 0, rx: 1, ry: 1 }], false],
    [[], false],
    [Array.from({ length: 20_001 }, () => touch(0, 0)), false],
    [[touch(0, 0), 'x'], false],
  ])('readPaintPoints %#', (value, accepted) => {
    expect(readPaintPoints(value) !== null).toBe(accepted);
  });

  it('copies only the touch fields', () => {
    expect(readPaintPoints([{ ...touch(0, 0), extra: 1 }])).toEqual([touch(0, 0)]);
  });

  it.each([
    ['a colour finish in the texture channel', { texture: { base: 'colour-aabbcc' } }],
    ['4097 paint entries', { material: { paint: Array.from({ length: 4097 }, () => ({ finish: 'gold', points: [touch(0, 0)] })) } }],
    ['a list channel', { material: [] }],
    ['a list', []],
    ['a null channel', { colour: null }],
    ['a paint entry of another channel', { erasure: { paint: [{ finish: 'gold', points: [touch(0, 0)] }] } }],
  ])('readSurface rejects %s', (_name, value) => {
    expect(readSurface(value)).toBeNull();
  });

  it('readSurface keeps channel order, drops empty channels and foreign keys', () => {
    const read = readSurface({
      erasure: { paint: [] },
      colour: { base: 'colour-aabbcc-pastel' },
      extra: 1,
      material: { paint: Array.from({ length: 4096 }, () => ({ finish: 'gold', points: [touch(0, 0)], x: 1 })) },
    });
    expect(Object.keys(read ?? {})).toEqual(['material', 'colour']);
    expect(read?.material?.paint?.[0]).toEqual({ finish: 'gold', points: [touch(0, 0)] });
  });
});
