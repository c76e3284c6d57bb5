// Every write path under injected faults: what must be kept when a write, a rename or a removal
// fails or the disk fills up.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { catalogPath, fakeDesktop, giftsFolder, previewsFolder, worldsFolder, type FakeDesktop } from '../files/fakeDesktop';
import { saveToFile } from '../files/fileAccess';
import type { FaultRule } from '../desktop/fakeFileSystem.js';
import { createCatalog } from './catalog';
import { deleteWorld, listWorldFileNames, renameWorld, saveNewWorld, saveWorldAs } from './worldFiles';

const lake = `${worldsFolder}/Lake.ovla`;
const old = '{"version":2,"old":true}'.padEnd(400, ' ');
const next = '{"version":2,"new":true}'.padEnd(4000, ' ');
const ref = (native: string) => ({ name: native.slice(native.lastIndexOf('/') + 1), native });
const id = '5f0c2a7e-3b1d-4c8e-9a6f-2d4b8e1c7a90';
const world = JSON.stringify({ version: 2, width: 1, height: 1, world: 'reef', strokes: [], id, preview: 'data:image/jpeg;base64,AQID' });
const validCatalog = JSON.stringify({
  format: 'ovla-catalog',
  version: 1,
  worlds: [
    {
      file: 'Lake.ovla',
      folder: 'worlds',
      modified: 1,
      isNew: true,
      gift: { from: 'ann', to: 'bea', sentAt: '2026-01-01T00:00:00Z', message: 'Hi' },
    },
  ],
  given: [],
});

let desktop: FakeDesktop;
beforeEach(() => {
  desktop = fakeDesktop();
  desktop.fs.put(lake, old);
});
afterEach(() => desktop.uninstall());

const saveOverLake = () => saveToFile('painting', 'x', Promise.resolve(new Blob([next])), ref(lake));
const leftovers = () => [...desktop.fs.files.keys()].filter((p) => p.endsWith('.tmp'));

type Row = [string, FaultRule | 'disk full' | 'read-only Worlds', () => Promise<unknown>, unknown, () => void];

const keepsLake = () => expect(desktop.fs.text(lake)).toBe(old);
const rows: Row[] = [
  ['Save over a world, the write cut short', { command: 'write_file', afterBytes: 100 }, saveOverLake, { status: 'failed' }, keepsLake],
  ['Save over a world, the write refused', { command: 'write_file', path: lake }, saveOverLake, { status: 'failed' }, keepsLake],
  ['Save over a world, the disk full', 'disk full', saveOverLake, { status: 'failed' }, keepsLake],
  ['Save over a world, Worlds read-only', 'read-only Worlds', saveOverLake, { status: 'failed' }, keepsLake],
  [
    'a new world, the write cut short',
    { command: 'write_file', afterBytes: 10 },
    () => saveNewWorld('Lake', next),
    null,
    () => {
      expect([...desktop.fs.files.keys()].filter((p) => p.startsWith(`${worldsFolder}/`) && !p.endsWith('/Gifts'))).toEqual([lake]);
      keepsLake();
    },
  ],
  [
    'Save As from Worlds, the new file not written',
    { command: 'write_file' },
    () => saveWorldAs(ref(lake), 'Sea', next),
    { status: 'failed', file: null },
    () => {
      keepsLake();
      expect(desktop.fs.files.has(`${worldsFolder}/Sea.ovla`)).toBe(false);
    },
  ],
  [
    'Save As from Worlds, the old file not removable',
    { command: 'remove', path: lake },
    () => saveWorldAs(ref(lake), 'Sea', next),
    { status: 'saved', file: ref(`${worldsFolder}/Sea.ovla`) },
    () => {
      keepsLake();
      expect(desktop.fs.text(`${worldsFolder}/Sea.ovla`)).toBe(next);
    },
  ],
  ['a rename refused', { command: 'rename' }, () => renameWorld(lake, 'Sea'), { status: 'failed', file: null }, keepsLake],
  [
    'a delete refused',
    { command: 'remove' },
    () => deleteWorld(lake).catch((e: Error) => e.message),
    'failed to remove ' + lake + ': Input/output error',
    keepsLake,
  ],
];

