import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { AppClock } from '../document/appClock';
import { catalogPath, fakeDesktop, giftsFolder, previewsFolder, worldsFolder, type FakeDesktop } from '../files/fakeDesktop';
import { createCatalog, type Catalog } from './catalog';
import { maxCatalogBytes, maxCataloguedWorldBytes, readCatalogFile } from './catalogFile';

const idA = '5f0c2a7e-3b1d-4c8e-9a6f-2d4b8e1c7a90';
const idB = '0b7d2c1e-9a6f-4c8e-8e1c-7a905f0c2a7e';
const gift = { from: 'ann', to: 'bea', sentAt: '2026-01-02T03:04:05.000Z', message: 'For you' };
const world = (id: string, extra: Record<string, unknown> = {}) =>
  JSON.stringify({
    format: 'ovla',
    version: 2,
    width: 10,
    height: 10,
    world: 'reef',
    strokes: [],
    id,
    created: '2026-01-01T00:00:00.000Z',
    saved: '2026-01-02T00:00:00.000Z',
    zone: 'UTC',
    worked: 90,
    preview: 'data:image/jpeg;base64,AQID',
    ...extra,
  });
const inWorlds = (name: string) => `${worldsFolder}/${name}`;
const inGifts = (name: string) => `${giftsFolder}/${name}`;
const ref = (native: string) => ({ name: native.slice(native.lastIndexOf('/') + 1), native });

let desktop: FakeDesktop;
let catalog: Catalog;
beforeEach(() => {
  desktop = fakeDesktop();
  catalog = createCatalog();
});
afterEach(() => {
  desktop.uninstall();
  AppClock.substitute(null);
});

const onDisk = () => JSON.parse(desktop.fs.text(catalogPath) ?? 'null');
const previews = () =>
  [...desktop.fs.files.keys()].filter((p) => p.startsWith(`${previewsFolder}/`)).map((p) => p.slice(previewsFolder.length + 1));

describe('reading a catalogue', () => {
  const record = { file: 'Sunset.ovla', folder: 'worlds', modified: 5 };
  it.each([
    [
      'a later entry of the same file wins in the first one’s place',
      [record, { file: 'Lake.ovla', folder: 'worlds', modified: 1 }, { ...record, file: 'SUNSET.ovla', modified: 7 }],
      [
        { file: 'SUNSET.ovla', folder: 'worlds', modified: 7 },
        { file: 'Lake.ovla', folder: 'worlds', modified: 1 },
      ],
    ],
    [
      'bad file names are dropped',
      [{ ...record, file: 'a:b.ovla' }, { ...record, file: '.ovla' }, { ...record, file: 'x.json' }, 'text'],
      [],
    ],
    [
      'times are read within range',
      [
        { ...record, modified: -4, created: 1e16, saved: 9 },
        { ...record, file: 'b.ovla', modified: 'soon' },
      ],
      [
        { ...record, modified: 0, saved: 9 },
        { ...record, file: 'b.ovla', modified: 0 },
      ],
    ],
    ['any other folder reads as worlds', [{ ...record, folder: 'trash' }], [record]],
    [
      'a bad field is dropped alone',
      [{ ...record, id: 'nope', zone: 'Mars/Base', worked: -1, gift: { from: 'ann' }, preview: '../x.jpg' }],
      [record],
    ],
    [
      'a new mark needs a gift stamp',
      [
        { ...record, isNew: true },
        { ...record, file: 'g.ovla', folder: 'gifts', isNew: true, gift },
      ],
      [record, { file: 'g.ovla', folder: 'gifts', modified: 5, isNew: true, gift }],
    ],
    [
      'ids are kept in lower case',
      [{ ...record, id: idA.toUpperCase(), preview: `${idA}.jpg` }],
      [{ ...record, id: idA, preview: `${idA}.jpg` }],
    ],
  ])('%s', (_case, worlds, read) => {
    expect(readCatalogFile({ format: 'ovla-catalog', version: 1, worlds, given: [] })?.worlds).toEqual(read);
  });

  it('keeps given records only whole', () => {
    const given = [
      { file: 'a.ovla', id: 'g_1', by: 'ann' },
      { file: 'b.ovla', id: 'bad id', by: 'ann' },
      { file: 'c.ovla', id: 'g3' },
    ];
    expect(readCatalogFile({ format: 'ovla-catalog', version: 1, worlds: 'x', given })).toEqual({
      format: 'ovla-catalog',
      version: 1,
      worlds: [],
      given: [given[0]],
    });
  });

  it.each([null, [], 'x', { format: 'ovla-catalog', version: 2 }, { format: 'other', version: 1 }])(
    'refuses %j as a catalogue',
    (value) => {
      expect(readCatalogFile(value)).toBeNull();
    },
  );

  it('reads at most 100,000 entries of a list', () => {
    const worlds = Array.from({ length: 100_001 }, (_, i) => ({ file: `w${i}.ovla`, folder: 'worlds', modified: 1 }));
    expect(readCatalogFile({ format: 'ovla-catalog', version: 1, worlds, given: [] })?.worlds).toHaveLength(100_000);
  });
});

