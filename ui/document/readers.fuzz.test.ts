import { describe, expect, it } from 'vitest';
import { seededRandom } from './brushHelpers';
import { readScene } from './sceneRecord';
import { readPoints } from './strokePoints';
import { readPaintPoints, readSurface } from './surfaces';
import { readGift, readWorldNotes } from './worldNotes';

const atoms: unknown[] = [
  0, -1, 1, 0.5, 2 ** 32, 1e9, -1e9, 1001, Number.NaN, Infinity, -Infinity, '', 'x', '#ffffff', '255,0,0',
  'erase', 'gold', 'colour-aabbcc', 'poly', 'scatter', 'group', 'behaviour', 'snowfall', 'toString', '__proto__',
  'constructor', true, false, null, undefined, [], {},
];

/** A random value shaped like the records the readers see, with random damage. */
function fuzzValue(r: () => number, depth: number): unknown {
  const pick = <T>(list: readonly T[]) => list[Math.floor(r() * list.length)];
  const roll = r();
  if (depth <= 0 || roll < 0.35) return pick(atoms);
  if (roll < 0.6) return Array.from({ length: Math.floor(r() * 5) }, () => fuzzValue(r, depth - 1));
  const keys = ['seed', 'sky', 'items', 'front', 't', 'k', 'pts', 'n', 'x', 'y', 'rx', 'ry', 'c', 'base', 'paint',
    'finish', 'points', 'from', 'to', 'sentAt', 'message', 'time', 'distance', 'pressure', 'speed', 'wake', 'life',
    'options', 'material', 'colour', 'texture', 'erasure', '__proto__', 'constructor'];
  const entries = Array.from({ length: Math.floor(r() * 8) }, () => [pick(keys), fuzzValue(r, depth - 1)] as const);
  return Object.fromEntries(entries);
}

const readers: [string, (value: unknown) => unknown][] = [
  ['readScene', readScene],
  ['readSurface', readSurface],
  ['readPaintPoints', readPaintPoints],
  ['readGift', readGift],
  ['readWorldNotes', readWorldNotes],
  ['readPoints', (v) => readPoints(v)],
];

describe('readers under random input', () => {
  it.each(readers)('%s never throws', (_name, read) => {
    const r = seededRandom(20240501);
    for (let i = 0; i < 4000; i += 1) {
      const value = fuzzValue(r, 5);
      expect(() => read(value)).not.toThrow();
    }
  });
});
