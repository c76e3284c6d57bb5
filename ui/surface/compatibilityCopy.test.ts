import { describe, expect, it } from 'vitest';
import { PaintingEngine } from '../document/paintingEngine';
import { CompatibilityCopy, compatibilityKey, olderCompatibilityKey } from './compatibilityCopy';
import { memoryStorage } from '../../tests/fixtures/memoryStorage';

const restores = (value: unknown) => new PaintingEngine(1, 1).restore(value, 0);
const goodCopy = JSON.stringify(new PaintingEngine(800, 600).export());

function start(storage: Storage, now = 1234) {
  const copy = new CompatibilityCopy(
    () => storage,
    () => now,
  );
  copy.check(restores);
  return copy;
}

describe('the compatibility copy', () => {
  it('sets an unreadable main copy aside under its quarantine key and removes it', () => {
    const storage = memoryStorage({ [compatibilityKey]: '{"version":"9"' });
    const copy = start(storage);
    expect(Object.fromEntries(storage.data)).toEqual({ [`${compatibilityKey}.unreadable.1234`]: '{"version":"9"' });
    copy.write({ strokes: [] });
    expect(storage.data.get(compatibilityKey)).toBe('{"strokes":[]}');
  });

  it('copies an unreadable older copy aside once and leaves it in place', () => {
    const storage = memoryStorage({ [olderCompatibilityKey]: 'not json' });
    start(storage, 1000);
    start(storage, 2000);
    start(storage, 3000);
    expect(Object.fromEntries(storage.data)).toEqual({
      [olderCompatibilityKey]: 'not json',
      [`${olderCompatibilityKey}.unreadable.1000`]: 'not json',
    });
  });

  it('leaves a readable copy alone and stops at it', () => {
    const storage = memoryStorage({ [compatibilityKey]: goodCopy, [olderCompatibilityKey]: 'not json' });
    start(storage);
    expect(storage.data.size).toBe(2);
  });

  it('never overwrites an unreadable copy it could not set aside', () => {
    const storage = memoryStorage({ [compatibilityKey]: 'broken' }, true);
    const copy = start(storage);
    expect(copy.blocked).toBe(true);
    copy.write({ strokes: [] });
    copy.clear();
    expect(Object.fromEntries(storage.data)).toEqual({ [compatibilityKey]: 'broken' });
  });

  it('does not overwrite an earlier quarantined value that happens to share the time', () => {
    const storage = memoryStorage({ [compatibilityKey]: 'second', [`${compatibilityKey}.unreadable.1234`]: 'first' });
    start(storage);
    expect(storage.data.get(`${compatibilityKey}.unreadable.1234`)).toBe('first');
    expect(storage.data.get(`${compatibilityKey}.unreadable.1235`)).toBe('second');
  });

  it('loses only the write when storage is unavailable or full', () => {
    const copy = new CompatibilityCopy(
      () => undefined,
      () => 0,
    );
    copy.check(restores);
    expect(() => copy.write({})).not.toThrow();
    const full = memoryStorage({}, true);
    expect(() =>
      new CompatibilityCopy(
        () => full,
        () => 0,
      ).write({}),
    ).not.toThrow();
  });
});