describe('the catalogue file', () => {
  it('sets aside a catalogue of another version and writes version 1 on the next change', async () => {
    AppClock.substitute({ now: () => 1_234 });
    desktop.fs.put(catalogPath, '{"format":"ovla-catalog","version":2,"worlds":[{"file":"Keep.ovla","isNew":true}]}');
    expect(await catalog.readCatalog()).toEqual({ format: 'ovla-catalog', version: 1, worlds: [], given: [] });
    desktop.fs.put(inWorlds('Lake.ovla'), world(idA));
    await catalog.catalogSaved(ref(inWorlds('Lake.ovla')), world(idA));
    expect(onDisk()).toMatchObject({ format: 'ovla-catalog', version: 1, worlds: [{ file: 'Lake.ovla' }] });
    expect(desktop.fs.text(`${catalogPath}.unreadable.1234`)).toBe(
      '{"format":"ovla-catalog","version":2,"worlds":[{"file":"Keep.ovla","isNew":true}]}',
    );
  });

  it('reads a catalogue over its size limit as empty without reading it, and sets it aside', async () => {
    desktop.fs.put(catalogPath, '{"format":"ovla-catalog","version":1,"worlds":[],"given":[]}');
    desktop.fs.sizes.set(catalogPath, maxCatalogBytes + 1);
    expect((await catalog.readCatalog()).worlds).toEqual([]);
    expect(desktop.commands()).not.toContain('fs|read_file');
    await catalog.catalogAddGiven('Lake.ovla', 'g1', 'ann');
    expect([...desktop.fs.files.keys()].filter((p) => p.includes('catalog.json.unreadable.'))).toHaveLength(1);
  });

  it('keeps both of two quick saves', async () => {
    desktop.fs.put(inWorlds('A.ovla'), world(idA));
    desktop.fs.put(inWorlds('B.ovla'), world(idB));
    await Promise.all([
      catalog.catalogSaved(ref(inWorlds('A.ovla')), world(idA)),
      catalog.catalogSaved(ref(inWorlds('B.ovla')), world(idB)),
    ]);
    expect(onDisk().worlds.map((r: { file: string }) => r.file)).toEqual(['A.ovla', 'B.ovla']);
    await expect(createCatalog().readCatalog()).resolves.toMatchObject({ worlds: [{ file: 'A.ovla' }, { file: 'B.ovla' }] });
  });

  it('records a saved world with its notes and preview, and drops the previous file with its preview', async () => {
    desktop.fs.put(inWorlds('Old.ovla'), world(idB));
    await catalog.catalogSaved(ref(inWorlds('Old.ovla')), world(idB));
    expect(previews()).toEqual([`${idB}.jpg`]);
    desktop.fs.put(inWorlds('New.ovla'), world(idA));
    await catalog.catalogSaved(
      ref(inWorlds('New.ovla')),
      { id: idA, saved: '2026-01-03T00:00:00.000Z', preview: 'data:image/jpeg;base64,AQID' },
      ref(inWorlds('Old.ovla')),
    );
    expect(onDisk().worlds).toEqual([
      {
        file: 'New.ovla',
        folder: 'worlds',
        modified: desktop.fs.modified.get(inWorlds('New.ovla')),
        id: idA,
        saved: Date.UTC(2026, 0, 3),
        preview: `${idA}.jpg`,
      },
    ]);
    expect(previews()).toEqual([`${idA}.jpg`]);
    expect([...(desktop.fs.files.get(`${previewsFolder}/${idA}.jpg`) as Uint8Array)]).toEqual([1, 2, 3]);
  });

  it('ignores files outside the Library folders', async () => {
    desktop.fs.put('/media/usb/trip.ovla', world(idA));
    await catalog.catalogSaved(ref('/media/usb/trip.ovla'), world(idA));
    expect(desktop.fs.files.has(catalogPath)).toBe(false);
  });

  it('marks a received gift new until it is opened', async () => {
    desktop.fs.put(inGifts('Present.ovla'), world(idA, { gift }));
    await catalog.catalogAddGift('Present.ovla', world(idA, { gift }));
    expect(onDisk().worlds[0]).toMatchObject({ file: 'Present.ovla', folder: 'gifts', isNew: true, gift });
    await catalog.catalogOpened(ref('/media/usb/Present.ovla'));
    expect(onDisk().worlds[0].isNew).toBe(true);
    await catalog.catalogOpened(ref(inGifts('Present.ovla')));
    expect(onDisk().worlds[0].isNew).toBeUndefined();
    const synced = await catalog.syncCatalog();
    expect(synced?.map((w) => [w.name, w.isNew])).toEqual([['Present', undefined]]);
  });

  it('renames and forgets records', async () => {
    desktop.fs.put(inWorlds('A.ovla'), world(idA));
    await catalog.catalogSaved(ref(inWorlds('A.ovla')), world(idA));
    await catalog.catalogRenamed(inWorlds('A.ovla'), inWorlds('Z.ovla'));
    expect(onDisk().worlds.map((r: { file: string; id: string }) => [r.file, r.id])).toEqual([['Z.ovla', idA]]);
    await catalog.catalogForget(inWorlds('Z.ovla'));
    expect(onDisk().worlds).toEqual([]);
    expect(previews()).toEqual([]);
  });

  it('keeps the worlds given away, one per file', async () => {
    await catalog.catalogAddGiven('A.ovla', 'g1', 'Ann');
    await catalog.catalogAddGiven('a.OVLA', 'g2', 'ann');
    await catalog.catalogAddGiven('B.ovla', 'g3', 'bea');
    await catalog.catalogAddGiven('C.ovla', 'not an id', 'bea');
    expect(await catalog.catalogGivenBy('ANN')).toEqual([{ file: 'a.OVLA', id: 'g2' }]);
    await catalog.catalogRemoveGiven('b.ovla');
    expect(onDisk().given).toEqual([{ file: 'a.OVLA', id: 'g2', by: 'ann' }]);
  });
});

