// The catalogue's operations. All of them run through one queue, so two saves in quick succession
// cannot lose each other's records; the file is read at most once per page life and afterwards
// the cached value is the truth. Every failure is swallowed: a failed write leaves the cache ahead
// of the file, and the next write catches up. A `catalog.json` that exists but cannot be read is
// moved aside before a new one is written, so nothing it held is overwritten.
import { AppClock } from '../document/appClock';
import { notesOffPage } from '../document/offPageParsing';
import type { WorldNotes } from '../document/types';
import { isDesktopApp } from '../desktop/core';
import { childPath, fileNameOf, samePath } from '../files/fileNames';
import { fsPlugin, replaceFile } from '../files/nativeFiles';
import { serialQueue } from '../files/serialQueue';
import {
  emptyCatalog,
  fileKey,
  isPreviewName,
  libraryWorldOf,
  maxCatalogBytes,
  maxCataloguedWorldBytes,
  notesOfText,
  previewBytes,
  readCatalogFile,
  readGivenRecord,
  recordFromNotes,
  withoutPreview,
  type CatalogFile,
  type CatalogRecord,
  type LibraryWorld,
} from './catalogFile';
import { catalogFileName, ensureFolder, ensureWorldFolders, ovlaFolders, type OvlaFolders } from './ovlaFolders';
import { worldFilesIn } from './worldFiles';
import { libraryFolderOf, type LibraryFolder } from './worldNames';
import type { FileRef } from '../files/fileTypes';

const utf8 = (text: string) => new TextEncoder().encode(text);
const sameFile = (a: string, b: string) => fileKey(a) === fileKey(b);
const previewsOf = (catalog: CatalogFile) => new Set(catalog.worlds.flatMap((r) => (r.preview ? [r.preview] : [])));

/** How far a synchronisation has come with the world files it reads: it is reading the `read`th of `count`. */
export interface CatalogReading {
  readonly read: number;
  readonly count: number;
}

/** A listed world file that a synchronisation reads again. */
interface Unread {
  readonly folder: LibraryFolder;
  readonly name: string;
  readonly path: string;
  readonly mtime: number;
  readonly size: number;
  readonly isNew: boolean;
}

