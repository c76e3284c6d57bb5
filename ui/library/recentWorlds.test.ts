import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fakeDesktop, giftsFolder, worldsFolder, type FakeDesktop } from '../files/fakeDesktop';
import type { FileRef } from '../files/fileTypes';
import { createRecentWorlds, recentFile, recentId, type RecentWorld } from './recentWorlds';

let clock = 1000;
const now = () => (clock += 1);
const world = (name: string): FileRef => ({ name: `${name}.ovla`, native: `${worldsFolder}/${name}.ovla` });
const handle = (name: string) => ({ kind: 'file', name }) as unknown as FileSystemFileHandle;
const names = (list: readonly RecentWorld[]) => list.map((e) => e.name.replace('.ovla', ''));

beforeEach(() => {
  vi.stubGlobal('indexedDB', new IDBFactory());
  clock = 1000;
});
afterEach(() => vi.unstubAllGlobals());

describe('the recent list', () => {
  it('keeps eight, newest first; reopening moves a world to the top without a copy', async () => {
    const recent = createRecentWorlds({ now, desktop: () => false });
    for (let n = 1; n <= 9; n += 1) await recent.rememberRecent(world(`World ${n}`));
    expect(names(await recent.loadRecentWorlds())).toEqual([
      'World 9',
      'World 8',
      'World 7',
      'World 6',
      'World 5',
      'World 4',
      'World 3',
      'World 2',
    ]);
    const list = await recent.rememberRecent(world('World 4'));
    expect(names(list)).toEqual(['World 4', 'World 9', 'World 8', 'World 7', 'World 6', 'World 5', 'World 3', 'World 2']);
    // Read back by a later page.
    expect(await createRecentWorlds({ desktop: () => false }).loadRecentWorlds()).toEqual(list);
  });

  it('serialises quick changes, so two opens at once both stay', async () => {
    const recent = createRecentWorlds({ now, desktop: () => false });
    await Promise.all([recent.rememberRecent(world('Lake')), recent.rememberRecent(world('Sea'))]);
    expect(names(await createRecentWorlds({ desktop: () => false }).loadRecentWorlds())).toEqual(['Sea', 'Lake']);
  });

  it('forgets, renames and drops entries by path, and names browser handles by their file', async () => {
    const recent = createRecentWorlds({ now, desktop: () => false });
    await recent.rememberRecent(world('Lake'));
    await recent.rememberRecent({ name: 'Dunes.ovla', handle: handle('Dunes.ovla') });
    const openedLake = (await recent.loadRecentWorlds())[1].openedAt;
    await recent.rememberRecent({ name: 'download.ovla' });
    const renamed = await recent.renameRecent(`${worldsFolder}/LAKE.ovla`, world('Pond'));
    expect(renamed.map((e) => [e.id, e.name, e.openedAt])).toEqual([
      ['handle:Dunes.ovla', 'Dunes.ovla', expect.any(Number)],
      [`${worldsFolder}/Pond.ovla`, 'Pond.ovla', openedLake],
    ]);
    expect(recentFile(renamed[0])).toEqual({ name: 'Dunes.ovla', handle: handle('Dunes.ovla') });
    expect(names(await recent.renameRecent(`${worldsFolder}/Pond.ovla`, null))).toEqual(['Dunes']);
    expect(await recent.forgetRecent('handle:Dunes.ovla')).toEqual([]);
    expect(recentId({ name: 'x.ovla' })).toBeNull();
  });

  it('keeps the stored list whole when a rewrite fails, and the list in memory right', async () => {
    const recent = createRecentWorlds({ now, desktop: () => false });
    await recent.rememberRecent(world('Lake'));
    // A value the database cannot store aborts the rewrite's one transaction.
    const unstorable = { name: 'Odd.ovla', handle: { name: 'Odd.ovla', read: () => 1 } as unknown as FileSystemFileHandle };
    expect(names(await recent.rememberRecent(unstorable))).toEqual(['Odd', 'Lake']);
    expect(names(await createRecentWorlds({ desktop: () => false }).loadRecentWorlds())).toEqual(['Lake']);
  });

  it('behaves as empty, and in memory, without a database', async () => {
    vi.stubGlobal('indexedDB', {
      open: () => {
        throw new Error('denied');
      },
    });
    const recent = createRecentWorlds({ now, desktop: () => false });
    expect(await recent.loadRecentWorlds()).toEqual([]);
    expect(names(await recent.rememberRecent(world('Lake')))).toEqual(['Lake']);
  });
});

describe('a first desktop run', () => {
  let desktop: FakeDesktop;
  beforeEach(() => {
    desktop = fakeDesktop();
  });
  afterEach(() => desktop.uninstall());

  it('seeds the empty list with up to eight worlds of Worlds, newest first, no gifts, and writes it', async () => {
    for (let n = 1; n <= 10; n += 1) {
      const path = `${worldsFolder}/World ${n}.ovla`;
      desktop.fs.put(path, '{}');
      desktop.fs.modified.set(path, n === 10 ? 5 : 100 + n);
    }
    desktop.fs.put(`${giftsFolder}/Gift.ovla`, '{}');
    desktop.fs.modified.set(`${giftsFolder}/Gift.ovla`, 999);
    const list = await createRecentWorlds({ now }).loadRecentWorlds();
    expect(names(list)).toEqual(['World 9', 'World 8', 'World 7', 'World 6', 'World 5', 'World 4', 'World 3', 'World 2']);
    expect(list[0]).toEqual({
      id: `${worldsFolder}/World 9.ovla`,
      name: 'World 9.ovla',
      native: `${worldsFolder}/World 9.ovla`,
      openedAt: 109,
    });
    desktop.fs.put(`${worldsFolder}/Newer.ovla`, '{}');
    expect(await createRecentWorlds({ now }).loadRecentWorlds()).toEqual(list);
  });
});
