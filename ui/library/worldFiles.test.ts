import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { fakeDesktop, giftsFolder, worldsFolder, type FakeDesktop } from '../files/fakeDesktop';
import type { FileRef } from '../files/fileTypes';
import {
  deleteWorld,
  importWorld,
  listSavedWorlds,
  listWorldFileNames,
  nextWorldName,
  renameWorld,
  saveNewWorld,
  saveWorldAs,
} from './worldFiles';

const inWorlds = (name: string) => `${worldsFolder}/${name}`;
const inGifts = (name: string) => `${giftsFolder}/${name}`;
const ref = (native: string): FileRef => ({ name: native.slice(native.lastIndexOf('/') + 1), native });

let desktop: FakeDesktop;
beforeEach(() => {
  desktop = fakeDesktop();
});
afterEach(() => desktop.uninstall());

/** Another instance makes `name` in Worlds right after this page has listed the folder. */
function madeMeanwhile(name: string, text: string): void {
  const list = desktop.fs.handlers['plugin:fs|read_dir'];
  desktop.fs.handlers['plugin:fs|read_dir'] = (args, bridge) => {
    const answer = list(args, bridge);
    if (!desktop.fs.files.has(inWorlds(name))) desktop.fs.put(inWorlds(name), text);
    return answer;
  };
}

/** The world files on disk with their texts, by path below Worlds. */
function disk(): Record<string, string | undefined> {
  const out: Record<string, string | undefined> = {};
  for (const [path, data] of desktop.fs.files)
    if (path.startsWith(`${worldsFolder}/`) && data !== 'dir') out[path.slice(worldsFolder.length + 1)] = desktop.fs.text(path);
  return out;
}

describe('new worlds', () => {
  it('are always numbered, counting the names in Gifts, and make the folders they need', async () => {
    expect(await saveNewWorld('Floating Island', 'one')).toEqual(ref(inWorlds('Floating Island 1.ovla')));
    desktop.fs.put(inGifts('floating island 2.ovla'), 'gift');
    expect(await saveNewWorld('Floating Island', 'two')).toEqual(ref(inWorlds('Floating Island 3.ovla')));
    expect(await nextWorldName('Floating Island')).toBe('Floating Island 4');
    expect(disk()).toEqual({ 'Floating Island 1.ovla': 'one', 'Gifts/floating island 2.ovla': 'gift', 'Floating Island 3.ovla': 'two' });
  });

  it('choose different names when two are saved at once', async () => {
    const [a, b] = await Promise.all([saveNewWorld('Lake', 'a'), saveNewWorld('Lake', 'b')]);
    expect([a?.name, b?.name]).toEqual(['Lake 1.ovla', 'Lake 2.ovla']);
  });

  it.each([
    ['a new world', () => saveNewWorld('Lake', 'mine'), 'Lake 2.ovla'],
    ['an imported world', () => importWorld('Lake 1', 'mine'), 'Lake 1 1.ovla'],
  ])('take the next free name when another instance made the chosen one meanwhile: %s', async (_case, save, name) => {
    madeMeanwhile('Lake 1.ovla', 'theirs');
    expect(await save()).toEqual(ref(inWorlds(name)));
    expect(disk()).toEqual({ 'Lake 1.ovla': 'theirs', [name]: 'mine' });
  });

  it('import under their own name while it is free', async () => {
    expect(await importWorld('Trip', 'a')).toEqual(ref(inWorlds('Trip.ovla')));
    expect(await importWorld('TRIP', 'b')).toEqual(ref(inWorlds('TRIP 1.ovla')));
    expect(await importWorld('CON', 'c')).toEqual(ref(inWorlds('CON_.ovla')));
  });

  it('list only world files, newest first and in numeric order at equal times', async () => {
    for (const name of ['World 10.ovla', 'World 2.ovla', 'Old.ovla', 'notes.txt', 'Lake.ovla.tmp']) desktop.fs.put(inWorlds(name), '{}');
    desktop.fs.put(inGifts('Gift.OVLA'), '{}');
    for (const [name, time] of [
      ['World 10.ovla', 5],
      ['World 2.ovla', 5],
      ['Old.ovla', 1],
    ] as const)
      desktop.fs.modified.set(inWorlds(name), time);
    desktop.fs.modified.set(inGifts('Gift.OVLA'), 9);
    expect((await listSavedWorlds())?.map((w) => [w.name, w.modified])).toEqual([
      ['Gift', 9],
      ['World 2', 5],
      ['World 10', 5],
      ['Old', 1],
    ]);
    expect((await listWorldFileNames()).sort()).toEqual(['Gift.OVLA', 'Old.ovla', 'World 10.ovla', 'World 2.ovla']);
  });
});