describe('synchronising with the folders', () => {
  it('re-reads what changed, keeps what did not, and drops what went with its preview', async () => {
    desktop.fs.put(inWorlds('Same.ovla'), world(idA));
    desktop.fs.put(inWorlds('Edited.ovla'), world(idB));
    desktop.fs.put(inWorlds('Gone.ovla'), world('11111111-2222-4333-8444-555555555555'));
    await catalog.syncCatalog();
    expect(previews().sort()).toEqual([`${idB}.jpg`, `${idA}.jpg`, '11111111-2222-4333-8444-555555555555.jpg'].sort());
    desktop.fs.put(inWorlds('Edited.ovla'), world(idB, { worked: 500 }));
    desktop.fs.files.delete(inWorlds('Gone.ovla'));
    desktop.fs.files.delete(`${previewsFolder}/${idA}.jpg`);
    desktop.fs.put(`${previewsFolder}/stray.jpg`, 'x');
    desktop.fs.put(`${previewsFolder}/keep-me.txt`, 'x');
    desktop.bridge.calls.length = 0;
    const synced = await catalog.syncCatalog();
    const read = desktop.bridge.calls
      .filter((c) => c.cmd.startsWith('plugin:fs|read_') && String(c.args.path).endsWith('.ovla'))
      .map((c) => String(c.args.path).split('/').pop());
    expect(read.sort()).toEqual(['Edited.ovla', 'Same.ovla']);
    expect(previews().sort()).toEqual([`${idB}.jpg`, `${idA}.jpg`, 'keep-me.txt'].sort());
    expect(onDisk().worlds.map((r: { file: string; worked: number }) => [r.file, r.worked])).toEqual([
      ['Same.ovla', 90],
      ['Edited.ovla', 500],
    ]);
    expect(synced?.map((w) => w.native)).toEqual([inWorlds('Same.ovla'), inWorlds('Edited.ovla')]);
  });

  it('tells how far it has come with the files it reads, across both folders, and nothing when it reads none', async () => {
    desktop.fs.put(inWorlds('A.ovla'), world(idA));
    desktop.fs.put(inWorlds('B.ovla'), world(idB));
    desktop.fs.put(inGifts('Present.ovla'), world('11111111-2222-4333-8444-555555555555', { gift }));
    const heard: { read: number; count: number }[] = [];
    await catalog.syncCatalog((reading) => heard.push(reading));
    expect(heard).toEqual([
      { read: 1, count: 3 },
      { read: 2, count: 3 },
      { read: 3, count: 3 },
    ]);
    heard.length = 0;
    desktop.fs.put(inWorlds('B.ovla'), world(idB, { worked: 500 }));
    await catalog.syncCatalog((reading) => heard.push(reading));
    expect(heard).toEqual([{ read: 1, count: 1 }]);
    heard.length = 0;
    await catalog.syncCatalog((reading) => heard.push(reading));
    expect(heard).toEqual([]);
  });

  it('lists Worlds before Gifts and catalogues a large world without reading it', async () => {
    desktop.fs.put(inGifts('Present.ovla'), world(idB, { gift }));
    desktop.fs.put(inWorlds('Big.ovla'), world(idA));
    desktop.fs.sizes.set(inWorlds('Big.ovla'), maxCataloguedWorldBytes + 1);
    const synced = await catalog.syncCatalog();
    expect(synced).toEqual([
      { name: 'Big', native: inWorlds('Big.ovla'), modified: desktop.fs.modified.get(inWorlds('Big.ovla')) },
      expect.objectContaining({ name: 'Present', native: inGifts('Present.ovla'), id: idB, gift, previewFile: `${idB}.jpg` }),
    ]);
  });

  it('answers null in a browser and on an unexpected error', async () => {
    desktop.fs.fail({ command: 'read_dir', path: worldsFolder });
    expect(await catalog.syncCatalog()).toBeNull();
    desktop.uninstall();
    expect(await catalog.syncCatalog()).toBeNull();
    expect(await catalog.catalogGivenBy('ann')).toEqual([]);
    expect(await catalog.previewUrl(`${idA}.jpg`)).toBeNull();
    desktop = fakeDesktop();
  });
});