/** A fresh catalogue state: its own queue and cache (one per page; tests make their own). */
export function createCatalog() {
  const queue = serialQueue();
  let cached: CatalogFile | null = null;
  /** The file on disk could not be read: it goes aside before the next write. */
  let unreadableOnDisk = false;

  const catalogPath = (folders: OvlaFolders) => childPath(folders.catalog, catalogFileName);

  async function readCatalogFrom(folders: OvlaFolders): Promise<CatalogFile> {
    if (cached) return cached;
    const fs = await fsPlugin();
    const path = catalogPath(folders);
    let read: CatalogFile | null = null;
    try {
      if (!(await fs.exists(path))) return (cached = emptyCatalog());
      if ((await fs.stat(path)).size <= maxCatalogBytes) {
        read = readCatalogFile(JSON.parse(new TextDecoder().decode(await fs.readFile(path))));
      }
    } catch {
      read = null;
    }
    unreadableOnDisk = read === null;
    return (cached = read ?? emptyCatalog());
  }

  async function writeCatalog(folders: OvlaFolders, catalog: CatalogFile): Promise<void> {
    cached = catalog;
    try {
      const fs = await fsPlugin();
      const path = catalogPath(folders);
      await fs.mkdir(folders.catalog, true);
      if (unreadableOnDisk) {
        if (await fs.exists(path)) await fs.rename(path, `${path}.unreadable.${AppClock.now()}`);
        unreadableOnDisk = false;
      }
      await replaceFile(path, utf8(JSON.stringify(catalog)));
    } catch {
      // The cache stays ahead of the file until the next write.
    }
  }

  /** Writes the catalogue, then removes the previews the old one named and the new one does not. */
  async function commit(folders: OvlaFolders, before: CatalogFile, after: CatalogFile): Promise<void> {
    await writeCatalog(folders, after);
    const kept = previewsOf(after);
    const fs = await fsPlugin();
    for (const name of previewsOf(before)) {
      if (!kept.has(name)) await fs.remove(childPath(folders.previews, name)).catch(() => undefined);
    }
  }

  /** Writes the record's preview picture; a record whose picture cannot be written goes without. */
  async function withPreview(folders: OvlaFolders, record: CatalogRecord, dataUrl: string | undefined): Promise<CatalogRecord> {
    const bytes = record.preview ? previewBytes(dataUrl) : null;
    if (!record.preview || !bytes) return withoutPreview(record);
    try {
      await replaceFile(childPath(await ensureFolder('previews'), record.preview), bytes);
      return record;
    } catch {
      return withoutPreview(record);
    }
  }

  async function modifiedTime(path: string): Promise<number> {
    return (await fsPlugin()).stat(path).then(
      (s) => s.mtime,
      () => 0,
    );
  }

  /** A record of a world file from its notes or its text, with its preview written. */
  async function freshRecord(
    folders: OvlaFolders,
    file: string,
    folder: LibraryFolder,
    modified: number,
    source: WorldNotes | string | null,
    isNew = false,
  ) {
    const notes = typeof source === 'string' || source === null ? notesOfText(source) : source;
    return withPreview(folders, recordFromNotes(file, folder, modified, notes, isNew), notes.preview);
  }

  /** Puts a record in place of any record of the same file name, at the end of the list. */
  const placed = (catalog: CatalogFile, record: CatalogRecord, drop: (r: CatalogRecord) => boolean = () => false): CatalogFile => ({
    ...catalog,
    worlds: [...catalog.worlds.filter((r) => !sameFile(r.file, record.file) && !drop(r)), record],
  });

  /** Runs a catalogue operation on the desktop, after every operation before it; failures are swallowed. */
  function operation(task: (folders: OvlaFolders, catalog: CatalogFile) => Promise<void>): Promise<void> {
    if (!isDesktopApp()) return Promise.resolve();
    return queue(async () => {
      const folders = await ovlaFolders();
      await task(folders, await readCatalogFrom(folders));
    }).catch(() => undefined);
  }

  /** The catalogue: the cached value, else `catalog.json` read and validated (empty when it cannot be). */
  function readCatalog(): Promise<CatalogFile> {
    if (!isDesktopApp()) return Promise.resolve(emptyCatalog());
    return queue(async () => readCatalogFrom(await ovlaFolders())).catch(() => cached ?? emptyCatalog());
  }

  return {
    readCatalog,

    /** Replaces the catalogue: the cache first, then the file through its temporary file. */
    writeCatalog(catalog: CatalogFile): Promise<void> {
      return operation((folders) => writeCatalog(folders, catalog));
    },

    /** Records a saved world file of `Worlds` or `Gifts`; a previous file of those folders at another path is dropped. */
    catalogSaved(file: FileRef, source: WorldNotes | string, previous?: FileRef | null): Promise<void> {
      return operation(async (folders, catalog) => {
        const folder = file.native ? libraryFolderOf(file.native, folders) : null;
        if (!file.native || !folder) return;
        const record = await freshRecord(folders, fileNameOf(file.native), folder, await modifiedTime(file.native), source);
        const old =
          previous?.native && libraryFolderOf(previous.native, folders) && !samePath(previous.native, file.native)
            ? fileNameOf(previous.native)
            : null;
        await commit(
          folders,
          catalog,
          placed(catalog, record, (r) => old !== null && sameFile(r.file, old)),
        );
      });
    },

    /** Drops the record of the path's file name. */
    catalogForget(path: string): Promise<void> {
      return operation(async (folders, catalog) => {
        await commit(folders, catalog, { ...catalog, worlds: catalog.worlds.filter((r) => !sameFile(r.file, fileNameOf(path))) });
      });
    },

    /** The record of the old file name takes the new one and keeps everything else. */
    catalogRenamed(oldPath: string, newPath: string): Promise<void> {
      return operation(async (folders, catalog) => {
        const [from, to] = [fileNameOf(oldPath), fileNameOf(newPath)];
        const record = catalog.worlds.find((r) => sameFile(r.file, from));
        if (!record) return;
        const others = catalog.worlds.filter((r) => r === record || !sameFile(r.file, to));
        await writeCatalog(folders, { ...catalog, worlds: others.map((r) => (r === record ? { ...r, file: to } : r)) });
      });
    },

    /** Records a received gift in `Gifts`, marked new when its text carries a gift stamp. */
    catalogAddGift(fileName: string, text: string): Promise<void> {
      return operation(async (folders, catalog) => {
        const modified = await modifiedTime(childPath(folders.gifts, fileName));
        await commit(folders, catalog, placed(catalog, await freshRecord(folders, fileName, 'gifts', modified, text, true)));
      });
    },

    /** Clears the "new" mark of an opened gift; writes nothing otherwise. */
    catalogOpened(file: FileRef): Promise<void> {
      return operation(async (folders, catalog) => {
        const folder = file.native ? libraryFolderOf(file.native, folders) : null;
        const record = catalog.worlds.find((r) => r.isNew && r.folder === folder && sameFile(r.file, fileNameOf(file.native ?? '')));
        if (!record) return;
        const { isNew: _opened, ...rest } = record;
        await writeCatalog(folders, { ...catalog, worlds: catalog.worlds.map((r) => (r === record ? rest : r)) });
      });
    },

    /** Records a world given away, in place of any record of the same file, at the end. */
    catalogAddGiven(file: string, id: string, by: string): Promise<void> {
      return operation(async (folders, catalog) => {
        const record = readGivenRecord({ file, id, by });
        if (record) await writeCatalog(folders, { ...catalog, given: [...catalog.given.filter((g) => !sameFile(g.file, file)), record] });
      });
    },

    catalogRemoveGiven(file: string): Promise<void> {
      return operation(async (folders, catalog) => {
        await writeCatalog(folders, { ...catalog, given: catalog.given.filter((g) => !sameFile(g.file, file)) });
      });
    },

    /** The worlds a user gave away and that wait for delivery (empty in a browser). */
    async catalogGivenBy(by: string): Promise<{ file: string; id: string }[]> {
      const { given } = await readCatalog();
      return given.filter((g) => g.by.toLowerCase() === by.toLowerCase()).map(({ file, id }) => ({ file, id }));
    },

    /**
     * Brings the catalogue in line with the folders: unchanged files keep their records, changed
     * or new ones are read again, records of files that went are dropped, and previews no record
     * names are removed; `progress` hears of every file it begins to read. Null in a browser or on any error.
     */
    syncCatalog(progress?: (reading: CatalogReading) => void): Promise<LibraryWorld[] | null> {
      if (!isDesktopApp()) return Promise.resolve(null);
      return queue(async () => {
        const fs = await fsPlugin();
        const folders = await ovlaFolders();
        const previewNames = await fs.readDir(folders.previews).then(
          (entries) => entries.map((e) => e.name),
          () => [],
        );
        const previewSet = new Set(previewNames);
        await ensureWorldFolders();
        const catalog = await readCatalogFrom(folders);
        let changed = false;
        // Every file is looked at first, so that the reads to come can be counted as they go.
        const listed: { kept: CatalogRecord[]; unread: Unread[] }[] = [];
        for (const folder of ['worlds', 'gifts'] as const) {
          const records = new Map(catalog.worlds.filter((r) => r.folder === folder).map((r) => [fileKey(r.file), r]));
          const kept: CatalogRecord[] = [];
          const unread: Unread[] = [];
          for (const name of await worldFilesIn(folders[folder])) {
            const path = childPath(folders[folder], name);
            const { mtime, size } = await fs.stat(path).catch(() => ({ mtime: 0, size: 0 }));
            const old = records.get(fileKey(name));
            records.delete(fileKey(name));
            if (old && old.modified === mtime && (!old.preview || previewSet.has(old.preview))) {
              kept.push(old.file === name ? old : { ...old, file: name });
            } else {
              unread.push({ folder, name, path, mtime, size, isNew: old?.isNew === true });
            }
          }
          if (records.size > 0) changed = true;
          listed.push({ kept, unread });
        }
        const count = listed.reduce((sum, { unread }) => sum + unread.length, 0);
        let read = 0;
        const worlds: CatalogRecord[] = [];
        for (const { kept, unread } of listed) {
          const fresh: CatalogRecord[] = [];
          for (const file of unread) {
            read += 1;
            progress?.({ read, count });
            const bytes = file.size <= maxCataloguedWorldBytes ? await fs.readFile(file.path).catch(() => null) : null;
            const notes = bytes ? await notesOffPage(bytes) : {};
            fresh.push(await freshRecord(folders, file.name, file.folder, file.mtime, notes, file.isNew));
            changed = true;
          }
          worlds.push(...kept, ...fresh);
        }
        const next: CatalogFile = { ...catalog, worlds };
        if (changed) await writeCatalog(folders, next);
        const named = previewsOf(next);
        for (const name of previewNames) {
          if (isPreviewName(name) && !named.has(name)) await fs.remove(childPath(folders.previews, name)).catch(() => undefined);
        }
        return worlds.map((r) => libraryWorldOf(r, childPath(folders[r.folder], r.file)));
      }).catch(() => null);
    },

    /** An object URL of a preview picture (the caller revokes it); null for a name that is none, in a browser, or on error. */
    async previewUrl(name: string): Promise<string | null> {
      if (!isDesktopApp() || !isPreviewName(name)) return null;
      try {
        const bytes = await (await fsPlugin()).readFile(childPath((await ovlaFolders()).previews, name));
        return URL.createObjectURL(new Blob([bytes], { type: 'image/jpeg' }));
      } catch {
        return null;
      }
    },
  };
}

export type Catalog = ReturnType<typeof createCatalog>;

/** The page's one catalogue. */
export const {
  readCatalog,
  writeCatalog,
  catalogSaved,
  catalogForget,
  catalogRenamed,
  catalogAddGift,
  catalogOpened,
  catalogAddGiven,
  catalogRemoveGiven,
  catalogGivenBy,
  syncCatalog,
  previewUrl,
} = createCatalog();