describe('renaming', () => {
  it('changes the letter case alone, and refuses a name a file in Gifts has', async () => {
    desktop.fs.put(inWorlds('World 1.ovla'), 'w');
    desktop.fs.put(inGifts('Present.ovla'), 'g');
    expect(await renameWorld(inWorlds('World 1.ovla'), 'world 1')).toEqual({ status: 'saved', file: ref(inWorlds('world 1.ovla')) });
    expect(await renameWorld(inWorlds('world 1.ovla'), 'present')).toEqual({ status: 'exists', file: null });
    expect(disk()).toEqual({ 'world 1.ovla': 'w', 'Gifts/Present.ovla': 'g' });
  });

  it('never renames over another file whose name differs only in letter case', async () => {
    desktop.fs.put(inWorlds('Lake.ovla'), 'upper');
    desktop.fs.put(inWorlds('lake.ovla'), 'lower');
    expect(await renameWorld(inWorlds('Lake.ovla'), 'lake')).toEqual({ status: 'exists', file: null });
    expect(disk()).toEqual({ 'Lake.ovla': 'upper', 'lake.ovla': 'lower' });
  });

  it.each([
    ['outside the folders', '/media/usb/trip.ovla', 'Trip'],
    ['to no name', inWorlds('World 1.ovla'), ' ?? '],
    ['a file that is gone', inWorlds('Gone.ovla'), 'Here'],
  ])('fails %s', async (_case, path, name) => {
    desktop.fs.put(inWorlds('World 1.ovla'), 'w');
    desktop.fs.put('/media/usb/trip.ovla', 't');
    expect(await renameWorld(path, name)).toEqual({ status: 'failed', file: null });
    expect(disk()).toEqual({ 'World 1.ovla': 'w' });
  });

  it('deletes only Library worlds', async () => {
    desktop.fs.put(inGifts('Present.ovla'), 'g');
    desktop.fs.put('/media/usb/trip.ovla', 't');
    await deleteWorld(inGifts('Present.ovla'));
    await expect(deleteWorld('/media/usb/trip.ovla')).rejects.toThrow('Not a Library world');
    expect(desktop.fs.text('/media/usb/trip.ovla')).toBe('t');
    expect(disk()).toEqual({});
  });
});

describe('Save As', () => {
  const usb = '/media/usb/trip.ovla';
  const before = { 'Old.ovla': 'old', 'Gifts/Present.ovla': 'gift' };
  it.each([
    ['a new world', null, 'Lake', inWorlds('Lake.ovla'), { ...before, 'Lake.ovla': 'new' }],
    ['a world of Worlds', inWorlds('Old.ovla'), 'Lake', inWorlds('Lake.ovla'), { 'Gifts/Present.ovla': 'gift', 'Lake.ovla': 'new' }],
    ['a world to its own name in other letters', inWorlds('Old.ovla'), 'OLD', inWorlds('Old.ovla'), { ...before, 'Old.ovla': 'new' }],
    ['a gift', inGifts('Present.ovla'), 'Kept', inGifts('Kept.ovla'), { 'Old.ovla': 'old', 'Gifts/Kept.ovla': 'new' }],
    ['a world from elsewhere', usb, 'Trip', inWorlds('Trip.ovla'), { ...before, 'Trip.ovla': 'new' }],
    ['to the name of another world', inWorlds('Old.ovla'), 'present', 'exists', before],
    ['to no name', inWorlds('Old.ovla'), ' ', 'failed', before],
  ])('of %s', async (_case, current, name, answer, after) => {
    desktop.fs.put(inWorlds('Old.ovla'), 'old');
    desktop.fs.put(inGifts('Present.ovla'), 'gift');
    desktop.fs.put(usb, 'usb');
    const result = await saveWorldAs(current ? ref(current) : null, name, 'new');
    expect(result).toEqual(answer.startsWith('/') ? { status: 'saved', file: ref(answer) } : { status: answer, file: null });
    expect(disk()).toEqual(after);
    expect(desktop.fs.text(usb)).toBe('usb');
  });

  it('to a name another instance took meanwhile answers exists and keeps both files', async () => {
    desktop.fs.put(inWorlds('Old.ovla'), 'old');
    madeMeanwhile('Lake.ovla', 'theirs');
    expect(await saveWorldAs(ref(inWorlds('Old.ovla')), 'Lake', 'new')).toEqual({ status: 'exists', file: null });
    expect(disk()).toEqual({ 'Old.ovla': 'old', 'Lake.ovla': 'theirs' });
  });
});

describe('in a plain browser', () => {
  it('answers null, failed or nothing at once', async () => {
    desktop.uninstall();
    expect(await saveNewWorld('Lake', '{}')).toBeNull();
    expect(await importWorld('Lake', '{}')).toBeNull();
    expect(await nextWorldName('Lake')).toBeNull();
    expect(await listSavedWorlds()).toBeNull();
    expect(await renameWorld('/a/b.ovla', 'c')).toEqual({ status: 'failed', file: null });
    expect(await saveWorldAs(null, 'c', '{}')).toEqual({ status: 'failed', file: null });
    await expect(deleteWorld('/a/b.ovla')).rejects.toThrow('Not a Library world');
    desktop = fakeDesktop();
  });
});
