import { describe, expect, it, vi } from 'vitest';
import type { FileResult } from '../files/fileTypes';
import type { ScreenshotRecord, VideoRecord } from './captureStore';
import type { LibraryWorld } from './catalogFile';
import { captureFileName, captureName, formatDuration, selectedTab, shownTabs, splitWorlds } from './libraryItems';
import { changeItem, copyPath, downloadItem, type LibraryItem, type LibraryLayer } from './libraryOperations';

const lake: LibraryWorld = { name: 'Lake', native: '/home/u/Ovla/Worlds/Lake.ovla', modified: 5 };
const gift: LibraryWorld = {
  ...lake,
  name: 'Gift',
  native: '/home/u/Ovla/Worlds/Gifts/Gift.ovla',
  isNew: true,
  gift: { from: 'Ana', to: 'me', sentAt: '2026-01-01T00:00:00Z', message: 'hi' },
};
// 2026-03-03 09:05 in the test's zone.
const takenAt = new Date(2026, 2, 3, 9, 5).getTime();
const shot: ScreenshotRecord = { id: 's1', takenAt, width: 2560, height: 1440, world: 'island', thumb: new Blob() };
const clip: VideoRecord = {
  id: 'v1',
  takenAt,
  thumb: new Blob(),
  mime: 'video/mp4',
  durationMs: 6000,
  width: 1280,
  height: 720,
  world: 'island',
};

function layerWith(overrides: Partial<LibraryLayer> = {}) {
  const calls: string[] = [];
  const log =
    (name: string) =>
    async (...args: unknown[]) => {
      calls.push([name, ...args].join(' '));
    };
  const layer = {
    captures: {
      screenshotImage: async (id: string) => (id === 's1' ? new Blob(['png']) : null),
      videoFile: async () => null,
      renameScreenshot: log('renameScreenshot'),
      renameVideo: log('renameVideo'),
      deleteScreenshot: log('deleteScreenshot'),
      deleteVideo: log('deleteVideo'),
      listScreenshots: async () => [],
      listVideos: async () => [],
    },
    saveToFile: vi.fn(async (kind: string, name: string): Promise<FileResult> => {
      calls.push(`save ${kind} ${name}`);
      return { status: 'saved', file: { name, native: `/picked/${name}` } };
    }),
    readKnownFile: async (file: { native?: string }): Promise<FileResult> =>
      file.native === lake.native ? { status: 'ok', file: null, text: '{}' } : { status: 'failed', file: null },
    renameWorld: async (path: string, name: string) => {
      calls.push(`renameWorld ${path} ${name}`);
      return name === 'Taken'
        ? { status: 'exists' as const, file: null }
        : { status: 'saved' as const, file: { name: `${name}.ovla`, native: `/home/u/Ovla/Worlds/${name}.ovla` } };
    },
    deleteWorld: log('deleteWorld'),
    catalogRenamed: log('catalogRenamed'),
    catalogForget: log('catalogForget'),
    copyText: log('copy'),
    ...overrides,
  } as unknown as LibraryLayer;
  return { layer, calls };
}

describe('Library items', () => {
  it('show the world tabs only with a worlds list, and fall back to the first shown', () => {
    expect(shownTabs(true)).toEqual(['worlds', 'screenshots', 'videos', 'gifts']);
    expect(shownTabs(false)).toEqual(['screenshots', 'videos']);
    expect(selectedTab('gifts', shownTabs(false))).toBe('screenshots');
    expect(selectedTab('nonsense', shownTabs(true))).toBe('worlds');
    expect(splitWorlds([lake, gift, { ...gift, isNew: undefined }]).gifts).toEqual([gift]);
  });

  it('name captures by their time and kind until they are named', () => {
    expect(captureName({ kind: 'screenshot', record: shot })).toBe('ovla-2026-03-03-0905');
    expect(captureFileName({ kind: 'video', record: clip })).toBe('ovla-2026-03-03-0905.mp4');
    expect(captureFileName({ kind: 'screenshot', record: { ...shot, name: 'Dusk' } })).toBe('Dusk.png');
  });

  it.each([
    [59_600, '1:00'],
    [75_000, '1:15'],
    [6000, '0:06'],
    [0, '0:00'],
  ])('show %i ms as %s', (ms, text) => {
    expect(formatDuration(ms)).toBe(text);
  });
});

