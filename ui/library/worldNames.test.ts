import { describe, expect, it } from 'vitest';
import {
  cleanWorldName,
  freeWorldName,
  isCatalogFileName,
  isInFolder,
  libraryFolderOf,
  numberedWorldName,
  stripWorldExtension,
  worldNameFrom,
} from './worldNames';

describe('world names', () => {
  it.each([
    ['  Sunset: over the sea?  ', 'Sunset over the sea'],
    ['a\\b/c*d"e<f>g|h', 'abcdefgh'],
    ['tabs\tand\n\nlines', 'tabs and lines'],
    ['bell\u0007 and nul\u0000', 'bell and nul'],
    ['...hidden', 'hidden'],
    ['trailing dots...', 'trailing dots'],
    ['CON', 'CON_'],
    ['nul.txt', 'nul_.txt'],
    ['com1', 'com1_'],
    ['LPT9 ', 'LPT9_'],
    ['Console', 'Console'],
    ['CON 1', 'CON 1'],
    ['broken \ud83c pair', 'broken pair'],
  ])('cleans %j to %j', (text, name) => {
    expect(cleanWorldName(text)).toBe(name);
  });

  it('cuts a typed name to 80 characters, never inside a character pair, and trims it again', () => {
    expect(worldNameFrom('x'.repeat(100))).toHaveLength(80);
    expect(worldNameFrom(`${'x'.repeat(79)}🌊`)).toBe('x'.repeat(79));
    expect(worldNameFrom(`${'x'.repeat(78)}. y`)).toBe('x'.repeat(78));
    expect(worldNameFrom(' :?* ')).toBe('');
  });

  it.each([
    ['Lake', ['Lake 1.ovla', 'Lake 3.OVLA', 'lake 2'], 'Lake 4'],
    ['Lake', [], 'Lake 1'],
    ['World', ['World 01.ovla'], 'World 2'],
    ['Lake', ['Lake 1 copy.ovla', 'Lakes 1.ovla', 'Lake.ovla'], 'Lake 1'],
    ['', ['World 1.ovla'], 'World 2'],
    ['a.b', ['A.B 1.ovla'], 'a.b 2'],
    ['CON', ['CON_ 1.ovla'], 'CON_ 2'],
  ])('numbers %j among %j as %j', (base, files, name) => {
    expect(numberedWorldName(base, files)).toBe(name);
  });

  it('keeps a free name and numbers a taken one, case ignored', () => {
    expect(freeWorldName('Trip', ['Lake 1.ovla'])).toBe('Trip');
    expect(freeWorldName('trip', ['TRIP.ovla', 'Trip 1.ovla'])).toBe('trip 2');
    expect(freeWorldName(':', [])).toBe('World');
    expect(freeWorldName('x'.repeat(300), [])).toHaveLength(80);
  });

  it('strips the extension in any case', () => {
    expect(stripWorldExtension('Lake.OVLA')).toBe('Lake');
    expect(stripWorldExtension('Lake.ovla.tmp')).toBe('Lake.ovla.tmp');
  });

  it('tells the Library folders a path lies directly in', () => {
    const folders = { worlds: '/h/Ovla/Worlds', gifts: '/h/Ovla/Worlds/Gifts' };
    expect(libraryFolderOf('/h/Ovla/Worlds/a.ovla', folders)).toBe('worlds');
    expect(libraryFolderOf('/h/ovla/worlds/GIFTS/a.ovla', folders)).toBe('gifts');
    expect(libraryFolderOf('/h/Ovla/Worlds/Gifts/old/a.ovla', folders)).toBeNull();
    expect(libraryFolderOf('/h/Desktop/a.ovla', folders)).toBeNull();
    expect(isInFolder('C:\\Users\\a\\Ovla\\Worlds\\b.ovla', 'c:/users/a/ovla/worlds/')).toBe(true);
  });

  it.each([
    ['Lake 1.ovla', true],
    ['Lake 1.OVLA', true],
    ['.ovla', false],
    ['.hidden.ovla', false],
    [' Lake.ovla', false],
    ['Lake .ovla', false],
    ['a:b.ovla', false],
    ['a\u0001.ovla', false],
    ['Lake.json', false],
    [`${'x'.repeat(251)}.ovla`, false],
    [7, false],
  ])('%j is a catalogue file name: %s', (name, valid) => {
    expect(isCatalogFileName(name)).toBe(valid);
  });
});
