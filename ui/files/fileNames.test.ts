import { describe, expect, it } from 'vitest';
import { childPath, defaultFileName, fileNameOf, kindOfFileName, parentOf, samePath, withKindExtension } from './fileNames';

describe('file names', () => {
  it('names a file by the local time it was made', () => {
    expect(defaultFileName('painting', new Date(2025, 11, 31, 23, 59))).toBe('ovla-2025-12-31-2359.ovla');
    expect(defaultFileName('screenshot', new Date(2026, 2, 3, 9, 5))).toBe('ovla-2026-03-03-0905.png');
  });

  it.each([
    ['/home/a/Ovla/Worlds/Lake 1.ovla', 'Lake 1.ovla'],
    ['C:\\Users\\a\\Lake.ovla', 'Lake.ovla'],
    ['/home/a/folder//', 'folder'],
    ['Lake.ovla', 'Lake.ovla'],
    ['///', '///'],
  ])('the file name of %s is %s', (path, name) => {
    expect(fileNameOf(path)).toBe(name);
  });

  it.each([
    ['/pictures/Sunset.WEBP', ['jpeg', 'webp'], 'webp'],
    ['/pictures/Sunset.gif', ['jpeg', 'webp'], null],
    ['/pictures/sunset.jpg', ['jpeg', 'webp'], 'jpeg'],
    ['/pictures/png', ['screenshot'], 'screenshot'],
    ['/pictures.jpg/Sunset', ['jpeg'], null],
  ] as const)('the kind of %s among %j is %s', (path, kinds, kind) => {
    expect(kindOfFileName(path, kinds)).toBe(kind);
  });

  it.each([
    ['Sunset.png', 'jpeg', 'Sunset.jpg'],
    ['Sunset', 'webp', 'Sunset.webp'],
    ['.hidden', 'jpeg', '.hidden.jpg'],
    ['a.b.c', 'mp4', 'a.b.mp4'],
  ] as const)('%s as %s is %s', (name, kind, out) => {
    expect(withKindExtension(name, kind)).toBe(out);
  });

  it('compares and joins paths as the folders need', () => {
    expect(samePath('C:\\Users\\A\\Ovla', 'c:/users/a/ovla')).toBe(true);
    expect(samePath('/a/b', '/a/c')).toBe(false);
    expect(parentOf('/a/b.ovla')).toBe('/a');
    expect(parentOf('/b.ovla')).toBe('/');
    expect(childPath('/a/', 'b')).toBe('/a/b');
    expect(childPath('C:\\Users\\a', 'Ovla')).toBe('C:\\Users\\a\\Ovla');
  });
});