describe('Library item actions', () => {
  it('download a world from its file and a screenshot from the store, under their names', async () => {
    const { layer, calls } = layerWith();
    expect(await downloadItem({ kind: 'world', world: lake }, layer)).toEqual({ notice: 'Downloaded Lake.ovla', missing: false });
    expect(await downloadItem({ kind: 'screenshot', record: shot }, layer)).toEqual({
      notice: 'Downloaded ovla-2026-03-03-0905.png',
      missing: false,
    });
    expect(calls).toEqual(['save painting Lake.ovla', 'save screenshot ovla-2026-03-03-0905.png']);
  });

  it.each<[string, LibraryItem]>([
    ['a world whose file is gone', { kind: 'world', world: { ...lake, native: '/gone.ovla' } }],
    ['a video without its data', { kind: 'video', record: clip }],
  ])('report %s as missing without asking where to save', async (_, item) => {
    const { layer, calls } = layerWith();
    expect(await downloadItem(item, layer)).toEqual({ notice: "Couldn't download that Library item.", missing: true });
    expect(calls).toEqual([]);
  });

  it('say nothing when the save is cancelled, and tell of a failed one', async () => {
    const cancelled = layerWith({ saveToFile: async () => ({ status: 'cancelled', file: null }) });
    expect((await downloadItem({ kind: 'world', world: lake }, cancelled.layer)).notice).toBeNull();
    const failed = layerWith({ saveToFile: async () => ({ status: 'failed', file: null }) });
    expect((await downloadItem({ kind: 'world', world: lake }, failed.layer)).notice).toBe("Couldn't download that Library item.");
  });

  it('copy a world path, or say it could not', async () => {
    expect(await copyPath(lake, layerWith().layer)).toBe('Path copied');
    expect(await copyPath(lake, layerWith({ copyText: () => Promise.reject(new Error('denied')) }).layer)).toBe("Couldn't copy the path.");
  });

  it('rename a world and its catalogue record, or keep the dialog open with the problem', async () => {
    const { layer, calls } = layerWith();
    expect(await changeItem('rename', { kind: 'world', world: lake }, '  Sea ', layer)).toEqual({
      notice: 'Renamed Sea',
      world: { old: lake, next: { name: 'Sea.ovla', native: '/home/u/Ovla/Worlds/Sea.ovla' } },
    });
    expect(calls).toEqual([`renameWorld ${lake.native} Sea`, `catalogRenamed ${lake.native} /home/u/Ovla/Worlds/Sea.ovla`]);
    expect(await changeItem('rename', { kind: 'world', world: lake }, 'Taken', layer)).toEqual({
      problem: 'A world with that name already exists.',
    });
    const refused = layerWith({ renameWorld: async () => ({ status: 'failed', file: null }) });
    expect(await changeItem('rename', { kind: 'world', world: lake }, 'Sea', refused.layer)).toEqual({
      problem: "Couldn't rename that world.",
    });
  });

  it('delete a world and forget it in the catalogue; the file change goes to the flows', async () => {
    const { layer, calls } = layerWith();
    expect(await changeItem('delete', { kind: 'gift', world: gift }, '', layer)).toEqual({
      notice: 'Deleted Gift',
      world: { old: gift, next: null },
    });
    expect(calls).toEqual([`deleteWorld ${gift.native}`, `catalogForget ${gift.native}`]);
  });

  it('rename captures to a cleaned name: a colon goes', async () => {
    const { layer, calls } = layerWith();
    expect(await changeItem('rename', { kind: 'screenshot', record: shot }, 'Dusk: harbour', layer)).toEqual({
      notice: 'Renamed Dusk harbour',
    });
    await changeItem('delete', { kind: 'video', record: clip }, '', layer);
    expect(calls).toEqual(['renameScreenshot s1 Dusk harbour', 'deleteVideo v1']);
  });

  it('let a store failure through, for the dialog to offer a retry', async () => {
    const { layer } = layerWith();
    layer.captures.deleteScreenshot = () => Promise.reject(new Error('aborted'));
    await expect(changeItem('delete', { kind: 'screenshot', record: shot }, '', layer)).rejects.toThrow('aborted');
  });
});