describe('a failing write keeps what was there', () => {
  it.each(rows)('%s', async (_name, fault, act, answer, check) => {
    if (fault === 'disk full') desktop.fs.capacity = 1000;
    else if (fault === 'read-only Worlds') desktop.fs.readOnly.add(worldsFolder);
    else desktop.fs.fail(fault);
    const result = await act();
    if (answer && typeof answer === 'object') expect(result).toMatchObject(answer);
    else expect(result).toEqual(answer);
    check();
    expect(leftovers()).toEqual([]);
  });

  it('never lists a temporary file as a world, and saves past one', async () => {
    const temporaries = [`${lake}.tmp`, `${worldsFolder}/.Lake.ovla.ovla-partial-Ab12Cd`];
    for (const path of temporaries) desktop.fs.put(path, 'half a world');
    expect(await listWorldFileNames()).toEqual(['Lake.ovla']);
    expect(await saveOverLake()).toMatchObject({ status: 'saved' });
    expect(desktop.fs.text(lake)).toBe(next);
    expect(await saveNewWorld('Lake', next)).toEqual(ref(`${worldsFolder}/Lake 1.ovla`));
  });
});

describe('a failing catalogue write keeps the catalogue', () => {
  it('leaves the old catalogue whole when its replacement cannot take its place, and catches up later', async () => {
    desktop.fs.put(catalogPath, validCatalog);
    const catalog = createCatalog();
    desktop.fs.fail({ command: 'write_file', path: catalogPath, times: 1 });
    await catalog.catalogAddGiven('Lake.ovla', 'g1', 'ann');
    expect(desktop.fs.text(catalogPath)).toBe(validCatalog);
    await catalog.catalogAddGiven('Sea.ovla', 'g2', 'ann');
    expect(JSON.parse(desktop.fs.text(catalogPath)!).given.map((g: { id: string }) => g.id)).toEqual(['g1', 'g2']);
    expect(leftovers()).toEqual([]);
  });

  it('writes no new catalogue over an unreadable one it could not set aside', async () => {
    desktop.fs.put(catalogPath, '{"format":"ovla-catalog",');
    const catalog = createCatalog();
    desktop.fs.fail({ command: 'rename', path: catalogPath, times: 1 });
    await catalog.catalogAddGiven('Lake.ovla', 'g1', 'ann');
    expect(desktop.fs.text(catalogPath)).toBe('{"format":"ovla-catalog",');
    await catalog.catalogAddGiven('Sea.ovla', 'g2', 'ann');
    const aside = [...desktop.fs.files.keys()].find((p) => p.startsWith(`${catalogPath}.unreadable.`));
    expect(aside && desktop.fs.text(aside)).toBe('{"format":"ovla-catalog",');
    expect(JSON.parse(desktop.fs.text(catalogPath)!).given).toHaveLength(2);
  });

  it('records a world without its preview when the picture cannot be written', async () => {
    desktop.fs.put(lake, world);
    desktop.fs.fail({ command: 'write_file', path: new RegExp(`^${previewsFolder}/`) });
    await createCatalog().catalogSaved(ref(lake), world);
    expect(JSON.parse(desktop.fs.text(catalogPath)!).worlds).toEqual([expect.objectContaining({ file: 'Lake.ovla', id })]);
    expect(JSON.parse(desktop.fs.text(catalogPath)!).worlds[0].preview).toBeUndefined();
  });

  it('never touches world files', async () => {
    desktop.fs.put(`${giftsFolder}/Present.ovla`, world);
    const before = new Map([...desktop.fs.files].filter(([p]) => p.endsWith('.ovla')));
    const catalog = createCatalog();
    await catalog.syncCatalog();
    await catalog.catalogForget(lake);
    await catalog.syncCatalog();
    expect(new Map([...desktop.fs.files].filter(([p]) => p.endsWith('.ovla')))).toEqual(before);
  });
});
